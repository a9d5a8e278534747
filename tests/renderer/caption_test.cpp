#include <gtest/gtest.h>

#include <QFontDatabase>
#include <limits>

#include "pixel.h"
#include "renderer/gradients.h"
#include "renderer/zandel.h"

namespace {

constexpr TColor kFace = clSilver, kInk = clRed;

struct Box {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // inclusive
    bool empty() const { return left > right; }
    int width() const { return right - left + 1; }
    void add(int x, int y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

// Bounding box of the pixels for which pred holds.
template <typename Pred>
Box BoxOf(const QImage& image, Pred pred) {
    Box box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pred(At(image, x, y))) box.add(x, y);
    return box;
}
Box InkBox(const QImage& image) {
    return BoxOf(image, [](TColor c) { return c != kFace; });
}

// A 300 x 60 button at S = 1 (the final image is the working image) with a plain caption.
void PlainCaption(TZandel& b, const QString& caption) {
    b.SetWidth(300);
    b.SetHeight(60);
    b.SetSampling(1);
    b.SetBevelInner(znbsNone);
    b.SetColor(kFace);
    b.SetUseGradText(false);
    b.SetShowAccelChar(false);
    CaptionFont f;
    f.name = "DejaVu Sans";
    f.size = 20;
    f.color = kInk;
    b.SetFont(f);
    b.SetCaption(caption);
}

// The caption as a gradient of one colour: drawn like the plain caption inside the glyphs,
// and it leaves the text mask to compare with.
void UniformGradientCaption(TZandel& b) {
    b.SetUseGradText(true);
    b.SetBeginClrText(kInk);
    b.SetEndClrText(kInk);
}

// Runs f for every glyph-interior pixel: where the text mask is pure black.
template <typename F>
int ForGlyphPixels(const TZandel& b, F f) {
    int n = 0;
    const QImage& mask = b.TextMask();
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (At(mask, x, y) == clBlack) {
                f(x, y);
                ++n;
            }
    return n;
}

}  // namespace

TEST(CaptionFont, WorkingSizeIsOnePointLessAtNinetySixDpi) {
    CaptionFont f;
    f.size = 48;
    EXPECT_EQ(MakeWorkingFont(f, 2).pixelSize(), 127);  // 95 points
    EXPECT_EQ(MakeWorkingFont(f, 1).pixelSize(), 63);   // 47 points
    EXPECT_EQ(PointsToPixels(48), 64);
    EXPECT_EQ(PixelsToPoints(64), 48);
}

// A project may give any size; the product with the sampling overflowed an int. Sizes
// whose pixel size fits an int keep it, larger ones get the largest.
TEST(CaptionFont, AbsurdSizesGiveTheLargestFont) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    const struct {
        int size, sampling, pixels;
    } cases[] = {
        {1610612736, 1, 2147483647},   // 1610612735 points, the last that fits
        {-1610612734, 1, 2147483647},  // -1610612735 points
        {1000000000, 1, 1333333332},
        {kMax, 1, kMax},
        {kMax, 9, kMax},
        {kMin, 1, kMax},
        {kMin, 9, kMax},
        {0, 9, 1},
        {-1, 1, 3},
    };
    for (const auto& c : cases) {
        CaptionFont f;
        f.size = c.size;
        EXPECT_EQ(MakeWorkingFont(f, c.sampling).pixelSize(), c.pixels)
            << c.size << " x " << c.sampling;
    }
}

TEST(CaptionPlacement, AlignmentAndLayoutPlaceTheInkInsideTextRect) {
    struct Case {
        TAlignment align;
        TTextLayout layout;
    };
    const Case cases[] = {{taLeftJustify, tlTop},
                          {taCenter, tlCenter},
                          {taRightJustify, tlBottom},
                          {taLeftJustify, tlBottom},
                          {taRightJustify, tlTop}};
    TZandel b;
    PlainCaption(b, "Hum");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << (&c - &cases[0]));
        b.SetAlignment(c.align);
        b.SetLayout(c.layout);
        b.Render();
        const TRect& tr = b.TextRect();
        const Box ink = InkBox(b.FinalImage());
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.left, tr.left);
        EXPECT_LT(ink.right, tr.right);
        const int midX = (tr.left + tr.right) / 2, inkMidX = (ink.left + ink.right) / 2;
        switch (c.align) {
            case taLeftJustify:
                EXPECT_LT(ink.left - tr.left, 6);
                break;
            case taRightJustify:
                EXPECT_LT(tr.right - 1 - ink.right, 6);
                break;
            case taCenter:
                EXPECT_LE(std::abs(inkMidX - midX), 3);
                break;
        }
        const int midY = (tr.top + tr.bottom) / 2, inkMidY = (ink.top + ink.bottom) / 2;
        switch (c.layout) {
            case tlTop:
                EXPECT_LT(inkMidY, midY - 5);
                break;
            case tlBottom:
                EXPECT_GT(inkMidY, midY + 5);
                break;
            case tlCenter:
                EXPECT_LE(std::abs(inkMidY - midY), 6);
                break;
        }
    }
}

TEST(CaptionPlacement, TextIsCutAtTheRectangle) {
    TZandel b;
    PlainCaption(b, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    b.SetAlignment(taCenter);
    b.SetLeftMargin(20);
    b.SetRightMargin(30);
    b.Render();
    const Box ink = InkBox(b.FinalImage());
    EXPECT_EQ(ink.left, b.TextRect().left);
    EXPECT_EQ(ink.right, b.TextRect().right - 1);
}

TEST(CaptionPlacement, WordWrapBreaksLinesFromTheTopLeft) {
    TZandel b;
    PlainCaption(b, "one two three four five six seven");
    b.SetHeight(120);
    b.SetWidth(140);
    b.SetAlignment(taCenter);
    b.SetLayout(tlBottom);
    b.Render();
    const Box single = InkBox(b.FinalImage());
    b.SetWordwrap(true);
    b.Render();
    const Box wrapped = InkBox(b.FinalImage());
    const TRect& tr = b.TextRect();
    EXPECT_LT(wrapped.left - tr.left, 6);  // left-aligned despite taCenter
    EXPECT_LT(wrapped.top - tr.top, 10);   // from the top despite tlBottom
    EXPECT_GT(wrapped.bottom - wrapped.top, 2 * (single.bottom - single.top));  // several lines
}

TEST(CaptionPlacement, AmpersandHandling) {
    TZandel b;
    PlainCaption(b, "&x");
    b.SetAlignment(taLeftJustify);
    b.SetLayout(tlTop);
    b.Render();
    const QImage plainAmp = b.FinalImage();  // no-prefix: "&x" drawn as it is

    b.SetShowAccelChar(true);
    b.SetCaption("&&x");  // two ampersands draw one
    b.Render();
    EXPECT_EQ(b.FinalImage(), plainAmp);

    b.SetCaption("&x");  // the ampersand is left out and x underlined
    b.Render();
    const Box mnemonic = InkBox(b.FinalImage());
    EXPECT_NE(b.FinalImage(), plainAmp);
    EXPECT_LT(mnemonic.width(), InkBox(plainAmp).width());

    // With word wrap the ampersand is a marker even when ShowAccelChar is false.
    b.SetShowAccelChar(false);
    b.SetWordwrap(true);
    b.SetCaption("&&x");
    b.Render();
    EXPECT_EQ(b.FinalImage(), plainAmp);
}

TEST(CaptionEffects, ReliefColoursSitOnTheirSidesUnderTheCaption) {
    const TColor a = clBlue, bColour = clLime;
    for (TTextStyle style : {zntsRaised, zntsRecessed}) {
        TZandel b;
        PlainCaption(b, "O");
        b.SetSampling(2);
        b.SetWidth(120);
        b.SetShadowUpperColor(a);
        b.SetShadowLowerColor(bColour);
        b.SetTextStyle(style);
        UniformGradientCaption(b);
        b.Render();
        // Glyph interiors show the caption colour: it is drawn last.
        const Box blue = BoxOf(b.WorkImage(), [&](TColor c) { return c == a; });
        const Box lime = BoxOf(b.WorkImage(), [&](TColor c) { return c == bColour; });
        ASSERT_FALSE(blue.empty());
        ASSERT_FALSE(lime.empty());
        const int n =
            ForGlyphPixels(b, [&](int x, int y) { ASSERT_EQ(At(b.WorkImage(), x, y), kInk); });
        EXPECT_GT(n, 0);
        // A goes right and down by S, B left and up: raised puts A below right.
        const bool raised = style == zntsRaised;
        EXPECT_EQ(blue.right > lime.right, raised);
        EXPECT_EQ(blue.bottom > lime.bottom, raised);
        EXPECT_EQ(blue.left > lime.left, raised);
        EXPECT_EQ(blue.top > lime.top, raised);
    }
}

TEST(CaptionEffects, ExtrusionLiesUnderTheCaptionAndSwitchesShadowOff) {
    for (T3DStyle style : {znsdUp, znsdDown}) {
        TZandel b;
        PlainCaption(b, "I");
        b.SetHeight(80);
        b.SetSampling(2);
        b.SetShadowed(true);
        b.Set_3DStyle(style);
        b.Set_3DColor(clBlue);
        b.Set_3DDepth(5);
        UniformGradientCaption(b);
        ASSERT_TRUE(b.Shadowed());
        b.Render();
        EXPECT_FALSE(b.Shadowed());
        const Box caption = BoxOf(b.WorkImage(), [](TColor c) { return c == kInk; });
        const Box extrusion = BoxOf(b.WorkImage(), [](TColor c) { return c == clBlue; });
        EXPECT_GT(
            ForGlyphPixels(b, [&](int x, int y) { ASSERT_EQ(At(b.WorkImage(), x, y), kInk); }), 0);
        // Ten copies, the farthest 10 working pixels right and down (up for znsdDown).
        EXPECT_EQ(extrusion.right - caption.right, 10);
        if (style == znsdUp)
            EXPECT_EQ(extrusion.bottom - caption.bottom, 10);
        else
            EXPECT_EQ(caption.top - extrusion.top, 10);
    }
    // Depth 0 draws nothing and leaves the shadow alone.
    TZandel b;
    PlainCaption(b, "I");
    b.SetShadowed(true);
    b.Set_3DStyle(znsdUp);
    b.Set_3DDepth(0);
    b.Render();
    EXPECT_TRUE(b.Shadowed());
}

// The depth has no limit (a project file may hold 2000000000). Steps whose caption lies
// wholly outside the image draw nothing; drawing each of them kept a render going for
// hours, so they are left out, and the image is the one of a depth just past the edge.
TEST(CaptionEffects, ExtrusionBeyondTheImageDrawsWhatReachesIt) {
    const struct {
        T3DStyle style;
        int leftMargin;
    } cases[] = {{znsdUp, 0}, {znsdDown, 0}, {znsdUp, -20}, {znsdDown, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << (&c - &cases[0]));
        auto render = [&](int depth) {
            TZandel b;
            PlainCaption(b, "I");
            b.SetWidth(60);
            b.SetHeight(30);
            b.SetLeftMargin(c.leftMargin);
            b.SetShadowed(true);
            b.Set_3DStyle(c.style);
            b.Set_3DColor(clBlue);
            b.Set_3DDepth(depth);
            b.Render();
            EXPECT_FALSE(b.Shadowed());
            return b.ResultBitmap();
        };
        const QImage deep = render(std::numeric_limits<int>::max());
        EXPECT_EQ(deep, render(60 + 30 + 60)) << c.style << " " << c.leftMargin;
        // The extrusion runs out of the image: its bottom row (top row) shows it.
        const int edge = c.style == znsdUp ? 29 : 0;
        bool reached = false;
        for (int x = 0; x < deep.width(); ++x) reached = reached || At(deep, x, edge) == clBlue;
        EXPECT_TRUE(reached) << c.style << " " << c.leftMargin;
    }
}

TEST(CaptionGradient, KeyedDrawsLoseWhiteAndKeepBlack) {
    TZandel b;
    PlainCaption(b, "Hum");
    b.SetUseGradText(true);
    b.SetGradientStyleText(zngsHorizontalT);

    b.SetBeginClrText(clWhite);
    b.SetEndClrText(clWhite);
    b.Render();
    int n = ForGlyphPixels(b, [&](int x, int y) { ASSERT_EQ(At(b.FinalImage(), x, y), kFace); });
    EXPECT_GT(n, 50);

    b.SetBeginClrText(clBlack);
    b.SetEndClrText(clBlack);
    b.Render();
    n = ForGlyphPixels(b, [&](int x, int y) { ASSERT_EQ(At(b.FinalImage(), x, y), clBlack); });
    EXPECT_GT(n, 50);
}

TEST(CaptionGradient, GlyphsCarryTheBandOfTheirRowOrColumn) {
    TZandel b;
    PlainCaption(b, "HHHHHH");
    b.SetUseGradText(true);
    b.SetBeginClrText(clRed);
    b.SetEndClrText(clBlue);
    const GradientColors grad(clRed, clBlue);
    auto band = [](int pos, int size) {
        int i = 0;
        while (MulDiv(i + 1, size, 256) <= pos) ++i;
        return i;
    };
    b.SetGradientStyleText(zngsVerticalT);
    b.Render();
    int n = ForGlyphPixels(b, [&](int x, int y) {
        ASSERT_EQ(At(b.FinalImage(), x, y), grad.At(band(y, 60), 255)) << x << "," << y;
    });
    EXPECT_GT(n, 50);
    b.SetGradientStyleText(zngsHorizontalT);
    b.Render();
    n = ForGlyphPixels(b, [&](int x, int y) {
        ASSERT_EQ(At(b.FinalImage(), x, y), grad.At(band(x, 300), 255)) << x << "," << y;
    });
    EXPECT_GT(n, 50);
}

TEST(CaptionGradient, MaskCoincidesWithThePlainCaption) {
    TZandel masked, plain;
    PlainCaption(masked, "Brevin");
    masked.SetUseGradText(true);  // fills the mask
    masked.Render();
    PlainCaption(plain, "Brevin");
    plain.Render();
    const int n = ForGlyphPixels(
        masked, [&](int x, int y) { ASSERT_EQ(At(plain.FinalImage(), x, y), kInk); });
    EXPECT_GT(n, 50);
}

TEST(CaptionGradient, EachRenderEqualsAFreshButtonsRender) {
    // One button taken through captions, sizes, margins and layers in turn: after every
    // render its images and its text mask equal those of a new button set up the same way,
    // so nothing of an earlier caption stays behind.
    struct Step {
        const char* caption;
        int width, height, s, leftMargin, rightMargin;
        TGradientStyleText kind;
        bool texture;
    };
    const Step steps[] = {
        {"Wide caption", 200, 40, 2, 0, 0, zngsVerticalT, false},
        {"i", 200, 40, 2, 0, 0, zngsVerticalT, false},
        {"Moved", 200, 40, 2, 30, 0, zngsHorizontalT, false},
        {"Cut", 200, 40, 2, 0, -25, zngsRectangleT, false},
        {"Smaller", 120, 30, 2, 0, 0, zngsRectangleT, true},
        {"", 120, 30, 2, 0, 0, zngsVerticalT, false},
        {"Larger again", 260, 50, 3, 0, 0, zngsHorizontalT, true},
        {"gjpq", 260, 50, 1, 5, 5, zngsVerticalT, false},
    };
    QImage texture(3, 2, QImage::Format_RGB32);
    for (int i = 0; i < 6; ++i) texture.setPixel(i % 3, i / 3, 0xFF000000u | (0x315A7Du * (i + 1)));
    const auto setUp = [&](TZandel& b, const Step& step) {
        PlainCaption(b, step.caption);
        b.SetWidth(step.width);
        b.SetHeight(step.height);
        b.SetSampling(step.s);
        b.SetLeftMargin(step.leftMargin);
        b.SetRightMargin(step.rightMargin);
        b.SetUseGradText(true);
        b.SetBeginClrText(clBlue);
        b.SetEndClrText(clYellow);
        b.SetGradientStyleText(step.kind);
        b.SetUseBitMapText(step.texture);
        b.SetTextTexture(&texture);
    };
    TZandel carried;
    for (const Step& step : steps) {
        setUp(carried, step);
        carried.Render();
        TZandel fresh;
        setUp(fresh, step);
        fresh.Render();
        ASSERT_EQ(carried.FinalImage(), fresh.FinalImage()) << step.caption;
        ASSERT_EQ(carried.WorkImage(), fresh.WorkImage()) << step.caption;
        ASSERT_EQ(carried.TextMask(), fresh.TextMask()) << step.caption;
        ASSERT_EQ(carried.TextLayer(), fresh.TextLayer()) << step.caption;
    }
}

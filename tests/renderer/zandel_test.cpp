#include "renderer/zandel.h"

#include <gtest/gtest.h>

#include <vector>

#include "pixel.h"
#include "platform/error.h"

namespace {

// Counts the component's signals.
struct Spy {
    int repaints = 0;
    std::vector<bool> shadowEvents, gradientEvents;
    std::vector<std::pair<int, int>> dimEvents;
    explicit Spy(TZandel& b) {
        QObject::connect(&b, &TZandel::repaintRequested, [this] { ++repaints; });
        QObject::connect(&b, &TZandel::ShadowChanged,
                         [this](bool v) { shadowEvents.push_back(v); });
        QObject::connect(&b, &TZandel::GradientChanged,
                         [this](bool v) { gradientEvents.push_back(v); });
        QObject::connect(&b, &TZandel::DimChanged, [this](int w, int h) {
            dimEvents.push_back({w, h});
        });
    }
};

// A button with nothing but its face: no caption, no border, no bevel.
void PlainFace(TZandel& b, int w, int h, int s, TColor face) {
    b.SetCaption(QString());
    b.SetBevelInner(znbsNone);
    b.SetWidth(w);
    b.SetHeight(h);
    b.SetSampling(s);
    b.SetColor(face);
}

}  // namespace

TEST(ZandelModel, ConstructionAndMainWindowValues) {
    TZandel b;
    EXPECT_EQ(b.Width(), 300);
    EXPECT_EQ(b.Height(), 100);
    EXPECT_EQ(b.Hoogte(), 100);
    EXPECT_EQ(b.Breedte(), 0);
    EXPECT_EQ(b.Layout(), tlCenter);
    EXPECT_EQ(b.BevelInner(), znbsNone);
    EXPECT_EQ(b.BevelWidth(), 2);
    EXPECT_EQ(b.CanvasColor(), clBlue);
    EXPECT_FALSE(b.Busy());

    ApplyMainWindowValues(b);
    EXPECT_EQ(b.Height(), 113);
    EXPECT_EQ(b.Hoogte(), 100);  // the requested height is not kept in step with Height
    EXPECT_EQ(b.BevelInner(), znbsRaised);
    EXPECT_EQ(b.Sampling(), 2);
    EXPECT_EQ(b.Font().size, 48);
    EXPECT_TRUE(b.Font().bold);
    EXPECT_EQ(b.Color(), 0x00829AA2);
    EXPECT_EQ(b.CanvasColor(), 0x00CFB78F);
    EXPECT_EQ(b.Caption(), "Brevin");
}

TEST(ZandelModel, ShadowAndGradientExcludeEachOther) {
    TZandel b;
    Spy spy(b);
    b.SetUseGradient(true);
    ASSERT_EQ(spy.gradientEvents, std::vector<bool>{false});
    b.Set_3DStyle(znsdUp);
    b.SetShadowed(true);  // clears gradient and 3D style directly, then reports UseGradient
    EXPECT_TRUE(b.Shadowed());
    EXPECT_FALSE(b.UseGradient());
    EXPECT_EQ(b._3DStyle(), znsdNone);
    EXPECT_EQ(spy.shadowEvents, std::vector<bool>{false});
    EXPECT_EQ(spy.gradientEvents.size(), 1u);  // no gradient event from the shadow setter

    // Turning the gradient on or off switches the shadow off and reports it.
    b.SetUseGradient(true);
    EXPECT_FALSE(b.Shadowed());
    b.SetShadowed(true);
    EXPECT_FALSE(b.UseGradient());
    b.SetUseGradient(false);  // already false: nothing happens
    EXPECT_TRUE(b.Shadowed());
    EXPECT_EQ(spy.gradientEvents, (std::vector<bool>{false, false}));
    EXPECT_EQ(spy.shadowEvents, (std::vector<bool>{false, false}));
}

TEST(ZandelModel, ThreeDStyleNoneSwitchesShadowOffSilently) {
    TZandel b;
    b.Set_3DStyle(znsdDown);
    b.SetShadowed(true);  // sets 3D style to none directly
    b.Set_3DStyle(znsdUp);
    EXPECT_TRUE(b.Shadowed());
    Spy spy(b);
    b.Set_3DStyle(znsdNone);
    EXPECT_FALSE(b.Shadowed());
    EXPECT_TRUE(spy.shadowEvents.empty());
    EXPECT_EQ(spy.repaints, 1);
}

TEST(ZandelModel, HoogteAndBreedteSetTheSizeAndReport) {
    TZandel b;
    ApplyMainWindowValues(b);
    Spy spy(b);
    b.SetHoogte(100);  // equal to the stored value: nothing, although Height is 113
    EXPECT_EQ(b.Height(), 113);
    EXPECT_TRUE(spy.dimEvents.empty());
    b.SetHoogte(40);
    b.SetBreedte(90);
    EXPECT_EQ(b.Height(), 40);
    EXPECT_EQ(b.Width(), 90);
    EXPECT_EQ(spy.dimEvents, (std::vector<std::pair<int, int>>{{300, 40}, {90, 40}}));
    b.SetWidth(120);  // Breedte keeps the last value given to it
    EXPECT_EQ(b.Breedte(), 90);
}

TEST(ZandelModel, RepaintOnlyOnChangeAndStoredOnlyProperties) {
    TZandel b;
    Spy spy(b);
    b.SetBevelWidth(b.BevelWidth());
    b.SetColor(b.Color());
    b.SetCaption(b.Caption());
    b.SetFont(b.Font());
    b.SetSampling(b.Sampling());
    EXPECT_EQ(spy.repaints, 0);
    b.SetMinDim(9);
    b.SetPixelFormat(zl32bit);
    EXPECT_EQ(spy.repaints, 0);
    b.SetBevelWidth(7);
    b.SetCaption("x");
    CaptionFont f = b.Font();
    f.italic = true;
    b.SetFont(f);
    EXPECT_EQ(spy.repaints, 3);
}

TEST(ZandelModel, SwapsTwiceRestoreColours) {
    TZandel b;
    b.SetColorBegin(clRed);
    b.SetColorEnd(clLime);
    b.SetBeginClrText(clNavy);
    b.SetEndClrText(clAqua);
    b.SwapFaceColors();
    b.SwapTextColors();
    EXPECT_EQ(b.ColorBegin(), clLime);
    EXPECT_EQ(b.BeginClrText(), clAqua);
    b.SwapFaceColors();
    b.SwapTextColors();
    EXPECT_EQ(b.ColorBegin(), clRed);
    EXPECT_EQ(b.ColorEnd(), clLime);
    EXPECT_EQ(b.BeginClrText(), clNavy);
    EXPECT_EQ(b.EndClrText(), clAqua);
}

TEST(ZandelRender, ResultIsAlwaysTheButtonSize) {
    struct Case {
        int w, h, s;
    };
    const Case cases[] = {{1, 1, 1},  {1, 1, 9},    {300, 113, 2},
                          {17, 5, 3}, {316, 86, 9}, {2, 300, 7}};
    TZandel b;
    ApplyMainWindowValues(b);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << (&c - &cases[0]));
        b.SetWidth(c.w);
        b.SetHeight(c.h);
        b.SetSampling(c.s);
        b.Render();
        EXPECT_EQ(b.ResultBitmap().size(), QSize(c.w, c.h)) << c.w << "x" << c.h << " S=" << c.s;
        EXPECT_EQ(b.ResultBitmap().format(), QImage::Format_BGR888);
        EXPECT_EQ(b.WorkImage().size(), QSize(c.w * c.s, c.h * c.s));
        EXPECT_FALSE(b.Busy());
    }
}

TEST(ZandelRender, SolidFaceIsExactAtEverySampling) {
    TZandel b;
    for (int s : {1, 2, 3, 5, 7, 9}) {
        PlainFace(b, 13, 7, s, 0x00829AA2);
        b.Render();
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(At(b.FinalImage(), x, y), 0x00829AA2) << "S=" << s;
    }
}

TEST(ZandelRender, BorderRingIsScaledAndHiddenByGradient) {
    TZandel b;
    PlainFace(b, 10, 8, 3, clSilver);
    b.SetBorderWidth(2);
    b.SetBorderColor(clRed);
    b.Render();
    const QImage& img = b.FinalImage();
    EXPECT_EQ(At(img, 0, 0), clRed);
    EXPECT_EQ(At(img, 1, 4), clRed);
    EXPECT_EQ(At(img, 9, 7), clRed);
    EXPECT_EQ(At(img, 2, 2), clSilver);
    EXPECT_EQ(b.FaceRect(), (TRect{6, 6, 24, 18}));

    // With a gradient no plain border is drawn, but the face keeps the border's inset.
    TZandel g;
    PlainFace(g, 10, 8, 3, clSilver);
    g.SetBorderWidth(2);
    g.SetBorderColor(clRed);
    g.SetUseGradient(true);
    g.Render();
    EXPECT_NE(At(g.FinalImage(), 0, 0), clRed);
    EXPECT_EQ(g.FaceRect(), (TRect{6, 6, 24, 18}));
}

TEST(ZandelRender, TextRectInsets) {
    struct Case {
        TBevelStyle bevel;
        int border, bevelWidth, left, right, top, s;
        TRect expected;
    };
    const Case cases[] = {
        // d = border*S (+ bevel*S when raised or lowered); sides inset by d+4, top/bottom by d+1
        {znbsRaised, 1, 2, 0, 0, 0, 2, {10, 7, 190, 93}},
        {znbsLowered, 1, 2, 0, 0, 0, 2, {10, 7, 190, 93}},
        {znbsNone, 1, 2, 0, 0, 0, 2, {6, 3, 194, 97}},
        // margins in final pixels, negative ones move outward; no bottom margin
        {znbsNone, 0, 0, 5, 3, 4, 2, {14, 9, 190, 99}},
        {znbsNone, 0, 0, -5, -3, -4, 1, {-1, -3, 99, 49}},
    };
    TZandel b;
    for (const Case& c : cases) {
        PlainFace(b, 100, 50, c.s, clSilver);
        b.SetBevelInner(c.bevel);
        b.SetBorderWidth(c.border);
        b.SetBevelWidth(c.bevelWidth);
        b.SetLeftMargin(c.left);
        b.SetRightMargin(c.right);
        b.SetTopMargin(c.top);
        b.Render();
        EXPECT_EQ(b.TextRect(), c.expected) << "bevel " << c.bevel << " margins " << c.left;
    }
}

TEST(ZandelRender, TransparencyBlendsWithCanvas) {
    TZandel b;
    PlainFace(b, 4, 4, 3, clWhite);
    b.SetCanvasColor(clBlack);
    b.SetUseTransparent(true);
    b.SetTransPercent(45);
    b.Render();
    EXPECT_EQ(At(b.FinalImage(), 1, 1), 0x008C8C8C);
    b.SetTransPercent(0);
    b.Render();
    EXPECT_EQ(At(b.FinalImage(), 1, 1), clWhite);
    b.SetTransPercent(100);
    b.Render();
    EXPECT_EQ(At(b.FinalImage(), 1, 1), clBlack);
}

TEST(ZandelRender, BadSizesFailCleanlyAndKeepThePreviousImage) {
    TZandel b;
    PlainFace(b, 20, 10, 2, clRed);
    b.Render();
    const QImage before = b.ResultBitmap();

    // Too large to allocate: a clear error, the previous image kept, not busy.
    b.SetWidth(10000);
    b.SetHeight(10000);
    b.SetSampling(9);
    try {
        b.Render();
        FAIL() << "expected an error";
    } catch (const BrevinError& e) {
        EXPECT_TRUE(e.message().contains("10000 x 10000")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("9"));
    }
    EXPECT_EQ(b.ResultBitmap(), before);
    EXPECT_FALSE(b.Busy());

    // Within the sides but beyond the memory of any machine: refused the same way.
    b.SetWidth(3000);
    b.SetHeight(3000);
    b.SetUseGradText(true);
    try {
        b.Render();
        FAIL() << "expected an error";
    } catch (const BrevinError& e) {
        EXPECT_TRUE(e.message().contains("too large to render: 3000 x 3000"))
            << e.message().toStdString();
    }
    EXPECT_EQ(b.ResultBitmap(), before);
    EXPECT_FALSE(b.Busy());

    // A sampling below 1 cannot render either.
    b.SetWidth(20);
    b.SetHeight(10);
    b.SetSampling(0);
    EXPECT_THROW(b.Render(), BrevinError);
    EXPECT_EQ(b.ResultBitmap(), before);

    // Zero and negative sizes give an empty image and no error.
    b.SetSampling(1);
    for (auto [w, h] : {std::pair{0, 10}, {20, 0}, {-5, 10}, {20, -1}}) {
        b.SetWidth(w);
        b.SetHeight(h);
        EXPECT_NO_THROW(b.Render());
        EXPECT_TRUE(b.ResultBitmap().isNull());
    }
}

TEST(ZandelRender, MemoryBudgetDecidesWhatRenders) {
    // The images a style's render holds together against half the machine's memory (at
    // most 4 GiB); sides beyond the raster engine's reach and S below 1 never render.
    enum Style { kPlain, kCaptionGradient, kTextures, kSoftShadow };
    struct Case {
        int w, h, s;
        Style style;
        double physicalGiB;
        bool fits;
    };
    const Case cases[] = {
        // 800 x 600 at S = 9: a 155 MB working image, 311 MB of text layers, 311 MB of
        // texture layers.
        {800, 600, 9, kPlain, 24, true},
        {800, 600, 9, kCaptionGradient, 24, true},
        {800, 600, 9, kPlain, 0.5, true},
        {800, 600, 9, kCaptionGradient, 0.5, false},
        {800, 600, 9, kTextures, 2, true},
        {800, 600, 9, kTextures, 1, false},
        {1200, 400, 9, kCaptionGradient, 24, true},
        {2000, 800, 5, kCaptionGradient, 24, true},
        // A blur as wide as the image keeps three windows of all its rows.
        {2000, 800, 5, kCaptionGradient, 1.5, true},
        {2000, 800, 5, kSoftShadow, 1.5, false},
        // 2.9 GB fits a large machine; 8.7 GB is beyond the 4 GiB ceiling on any.
        {3000, 3000, 9, kPlain, 64, true},
        {3000, 3000, 9, kCaptionGradient, 1024, false},
        // (W + 1) x S up to 32767.
        {3639, 100, 9, kPlain, 24, true},
        {3640, 100, 9, kPlain, 1024, false},
        {10000, 10000, 9, kPlain, 1024, false},
        {20, 10, 0, kPlain, 24, false},
    };
    const QImage texture(5, 4, QImage::Format_RGB32);
    for (const Case& c : cases) {
        TZandel b;
        ApplyMainWindowValues(b);
        b.SetWidth(c.w);
        b.SetHeight(c.h);
        b.SetSampling(c.s);
        switch (c.style) {
            case kPlain:
                b.SetUseGradText(false);
                break;
            case kCaptionGradient:
                break;
            case kTextures:
                b.SetUseBitMapButton(true);
                b.SetButtonTexture(&texture);
                b.SetUseBitMapText(true);
                b.SetTextTexture(&texture);
                break;
            case kSoftShadow:
                b.SetShadowed(true);
                b.SetBlurRadius(1000);
                break;
        }
        const auto physical = int64_t(c.physicalGiB * (int64_t(1) << 30));
        EXPECT_EQ(b.RenderFits(physical), c.fits)
            << c.w << " x " << c.h << " S=" << c.s << " style " << c.style << ", " << c.physicalGiB
            << " GiB: " << b.RenderBytes() << " bytes";
    }
    EXPECT_EQ(RenderMemoryBudget(int64_t(6) << 30), int64_t(3) << 30);
    EXPECT_EQ(RenderMemoryBudget(int64_t(64) << 30), int64_t(4) << 30);
}

TEST(ZandelRender, LargeButtonsRenderAndHoldOnlyTheirLayers) {
    TZandel b;
    ApplyMainWindowValues(b);
    b.SetWidth(800);
    b.SetHeight(600);
    b.SetSampling(9);
    b.Render();
    EXPECT_EQ(b.ResultBitmap().size(), QSize(800, 600));
    EXPECT_EQ(b.TextMask().size(), QSize(800 * 9 - 4, 600 * 9 - 1));
    // Without a caption gradient no text layer is kept.
    b.SetUseGradText(false);
    b.Render();
    EXPECT_EQ(b.ResultBitmap().size(), QSize(800, 600));
    EXPECT_TRUE(b.TextLayer().isNull());
    EXPECT_TRUE(b.TextMask().isNull());
}

TEST(ZandelRender, PaintIsDroppedWhileBusy) {
    TZandel b;
    PlainFace(b, 8, 8, 1, clRed);
    int nested = 0;
    b.SetProcessEventsHook([&] {
        // A paint request that arrives while the render runs draws nothing.
        if (!b.Paint()) ++nested;
    });
    EXPECT_TRUE(b.Paint());
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(At(b.FinalImage(), 3, 3), clRed);
}

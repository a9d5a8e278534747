// The caption's contrast against its face: the luminance and ratio arithmetic against known
// figures, and the renderer's measurement against one this test makes on its own, from the
// rendered image and a mask of its own (the same style drawn as black text on a white face
// by a plain render), for a table of styles.
#include "renderer/contrast.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "renderer/buttonrenderer.h"

namespace {

// Relative luminance written out from its definition: sRGB channel c in [0, 1] is c / 12.92
// up to 0.03928, else ((c + 0.055) / 1.055) ^ 2.4.
double Luminance(int r, int g, int b) {
    const auto lin = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

double MedianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Figure {
    bool found = false;
    double ratio = 0, text = 0, face = 0;
};

// The ratio from the image (ARGB32 or RGB32) and the mask image (black text on white, the
// image's size): text = pixels covered for at least 3/4 of the most covered one, face =
// pixels of `rect` the mask does not touch; pixels not opaque are neither.
Figure Independent(const QImage& image, const QImage& mask, const QRect& rect) {
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    const QImage m = mask.convertToFormat(QImage::Format_RGB32);
    int most = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qAlpha(img.pixel(x, y)) == 255) most = std::max(most, 255 - qBlue(m.pixel(x, y)));
    std::vector<double> text, face;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qAlpha(p) != 255) continue;
            const int cover = 255 - qBlue(m.pixel(x, y));
            const double l = Luminance(qRed(p), qGreen(p), qBlue(p));
            if (cover == 0)
                face.push_back(l);
            else if (most > 0 && cover * 4 >= most * 3)
                text.push_back(l);
        }
    Figure f;
    if (text.empty() || face.empty()) return f;
    f.found = true;
    f.text = MedianOf(text);
    f.face = MedianOf(face);
    f.ratio = (std::max(f.text, f.face) + 0.05) / (std::min(f.text, f.face) + 0.05);
    return f;
}

// The style's caption alone: black on a white face, drawn the plain way, every other layer
// off or white. Its image is the caption's coverage as the render reduces it.
ButtonStyle MaskStyle(ButtonStyle s) {
    s.FColor = clWhite;
    s.FUseGradient = false;
    s.FUseBitMapButton = false;
    s.FUseBitMapText = false;
    s.FUseGradText = false;
    s.FShadowed = false;
    s.F3DStyle = znsdNone;
    s.FTextStyle = zntsNone;
    s.FBorderColor = clWhite;
    s.FBevelUpperColor = s.FBevelDownColor = clWhite;
    s.FGlossyBorder = false;
    s.FUseTransparent = false;
    s.FShapeMatte = clWhite;
    s.FDropShadow = false;
    s.FFont.color = clBlack;
    return s;
}

ButtonStyle Plain() {
    ButtonStyle s;
    s.FWidth = 120;
    s.FHeight = 40;
    s.FSampling = 3;
    s.FColor = RGB(40, 90, 170);
    s.FUseGradText = false;
    s.FFont.name = QStringLiteral("DejaVu Sans");
    s.FFont.size = 14;
    s.FFont.color = RGB(250, 250, 250);
    s.FAlignment = taCenter;
    s.FLayout = tlCenter;
    return s;
}

QImage Texture() {
    QImage t(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) t.setPixel(x, y, qRgb(200 + x, 180 + y, 120 + (x ^ y)));
    return t;
}

RenderedButton Rendered(const ButtonStyle& style, const QString& caption, bool contrast) {
    ButtonRenderer renderer;
    RenderOptions options;
    options.contrast = contrast;
    return renderer.Render(style, caption, options);
}

}  // namespace

TEST(Contrast, LuminanceAndRatioGiveTheKnownFigures) {
    EXPECT_DOUBLE_EQ(RelativeLuminance(qRgb(255, 255, 255)), 1.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(qRgb(0, 0, 0)), 0.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(1.0, 0.0), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(0.0, 1.0), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(0.3, 0.3), 1.0);
    // Widely published pairs: #767676 on white is the lightest grey with 4.5:1, #777777
    // misses it; #595959 gives 7:1; pure red on white 4:1.
    const auto on = [](QRgb a, QRgb b) {
        return ContrastRatio(RelativeLuminance(a), RelativeLuminance(b));
    };
    EXPECT_NEAR(on(qRgb(0x76, 0x76, 0x76), qRgb(255, 255, 255)), 4.54, 0.005);
    EXPECT_NEAR(on(qRgb(0x77, 0x77, 0x77), qRgb(255, 255, 255)), 4.48, 0.005);
    EXPECT_NEAR(on(qRgb(0x59, 0x59, 0x59), qRgb(255, 255, 255)), 7.0, 0.005);
    EXPECT_NEAR(on(qRgb(255, 0, 0), qRgb(255, 255, 255)), 4.0, 0.005);
    for (int v : {0, 10, 11, 100, 200, 255})
        EXPECT_DOUBLE_EQ(RelativeLuminance(qRgb(v, 0, 0)), Luminance(v, 0, 0)) << v;
}

TEST(Contrast, FiguresRoundDownAndLargeTextNeedsLess) {
    struct Case {
        double ratio;
        const char* one;
        const char* two;
    };
    const Case cases[] = {{4.4999, "4.4", "4.49"},
                          {4.5, "4.5", "4.50"},
                          {21.0, "21.0", "21.00"},
                          {3.0999, "3.0", "3.09"},
                          {1.0, "1.0", "1.00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ContrastFigure(c.ratio), QLatin1String(c.one)) << c.ratio;
        EXPECT_EQ(ContrastFigure(c.ratio, 2), QLatin1String(c.two)) << c.ratio;
    }
    struct Size {
        int points;
        bool bold, large;
    };
    const Size sizes[] = {{17, false, false}, {18, false, true},  {13, true, false},
                          {14, true, true},   {-18, false, true}, {14, false, false}};
    for (const Size& s : sizes) {
        CaptionFont f;
        f.size = s.points;
        f.bold = s.bold;
        EXPECT_EQ(IsLargeText(f), s.large) << s.points << (s.bold ? " bold" : "");
    }
    CaptionContrast c;
    c.ratio = 3.5;
    EXPECT_FALSE(c.MeetsAA());
    c.large = true;
    EXPECT_TRUE(c.MeetsAA());
    c.ratio = 2.99;
    EXPECT_FALSE(c.MeetsAA());
}

TEST(Contrast, TheRenderersFigureIsTheIndependentOne) {
    struct Case {
        const char* name;
        ButtonStyle style;
        int scale = 1;
    };
    std::vector<Case> cases;
    cases.push_back({"plain", Plain()});
    {
        ButtonStyle s = Plain();
        s.FColor = RGB(230, 230, 230);
        s.FFont.color = RGB(160, 160, 160);  // too light: well below 4.5:1
        cases.push_back({"plain, light grey on white", s});
    }
    {
        ButtonStyle s = Plain();
        s.FUseGradient = true;
        s.FGradientStyle = zngsVertical;
        s.FColorBegin = RGB(250, 240, 200);
        s.FColorEnd = RGB(120, 60, 20);
        s.FFont.color = RGB(20, 20, 20);
        cases.push_back({"gradient face", s});
    }
    {
        ButtonStyle s = Plain();
        s.FUseBitMapButton = true;
        s.FButtonTextureStyle = zntsTile;
        s.FButtonTexture = Texture();
        s.FFont.color = RGB(90, 40, 10);
        cases.push_back({"texture face", s});
    }
    for (TTextStyle relief : {zntsRaised, zntsRecessed}) {
        ButtonStyle s = Plain();
        s.FTextStyle = relief;
        s.FShadowUpperColor = RGB(0, 0, 0);
        s.FShadowLowerColor = RGB(255, 255, 255);
        cases.push_back({relief == zntsRaised ? "raised text" : "recessed text", s});
    }
    {
        ButtonStyle s = Plain();
        s.FShadowed = true;
        s.FShadowColor = RGB(0, 0, 0);
        s.FShadowX = s.FShadowY = 2;
        cases.push_back({"shadowed text", s});
    }
    {
        ButtonStyle s = Plain();
        s.FUseGradText = true;
        s.FBeginClrText = RGB(255, 255, 0);
        s.FEndClrText = RGB(255, 120, 0);
        cases.push_back({"gradient text", s});
    }
    {
        ButtonStyle s = Plain();
        s.FShapeRadius = 18;
        s.FDropShadow = true;
        s.FDropShadowBlur = 4;
        cases.push_back({"rounded, with a drop shadow (alpha)", s});
    }
    cases.push_back({"plain at scale 2", Plain(), 2});
    {
        ButtonStyle s = Plain();
        s.FFont.size = 20;
        s.FHeight = 50;
        s.FFont.bold = true;
        cases.push_back({"large bold text", s});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString caption = QStringLiteral("Read me");
        ButtonRenderer renderer, maskRenderer;
        RenderOptions options;
        options.contrast = true;
        options.scale = c.scale;
        const RenderedButton r = renderer.Render(c.style, caption, options);
        RenderOptions maskOptions;
        maskOptions.scale = c.scale;
        // The same room around the button as the measured render.
        if (!r.buttonBox.topLeft().isNull() || r.buttonBox.size() != r.final.size()) {
            maskOptions.margins = c.style.ShadowMargins();
            maskOptions.withAlpha = true;
        }
        const RenderedButton m = maskRenderer.Render(MaskStyle(c.style), caption, maskOptions);
        ASSERT_EQ(m.final.size(), r.final.size());
        // The text rectangle in the image's pixels: whole pixels it reaches.
        const int R = c.style.FSampling;
        const TRect t = r.textRect;
        const QRect rect = QRect(QPoint(t.left / R, t.top / R),
                                 QPoint((t.right + R - 1) / R - 1, (t.bottom + R - 1) / R - 1))
                               .translated(r.buttonBox.topLeft())
                               .intersected(r.buttonBox);
        const Figure own = Independent(r.keyed.isNull() ? r.final : r.keyed, m.final, rect);
        ASSERT_TRUE(own.found);
        ASSERT_TRUE(r.contrast.has_value());
        EXPECT_DOUBLE_EQ(r.contrast->ratio, own.ratio);
        EXPECT_DOUBLE_EQ(r.contrast->text, own.text);
        EXPECT_DOUBLE_EQ(r.contrast->face, own.face);
        EXPECT_EQ(r.contrast->large, IsLargeText(c.style.FFont));
    }
}

TEST(Contrast, TheFiguresFollowTheColours) {
    // White on the face gives more than light grey, which misses AA; black on white nears 21.
    ButtonStyle s = Plain();
    s.FColor = clWhite;
    s.FFont.color = clBlack;
    const auto black = Rendered(s, QStringLiteral("Home"), true).contrast;
    s.FFont.color = RGB(170, 170, 170);
    const auto grey = Rendered(s, QStringLiteral("Home"), true).contrast;
    ASSERT_TRUE(black && grey);
    EXPECT_GT(black->ratio, 15.0);
    EXPECT_TRUE(black->MeetsAA());
    EXPECT_LT(grey->ratio, 3.0);
    EXPECT_FALSE(grey->MeetsAA());
}

TEST(Contrast, ARenderThatDoesNotAskIsUnchangedAndABlankCaptionHasNoFigure) {
    ButtonStyle s = Plain();
    s.FShadowed = true;
    const RenderedButton plain = Rendered(s, QStringLiteral("Home"), false);
    const RenderedButton measured = Rendered(s, QStringLiteral("Home"), true);
    EXPECT_FALSE(plain.contrast.has_value());
    EXPECT_TRUE(measured.contrast.has_value());
    EXPECT_EQ(plain.result, measured.result);
    EXPECT_EQ(plain.final, measured.final);
    for (const char* blank : {"", "   "})
        EXPECT_FALSE(Rendered(Plain(), QLatin1String(blank), true).contrast.has_value())
            << '"' << blank << '"';
}

TEST(Contrast, PixelsThatAreNotOpaqueAreLeftOut) {
    // A face of two colours, the right half transparent: only the opaque half counts.
    QImage image(8, 2, QImage::Format_ARGB32);
    image.fill(qRgba(255, 255, 255, 255));
    for (int x = 4; x < 8; ++x)
        for (int y = 0; y < 2; ++y) image.setPixel(x, y, qRgba(0, 0, 0, 0));
    image.setPixel(1, 0, qRgba(0, 0, 0, 255));  // the text
    QImage coverage(8, 2, QImage::Format_Grayscale8);
    coverage.fill(0);
    coverage.scanLine(0)[1] = 255;
    coverage.scanLine(0)[5] = 255;  // text over a transparent pixel: left out
    const auto c = MeasureContrast(image, coverage, QPoint(0, 0), false);
    ASSERT_TRUE(c.has_value());
    EXPECT_DOUBLE_EQ(c->ratio, 21.0);
    // Nothing opaque under the text: no figure.
    QImage none = coverage;
    none.scanLine(0)[1] = 0;
    EXPECT_FALSE(MeasureContrast(image, none, QPoint(0, 0), false).has_value());
}

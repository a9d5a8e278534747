// Images for pages of today: the alpha channel made from the key colour, and renders at
// scales 2 and 3.
#include <gtest/gtest.h>

#include <QPainter>
#include <functional>
#include <random>

#include "pixel.h"
#include "platform/error.h"
#include "renderer/raster.h"
#include "renderer/zandel.h"

namespace {

// The keyed reduction written out pixel by pixel, as the rule says.
QImage NaiveKeyed(const QImage& work, int s, TColor key) {
    const QRgb k = raster::PixelOf(key) & 0xFFFFFF;
    QImage out(work.width() / s, work.height() / s, QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            int others = 0, r = 0, g = 0, b = 0;
            for (int j = 0; j < s; ++j)
                for (int i = 0; i < s; ++i) {
                    const QRgb p = work.pixel(x * s + i, y * s + j) & 0xFFFFFF;
                    if (p == k) continue;
                    ++others;
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                }
            if (others == 0) {
                out.setPixel(x, y, 0);
                continue;
            }
            const int alpha = (510 * others + s * s) / (2 * s * s);
            out.setPixel(x, y, qRgba(r / others, g / others, b / others, alpha));
        }
    return out;
}

}  // namespace

TEST(AlphaEdges, TheKeyedReductionFollowsTheRuleExactly) {
    // Random pictures of a few colours with the key among them, in blocks of every
    // coverage: blocks of only key pixels (k = 0), none, and key pixels on block borders.
    const TColor key = RGB(10, 200, 30);
    std::mt19937 rng(7);
    // The editor's factors, and factors without a form of their own up to the largest.
    for (const int s : {1, 2, 3, 6, 9, 16}) {
        SCOPED_TRACE(testing::Message() << "S=" << s);
        const int w = 13 * s, h = 7 * s;
        QImage work(w, h, QImage::Format_RGB32);
        const QRgb palette[] = {raster::PixelOf(key), 0xFF102030u, 0xFFFFFFFFu, 0xFF8899AAu,
                                0xFF000000u};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Column blocks 0-1 all key, 2 none, the rest mixed.
                const int bx = x / s;
                const QRgb p = bx < 2    ? palette[0]
                               : bx == 2 ? palette[1 + rng() % 4]
                                         : palette[rng() % 5];
                work.setPixel(x, y, p);
            }
        QImage keyed;
        const raster::KeyedReduction keying{key, &keyed};
        QImage copy = work;
        const QImage plain = raster::ReduceInBands(copy, s, nullptr, nullptr, &keying);
        ASSERT_EQ(keyed.format(), QImage::Format_ARGB32);
        EXPECT_EQ(keyed, NaiveKeyed(work, s, key));
        EXPECT_EQ(plain, raster::ReduceBySampling(work, s));  // the plain image is unchanged
        EXPECT_EQ(keyed.pixel(0, 0), 0u);                     // k = 0: transparent black
        EXPECT_EQ(qAlpha(keyed.pixel(2, 3)), 255);            // no key pixel: opaque
    }

    // A key absent from the image leaves every pixel opaque with the plain colour.
    QImage work(18, 9, QImage::Format_RGB32);
    work.fill(0xFF336699u);
    QImage keyed;
    const raster::KeyedReduction keying{clLime, &keyed};
    const QImage plain = raster::ReduceInBands(work, 9, nullptr, nullptr, &keying);
    EXPECT_EQ(keyed.convertToFormat(QImage::Format_RGB32), plain);
    EXPECT_EQ(qAlpha(keyed.pixel(1, 0)), 255);
}

TEST(AlphaEdges, AtSamplingOneTheAlphaIsTheKeyColoursPlaces) {
    // At S = 1 the alpha channel is 0 exactly where the finished image has the key colour,
    // as a transparent colour in the file makes it; the window's images do not change.
    TZandel b;
    ApplyMainWindowValues(b);
    b.SetSampling(1);
    b.SetCaption(QStringLiteral("Key"));
    b.Render();
    const QImage plain = b.ResultBitmap();
    const TColor key = b.Color();
    b.SetAlphaKey(key);
    b.Render();
    EXPECT_EQ(b.ResultBitmap(), plain);
    const QImage& keyed = b.KeyedImage();
    ASSERT_EQ(keyed.size(), plain.size());
    int transparent = 0;
    for (int y = 0; y < keyed.height(); ++y)
        for (int x = 0; x < keyed.width(); ++x) {
            const bool isKey = At(b.FinalImage(), x, y) == ResolveColor(key);
            ASSERT_EQ(qAlpha(keyed.pixel(x, y)), isKey ? 0 : 255) << x << "," << y;
            transparent += isKey;
            if (!isKey) {
                ASSERT_EQ(keyed.pixel(x, y), b.FinalImage().pixel(x, y));
            }
        }
    EXPECT_GT(transparent, 0);
}

TEST(Scales, ScaleKIsTheRenderAtFactorKSReducedByS) {
    // Styles with every length in play: border, bevel, margins, shadow and blur, 3D depth,
    // relief, glossy rings, a placed texture, transparency.
    QImage texture(5, 4, QImage::Format_RGB32);
    for (int i = 0; i < 20; ++i) texture.setPixel(i % 5, i / 5, 0xFF000000u | (0x0A1B2Cu * i));
    struct Style {
        const char* name;
        std::function<void(TZandel&)> set;
    };
    const Style styles[] = {
        {"main window's", [](TZandel&) {}},
        {"border, bevel and margins",
         [](TZandel& b) {
             b.SetBorderWidth(2);
             b.SetBevelInner(znbsLowered);
             b.SetBevelWidth(3);
             b.SetLeftMargin(4);
             b.SetTopMargin(-2);
         }},
        {"shadow",
         [](TZandel& b) {
             b.SetShadowed(true);
             b.SetShadowX(2);
             b.SetShadowY(1);
             b.SetBlurRadius(2);
         }},
        {"3D and relief",
         [](TZandel& b) {
             b.Set_3DStyle(znsdDown);
             b.Set_3DDepth(3);
             b.SetTextStyle(zntsRaised);
         }},
        {"glossy border and transparency",
         [](TZandel& b) {
             b.SetGlossyBorder(true);
             b.SetBevelWidth(4);
             b.SetUseTransparent(true);
         }},
        {"placed texture",
         [&](TZandel& b) {
             b.SetButtonTexture(&texture);
             b.SetUseBitMapButton(true);
             b.SetButtonTextureStyle(zntsPosition);
             b.SetPosXBBitMap(7);
             b.SetPosYBBitMap(-1);
         }},
    };
    for (const Style& style : styles)
        for (const auto& [s, k] : {std::pair{1, 2}, {3, 2}, {2, 3}}) {
            SCOPED_TRACE(testing::Message() << style.name << ", S=" << s << ", k=" << k);
            TZandel b;
            ApplyMainWindowValues(b);
            b.SetWidth(90);
            b.SetHeight(30);
            CaptionFont f = b.Font();
            f.name = QStringLiteral("DejaVu Sans");
            f.size = 14;
            b.SetFont(f);
            b.SetSampling(s);
            style.set(b);
            ButtonRenderer renderer;
            RenderOptions scaled;
            scaled.scale = k;
            const RenderedButton big = renderer.Render(b.Style(), QStringLiteral("Okay"), scaled);
            ASSERT_EQ(big.result.size(), QSize(90 * k, 30 * k));

            ButtonRenderer reference;
            RenderOptions factor;
            factor.sampling = k * s;
            reference.Render(b.Style(), QStringLiteral("Okay"), factor);
            const QImage expected = raster::ReduceBySampling(reference.WorkImage(), s);
            EXPECT_EQ(big.final, expected);
        }
}

TEST(Scales, TheSizeGuardCountsTheScaledWorkingImage) {
    TZandel b;
    ApplyMainWindowValues(b);
    b.SetWidth(3000);
    b.SetHeight(100);
    b.SetSampling(5);
    EXPECT_TRUE(b.Style().RenderFits(int64_t(64) << 30));
    EXPECT_FALSE(b.Style().RenderFits(int64_t(64) << 30, 3));  // 45000 working pixels wide
    ButtonRenderer renderer;
    RenderOptions scaled;
    scaled.scale = 3;
    try {
        renderer.Render(b.Style(), QStringLiteral("x"), scaled);
        FAIL() << "rendered";
    } catch (const BrevinError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("15"))) << e.message().toStdString();
    }
}

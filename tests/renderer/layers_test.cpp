#include <gtest/gtest.h>

#include "pixel.h"
#include "renderer/gradients.h"
#include "renderer/zandel.h"

namespace {

// A button with a face only: no caption, no bevel, no border.
void Face(TZandel& b, int w, int h, int s, TColor face = clSilver) {
    b.SetCaption(QString());
    b.SetBevelInner(znbsNone);
    b.SetWidth(w);
    b.SetHeight(h);
    b.SetSampling(s);
    b.SetColor(face);
}

void Gradient(TZandel& b, TGradientStyle kind, TColor begin, TColor end) {
    b.SetUseGradient(true);
    b.SetGradientStyle(kind);
    b.SetColorBegin(begin);
    b.SetColorEnd(end);
}

}  // namespace

TEST(FaceGradient, EqualColoursGiveAUniformFaceInEveryKind) {
    for (int kind = zngsHorizontal; kind <= zngsAqua; ++kind)
        for (int s : {1, 3}) {
            TZandel b;
            Face(b, 23, 11, s);
            b.SetBevelWidth(0);
            Gradient(b, TGradientStyle(kind), 0x00336699, 0x00336699);
            b.Render();
            for (int y = 0; y < 11; ++y)
                for (int x = 0; x < 23; ++x)
                    ASSERT_EQ(At(b.FinalImage(), x, y), 0x00336699)
                        << "kind " << kind << " S=" << s;
        }
}

TEST(FaceGradient, HorizontalBandsFollowTheWorkingWidth) {
    const GradientColors c(clBlack, clWhite);
    TZandel b;
    Face(b, 256, 2, 2);
    Gradient(b, zngsHorizontal, clBlack, clWhite);
    b.Render();
    for (int i = 0; i < 256; ++i) {  // 512 working columns: two per colour
        ASSERT_EQ(At(b.WorkImage(), 2 * i, 1), c.At(i, 255));
        ASSERT_EQ(At(b.WorkImage(), 2 * i + 1, 3), c.At(i, 255));
    }
    Face(b, 100, 2, 1);
    b.Render();
    for (int x = 0; x < 100; ++x) {  // 100 of the colours, one column each
        int i = 0;
        while (MulDiv(i + 1, 100, 256) <= x) ++i;
        ASSERT_EQ(At(b.FinalImage(), x, 0), c.At(i, 255)) << x;
    }
}

TEST(FaceGradient, CentreKindsRunBackTowardsTheFarEdge) {
    const GradientColors c(clBlack, 0x00FA6432);
    TZandel b;
    Face(b, 4, 9, 1);
    Gradient(b, zngsVertCenter, clBlack, 0x00FA6432);
    b.Render();
    // Layer 5 x 10, half 5: rows 0..5 colour(0..5), rows 6, 7, 8 colour(4, 3, 2).
    const int expected[9] = {0, 1, 2, 3, 4, 5, 4, 3, 2};
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 4; ++x) ASSERT_EQ(At(b.FinalImage(), x, y), c.At(expected[y], 5)) << y;

    Face(b, 9, 3, 1);
    b.SetGradientStyle(zngsHorizCenter);
    b.Render();
    for (int x = 0; x < 9; ++x) ASSERT_EQ(At(b.FinalImage(), x, 2), c.At(expected[x], 5)) << x;
}

TEST(FaceGradient, EllipticAndRectangleEqualPaintingEveryShapeInOrder) {
    for (int s : {1, 3}) {
        const int W = 37, H = 14, wg = (W + 1) * s, hg = (H + 1) * s;
        const GradientColors c(clNavy, clYellow);
        // Elliptic: 156 ellipses on shrinking boxes, each filled over the previous.
        QImage ellipses = raster::NewImage(W * s, H * s);
        raster::FillRect(ellipses, {0, 0, W * s, H * s}, clSilver);
        double x1 = -wg / 4.0, x2 = wg + wg / 4.0, y1 = -hg / 4.0, y2 = hg + hg / 4.0;
        for (int n = 0; n <= 155; ++n) {
            x1 += (wg / 4.0 + wg / 2.0) / 155;
            x2 -= (wg / 4.0 + wg / 2.0) / 155;
            y1 += (hg / 4.0 + hg / 2.0) / 155;
            y2 -= (hg / 4.0 + hg / 2.0) / 155;
            raster::FillEllipse(ellipses, {int(x1), int(y1), int(x2), int(y2)}, c.At(n, 155));
        }
        QImage rects = raster::NewImage(W * s, H * s);
        raster::FillRect(rects, {0, 0, W * s, H * s}, clSilver);
        PaintGradientRectangle(rects, wg, hg, clNavy, clYellow);

        TZandel b;
        Face(b, W, H, s, clSilver);
        Gradient(b, zngsElliptic, clNavy, clYellow);
        b.Render();
        EXPECT_EQ(b.WorkImage(), ellipses) << "elliptic S=" << s;
        EXPECT_NE(At(b.WorkImage(), 0, 0), clSilver);  // the first ellipses reach the corners
        b.SetGradientStyle(zngsRectangle);
        b.Render();
        EXPECT_EQ(b.WorkImage(), rects) << "rectangle S=" << s;
    }
}

TEST(FaceGradient, AquaNeverReachesItsEndColours) {
    TZandel b;
    Face(b, 20, 60, 1);
    b.SetBevelWidth(0);
    Gradient(b, zngsAqua, clBlack, clWhite);
    b.Render();
    const QImage& img = b.FinalImage();
    // Layer height 61: the top third (rows 0..19) runs from black up, the rest from white down.
    // Bands that start on the same row overwrite each other: the first rows show the
    // later of them, close to the start colours.
    EXPECT_LT(RedOf(At(img, 5, 0)), 20);
    EXPECT_GT(RedOf(At(img, 5, 20)), 235);
    for (int y = 0; y < 60; ++y) {
        const TColor c = At(img, 5, y);
        if (y < 20) {
            EXPECT_NE(c, clWhite) << y;
        } else {
            EXPECT_NE(c, clBlack) << y;
        }
        if (y > 0 && y < 20) {
            EXPECT_GE(RedOf(c), RedOf(At(img, 5, y - 1)));
        }
        if (y > 20) {
            EXPECT_LE(RedOf(c), RedOf(At(img, 5, y - 1)));
        }
    }
    // With a bevel width, a black ring of that width surrounds the face, even when flat.
    b.SetBevelWidth(2);
    b.Render();
    EXPECT_EQ(At(b.FinalImage(), 0, 30), clBlack);
    EXPECT_EQ(At(b.FinalImage(), 1, 30), clBlack);
    EXPECT_NE(At(b.FinalImage(), 2, 30), clBlack);
    EXPECT_EQ(At(b.FinalImage(), 10, 59), clBlack);
}

TEST(FaceGradient, CoversTheBorderRing) {
    TZandel b;
    Face(b, 30, 10, 2);
    b.SetBorderWidth(3);
    b.SetBorderColor(clRed);
    Gradient(b, zngsVertical, clBlue, clBlue);
    b.SetBevelInner(znbsRaised);
    b.SetBevelWidth(1);
    b.SetBevelUpperColor(clWhite);
    b.SetBevelDownColor(clBlack);
    b.Render();
    const QImage& img = b.FinalImage();
    EXPECT_EQ(At(img, 0, 0), clBlue);  // no plain border
    EXPECT_EQ(At(img, 2, 5), clBlue);
    EXPECT_EQ(At(img, 3, 5), clWhite);  // the bevel sits inside the border's inset
    EXPECT_EQ(At(img, 26, 5), clBlack);
    EXPECT_EQ(At(img, 27, 5), clBlue);
}

TEST(BevelFrame, RaisedLoweredAndFlat) {
    TZandel b;
    Face(b, 8, 6, 1, clGray);
    b.SetBevelWidth(2);
    b.SetBevelUpperColor(clWhite);
    b.SetBevelDownColor(clBlack);
    b.SetBevelInner(znbsRaised);
    b.Render();
    const QImage& img = b.FinalImage();
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(At(img, k, k), clWhite);
        EXPECT_EQ(At(img, 3, k), clWhite);
        EXPECT_EQ(At(img, 7 - k, k), clBlack);  // top-right corner of each ring
        EXPECT_EQ(At(img, k, 5 - k), clBlack);  // bottom-left corner of each ring
        EXPECT_EQ(At(img, 3, 5 - k), clBlack);
    }
    EXPECT_EQ(At(img, 3, 2), clGray);

    b.SetBevelInner(znbsLowered);
    b.Render();
    EXPECT_EQ(At(b.FinalImage(), 0, 0), clBlack);
    EXPECT_EQ(At(b.FinalImage(), 7, 5), clWhite);

    b.SetBevelInner(znbsNone);
    b.Render();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(At(b.FinalImage(), x, y), clGray);
}

TEST(GlossyBorder, RingsLightenAndDarkenFromTheFace) {
    TZandel b;
    Face(b, 40, 30, 2, 0x00808080);
    b.SetBevelWidth(5);
    b.SetGlossyBorder(true);
    b.SetFase(100);
    int pumps = 0;
    b.SetProcessEventsHook([&] { ++pumps; });
    b.Render();
    EXPECT_EQ(pumps, 1 + 10);  // once at the start, once per ring
    const QImage& w = b.WorkImage();
    EXPECT_EQ(At(w, 0, 5), 0x00E4E4E4);    // outermost ring, left side
    EXPECT_EQ(At(w, 20, 0), 0x00E4E4E4);   // top
    EXPECT_EQ(At(w, 79, 5), 0x001C1C1C);   // right
    EXPECT_EQ(At(w, 20, 59), 0x001C1C1C);  // bottom
    EXPECT_EQ(At(w, 9, 20), 0x008A8A8A);   // innermost ring
    EXPECT_EQ(At(w, 70, 20), 0x00767676);
    EXPECT_EQ(At(w, 10, 20), 0x00808080);  // the face inside

    b.SetGlossyBorderStyle(zngbDown);
    b.Render();
    EXPECT_EQ(At(b.WorkImage(), 0, 5), 0x001C1C1C);

    // An intensity below the ring count gives a = 0: the border cannot be seen.
    b.SetFase(9);
    b.Render();
    for (int x = 0; x < 80; ++x) ASSERT_EQ(At(b.WorkImage(), x, 0), 0x00808080);

    // A white face raised: the top and left sides stay white.
    b.SetColor(clWhite);
    b.SetFase(100);
    b.SetGlossyBorderStyle(zngbUp);
    b.Render();
    EXPECT_EQ(At(b.WorkImage(), 0, 5), clWhite);
    EXPECT_EQ(At(b.WorkImage(), 79, 5), 0x009B9B9B);
}

namespace {
// A 14-point DejaVu Sans caption in one colour, without the caption gradient.
void PlainCaptionFont(TZandel& b, TColor color) {
    CaptionFont f;
    f.name = "DejaVu Sans";
    f.size = 14;
    f.color = color;
    b.SetFont(f);
    b.SetUseGradText(false);
}
}  // namespace

TEST(TextShadow, SharpCopyAndHaloStayNearTheText) {
    TZandel b;
    Face(b, 120, 40, 1, clWhite);
    PlainCaptionFont(b, clBlack);
    b.SetCaption("Hi");
    b.SetAlignment(taCenter);
    b.SetShadowColor(clRed);
    b.SetShadowX(6);
    b.SetShadowY(0);
    b.SetBlurRadius(0);
    b.SetShadowed(true);
    b.Render();
    // A sharp shadow: pure shadow colour shows right of the caption.
    bool red = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) red = red || At(b.FinalImage(), x, y) == clRed;
    EXPECT_TRUE(red);

    // Blurred: far from the text the face stays exactly white.
    b.SetBlurRadius(3);
    b.Render();
    for (int y = 0; y < 40; ++y) {
        EXPECT_EQ(At(b.FinalImage(), 0, y), clWhite);
        EXPECT_EQ(At(b.FinalImage(), 119, y), clWhite);
    }
    // Negative radii blur like their absolute value.
    const QImage blurred = b.FinalImage();
    b.SetBlurRadius(-3);
    b.Render();
    EXPECT_EQ(b.FinalImage(), blurred);
}

TEST(TextShadow, WrappedLinesEachGetTheirOwnCell) {
    // On a textured face the cell behind the shadow shows in the face colour; with word
    // wrap each drawn line has its own cell, as wide as that line.
    QImage yellow(1, 1, QImage::Format_RGB32);
    yellow.fill(raster::PixelOf(clYellow));
    TZandel b;
    Face(b, 120, 70, 1, clBlue);
    b.SetUseBitMapButton(true);
    b.SetButtonTextureStyle(zntsTile);
    b.SetButtonTexture(&yellow);
    PlainCaptionFont(b, clRed);
    b.SetWordwrap(true);
    b.SetCaption("Warm button a");
    b.SetShadowColor(clLime);
    b.SetShadowX(0);
    b.SetShadowY(0);
    b.SetBlurRadius(0);
    b.SetShadowed(true);
    b.Render();
    const QImage& img = b.FinalImage();
    // The lines: runs of rows with ink (neither face nor cell), and the ink's right end.
    struct Line {
        int top, bottom, right;
    };
    std::vector<Line> lines;
    for (int y = 0; y < img.height(); ++y) {
        int right = -1;
        for (int x = 0; x < img.width(); ++x)
            if (At(img, x, y) != clYellow && At(img, x, y) != clBlue) right = x;
        if (right < 0) continue;
        if (lines.empty() || lines.back().bottom != y - 1)
            lines.push_back({y, y, right});
        else
            lines.back() = {lines.back().top, y, std::max(lines.back().right, right)};
    }
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_LT(lines[1].right + 10, lines[0].right);
    const auto blueIn = [&](int top, int bottom, int left, int right) {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) n += At(img, x, y) == clBlue;
        return n;
    };
    EXPECT_GT(blueIn(lines[0].top, lines[0].bottom, 0, lines[0].right), 0);
    EXPECT_GT(blueIn(lines[1].top, lines[1].bottom, 0, lines[1].right), 0);
    // Right of the short line the face keeps its texture, up to the end of the long line.
    EXPECT_EQ(blueIn(lines[1].top, lines[1].bottom, lines[1].right + 3, lines[0].right), 0);
}

TEST(TextShadow, BorderInnerEdgeSoftenedOuterEdgeKept) {
    TZandel b;
    Face(b, 60, 30, 1, clWhite);
    b.SetBorderWidth(4);
    b.SetBorderColor(clBlack);
    b.SetCaption("x");
    b.SetShadowed(true);
    b.SetBlurRadius(2);
    b.Render();
    const QImage& img = b.FinalImage();
    EXPECT_EQ(At(img, 0, 15), clBlack);  // the window is cut at the image edge
    EXPECT_EQ(At(img, 1, 15), clBlack);
    const TColor inner = At(img, 4, 15);  // first face pixel, next to the ring
    EXPECT_NE(inner, clWhite);
    EXPECT_NE(inner, clBlack);
}

TEST(FaceTexture, StylesPlaceTheImage) {
    QImage tex(2, 1, QImage::Format_RGB32);
    tex.setPixel(0, 0, raster::PixelOf(clRed));
    tex.setPixel(1, 0, raster::PixelOf(clBlue));
    TZandel b;
    Face(b, 5, 3, 2, clLime);
    b.SetUseBitMapButton(true);
    b.SetButtonTexture(&tex);

    b.SetButtonTextureStyle(zntsTile);  // repeats from the top-left corner, cut at the edge
    b.Render();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(At(b.FinalImage(), x, y), x % 2 ? clBlue : clRed);

    b.SetButtonTextureStyle(zntsStretch);
    b.Render();
    EXPECT_EQ(At(b.FinalImage(), 0, 1), clRed);
    EXPECT_EQ(At(b.FinalImage(), 4, 1), clBlue);

    b.SetButtonTextureStyle(zntsPosition);  // the face shows around the texture
    b.SetPosXBBitMap(-1);
    b.SetPosYBBitMap(1);
    b.Render();
    EXPECT_EQ(At(b.FinalImage(), 0, 0), clLime);
    EXPECT_EQ(At(b.FinalImage(), 0, 1), clBlue);  // the first column is cut off
    EXPECT_EQ(At(b.FinalImage(), 1, 1), clLime);

    b.SetPosXBBitMap(0);  // the top-left colour made transparent
    b.SetUseButtonBitMapTransparent(true);
    b.Render();
    EXPECT_EQ(At(b.FinalImage(), 0, 1), clLime);
    EXPECT_EQ(At(b.FinalImage(), 1, 1), clBlue);

    b.SetButtonTexture(nullptr);  // no image: position shows the face, tile a white face
    b.Render();
    EXPECT_EQ(At(b.FinalImage(), 1, 1), clLime);
    b.SetButtonTextureStyle(zntsTile);
    b.Render();
    EXPECT_EQ(At(b.FinalImage(), 1, 1), clWhite);
}

TEST(FaceTexture, BevelIntensityZeroAndFull) {
    QImage tex(1, 1, QImage::Format_RGB32);
    tex.fill(raster::PixelOf(0x00808080));
    TZandel b;
    Face(b, 10, 10, 1);
    b.SetUseBitMapButton(true);
    b.SetButtonTextureStyle(zntsTile);
    b.SetButtonTexture(&tex);
    b.SetBevelWidth(2);
    b.SetBevelInner(znbsRaised);
    b.SetBevelIntensity(0);
    b.Render();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(At(b.FinalImage(), x, y), 0x00808080);
    b.SetBevelIntensity(255);
    b.Render();
    EXPECT_EQ(At(b.FinalImage(), 5, 0), clWhite);
    EXPECT_EQ(At(b.FinalImage(), 5, 2), clWhite);  // a band of D + 1 pixels
    EXPECT_EQ(At(b.FinalImage(), 5, 3), 0x00808080);
    EXPECT_EQ(At(b.FinalImage(), 5, 9), clBlack);
    EXPECT_EQ(At(b.FinalImage(), 9, 5), clBlack);
}

TEST(TextTexture, FillsTheGlyphsOverTheGradientCaption) {
    QImage tex(1, 1, QImage::Format_RGB32);
    tex.fill(raster::PixelOf(clRed));
    TZandel b;
    Face(b, 80, 40, 1, clWhite);
    CaptionFont f;
    f.name = "DejaVu Sans";
    f.size = 20;
    b.SetFont(f);
    b.SetCaption("HH");
    b.SetUseGradText(true);
    b.SetBeginClrText(clBlue);
    b.SetEndClrText(clBlue);
    b.SetUseBitMapText(true);
    b.SetTextTexture(&tex);
    b.Render();
    int glyph = 0;
    const QImage& mask = b.TextMask();
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (At(mask, x, y) == clBlack) {
                ++glyph;
                ASSERT_EQ(At(b.FinalImage(), x, y), clRed);
            }
    EXPECT_GT(glyph, 30);
}

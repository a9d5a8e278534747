/*
 * Checks colour conversions against tables of expected values: operations on TColor channels, HSV
 * in both directions, the 256-cell chart and the text forms. A TColor keeps red in its lowest
 * byte, and the hex, invert, gray and text functions read the low bytes of a system colour as they
 * are stored, whereas blending resolves it first. Hue is in degrees, with NaN for a colour that
 * has none, and saturation and value run from 0 to 1. The text tests share a fixture because they
 * depend on the default locale, which belongs to the whole process.
 */
#include "coloredit/colorconvert.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

// Stands for "no hue" in the tables. NaN is unequal even to itself, so results are tested with
// isnan rather than compared.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEps = 1e-9;

// The text forms use the default locale's decimal separator; pin it for the tests.
class ColorText : public ::testing::Test {
  protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    // Also undoes the German locale that one of the tests sets for itself.
    void TearDown() override { QLocale::setDefault(saved_); }

  private:
    // A default-constructed QLocale takes the default locale of that moment. The fixture is
    // constructed before SetUp runs, so this holds the locale from before the change.
    QLocale saved_;
};

TEST(ColorChannels, HexInvertGray) {
    struct Case {
        TColor c;
        const char* hex;
        TColor inverted;
        int gray;
    };
    // Gray is the mean of the three channels, rounded down: (0 + 128 + 255) / 3 = 127.67 gives
    // 127, and (1 + 1 + 0) / 3 gives 0. Inverting takes each channel from 255. In the first row
    // the low byte 00 is red and FF is blue, so the hex text reads in the opposite order to the
    // number.
    const Case cases[] = {
        {0x00FF8000, "0080FF", 0x00007FFF, 127},
        {RGB(255, 128, 0), "FF8000", RGB(0, 127, 255), 127},
        {RGB(255, 255, 254), "FFFFFE", RGB(0, 0, 1), 254},
        {RGB(1, 1, 0), "010100", RGB(254, 254, 255), 0},
        // System colours and clNone are read through their stored low bytes; the high
        // byte never reaches the result.
        {clBtnFace, "0F0000", RGB(240, 255, 255), 5},
        {clNone, "FFFFFF", 0x00000000, 255},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.hex);
        EXPECT_EQ(ColorToHex(k.c), QString::fromLatin1(k.hex));
        EXPECT_EQ(InvertColor(k.c), k.inverted);
        EXPECT_EQ(GrayValue(k.c), k.gray);
    }
}

TEST(ColorChannels, MixColors) {
    struct Case {
        TColor c, blend;
        int percent;
        TColor expected;
    };
    // The step towards the blend colour is rounded, not the result. From 5 to 0 at 50 percent the
    // step 2.5 becomes 2 and leaves 3, where rounding the result would give 2. At 30 percent, 10
    // to 110 adds 30, and 30 to 0 takes away 9.
    const Case cases[] = {
        {clBlack, clWhite, 50, RGB(128, 128, 128)},
        {RGB(0, 0, 0), RGB(1, 3, 5), 50, RGB(0, 2, 2)},            // 0.5, 1.5, 2.5: halves to even
        {RGB(5, 3, 1), RGB(0, 0, 0), 50, RGB(3, 1, 1)},            // downwards: 5-2, 3-2, 1-0
        {RGB(200, 100, 50), RGB(0, 0, 0), 50, RGB(100, 50, 25)},   //
        {RGB(10, 20, 30), RGB(110, 20, 0), 30, RGB(40, 20, 21)},   // per-channel direction
        {RGB(10, 20, 30), RGB(200, 0, 90), 0, RGB(10, 20, 30)},    //
        {RGB(10, 20, 30), RGB(200, 0, 90), 100, RGB(200, 0, 90)},  //
        {RGB(10, 20, 30), RGB(200, 0, 90), -5, RGB(10, 20, 30)},   // clamped to 0
        {RGB(10, 20, 30), RGB(200, 0, 90), 150, RGB(200, 0, 90)},  // clamped to 100
        {clBtnFace, clBtnFace, 50, clBtnFace},                     // same value: unchanged
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << k.c << " " << k.blend << std::dec << " " << k.percent);
        EXPECT_EQ(MixColors(k.c, k.blend, k.percent), k.expected);
    }
    // Unlike the rest, the blend resolves system colours.
    EXPECT_EQ(MixColors(clBtnFace, clWhite, 0), ResolveColor(clBtnFace));
    // Both arguments are resolved: 0 percent returns the first one, 100 percent the second.
    EXPECT_EQ(MixColors(clBlack, clBtnShadow, 100), ResolveColor(clBtnShadow));
}

TEST(Hsv, FromRgb) {
    struct Case {
        double r, g, b, h, s, v;  // h NaN: no hue
    };
    // For 0.2, 0.4, 0.3 the largest channel is green and the spread is 0.2, so S = 0.2 / 0.4 = 0.5
    // and H = 120 + 60 x (0.3 - 0.2) / 0.2 = 150. A negative hue wraps round: 1, 0, 0.5 gives -30,
    // which is 330.
    const Case cases[] = {
        {0.5, 0.5, 0.5, kNaN, 0, 0.5}, {0, 0, 0, kNaN, 0, 0},          {1, 0, 0, 0, 1, 1},
        {1, 0.5, 0, 30, 1, 1},         {0, 1, 0, 120, 1, 1},           {0, 0.5, 1, 210, 1, 1},
        {0, 0, 1, 240, 1, 1},          {1, 0, 1, 300, 1, 1},           {1, 0, 0.5, 330, 1, 1},
        {0.8, 0.4, 0.4, 0, 0.5, 0.8},  {0.2, 0.4, 0.3, 150, 0.5, 0.4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.r << "," << k.g << "," << k.b);
        const HSV hsv = RGBtoHSV(k.r, k.g, k.b);
        if (std::isnan(k.h))
            EXPECT_TRUE(std::isnan(hsv.h)) << hsv.h;
        else
            EXPECT_NEAR(hsv.h, k.h, kEps);
        EXPECT_NEAR(hsv.s, k.s, kEps);
        EXPECT_NEAR(hsv.v, k.v, kEps);
    }
}

TEST(Hsv, ToRgb) {
    struct Case {
        double h, s, v, r, g, b;
    };
    // Hue 150 lies halfway through the sector from 120 to 180. With S = 0.5 and V = 0.4, red is at
    // the floor 0.4 x 0.5 = 0.2, green is at 0.4 and blue is halfway between, 0.3. Both 0 and 360
    // give red.
    const Case cases[] = {
        {kNaN, 0, 0.5, 0.5, 0.5, 0.5}, {0, 1, 1, 1, 0, 0},           {30, 1, 1, 1, 0.5, 0},
        {60, 1, 1, 1, 1, 0},           {90, 1, 1, 0.5, 1, 0},        {180, 1, 1, 0, 1, 1},
        {210, 1, 1, 0, 0.5, 1},        {270, 1, 1, 0.5, 0, 1},       {330, 1, 1, 1, 0, 0.5},
        {360, 1, 1, 1, 0, 0},          {0, 0.5, 0.8, 0.8, 0.4, 0.4}, {150, 0.5, 0.4, 0.2, 0.4, 0.3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.h << " " << k.s << " " << k.v);
        // -1 is outside the range of a channel, so an output that was never written fails the
        // comparison.
        double r = -1, g = -1, b = -1;
        HSVtoRGB(k.h, k.s, k.v, r, g, b);
        EXPECT_NEAR(r, k.r, kEps);
        EXPECT_NEAR(g, k.g, kEps);
        EXPECT_NEAR(b, k.b, kEps);
    }
}

TEST(Hsv, ToRgbEdges) {
    double r = -1, g = -1, b = -1;
    try {
        // A gray must come with a NaN hue; a hue given together with S = 0 is a contradiction and
        // is reported by an exception.
        HSVtoRGB(120, 0, 0.5, r, g, b);
        ADD_FAILURE() << "no error for S = 0 with a hue";
    } catch (const EColorError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("HSVtoRGB:  S = 0 and H has a value"));
    }
    // No sector for these hues: the outputs keep their values.
    for (double h : {-10.0, 400.0, kNaN}) {
        // Set again for each hue, so that every pass shows on its own that nothing was written.
        r = g = b = -1;
        HSVtoRGB(h, 1, 1, r, g, b);
        EXPECT_EQ(r, -1) << h;
        EXPECT_EQ(g, -1) << h;
        EXPECT_EQ(b, -1) << h;
    }
}

// The steps 17, 51 and 85 all divide 255, so each channel reaches both ends: 16 x 6 x 4 = 384
// colours. Black and white are among them and carry a NaN hue through both conversions.
TEST(Hsv, RoundTripOverChannelGrid) {
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 85) {
                const HSV hsv = RGBtoHSV(r / 255.0, g / 255.0, b / 255.0);
                double rr = -1, gg = -1, bb = -1;
                HSVtoRGB(hsv.h, hsv.s, hsv.v, rr, gg, bb);
                // Rounding to the nearest matters here: truncation would turn a channel that comes
                // back as 16.9999 into 16.
                EXPECT_EQ(RGB(int(std::lround(rr * 255)), int(std::lround(gg * 255)),
                              int(std::lround(bb * 255))),
                          RGB(r, g, b));
            }
}

TEST(ColorChartCells, Values) {
    const std::array<TColor, 256> chart = ColorChart();
    struct Case {
        int row, col;
        TColor expected;
    };
    // Row 0 holds grays in steps of 8. In the other rows the saturation is row / 7 and the hue
    // (column + 1) x 11.25, so column 0 starts at 11.25 and column 31 ends at 360.
    const Case cases[] = {
        {0, 0, RGB(0, 0, 0)},        {0, 1, RGB(8, 8, 8)},
        {0, 31, RGB(248, 248, 248)}, {7, 31, RGB(255, 0, 0)},  // H = 360 is red
        {7, 0, RGB(255, 48, 0)},                               // H = 11.25: 0.1875 x 255 = 47.8
        {7, 7, RGB(128, 255, 0)},                              // H = 90: 127.5 rounds to even
        {7, 15, RGB(0, 255, 255)},                             // H = 180
        {1, 15, RGB(219, 255, 255)},                           // S = 1/7: 6/7 x 255 = 218.6
        {7, 23, RGB(128, 0, 255)},                             // H = 270
    };
    for (const Case& k : cases)
        EXPECT_EQ(chart[k.row * 32 + k.col], k.expected) << k.row << "," << k.col;
    EXPECT_EQ(ColorChart(), chart);
}

TEST_F(ColorText, Forms) {
    struct Case {
        TColor c;
        const char *hex, *decimal, *rgb, *hsv, *hover;
    };
    // HSV numbers have three significant digits: 60 x 128 / 255 = 30.118 becomes 30.1, and 3 / 255
    // = 0.01176 becomes 0.0118. The decimal form is the colour's name if it has one, otherwise
    // eight hex digits with blue before green before red.
    const Case cases[] = {
        {RGB(255, 128, 0), "#FF8000", "$000080FF", "255,128,0", "30.1 1 1",
         "rgb(255 128 0) hsv(30.1 1 1)"},
        {RGB(128, 128, 128), "#808080", "clGray", "128,128,128", "NAN 0 0.502",
         "rgb(128 128 128) hsv(NAN 0 0.502)"},
        {RGB(1, 2, 3), "#010203", "$00030201", "1,2,3", "210 0.667 0.0118",
         "rgb(1 2 3) hsv(210 0.667 0.0118)"},
        {clBlack, "#000000", "clBlack", "0,0,0", "NAN 0 0", "rgb(0 0 0) hsv(NAN 0 0)"},
        {clBlue, "#0000FF", "clBlue", "0,0,255", "240 1 1", "rgb(0 0 255) hsv(240 1 1)"},
        {RGB(255, 0, 128), "#FF0080", "$008000FF", "255,0,128", "330 1 1",
         "rgb(255 0 128) hsv(330 1 1)"},
        // A system colour shows its stored low bytes.
        {clBtnFace, "#0F0000", "clBtnFace", "15,0,0", "0 1 0.0588", "rgb(15 0 0) hsv(0 1 0.0588)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.hex);
        EXPECT_EQ(HexText(k.c), QString::fromLatin1(k.hex));
        EXPECT_EQ(DecimalText(k.c), QString::fromLatin1(k.decimal));
        EXPECT_EQ(RgbText(k.c), QString::fromLatin1(k.rgb));
        EXPECT_EQ(HsvText(k.c), QString::fromLatin1(k.hsv));
        EXPECT_EQ(ChartHoverText(k.c), QString::fromLatin1(k.hover));
    }
    EXPECT_EQ(MagnifierText(412, 300, RGB(255, 128, 0)), QStringLiteral("412, 300  #FF8000"));
    // A negative coordinate is printed with its sign.
    EXPECT_EQ(MagnifierText(0, -3, clBtnFace), QStringLiteral("0, -3  #0F0000"));
}

TEST_F(ColorText, LocaleDecimalSeparator) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Only the decimal separator follows the locale; NAN and whole numbers look the same.
    EXPECT_EQ(HsvText(RGB(128, 128, 128)), QStringLiteral("NAN 0 0,502"));
    EXPECT_EQ(ChartHoverText(RGB(255, 128, 0)), QStringLiteral("rgb(255 128 0) hsv(30,1 1 1)"));
}

}  // namespace

/*
 * Checks colour names, colour text, system colour lookup, percentage blending and integer parsing
 * against literal tables of inputs and results. The table tests fix the order of the names first,
 * then send each row through FormatColor and back through ParseColor. Parsing falls back from
 * names to integers, so rejected text is recognised by the integer error message, which ParseError
 * turns into a comparable string. The tests share no mutable state and can run in any order.
 */
#include "renderer/colors.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/strtoint.h"
#include "platform/syscolors.h"

namespace {

// The message ParseColor throws, or an empty string when it returns a colour.
QString ParseError(const QString& text) {
    // Only BrevinError is turned into text. An exception of another type leaves the helper and
    // fails the calling test.
    try {
        ParseColor(text);
    } catch (const BrevinError& e) {
        return e.message();
    }
    return QString();
}

TEST(ColorNames, TableOrder) {
    // Rows 1-16 are the RGB names, rows 17-41 the system colours 0 to 0x18 in index
    // order, row 42 clNone.
    const TColor rgb[16] = {clBlack, clMaroon,  clGreen,  clOlive, clNavy, clPurple,
                            clTeal,  clGray,    clSilver, clRed,   clLime, clYellow,
                            clBlue,  clFuchsia, clAqua,   clWhite};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(kColorNames[i].value, rgb[i]) << i;
    // Array indexes are one less than the row numbers above: index 16 is system colour 0 and index
    // 40 is system colour 24, or 0x18.
    for (int i = 16; i < 41; ++i) EXPECT_EQ(kColorNames[i].value, SystemColor(i - 16)) << i;
    EXPECT_EQ(kColorNames[41].value, clNone);

    // The loops above compare values only, so these rows tie names to positions. For example,
    // index 31 is system colour 15 (0x0F), and its name must be clBtnFace.
    const struct {
        int row;
        const char* name;
    } names[] = {
        {0, "clBlack"},   {15, "clWhite"},   {16, "clScrollBar"},           {20, "clMenu"},
        {21, "clWindow"}, {31, "clBtnFace"}, {35, "clInactiveCaptionText"}, {37, "cl3DDkShadow"},
        {40, "clInfoBk"}, {41, "clNone"}};
    for (const auto& n : names) EXPECT_STREQ(kColorNames[n.row].name, n.name);
}

// This also requires the values to be distinct. If two differently named rows shared a value,
// FormatColor could return only one of the names and the other row would fail.
TEST(ColorNames, EveryRowRoundTrips) {
    for (const ColorName& row : kColorNames) {
        EXPECT_EQ(FormatColor(row.value), QString::fromLatin1(row.name));
        EXPECT_EQ(ParseColor(FormatColor(row.value)), row.value) << row.name;
    }
}

// Values without a name are written as a dollar sign and eight upper-case digits, padded with
// zeros. 0x80000019 lies just past the last named system colour, 0x80000018, so it must come out
// as hex too.
TEST(ColorText, UnnamedValuesRoundTripAsHex) {
    const struct {
        uint32_t value;
        const char* text;
    } cases[] = {
        {0x00829AA2, "$00829AA2"}, {0x80000019, "$80000019"}, {0xFFFFFFFF, "$FFFFFFFF"},
        {0x0000ABCD, "$0000ABCD"}, {0x02123456, "$02123456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << (&c - &cases[0]));
        const TColor color = static_cast<TColor>(c.value);
        EXPECT_EQ(FormatColor(color), QString(c.text));
        EXPECT_EQ(ParseColor(QString(c.text)), color) << c.text;
    }
}

// Names match in either case, and numbers may be decimal or hexadecimal with a leading blank. A
// minus sign wraps into the 32-bit pattern, so -1 becomes 0xFFFFFFFF.
TEST(ColorText, ParsesNamesAndIntegers) {
    const struct {
        const char* text;
        uint32_t value;
    } cases[] = {
        {"8559266", 0x00829AA2},
        {"$00829AA2", 0x00829AA2},
        {"0x829AA2", 0x00829AA2},
        {"CLRED", 0x000000FF},
        {"clbtnface", 0x8000000F},
        {"CL3dLIGHT", 0x80000016},
        {" 12", 12},
        {"-1", 0xFFFFFFFF},
        {"$80000019", 0x80000019},
        {"0", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseColor(QString(c.text)), TColor(c.value)) << c.text;
}

// A leading blank is accepted before a number but not before a name, and a trailing blank is
// refused for both. The message must quote the text unchanged, blanks included.
TEST(ColorText, RejectsOtherTexts) {
    const QString cases[] = {
        "12 ",           " clRed", "clRed ", "$123456789", "12ab", "",
        "clW\u0131ndow",  // dotless i: only A-Z are folded
        "clRedd",
    };
    for (const QString& text : cases) {
        EXPECT_EQ(ParseError(text), QString("'%1' is not a valid integer value").arg(text))
            << text.toStdString();
    }
}

// A value with the top bit set is looked up by its low byte: 0x80000110 gives the colour of index
// 0x10. clNone is positive as a signed number, so it passes through unchanged.
TEST(ColorResolve, OnlyNegativeValuesAreLookedUp) {
    const struct {
        uint32_t value;
        uint32_t resolved;
    } cases[] = {
        {0x00829AA2, 0x00829AA2},           {0x1FFFFFFF, 0x1FFFFFFF},  // clNone
        {0x02123456, 0x02123456},           {0x8000000F, 0x00F0F0F0},  // clBtnFace
        {0x80000005, 0x00FFFFFF},                                      // clWindow
        {0x80000008, 0x00000000},                                      // clWindowText
        {0x80000110, SystemColorRGB(0x10)}, {0xFFFFFFFF, SystemColorRGB(0xFF)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResolveColor(TColor(c.value)), TColor(c.resolved)) << std::hex << c.value;
    }
    for (int index = 0; index < 0x1F; ++index) {
        EXPECT_EQ(uint32_t(ResolveColor(SystemColor(index))), SystemColorRGB(index)) << index;
        EXPECT_EQ(SystemColorRGB(index) >> 24, 0u) << index;
    }
    EXPECT_EQ(SystemColorRGB(0xFF), 0u);
}

// The upper colour contributes over * percent / 100, the lower one under * (100 - percent) / 100.
// For 200 over 10 at 30 percent that is 60 + 7 = 67. Because the terms are rounded separately, 1
// over 1 at 50 percent gives 0 + 0 = 0.
TEST(ColorBlend, RoundsEachTermItsOwnWay) {
    const struct {
        TColor over;
        TColor under;
        int percent;
        TColor expected;
    } cases[] = {
        {0x000000, 0xFFFFFF, 45, 0x8C8C8C},
        {RGB(1, 1, 1), RGB(1, 1, 1), 50, 0},
        {RGB(3, 3, 3), RGB(3, 3, 3), 50, RGB(3, 3, 3)},
        // Second term ties go to the even neighbour: 0.5, 1.5, 2.5, 3.5.
        {0, RGB(1, 3, 5), 50, RGB(0, 2, 2)},
        {0, RGB(7, 0, 0), 50, RGB(4, 0, 0)},
        // First term truncates: 45 * 255 / 100 = 114.75.
        {0xFFFFFF, 0x000000, 45, RGB(114, 114, 114)},
        // Channels are blended separately.
        {RGB(200, 100, 0), RGB(10, 20, 250), 30, RGB(67, 44, 175)},
        {0x123456, 0xABCDEF, 0, 0xABCDEF},
        {0x123456, 0xABCDEF, 100, 0x123456},
        // Both colours are resolved; the result is a plain RGB value.
        {clBtnFace, 0x000000, 100, 0xF0F0F0},
        {0x000000, SystemColor(0x05), 0, 0xFFFFFF},  // clWindow
        {0x000000, clNone, 0, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BlendColors(c.over, c.under, c.percent), c.expected)
            << std::hex << c.over << " over " << c.under << " at " << std::dec << c.percent;
    }
}

// Decimal text must fit a signed 32-bit integer, while eight hex digits may fill all 32 bits, so
// $FFFFFFFF reads as -1. Nine hex digits are refused even when the leading ones are zeros.
TEST(ColorIntegerText, TryStrToInt) {
    const struct {
        const char* text;
        bool ok;
        int64_t value;
    } cases[] = {
        {"2147483647", true, INT32_MAX},
        {"2147483648", false, 0},
        {"-2147483648", true, INT32_MIN},
        {"-2147483649", false, 0},
        {"99999999999", false, 0},
        {"x1F", true, 31},
        {"0X1f", true, 31},
        {"+$10", true, 16},
        {"-$10", true, -16},
        {"$FFFFFFFF", true, -1},
        {"$000000001", false, 0},
        {"  7", true, 7},
        {"+007", true, 7},
        {"$", false, 0},
        {"0x", false, 0},
        {"-", false, 0},
        {"   ", false, 0},
        {"--1", false, 0},
        {"- 1", false, 0},
        {"1 2", false, 0},
        {"$1G", false, 0},
        {"0x0x1", false, 0},
    };
    for (const auto& c : cases) {
        // No row expects 12345, so the check below shows whether a failed parse left the output
        // untouched.
        int32_t out = 12345;
        EXPECT_EQ(TryStrToInt(QString(c.text), out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.value : 12345) << c.text;
    }
}

}  // namespace

/*
 * Checks DrawTextInRect against a plain QPainter drawText, pixel by pixel, over a table of fonts,
 * flags and rectangles. Each case builds one working font and one patterned background, then draws
 * the same text on two copies of that background, once by each route. QtFlagsOf turns the case's
 * tf flags into Qt's for the reference drawing, so a wrong mapping there would show up as a
 * difference in the images. The cases share no state.
 */
#include "renderer/textdraw.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// QtFlags of textdraw.cpp for the flags used below.
int QtFlagsOf(unsigned flags) {
    // Right wins over centre when both are set, and left is what remains when neither is.
    int q = flags & tfRight ? Qt::AlignRight : flags & tfCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    // Vertical alignment counts only for a single line, with bottom before centre. Text of several
    // lines starts at the top whatever the vertical flags say, and only there does tfWordBreak
    // have an effect.
    if (flags & tfSingleLine)
        q |= Qt::TextSingleLine | (flags & tfBottom    ? Qt::AlignBottom
                                   : flags & tfVCenter ? Qt::AlignVCenter
                                                       : Qt::AlignTop);
    else
        q |= Qt::AlignTop | (flags & tfWordBreak ? Qt::TextWordWrap : 0);
    if (flags & tfExpandTabs) q |= Qt::TextExpandTabs;
    // The sense is reversed: Qt has to be asked for mnemonics, while tfNoPrefix turns them off.
    // With "&File &&Save" the F is underlined and the double ampersand shows as one.
    if (!(flags & tfNoPrefix)) q |= Qt::TextShowMnemonic;
    return q;
}

// A background that shows every blending step: colours change from pixel to pixel.
QImage Background(int w, int h) {
    // One step to the right adds 7 * 0x010305, so 7 to red, 21 to green and 35 to blue before
    // carries. Far from the origin the product runs into the top byte, where the OR keeps alpha at
    // 0xFF.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, 0xFF000000u | (uint32_t(x * 7 + y * 13) * 0x010305u));
    return image;
}

}  // namespace

TEST(TextDraw, EqualsQPainterDrawTextPixelForPixel) {
    // Large text is drawn in groups of glyphs; every pixel must be what one drawText gives,
    // for glyphs that touch or overlap (italic, kerned pairs, ligatures, combining marks),
    // several lines, tabs, mnemonics, rectangles cut by the image and every alignment.
    struct Case {
        const char* font;
        int size, sampling;
        bool bold, italic;
        const char* text;
        unsigned flags;
        TRect rect;
        TColor colour;
    };
    const unsigned single = tfSingleLine | tfNoPrefix;
    // clang-format off
    const Case cases[] = {
        {"Tahoma", 48, 3, true, false, "Brevin", single | tfCenter | tfVCenter, {12, 3, 888, 336}, 0x00004FF2},
        {"DejaVu Serif", 30, 4, false, true, "Waffle fly", single, {-40, 10, 900, 380}, clBlack},
        {"Liberation Serif", 40, 3, false, false, "AVAVA To Tw", single | tfRight | tfBottom, {0, 0, 700, 330}, clWhite},
        {"Liberation Sans", 36, 3, true, true, "fi fl ffi", single | tfCenter | tfVCenter, {5, 5, 600, 300}, 0x00336699},
        {"Nimbus Sans", 25, 5, false, false, "Wo\xcc\x88rd n\xcc\x83", single | tfVCenter, {0, 0, 900, 340}, clRed},
        {"DejaVu Sans Mono", 22, 4, false, false, "one two three four five", tfWordBreak | tfNoPrefix, {3, 2, 500, 360}, clBlue},
        {"DejaVu Sans", 20, 5, true, false, "Line1\nLine2", tfNoPrefix, {0, 0, 640, 400}, 0x0000FF80},
        {"Liberation Serif", 30, 4, false, false, "Tab\there", single | tfExpandTabs, {10, 10, 900, 300}, clBlack},
        {"DejaVu Sans", 28, 4, false, false, "&File &&Save", single | tfVCenter, {0, 0, 800, 300}, clBlack},
        {"DejaVu Sans", 30, 3, false, false, "Star \xe2\x98\x85 \xf0\x9f\x99\x82 end", single | tfVCenter, {0, 0, 900, 300}, clBlack},
        {"URW Gothic", 60, 3, false, false, "Cut at both ends of the rect", single | tfCenter | tfVCenter, {100, -20, 500, 330}, 0x00808080},
        {"Tahoma", 12, 9, true, false, "Huge", single | tfCenter | tfVCenter, {-50, -30, 1000, 500}, 0x00102030},
        {"DejaVu Serif", 10, 1, false, false, "Small text", single | tfVCenter, {0, 0, 300, 60}, clBlack},
        // Centred in rectangles of odd and even widths and heights.
        {"Liberation Sans", 30, 3, false, false, "Centre", single | tfCenter, {3, 4, 604, 300}, clBlack},
        {"Liberation Sans", 30, 3, false, false, "Centre", single | tfCenter, {3, 4, 605, 300}, clBlack},
        {"DejaVu Serif", 33, 3, true, false, "Middle", single | tfCenter | tfVCenter, {0, 1, 811, 301}, clBlack},
        {"DejaVu Serif", 33, 3, true, false, "Middle", single | tfCenter | tfVCenter, {0, 1, 812, 302}, clBlack},
    };
    // clang-format on
    for (const Case& c : cases) {
        CaptionFont cf;
        cf.name = c.font;
        cf.size = c.size;
        cf.bold = c.bold;
        cf.italic = c.italic;
        const QFont font = MakeWorkingFont(cf, c.sampling);
        const QImage background = Background(900, 400);
        // Both drawings must start from identical pixels, as antialiased edges mix with what lies
        // beneath.
        QImage expected = background.copy();
        {
            const QRect box(c.rect.left, c.rect.top, c.rect.Width(), c.rect.Height());
            QPainter p(&expected);
            // The clip keeps the reference inside the box, so the comparison also demands that
            // DrawTextInRect leaves the pixels outside it alone.
            p.setClipRect(box);
            p.setFont(font);
            p.setPen(QColor::fromRgb(raster::PixelOf(c.colour)));
            p.drawText(box, QtFlagsOf(c.flags), QString::fromUtf8(c.text));
        }
        QImage got = background.copy();
        DrawTextInRect(got, font, c.colour, c.rect, c.flags, QString::fromUtf8(c.text));
        // Without this, two untouched backgrounds would compare equal and pass. A failure here
        // ends the whole test, while a mismatch below lets the remaining cases run.
        ASSERT_NE(expected, background) << c.text;  // the text is in the picture
        EXPECT_EQ(got, expected) << c.font << " " << c.text;
    }
}

#pragma once
// Caption fonts and text in a rectangle.

#include <QFont>
#include <QString>
#include <optional>

#include "renderer/colors.h"
#include "renderer/raster.h"

// Text-drawing flags. Values follow the classic desktop text API so that stored flag
// words stay readable.
enum TextFlags : unsigned {
    tfLeft = 0x0,
    tfCenter = 0x1,
    tfRight = 0x2,
    tfTop = 0x0,
    tfVCenter = 0x4,
    tfBottom = 0x8,
    tfWordBreak = 0x10,
    tfSingleLine = 0x20,
    tfExpandTabs = 0x40,
    tfNoPrefix = 0x800,
};

// The caption font: face, size in points, style, character set and colour.
struct CaptionFont {
    QString name = "Tahoma";
    int size = 8;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 1;                   // default character set
    TColor color = SystemColor(0x08);  // window text
    bool operator==(const CaptionFont&) const = default;
};

// Points to pixels and back at the fixed 96 dots per inch, rounding halves away from zero.
int PointsToPixels(int points);
int PixelsToPoints(int pixels);

// The working font: the caption font at (points x sampling) - 1 points.
QFont MakeWorkingFont(const CaptionFont& font, int sampling);

// Draws text with the font in colour, clipped to rect, with the flags above. When
// `background` is given, the cell of each drawn line (its advance width by the line
// height) is filled with that colour first. When `reach` is given, it receives a rectangle
// holding every pixel the text may have changed, if that is known without looking at the
// image (not necessarily the smallest one).
void DrawTextInRect(QImage& image, const QFont& font, TColor color, const TRect& rect,
                    unsigned flags, const QString& text, const TColor* background = nullptr,
                    std::optional<TRect>* reach = nullptr);

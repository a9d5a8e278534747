#include "renderer/textdraw.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "renderer/gradients.h"

int PointsToPixels(int points) {
    return MulDiv(points, 96, 72);
}
int PixelsToPoints(int pixels) {
    return MulDiv(pixels, 72, 96);
}

QFont MakeWorkingFont(const CaptionFont& font, int sampling) {
    QFont f(font.name);
    // The size comes from the project file unchecked: the point size is taken in 64 bits and
    // kept where its pixel size still fits an int, so an absurd size gives the largest font.
    constexpr int64_t kMaxPoints = int64_t(std::numeric_limits<int>::max()) * 72 / 96;
    const int points =
        int(std::clamp<int64_t>(int64_t(font.size) * sampling - 1, -kMaxPoints, kMaxPoints));
    // A negative point size would mean a cell height; either way the glyphs get that many
    // pixels, and never fewer than one.
    f.setPixelSize(std::max(1, std::abs(PointsToPixels(points))));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    return f;
}

namespace {

int QtFlags(unsigned flags) {
    int q = 0;
    if (flags & tfRight)
        q |= Qt::AlignRight;
    else if (flags & tfCenter)
        q |= Qt::AlignHCenter;
    else
        q |= Qt::AlignLeft;
    if (flags & tfSingleLine) {
        q |= Qt::TextSingleLine;
        if (flags & tfBottom)
            q |= Qt::AlignBottom;
        else if (flags & tfVCenter)
            q |= Qt::AlignVCenter;
        else
            q |= Qt::AlignTop;
    } else {
        // The vertical position applies to single lines only; more lines start at the top.
        q |= Qt::AlignTop;
        if (flags & tfWordBreak) q |= Qt::TextWordWrap;
    }
    if (flags & tfExpandTabs) q |= Qt::TextExpandTabs;
    if (!(flags & tfNoPrefix)) q |= Qt::TextShowMnemonic;
    return q;
}

}  // namespace

void DrawTextInRect(QImage& image, const QFont& font, TColor color, const TRect& rect,
                    unsigned flags, const QString& text, const TColor* background) {
    if (image.isNull() || text.isEmpty()) return;
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    const QRect box(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    const int qflags = QtFlags(flags);
    QPainter p(&image);
    p.setClipRect(box);
    p.setFont(font);
    if (background) {
        // One cell per drawn line: the union of the line boxes that the layout gives.
        const QRect used = QFontMetrics(font).boundingRect(box, qflags, text);
        p.fillRect(used, QColor::fromRgb(raster::PixelOf(*background)));
    }
    p.setPen(QColor::fromRgb(raster::PixelOf(color)));
    p.drawText(box, qflags, text);
}

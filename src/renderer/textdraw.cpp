#include "renderer/textdraw.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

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

// ---- Large text in groups of glyphs ----
//
// From 64 pixels on, QPainter fills the glyphs of a text item as one outline. Its rasterizer
// keeps its cells in a small fixed pool and splits taller shapes into bands of rows,
// walking every edge of the outline again for each band: one fill of a whole caption costs
// about the number of its glyphs times its height. Filling each group of glyphs whose
// columns meet on its own (QPainter::drawGlyphRun with the same glyphs at the same
// positions) gives the same pixels at a fraction of the cost:
//  - each glyph's outline is built from its own position alone, so it is the same in
//    either fill;
//  - a closed outline adds nothing to the coverage of the pixels right of it in a row, so
//    a group's pixels get the same coverage with or without the other groups;
//  - no pixel gets coverage from two groups, so blending group after group equals
//    blending once.
// Separate text items (lines, runs of other fonts) are separate fills in drawText too and
// stay in their order. Where anything else would be drawn (underlines, strike-outs, the
// mnemonic's underline) or the text is not one plain left-to-right run per item, or has
// combining marks (glyphs placed off the baseline or back over others), drawText draws it
// as before; so does a Qt other than 6.4, whose drawText the grouping was checked against.

// A paint engine that keeps what QPainter::drawText hands it: each text item with its
// baseline origin, and whether anything else was drawn.
class TextItemRecorder : public QPaintEngine {
  public:
    struct Item {
        QPointF origin;
        QString text;
        QFont font;
        qreal width;
        bool plain;  // left to right, no lines over, under or through it
    };
    TextItemRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        items.push_back({p, item.text(), item.font(), item.width(), item.renderFlags() == 0});
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { other = true; }
    void drawRects(const QRect*, int) override { other = true; }
    void drawRects(const QRectF*, int) override { other = true; }
    void drawLines(const QLine*, int) override { other = true; }
    void drawLines(const QLineF*, int) override { other = true; }
    void drawEllipse(const QRectF&) override { other = true; }
    void drawEllipse(const QRect&) override { other = true; }
    void drawPath(const QPainterPath&) override { other = true; }
    void drawPoints(const QPointF*, int) override { other = true; }
    void drawPoints(const QPoint*, int) override { other = true; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { other = true; }
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override { other = true; }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
        other = true;
    }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override { other = true; }

    std::vector<Item> items;
    bool other = false;
};

// A device with the size and resolution of an image that paints into the recorder.
class RecordingDevice : public QPaintDevice {
  public:
    RecordingDevice(int w, int h, int dpiX, int dpiY) : w_(w), h_(h), dpiX_(dpiX), dpiY_(dpiY) {}
    QPaintEngine* paintEngine() const override { return &recorder; }
    mutable TextItemRecorder recorder;

  protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return w_;
            case PdmHeight:
                return h_;
            case PdmWidthMM:
                return qRound(w_ * 25.4 / dpiX_);
            case PdmHeightMM:
                return qRound(h_ * 25.4 / dpiY_);
            case PdmNumColors:
                return 0;
            case PdmDepth:
                return 32;
            case PdmDpiX:
            case PdmPhysicalDpiX:
                return dpiX_;
            case PdmDpiY:
            case PdmPhysicalDpiY:
                return dpiY_;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return int(QPaintDevice::devicePixelRatioFScale());
            default:
                return 0;
        }
    }

  private:
    int w_, h_, dpiX_, dpiY_;
};

// The control-point rectangle of a glyph's outline at the origin, remembered per font: the
// outline is loaded once, not for every draw. Font engines belong to the thread that made
// them, so every thread remembers its own fonts and lets go of them when it ends; the main
// thread's go before the application object, as font engines must.
QRectF OutlineBounds(const QRawFont& font, quint32 glyph) {
    struct Entry {
        QRawFont font;
        QHash<quint32, QRectF> bounds;
    };
    thread_local std::vector<Entry> cache;
    // The application object goes on the main thread: the routine clears that thread's.
    static bool cleared = [] {
        qAddPostRoutine([] { cache.clear(); });
        return true;
    }();
    Q_UNUSED(cleared);
    auto entry =
        std::find_if(cache.begin(), cache.end(), [&](const Entry& e) { return e.font == font; });
    if (entry == cache.end()) {
        if (cache.size() >= 8) cache.erase(cache.begin());
        cache.push_back({font, {}});
        entry = cache.end() - 1;
    }
    const auto found = entry->bounds.constFind(glyph);
    if (found != entry->bounds.constEnd()) return *found;
    const QRectF r = font.pathForGlyph(glyph).controlPointRect();
    entry->bounds.insert(glyph, r);
    return r;
}

// 1/64 pixel units as text positions use them: QFixed takes a real by truncation.
int ToFixed(qreal v) {
    return int(v * 64);
}

// The glyphs of one fill, with their positions.
struct GlyphGroup {
    QRawFont font;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    int left, right;  // columns the group's outlines reach, inclusive, with a margin
};

// Splits what drawText would draw into groups, and gives a rectangle that holds every
// glyph's outline; false when it cannot be done exactly.
bool GroupGlyphs(const QImage& image, const QFont& font, const QPen& pen, const QRect& box,
                 int qflags, const QString& text, std::vector<std::vector<GlyphGroup>>& items,
                 TRect& reach) {
    RecordingDevice device(image.width(), image.height(), image.logicalDpiX(), image.logicalDpiY());
    {
        QPainter recording(&device);
        recording.setClipRect(box);
        recording.setFont(font);
        recording.setPen(pen);
        recording.drawText(box, qflags, text);
    }
    const TextItemRecorder& recorder = device.recorder;
    if (recorder.other || recorder.items.empty()) return false;
    for (const TextItemRecorder::Item& item : recorder.items) {
        if (!item.plain) return false;
        // Combining marks, and characters outside the basic plane or symbols (which colour
        // fonts may draw as pictures), keep drawText.
        for (const QChar ch : item.text)
            if (ch.isMark() || ch.isSurrogate() || ch.category() == QChar::Symbol_Other)
                return false;
        // The item's glyphs and their advances, as one line of its own.
        QTextLayout layout(item.text, item.font);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid() || layout.lineCount() != 1) return false;
        if (line.horizontalAdvance() != item.width) return false;
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.size() != 1) return false;
        const QGlyphRun& run = runs.front();
        if (run.isRightToLeft() || run.overline() || run.underline() || run.strikeOut())
            return false;
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        if (!raw.isValid() || glyphs.size() != positions.size()) return false;
        // Where drawText puts glyph i: the origin in 1/64 pixels plus the glyph's place on
        // the line, measured from the baseline.
        const int x0 = ToFixed(item.origin.x()), y0 = ToFixed(item.origin.y());
        const qreal ascent = line.ascent();
        std::vector<GlyphGroup> singles;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            if (positions[i].y() != ascent) return false;  // off the baseline
            const QRectF bounds = OutlineBounds(raw, glyphs[i]);
            if (bounds.isEmpty()) continue;  // an outline without area fills nothing
            const qreal x = (x0 + qRound64(positions[i].x() * 64)) / 64.0;
            const qreal y = (y0 + qRound64((positions[i].y() - ascent) * 64)) / 64.0;
            singles.push_back({raw,
                               {glyphs[i]},
                               {QPointF(x, y)},
                               int(std::floor(x + bounds.left())) - 2,
                               int(std::ceil(x + bounds.right())) + 2});
            reach =
                reach.United({singles.back().left, int(std::floor(y + bounds.top())) - 2,
                              singles.back().right + 1, int(std::ceil(y + bounds.bottom())) + 3});
        }
        // Glyphs whose columns meet, directly or through others, share a fill.
        std::sort(singles.begin(), singles.end(),
                  [](const GlyphGroup& a, const GlyphGroup& b) { return a.left < b.left; });
        std::vector<GlyphGroup> groups;
        for (GlyphGroup& g : singles) {
            if (!groups.empty() && g.left <= groups.back().right) {
                GlyphGroup& last = groups.back();
                last.glyphs += g.glyphs;
                last.positions += g.positions;
                last.right = std::max(last.right, g.right);
            } else {
                groups.push_back(std::move(g));
            }
        }
        items.push_back(std::move(groups));
    }
    return true;
}

// Draws as p.drawText(box, qflags, text) would, in groups of glyphs when the glyphs are
// filled as outlines, and gives a rectangle holding every pixel it may have changed; false
// (having drawn nothing) when drawText has to do it.
bool DrawInGlyphGroups(QPainter& p, const QImage& image, const QFont& font, const QRect& box,
                       int qflags, const QString& text, TRect& reach) {
    // Below this size (64, or what QT_MAX_CACHED_GLYPH_SIZE sets) QPainter draws glyphs
    // from its glyph cache one by one already.
    static const int outlinePixels =
        std::max(64, qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE"));
    if (font.pixelSize() < outlinePixels) return false;
    // The positions follow Qt 6.4's drawText, against which the tests check every pixel;
    // other versions draw with drawText.
    static const bool knownQt = QByteArray(qVersion()).startsWith("6.4.");
    if (!knownQt) return false;
    std::vector<std::vector<GlyphGroup>> items;
    TRect outlines;
    if (!GroupGlyphs(image, font, p.pen(), box, qflags, text, items, outlines)) return false;
    // A fill changes only pixels its outline reaches, inside the clip and the image.
    reach = outlines.Intersected({box.left(), box.top(), box.right() + 1, box.bottom() + 1})
                .Intersected({0, 0, image.width(), image.height()});
    for (const std::vector<GlyphGroup>& groups : items)
        for (const GlyphGroup& g : groups) {
            QGlyphRun run;
            run.setRawFont(g.font);
            run.setGlyphIndexes(g.glyphs);
            run.setPositions(g.positions);
            p.drawGlyphRun(QPointF(0, 0), run);
        }
    return true;
}

// The cells of the lines that p.drawText(box, qflags, text) draws, one per line: from the
// start of its first text item to the end of its last, the font's line height high at the
// line's baseline. Nothing when it draws no more than one line.
std::vector<QRect> LineCells(const QImage& image, const QFont& font, const QRect& box, int qflags,
                             const QString& text) {
    RecordingDevice device(image.width(), image.height(), image.logicalDpiX(), image.logicalDpiY());
    {
        QPainter recording(&device);
        recording.setClipRect(box);
        recording.setFont(font);
        recording.drawText(box, qflags, text);
    }
    // Items on one baseline belong to one line; per baseline the columns from the first
    // item's start to the last one's end.
    std::vector<std::pair<qreal, std::pair<qreal, qreal>>> lines;
    for (const TextItemRecorder::Item& item : device.recorder.items) {
        const qreal y = item.origin.y(), x0 = item.origin.x(), x1 = x0 + item.width;
        auto line =
            std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.first == y; });
        if (line == lines.end())
            lines.push_back({y, {x0, x1}});
        else
            line->second = {std::min(line->second.first, x0), std::max(line->second.second, x1)};
    }
    if (lines.size() < 2) return {};
    const QFontMetricsF metrics(font);
    std::vector<QRect> cells;
    for (const auto& [baseline, columns] : lines)
        cells.push_back(QRectF(columns.first, baseline - metrics.ascent(),
                               columns.second - columns.first, metrics.height())
                            .toAlignedRect());
    return cells;
}

}  // namespace

void DrawTextInRect(QImage& image, const QFont& font, TColor color, const TRect& rect,
                    unsigned flags, const QString& text, const TColor* background,
                    std::optional<TRect>* reach) {
    if (reach) reach->reset();
    if (image.isNull() || text.isEmpty()) return;
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    const QRect box(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    const int qflags = QtFlags(flags);
    QPainter p(&image);
    p.setClipRect(box);
    p.setFont(font);
    if (background) {
        // One cell per drawn line. A single line's cell is the box that the layout gives for
        // the whole text.
        const QColor fill = QColor::fromRgb(raster::PixelOf(*background));
        const std::vector<QRect> cells = LineCells(image, font, box, qflags, text);
        if (cells.empty()) p.fillRect(QFontMetrics(font).boundingRect(box, qflags, text), fill);
        for (const QRect& cell : cells) p.fillRect(cell, fill);
    }
    p.setPen(QColor::fromRgb(raster::PixelOf(color)));
    TRect changed;
    if (DrawInGlyphGroups(p, image, font, box, qflags, text, changed)) {
        if (reach && !background) *reach = changed;
    } else {
        p.drawText(box, qflags, text);
    }
}

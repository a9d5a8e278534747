/*
 * Paints the program's icons in code instead of loading pictures. ToolIcon looks a control's name
 * up in a table and wraps the matching drawing, a closure over a QPainter, in a PaintedIconEngine.
 * Nothing is painted until Qt asks the engine for a pixmap; then the engine scales the grid to the
 * size asked, runs the closure, applies the look of the mode and caches the result under the name.
 * The closures hold just their parameters and set the pens and brushes they need. AppIcon stands
 * apart and paints its three fixed sizes at once.
 */
#include "ui/icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <functional>
#include <initializer_list>
#include <map>
#include <utility>

namespace {

// The drawings write many of their coordinates out for a grid of 20, so changing this alone would
// move or resize some parts and not others.
constexpr int kSize = 20;
const QColor kInk(0x3E, 0x3E, 0x3E);
const QColor kAccent(0x00, 0x3A, 0xB3);
const QColor kLight(0xF4, 0xF4, 0xF4);
const QColor kDark(0x70, 0x70, 0x70);

using Painter = std::function<void(QPainter&)>;

// An icon that paints its drawing at every size and device pixel ratio asked of it, so
// that no screen sees a picture scaled up from a smaller one. The drawings are made on a
// kSize x kSize grid; a pixmap of another size scales the grid (keeping it square, centred).
class PaintedIconEngine : public QIconEngine {
  public:
    // `name` goes into the cache key, so two different drawings must not share one, or the second
    // would show the first one's pixmaps.
    PaintedIconEngine(QString name, Painter paint)
        : name_(std::move(name)), paint_(std::move(paint)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // A painter without a device counts as an ordinary screen.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // Asks for device pixels: a 24x24 rect at ratio 1.5 gets a 36x36 pixmap, which is then
        // drawn into the 24x24 rect without being enlarged.
        QPixmap pm = pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state);
        // Detaches this copy, so the pixmap in the cache keeps its ratio of 1.
        pm.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, pm);
    }

    // QIcon asks for the device pixels a screen needs (logical size x ratio).
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // A painter can't work on a pixmap without area, so an empty size ends here with a null
        // pixmap.
        if (size.isEmpty()) return QPixmap();
        // The size and mode are part of the key because they change the pixels; the state is in it
        // too, though the drawing is the same for both states.
        const QString key = QStringLiteral("brevin-tool-icon:%1:%2x%3:%4:%5")
                                .arg(name_)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(int(mode))
                                .arg(int(state));
        QPixmap pm;
        if (QPixmapCache::find(key, &pm)) return pm;
        pm = QPixmap(size);
        // A new pixmap has undefined contents, so it must be cleared before drawing.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const qreal side = qMin(size.width(), size.height());
        // Moved before scaling, so the offset is in pixels. For 40x20 the side is 20, the grid
        // starts at x = 10 and the scale is 1.
        p.translate((size.width() - side) / 2, (size.height() - side) / 2);
        p.scale(side / kSize, side / kSize);
        paint_(p);
        // The painter must let go of the pixmap before it is replaced or copied below.
        p.end();
        // Disabled and selected looks as the style makes them of any other icon.
        if (mode != QIcon::Normal) {
            QStyleOption option;
            // The style takes its colours for the changed look from this palette.
            option.palette = QApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(mode, pm, &option);
        }
        // Stored after the mode's look was applied, so a later hit can be returned as it is.
        QPixmapCache::insert(key, pm);
        return pm;
    }

    // Keeps the name, so a copied icon finds the same cached pixmaps.
    QIconEngine* clone() const override { return new PaintedIconEngine(name_, paint_); }
    QString key() const override { return QStringLiteral("BrevinPaintedIcon"); }

  private:
    QString name_;
    Painter paint_;
};

QIcon Draw(const QString& name, const Painter& paint) {
    // The QIcon owns the engine and deletes it.
    return QIcon(new PaintedIconEngine(name, paint));
}

// Four lines aligned left, centred or right.
Painter Lines(int align) {
    return [align](QPainter& p) {
        p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Uneven lengths, as equal lines would look the same in each alignment.
        const int widths[4] = {14, 9, 14, 7};
        for (int i = 0; i < 4; ++i) {
            const int w = widths[i];
            const int x = align == 0 ? 3 : align == 1 ? (kSize - w) / 2 : kSize - 3 - w;
            p.drawLine(QPointF(x, 5 + i * 3.5), QPointF(x + w, 5 + i * 3.5));
        }
    };
}

// A box with a bar at the top, middle or bottom.
Painter Vertical(int pos) {
    return [pos](QPainter& p) {
        p.setPen(QPen(kDark, 1));
        p.drawRect(QRectF(3.5, 3.5, 13, 13));
        p.setPen(QPen(kAccent, 2.2, Qt::SolidLine, Qt::RoundCap));
        // Keeps the bar 3 units inside the box, whose edges are at 3.5 and 16.5; a value other
        // than 0 or 1 means the bottom.
        const double y = pos == 0 ? 6.5 : pos == 1 ? 10 : 13.5;
        p.drawLine(QPointF(6, y), QPointF(14, y));
    };
}

Painter Letter(const QString& text, bool bold, bool italic, QColor colour = kInk) {
    // Captures copies, since the closure runs long after the arguments are gone.
    return [=](QPainter& p) {
        QFont f(QStringLiteral("DejaVu Serif"));
        // A size in pixels is in grid units here and grows with the icon; a point size would also
        // depend on the device's resolution.
        f.setPixelSize(15);
        f.setBold(bold);
        f.setItalic(italic);
        p.setFont(f);
        p.setPen(colour);
        p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, text);
    };
}

// The two shapes mirror each other about x = 10: 7 becomes 13 and 15 becomes 5.
Painter Triangle(bool right) {
    return [right](QPainter& p) {
        QPainterPath path;
        if (right) {
            path.moveTo(7, 4);
            path.lineTo(15, 10);
            path.lineTo(7, 16);
        } else {
            path.moveTo(13, 4);
            path.lineTo(5, 10);
            path.lineTo(13, 16);
        }
        path.closeSubpath();
        p.fillPath(path, kAccent);
    };
}

// A small button: raised, lowered, flat or with a glossy rim.
Painter Look(int look) {
    // 0 is raised, 1 lowered, 2 flat, 3 glossy and 4 glossy pressed. The glossy and flat looks
    // return early, so the relief edges below are drawn for 0 and 1 only.
    return [look](QPainter& p) {
        const QRectF r(2.5, 5.5, 15, 9);
        if (look >= 3) {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            // Looks 3 and 4 use the same two colours in opposite order: light at the top for 3,
            // dark at the top for 4.
            g.setColorAt(0, look == 3 ? QColor(0xE8, 0xF0, 0xFF) : QColor(0x60, 0x78, 0xA0));
            g.setColorAt(1, look == 3 ? QColor(0x60, 0x78, 0xA0) : QColor(0xE8, 0xF0, 0xFF));
            p.setPen(QPen(kDark, 1));
            p.setBrush(g);
            p.drawRoundedRect(r, 3, 3);
            return;
        }
        p.fillRect(r, QColor(0xC8, 0xD4, 0xE4));
        if (look == 2) {
            p.setPen(QPen(kDark, 1));
            p.drawRect(r);
            return;
        }
        // Light on the top and left edges makes the face stand out; swapping the two colours makes
        // it sink in.
        const QColor tl = look == 0 ? kLight : kDark, br = look == 0 ? kDark : kLight;
        p.setPen(QPen(tl, 1.4));
        p.drawLine(r.bottomLeft(), r.topLeft());
        p.drawLine(r.topLeft(), r.topRight());
        p.setPen(QPen(br, 1.4));
        p.drawLine(r.topRight(), r.bottomRight());
        p.drawLine(r.bottomRight(), r.bottomLeft());
    };
}

// A "T" with a relief outline: raised, recessed or plain.
Painter Relief(int style) {
    return [style](QPainter& p) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        const QRectF r(0, 0, kSize, kSize);
        // 1 puts the dark copy below right and the white one above left, which reads as raised; 2
        // swaps them for recessed; 0 leaves both out.
        if (style != 0) {
            p.setPen(style == 1 ? kDark : Qt::white);
            p.drawText(r.translated(1.2, 1.2), Qt::AlignCenter, QStringLiteral("T"));
            p.setPen(style == 1 ? Qt::white : kDark);
            p.drawText(r.translated(-1.2, -1.2), Qt::AlignCenter, QStringLiteral("T"));
        }
        // Drawn last, so the two offset copies show only as thin edges around the letter.
        p.setPen(kAccent);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("T"));
    };
}

Painter Swap(bool text) {
    return [text](QPainter& p) {
        QLinearGradient g(0, 0, kSize, 0);
        g.setColorAt(0, QColor(0xFE, 0xF9, 0xC5));
        g.setColorAt(1, QColor(0xCC, 0xB0, 0x40));
        if (text) {
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPixelSize(13);
            f.setBold(true);
            // The letters are made a path so that they can be filled with the gradient and
            // outlined as well. The y of 12 is the baseline, which leaves the space below for the
            // arrow.
            QPainterPath path;
            path.addText(3, 12, f, QStringLiteral("ab"));
            p.fillPath(path, QBrush(g));
            p.setPen(QPen(kDark, 0.6));
            p.drawPath(path);
        } else {
            p.setPen(QPen(kDark, 1));
            p.setBrush(g);
            p.drawRect(QRectF(2.5, 2.5, 15, 9));
        }
        // A line with half an arrowhead at each end, one above it and one below, to suggest an
        // exchange.
        p.setPen(QPen(kAccent, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 15), QPointF(16, 15));
        p.drawLine(QPointF(4, 15), QPointF(7, 13));
        p.drawLine(QPointF(16, 15), QPointF(13, 17));
    };
}

Painter Shadow() {
    return [](QPainter& p) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        // The grey letter goes first, 2 units right and down, so the coloured one covers it and
        // leaves a shadow.
        p.setPen(QColor(0xA0, 0xA0, 0xA0));
        p.drawText(QRectF(2, 2, kSize, kSize), Qt::AlignCenter, QStringLiteral("S"));
        p.setPen(kAccent);
        p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("S"));
    };
}

Painter Reposition() {
    return [](QPainter& p) {
        p.setPen(QPen(kDark, 1, Qt::DotLine));
        p.drawRect(QRectF(2.5, 2.5, 15, 15));
        p.fillRect(QRectF(4, 4, 7, 5), kAccent);
        p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap));
        // The arrow's tip is at (11, 11), where both short strokes meet, so it points up and left
        // towards the filled block.
        p.drawLine(QPointF(16, 16), QPointF(11, 11));
        p.drawLine(QPointF(11, 11), QPointF(11, 14));
        p.drawLine(QPointF(11, 11), QPointF(14, 11));
    };
}

Painter Palette() {
    return [](QPainter& p) {
        p.setPen(QPen(kDark, 1));
        p.setBrush(QColor(0xF0, 0xE6, 0xD2));
        p.drawEllipse(QRectF(2, 3, 16, 14));
        const QColor dots[4] = {QColor(0xE0, 0x30, 0x30), QColor(0x30, 0xA0, 0x30),
                                QColor(0x30, 0x50, 0xE0), QColor(0xF0, 0xC0, 0x20)};
        // Centres of the dots, in step with `dots`; the two arrays are read with one index.
        const QPointF at[4] = {{6, 8}, {10, 6}, {14, 8}, {13, 12.5}};
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            p.setBrush(dots[i]);
            p.drawEllipse(at[i], 1.8, 1.8);
        }
    };
}

Painter Stack() {
    return [](QPainter& p) {
        // Runs from back to front, so each box covers part of the one behind: the last is at (3.5,
        // 9.5) in the stronger colour, the first at (7.5, 3.5).
        for (int i = 2; i >= 0; --i) {
            p.setPen(QPen(kDark, 1));
            p.setBrush(i == 0 ? QColor(0xC8, 0xD4, 0xE4) : kLight);
            p.drawRect(QRectF(3.5 + i * 2, 9.5 - i * 3, 11, 6));
        }
    };
}

// The closed outline through `points`.
QPainterPath Closed(std::initializer_list<QPointF> points) {
    QPainterPath path;
    for (const QPointF& point : points)
        if (path.elementCount() == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    path.closeSubpath();
    return path;
}

// An open folder.
Painter Folder() {
    return [](QPainter& p) {
        // The back with its tab comes first and the lighter front flap over it; both use the same
        // bottom corners, so they join there.
        p.setPen(QPen(QColor(0x8A, 0x6A, 0x10), 1));
        p.setBrush(QColor(0xE8, 0xC0, 0x50));
        p.drawPath(
            Closed({{2.5, 16.5}, {2.5, 4.5}, {7.5, 4.5}, {9.5, 6.5}, {16.5, 6.5}, {16.5, 16.5}}));
        p.setBrush(QColor(0xFA, 0xDC, 0x78));
        p.drawPath(Closed({{2.5, 16.5}, {5.5, 9.5}, {18.5, 9.5}, {16.5, 16.5}}));
    };
}

// A floppy disk.
Painter Disk() {
    return [](QPainter& p) {
        p.setPen(QPen(QColor(0x10, 0x24, 0x60), 1));
        p.setBrush(QColor(0x2E, 0x5C, 0xC8));
        // The step from (15, 2.5) to (17.5, 5) cuts off the top right corner.
        p.drawPath(Closed({{2.5, 2.5}, {15, 2.5}, {17.5, 5}, {17.5, 17.5}, {2.5, 17.5}}));
        p.setPen(Qt::NoPen);
        p.setBrush(kLight);
        p.drawRect(QRectF(5, 3, 8, 5));
        // The body's colour again, over the light plate, so that it looks like a slot in it.
        p.setBrush(QColor(0x2E, 0x5C, 0xC8));
        p.drawRect(QRectF(10, 4, 2, 3));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 11, 10, 6));
    };
}

// A page of buttons under a magnifier.
Painter Preview() {
    return [](QPainter& p) {
        p.setPen(QPen(kDark, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 2.5, 12, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xC8, 0xD4, 0xE4));
        for (int i = 0; i < 3; ++i) p.drawRect(QRectF(4.5, 4.5 + i * 4, 8, 2.5));
        p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
        // The handle begins at the rim of the lens, about 3.5 units from its centre at (13, 13),
        // and is drawn first so the lens covers its end.
        p.drawLine(QPointF(15.5, 15.5), QPointF(18.5, 18.5));
        p.setPen(QPen(kAccent, 1.6));
        // An alpha of 170 out of 255 lets the page show faintly through the lens.
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawEllipse(QPointF(13, 13), 3.6, 3.6);
    };
}

// A clipboard.
Painter Clipboard() {
    return [](QPainter& p) {
        p.setPen(QPen(QColor(0x6A, 0x48, 0x20), 1));
        p.setBrush(QColor(0xC8, 0x94, 0x50));
        p.drawRoundedRect(QRectF(3.5, 3.5, 13, 15), 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 6, 9, 11));
        // The clip is drawn after the board and the sheet because it overlaps the board's top
        // edge.
        p.setPen(QPen(kDark, 1));
        p.setBrush(QColor(0xB0, 0xB0, 0xB0));
        p.drawRoundedRect(QRectF(7.5, 1.5, 5, 3.5), 1, 1);
        p.setPen(QPen(kAccent, 1.2, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i) p.drawLine(QPointF(7, 9 + i * 2.6), QPointF(13, 9 + i * 2.6));
    };
}

// A sign in a round badge: "i" for the file-size probe, "?" for help.
Painter Badge(const QString& sign, QColor colour) {
    return [=](QPainter& p) {
        p.setPen(QPen(colour.darker(140), 1));
        p.setBrush(colour);
        p.drawEllipse(QPointF(10, 10), 8.2, 8.2);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(13);
        f.setBold(true);
        QPainterPath path;
        path.addText(0, 0, f, sign);
        // Centres the sign by the shape of its glyph, since centring by font metrics would leave a
        // narrow or low sign off the middle. A box centred at (4, -5) is moved by (6, 15) to reach
        // (10, 10).
        const QRectF box = path.boundingRect();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(path.translated(10 - box.center().x(), 10 - box.center().y()));
    };
}

// A cross in a red badge: exit.
Painter Close() {
    return [](QPainter& p) {
        p.setPen(QPen(QColor(0x90, 0x20, 0x18), 1));
        p.setBrush(QColor(0xD8, 0x40, 0x30));
        // The same circle as in Badge, so this icon matches the other round ones.
        p.drawEllipse(QPointF(10, 10), 8.2, 8.2);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6.8, 6.8), QPointF(13.2, 13.2));
        p.drawLine(QPointF(13.2, 6.8), QPointF(6.8, 13.2));
    };
}

}  // namespace

// The table is built on the first call and holds functions, so asking for one icon doesn't create
// the rest. Each call makes a new QIcon, but pixmaps are shared through the cache. A row carries
// its name twice, as the key and as the argument of Draw; both must be changed when a row is
// copied, as the second one selects the cached pixmaps.
QIcon ToolIcon(const QString& name) {
    static const std::map<QString, std::function<QIcon()>> kIcons = {
        {"BtnTextLeftHor", [] { return Draw("BtnTextLeftHor", Lines(0)); }},
        {"BtnTextCenterHor", [] { return Draw("BtnTextCenterHor", Lines(1)); }},
        {"BtnTextRightHor", [] { return Draw("BtnTextRightHor", Lines(2)); }},
        {"BtnTextLeftVer", [] { return Draw("BtnTextLeftVer", Vertical(0)); }},
        {"BtnTextCenterVer", [] { return Draw("BtnTextCenterVer", Vertical(1)); }},
        {"BtnTextRightVer", [] { return Draw("BtnTextRightVer", Vertical(2)); }},
        {"BtnBold", [] { return Draw("BtnBold", Letter("B", true, false)); }},
        {"BtnItalic", [] { return Draw("BtnItalic", Letter("I", false, true)); }},
        {"SpeedButton2", [] { return Draw("SpeedButton2", Letter("F", true, false, kAccent)); }},
        {"BtnPrevCap", [] { return Draw("BtnPrevCap", Triangle(false)); }},
        {"BtnNextCap", [] { return Draw("BtnNextCap", Triangle(true)); }},
        {"BtnSwapColors1", [] { return Draw("BtnSwapColors1", Swap(false)); }},
        {"BtnSwapColorsText1", [] { return Draw("BtnSwapColorsText1", Swap(true)); }},
        {"BtnUp", [] { return Draw("BtnUp", Look(0)); }},
        {"BtnDown", [] { return Draw("BtnDown", Look(1)); }},
        {"BtnFlat", [] { return Draw("BtnFlat", Look(2)); }},
        {"BtNGlosUp", [] { return Draw("BtNGlosUp", Look(3)); }},
        {"BtnGlosDown", [] { return Draw("BtnGlosDown", Look(4)); }},
        {"BtnTextUp", [] { return Draw("BtnTextUp", Relief(1)); }},
        {"BtnTextDown", [] { return Draw("BtnTextDown", Relief(2)); }},
        {"BtnTextNone", [] { return Draw("BtnTextNone", Relief(0)); }},
        {"BtnShadow", [] { return Draw("BtnShadow", Shadow()); }},
        {"BtnReposition", [] { return Draw("BtnReposition", Reposition()); }},
        {"BtnInfo", [] { return Draw("BtnInfo", Badge(QStringLiteral("i"), kAccent)); }},
        {"SpeedButton1", [] { return Draw("SpeedButton1", Folder()); }},
        {"BtnSave", [] { return Draw("BtnSave", Disk()); }},
        {"BtnSaveAllButtons", [] { return Draw("BtnSaveAllButtons", Stack()); }},
        {"BtnPreView", [] { return Draw("BtnPreView", Preview()); }},
        {"BtnCopy2Clbrd", [] { return Draw("BtnCopy2Clbrd", Clipboard()); }},
        {"BtnUse", [] { return Draw("BtnUse", Palette()); }},
        {"BtnHelp",
         [] { return Draw("BtnHelp", Badge(QStringLiteral("?"), QColor(0x2E, 0x8B, 0x3E))); }},
        {"BtnQuit", [] { return Draw("BtnQuit", Close()); }},
    };
    const auto it = kIcons.find(name);
    // An unknown name gives a null icon, not an error.
    return it == kIcons.end() ? QIcon() : it->second();
}

// Paints each size afresh from the same shapes, so the small icon isn't a shrunken picture of the
// large one.
QIcon AppIcon() {
    QIcon icon;
    for (const int size : {16, 32, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // The shapes are laid out on a grid of 32, which gives a scale of 0.5 for 16 pixels and 2
        // for 64.
        p.scale(size / 32.0, size / 32.0);
        const QRectF face(2, 7, 28, 18);
        QLinearGradient fill(face.topLeft(), face.bottomLeft());
        fill.setColorAt(0, QColor(0xFE, 0xF9, 0xC5));
        fill.setColorAt(1, QColor(0xCC, 0xB0, 0x40));
        p.setPen(QPen(QColor(0x80, 0x60, 0x10), 1.5));
        p.setBrush(fill);
        p.drawRoundedRect(face, 5, 5);
        p.setPen(QPen(QColor(0xF2, 0x4F, 0x00), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 16), QPointF(23, 16));
        // Painting must be finished before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

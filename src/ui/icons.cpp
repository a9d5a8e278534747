/*
 * Paints the tool button pictures and the program icon with QPainter. Each small function returns
 * a closure that draws in a space of 20 by 20 units, and Draw runs that closure on a bitmap of
 * twice the size. ToolIcon looks up the button's name in a table of such recipes and runs the
 * matching one, while some names take a standard picture of the style instead. Pixmaps are made
 * here, so the application object must exist before either public function is called.
 */
#include "ui/icons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <functional>
#include <map>

namespace {

constexpr int kSize = 20;
const QColor kInk(0x3E, 0x3E, 0x3E);
const QColor kAccent(0x00, 0x3A, 0xB3);
const QColor kLight(0xF4, 0xF4, 0xF4);
const QColor kDark(0x70, 0x70, 0x70);

using Painter = std::function<void(QPainter&)>;

// The bitmap has 40 by 40 pixels and the painter is scaled by 2, so a closure can work in units of
// kSize. The pixel ratio is set only after painting has ended: set before, it would make the
// painter scale by 2 once more and the picture would run out of the bitmap. With the ratio set,
// the icon counts as 20 by 20 and keeps its detail on dense screens.
QIcon Draw(const Painter& paint) {
    QPixmap pm(kSize * 2, kSize * 2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    paint(p);
    p.end();
    pm.setDevicePixelRatio(2);
    return QIcon(pm);
}

// Four lines aligned left, centred or right.
Painter Lines(int align) {
    // The two long lines start at 3 in all three cases, so only the short ones show the alignment.
    // The line of 9 starts at 3 for left, (20 - 9) / 2 = 5 for centred and 20 - 3 - 9 = 8 for
    // right.
    return [align](QPainter& p) {
        p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap));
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
        // The box runs from 3.5 to 16.5, so 10 is its middle and the other two bars lie 3.5 above
        // and below it.
        const double y = pos == 0 ? 6.5 : pos == 1 ? 10 : 13.5;
        p.drawLine(QPointF(6, y), QPointF(14, y));
    };
}

Painter Letter(const QString& text, bool bold, bool italic, QColor colour = kInk) {
    // Captured by value, because the closure is run after this function has returned and its
    // arguments are gone.
    return [=](QPainter& p) {
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPixelSize(15);
        f.setBold(bold);
        f.setItalic(italic);
        p.setFont(f);
        p.setPen(colour);
        p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, text);
    };
}

Painter Triangle(bool right) {
    return [right](QPainter& p) {
        QPainterPath path;
        // The two shapes mirror each other about the middle at x = 10: 7 becomes 13 and 15 becomes
        // 5.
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
    return [look](QPainter& p) {
        const QRectF r(2.5, 5.5, 15, 9);
        // Looks 3 and 4 share one shape and differ only in the direction of the gradient: 3 is
        // light at the top, 4 is light at the bottom. The numbers are the same as the item indexes
        // that the main window's look buttons pass on.
        if (look >= 3) {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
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
        // Light on the top and left edges with dark on the other two reads as raised; look 1 swaps
        // the colours and reads as pressed in.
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
        // Two copies shifted by 1.2 along the diagonal form the edge, and the letter in the accent
        // colour goes over them last. Style 1 has its dark copy at the lower right, style 2 at the
        // upper left, and style 0 draws the letter alone.
        if (style != 0) {
            p.setPen(style == 1 ? kDark : Qt::white);
            p.drawText(r.translated(1.2, 1.2), Qt::AlignCenter, QStringLiteral("T"));
            p.setPen(style == 1 ? Qt::white : kDark);
            p.drawText(r.translated(-1.2, -1.2), Qt::AlignCenter, QStringLiteral("T"));
        }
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
            QPainterPath path;
            // The letters become a path so that the gradient can fill them and a thin pen can
            // outline them. The point (3, 12) is the start of the baseline, not the top left
            // corner of the text.
            path.addText(3, 12, f, QStringLiteral("ab"));
            p.fillPath(path, QBrush(g));
            p.setPen(QPen(kDark, 0.6));
            p.drawPath(path);
        } else {
            p.setPen(QPen(kDark, 1));
            p.setBrush(g);
            p.drawRect(QRectF(2.5, 2.5, 15, 9));
        }
        p.setPen(QPen(kAccent, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 15), QPointF(16, 15));
        // One stroke at each end, up on the left and down on the right, makes the line a two-way
        // arrow.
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
        p.setPen(QColor(0xA0, 0xA0, 0xA0));
        // The grey copy is drawn first, 2 units right and down, so that the letter covers most of
        // it.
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
        // The arrow's tip is at (11, 11); the two short strokes from there are its head.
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
        const QPointF at[4] = {{6, 8}, {10, 6}, {14, 8}, {13, 12.5}};
        // Without this the dots would get the outline of the palette.
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            p.setBrush(dots[i]);
            p.drawEllipse(at[i], 1.8, 1.8);
        }
    };
}

Painter Stack() {
    return [](QPainter& p) {
        // Drawn from the back to the front: i = 2 lies at (7.5, 3.5), i = 0 at (3.5, 9.5) covers
        // the others and is the only tinted one.
        for (int i = 2; i >= 0; --i) {
            p.setPen(QPen(kDark, 1));
            p.setBrush(i == 0 ? QColor(0xC8, 0xD4, 0xE4) : kLight);
            p.drawRect(QRectF(3.5 + i * 2, 9.5 - i * 3, 11, 6));
        }
    };
}

QIcon Standard(QStyle::StandardPixmap which) {
    return QApplication::style()->standardIcon(which);
}

}  // namespace

QIcon ToolIcon(const QString& name) {
    // The table holds functions, not icons, so building it on the first call draws nothing, and
    // every lookup makes a fresh icon. The keys are compared exactly, including case, with the
    // object names in the form: a button renamed there loses its picture until its key here is
    // renamed too.
    static const std::map<QString, std::function<QIcon()>> kIcons = {
        {"BtnTextLeftHor", [] { return Draw(Lines(0)); }},
        {"BtnTextCenterHor", [] { return Draw(Lines(1)); }},
        {"BtnTextRightHor", [] { return Draw(Lines(2)); }},
        {"BtnTextLeftVer", [] { return Draw(Vertical(0)); }},
        {"BtnTextCenterVer", [] { return Draw(Vertical(1)); }},
        {"BtnTextRightVer", [] { return Draw(Vertical(2)); }},
        {"BtnBold", [] { return Draw(Letter("B", true, false)); }},
        {"BtnItalic", [] { return Draw(Letter("I", false, true)); }},
        {"SpeedButton2", [] { return Draw(Letter("F", true, false, kAccent)); }},
        {"BtnPrevCap", [] { return Draw(Triangle(false)); }},
        {"BtnNextCap", [] { return Draw(Triangle(true)); }},
        {"BtnSwapColors1", [] { return Draw(Swap(false)); }},
        {"BtnSwapColorsText1", [] { return Draw(Swap(true)); }},
        {"BtnUp", [] { return Draw(Look(0)); }},
        {"BtnDown", [] { return Draw(Look(1)); }},
        {"BtnFlat", [] { return Draw(Look(2)); }},
        {"BtNGlosUp", [] { return Draw(Look(3)); }},
        {"BtnGlosDown", [] { return Draw(Look(4)); }},
        {"BtnTextUp", [] { return Draw(Relief(1)); }},
        {"BtnTextDown", [] { return Draw(Relief(2)); }},
        {"BtnTextNone", [] { return Draw(Relief(0)); }},
        {"BtnShadow", [] { return Draw(Shadow()); }},
        {"BtnReposition", [] { return Draw(Reposition()); }},
        {"BtnInfo", [] { return Standard(QStyle::SP_MessageBoxInformation); }},
        {"SpeedButton1", [] { return Standard(QStyle::SP_DialogOpenButton); }},
        {"BtnSave", [] { return Standard(QStyle::SP_DialogSaveButton); }},
        {"BtnSaveAllButtons", [] { return Draw(Stack()); }},
        {"BtnPreView", [] { return Standard(QStyle::SP_FileDialogContentsView); }},
        {"BtnCopy2Clbrd", [] { return Standard(QStyle::SP_FileDialogDetailedView); }},
        {"BtnUse", [] { return Draw(Palette()); }},
        {"BtnHelp", [] { return Standard(QStyle::SP_DialogHelpButton); }},
        {"BtnQuit", [] { return Standard(QStyle::SP_DialogCloseButton); }},
    };
    const auto it = kIcons.find(name);
    // A null icon tells the main window to leave the button with its text.
    return it == kIcons.end() ? QIcon() : it->second();
}

QIcon AppIcon() {
    QIcon icon;
    for (const int size : {16, 32, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // The shapes are laid out for 32 units, so the scale is 0.5, 1 and 2 for the three sizes.
        // Every size is painted anew instead of being shrunk from a larger bitmap, and pen widths
        // scale along: the 2.4 wide line is 1.2 pixels at size 16.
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
        // Painting must be over before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

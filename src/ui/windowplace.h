#pragma once
// Small pieces the program's windows share.

#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class IniFile;
class QWidget;

// Shows a message box and returns the button that closed it; windows keep one of these
// so that tests can answer their boxes.
using MessageBoxHook = std::function<QMessageBox::StandardButton(
    QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons)>;

// Qt's modal box, showing `text` as plain text whatever it holds, its control characters
// escaped (ShownAsText): messages carry file names and values from files, which must never
// be taken for markup. Returns the button
// that closed it. Every window's default MessageBoxHook is this.
QMessageBox::StandardButton ShowMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& title, const QString& text,
                                           QMessageBox::StandardButtons buttons);

// Writes the window's client width and height and its top and left into `section` of the
// settings and saves them. A write error is ignored: the place is stored again the next
// time, and a box here would take the focus and come back at every switch of windows.
void StoreWindowPlace(IniFile& settings, const QString& section, const QWidget* window);

// The top left corner nearest to `wanted` for a frame of size `frame` that lies inside
// `area`. A frame larger than the area keeps its top left corner, and so its title bar,
// in the area.
QPoint FitFrame(QPoint wanted, QSize frame, const QRect& area);

// Puts the top-level `window` with the top left corner of its frame at `framePos`, as
// stored or by default, or as near to it as keeps the whole frame, title bar included,
// inside the available area of the screen under it (the primary screen when no screen
// is). A window larger than that area is made smaller, down to its minimum size.
//
// Before the window manager has framed a window its frame is not known and is reckoned
// as a common title bar and border; the window is placed again, once, when it is first
// shown with its real frame.
void PlaceWindow(QWidget* window, QPoint framePos);

#pragma once
// Small pieces the program's windows share.

#include <QMessageBox>
#include <QString>
#include <functional>

class IniFile;
class QWidget;

// Shows a message box and returns the button that closed it; windows keep one of these
// so that tests can answer their boxes.
using MessageBoxHook = std::function<QMessageBox::StandardButton(
    QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons)>;

// Writes the window's client width and height and its top and left into `section` of the
// settings and saves them. A write error is ignored: the place is stored again the next
// time, and a box here would take the focus and come back at every switch of windows.
void StoreWindowPlace(IniFile& settings, const QString& section, const QWidget* window);

// The window's readable values: colours typed into a slot's entry, the font size field and
// the font dialog's start, a tool tip on every control, and the status bar's word after a
// command.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "ui/colortext.h"
#include "ui/mainform.h"
#include "ui_mainform.h"
#include "window_test.h"

namespace {

class ReadableValues : public WindowTest {};

// The controls of the window that take input, without a tool tip.
QStringList ControlsWithoutToolTip(QWidget* window) {
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool input = qobject_cast<QAbstractButton*>(w) ||
                           qobject_cast<QAbstractSpinBox*>(w) ||
                           qobject_cast<QAbstractSlider*>(w) || qobject_cast<QComboBox*>(w) ||
                           qobject_cast<QLineEdit*>(w) || qobject_cast<ColorSwatch*>(w);
        // Qt's own parts (a scroll area's bars) have no name of the window.
        if (!input || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // The window's own controls and the colour slots' entries (pop-ups); a tab bar's
        // scroll buttons are the bar's.
        const bool entry = qobject_cast<QLineEdit*>(w) && w->objectName().endsWith(u"Hex");
        if ((w->window() != window && !entry) || qobject_cast<QTabBar*>(w->parentWidget()))
            continue;
        // A combo box's own line edit, a spin box's: the box has the tip.
        if (qobject_cast<QLineEdit*>(w) && (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
                                            qobject_cast<QComboBox*>(w->parentWidget())))
            continue;
        if (w->toolTip().trimmed().isEmpty())
            out << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                              : w->objectName());
    }
    return out;
}

}  // namespace

TEST_F(ReadableValues, EveryControlHasAToolTip) {
    auto form = Start();
    const QStringList missing = ControlsWithoutToolTip(form.get());
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
}

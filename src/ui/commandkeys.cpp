#include "ui/commandkeys.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Sees every key before the focused field does (an application filter runs before the
// field's own handling) and turns down the field's claim on the action's keys.
class CommandKeyWatch : public QObject {
  public:
    CommandKeyWatch(QWidget* window, QAction* action, std::function<bool(const QWidget*)> fields)
        : QObject(action), window_(window), action_(action), fields_(std::move(fields)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType() || !window_ ||
            static_cast<QWidget*>(watched)->window() != window_ || !action_->isEnabled() ||
            (fields_ && !fields_(static_cast<QWidget*>(watched))))
            return false;
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        if (!action_->shortcuts().contains(pressed)) return false;
        // Not claimed: the key goes on to the window's shortcuts.
        event->ignore();
        return true;
    }

  private:
    QPointer<QWidget> window_;
    QAction* action_;
    std::function<bool(const QWidget*)> fields_;
};

}  // namespace

void KeepKeysForCommand(QWidget* window, QAction* action,
                        std::function<bool(const QWidget*)> fields) {
    new CommandKeyWatch(window, action, std::move(fields));
}

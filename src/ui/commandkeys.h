#pragma once
// Command keys that text and number fields must not take for themselves.

#include <functional>

class QAction;
class QWidget;

// While the focus is in a field of `window`, the keys of `action` still run the action.
// A text or number field claims every key it has an editing meaning for (where the
// desktop's keys make Ctrl+E "end of line", a line edit, a spin box and a text editor all
// take it), and a claimed key never reaches the window's commands. A disabled action
// leaves the key to the field. The watch lives as long as the action. With `fields`, only
// the fields it accepts give their keys up (the others keep their own meaning for them).
void KeepKeysForCommand(QWidget* window, QAction* action,
                        std::function<bool(const QWidget*)> fields = {});

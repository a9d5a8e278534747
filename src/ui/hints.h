#pragma once
// The hints of the main window's controls that the form itself gives none: each control
// named here gets its English hint as status tip, unless it has one. A language file's
// ".Hint" entries replace them as they replace every hint.

class QWidget;

void GiveHints(QWidget* window);

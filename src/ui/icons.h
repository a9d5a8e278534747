#pragma once
// The pictures of the tool buttons, drawn in code so they stay sharp at any scale.

#include <QIcon>
#include <QString>

// The picture for a tool button by its object name; a null icon for unknown names.
QIcon ToolIcon(const QString& buttonName);

#pragma once
// The pictures of the tool buttons, drawn in code so they stay sharp at any scale.

#include <QIcon>
#include <QString>

// The picture for a tool button by its object name; a null icon for unknown names.
QIcon ToolIcon(const QString& buttonName);

// The program's icon: a small glossy button, at 16, 32 and 64 pixels.
QIcon AppIcon();

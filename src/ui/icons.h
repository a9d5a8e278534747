#pragma once
// The pictures of the tool buttons, drawn in code at every size and device pixel ratio
// asked of them, so they stay sharp on any screen.

#include <QIcon>
#include <QString>

// The picture for a tool button by its object name; a null icon for unknown names. Its
// pixmaps have the full device pixels of the size and ratio asked for.
QIcon ToolIcon(const QString& buttonName);

// The program's icon: a small glossy button, at 16, 32 and 64 pixels.
QIcon AppIcon();

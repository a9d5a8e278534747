#pragma once
// The program's version, as the top CMakeLists.txt's project() gives it.

#include <QString>

inline const QString kVersion = QStringLiteral(BREVIN_VERSION);

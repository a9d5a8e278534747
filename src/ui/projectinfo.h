#pragma once
// Who makes the program and where to find it: shown by the translation window's
// instructions and the about box.

#include <QString>

#include "platform/version.h"

inline const QString kProductName = QStringLiteral("Brevin");
// The program's name and version as titles show it.
inline const QString kProductTitle = kProductName + QLatin1Char(' ') + kVersion;

inline const QString kMaintainerName = QStringLiteral("The Brevin team");
inline const QString kMaintainerAddress = QStringLiteral("brevin@example.org");
inline const QString kHomePage = QStringLiteral("https://brevin.example.org/");
inline const QString kRightsHolder = QStringLiteral("\u00A9 The Brevin authors");
inline const QString kTagLine = QStringLiteral("Button images for the web");

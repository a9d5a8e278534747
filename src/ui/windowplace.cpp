#include "ui/windowplace.h"

#include <QWidget>

#include "platform/error.h"
#include "platform/inifile.h"

void StoreWindowPlace(IniFile& settings, const QString& section, const QWidget* window) {
    settings.WriteInteger(section, QStringLiteral("Width"), window->width());
    settings.WriteInteger(section, QStringLiteral("Height"), window->height());
    settings.WriteInteger(section, QStringLiteral("Top"), window->y());
    settings.WriteInteger(section, QStringLiteral("Left"), window->x());
    try {
        settings.UpdateFile();
    } catch (const BrevinError&) {
    }
}

/*
 * Joins folder and name, then guards the whole result against a leading ':'.
 */
#include "platform/paths.h"

QString PlainPath(const QString& path) {
    if (path.startsWith(u':')) return QStringLiteral("./") + path;
    return path;
}

QString InFolder(const QString& folder, const QString& name) {
    // Adding '/' here would make a relative name absolute.
    if (folder.isEmpty()) return PlainPath(name);
    if (folder.endsWith(u'/')) return PlainPath(folder + name);
    return PlainPath(folder + u'/' + name);
}

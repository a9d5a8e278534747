#pragma once
// Paths from users and projects as plain file paths. Qt reads a path that begins with ':'
// as a place in the program's built-in resources, so a caption ":Home", a prefix ":" or an
// output folder ":out" would name no file on disk; these helpers keep such names on disk.

#include <QString>

// The path as one that Qt reads as a file: a relative path beginning with ':' gets "./"
// before it; every other path is returned as it is.
QString PlainPath(const QString& path);

// The file `name` in `folder` (joined by one '/'), never read as a resource whatever the
// name begins with; `name` is not checked or cleaned here.
QString InFolder(const QString& folder, const QString& name);

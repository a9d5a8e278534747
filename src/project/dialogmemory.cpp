/*
 * Splits a chosen path at its last "/" and keeps folder, file name and filter index as registry
 * strings. The private Write helpers only set values and report whether they did, which lets the
 * Store functions save the registry once, and only after a change.
 */
#include "project/dialogmemory.h"

#include "platform/registry.h"
#include "platform/strtoint.h"

namespace {

// Each writes its value and tells whether it wrote one.
bool WriteFolder(Registry& registry, const QString& path, const QString& name) {
    if (path.isEmpty()) return false;
    // Without a "/" lastIndexOf gives -1, so left(0) stores an empty folder and the mid(0) of
    // WriteFileName the whole text. "/a/b.png" splits into "/a/" and "b.png".
    registry.WriteString(kDialogMemoryKey, name, path.left(path.lastIndexOf(u'/') + 1));
    return true;
}

bool WriteFileName(Registry& registry, const QString& path, const QString& name) {
    if (path.isEmpty()) return false;
    registry.WriteString(kDialogMemoryKey, name, path.mid(path.lastIndexOf(u'/') + 1));
    return true;
}

bool WriteFilterIndex(Registry& registry, int index, const QString& name) {
    if (index == -1) return false;
    registry.WriteString(kDialogMemoryKey, name, QString::number(index));
    return true;
}

}  // namespace

void StoreDialogFolder(Registry& registry, const QString& path, const QString& name) {
    if (WriteFolder(registry, path, name)) registry.Save();
}

void StoreDialogFileName(Registry& registry, const QString& path, const QString& name) {
    if (WriteFileName(registry, path, name)) registry.Save();
}

void StoreDialogFilterIndex(Registry& registry, int index, const QString& name) {
    if (WriteFilterIndex(registry, index, name)) registry.Save();
}

void StoreDialogChoice(Registry& registry, const DialogValues& dialog, const QString& path,
                       int filterIndex) {
    bool wrote = WriteFolder(registry, path, QLatin1String(dialog.folder));
    // The write stands to the left of ||, so it runs even when an earlier one has already
    // succeeded.
    wrote = WriteFilterIndex(registry, filterIndex, QLatin1String(dialog.filterIndex)) || wrote;
    wrote = WriteFileName(registry, path, QLatin1String(dialog.fileName)) || wrote;
    if (wrote) registry.Save();
}

QString ReadDialogFolder(const Registry& registry, const QString& name) {
    return registry.ReadString(kDialogMemoryKey, name);
}

QString ReadDialogFileName(const Registry& registry, const QString& name) {
    return registry.ReadString(kDialogMemoryKey, name);
}

int ReadDialogFilterIndex(const Registry& registry, const QString& name) {
    int32_t index = 0;
    // Text that is no integer gives 0, the same result as a missing value.
    return TryStrToInt(registry.ReadString(kDialogMemoryKey, name), index) ? index : 0;
}

#include "project/dialogmemory.h"

#include "platform/registry.h"
#include "platform/strtoint.h"

namespace {

void Store(Registry& registry, const QString& name, const QString& value) {
    registry.WriteString(kDialogMemoryKey, name, value);
    registry.Save();
}

}  // namespace

void StoreDialogFolder(Registry& registry, const QString& path, const QString& name) {
    if (path.isEmpty()) return;
    Store(registry, name, path.left(path.lastIndexOf(u'/') + 1));
}

void StoreDialogFileName(Registry& registry, const QString& path, const QString& name) {
    if (path.isEmpty()) return;
    Store(registry, name, path.mid(path.lastIndexOf(u'/') + 1));
}

void StoreDialogFilterIndex(Registry& registry, int index, const QString& name) {
    if (index == -1) return;
    Store(registry, name, QString::number(index));
}

QString ReadDialogFolder(const Registry& registry, const QString& name) {
    return registry.ReadString(kDialogMemoryKey, name);
}

QString ReadDialogFileName(const Registry& registry, const QString& name) {
    return registry.ReadString(kDialogMemoryKey, name);
}

int ReadDialogFilterIndex(const Registry& registry, const QString& name) {
    int32_t index = 0;
    return TryStrToInt(registry.ReadString(kDialogMemoryKey, name), index) ? index : 0;
}

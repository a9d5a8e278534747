/*
 * Load rebuilds the list through Add, so stored paths obey the same duplicate rule as newly opened
 * ones, and Store writes the list back numbered from 1 without gaps.
 */
#include "project/recentprojects.h"

#include <QFileInfo>
#include <QFontMetrics>

#include "platform/registry.h"

void RecentProjects::Add(const QString& path) {
    items_.removeAll(path);
    items_.append(path);
    while (items_.size() > kMaxItems) items_.removeFirst();
}

void RecentProjects::RemoveObsolete() {
    items_.removeIf([](const QString& path) { return !QFileInfo::exists(path); });
}

void RecentProjects::Load(const Registry& registry) {
    items_.clear();
    for (int i = 1; i <= kMaxItems; ++i) {
        const QString name = QString::number(i);
        if (registry.TypeOf(kRegistryKey, name) != Registry::ValueType::String) continue;
        const QString path = registry.ReadString(kRegistryKey, name);
        if (!path.isEmpty()) Add(path);
    }
}

void RecentProjects::Store(Registry& registry) const {
    // Deleting the key first drops values of a longer old list: after shrinking from 5 entries to
    // 3, "4" and "5" would otherwise return at the next Load.
    registry.DeleteKey(kRegistryKey);
    registry.CreateKey(kRegistryKey);
    for (qsizetype i = 0; i < items_.size(); ++i) {
        registry.WriteString(kRegistryKey, QString::number(i + 1), items_[i]);
    }
}

QChar RecentProjects::Accelerator(int index) {
    if (index < 9) return QChar(u'1' + index);
    if (index == 9) return u'0';
    // Index 10 gives A; a full list ends at index 14, E.
    return QChar(u'A' + (index - 10));
}

QString RecentProjects::MenuCaption(int index, const QString& path, const QFontMetrics& metrics,
                                    int maxWidth) {
    QString shown = metrics.elidedText(path, Qt::ElideMiddle, maxWidth);
    // Doubled after eliding, so the width is measured without the extra characters and the cut
    // cannot split a pair.
    shown.replace(u'&', QStringLiteral("&&"));
    return u'&' + QString(Accelerator(index)) + u' ' + shown;
}

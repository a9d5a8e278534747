#pragma once
// The list of recently opened projects behind the submenu "Open Recent Projects": up to
// 15 file paths, oldest first. Paths are compared exactly, as the file system does, so
// names that differ only in case are different entries.
//
// The list is kept in the registry key "Brevin\MRU Items" as string values "1", "2", ...
// in list order.

#include <QChar>
#include <QString>
#include <QStringList>

class QFontMetrics;
class Registry;

class RecentProjects {
  public:
    static constexpr int kMaxItems = 15;
    static constexpr char kRegistryKey[] = "Brevin\\MRU Items";

    // Appends a path that is not in the list, dropping the oldest entries beyond
    // kMaxItems; a path already in the list moves to the end.
    void Add(const QString& path);
    void Clear() { items_.clear(); }
    // Drops every entry whose file does not exist.
    void RemoveObsolete();
    const QStringList& Items() const { return items_; }

    // Replaces the list with the one in the registry. Values that are missing, empty or
    // not strings are skipped, so a damaged list never stops the program from starting.
    void Load(const Registry& registry);
    // Replaces the registry key's content with the list. The registry file is written by
    // the caller (Registry::Save()).
    void Store(Registry& registry) const;

    // The menu accelerator of entry `index` (0 to 35): '1' to '9', then '0', then 'A' to 'Z'.
    static QChar Accelerator(int index);
    // "&", the accelerator, a blank and the path shortened in the middle to fit
    // `maxWidth` pixels, its "&" doubled so that the menu shows them.
    static QString MenuCaption(int index, const QString& path, const QFontMetrics& metrics,
                               int maxWidth = 300);

  private:
    QStringList items_;
};

/*
 * Fills the gaps in a menu of per-format save entries: it finds the place after the last entry
 * already in the menu, then walks the format table and inserts an action for each format not yet
 * listed there.
 */
#include "ui/saveallentries.h"

#include <algorithm>

std::vector<SaveAllEntry> AddMissingSaveAllEntries(QMenu* files, QObject* owner,
                                                   std::vector<SaveAllEntry> entries) {
    const auto inFiles = [&](const SaveAllEntry& e) { return files->actions().contains(e.action); };
    // The action the next added entry goes before; nullptr appends.
    QAction* before = nullptr;
    {
        const QList<QAction*> actions = files->actions();
        qsizetype last = -1;
        for (const SaveAllEntry& e : entries)
            if (inFiles(e)) last = std::max(last, actions.indexOf(e.action));
        // With the last known entry at position 3 of 6 actions, new ones go before actions[4].
        // Inserting each before that same action keeps them in table order.
        if (last >= 0 && last + 1 < actions.size()) before = actions[last + 1];
    }
    // Taken before the loop appends to `entries`, so the search below looks only at the entries
    // passed in.
    const size_t classic = entries.size();
    for (const FormatInfo& format : Formats()) {
        const bool listed =
            std::any_of(entries.begin(), entries.begin() + std::ptrdiff_t(classic),
                        [&](const SaveAllEntry& e) { return e.format == format.id && inFiles(e); });
        if (listed) continue;
        const QString name = QString::fromLatin1(format.name);
        auto* action = new QAction(QStringLiteral("Save All Buttons (%1)").arg(name), owner);
        action->setObjectName(QStringLiteral("saveallbuttons%1").arg(name) + QLatin1Char('1'));
        files->insertAction(before, action);
        entries.push_back({action, format.id});
    }
    return entries;
}

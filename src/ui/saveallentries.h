#pragma once
// The window's "save all buttons (...)" menu entries and the format each one saves. The
// classic entries keep their object names, which language files address; every other
// format gets its entry in the Files menu from the format table.

#include <QAction>
#include <QMenu>
#include <QObject>
#include <vector>

#include "export/formats.h"

struct SaveAllEntry {
    QAction* action;
    ImageFormat format;
};

// For every format with no entry of `entries` in `files`, adds to `files` the entry
// "saveallbuttons<name>1" with the text "Save All Buttons (<name>)", owned by `owner`, in
// the table's order after the last entry of `entries` that `files` holds (at the end when
// it holds none). Returns `entries` followed by the added ones.
std::vector<SaveAllEntry> AddMissingSaveAllEntries(QMenu* files, QObject* owner,
                                                   std::vector<SaveAllEntry> entries);

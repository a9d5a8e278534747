#pragma once
// Writing the image of every caption line: the "save all buttons" command and the preview
// images, shared by the window and brevin-render. Every caption is rendered synchronously
// before its file is written, so the files are right whether or not a window shows them.

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "export/previewpage.h"
#include "export/writers.h"
#include "project/projectstate.h"

// Called after each written file with the line's index (from 0) and the file's path.
using FileWritten = std::function<void(int index, const QString& path)>;

// For each caption line, first to last: the line becomes the button's caption, the button
// renders, and the image is written to folder + ButtonFileName + the format's extension.
// `beforeEach` runs first for every line (the window processes pending events there).
// A failure throws BrevinError; the files written so far stay. A name that would leave
// the folder is refused.
void WriteAllButtons(ProjectState& state, const QStringList& captions, const QString& folder,
                     ExportOptions& options, const ProgressFn& progress = {},
                     const FileWritten& written = {}, const std::function<void()>& beforeEach = {});

// The preview images: record i is tempPath + "_trenn_0" + i + the format's extension, at
// the button's current size; every path is added to `cleanup` before it is written.
QVector<PreviewRecord> WritePreviewImages(ProjectState& state, const QStringList& captions,
                                          const QString& tempPath, ExportOptions& options,
                                          QStringList& cleanup, const ProgressFn& progress = {},
                                          const std::function<void()>& beforeEach = {});

#pragma once
// Writing the image of every caption line: the "save all buttons" command and the preview
// images, shared by the window and brevin-render. Every caption is rendered synchronously
// before its file is written, so the files are right whether or not a window shows them.

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

#include "export/previewpage.h"
#include "export/writers.h"
#include "project/projectstate.h"

// Called after each written file with the line's index (from 0) and the file's path.
using FileWritten = std::function<void(int index, const QString& path)>;

// A file of an export and the caption line (from 0) whose image it holds.
struct ButtonFile {
    int line;
    QString path;
};

// The files an export of `captions` writes into `folder`: folder + ButtonFileName + the
// format's extension, each name once, in the order of the lines that write them. Lines
// that give the same name would overwrite each other's file; the last of them writes it,
// so the result is the same as writing every line and each file is rendered once. A name
// that would leave the folder throws BrevinError before anything is written.
std::vector<ButtonFile> PlanButtonFiles(const ProjectState& state, const QStringList& captions,
                                        const QString& folder, std::optional<ImageFormat> format);

// For each planned file in order: its line becomes the button's caption, the button
// renders, and the image is written. `beforeEach` runs first for every file (the window
// processes pending events there). A failure throws BrevinError; the files written so far
// stay.
void WriteButtonFiles(ProjectState& state, const QStringList& captions,
                      const std::vector<ButtonFile>& files, ExportOptions& options,
                      const ProgressFn& progress = {}, const FileWritten& written = {},
                      const std::function<void()>& beforeEach = {});

// PlanButtonFiles, then WriteButtonFiles: the "save all buttons" command.
void WriteAllButtons(ProjectState& state, const QStringList& captions, const QString& folder,
                     ExportOptions& options, const ProgressFn& progress = {},
                     const FileWritten& written = {}, const std::function<void()>& beforeEach = {});

// The preview images: record i is tempPath + "_trenn_0" + i + the format's extension, at
// the button's current size; every path is added to `cleanup` before it is written.
QVector<PreviewRecord> WritePreviewImages(ProjectState& state, const QStringList& captions,
                                          const QString& tempPath, ExportOptions& options,
                                          QStringList& cleanup, const ProgressFn& progress = {},
                                          const std::function<void()>& beforeEach = {});

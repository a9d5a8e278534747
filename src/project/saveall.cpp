#include "project/saveall.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "export/naming.h"
#include "platform/error.h"

std::vector<ButtonFile> PlanButtonFiles(const ProjectState& state, const QStringList& captions,
                                        const QString& folder, std::optional<ImageFormat> format) {
    const QDir dir(folder);
    const QString extension = QLatin1String(FormatOf(format).extension);
    const QString inside = QFileInfo(dir.absolutePath()).absoluteFilePath();
    std::vector<ButtonFile> files;
    QHash<QString, size_t> byName;
    for (int i = 0; i < captions.size(); ++i) {
        const QString name = ButtonFileName(captions[i], i + 1, state.Naming()) + extension;
        const auto known = byName.constFind(name);
        if (known != byName.cend()) {
            // Written later by this line instead.
            files[*known].line = -1;
        } else {
            const QString path = dir.filePath(name);
            if (QFileInfo(path).absolutePath() != inside)
                throw BrevinError(
                    QStringLiteral("The file name %1 leaves the folder %2").arg(name, folder));
        }
        byName.insert(name, files.size());
        files.push_back({i, dir.filePath(name)});
    }
    std::erase_if(files, [](const ButtonFile& f) { return f.line < 0; });
    return files;
}

void WriteButtonFiles(ProjectState& state, const QStringList& captions,
                      const std::vector<ButtonFile>& files, ExportOptions& options,
                      const ProgressFn& progress, const FileWritten& written,
                      const std::function<void()>& beforeEach) {
    TZandel& button = state.Button();
    for (const ButtonFile& file : files) {
        if (beforeEach) beforeEach();
        button.SetCaption(captions[file.line]);
        button.Render();
        WriteButtonImage(button, options, file.path, progress);
        if (written) written(file.line, file.path);
    }
}

void WriteAllButtons(ProjectState& state, const QStringList& captions, const QString& folder,
                     ExportOptions& options, const ProgressFn& progress, const FileWritten& written,
                     const std::function<void()>& beforeEach) {
    WriteButtonFiles(state, captions, PlanButtonFiles(state, captions, folder, options.format),
                     options, progress, written, beforeEach);
}

QVector<PreviewRecord> WritePreviewImages(ProjectState& state, const QStringList& captions,
                                          const QString& tempPath, ExportOptions& options,
                                          QStringList& cleanup, const ProgressFn& progress,
                                          const std::function<void()>& beforeEach) {
    TZandel& button = state.Button();
    QVector<PreviewRecord> records;
    for (int i = 0; i < captions.size(); ++i) {
        const QString path = tempPath + PreviewImageName(i, options.format);
        records.append({path, button.Width(), button.Height()});
        cleanup.append(path);
    }
    for (int i = 0; i < captions.size(); ++i) {
        if (beforeEach) beforeEach();
        button.SetCaption(captions[i]);
        button.Render();
        WriteButtonImage(button, options, records[i].path, progress);
    }
    return records;
}

#include "project/saveall.h"

#include <QDir>
#include <QFileInfo>

#include "export/naming.h"
#include "platform/error.h"

void WriteAllButtons(ProjectState& state, const QStringList& captions, const QString& folder,
                     ExportOptions& options, const ProgressFn& progress, const FileWritten& written,
                     const std::function<void()>& beforeEach) {
    TZandel& button = state.Button();
    const QDir dir(folder);
    const QString extension = ExtensionOf(options.format);
    for (int i = 0; i < captions.size(); ++i) {
        if (beforeEach) beforeEach();
        button.SetCaption(captions[i]);
        button.Render();
        const QString name = ButtonFileName(captions[i], i + 1, state.Naming()) + extension;
        const QString path = dir.filePath(name);
        if (QFileInfo(path).absolutePath() != QFileInfo(dir.absolutePath()).absoluteFilePath())
            throw BrevinError(
                QStringLiteral("The file name %1 leaves the folder %2").arg(name, folder));
        WriteButtonImage(button, options, path, progress);
        if (written) written(i, path);
    }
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

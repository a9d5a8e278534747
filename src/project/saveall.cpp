#include "project/saveall.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "export/naming.h"
#include "platform/error.h"

OutputPlan PlanButtonFiles(const ProjectState& state, const QStringList& captions,
                           const QString& folder, std::optional<ImageFormat> format) {
    const QDir dir(folder);
    const QString extension = QLatin1String(FormatOf(format).extension);
    const QString inside = QFileInfo(dir.absolutePath()).absoluteFilePath();
    OutputPlan plan;
    QHash<QString, size_t> byName;
    for (int i = 0; i < captions.size(); ++i) {
        const QString name = ButtonFileName(captions[i], i + 1, state.Naming()) + extension;
        const auto known = byName.constFind(name);
        if (known != byName.cend()) {
            // Written later by this line instead.
            plan[*known].line = -1;
        } else {
            const QString path = dir.filePath(name);
            if (QFileInfo(path).absolutePath() != inside)
                throw BrevinError(
                    QStringLiteral("The file name %1 leaves the folder %2").arg(name, folder));
        }
        byName.insert(name, plan.size());
        plan.push_back({i, captions[i], dir.filePath(name)});
    }
    std::erase_if(plan, [](const OutputFile& f) { return f.line < 0; });
    return plan;
}

OutputPlan PlanPreviewFiles(const QStringList& captions, const QString& tempPath,
                            std::optional<ImageFormat> format) {
    OutputPlan plan;
    for (int i = 0; i < captions.size(); ++i)
        plan.push_back({i, captions[i], tempPath + PreviewImageName(i, format)});
    return plan;
}

OutputPlan PlanOneFile(const ProjectState& state, const QString& path) {
    return {{0, state.Button().Caption(), path}};
}

void WritePlan(ProjectState& state, const OutputPlan& plan, ExportOptions& options,
               const ProgressFn& progress, const FileWritten& written,
               const std::function<void()>& beforeEach) {
    TZandel& button = state.Button();
    for (const OutputFile& file : plan) {
        if (beforeEach) beforeEach();
        button.SetCaption(file.caption);
        button.Render();
        WriteButtonImage(button, options, file.path, progress);
        if (written) written(file.line, file.path);
    }
}

void WriteAllButtons(ProjectState& state, const QStringList& captions, const QString& folder,
                     ExportOptions& options, const ProgressFn& progress, const FileWritten& written,
                     const std::function<void()>& beforeEach) {
    WritePlan(state, PlanButtonFiles(state, captions, folder, options.format), options, progress,
              written, beforeEach);
}

QVector<PreviewRecord> WritePreviewImages(ProjectState& state, const QStringList& captions,
                                          const QString& tempPath, ExportOptions& options,
                                          QStringList& cleanup, const ProgressFn& progress,
                                          const std::function<void()>& beforeEach) {
    const OutputPlan plan = PlanPreviewFiles(captions, tempPath, options.format);
    QVector<PreviewRecord> records;
    for (const OutputFile& file : plan) {
        records.append({file.path, state.Button().Width(), state.Button().Height()});
        cleanup.append(file.path);
    }
    WritePlan(state, plan, options, progress, {}, beforeEach);
    return records;
}

#include "project/saveall.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "export/naming.h"
#include "platform/error.h"
#include "renderer/buttonrenderer.h"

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

void WritePlan(const ButtonStyle& style, const OutputPlan& plan, ExportOptions& options,
               const ProgressFn& progress, const FileWritten& written,
               const BeforeFile& beforeEach) {
    // One renderer for the plan: the texture layers are prepared once for all files.
    ButtonRenderer renderer;
    for (const OutputFile& file : plan) {
        if (beforeEach) beforeEach(file);
        const QImage image = renderer.Render(style, file.caption).result;
        WriteButtonImage(image, style, options, file.path, progress);
        if (written) written(file.line, file.path);
    }
}

namespace {

// WritePlan for the project's button, which shows the caption of the last file begun once
// the plan ends, however it ends.
void WritePlanShowingLast(ProjectState& state, const OutputPlan& plan, ExportOptions& options,
                          const ProgressFn& progress, const FileWritten& written,
                          const std::function<void()>& beforeEach) {
    std::optional<QString> last;
    try {
        WritePlan(state.Button().Style(), plan, options, progress, written,
                  [&](const OutputFile& file) {
                      if (beforeEach) beforeEach();
                      last = file.caption;
                  });
    } catch (...) {
        if (last) state.Button().SetCaption(*last);
        throw;
    }
    if (last) state.Button().SetCaption(*last);
}

}  // namespace

void WriteAllButtons(ProjectState& state, const QStringList& captions, const QString& folder,
                     ExportOptions& options, const ProgressFn& progress, const FileWritten& written,
                     const std::function<void()>& beforeEach) {
    WritePlanShowingLast(state, PlanButtonFiles(state, captions, folder, options.format), options,
                         progress, written, beforeEach);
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
    WritePlanShowingLast(state, plan, options, progress, {}, beforeEach);
    return records;
}

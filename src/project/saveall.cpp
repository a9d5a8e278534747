#include "project/saveall.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "export/naming.h"
#include "platform/error.h"
#include "renderer/buttonrenderer.h"

OutputPlan PlanButtonFiles(const ProjectState& state, const QStringList& captions,
                           const QString& folder, std::optional<ImageFormat> format,
                           ScaleSet scales) {
    const QDir dir(folder);
    const QString extension = QLatin1String(FormatOf(format).extension);
    const QString inside = QFileInfo(dir.absolutePath()).absoluteFilePath();
    OutputPlan plan;
    QHash<QString, size_t> byName;
    const std::vector<int> scaleList = scales.List();
    for (int i = 0; i < captions.size(); ++i) {
        const QString base = ButtonFileName(captions[i], i + 1, state.Naming()) + extension;
        for (int k : scaleList) {
            const QString name = ScaledFileName(base, k);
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
            plan.push_back({i, captions[i], dir.filePath(name), k});
        }
    }
    std::erase_if(plan, [](const OutputFile& f) { return f.line < 0; });
    return plan;
}

OutputPlan PlanPreviewFiles(const QStringList& captions, const QString& tempPath,
                            std::optional<ImageFormat> format, ScaleSet scales) {
    OutputPlan plan;
    for (int i = 0; i < captions.size(); ++i)
        for (int k : scales.List())
            plan.push_back(
                {i, captions[i], ScaledFileName(tempPath + PreviewImageName(i, format), k), k});
    return plan;
}

OutputPlan PlanOneFile(const ProjectState& state, const QString& path, ScaleSet scales) {
    OutputPlan plan;
    for (int k : scales.List())
        plan.push_back({0, state.Button().Caption(), ScaledFileName(path, k), k});
    return plan;
}

void WritePlan(const ButtonStyle& style, const OutputPlan& plan, ExportOptions& options,
               const ProgressFn& progress, const FileWritten& written,
               const BeforeFile& beforeEach) {
    // One renderer for the plan: the texture layers are prepared once for all files.
    ButtonRenderer renderer;
    RenderOptions render;
    if (AlphaEdgesApply(options)) render.alphaKey = TransparentColorOf(style, options.transColor);
    for (const OutputFile& file : plan) {
        if (beforeEach) beforeEach(file);
        render.scale = file.scale;
        const RenderedButton image = renderer.Render(style, file.caption, render);
        WriteButtonImage(render.alphaKey ? image.keyed : image.result, style, options, file.path,
                         progress);
        if (written) written(file.line, file.path);
    }
}

std::vector<qsizetype> EncodedSizes(const ButtonStyle& style, const QString& caption,
                                    ExportOptions& options) {
    ButtonRenderer renderer;
    RenderOptions render;
    if (AlphaEdgesApply(options)) render.alphaKey = TransparentColorOf(style, options.transColor);
    std::vector<qsizetype> sizes;
    for (int k : options.scales.List()) {
        render.scale = k;
        const RenderedButton image = renderer.Render(style, caption, render);
        sizes.push_back(
            EncodeButtonImage(render.alphaKey ? image.keyed : image.result, style, options).size());
    }
    return sizes;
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
    WritePlanShowingLast(state,
                         PlanButtonFiles(state, captions, folder, options.format, options.scales),
                         options, progress, written, beforeEach);
}

QVector<PreviewRecord> WritePreviewImages(ProjectState& state, const QStringList& captions,
                                          const QString& tempPath, ExportOptions& options,
                                          QStringList& cleanup, const ProgressFn& progress,
                                          const std::function<void()>& beforeEach) {
    const OutputPlan plan = PlanPreviewFiles(captions, tempPath, options.format, options.scales);
    QVector<PreviewRecord> records;
    for (const OutputFile& file : plan) {
        if (file.scale == 1)
            records.append({file.path, state.Button().Width(), state.Button().Height()});
        else
            records.back().scaled.push_back({file.scale, file.path});
        cleanup.append(file.path);
    }
    WritePlanShowingLast(state, plan, options, progress, {}, beforeEach);
    return records;
}

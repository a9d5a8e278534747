#include "project/saveall.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <mutex>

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

namespace {

// A file of a plan on its way: rendered, being encoded on a thread of its own.
// An encoder's last progress report, left by its thread for the plan's thread.
struct ProgressSlot {
    std::mutex lock;
    std::optional<std::pair<int, QString>> last;
};

// What an encoder gives back: the file's bytes and the options as it corrected them.
struct Encoded {
    QByteArray bytes;
    EncodeOptions options;
};

struct PendingFile {
    const OutputFile* file;
    std::future<Encoded> encoded;
    std::shared_ptr<ProgressSlot> progress;
};

// How many files are encoded at once while the next one renders.
constexpr size_t kFilesInFlight = 2;

}  // namespace

void WritePlan(const ButtonStyle& style, const OutputPlan& plan, ExportOptions& options,
               const ProgressFn& progress, const FileWritten& written, const BeforeFile& beforeEach,
               const std::function<void()>& whileWaiting) {
    // One renderer for the plan: the texture layers are prepared once for all files. While
    // file i is encoded on another thread, file i + 1 renders here; the files are written
    // here, in the plan's order, so a failure leaves exactly the files before it.
    ButtonRenderer renderer;
    RenderOptions render;
    render.alphaKey = AlphaKeyOf(style, options);
    const EncodeOptions encode = EncodeOptionsOf(style, options);
    const Encoder encoder = FormatOf(options.format).encode;
    std::deque<PendingFile> pending;

    // Waits for the oldest file, passing its progress on, and writes it.
    const auto writeOldest = [&] {
        PendingFile& oldest = pending.front();
        for (;;) {
            const bool ready =
                oldest.encoded.wait_for(std::chrono::milliseconds(5)) == std::future_status::ready;
            std::optional<std::pair<int, QString>> report;
            {
                const std::lock_guard lock(oldest.progress->lock);
                report.swap(oldest.progress->last);
            }
            if (report && progress) progress(report->first, report->second);
            if (ready) break;
            if (whileWaiting) whileWaiting();
        }
        // It leaves the queue before anything can throw: a failed file is not tried again.
        PendingFile taken = std::move(oldest);
        pending.pop_front();
        const Encoded encoded = taken.encoded.get();  // an encoder's error is thrown here
        WriteImageFile(taken.file->path, [&] { return encoded.bytes; });
        // The PNG encoder's corrected level, as a direct encoding gives it back.
        options.pngLevel = encoded.options.pngLevel;
        if (written) written(taken.file->line, taken.file->path);
    };

    for (const OutputFile& file : plan) {
        if (beforeEach) beforeEach(file);
        render.scale = file.scale;
        RenderedButton image;
        try {
            image = renderer.Render(style, file.caption, render);
        } catch (...) {
            // The files before this one are still written; an error among them is the one
            // reported.
            while (!pending.empty()) writeOldest();
            throw;
        }
        PendingFile next{&file, {}, std::make_shared<ProgressSlot>()};
        EncodeOptions own = encode;
        own.progress = [slot = next.progress](int percent, const QString& text) {
            const std::lock_guard lock(slot->lock);
            slot->last = std::pair{percent, text};
        };
        QImage picture = render.alphaKey ? std::move(image.keyed) : std::move(image.result);
        next.encoded = std::async(std::launch::async, [encoder, own, picture]() mutable {
            QByteArray bytes = encoder(picture, own);
            return Encoded{std::move(bytes), std::move(own)};
        });
        pending.push_back(std::move(next));
        // A failure here ends the plan: the files after it are encoded but never written.
        while (pending.size() > kFilesInFlight) writeOldest();
    }
    while (!pending.empty()) writeOldest();
}

std::vector<qsizetype> EncodedSizes(const ButtonStyle& style, const QString& caption,
                                    ExportOptions& options) {
    ButtonRenderer renderer;
    RenderOptions render;
    render.alphaKey = AlphaKeyOf(style, options);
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
    // Files are written in the plan's order: the one that failed follows those written.
    size_t done = 0;
    const auto show = [&] {
        if (!plan.empty()) state.Button().SetCaption(plan[std::min(done, plan.size() - 1)].caption);
    };
    try {
        WritePlan(
            state.Button().Style(), plan, options, progress,
            [&](int line, const QString& path) {
                ++done;
                if (written) written(line, path);
            },
            [&](const OutputFile&) {
                if (beforeEach) beforeEach();
            },
            beforeEach);
    } catch (...) {
        show();
        throw;
    }
    show();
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
    // The page shows every button at its own size: scale 1 is always among the images.
    const OutputPlan plan =
        PlanPreviewFiles(captions, tempPath, options.format, options.scales.With(1, true));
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

#include "project/saveall.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "export/naming.h"
#include "platform/error.h"
#include "renderer/buttonrenderer.h"
#include "renderer/parallel.h"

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

// An encoder's last progress report, left by its thread for the plan's thread.
struct ProgressSlot {
    std::mutex lock;
    std::optional<std::pair<int, QString>> last;
};

// What a file's job gives back: the file's bytes and the options as the encoder corrected
// them.
struct Encoded {
    QByteArray bytes;
    EncodeOptions options;
};

// A file of a plan on its way: queued, or being rendered and encoded.
struct PendingFile {
    const OutputFile* file;
    std::future<Encoded> encoded;
    std::shared_ptr<ProgressSlot> progress;
};

// Threads that render and encode the files of one plan, each with a renderer of its own:
// every render draws its caption on its own working images, so two files render at once.
// The jobs are taken in the order they were added. Jobs not begun when the workers go are
// dropped; running ones are finished first.
class PlanWorkers {
  public:
    PlanWorkers(const ButtonStyle& style, const RenderOptions& render, const EncodeOptions& encode,
                Encoder encoder, size_t files)
        : style_(style), render_(render), encode_(encode), encoder_(encoder) {
        const size_t cores = std::max(1u, std::thread::hardware_concurrency());
        const size_t count = std::min({kMaxThreads, cores, std::max<size_t>(files, 1)});
        for (size_t i = 0; i < count; ++i) threads_.emplace_back([this, count] { Run(count); });
    }

    ~PlanWorkers() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
            jobs_.clear();
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    PlanWorkers(const PlanWorkers&) = delete;
    PlanWorkers& operator=(const PlanWorkers&) = delete;

    size_t Threads() const { return threads_.size(); }

    // Queues the file; its progress reports go to the slot.
    std::future<Encoded> Add(const OutputFile& file, std::shared_ptr<ProgressSlot> progress) {
        Job job{&file, {}, std::move(progress)};
        std::future<Encoded> result = job.result.get_future();
        {
            const std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
        return result;
    }

  private:
    static constexpr size_t kMaxThreads = 2;

    struct Job {
        const OutputFile* file;
        std::promise<Encoded> result;
        std::shared_ptr<ProgressSlot> progress;
    };

    void Run(size_t workers) {
        // The thread's own copy of the style: its textures are shared, only read.
        const ButtonStyle style = style_;
        ButtonRenderer renderer;
        // Beside another worker a render keeps to its own thread: both cores are busy.
        std::optional<raster::NoSharing> alone;
        if (workers > 1) alone.emplace();
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            try {
                job.result.set_value(RenderAndEncode(style, renderer, job));
            } catch (...) {
                job.result.set_exception(std::current_exception());
            }
        }
    }

    Encoded RenderAndEncode(const ButtonStyle& style, ButtonRenderer& renderer, const Job& job) {
        RenderOptions render = render_;
        render.scale = job.file->scale;
        RenderedButton image = renderer.Render(style, job.file->caption, render);
        EncodeOptions own = encode_;
        own.progress = [slot = job.progress](int percent, const QString& text) {
            const std::lock_guard lock(slot->lock);
            slot->last = std::pair{percent, text};
        };
        QByteArray bytes = encoder_(render.alphaKey ? image.keyed : image.result, own);
        return Encoded{std::move(bytes), std::move(own)};
    }

    const ButtonStyle& style_;
    const RenderOptions render_;
    const EncodeOptions encode_;
    const Encoder encoder_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

void WritePlan(const ButtonStyle& style, const OutputPlan& plan, ExportOptions& options,
               const ProgressFn& progress, const FileWritten& written, const BeforeFile& beforeEach,
               const std::function<void()>& whileWaiting) {
    // The files render and encode on the workers' threads, a few of them ahead; they are
    // written here, in the plan's order, so a failure leaves exactly the files before it.
    RenderOptions render;  // no user interface is served from the workers' threads
    render.alphaKey = AlphaKeyOf(style, options);
    PlanWorkers workers(style, render, EncodeOptionsOf(style, options),
                        FormatOf(options.format).encode, plan.size());
    // Enough files queued that no worker waits for this thread to write one.
    const size_t filesAhead = 2 * workers.Threads();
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
        // A render's or an encoder's error is thrown here, after the files before it are
        // written; the files after it are never written.
        const Encoded encoded = taken.encoded.get();
        WriteImageFile(taken.file->path, [&] { return encoded.bytes; });
        // The PNG encoder's corrected level, as a direct encoding gives it back.
        options.pngLevel = encoded.options.pngLevel;
        if (written) written(taken.file->line, taken.file->path);
    };

    for (const OutputFile& file : plan) {
        if (beforeEach) beforeEach(file);
        auto slot = std::make_shared<ProgressSlot>();
        pending.push_back({&file, workers.Add(file, slot), slot});
        while (pending.size() > filesAhead) writeOldest();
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

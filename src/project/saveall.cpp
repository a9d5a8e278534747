#include "project/saveall.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "export/naming.h"
#include "platform/error.h"
#include "project/buttonstates.h"
#include "renderer/buttonrenderer.h"
#include "renderer/parallel.h"
#include "renderer/raster.h"

StateLayout LayoutOf(const ProjectState& state, const ExportOptions& options) {
    return {state.StatesOn(), options.sprite};
}

StateStyles StateStyles::Of(const ProjectState& project) {
    // While a state is edited the button shows that state: the normal style is read.
    StateStyles styles(StateStyle(project, ButtonState::Normal));
    for (ButtonState s : kExtraStates)
        if (project.State(s).use) styles.styles_[size_t(s)] = StateStyle(project, s);
    return styles;
}

namespace {

// The files of one caption: per scale its sheet, or per state and scale a file.
void PlanCaption(OutputPlan& plan, int line, const QString& caption, const QString& path,
                 ScaleSet scales, const StateLayout& layout) {
    const std::vector<int> scaleList = scales.List();
    if (layout.sprite && layout.states.size() > 1) {
        for (int k : scaleList)
            plan.push_back(
                {line, caption, ScaledFileName(path, k), k, ButtonState::Normal, layout.states});
        return;
    }
    for (ButtonState state : layout.states)
        for (int k : scaleList)
            plan.push_back(
                {line, caption, ScaledFileName(StateFileName(path, state), k), k, state});
}

}  // namespace

OutputPlan PlanButtonFiles(const ProjectState& state, const QStringList& captions,
                           const QString& folder, std::optional<ImageFormat> format,
                           ScaleSet scales, const StateLayout& layout) {
    const QDir dir(folder);
    const QString extension = QLatin1String(FormatOf(format).extension);
    const QString inside = QFileInfo(dir.absolutePath()).absoluteFilePath();
    OutputPlan all;
    for (int i = 0; i < captions.size(); ++i) {
        const QString base = ButtonFileName(captions[i], i + 1, state.Naming()) + extension;
        PlanCaption(all, i, captions[i], base, scales, layout);
    }
    // Lines that give the same name would overwrite each other's file; the last of them
    // writes it, so each file is rendered once.
    OutputPlan plan;
    QHash<QString, size_t> byName;
    for (OutputFile& file : all) {
        const QString name = file.path;
        const auto known = byName.constFind(name);
        if (known != byName.cend()) {
            plan[*known].line = -1;
        } else {
            const QString path = dir.filePath(name);
            if (QFileInfo(path).absolutePath() != inside)
                throw BrevinError(
                    QStringLiteral("The file name %1 leaves the folder %2").arg(name, folder));
        }
        byName.insert(name, plan.size());
        file.path = dir.filePath(name);
        plan.push_back(std::move(file));
    }
    std::erase_if(plan, [](const OutputFile& f) { return f.line < 0; });
    return plan;
}

OutputPlan PlanPreviewFiles(const QStringList& captions, const QString& tempPath,
                            std::optional<ImageFormat> format, ScaleSet scales,
                            const StateLayout& layout) {
    OutputPlan plan;
    for (int i = 0; i < captions.size(); ++i)
        PlanCaption(plan, i, captions[i], tempPath + PreviewImageName(i, format), scales, layout);
    return plan;
}

OutputPlan PlanOneFile(const ProjectState& state, const QString& path, ScaleSet scales,
                       const StateLayout& layout) {
    OutputPlan plan;
    PlanCaption(plan, 0, state.Button().Caption(), path, scales, layout);
    return plan;
}

namespace {

// An encoder's last progress report, left by its thread for the plan's thread.
struct ProgressSlot {
    std::mutex lock;
    std::optional<std::pair<int, QString>> last;
};

// What a file's job gives back: the file's bytes, the options as the encoder corrected
// them and the size of the image encoded.
struct Encoded {
    QByteArray bytes;
    EncodeOptions options;
    QSize size;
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
    PlanWorkers(const StateStyles& styles, const ExportOptions& options, size_t files)
        : styles_(styles), encoder_(FormatOf(options.format).encode) {
        for (int i = 0; i < kButtonStates; ++i) {
            const ButtonStyle& style = styles[ButtonState(i)];
            // No user interface is served from the workers' threads.
            render_[size_t(i)].alphaKey = AlphaKeyOf(style, options);
            encode_[size_t(i)] = EncodeOptionsOf(style, options);
        }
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
        // The thread's own copy of the styles: their textures are shared, only read.
        const StateStyles styles = styles_;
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
                job.result.set_value(RenderAndEncode(styles, renderer, job));
            } catch (...) {
                job.result.set_exception(std::current_exception());
            }
        }
    }

    // The image of one state of the file's caption at the file's scale, as it is encoded.
    QImage Picture(const StateStyles& styles, ButtonRenderer& renderer, const OutputFile& file,
                   ButtonState state) const {
        RenderOptions render = render_[size_t(state)];
        render.scale = file.scale;
        RenderedButton image = renderer.Render(styles[state], file.caption, render);
        return render.alphaKey ? std::move(image.keyed) : std::move(image.result);
    }

    // The states' images stacked top to bottom, each at its own width, left-aligned. What
    // a narrower image leaves free is transparent, or the transparent colour, or else white.
    QImage Sheet(const StateStyles& styles, ButtonRenderer& renderer,
                 const OutputFile& file) const {
        std::vector<QImage> parts;
        int width = 0, height = 0;
        for (ButtonState state : file.sheet) {
            parts.push_back(Picture(styles, renderer, file, state));
            width = std::max(width, parts.back().width());
            height += parts.back().height();
        }
        QImage sheet(width, height, parts.front().format());
        if (sheet.isNull()) styles[ButtonState::Normal].ThrowTooBig(file.scale);
        const EncodeOptions& normal = encode_[0];
        const TColor free = normal.transparent ? *normal.transparent : clWhite;
        sheet.fill(sheet.hasAlphaChannel() ? QColor(Qt::transparent)
                                           : QColor::fromRgb(raster::PixelOf(free)));
        // Every part has the sheet's format: rows are copied as they are.
        int top = 0;
        for (const QImage& part : parts) {
            const size_t bytes = size_t(part.width()) * size_t(part.depth() / 8);
            for (int y = 0; y < part.height(); ++y)
                std::memcpy(sheet.scanLine(top + y), part.constScanLine(y), bytes);
            top += part.height();
        }
        return sheet;
    }

    Encoded RenderAndEncode(const StateStyles& styles, ButtonRenderer& renderer, const Job& job) {
        const OutputFile& file = *job.file;
        const QImage picture = file.sheet.empty() ? Picture(styles, renderer, file, file.state)
                                                  : Sheet(styles, renderer, file);
        EncodeOptions own = encode_[size_t(file.sheet.empty() ? file.state : ButtonState::Normal)];
        own.progress = [slot = job.progress](int percent, const QString& text) {
            const std::lock_guard lock(slot->lock);
            slot->last = std::pair{percent, text};
        };
        QByteArray bytes = encoder_(picture, own);
        return Encoded{std::move(bytes), std::move(own), picture.size()};
    }

    const StateStyles& styles_;
    std::array<RenderOptions, kButtonStates> render_;
    std::array<EncodeOptions, kButtonStates> encode_;
    const Encoder encoder_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

void WritePlan(const StateStyles& styles, const OutputPlan& plan, ExportOptions& options,
               const ProgressFn& progress, const FileWritten& written, const BeforeFile& beforeEach,
               const std::function<void()>& whileWaiting, const ImageWritten& imageWritten) {
    // The files render and encode on the workers' threads, a few of them ahead; they are
    // written here, in the plan's order, so a failure leaves exactly the files before it.
    PlanWorkers workers(styles, options, plan.size());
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
        if (imageWritten) imageWritten(*taken.file, encoded.size);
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
void WritePlanShowingLast(ProjectState& state, const StateStyles& styles, const OutputPlan& plan,
                          ExportOptions& options, const ProgressFn& progress,
                          const FileWritten& written, const std::function<void()>& beforeEach) {
    // Files are written in the plan's order: the one that failed follows those written.
    size_t done = 0;
    const auto show = [&] {
        if (!plan.empty()) state.Button().SetCaption(plan[std::min(done, plan.size() - 1)].caption);
    };
    try {
        WritePlan(
            styles, plan, options, progress,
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
    const OutputPlan plan = PlanButtonFiles(state, captions, folder, options.format, options.scales,
                                            LayoutOf(state, options));
    const StateStyles styles = StateStyles::Of(state);
    WritePlanShowingLast(state, styles, plan, options, progress, written, beforeEach);
    if (options.css) WriteButtonPage(folder, plan, styles);
}

std::vector<PageButton> PageButtonsOf(const OutputPlan& plan, const StateStyles& styles) {
    std::vector<PageButton> buttons;
    std::vector<int> lines;  // the caption line of each button
    for (const OutputFile& file : plan) {
        if (file.scale != 1) continue;
        const size_t index =
            size_t(std::find(lines.begin(), lines.end(), file.line) - lines.begin());
        if (index == lines.size()) {
            lines.push_back(file.line);
            buttons.push_back({file.caption, {}, {}, {}, {}});
        }
        PageButton& button = buttons[index];
        const QString name = QFileInfo(file.path).fileName();
        const std::vector<ButtonState> states =
            file.sheet.empty() ? std::vector<ButtonState>{file.state} : file.sheet;
        for (ButtonState s : states) {
            button.files[size_t(s)] = name;
            button.widths[size_t(s)] = std::max(0, styles[s].FWidth);
            button.heights[size_t(s)] = std::max(0, styles[s].FHeight);
        }
        if (file.state == ButtonState::Normal) {
            // The core: the normal file's name without its extension.
            const qsizetype dot = name.lastIndexOf(u'.');
            button.core = dot > 0 ? name.left(dot) : name;
        }
    }
    return buttons;
}

namespace {

PageOptions PageOptionsOf(const OutputPlan& plan) {
    PageOptions page;
    for (const OutputFile& file : plan) {
        if (!file.sheet.empty()) page.sprite = true;
        if (file.scale > 1 &&
            std::find(page.scales.begin(), page.scales.end(), file.scale) == page.scales.end())
            page.scales.push_back(file.scale);
    }
    std::sort(page.scales.begin(), page.scales.end());
    return page;
}

}  // namespace

QByteArray PreviewButtons(const OutputPlan& plan, const StateStyles& styles) {
    const std::vector<PageButton> buttons = PageButtonsOf(plan, styles);
    return "<style type=\"text/css\">\r\n" + BuildButtonsCss(buttons, PageOptionsOf(plan)) +
           "</style>\r\n" + BuildButtonsMarkup(buttons, true);
}

void WriteButtonPage(const QString& folder, const OutputPlan& plan, const StateStyles& styles) {
    const PageOptions page = PageOptionsOf(plan);
    const std::vector<PageButton> buttons = PageButtonsOf(plan, styles);
    const QDir dir(folder);
    // Written as the images are: whole, or with a clear error and the old file kept.
    WriteImageFile(dir.filePath(QLatin1String(kButtonsCssName)),
                   [&] { return BuildButtonsCss(buttons, page); });
    WriteImageFile(dir.filePath(QLatin1String(kButtonsHtmlName)),
                   [&] { return BuildButtonsHtml(buttons); });
}

QVector<PreviewRecord> WritePreviewImages(ProjectState& state, const QStringList& captions,
                                          const QString& tempPath, ExportOptions& options,
                                          QStringList& cleanup, const ProgressFn& progress,
                                          const std::function<void()>& beforeEach,
                                          QByteArray* liveButtons) {
    // The page shows every button at its own size: scale 1 is always among the images.
    const OutputPlan plan = PlanPreviewFiles(
        captions, tempPath, options.format, options.scales.With(1, true), LayoutOf(state, options));
    QVector<PreviewRecord> records;
    for (const OutputFile& file : plan) {
        cleanup.append(file.path);
        if (file.state != ButtonState::Normal) continue;
        if (file.scale == 1)
            records.append({file.path,
                            state.Button().Width(),
                            state.Button().Height(),
                            {},
                            !file.sheet.empty()});
        else
            records.back().scaled.push_back({file.scale, file.path});
    }
    const StateStyles styles = StateStyles::Of(state);
    WritePlanShowingLast(state, styles, plan, options, progress, {}, beforeEach);
    if (liveButtons && (state.StatesOn().size() > 1 || options.css))
        *liveButtons = PreviewButtons(plan, styles);
    return records;
}

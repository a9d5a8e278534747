#include "project/saveall.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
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
#include <stdexcept>
#include <thread>

#include "export/emailpage.h"
#include "export/naming.h"
#include "platform/cores.h"
#include "platform/error.h"
#include "platform/paths.h"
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

std::optional<ImageMargins> ImageMarginsOf(const StateStyles& styles,
                                           std::span<const ButtonState> states) {
    if (std::none_of(states.begin(), states.end(),
                     [&](ButtonState s) { return styles[s].HasRealAlpha(); }))
        return std::nullopt;
    ImageMargins margins;
    for (ButtonState s : states) margins = margins.United(styles[s].ShadowMargins());
    return margins;
}

std::optional<ImageMargins> ImageMarginsOf(const StateStyles& styles, const OutputPlan& plan) {
    std::array<bool, kButtonStates> drawn{};
    const auto mark = [&](ButtonState s) { drawn[size_t(s)] = true; };
    for (const OutputFile& file : plan) {
        mark(file.state);
        for (ButtonState s : file.sheet) mark(s);
    }
    std::vector<ButtonState> states;
    for (int i = 0; i < kButtonStates; ++i)
        if (drawn[size_t(i)]) states.push_back(ButtonState(i));
    return ImageMarginsOf(styles, states);
}

namespace {

// What a file of an export is, for a message that names it.
QString DescribeFile(const PlannedFile& file) {
    const OutputFile* image = file.image;
    if (!image) {
        if (file.kind == QLatin1String("preview-page")) return QStringLiteral("the preview page");
        return QStringLiteral("the page file ") + QFileInfo(file.path).fileName();
    }
    QString role;
    if (!image->sheet.empty())
        role = QStringLiteral("the sprite sheet");
    else if (image->state != ButtonState::Normal)
        role = QStringLiteral("the %1 image").arg(StateSectionName(image->state));
    if (image->scale > 1)
        role = (role.isEmpty() ? QStringLiteral("the image") : role) +
               QStringLiteral(" at scale %1").arg(image->scale);
    if (file.kind == QLatin1String("preview-image"))
        role = role.isEmpty() ? QStringLiteral("the preview image")
                              : role.replace(0, 4, QStringLiteral("the preview "));
    const QString line =
        QStringLiteral("caption line %1 (\"%2\")").arg(image->line + 1).arg(image->caption);
    return role.isEmpty() ? line : role + QStringLiteral(" of ") + line;
}

}  // namespace

std::vector<PlannedFile> PlannedFilesOf(const OutputPlan& plan, const QString& kind) {
    std::vector<PlannedFile> files;
    for (const OutputFile& file : plan) files.push_back({kind, file.path, &file});
    return files;
}

void RefuseClashingNames(const std::vector<PlannedFile>& files) {
    QHash<QString, size_t> byPath;
    for (size_t i = 0; i < files.size(); ++i) {
        const auto known = byPath.constFind(files[i].path);
        if (known == byPath.cend()) {
            byPath.insert(files[i].path, i);
            continue;
        }
        QString first = DescribeFile(files[*known]);
        first[0] = first[0].toUpper();
        throw BrevinError(
            QStringLiteral("%1 and %2 are both named %3; nothing was written.")
                .arg(first, DescribeFile(files[i]), QFileInfo(files[i].path).fileName()));
    }
}

void RefuseWritingInputs(const std::vector<PlannedFile>& files, const QStringList& inputs) {
    // A file is the same file under any name that leads to it.
    const auto identity = [](const QString& path) -> std::optional<std::pair<dev_t, ino_t>> {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
        return std::pair{info.st_dev, info.st_ino};
    };
    std::vector<std::pair<std::pair<dev_t, ino_t>, QString>> read;
    for (const QString& input : inputs)
        if (const auto id = identity(input)) read.push_back({*id, input});
    if (read.empty()) return;
    for (const PlannedFile& file : files) {
        const auto id = identity(file.path);
        if (!id) continue;
        for (const auto& [readId, input] : read)
            if (readId == *id)
                throw BrevinError(
                    QStringLiteral("The export would write over %1, which it reads; nothing was "
                                   "written.")
                        .arg(QDir::toNativeSeparators(input)));
    }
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
    const QString extension = QLatin1String(FormatOf(format).extension);
    const QString inside = QFileInfo(QDir(folder).absolutePath()).absoluteFilePath();
    // Lines that give the same name repeat each other: the last of them writes every file
    // of that name, so each file is rendered once.
    std::vector<QString> bases;
    QHash<QString, int> lastLineOf;
    for (int i = 0; i < captions.size(); ++i) {
        bases.push_back(ButtonFileName(captions[i], i + 1, state.Naming()) + extension);
        lastLineOf.insert(bases.back(), i);
    }
    OutputPlan plan;
    for (int i = 0; i < captions.size(); ++i)
        if (lastLineOf.value(bases[size_t(i)]) == i)
            PlanCaption(plan, i, captions[i], bases[size_t(i)], scales, layout);
    for (OutputFile& file : plan) {
        const QString name = file.path;
        file.path = InFolder(folder, name);
        if (QFileInfo(file.path).absolutePath() != inside)
            throw BrevinError(
                QStringLiteral("The file name %1 leaves the folder %2").arg(name, folder));
    }
    // Other lines whose files share a name (a state's or a scale's file of one caption and
    // another caption's file) would overwrite each other's images.
    RefuseClashingNames(PlannedFilesOf(plan, QStringLiteral("image")));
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

// The states of a file's image: the sheet's, or its own.
std::vector<ButtonState> StatesOf(const OutputFile& file) {
    return file.sheet.empty() ? std::vector<ButtonState>{file.state} : file.sheet;
}

// A sheet's states that are made transparent by a colour other than the first state's,
// where the format keeps one transparent colour (without alpha edges, which key each state
// on its own).
std::vector<ButtonState> StatesKeyedOtherwise(const StateStyles& styles, const OutputFile& file,
                                              const ExportOptions& options) {
    std::vector<ButtonState> other;
    if (file.sheet.size() < 2 || !FormatOf(options.format).keyColour || AlphaEdgesApply(options))
        return other;
    const auto key = [&](ButtonState s) {
        const std::optional<TColor> c = TransparentColorOf(styles[s], options.transColor);
        return c ? std::optional<QRgb>(raster::PixelOf(*c)) : std::nullopt;
    };
    const std::optional<QRgb> first = key(file.sheet.front());
    for (ButtonState s : file.sheet)
        if (key(s) != first) other.push_back(s);
    return other;
}

// The size in pixels of a file's image: a sheet's states stacked, each at its own width.
// Without margins each is the button's size, with them the button's with the margins.
std::pair<int64_t, int64_t> ImageSizeOf(const StateStyles& styles, const OutputFile& file,
                                        const std::optional<ImageMargins>& margins) {
    int64_t width = 0, height = 0;
    for (ButtonState s : StatesOf(file)) {
        if (margins) {
            const QSize size = styles[s].ImageSize(file.scale, *margins);
            width = std::max<int64_t>(width, size.width());
            height += size.height();
            continue;
        }
        width = std::max<int64_t>(width, int64_t(std::max(0, styles[s].FWidth)) * file.scale);
        height += int64_t(std::max(0, styles[s].FHeight)) * file.scale;
    }
    return {width, height};
}

// Whether the render of a state gives the keyed image: with alpha edges, or with the
// export's margins (real alpha).
bool RendersKeyed(const ButtonStyle& style, const ExportOptions& options,
                  const std::optional<ImageMargins>& margins) {
    return margins || AlphaKeyOf(style, options).has_value();
}

// The bytes one worker holds for a file at most: the largest render of its states, the
// image for the encoder, and for a sheet the state's image copied into it beside it.
int64_t FileBytes(const StateStyles& styles, const OutputFile& file, const ExportOptions& options,
                  const std::optional<ImageMargins>& margins) {
    int64_t render = 0;
    for (ButtonState s : StatesOf(file)) {
        const ButtonStyle& style = styles[s];
        render =
            std::max(render, style.RenderBytes(file.scale, RendersKeyed(style, options, margins),
                                               margins.value_or(ImageMargins{})));
    }
    const auto [width, height] = ImageSizeOf(styles, file, margins);
    const int64_t image = width * height * 4;
    return render + (file.sheet.empty() ? 1 : 2) * image;
}

// Makes the pixels of `image` (ARGB32) of exactly the key's colour transparent.
void MakeKeyTransparent(QImage& image, TColor key) {
    const QRgb transparent = raster::PixelOf(key) & 0x00FFFFFFu;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0x00FFFFFFu) == transparent) row[x] = transparent;
    }
}

// Each kind of file once: its states and scale decide everything checked here.
template <typename Fn>
void ForEachKindOfFile(const OutputPlan& plan, Fn&& fn) {
    std::vector<std::pair<std::vector<ButtonState>, int>> seen;
    for (const OutputFile& file : plan) {
        std::pair<std::vector<ButtonState>, int> kind{StatesOf(file), file.scale};
        if (std::find(seen.begin(), seen.end(), kind) != seen.end()) continue;
        seen.push_back(std::move(kind));
        fn(file);
    }
}

QString StateList(const std::vector<ButtonState>& states) {
    QStringList names;
    for (ButtonState s : states) names << StateSectionName(s);
    return names.join(QStringLiteral(", "));
}

}  // namespace

QImage EncodedPicture(RenderedButton&& image, const FormatInfo& format, bool alphaKey,
                      bool realAlpha, std::optional<TColor> transparent) {
    if (alphaKey) return std::move(image.keyed);
    if (!realAlpha || !format.alpha) return std::move(image.result);
    if (!format.keyColour || !transparent) return std::move(image.keyed);
    QImage keyed = std::move(image.keyed);
    MakeKeyTransparent(keyed, *transparent);
    return keyed;
}

void CheckPlanLimits(const StateStyles& styles, const OutputPlan& plan,
                     const ExportOptions& options) {
    const FormatInfo& format = FormatOf(options.format);
    const int64_t memory = PhysicalMemoryBytes(), budget = RenderMemoryBudget(memory);
    const std::optional<ImageMargins> margins = ImageMarginsOf(styles, plan);
    ForEachKindOfFile(plan, [&](const OutputFile& file) {
        for (ButtonState s : StatesOf(file)) {
            const ButtonStyle& style = styles[s];
            if (style.FWidth < 1 || style.FHeight < 1) {
                const QString whose =
                    s == ButtonState::Normal
                        ? QStringLiteral("the button")
                        : QStringLiteral("the %1 button").arg(StateSectionName(s));
                throw BrevinError(
                    QStringLiteral("There is no image to write: %1 is %2 x %3 pixels.")
                        .arg(whose, QString::number(style.FWidth), QString::number(style.FHeight)));
            }
            if (!style.RenderFits(memory, file.scale, RendersKeyed(style, options, margins),
                                  margins.value_or(ImageMargins{})))
                style.ThrowTooBig(file.scale);
        }
        const auto [width, height] = ImageSizeOf(styles, file, margins);
        if (!FormatHolds(format, width, height)) throw BrevinError(TooLargeFor(format));
        // A sheet holds its parts and itself beside the render of its largest state.
        if (!file.sheet.empty() && FileBytes(styles, file, options, margins) > budget)
            styles[file.sheet.front()].ThrowTooBig(file.scale);
        const std::vector<ButtonState> other = StatesKeyedOtherwise(styles, file, options);
        if (!other.empty() && !format.alpha) {
            throw BrevinError(
                QStringLiteral("The %1 state and the %2 state have different transparent colours, "
                               "and a %3 sprite sheet keeps only one. Write the states as files "
                               "of their own, or choose PNG, WebP or AVIF.")
                    .arg(StateSectionName(file.sheet.front()), StateList(other),
                         QString::fromLatin1(format.label)));
        }
    });
}

size_t PlanWorkerCount(const StateStyles& styles, const OutputPlan& plan,
                       const ExportOptions& options, int64_t budget, size_t cores) {
    int64_t largest = 1;
    const std::optional<ImageMargins> margins = ImageMarginsOf(styles, plan);
    ForEachKindOfFile(plan, [&](const OutputFile& file) {
        largest = std::max(largest, FileBytes(styles, file, options, margins));
    });
    const int64_t fit = std::max<int64_t>(1, budget / largest);
    return size_t(std::min<int64_t>(
        {int64_t(std::max<size_t>(cores, 1)), int64_t(std::max<size_t>(plan.size(), 1)), fit}));
}

size_t WritePlanWorkers(const StateStyles& styles, const OutputPlan& plan,
                        const ExportOptions& options) {
    return PlanWorkerCount(styles, plan, options, RenderMemoryBudget(PhysicalMemoryBytes()),
                           size_t(UsableCores()));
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
    FileContrast contrast;  // measured when the plan asks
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
    PlanWorkers(const StateStyles& styles, const ExportOptions& options,
                const std::optional<ImageMargins>& margins, size_t count, bool contrast)
        : styles_(styles),
          options_(options),
          margins_(margins),
          format_(FormatOf(options.format)),
          encoder_(format_.encode) {
        for (int i = 0; i < kButtonStates; ++i) {
            const ButtonStyle& style = styles[ButtonState(i)];
            // No user interface is served from the workers' threads.
            render_[size_t(i)].alphaKey = AlphaKeyOf(style, options);
            // Every state of a caption in the same room, with alpha also where a state has
            // no shape or shadow of its own.
            render_[size_t(i)].margins = margins;
            render_[size_t(i)].withAlpha = margins.has_value();
            render_[size_t(i)].contrast = contrast;
            encode_[size_t(i)] = EncodeOptionsOf(style, options);
        }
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
    struct Job {
        const OutputFile* file;
        std::promise<Encoded> result;
        std::shared_ptr<ProgressSlot> progress;
    };

    void Run(size_t workers) {
        // The thread's own copy of the styles: their textures are shared, only read.
        const StateStyles styles = styles_;
        ButtonRenderer renderer;
        // Where the workers fill the cores, a render keeps to its own thread; with cores
        // left over its rows are shared with the idle ones.
        std::optional<raster::NoSharing> alone;
        if (workers > 1 && workers >= size_t(UsableCores())) alone.emplace();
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
    // With contrast measured, the state's figure is appended to `contrast`.
    QImage Picture(const StateStyles& styles, ButtonRenderer& renderer, const OutputFile& file,
                   ButtonState state, FileContrast& contrast) const {
        RenderOptions render = render_[size_t(state)];
        render.scale = file.scale;
        RenderedButton rendered = renderer.Render(styles[state], file.caption, render);
        if (render.contrast) contrast.push_back(rendered.contrast);
        return EncodedPicture(std::move(rendered), format_, render.alphaKey.has_value(),
                              margins_.has_value(), encode_[size_t(state)].transparent);
    }

    // The states' images stacked top to bottom, each at its own width, left-aligned. What
    // a narrower image leaves free is transparent, or the transparent colour, or else white.
    QImage Sheet(const StateStyles& styles, ButtonRenderer& renderer, const OutputFile& file,
                 FileContrast& contrast) const {
        // The sheet is made first and each state's image copied into it as it is rendered,
        // so no more than one of them is held beside it.
        // Within the format's largest side (CheckPlanLimits), so the sides fit an int.
        const auto [wide, high] = ImageSizeOf(styles, file, margins_);
        const int width = int(wide), height = int(high);
        // With real alpha in a format that keeps it, every part has its alpha channel.
        const bool realAlpha = margins_ && format_.alpha;
        // States made transparent by different colours: the sheet carries each row's
        // transparency in an alpha channel, from the row's own colour.
        const bool ownKeys = !realAlpha && !StatesKeyedOtherwise(styles, file, options_).empty();
        const bool alpha = ownKeys || realAlpha || render_[0].alphaKey.has_value();
        QImage sheet(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_BGR888);
        if (sheet.isNull()) styles[file.sheet.front()].ThrowTooBig(file.scale);
        const EncodeOptions& first = encode_[size_t(file.sheet.front())];
        // Without a transparent colour, a sheet over the matte is the matte where it is free.
        const TColor free = first.transparent ? *first.transparent
                            : margins_        ? styles[file.sheet.front()].FShapeMatte
                                              : clWhite;
        sheet.fill(alpha ? QColor(Qt::transparent) : QColor::fromRgb(raster::PixelOf(free)));
        int top = 0;
        for (ButtonState state : file.sheet) {
            QImage part = Picture(styles, renderer, file, state, contrast);
            if (ownKeys) part = KeyedPart(part, encode_[size_t(state)].transparent);
            // Every part has the sheet's format: rows are copied as they are.
            if (part.format() != sheet.format() || part.width() > width ||
                top + part.height() > height)
                throw std::logic_error("a state's image does not fit its sprite sheet");
            const size_t bytes = size_t(part.width()) * size_t(part.depth() / 8);
            for (int y = 0; y < part.height(); ++y)
                std::memcpy(sheet.scanLine(top + y), part.constScanLine(y), bytes);
            top += part.height();
        }
        return sheet;
    }

    // The part with an alpha channel: transparent where it has the key colour exactly, as a
    // file of its own with that colour shows it.
    static QImage KeyedPart(const QImage& part, std::optional<TColor> key) {
        QImage keyed = part.convertToFormat(QImage::Format_ARGB32);
        if (keyed.isNull()) throw BrevinError(QStringLiteral("Out of memory"));
        if (key) MakeKeyTransparent(keyed, *key);
        return keyed;
    }

    Encoded RenderAndEncode(const StateStyles& styles, ButtonRenderer& renderer, const Job& job) {
        const OutputFile& file = *job.file;
        FileContrast contrast;
        const QImage picture = file.sheet.empty()
                                   ? Picture(styles, renderer, file, file.state, contrast)
                                   : Sheet(styles, renderer, file, contrast);
        EncodeOptions own = encode_[size_t(file.sheet.empty() ? file.state : file.sheet.front())];
        own.progress = [slot = job.progress](int percent, const QString& text) {
            const std::lock_guard lock(slot->lock);
            slot->last = std::pair{percent, text};
        };
        QByteArray bytes = encoder_(picture, own);
        return Encoded{std::move(bytes), std::move(own), picture.size(), std::move(contrast)};
    }

    const StateStyles& styles_;
    const ExportOptions options_;
    const std::optional<ImageMargins> margins_;
    const FormatInfo& format_;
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
               const std::function<void()>& whileWaiting, const ImageWritten& imageWritten,
               const ContrastFound& contrastFound) {
    // The files render and encode on the workers' threads, a few of them ahead; they are
    // written here, in the plan's order, so a failure leaves exactly the files before it.
    // What can be known before rendering refuses the plan before anything is written.
    CheckPlanLimits(styles, plan, options);
    // As many renders at once as fit in the memory budget together.
    const size_t threads = WritePlanWorkers(styles, plan, options);
    PlanWorkers workers(styles, options, ImageMarginsOf(styles, plan), threads,
                        bool(contrastFound));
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
        if (contrastFound) contrastFound(*taken.file, encoded.contrast);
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
                                    ExportOptions& options,
                                    const std::optional<ImageMargins>& margins) {
    ButtonRenderer renderer;
    RenderOptions render;
    render.alphaKey = AlphaKeyOf(style, options);
    const ButtonState normal[] = {ButtonState::Normal};
    render.margins = margins ? margins : ImageMarginsOf(StateStyles(style), normal);
    render.withAlpha = render.margins.has_value();
    const std::optional<TColor> transparent = TransparentColorOf(style, options.transColor);
    std::vector<qsizetype> sizes;
    for (int k : options.scales.List()) {
        render.scale = k;
        const QImage image =
            EncodedPicture(renderer.Render(style, caption, render), FormatOf(options.format),
                           render.alphaKey.has_value(), render.withAlpha, transparent);
        sizes.push_back(EncodeButtonImage(image, style, options).size());
    }
    return sizes;
}

std::vector<QRect> ButtonBoxesOf(const StateStyles& styles, const OutputFile& file,
                                 const std::optional<ImageMargins>& margins) {
    const ImageMargins room = margins.value_or(ImageMargins{});
    const int k = std::max(1, file.scale);
    std::vector<QRect> boxes;
    int top = 0;
    for (ButtonState s : StatesOf(file)) {
        const ButtonStyle& style = styles[s];
        const QSize image = style.ImageSize(k, room);
        boxes.push_back(QRect(ScaledLength(room.left, k), top + ScaledLength(room.top, k),
                              ScaledLength(std::max(0, style.FWidth), k),
                              ScaledLength(std::max(0, style.FHeight), k)));
        top += image.height();
    }
    return boxes;
}

namespace {

// WritePlan for the project's button, which shows the caption of the last file begun once
// the plan ends, however it ends.
void WritePlanShowingLast(ProjectState& state, const StateStyles& styles, const OutputPlan& plan,
                          ExportOptions& options, const ProgressFn& progress,
                          const FileWritten& written, const std::function<void()>& beforeEach,
                          const ContrastFound& contrastFound = {}) {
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
            beforeEach, {}, contrastFound);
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
    // The images and the page files never replace a texture the project reads.
    std::vector<PlannedFile> files = PlannedFilesOf(plan, QStringLiteral("image"));
    const OutputPlan fallback = FallbackPlanOf(state, captions, folder, options);
    for (PlannedFile& file : PlannedFilesOf(fallback, QStringLiteral("image")))
        files.push_back(std::move(file));
    if (options.css)
        for (const char* name : {kButtonsCssName, kButtonsHtmlName})
            files.push_back({"page", InFolder(folder, QLatin1String(name))});
    if (options.email) {
        CheckEmailPlan(plan);
        files.push_back({"page", InFolder(folder, QLatin1String(kButtonsEmailName))});
    }
    RefuseWritingInputs(files, state.TextureFilesRead());
    if (options.css || options.email)
        for (const QString& warning : RefusedLinkWarnings(plan, state.Links())) state.Warn(warning);
    const StateStyles styles = StateStyles::Of(state);
    WritePlanShowingLast(state, styles, plan, options, progress, written, beforeEach);
    WriteFallbackPlan(styles, fallback, options, written);
    if (options.css) WriteButtonPage(folder, plan, styles, options, state.Links());
    if (options.email) WriteEmailPage(folder, plan, styles, state.Links());
}

namespace {

// The smallest scale of a plan's files: the page's plain images.
int BaseScaleOf(const OutputPlan& plan) {
    int base = 0;
    for (const OutputFile& file : plan)
        if (base == 0 || file.scale < base) base = file.scale;
    return std::max(1, base);
}

}  // namespace

std::vector<PageButton> PageButtonsOf(const OutputPlan& plan, const StateStyles& styles,
                                      const QStringList& links) {
    std::vector<PageButton> buttons;
    std::vector<int> lines;  // the caption line of each button
    // Without scale 1 the page names the files of the smallest scale by their scale-1 names.
    const int base = BaseScaleOf(plan);
    for (const OutputFile& file : plan) {
        if (file.scale != base) continue;
        const size_t index =
            size_t(std::find(lines.begin(), lines.end(), file.line) - lines.begin());
        if (index == lines.size()) {
            lines.push_back(file.line);
            buttons.push_back({file.caption, {}, {}, {}, {}, {}, false});
            if (file.line >= 0 && file.line < links.size())
                buttons.back().href = SafeLink(links[file.line]);
        }
        PageButton& button = buttons[index];
        const QString name = UnscaledFileName(QFileInfo(file.path).fileName(), base);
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

PageOptions PageOptionsOf(const OutputPlan& plan, const StateStyles& styles,
                          const ExportOptions& options) {
    PageOptions page;
    page.baseClass = options.cssClass;
    if (FallbackApplies(options))
        page.fallbackExtension = QLatin1String(FormatOf(ImageFormat::Png).extension);
    page.baseScale = BaseScaleOf(plan);
    page.margins = ImageMarginsOf(styles, plan).value_or(ImageMargins{});
    for (const OutputFile& file : plan) {
        if (!file.sheet.empty()) page.sprite = true;
        if (file.scale > page.baseScale &&
            std::find(page.scales.begin(), page.scales.end(), file.scale) == page.scales.end())
            page.scales.push_back(file.scale);
    }
    std::sort(page.scales.begin(), page.scales.end());
    return page;
}

}  // namespace

QByteArray PreviewButtons(const OutputPlan& plan, const StateStyles& styles,
                          const ExportOptions& options) {
    const std::vector<PageButton> buttons = PageButtonsOf(plan, styles);
    // The preview's images have no fallback files.
    ExportOptions page = options;
    page.fallbackPng = false;
    return "<style type=\"text/css\">\r\n" +
           BuildButtonsCss(buttons, PageOptionsOf(plan, styles, page)) + "</style>\r\n" +
           BuildButtonsMarkup(buttons, true, page.cssClass);
}

void WriteButtonPage(const QString& folder, const OutputPlan& plan, const StateStyles& styles,
                     const ExportOptions& options, const QStringList& links) {
    const PageOptions page = PageOptionsOf(plan, styles, options);
    const std::vector<PageButton> buttons = PageButtonsOf(plan, styles, links);
    const QDir dir(folder);
    // Written as the images are: whole, or with a clear error and the old file kept.
    WriteImageFile(dir.filePath(QLatin1String(kButtonsCssName)),
                   [&] { return BuildButtonsCss(buttons, page); });
    WriteImageFile(dir.filePath(QLatin1String(kButtonsHtmlName)),
                   [&] { return BuildButtonsHtml(buttons, page.baseClass); });
}

OutputPlan FallbackPlanOf(const ProjectState& state, const QStringList& captions,
                          const QString& folder, const ExportOptions& options) {
    if (!FallbackApplies(options)) return {};
    return PlanButtonFiles(state, captions, folder, ImageFormat::Png, options.scales,
                           LayoutOf(state, options));
}

void WriteFallbackPlan(const StateStyles& styles, const OutputPlan& plan,
                       const ExportOptions& options, const FileWritten& written,
                       const ImageWritten& imageWritten) {
    if (plan.empty()) return;
    ExportOptions png = options;
    png.format = ImageFormat::Png;
    WritePlan(styles, plan, png, {}, written, {}, {}, imageWritten);
}

QStringList RefusedLinkWarnings(const OutputPlan& plan, const QStringList& links) {
    QStringList warnings;
    std::vector<int> lines;  // each line once, in the plan's order
    for (const OutputFile& file : plan) {
        if (file.line < 0 || file.line >= links.size() || file.caption.trimmed().isEmpty() ||
            std::find(lines.begin(), lines.end(), file.line) != lines.end())
            continue;
        lines.push_back(file.line);
        if (const std::optional<QString> why = LinkRefusal(links[file.line]))
            warnings << QStringLiteral(
                            "the link of caption line %1 (\"%2\") %3; the pages link "
                            "\"#\" there instead")
                            .arg(file.line + 1)
                            .arg(links[file.line], *why);
    }
    return warnings;
}

void CheckEmailPlan(const OutputPlan& plan) {
    for (const OutputFile& file : plan)
        if (file.sheet.size() > 1)
            throw BrevinError(
                QStringLiteral("The e-mail page needs an image of each button alone, and sprite "
                               "sheets hold its states in one: switch off the sprite sheets or "
                               "the e-mail page"));
}

void WriteEmailPage(const QString& folder, const OutputPlan& plan, const StateStyles& styles,
                    const QStringList& links) {
    CheckEmailPlan(plan);
    EmailOptions email;
    for (const OutputFile& file : plan) email.scale = std::max(email.scale, file.scale);
    email.margins = ImageMarginsOf(styles, plan).value_or(ImageMargins{});
    const std::vector<PageButton> buttons = PageButtonsOf(plan, styles, links);
    // Written as the images are: whole, or with a clear error and the old file kept.
    WriteImageFile(QDir(folder).filePath(QLatin1String(kButtonsEmailName)),
                   [&] { return BuildEmailHtml(buttons, email); });
}

QVector<PreviewRecord> WritePreviewImages(ProjectState& state, const QStringList& captions,
                                          const QString& tempPath, ExportOptions& options,
                                          QStringList& cleanup, const ProgressFn& progress,
                                          const std::function<void()>& beforeEach,
                                          QByteArray* liveButtons) {
    // The page shows every button at its own size: scale 1 is always among the images.
    const OutputPlan plan = PlanPreviewFiles(
        captions, tempPath, options.format, options.scales.With(1, true), LayoutOf(state, options));
    const StateStyles styles = StateStyles::Of(state);
    // With a drop shadow the page shows the whole image, the shadow around the button.
    const ImageMargins room = ImageMarginsOf(styles, plan).value_or(ImageMargins{});
    QVector<PreviewRecord> records;
    QHash<QString, qsizetype> recordOf;  // the record of each normal scale-1 file
    for (const OutputFile& file : plan) {
        cleanup.append(file.path);
        if (file.state != ButtonState::Normal) continue;
        if (file.scale == 1) recordOf.insert(file.path, records.size());
        if (file.scale == 1)
            records.append({file.path,
                            state.Button().Width() + room.left + room.right,
                            state.Button().Height() + room.top + room.bottom,
                            {},
                            !file.sheet.empty()});
        else
            records.back().scaled.push_back({file.scale, file.path});
    }
    // The table's contrast column: the normal state's figure (a sheet's first).
    WritePlanShowingLast(state, styles, plan, options, progress, {}, beforeEach,
                         [&](const OutputFile& file, const FileContrast& contrast) {
                             const auto record = recordOf.constFind(file.path);
                             if (record != recordOf.cend() && !contrast.empty())
                                 records[*record].contrast = contrast.front();
                         });
    if (liveButtons && (state.StatesOn().size() > 1 || options.css))
        *liveButtons = PreviewButtons(plan, styles, options);
    return records;
}

#pragma once
// What an export writes, as a plan, and the writing of plans: "save all buttons", the
// preview images and "save one button" in the window, and brevin-render. A plan lists
// each file with the caption whose image it holds. Every file is rendered from the style
// value before it is written, so the files are right whether or not a window shows them,
// and the button on screen is not driven through the captions.

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "export/previewpage.h"
#include "export/writers.h"
#include "project/projectstate.h"

// One file of an export: the caption line (from 0) whose image it holds, its caption, its
// path, the output scale of its image and the button state it shows. A file with a `sheet`
// is a sprite sheet: the images of those states stacked top to bottom.
struct OutputFile {
    int line;
    QString caption;
    QString path;
    int scale = 1;
    ButtonState state = ButtonState::Normal;
    std::vector<ButtonState> sheet = {};
};
using OutputPlan = std::vector<OutputFile>;

// A file an export writes: its kind ("image", "css", "html", "preview-image",
// "preview-page"), its path, and the plan's file of an image.
struct PlannedFile {
    QString kind, path;
    const OutputFile* image = nullptr;
};

// The files of a plan, each of this kind.
std::vector<PlannedFile> PlannedFilesOf(const OutputPlan& plan, const QString& kind);

// Throws BrevinError naming both files when two of them have one path (a caption's state
// or scale file and another caption's file, a caption and a preview image, ...): one would
// overwrite the other. Nothing is written before an export has passed this.
void RefuseClashingNames(const std::vector<PlannedFile>& files);

// Throws BrevinError naming the file when a file of the export is one of `inputs` (the
// project, its captions file, its textures), by its path or another link to it: writing it
// would replace what the export reads. Nothing is written before an export has passed this.
void RefuseWritingInputs(const std::vector<PlannedFile>& files, const QStringList& inputs);

// The states an export writes (normal first, in the order of a sprite sheet) and whether
// they go into one sprite sheet per caption. A sheet of the normal state alone is the
// normal file.
struct StateLayout {
    std::vector<ButtonState> states{ButtonState::Normal};
    bool sprite = false;
};
// The project's states that are on, as options.sprite lays them out.
StateLayout LayoutOf(const ProjectState& state, const ExportOptions& options);

// The styles of an export's states. A state without a style of its own is drawn in the
// normal one.
class StateStyles {
  public:
    explicit StateStyles(const ButtonStyle& normal) { styles_[0] = normal; }
    // The project's button and the styles of its states that are on (StateStyle).
    static StateStyles Of(const ProjectState& project);
    const ButtonStyle& operator[](ButtonState state) const {
        const auto& own = styles_[size_t(state)];
        return own ? *own : *styles_[0];
    }

  private:
    std::array<std::optional<ButtonStyle>, kButtonStates> styles_;
};

// The room around the button in every image of an export, at scale 1. When one of the
// export's states has real alpha (a shape or a drop shadow), every image of the export is
// rendered with the drop shadows' margins of all its states together (ImageMargins::United)
// and with an alpha channel, so that the states of a caption have one size and their button
// one place: PNG and WebP keep the alpha, the other formats get the images over the matte.
// nullopt when no state has real alpha: the images are the button's size, as they always were.
std::optional<ImageMargins> ImageMarginsOf(const StateStyles& styles,
                                           std::span<const ButtonState> states);
// The same for the states of the plan's files.
std::optional<ImageMargins> ImageMarginsOf(const StateStyles& styles, const OutputPlan& plan);

// Where the button lies in the file's image, in its pixels, per state of the image (a sheet's
// top to bottom), for images rendered with `margins` (ImageMarginsOf).
std::vector<QRect> ButtonBoxesOf(const StateStyles& styles, const OutputFile& file,
                                 const std::optional<ImageMargins>& margins);

// The image of a render as the format encodes it: with alpha edges the keyed image; with
// real alpha (the export's margins) in a format that keeps alpha the keyed image too, where
// the transparent colour of a format that keeps one is transparent as well, as its
// transparency entry would have shown it (an image with alpha is written without one);
// otherwise the 24-bit image, which with real alpha is over the matte.
QImage EncodedPicture(RenderedButton&& image, const FormatInfo& format, bool alphaKey,
                      bool realAlpha, std::optional<TColor> transparent);

// Called after each written file with its line and path.
using FileWritten = std::function<void(int line, const QString& path)>;

// "Save all buttons" into `folder`: folder + ButtonFileName + the format's extension, and
// for each further scale the same name with "@kx" before the extension (ScaledFileName),
// each name once, in the order of the lines that write them. Lines that give the same
// name repeat each other; the last of them writes its files, so the result is the same as
// writing every line and each file is rendered once. A name that would leave the folder,
// or a file of one line named as another line's file of another kind (RefuseClashingNames),
// throws BrevinError before anything is written.
// Per caption, each state of `layout` gets its file (StateFileName) at each scale, or one
// sprite sheet per scale carries the normal name.
OutputPlan PlanButtonFiles(const ProjectState& state, const QStringList& captions,
                           const QString& folder, std::optional<ImageFormat> format,
                           ScaleSet scales = {}, const StateLayout& layout = {});

// The preview images: file i is tempPath + PreviewImageName(i, format), one per line, with
// its further scales beside it.
OutputPlan PlanPreviewFiles(const QStringList& captions, const QString& tempPath,
                            std::optional<ImageFormat> format, ScaleSet scales = {},
                            const StateLayout& layout = {});

// "Save one button": the button's own caption into `path` as it is, with its further
// scales beside it.
OutputPlan PlanOneFile(const ProjectState& state, const QString& path, ScaleSet scales = {},
                       const StateLayout& layout = {});

// Throws BrevinError with the message a run would give for the first file of the plan that
// cannot be written, for every limit known without rendering: a state's button without
// pixels, a working image larger than the renderer takes or than the memory budget, an
// image (a sheet: its states together) larger than the format holds, and a sheet whose
// states are transparent in different colours in a format that keeps only one. WritePlan
// checks this first; a dry run asks it.
void CheckPlanLimits(const StateStyles& styles, const OutputPlan& plan,
                     const ExportOptions& options);

// How many files of the plan render at once: one per core of `cores`, no more than the plan
// has files, and no more than fit in `budget` bytes together (each with its largest render,
// and a sheet's parts and the sheet); at least one.
size_t PlanWorkerCount(const StateStyles& styles, const OutputPlan& plan,
                       const ExportOptions& options, int64_t budget, size_t cores);

// How many files WritePlan renders at once here: PlanWorkerCount with the memory budget of
// this machine and the cores this thread may use (UsableCores).
size_t WritePlanWorkers(const StateStyles& styles, const OutputPlan& plan,
                        const ExportOptions& options);

// Runs as each file of a plan is handed to the threads that render it.
using BeforeFile = std::function<void(const OutputFile& file)>;

// Called after each written file with the size of its image in pixels.
using ImageWritten = std::function<void(const OutputFile& file, const QSize& size)>;

// The caption's contrast against its face in each state's image of a file (one for a file,
// one per state of a sheet, in its order; contrast.h), none where the caption has no figure.
using FileContrast = std::vector<std::optional<CaptionContrast>>;
// Called after `imageWritten` with the file's contrast.
using ContrastFound = std::function<void(const OutputFile& file, const FileContrast& contrast)>;

// For each file in order: its caption is rendered in `style` at the file's scale and the
// image is written in options.format, with alpha edges where AlphaEdgesApply and with the
// plan's ImageMarginsOf. Files render
// and encode on worker threads, two at once where there are two cores, a few files ahead;
// they are written in order, on this thread, and `progress` and `written` are called here.
// `beforeEach` runs here as each file is handed to the workers, `whileWaiting` while this
// thread waits for a file (the window processes pending events in both). A failure throws
// BrevinError: the files before the one that failed are written, no file after it, and
// nothing of it. `imageWritten` is called after `written`. With `contrastFound`, every
// render also measures its caption's contrast (RenderOptions::contrast), given to it after
// `imageWritten`; without, no render measures.
void WritePlan(const StateStyles& styles, const OutputPlan& plan, ExportOptions& options,
               const ProgressFn& progress = {}, const FileWritten& written = {},
               const BeforeFile& beforeEach = {}, const std::function<void()>& whileWaiting = {},
               const ImageWritten& imageWritten = {}, const ContrastFound& contrastFound = {});
inline void WritePlan(const ButtonStyle& style, const OutputPlan& plan, ExportOptions& options,
                      const ProgressFn& progress = {}, const FileWritten& written = {},
                      const BeforeFile& beforeEach = {},
                      const std::function<void()>& whileWaiting = {}) {
    WritePlan(StateStyles(style), plan, options, progress, written, beforeEach, whileWaiting);
}

// The buttons of a save-all plan for buttons.css and buttons.html: one per caption line
// that has files, with the file names (scale 1, relative to the folder) and sizes of its
// states, and as its href the SafeLink of the line's link in `links` (the project's link
// list; none for a line past its end).
std::vector<PageButton> PageButtonsOf(const OutputPlan& plan, const StateStyles& styles,
                                      const QStringList& links = {});
// Writes buttons.css and buttons.html for the plan into the folder, replacing them; throws
// BrevinError as the image files do.
void WriteButtonPage(const QString& folder, const OutputPlan& plan, const StateStyles& styles,
                     const ExportOptions& options = {}, const QStringList& links = {});

// A warning for each link the pages refuse (LinkRefusal) among those of the plan's lines
// that a page links: a caption that is not blank. The pages link "#" there instead.
QStringList RefusedLinkWarnings(const OutputPlan& plan, const QStringList& links);
// Throws BrevinError when the plan's images cannot make the e-mail page: sprite sheets of
// more than one state, which an e-mail's image would show whole.
void CheckEmailPlan(const OutputPlan& plan);
// Writes buttons-email.html for the plan into the folder (BuildEmailHtml: the images of the
// plan's largest scale at their scale-1 size, with the plan's ImageMarginsOf), replacing it;
// throws BrevinError as the image files do.
void WriteEmailPage(const QString& folder, const OutputPlan& plan, const StateStyles& styles,
                    const QStringList& links);
// The PNG fallback of a save-all plan (FallbackApplies): the same files as PNG, planned as
// PlanButtonFiles plans them; none when it does not apply.
OutputPlan FallbackPlanOf(const ProjectState& state, const QStringList& captions,
                          const QString& folder, const ExportOptions& options);
// Writes the fallback plan as WritePlan does, in PNG with the options' PNG settings.
void WriteFallbackPlan(const StateStyles& styles, const OutputPlan& plan,
                       const ExportOptions& options, const FileWritten& written = {},
                       const ImageWritten& imageWritten = {});
// The buttons of a plan as the preview page shows them under its table: a style element
// with their CSS and their markup (BuildPreviewPage's liveButtons).
QByteArray PreviewButtons(const OutputPlan& plan, const StateStyles& styles,
                          const ExportOptions& options = {});

// The sizes in bytes of the files of `caption` at each of options.scales (ascending), encoded
// in memory as WritePlan would write them. `margins` are the export's (ImageMarginsOf); nullopt
// takes the style's own: its drop shadow's room where it has real alpha.
std::vector<qsizetype> EncodedSizes(const ButtonStyle& style, const QString& caption,
                                    ExportOptions& options,
                                    const std::optional<ImageMargins>& margins = std::nullopt);

// PlanButtonFiles with the project's states (LayoutOf), then WritePlan, then with
// options.css the page files (WriteButtonPage) and with options.email the e-mail page
// (WriteEmailPage, refused before anything is written when CheckEmailPlan throws); the
// links the pages refuse are the project's warnings (RefusedLinkWarnings). Afterwards the button
// shows the caption of the last file begun, also when writing it failed.
void WriteAllButtons(ProjectState& state, const QStringList& captions, const QString& folder,
                     ExportOptions& options, const ProgressFn& progress = {},
                     const FileWritten& written = {}, const std::function<void()>& beforeEach = {});

// PlanPreviewFiles with options.scales and scale 1, a record per line at the button's current
// size (its larger files in `scaled`), every path added to `cleanup` before anything is
// written, then WritePlan. Afterwards the button shows the
// caption of the last file begun.
// With states on or options.css, `liveButtons` gets the buttons for the page's live part
// (PreviewButtons); the state images are among the files written and in `cleanup`.
QVector<PreviewRecord> WritePreviewImages(ProjectState& state, const QStringList& captions,
                                          const QString& tempPath, ExportOptions& options,
                                          QStringList& cleanup, const ProgressFn& progress = {},
                                          const std::function<void()>& beforeEach = {},
                                          QByteArray* liveButtons = nullptr);

#include "project/saveall.h"

#include <gtest/gtest.h>
#include <webp/decode.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>

#include "avif.h"
#include "pinned_thread.h"
#include "platform/error.h"
#include "project/buttonstates.h"
#include "renderer/buttonrenderer.h"

TEST(SaveAll, ZeroLinesWriteNothingAndEveryLineOneFileInOrder) {
    QTemporaryDir dir;
    ProjectState state;
    ExportOptions options;
    WriteAllButtons(state, {}, dir.path(), options);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    QStringList order;
    options.format = ImageFormat::Bmp;
    WriteAllButtons(state, {"B", "A"}, dir.path(), options, {}, [&](int i, const QString& path) {
        order << QString::number(i) + ":" + QFileInfo(path).fileName();
    });
    EXPECT_EQ(order, (QStringList{"0:up_b.bmp", "1:up_a.bmp"}));
    EXPECT_EQ(state.Button().Caption(), "A");
}

TEST(SaveAll, LinesOfOneFileNameRenderOnceAndTheLastWins) {
    QTemporaryDir dir;
    ProjectState state;
    state.Button().SetWidth(60);
    state.Button().SetHeight(20);
    ExportOptions options;
    options.format = ImageFormat::Bmp;
    QStringList order;
    WriteAllButtons(state, {"A", "B", "a", "C", "b"}, dir.filePath("."), options, {},
                    [&](int i, const QString& path) {
                        order << QString::number(i) + ":" + QFileInfo(path).fileName();
                    });
    EXPECT_EQ(order, (QStringList{"2:up_a.bmp", "3:up_c.bmp", "4:up_b.bmp"}));
    // The same files as writing every line.
    QTemporaryDir every;
    for (const char* caption : {"A", "B", "a", "C", "b"})
        WriteAllButtons(state, {caption}, every.path(), options);
    for (const char* name : {"up_a.bmp", "up_b.bmp", "up_c.bmp"}) {
        QFile once(dir.filePath(name)), all(every.filePath(name));
        ASSERT_TRUE(once.open(QIODevice::ReadOnly) && all.open(QIODevice::ReadOnly));
        EXPECT_EQ(once.readAll(), all.readAll()) << name;
    }

    // A list of nothing but empty lines is one file, the last line's.
    const QStringList empty(ProjectState::kMaxCaptionLines, QString());
    const OutputPlan files = PlanButtonFiles(state, empty, dir.path(), ImageFormat::Png);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].line, ProjectState::kMaxCaptionLines - 1);
}

TEST(SaveAll, PreviewImagesAreNamedByLineIndex) {
    QTemporaryDir dir;
    ProjectState state;
    state.Button().SetWidth(40);
    state.Button().SetHeight(12);
    ExportOptions options;
    options.format = ImageFormat::Jpeg;
    // Holds an entry beforehand to show that the export appends to the list: 1 + 11 gives the 12
    // checked below.
    QStringList captions, cleanup{"earlier"};
    for (int i = 0; i < 11; ++i) captions << QString::number(i);
    const QString temp = dir.path() + "/";
    const QVector<PreviewRecord> records =
        WritePreviewImages(state, captions, temp, options, cleanup);
    ASSERT_EQ(records.size(), 11);
    EXPECT_EQ(records[0].path, temp + "_trenn_00.jpg");
    EXPECT_EQ(records[9].path, temp + "_trenn_09.jpg");
    // The zero is a fixed part of the name and not padding to two digits, so index 10 becomes 010.
    EXPECT_EQ(records[10].path, temp + "_trenn_010.jpg");
    EXPECT_EQ(records[10].width, 40);
    EXPECT_EQ(records[10].height, 12);
    EXPECT_EQ(cleanup.size(), 12);
    for (const PreviewRecord& r : records)
        EXPECT_TRUE(QFileInfo::exists(r.path)) << r.path.toStdString();
}

TEST(SaveAll, TheButtonIsNotDrivenAndShowsTheLastCaptionBegun) {
    QTemporaryDir dir;
    ProjectState state;
    state.Button().SetWidth(40);
    state.Button().SetHeight(12);
    state.Button().SetCaption("start");
    int renders = 0;
    // The signal carries true or false, and adding the bool counts only the changes to busy. Zero
    // therefore means that the control never signalled a render of its own.
    QObject::connect(&state.Button(), &TZandel::busyChanged, [&](bool busy) { renders += busy; });
    ExportOptions options;
    options.format = ImageFormat::Bmp;
    WriteAllButtons(state, {"A", "B", "C"}, dir.path(), options);
    QStringList cleanup;
    WritePreviewImages(state, {"D", "E"}, dir.path() + "/", options, cleanup);
    EXPECT_EQ(renders, 0);
    EXPECT_EQ(state.Button().Caption(), "E");

    // A file that cannot be written ends the export; the button shows its line.
    ASSERT_TRUE(QDir(dir.path()).mkdir("up_y.bmp"));
    // The folder made above occupies the name of line Y's file. That stops the write for any user,
    // where a missing write permission would not stop root.
    EXPECT_THROW(WriteAllButtons(state, {"X", "Y", "Z"}, dir.path(), options), BrevinError);
    EXPECT_EQ(state.Button().Caption(), "Y");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("up_z.bmp")));
    EXPECT_EQ(renders, 0);
}

TEST(SaveAll, FurtherScalesAreNamedBesideTheFile) {
    const struct {
        const char* path;
        const char* at2;
    } cases[] = {
        {"/out/x.png", "/out/x@2x.png"},
        {"/out.d/name", "/out.d/name@2x"},
        {"/out/archive.tar.webp", "/out/archive.tar@2x.webp"},
        {"rel.jpg", "rel@2x.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ScaledFileName(c.path, 1), c.path);
        EXPECT_EQ(ScaledFileName(c.path, 2), c.at2);
        EXPECT_EQ(UnscaledFileName(c.at2, 2), c.path);
        EXPECT_EQ(UnscaledFileName(c.path, 2), c.path);
    }
    ProjectState state;
    state.Button().SetCaption("Home");
    const OutputPlan one = PlanOneFile(state, "/out/x.png", ScaleSet::Of({1, 2, 3}));
    ASSERT_EQ(one.size(), 3u);
    EXPECT_EQ(one[2].path, "/out/x@3x.png");
    EXPECT_EQ(one[2].scale, 3);
    // Save all: each line's scales in order, the name rules applied once per scale.
    const OutputPlan all =
        PlanButtonFiles(state, {"A", "a"}, "/out", ImageFormat::Png, ScaleSet::Of({2, 1}));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].path, "/out/up_a.png");
    EXPECT_EQ(all[1].path, "/out/up_a@2x.png");
    EXPECT_EQ(all[1].line, 1);
}

TEST(SaveAll, ThePreviewAlwaysHasTheButtonsOwnSize) {
    QTemporaryDir dir;
    ProjectState state;
    state.Button().SetWidth(30);
    state.Button().SetHeight(10);
    ExportOptions options;
    options.format = ImageFormat::Bmp;
    // Scale 1 is not in the set, yet the preview image itself must still be 30 x 10. The 2x image
    // is an extra file, listed in the record's scaled member.
    options.scales = ScaleSet::Of({2});
    QStringList cleanup;
    const QVector<PreviewRecord> records =
        WritePreviewImages(state, {"a", "b"}, dir.path() + "/", options, cleanup);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(QImage(records[1].path).size(), QSize(30, 10));
    ASSERT_EQ(records[1].scaled.size(), 1u);
    EXPECT_EQ(QImage(records[1].scaled[0].second).size(), QSize(60, 20));
    // Two captions with two files each: the scaled images are listed for cleanup as well.
    EXPECT_EQ(cleanup.size(), 4);
}

// Files render and encode on several threads; each is the image a render on this thread
// gives, and they are written in the plan's order.
TEST(SaveAll, FilesRenderedBesideEachOtherAreTheImagesOfALoneRender) {
    QTemporaryDir dir;
    ProjectState state;
    state.Button().SetWidth(70);
    state.Button().SetHeight(24);
    state.Button().SetSampling(3);
    state.Button().SetShadowed(true);  // text drawn on the working image, then blurred
    ExportOptions options;
    options.format = ImageFormat::Png;
    const QStringList captions = {"One", "Two", "Three", "Four", "Five", "Six", "Seven"};
    QStringList order;
    WriteAllButtons(state, captions, dir.path(), options, {},
                    [&](int line, const QString&) { order << captions[line]; });
    EXPECT_EQ(order, captions);
    for (const QString& caption : captions) {
        SCOPED_TRACE(caption.toStdString());
        // The caption is passed in separately because the export leaves only the last one in the
        // button, while the style is the same for all seven.
        QImage alone = RenderButton(state.Button().Style(), caption);
        const QImage written(dir.filePath("up_" + caption.toLower() + ".png"));
        ASSERT_FALSE(written.isNull());
        // Comparing two QImages also takes their formats into account, and a PNG read back need
        // not have the format of the render, so both sides are converted first.
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
                  alone.convertToFormat(QImage::Format_RGB32));
    }
}

TEST(SaveAll, AFileThatCannotRenderRefusesThePlanBeforeAnythingIsWritten) {
    QTemporaryDir dir;
    ProjectState state;
    // Renders at scale 1; at scale 3 the working image would be wider than allowed.
    state.Button().SetWidth(12000);
    state.Button().SetHeight(4);
    state.Button().SetSampling(1);
    ExportOptions options;
    options.format = ImageFormat::Bmp;
    OutputPlan plan;
    for (int i = 0; i < 6; ++i)
        plan.push_back(
            {i, QString::number(i), dir.filePath(QString::number(i) + ".bmp"), i == 3 ? 3 : 1});
    QStringList written;
    try {
        WritePlan(state.Button().Style(), plan, options, {},
                  [&](int, const QString& path) { written << QFileInfo(path).fileName(); });
        ADD_FAILURE() << "the plan was written";
    } catch (const BrevinError& e) {
        // The factor the render would use: 1 at scale 3.
        EXPECT_TRUE(e.message().contains("12000 x 4 pixels at anti-alias factor 3"))
            << e.message().toStdString();
    }
    EXPECT_TRUE(written.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(SaveAll, AFileThatCannotBeWrittenLeavesTheFilesBeforeItAndNoneAfter) {
    QTemporaryDir dir;
    ProjectState state;
    state.Button().SetWidth(20);
    state.Button().SetHeight(8);
    ExportOptions options;
    options.format = ImageFormat::Bmp;
    // A folder where file 3 should be: only writing it shows that it cannot be written.
    ASSERT_TRUE(QDir(dir.path()).mkdir("3.bmp"));
    OutputPlan plan;
    for (int i = 0; i < 6; ++i)
        plan.push_back({i, QString::number(i), dir.filePath(QString::number(i) + ".bmp")});
    QStringList written;
    EXPECT_THROW(
        WritePlan(state.Button().Style(), plan, options, {},
                  [&](int, const QString& path) { written << QFileInfo(path).fileName(); }),
        BrevinError);
    EXPECT_EQ(written, (QStringList{"0.bmp", "1.bmp", "2.bmp"}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"0.bmp", "1.bmp", "2.bmp"}));
}

namespace {

// A small project with a hover and a pressed look.
void UseStates(ProjectState& state) {
    state.Button().SetWidth(64);
    state.Button().SetHeight(22);
    state.SetStateUsed(ButtonState::Hover, true);
    state.SetStateOverride(ButtonState::Hover, "colors.background", QString("$0000C0FF"));
    state.SetStateUsed(ButtonState::Pressed, true);
    // The pressed look is 26 high against 22 for the other two, so mixed-up states or wrong
    // offsets in a sheet show in the sizes and not only in the colours.
    state.SetStateOverride(ButtonState::Pressed, "dimensions.butheight", QString("26"));
}

// Drops the alpha channel and gives both sides one format, so that comparisons are about colour
// only.
QImage Rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(SaveAll, EachStateIsWrittenInItsOwnStyleBesideTheNormalFile) {
    QTemporaryDir dir;
    ProjectState state;
    UseStates(state);
    ExportOptions options;
    options.scales = ScaleSet::Of({1, 2});
    QStringList names;
    WriteAllButtons(state, {"Home"}, dir.path(), options, {},
                    [&](int, const QString& path) { names << QFileInfo(path).fileName(); });
    // All scales of one look come before the next look, and the state's suffix stands before the
    // @2x.
    EXPECT_EQ(names, (QStringList{"up_home.png", "up_home@2x.png", "up_home_hover.png",
                                  "up_home_hover@2x.png", "up_home_pressed.png",
                                  "up_home_pressed@2x.png"}));
    for (ButtonState s : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed}) {
        SCOPED_TRACE(int(s));
        // For Normal this has to return the name unchanged, since up_home.png is the file written
        // above.
        const QString name = StateFileName("up_home.png", s);
        RenderOptions twice;
        twice.scale = 2;
        EXPECT_EQ(Rgb(QImage(dir.filePath(name))), Rgb(RenderButton(StateStyle(state, s), "Home")));
        EXPECT_EQ(Rgb(QImage(dir.filePath(ScaledFileName(name, 2)))),
                  Rgb(RenderButton(StateStyle(state, s), "Home", twice)));
    }
    EXPECT_EQ(QImage(dir.filePath("up_home_pressed.png")).height(), 26);
    EXPECT_FALSE(QFile::exists(dir.filePath("buttons.css")));
}

TEST(SaveAll, ASpriteSheetStacksTheStatesImagesAndThePageUsesIt) {
    QTemporaryDir separate, sheets;
    ProjectState state;
    UseStates(state);
    ExportOptions options;
    WriteAllButtons(state, {"Home", "About"}, separate.path(), options);
    options.sprite = true;
    options.css = true;
    QStringList names;
    WriteAllButtons(state, {"Home", "About"}, sheets.path(), options, {},
                    [&](int, const QString& path) { names << QFileInfo(path).fileName(); });
    EXPECT_EQ(names, (QStringList{"up_home.png", "up_about.png"}));
    for (const char* caption : {"home", "about"}) {
        SCOPED_TRACE(caption);
        const QString name = QStringLiteral("up_%1.png").arg(caption);
        const QImage sheet = Rgb(QImage(sheets.filePath(name)));
        ASSERT_EQ(sheet.size(), QSize(64, 22 + 22 + 26));
        int top = 0;
        for (ButtonState s : {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed}) {
            const QImage part = Rgb(QImage(separate.filePath(StateFileName(name, s))));
            EXPECT_EQ(sheet.copy(0, top, part.width(), part.height()), part) << int(s);
            top += part.height();
        }
    }
    // The page files: a class per caption, the hover and pressed places in the sheet, alike
    // for every sheet and so written once on the base class.
    QFile css(sheets.filePath("buttons.css"));
    ASSERT_TRUE(css.open(QIODevice::ReadOnly));
    const QByteArray rules = css.readAll();
    EXPECT_TRUE(rules.contains(".b-up-home { background-image: url(\"up_home.png\"); }"))
        << rules.toStdString();
    EXPECT_TRUE(rules.contains(".b:hover, .b:focus-visible { background-position: 0 -22px; }"))
        << rules.toStdString();
    // The taller pressed state has its own size.
    EXPECT_TRUE(
        rules.contains(".b:active {\n\twidth: 64px;\n\theight: 26px;\n"
                       "\tbackground-position: 0 -44px;\n}"))
        << rules.toStdString();
    EXPECT_TRUE(QFile::exists(sheets.filePath("buttons.html")));
}

TEST(SaveAll, RendersAtOnceAreAsManyAsFitInTheBudgetTogether) {
    ProjectState state;
    state.Button().SetWidth(300);
    state.Button().SetHeight(100);
    state.Button().SetSampling(9);
    const ButtonStyle style = state.Button().Style();
    const StateStyles styles(style);
    ExportOptions options;
    OutputPlan plan;
    for (int i = 0; i < 4; ++i) plan.push_back({i, "x", "/out/x.png", 3});
    // One render at scale 3 and S = 9 holds its working image of 8100 x 2700 pixels at least.
    const int64_t one = style.RenderBytes(3, false);
    ASSERT_GT(one, int64_t(8100) * 2700 * 4);
    struct Case {
        int64_t budget;
        size_t cores, workers;
    };
    const Case cases[] = {
        {one, 2, 1},          // one render takes the budget: alone
        {one * 3 / 2, 2, 1},  // not two of them
        {one * 3, 2, 2},      // two fit
        {one * 3, 1, 1},      // one core
        {one * 100, 3, 3},    // one per core
        {one * 100, 16, 4},   // never more than the files
        {one / 2, 2, 1},      // the render itself refuses; the count stays one
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanWorkerCount(styles, plan, options, c.budget, c.cores), c.workers)
            << c.budget << " " << c.cores;
    // Two plain files fit where two sheets do not: a sheet holds its parts and the sheet
    // beside the render.
    const int64_t twoFiles = 2 * (one + int64_t(900) * 300 * 4);
    EXPECT_EQ(PlanWorkerCount(styles, plan, options, twoFiles, 2), 2u);
    const std::vector<ButtonState> all{ButtonState::Normal, ButtonState::Hover,
                                       ButtonState::Pressed};
    const OutputPlan sheets(2, OutputFile{0, "x", "/out/x.png", 3, ButtonState::Normal, all});
    EXPECT_EQ(PlanWorkerCount(styles, sheets, options, twoFiles, 2), 1u);
}

TEST(SaveAll, WorkersFollowTheAffinityMask) {
    // Small files, many of them: the cores the exporter may use decide, as under taskset.
    ProjectState state;
    const StateStyles styles(state.Button().Style());
    ExportOptions options;
    OutputPlan plan;
    for (int i = 0; i < 64; ++i) plan.push_back({i, "x", "/out/x.png", 1});
    for (int cores : {1, 2}) {
        SCOPED_TRACE(cores);
        if (PinnedThread::MaskCores() < cores) continue;
        const PinnedThread pinned(cores);
        ASSERT_TRUE(pinned.Ok());
        EXPECT_EQ(WritePlanWorkers(styles, plan, options), size_t(cores));
    }
    EXPECT_EQ(WritePlanWorkers(styles, plan, options),
              size_t(std::min(PinnedThread::MaskCores(), 64)));
}

TEST(SaveAll, SaveAllNeverWritesOverATextureOfTheProject) {
    QTemporaryDir dir;
    QImage texture(8, 8, QImage::Format_RGB32);
    texture.fill(Qt::red);
    ASSERT_TRUE(texture.save(dir.filePath("up_bg.bmp")));
    const QString project = dir.filePath("p.btn");
    {
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[texture]\r\nusete=1\r\nfilete=up_bg.bmp\r\n[text]\r\nmorecaptions=bg\r\n");
    }
    ProjectState state;
    state.ReadProjectFile(project);
    ExportOptions options;
    options.format = ImageFormat::Bmp;
    EXPECT_THROW(WriteAllButtons(state, state.Captions(), dir.path(), options), BrevinError);
    EXPECT_EQ(QImage(dir.filePath("up_bg.bmp")).convertToFormat(QImage::Format_RGB32), texture);
}

namespace {

// A rounded button of 64 x 22 whose hover state alone has a drop shadow and whose pressed
// state is taller: the shadow's room is left 9, top 6, right 9, bottom 12 for every image.
void UseShapedStates(ProjectState& state) {
    UseStates(state);
    state.Button().SetShapeRadius(8);
    state.SetStateOverride(ButtonState::Hover, "dropshadow.use", QString("1"));
    state.SetStateOverride(ButtonState::Hover, "dropshadow.y", QString("3"));
    state.SetStateOverride(ButtonState::Hover, "dropshadow.blur", QString("6"));
}

constexpr ButtonState kAllStates[] = {ButtonState::Normal, ButtonState::Hover,
                                      ButtonState::Pressed};

// An image file as written; a WebP file through libwebp and an AVIF file through libavif, with
// its alpha channel where the file has one.
QImage ReadImage(const QString& path) {
    if (path.endsWith(".avif")) {
        const AvifDecoded avif = DecodeAvifFile(path);
        const QImage image = avif.Image();
        return avif.alpha ? image : image.convertToFormat(QImage::Format_RGBX8888);
    }
    if (!path.endsWith(".webp")) return QImage(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, size_t(bytes.size()), &features) != VP8_STATUS_OK) return {};
    int width = 0, height = 0;
    uint8_t* rgba = WebPDecodeRGBA(data, size_t(bytes.size()), &width, &height);
    if (!rgba) return {};
    const QImage image =
        QImage(rgba, width, height, width * 4,
               features.has_alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888)
            .copy();
    WebPFree(rgba);
    return image;
}

}  // namespace

TEST(SaveAll, AStateWithRealAlphaGivesEveryImageOfTheExportTheShadowsRoomAndAlpha) {
    QTemporaryDir separate, sheets;
    ProjectState state;
    UseShapedStates(state);
    const StateStyles styles = StateStyles::Of(state);
    ASSERT_EQ(ImageMarginsOf(styles, kAllStates), (ImageMargins{9, 6, 9, 12}));
    // Without a shape or a shadow in any state there is no room.
    const ButtonState normalOnly[] = {ButtonState::Normal};
    EXPECT_EQ(ImageMarginsOf(StateStyles(ProjectState().Button().Style()), normalOnly),
              std::nullopt);

    ExportOptions options;
    WriteAllButtons(state, {"Home"}, separate.path(), options);
    const QSize sizes[] = {{82, 40}, {82, 40}, {82, 44}};
    for (ButtonState s : kAllStates) {
        SCOPED_TRACE(int(s));
        const QImage image(separate.filePath(StateFileName("up_home.png", s)));
        ASSERT_EQ(image.size(), sizes[int(s)]);
        // Each has its alpha channel: outside the rounded corner and the shadow nothing is
        // drawn, and the middle of the button is opaque.
        ASSERT_TRUE(image.hasAlphaChannel());
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(9 + 32, 6 + 11)), 255);
        const QPoint below(9 + 32, image.height() - 12 + 3);
        if (s == ButtonState::Hover) {
            EXPECT_GT(qAlpha(image.pixel(below)), 0) << "the shadow below";
        } else {
            EXPECT_EQ(qAlpha(image.pixel(9, 6)), 0) << "outside the corner";
            EXPECT_EQ(qAlpha(image.pixel(below)), 0);
        }
    }

    // A sheet stacks the whole images; the buttons' boxes lie in it at the room's offset.
    options.sprite = true;
    WriteAllButtons(state, {"Home"}, sheets.path(), options);
    const QImage sheet = QImage(sheets.filePath("up_home.png"));
    ASSERT_EQ(sheet.size(), QSize(82, 40 + 40 + 44));
    int top = 0;
    for (ButtonState s : kAllStates) {
        const QImage part = QImage(separate.filePath(StateFileName("up_home.png", s)));
        EXPECT_EQ(sheet.copy(0, top, part.width(), part.height()), part) << int(s);
        top += part.height();
    }
    const OutputPlan plan = PlanButtonFiles(state, {"Home"}, sheets.path(), options.format, {},
                                            LayoutOf(state, options));
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(ButtonBoxesOf(styles, plan[0], ImageMarginsOf(styles, plan)),
              (std::vector<QRect>{{9, 6, 64, 22}, {9, 46, 64, 22}, {9, 86, 64, 26}}));
}

// Where the formats draw what lies outside the rounded corner: transparent in PNG, WebP and
// AVIF (lossy AVIF nearly), the matte colour in the others (JPEG and a reduced GIF nearly).
TEST(SaveAll, FormatsWithoutAlphaShowTheShapeOverTheMatte) {
    const struct {
        ImageFormat format;
        bool alpha;
        int tolerance;
    } cases[] = {
        {ImageFormat::Png, true, 0},  {ImageFormat::Webp, true, 0},   {ImageFormat::Bmp, false, 0},
        {ImageFormat::Gif, false, 8}, {ImageFormat::Jpeg, false, 12}, {ImageFormat::Avif, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FormatOf(c.format).name);
        QTemporaryDir dir;
        ProjectState state;
        UseShapedStates(state);
        state.Button().SetShapeMatte(TColor(0x0000C000));  // green
        ExportOptions options;
        options.format = c.format;
        options.gifReduction = grQuantize;
        options.jpegQuality = 100;
        WriteAllButtons(state, {"Home"}, dir.path(), options);
        const QString name = QLatin1String("up_home") + FormatOf(c.format).extension;
        // The normal image has no shadow of its own: its room is the matte, as is the pixel
        // outside the corner.
        const QImage image = ReadImage(dir.filePath(name));
        ASSERT_EQ(image.size(), QSize(82, 40));
        EXPECT_EQ(image.hasAlphaChannel(), c.alpha);
        for (const QPoint at : {QPoint(0, 0), QPoint(9, 6), QPoint(72, 27)}) {
            SCOPED_TRACE(at.x());
            const QRgb pixel = image.pixel(at);
            if (c.alpha) {
                EXPECT_LE(qAlpha(pixel), c.tolerance);
                continue;
            }
            EXPECT_NEAR(qRed(pixel), 0, c.tolerance);
            EXPECT_NEAR(qGreen(pixel), 0xC0, c.tolerance);
            EXPECT_NEAR(qBlue(pixel), 0, c.tolerance);
        }
    }
}

// AVIF keeps the alpha the PNG files have, real alpha (shapes, a drop shadow) and alpha edges:
// lossless, pixel for pixel; lossy, near them.
TEST(SaveAll, AvifKeepsTheAlphaOfShapesShadowsAndAlphaEdges) {
    const struct {
        const char* name;
        bool shaped;
        bool alphaEdges;
        int quality;
        int tolerance;
    } cases[] = {
        {"shape and shadow, lossless", true, false, 100, 0},
        {"alpha edges, lossless", false, true, 100, 0},
        {"shape and shadow, lossy", true, false, 80, 24},
        {"alpha edges, lossy", false, true, 80, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir png, avif;
        ProjectState state;
        if (c.shaped) {
            UseShapedStates(state);
        } else {
            UseStates(state);
            state.SetAntiAliasIndex(2);  // the edges get partial alpha
        }
        ExportOptions options;
        options.transColor = c.alphaEdges ? tcBackground : tcNone;
        options.alphaEdges = c.alphaEdges;
        WriteAllButtons(state, {"Home"}, png.path(), options);
        options.format = ImageFormat::Avif;
        options.avifQuality = c.quality;
        WriteAllButtons(state, {"Home"}, avif.path(), options);
        for (ButtonState s : kAllStates) {
            SCOPED_TRACE(int(s));
            const QImage expected = QImage(png.filePath(StateFileName("up_home.png", s)))
                                        .convertToFormat(QImage::Format_RGBA8888);
            const QImage actual = ReadImage(avif.filePath(StateFileName("up_home.avif", s)));
            ASSERT_TRUE(expected.hasAlphaChannel());
            ASSERT_EQ(actual.size(), expected.size());
            EXPECT_TRUE(actual.hasAlphaChannel());
            int largest = 0;
            bool someTransparent = false;
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x) {
                    const QRgb e = expected.pixel(x, y), a = actual.pixel(x, y);
                    someTransparent |= qAlpha(e) == 0;
                    largest = std::max(largest, std::abs(qAlpha(e) - qAlpha(a)));
                    // Colour under transparency is not seen.
                    if (qAlpha(e) == 0) continue;
                    for (int shift : {0, 8, 16})
                        largest = std::max(
                            largest, std::abs(int(e >> shift & 0xFF) - int(a >> shift & 0xFF)));
                }
            EXPECT_TRUE(someTransparent);
            EXPECT_LE(largest, c.tolerance);
        }
    }
}

// An image with an alpha channel is written without a transparency entry: the transparent
// colour is transparent in its alpha channel, inside the shape too.
TEST(SaveAll, TheTransparentColourStaysTransparentInAShapedPng) {
    for (bool alphaEdges : {false, true}) {
        SCOPED_TRACE(alphaEdges);
        QTemporaryDir dir;
        ProjectState state;
        state.Button().SetWidth(64);
        state.Button().SetHeight(22);
        state.Button().SetShapeRadius(8);
        ExportOptions options;
        options.transColor = tcBackground;
        options.alphaEdges = alphaEdges;
        WriteAllButtons(state, {""}, dir.path(), options);
        const QImage image(dir.filePath("up_.png"));
        ASSERT_EQ(image.size(), QSize(64, 22));
        ASSERT_TRUE(image.hasAlphaChannel());
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(32, 11)), 0) << "the face has the transparent colour";
    }
}

// The file-size probe encodes what the export writes: the images with the shadow's room and
// alpha.
TEST(SaveAll, TheProbeGivesTheSizesOfTheFilesOfAShapedButton) {
    for (ImageFormat format :
         {ImageFormat::Png, ImageFormat::Bmp, ImageFormat::Webp, ImageFormat::Avif}) {
        SCOPED_TRACE(FormatOf(format).name);
        QTemporaryDir dir;
        ProjectState state;
        state.Button().SetWidth(64);
        state.Button().SetHeight(22);
        state.Button().SetShapeRadius(8);
        state.Button().SetDropShadow(true);
        ExportOptions options;
        options.format = format;
        options.scales = ScaleSet::Of({1, 2});
        WriteAllButtons(state, {"Home"}, dir.path(), options);
        const QString name = QLatin1String("up_home") + FormatOf(format).extension;
        const std::vector<qsizetype> sizes = EncodedSizes(state.Button().Style(), "Home", options);
        EXPECT_EQ(sizes, (std::vector<qsizetype>{
                             QFileInfo(dir.filePath(name)).size(),
                             QFileInfo(dir.filePath(ScaledFileName(name, 2))).size()}));
    }
}

// The room of a drop shadow counts in what the format holds: refused before anything is
// written, as an image that large is.
TEST(SaveAll, TheShadowsRoomCountsInTheLargestSideOfTheFormat) {
    QTemporaryDir dir;
    ProjectState state;
    state.Button().SetWidth(30000);
    state.Button().SetHeight(2);
    state.Button().SetSampling(1);
    state.Button().SetDropShadow(true);
    state.Button().SetDropShadowX(40000);
    state.Button().SetDropShadowY(0);
    state.Button().SetDropShadowBlur(0);
    ExportOptions options;
    options.format = ImageFormat::Jpeg;
    const OutputPlan plan = PlanButtonFiles(state, {"a"}, dir.path(), options.format);
    const StateStyles styles = StateStyles::Of(state);
    try {
        CheckPlanLimits(styles, plan, options);
        ADD_FAILURE() << "a 70000 pixels wide image was not refused";
    } catch (const BrevinError& e) {
        EXPECT_EQ(e.message(), TooLargeFor(FormatOf(ImageFormat::Jpeg)));
    }
    // Without the shadow it fits.
    state.Button().SetDropShadow(false);
    EXPECT_NO_THROW(CheckPlanLimits(StateStyles::Of(state), plan, options));
}

// The preview shows each image whole, the shadow around the button.
TEST(SaveAll, ThePreviewShowsTheImageWithItsShadow) {
    QTemporaryDir dir;
    ProjectState state;
    UseShapedStates(state);
    ExportOptions options;
    QStringList cleanup;
    const QVector<PreviewRecord> records =
        WritePreviewImages(state, {"a"}, dir.path() + "/", options, cleanup);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(QSize(records[0].width, records[0].height), QSize(82, 40));
    EXPECT_EQ(QImage(records[0].path).size(), QSize(82, 40));
}

// Each caption line's button links the line's link, as SafeLink writes it; a line past the
// list, an empty link and a refused one link "#". Only lines a page links are warned about.
TEST(SaveAll, PageButtonsLinkTheirLinesLinksAndRefusedOnesAreWarned) {
    QTemporaryDir dir;
    ProjectState state;
    const QStringList captions = {"Home", "About", "", "News", "Contact"};
    const QStringList links = {" https://example.org/ ", "javascript:alert(1)", "vbscript:x", ""};
    const OutputPlan plan = PlanButtonFiles(state, captions, dir.path(), ImageFormat::Png);
    const std::vector<PageButton> buttons = PageButtonsOf(plan, StateStyles::Of(state), links);
    ASSERT_EQ(buttons.size(), 5u);
    QStringList hrefs;
    for (const PageButton& button : buttons) hrefs << button.href;
    EXPECT_EQ(hrefs, (QStringList{"https://example.org/", "", "", "", ""}));
    EXPECT_EQ(RefusedLinkWarnings(plan, links),
              QStringList{"the link of caption line 2 (\"javascript:alert(1)\") runs script "
                          "(javascript:); the pages link \"#\" there instead"});
    EXPECT_TRUE(PageButtonsOf(plan, StateStyles::Of(state))[0].href.isEmpty());
}

// Save all writes the e-mail page beside the images, warns of the links it refuses, and
// refuses sprite sheets of several states before anything is written.
TEST(SaveAll, TheEmailPageIsWrittenBesideTheImagesOrRefusedBeforeThem) {
    QTemporaryDir dir;
    ProjectState state;
    QStringList warnings;
    state.SetWarningHandler([&](const QString& w) { warnings << w; });
    state.SetLinks({"https://example.org/", "javascript:alert(1)"});
    ExportOptions options;
    options.email = true;
    options.scales = ScaleSet::Of({1, 2});
    WriteAllButtons(state, {"Home", "About"}, dir.path(), options);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{"buttons-email.html", "up_about.png", "up_about@2x.png", "up_home.png",
                           "up_home@2x.png"}));
    QFile page(dir.filePath("buttons-email.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    EXPECT_TRUE(html.contains("<a href=\"https://example.org/\"><img src=\"up_home@2x.png\""));
    EXPECT_TRUE(html.contains("<a href=\"#\"><img src=\"up_about@2x.png\""));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith("the link of caption line 2")) << warnings[0].toStdString();

    QTemporaryDir sheets;
    state.SetStateUsed(ButtonState::Hover, true);
    options.sprite = true;
    try {
        WriteAllButtons(state, {"Home"}, sheets.path(), options);
        FAIL() << "expected an error";
    } catch (const BrevinError& e) {
        EXPECT_TRUE(e.message().startsWith("The e-mail page needs an image of each button alone"))
            << e.message().toStdString();
    }
    EXPECT_TRUE(QDir(sheets.path()).entryList(QDir::Files).isEmpty());
    // A sheet of the normal state alone is the normal image.
    state.SetStateUsed(ButtonState::Hover, false);
    WriteAllButtons(state, {"Home"}, sheets.path(), options);
    EXPECT_TRUE(QFileInfo::exists(sheets.filePath("buttons-email.html")));
}

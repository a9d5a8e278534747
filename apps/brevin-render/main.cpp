// brevin-render: turns a project file into its button images, without a display.
//
// It starts from the editor's initial button, reads the project over it with the
// program's own loader, renders every caption line in order and writes each image with
// the save-all file name and the chosen writer. Keys set on the command line and a caption
// list from a file are written over the project's keys before the loader reads them.

#include <unistd.h>

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "export/exportoptions.h"
#include "export/naming.h"
#include "export/writers.h"
#include "platform/error.h"
#include "platform/memory.h"
#include "platform/paths.h"
#include "platform/version.h"
#include "project/buttonstates.h"
#include "project/projectkeys.h"
#include "project/projectoverrides.h"
#include "project/projectstate.h"
#include "project/saveall.h"
#include "project/settings.h"

namespace {

constexpr int kExitOk = 0, kExitError = 1, kExitUsage = 2;

void PrintErr(const QString& text) {
    std::fprintf(stderr, "brevin-render: %s\n", text.toLocal8Bit().constData());
}

int Usage(const QString& problem, const QCommandLineParser& parser) {
    PrintErr(problem);
    std::fprintf(stderr, "%s", parser.helpText().toLocal8Bit().constData());
    return kExitUsage;
}

bool ParseInt(const QString& text, int lo, int hi, int& out) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < lo || v > hi) return false;
    out = v;
    return true;
}

// A progress bar on a terminal, one line per written file otherwise.
class Reporter {
  public:
    Reporter(bool quiet, int total) : quiet_(quiet), total_(total), tty_(isatty(fileno(stdout))) {}
    void Written(int done, const QString& path) {
        if (quiet_) return;
        if (!tty_) {
            std::printf("%s\n", QDir::toNativeSeparators(path).toLocal8Bit().constData());
            return;
        }
        constexpr int kWidth = 30;
        const int filled = total_ > 0 ? done * kWidth / total_ : kWidth;
        std::printf("\r[%s%s] %d/%d %s\x1b[K", QByteArray(filled, '#').constData(),
                    QByteArray(kWidth - filled, ' ').constData(), done, total_,
                    QFileInfo(path).fileName().toLocal8Bit().constData());
        if (done == total_) std::printf("\n");
        std::fflush(stdout);
    }

  private:
    bool quiet_;
    int total_;
    bool tty_;
};

// The text of the captions file, "-" for standard input; nullopt once the error is printed.
std::optional<QString> ReadCaptionsText(const QString& name) {
    const bool stdIn = name == QLatin1String("-");
    const QString shown = stdIn ? QStringLiteral("standard input") : name;
    const auto fail = [&](const QString& why) {
        PrintErr(QStringLiteral("Cannot read the captions from %1: %2").arg(shown, why));
        return std::nullopt;
    };
    FILE* file = stdIn ? stdin : std::fopen(QFile::encodeName(name).constData(), "rb");
    if (!file) return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // A caption list is far smaller than a project file may be.
    constexpr qint64 kMaxBytes = ProjectState::kMaxProjectFileSize;
    QByteArray bytes;
    char buffer[1 << 16];
    size_t got = 0;
    while (bytes.size() <= kMaxBytes && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, qsizetype(got));
    const int error = std::ferror(file) ? errno : 0;
    if (!stdIn) std::fclose(file);
    if (error) return fail(QString::fromLocal8Bit(std::strerror(error)));
    if (bytes.size() > kMaxBytes) return fail(QStringLiteral("more than 16 MiB"));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) return fail(QStringLiteral("not UTF-8 text"));
    return text;
}

// Says what a set value that does not read as its key's type comes to: the project's
// loader reads it as a file's value would be read.
void WarnUnread(const KeySetting& setting) {
    const QString name = setting.key.section + u'.' + setting.key.name;
    const bool colour = setting.key.key && setting.key.key->type == KeyType::Colour;
    const QString what = colour ? QStringLiteral("a colour") : QStringLiteral("a number");
    QString outcome;
    if (setting.key.state == ButtonState::Normal) {
        if (colour) return;  // the loader stops with its error
        outcome = QStringLiteral("the key reads as its default, %1")
                      .arg(setting.key.key->Fallback(false));
    } else if (!setting.key.key) {
        outcome = QStringLiteral("the state is off");
    } else {
        outcome = QStringLiteral("the state follows the normal style there");
    }
    PrintErr(QStringLiteral("warning: --set %1: \"%2\" is not %3; %4")
                 .arg(name, setting.value, what, outcome));
}

// The --json document of the files. With `imageSizes`, the files are written: each has its
// size in bytes, an image of the plan its size in pixels. Without, a dry run's.
void PrintJson(const std::vector<PlannedFile>& files, const QHash<QString, QSize>* imageSizes) {
    QJsonArray entries;
    for (const PlannedFile& file : files) {
        QJsonObject entry{{"kind", file.kind}, {"path", QDir::toNativeSeparators(file.path)}};
        if (const OutputFile* image = file.image) {
            entry.insert("caption", image->caption);
            entry.insert("scale", image->scale);
            if (image->sheet.empty()) {
                entry.insert("state", StateSectionName(image->state));
            } else {
                QJsonArray states;
                for (ButtonState state : image->sheet) states.append(StateSectionName(state));
                entry.insert("sheet", states);
            }
        }
        if (imageSizes) {
            entry.insert("bytes", QFileInfo(file.path).size());
            const auto size = imageSizes->constFind(file.path);
            if (file.kind == QLatin1String("image") && size != imageSizes->cend()) {
                entry.insert("width", size->width());
                entry.insert("height", size->height());
            }
        }
        entries.append(entry);
    }
    const QByteArray json =
        QJsonDocument(QJsonObject{{"dryRun", !imageSizes}, {"files", entries}}).toJson();
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    KeepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own notes about the headless platform are not the user's business; set
    // BREVIN_DEBUG to see them.
    if (qEnvironmentVariableIsEmpty("BREVIN_DEBUG"))
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
            if (type == QtCriticalMsg || type == QtFatalMsg) PrintErr(msg);
        });
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("brevin-render"));
    QGuiApplication::setApplicationVersion(kVersion);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the button images of a Brevin project."));
    const QCommandLineOption outputOpt(
        {"o", "output"}, "Folder to write into (default: the current folder).", "DIR");
    const QCommandLineOption formatOpt({"f", "format"},
                                       FormatNames() + " (default: the project's format).", "FMT");
    const QCommandLineOption pngOpt("png-level", "PNG compression level 0-9 (default 9).", "N");
    const QCommandLineOption jpegOpt("jpeg-quality", "JPEG quality 0-100 (default: the project's).",
                                     "N");
    const QCommandLineOption gifOpt(
        "gif-reduction", "none | windows20 | windows256 | netscape | quantize (default none).",
        "R");
    const QCommandLineOption alphaOpt(
        "alpha", "PNG and WebP: an alpha channel from the transparent colour (alpha edges).");
    const QCommandLineOption noAlphaOpt("no-alpha", "No alpha edges, whatever the project says.");
    const QCommandLineOption scalesOpt(
        "scales", "Output scales, a list of 1, 2 and 3 such as 1,2 (default: the project's).",
        "LIST");
    const QCommandLineOption webpQualityOpt("webp-quality", "Lossy WebP at quality 0-100.", "N");
    const QCommandLineOption webpLosslessOpt("webp-lossless", "Lossless WebP.");
    const QCommandLineOption spriteOpt(
        "sprite", "One sprite sheet per caption with the states on (normal, hover, pressed).");
    const QCommandLineOption cssOpt("css", "Also write buttons.css and buttons.html into DIR.");
    const QCommandLineOption previewOpt("preview",
                                        "Also write the preview page and its images into DIR.");
    const QCommandLineOption dryRunOpt(
        "dry-run", "Print the names of the files it would write, one a line; write nothing.");
    const QCommandLineOption quietOpt({"q", "quiet"}, "No progress output.");
    const QCommandLineOption captionsOpt(
        "captions",
        "The captions, one a line, from a UTF-8 file (- for standard input) in place of the "
        "project's.",
        "FILE");
    const QCommandLineOption setOpt(
        "set",
        "Sets a key of the project file before it is read, such as colors.font=clRed or "
        "hover.colors.background=$0000FF00; may be repeated.",
        "SECTION.KEY=VALUE");
    const QCommandLineOption jsonOpt(
        "json",
        "After writing, print one JSON document with every file written instead of the "
        "progress; with --dry-run, the files it would write.");
    parser.addOptions({outputOpt, formatOpt, pngOpt, jpegOpt, gifOpt, alphaOpt, noAlphaOpt,
                       scalesOpt, webpQualityOpt, webpLosslessOpt, spriteOpt, cssOpt, previewOpt,
                       dryRunOpt, quietOpt, captionsOpt, setOpt, jsonOpt});
    const QCommandLineOption helpOpt = parser.addHelpOption();
    const QCommandLineOption versionOpt = parser.addVersionOption();
    parser.addPositionalArgument("PROJECT", "The project file (.btn) to export.");

    if (!parser.parse(QCoreApplication::arguments())) return Usage(parser.errorText(), parser);
    if (parser.isSet(helpOpt)) {
        std::printf("%s", parser.helpText().toLocal8Bit().constData());
        return kExitOk;
    }
    if (parser.isSet(versionOpt)) {
        std::printf("brevin-render %s\n", qPrintable(kVersion));
        return kExitOk;
    }
    const QStringList args = parser.positionalArguments();
    if (args.size() != 1) return Usage("expected exactly one PROJECT file", parser);

    ProjectState state;
    state.SetWarningHandler([](const QString& w) { PrintErr("warning: " + w); });
    ExportOptions& options = state.Export();

    // Options that override the project are checked before anything is read.
    std::optional<ImageFormat> format;
    int pngLevel = 9, jpegQuality = -1, gifReduction = grNone;
    if (parser.isSet(formatOpt)) {
        format = FormatNamed(parser.value(formatOpt));
        if (!format) return Usage("unknown format: " + parser.value(formatOpt), parser);
    }
    if (parser.isSet(pngOpt) && !ParseInt(parser.value(pngOpt), 0, 9, pngLevel))
        return Usage("--png-level takes a number from 0 to 9", parser);
    if (parser.isSet(jpegOpt) && !ParseInt(parser.value(jpegOpt), 0, 100, jpegQuality))
        return Usage("--jpeg-quality takes a number from 0 to 100", parser);
    int webpQuality = -1;
    if (parser.isSet(webpQualityOpt) &&
        !ParseInt(parser.value(webpQualityOpt), 0, 100, webpQuality))
        return Usage("--webp-quality takes a number from 0 to 100", parser);
    if (parser.isSet(webpQualityOpt) && parser.isSet(webpLosslessOpt))
        return Usage("--webp-quality and --webp-lossless exclude each other", parser);
    if (parser.isSet(alphaOpt) && parser.isSet(noAlphaOpt))
        return Usage("--alpha and --no-alpha exclude each other", parser);
    std::optional<ScaleSet> scales;
    if (parser.isSet(scalesOpt)) {
        // Here, unlike in a project file, a list with anything but 1, 2 and 3 is an error.
        static const QRegularExpression list(QStringLiteral("^\\s*[123](\\s*,\\s*[123])*\\s*$"));
        if (!list.match(parser.value(scalesOpt)).hasMatch())
            return Usage("--scales takes a list of 1, 2 and 3 such as 1,2", parser);
        scales = ScaleSet::Parse(parser.value(scalesOpt));
    }
    if (parser.isSet(gifOpt)) {
        const QStringList names{"none", "windows20", "windows256", "netscape", "quantize"};
        gifReduction = names.indexOf(parser.value(gifOpt).toLower());
        if (gifReduction < 0)
            return Usage("unknown GIF reduction: " + parser.value(gifOpt), parser);
    }

    std::vector<KeySetting> settings;
    for (const QString& text : parser.values(setOpt)) {
        ParsedKeySetting parsed = ParseKeySetting(text);
        if (!parsed.setting) return Usage("--set: " + parsed.problem, parser);
        settings.push_back(std::move(*parsed.setting));
    }
    if (parser.isSet(captionsOpt))
        for (const KeySetting& setting : settings)
            if (setting.key.state == ButtonState::Normal &&
                setting.key.key == &ProjectKeyOf("text", "morecaptions"))
                return Usage("--captions and --set text.morecaptions exclude each other", parser);

    // Names from the user are files, never the program's built-in resources.
    const QString project = PlainPath(args.first());
    // A missing project is an error here (the program reads it as all defaults); a FIFO,
    // a device or a folder is refused unread by the project reader.
    if (!QFileInfo::exists(project)) {
        PrintErr(QStringLiteral("Cannot open project %1: no such file").arg(project));
        return kExitError;
    }
    const QString outDir =
        parser.isSet(outputOpt) ? PlainPath(parser.value(outputOpt)) : QDir::currentPath();
    const QFileInfo outInfo(outDir);
    if (!outInfo.isDir()) {
        PrintErr(QStringLiteral("The output folder %1 does not exist").arg(outDir));
        return kExitError;
    }
    if (!outInfo.isWritable()) {
        PrintErr(QStringLiteral("The output folder %1 cannot be written").arg(outDir));
        return kExitError;
    }
    const QDir dir(outInfo.absoluteFilePath());

    std::vector<KeyValue> changes;
    for (const KeySetting& setting : settings) {
        if (!SettingReads(setting)) WarnUnread(setting);
        changes.push_back(ToKeyValue(setting));
    }
    if (parser.isSet(captionsOpt)) {
        const QString name = parser.value(captionsOpt);
        const std::optional<QString> text = ReadCaptionsText(name);
        if (!text) return kExitError;
        const QStringList captions = CaptionLinesOf(*text);
        if (captions.size() > ProjectState::kMaxCaptionLines) {
            PrintErr(QStringLiteral("%1 has more than %2 caption lines")
                         .arg(name, QString::number(ProjectState::kMaxCaptionLines)));
            return kExitError;
        }
        changes.push_back(CaptionsKeyValue(captions));
    }
    const bool json = parser.isSet(jsonOpt);

    try {
        state.ReadProjectFile(project, changes);
        if (format) options.format = format;
        if (jpegQuality >= 0) options.jpegQuality = jpegQuality;
        options.pngLevel = pngLevel;
        options.gifReduction = gifReduction;
        if (parser.isSet(alphaOpt)) options.alphaEdges = true;
        if (parser.isSet(noAlphaOpt)) options.alphaEdges = false;
        if (scales) options.scales = *scales;
        if (webpQuality >= 0) {
            options.webpLossless = false;
            options.webpQuality = webpQuality;
        }
        if (parser.isSet(webpLosslessOpt)) options.webpLossless = true;
        if (parser.isSet(spriteOpt)) options.sprite = true;
        if (parser.isSet(cssOpt)) options.css = true;
        // A project that selects no format is written as PNG.
        options.format = FormatOf(options.format).id;

        const QStringList captions = state.Captions();
        const bool preview = parser.isSet(previewOpt);
        // Lines that give the same file name make one file.
        const OutputPlan plan = PlanButtonFiles(state, captions, dir.absolutePath(), options.format,
                                                options.scales, LayoutOf(state, options));
        // Every file the export writes, in order: the images, the page files, the preview.
        const QString folder = WithTrailingBackslash(dir.absolutePath());
        const OutputPlan previewPlan =
            preview ? PlanPreviewFiles(captions, folder, options.format,
                                       options.scales.With(1, true), LayoutOf(state, options))
                    : OutputPlan{};
        const QString previewPage = PreviewPagePath(folder);
        std::vector<PlannedFile> files;
        for (const OutputFile& file : plan) files.push_back({"image", file.path, &file});
        if (options.css) {
            files.push_back({"css", dir.filePath(QLatin1String(kButtonsCssName))});
            files.push_back({"html", dir.filePath(QLatin1String(kButtonsHtmlName))});
        }
        for (const OutputFile& file : previewPlan)
            files.push_back({"preview-image", file.path, &file});
        if (preview) files.push_back({"preview-page", previewPage});
        // Every limit known before rendering, for a dry run as for the real one: nothing is
        // written when any file would be refused.
        RefuseClashingNames(files);
        const StateStyles styles = StateStyles::Of(state);
        CheckPlanLimits(styles, plan, options);
        CheckPlanLimits(styles, previewPlan, options);

        if (parser.isSet(dryRunOpt)) {
            if (json) {
                PrintJson(files, nullptr);
                return kExitOk;
            }
            for (const PlannedFile& file : files)
                std::printf("%s\n", QDir::toNativeSeparators(file.path).toLocal8Bit().constData());
            return kExitOk;
        }
        Reporter reporter(parser.isSet(quietOpt) || json, int(files.size()));
        int done = 0;
        QHash<QString, QSize> imageSizes;
        WritePlan(
            styles, plan, options, {},
            [&](int, const QString& path) { reporter.Written(++done, path); }, {}, {},
            [&](const OutputFile& file, const QSize& size) { imageSizes.insert(file.path, size); });
        if (options.css) {
            WriteButtonPage(dir.absolutePath(), plan, styles);
            for (const char* name : {kButtonsCssName, kButtonsHtmlName})
                reporter.Written(++done, dir.filePath(QLatin1String(name)));
        }
        if (preview) {
            // The preview page and its images, as the program's preview shows them.
            QStringList written;
            QByteArray liveButtons;
            const QVector<PreviewRecord> records =
                WritePreviewImages(state, captions, folder, options, written, {}, {}, &liveButtons);
            for (const QString& path : written) reporter.Written(++done, path);
            WritePreviewPage(previewPage, BuildPreviewPage(records, captions, state.CanvasColor(),
                                                           options.format, liveButtons));
            reporter.Written(++done, previewPage);
        }
        if (json) PrintJson(files, &imageSizes);
    } catch (const ColorTableOverflow& e) {
        PrintErr(e.message());
        PrintErr(
            QStringLiteral("reduce the colours with --gif-reduction (windows20, windows256, "
                           "netscape or quantize)"));
        return kExitError;
    } catch (const BrevinError& e) {
        PrintErr(e.message());
        return kExitError;
    } catch (const std::exception& e) {
        PrintErr(QString::fromLocal8Bit(e.what()));
        return kExitError;
    }
    return kExitOk;
}

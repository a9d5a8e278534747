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
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "export/emailpage.h"
#include "export/exportoptions.h"
#include "export/naming.h"
#include "export/writers.h"
#include "platform/error.h"
#include "platform/fontwarmup.h"
#include "platform/helptext.h"
#include "platform/memory.h"
#include "platform/paths.h"
#include "platform/safefile.h"
#include "platform/showntext.h"
#include "platform/version.h"
#include "project/buttonstates.h"
#include "project/projectkeys.h"
#include "project/projectoverrides.h"
#include "project/projectstate.h"
#include "project/saveall.h"
#include "project/settings.h"

namespace {

// Exit codes: 2 for a command line that is refused before anything is read, 1 for a failure with
// the project, the folder, the captions or the export. Warnings do not change the code.
constexpr int kExitOk = 0, kExitError = 1, kExitUsage = 2;

// Every message may hold text from outside (project values, file names): its control
// characters are shown, not sent to the terminal.
void PrintErr(const QString& text) {
    std::fprintf(stderr, "brevin-render: %s\n", ShownAsText(text).toLocal8Bit().constData());
}

int Usage(const QString& problem) {
    PrintErr(problem);
    std::fprintf(stderr, "Try 'brevin-render --help'.\n");
    return kExitUsage;
}

// The help with the program's name where Qt puts the path it was started by.
QString HelpText(const QCommandLineParser& parser) {
    return HelpTextNamed(parser, QStringLiteral("brevin-render"));
}

// Ends a run whose output went to standard output: what could not be written there (a
// full disk) is an error as well.
int Finish(int code) {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
    const int error = errno ? errno : EIO;
    PrintErr(QStringLiteral("Error writing to standard output: %1")
                 .arg(QString::fromLocal8Bit(std::strerror(error))));
    return code == kExitOk ? kExitError : code;
}

// The warnings of a run: printed as they come, counted for --strict and listed by --json.
class Warnings {
  public:
    void Add(const QString& text) {
        PrintErr(QStringLiteral("warning: ") + text);
        list_ << text;
    }
    const QStringList& List() const { return list_; }

  private:
    QStringList list_;
};

// Qt's options that choose a platform or load plugins: the exporter draws without a
// display, so they are refused before Qt would act on them (it aborts for a platform
// that cannot start). Qt takes its other options (-reverse, -session, ...) out quietly.
std::optional<QString> QtPluginOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--") break;
        const QByteArray name = arg.startsWith("--") ? arg.mid(2) : arg.mid(1);
        if (!arg.startsWith('-')) continue;
        for (const char* qt : {"platform", "platformpluginpath", "platformtheme", "plugin"})
            if (name == qt) return QString::fromLocal8Bit(arg);
    }
    return std::nullopt;
}

// Whether the run may draw text: not one that only prints the help, the version or the
// files a dry run would write (those need no fonts; a guess either way costs only time).
bool MayDrawText(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--") break;
        for (const char* only : {"-h", "--help", "--help-all", "-v", "--version", "--dry-run"})
            if (arg == only) return false;
    }
    return true;
}

// Writes `out` only on success, so a caller's preset default survives a refusal. With the range 0
// to 9, "7" sets 7, while "12" and "7x" return false and leave `out` as it was.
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
    // Whether stdout is a terminal is asked once, here. Output to a pipe or a file gets plain
    // lines without control characters.
    Reporter(bool quiet, int total) : quiet_(quiet), total_(total), tty_(isatty(fileno(stdout))) {}
    // `done` counts the file just written, so the first call passes 1. The caller keeps the count,
    // because the files come from several writing steps.
    void Written(int done, const QString& path) {
        if (quiet_) return;
        if (!tty_) {
            std::printf("%s\n", QDir::toNativeSeparators(path).toLocal8Bit().constData());
            return;
        }
        constexpr int kWidth = 30;
        // Integer division rounds down: file 3 of 8 gives 3 * 30 / 8 = 11 marks and 19 spaces, and
        // the bar is full only at the last file. A total of 0 would divide by zero, so it counts
        // as full.
        const int filled = total_ > 0 ? done * kWidth / total_ : kWidth;
        // The carriage return draws over the previous bar, and the escape sequence at the end
        // clears what a longer file name left behind.
        std::printf("\r[%s%s] %d/%d %s\x1b[K", QByteArray(filled, '#').constData(),
                    QByteArray(kWidth - filled, ' ').constData(), done, total_,
                    QFileInfo(path).fileName().toLocal8Bit().constData());
        // Only the last file ends the line, so the total given to the constructor has to match the
        // number of calls, or the shell prompt lands on the bar.
        if (done == total_) std::printf("\n");
        // A terminal's stdout is normally flushed at a newline, which the bar does not print until
        // the end. Without this the bar would not move.
        std::fflush(stdout);
    }

  private:
    bool quiet_;
    int total_;
    bool tty_;
};

// The bytes of a file, "-" for standard input, of at most 16 MiB (a project's limit; a
// caption list is far smaller); nullopt once the error is printed. `what` names the
// content for the message: "the captions", "the project".
std::optional<QByteArray> ReadInput(const QString& name, const QString& what) {
    const bool stdIn = name == QLatin1String("-");
    const QString shown = stdIn ? QStringLiteral("standard input") : name;
    const auto fail = [&](const QString& why) {
        PrintErr(QStringLiteral("Cannot read %1 from %2: %3").arg(what, shown, why));
        return std::nullopt;
    };
    FILE* file = stdIn ? stdin : std::fopen(QFile::encodeName(name).constData(), "rb");
    if (!file) return fail(QString::fromLocal8Bit(std::strerror(errno)));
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
    return bytes;
}

// The text of a file of lines (the captions, the links), "-" for standard input; nullopt
// once the error is printed. `what` names the content for the message: "the captions".
std::optional<QString> ReadLinesText(const QString& name, const QString& what) {
    const std::optional<QByteArray> bytes = ReadInput(name, what);
    if (!bytes) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(*bytes);
    if (utf8.hasError()) {
        PrintErr(
            QStringLiteral("Cannot read %1 from %2: not UTF-8 text")
                .arg(what, name == QLatin1String("-") ? QStringLiteral("standard input") : name));
        return std::nullopt;
    }
    return text;
}

// The lines of a --captions or --links file (CaptionLinesOf), at most as many as a project
// holds; nullopt once the error is printed. `kind` names a line: "caption", "link".
std::optional<QStringList> ReadLinesFile(const QString& name, const QString& what,
                                         const QString& kind) {
    const std::optional<QString> text = ReadLinesText(name, what);
    if (!text) return std::nullopt;
    const QStringList lines = CaptionLinesOf(*text);
    if (lines.size() > ProjectState::kMaxCaptionLines) {
        PrintErr(QStringLiteral("%1 has more than %2 %3 lines")
                     .arg(name, QString::number(ProjectState::kMaxCaptionLines), kind));
        return std::nullopt;
    }
    return lines;
}

// Says what a set value that does not read as its key's type comes to: the project's
// loader reads it as a file's value would be read.
void WarnUnread(const KeySetting& setting, Warnings& warnings) {
    const QString name = setting.key.section + u'.' + setting.key.name;
    const bool colour = setting.key.key && setting.key.key->type == KeyType::Colour;
    const char* form = setting.key.key ? setting.key.key->textForm : nullptr;
    const QString what = colour ? QStringLiteral("a colour")
                         : form ? QString::fromLatin1(form)
                                : QStringLiteral("a number");
    QString outcome;
    if (setting.key.state == ButtonState::Normal) {
        if (colour) return;  // the loader stops with its error
        outcome = QStringLiteral("the key reads as its default, %1")
                      .arg(setting.key.key->Fallback(false));
    } else if (!setting.key.key) {
        outcome = QStringLiteral("the state is off");
    } else if (colour) {
        return;  // the loader names the state's colour that does not read
    } else {
        outcome = QStringLiteral("the state follows the normal style there");
    }
    warnings.Add(
        QStringLiteral("--set %1: \"%2\" is not %3; %4").arg(name, setting.value, what, outcome));
}

// JSON text written in a fixed key order (QJsonObject would sort the keys), indented
// as QJsonDocument indents.
class JsonWriter {
  public:
    QByteArray Text() const { return text_ + '\n'; }
    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Key(const char* key) {
        Item();
        text_ += '"' + QByteArray(key) + "\": ";
        keyed_ = true;
    }
    void String(const QString& value) { Scalar(Quoted(value)); }
    void Number(qint64 value) { Scalar(QByteArray::number(value)); }
    void Bool(bool value) { Scalar(value ? "true" : "false"); }
    // A number already written as JSON text ("3.14").
    void Figure(const QString& text) { Scalar(text.toLatin1()); }
    void Null() { Scalar("null"); }

  private:
    static QByteArray Quoted(const QString& value) {
        QByteArray out = "\"";
        for (const char c : value.toUtf8()) {
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    if (static_cast<unsigned char>(c) < 0x20)
                        out += "\\u00" + QByteArray::number(int(c), 16).rightJustified(2, '0');
                    else
                        out += c;
            }
        }
        return out + '"';
    }
    // Starts a value: after a key on its line, else on a line of its own.
    void Item() {
        if (keyed_) {
            keyed_ = false;
            return;
        }
        if (!counts_.empty()) {
            if (counts_.back()++ > 0) text_ += ',';
            text_ += '\n' + QByteArray(4 * qsizetype(counts_.size()), ' ');
        }
    }
    void Scalar(const QByteArray& value) {
        Item();
        text_ += value;
    }
    void Open(char c) {
        Item();
        text_ += c;
        counts_.push_back(0);
    }
    void Close(char c) {
        const bool empty = counts_.back() == 0;
        counts_.pop_back();
        if (!empty) text_ += '\n' + QByteArray(4 * qsizetype(counts_.size()), ' ');
        text_ += c;
    }
    QByteArray text_;
    std::vector<int> counts_;  // the items of each open object or array so far
    bool keyed_ = false;
};

// The box of a button within its image, as --json gives it.
void PrintBox(JsonWriter& json, const QRect& box) {
    json.BeginObject();
    json.Key("x");
    json.Number(box.x());
    json.Key("y");
    json.Number(box.y());
    json.Key("width");
    json.Number(box.width());
    json.Key("height");
    json.Number(box.height());
    json.EndObject();
}

// The caption's contrast as --json gives it: the ratio rounded down to two decimals.
void PrintContrast(JsonWriter& json, const std::optional<CaptionContrast>& contrast) {
    if (contrast)
        json.Figure(ContrastFigure(contrast->ratio, 2));
    else
        json.Null();
}

// The --json document of the files. With `imageSizes`, the files are written: each has its
// size in bytes, an image of the plan its size in pixels and, where the images have room
// around the button (`margins`, a drop shadow's), the button's box in it (of each state of a
// sheet), and where its caption has a figure (`contrasts`) its contrast (of each state of a
// sheet, null for a state without). Without, a dry run's. The keys come in the order the
// README shows.
void PrintJson(const std::vector<PlannedFile>& files, const QHash<QString, QSize>* imageSizes,
               const QStringList& warnings, const StateStyles* styles = nullptr,
               const std::optional<ImageMargins>& margins = std::nullopt,
               const QHash<QString, FileContrast>* contrasts = nullptr) {
    JsonWriter json;
    json.BeginObject();
    json.Key("version");
    json.Number(1);
    json.Key("dryRun");
    json.Bool(!imageSizes);
    json.Key("files");
    json.BeginArray();
    for (const PlannedFile& file : files) {
        json.BeginObject();
        json.Key("kind");
        json.String(file.kind);
        json.Key("path");
        json.String(QDir::toNativeSeparators(file.path));
        if (const OutputFile* image = file.image) {
            json.Key("caption");
            json.String(image->caption);
            if (image->sheet.empty()) {
                json.Key("state");
                json.String(StateSectionName(image->state));
            } else {
                json.Key("sheet");
                json.BeginArray();
                for (ButtonState state : image->sheet) json.String(StateSectionName(state));
                json.EndArray();
            }
            json.Key("scale");
            json.Number(image->scale);
        }
        if (imageSizes) {
            const auto size = imageSizes->constFind(file.path);
            if (file.kind == QLatin1String("image") && size != imageSizes->cend()) {
                json.Key("width");
                json.Number(size->width());
                json.Key("height");
                json.Number(size->height());
                if (styles && margins && !margins->IsNull()) {
                    const std::vector<QRect> boxes = ButtonBoxesOf(*styles, *file.image, margins);
                    if (file.image->sheet.empty()) {
                        json.Key("button");
                        PrintBox(json, boxes.front());
                    } else {
                        json.Key("buttons");
                        json.BeginArray();
                        for (const QRect& box : boxes) PrintBox(json, box);
                        json.EndArray();
                    }
                }
                const FileContrast contrast =
                    contrasts ? contrasts->value(file.path) : FileContrast{};
                const bool figures =
                    std::any_of(contrast.begin(), contrast.end(),
                                [](const std::optional<CaptionContrast>& c) { return bool(c); });
                if (figures && file.image->sheet.empty()) {
                    json.Key("contrast");
                    PrintContrast(json, contrast.front());
                } else if (figures) {
                    json.Key("contrasts");
                    json.BeginArray();
                    for (const std::optional<CaptionContrast>& c : contrast) PrintContrast(json, c);
                    json.EndArray();
                }
            }
            json.Key("bytes");
            json.Number(QFileInfo(file.path).size());
        }
        json.EndObject();
    }
    json.EndArray();
    json.Key("warnings");
    json.BeginArray();
    for (const QString& warning : warnings) json.String(warning);
    json.EndArray();
    json.EndObject();
    const QByteArray text = json.Text();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
}

// A path as a Make rule names it: blanks, '#' and '$' escaped. Nothing else is needed for
// the names this program writes and reads; a line break cannot be written at all.
std::optional<QByteArray> MakePath(const QString& path) {
    QByteArray out;
    for (const char c : QFile::encodeName(path)) {
        if (c == '\n' || c == '\r') return std::nullopt;
        if (c == ' ' || c == '\t' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

// The --depfile text: every file written, then the files it was made from. nullopt, with
// the error printed, for a name a Make rule cannot hold.
std::optional<QByteArray> DependencyLine(const QStringList& targets, const QStringList& sources) {
    QByteArray line;
    const auto add = [&line](const QString& path) {
        const std::optional<QByteArray> name = MakePath(path);
        if (!name) {
            PrintErr(QStringLiteral("--depfile: %1 holds a line break, which a dependency "
                                    "file cannot hold")
                         .arg(path));
            return false;
        }
        line += ' ' + *name;
        return true;
    };
    for (const QString& target : targets)
        if (!add(target)) return std::nullopt;
    line = line.mid(1) + " :";
    for (const QString& source : sources)
        if (!add(source)) return std::nullopt;
    return line + '\n';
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
            // Qt would abort after a fatal message (a platform that cannot start): an error.
            if (type == QtFatalMsg) std::_Exit(kExitError);
        });
    if (const std::optional<QString> option = QtPluginOption(argc, argv))
        return Usage(*option +
                     QStringLiteral(": brevin-render draws without a display and takes no "
                                    "platform or plugin of Qt"));
    // The font configuration loads while Qt starts and the project is read.
    std::optional<FontConfigWarmUp> fonts;
    if (MayDrawText(argc, argv)) fonts.emplace();
    QGuiApplication app(argc, argv);
    // It is done before the application object goes, whatever the way out.
    const auto fontsLoaded = qScopeGuard([&fonts] { fonts.reset(); });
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
    const QCommandLineOption pngSmallOpt(
        "png-small", "PNG: the same pixels in a smaller file (the project's [web] pngsmall).");
    const QCommandLineOption jpegOpt("jpeg-quality", "JPEG quality 0-100 (default: the project's).",
                                     "N");
    const QCommandLineOption gifOpt(
        "gif-reduction", "none | windows20 | windows256 | netscape | quantize (default none).",
        "R");
    const QCommandLineOption alphaOpt(
        "alpha", "PNG, WebP and AVIF: an alpha channel from the transparent colour (alpha edges).");
    const QCommandLineOption noAlphaOpt("no-alpha", "No alpha edges, whatever the project says.");
    const QCommandLineOption scalesOpt(
        "scales", "Output scales, a list of 1, 2 and 3 such as 1,2 (default: the project's).",
        "LIST");
    const QCommandLineOption webpQualityOpt("webp-quality", "Lossy WebP at quality 0-100.", "N");
    const QCommandLineOption webpLosslessOpt("webp-lossless", "Lossless WebP.");
    const QCommandLineOption avifQualityOpt(
        "avif-quality", "AVIF at quality 0-100, 100 lossless (default: the project's, 80).", "N");
    const QCommandLineOption avifSpeedOpt(
        "avif-speed", "The AVIF encoder's speed, 0 (slowest, smallest) to 10 (default 6).", "N");
    const QCommandLineOption spriteOpt(
        "sprite",
        "One sprite sheet per caption with the states on (normal, hover, pressed, focus, "
        "disabled).");
    const QCommandLineOption cssOpt("css", "Also write buttons.css and buttons.html into DIR.");
    const QCommandLineOption emailOpt(
        "email",
        "Also write buttons-email.html into DIR: the buttons as a table row of linked images "
        "for an e-mail.");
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
    const QCommandLineOption linksOpt(
        "links",
        "The pages' links, one URL a line for each caption line, from a UTF-8 file (- for "
        "standard input) in place of the project's.",
        "FILE");
    const QCommandLineOption setOpt(
        "set",
        "Sets a key of the project file before it is read, such as colors.font=clRed, "
        "hover.colors.background=$0000FF00, shape.radius=8 or dropshadow.use=1; may be "
        "repeated. The shape is [shape] radius, corners (tl,tr,br,bl), pill and matte, the "
        "button's drop shadow [dropshadow] use, x, y, blur, spread, color and opacity.",
        "SECTION.KEY=VALUE");
    const QCommandLineOption jsonOpt(
        "json",
        "After writing, print one JSON document (\"version\": 1) with every file written and "
        "the warnings instead of the progress; with --dry-run, the files it would write.");
    const QCommandLineOption depfileOpt(
        "depfile",
        "After writing, write a Make rule into FILE: every file written depends on the "
        "project, the captions file and every texture read.",
        "FILE");
    const QCommandLineOption strictOpt(
        "strict", "Exit 1 when there was any warning (the files written stay complete).");
    parser.addOptions({outputOpt,  formatOpt, pngOpt,         jpegOpt,         gifOpt,    alphaOpt,
                       noAlphaOpt, scalesOpt, webpQualityOpt, webpLosslessOpt, spriteOpt, cssOpt,
                       previewOpt, dryRunOpt, quietOpt,       captionsOpt,     setOpt,    jsonOpt,
                       depfileOpt, strictOpt, linksOpt,       emailOpt});
    parser.addOption(pngSmallOpt);
    parser.addOptions({avifQualityOpt, avifSpeedOpt});
    const QCommandLineOption helpOpt = parser.addHelpOption();
    const QCommandLineOption versionOpt = parser.addVersionOption();
    parser.addPositionalArgument(
        "PROJECT",
        "The project file (.btn) to export, - for standard input (relative "
        "texture paths are then read from the current folder).");

    if (!parser.parse(QCoreApplication::arguments())) return Usage(parser.errorText());
    // Qt adds --help-all for its own options, of which the exporter takes none to speak of.
    if (parser.isSet(helpOpt) || parser.isSet(QStringLiteral("help-all"))) {
        std::printf("%s", HelpText(parser).toLocal8Bit().constData());
        return Finish(kExitOk);
    }
    if (parser.isSet(versionOpt)) {
        std::printf("brevin-render %s\n", qPrintable(kVersion));
        return Finish(kExitOk);
    }
    const QStringList args = parser.positionalArguments();
    if (args.size() != 1) return Usage("expected exactly one PROJECT file");

    Warnings warnings;
    ProjectState state;
    state.SetWarningHandler([&warnings](const QString& w) { warnings.Add(w); });
    ExportOptions& options = state.Export();

    // Options that override the project are checked before anything is read.
    std::optional<ImageFormat> format;
    int pngLevel = 9, jpegQuality = -1, gifReduction = grNone;
    if (parser.isSet(formatOpt)) {
        format = FormatNamed(parser.value(formatOpt));
        if (!format) return Usage("unknown format: " + parser.value(formatOpt));
    }
    if (parser.isSet(pngOpt) && !ParseInt(parser.value(pngOpt), 0, 9, pngLevel))
        return Usage("--png-level takes a number from 0 to 9");
    if (parser.isSet(jpegOpt) && !ParseInt(parser.value(jpegOpt), 0, 100, jpegQuality))
        return Usage("--jpeg-quality takes a number from 0 to 100");
    int webpQuality = -1;
    if (parser.isSet(webpQualityOpt) &&
        !ParseInt(parser.value(webpQualityOpt), 0, 100, webpQuality))
        return Usage("--webp-quality takes a number from 0 to 100");
    if (parser.isSet(webpQualityOpt) && parser.isSet(webpLosslessOpt))
        return Usage("--webp-quality and --webp-lossless exclude each other");
    if (parser.isSet(alphaOpt) && parser.isSet(noAlphaOpt))
        return Usage("--alpha and --no-alpha exclude each other");
    int avifQuality = -1;
    if (parser.isSet(avifQualityOpt) &&
        !ParseInt(parser.value(avifQualityOpt), 0, 100, avifQuality))
        return Usage("--avif-quality takes a number from 0 to 100");
    int avifSpeed = -1;
    if (parser.isSet(avifSpeedOpt) && !ParseInt(parser.value(avifSpeedOpt), 0, 10, avifSpeed))
        return Usage("--avif-speed takes a number from 0 to 10");
    std::optional<ScaleSet> scales;
    if (parser.isSet(scalesOpt)) {
        // Here, unlike in a project file, a list with anything but 1, 2 and 3 is an error.
        static const QRegularExpression list(QStringLiteral("^\\s*[123](\\s*,\\s*[123])*\\s*$"));
        if (!list.match(parser.value(scalesOpt)).hasMatch())
            return Usage("--scales takes a list of 1, 2 and 3 such as 1,2");
        scales = ScaleSet::Parse(parser.value(scalesOpt));
    }
    if (parser.isSet(gifOpt)) {
        const QStringList names{"none", "windows20", "windows256", "netscape", "quantize"};
        gifReduction = names.indexOf(parser.value(gifOpt).toLower());
        if (gifReduction < 0) return Usage("unknown GIF reduction: " + parser.value(gifOpt));
    }

    std::vector<KeySetting> settings;
    for (const QString& text : parser.values(setOpt)) {
        ParsedKeySetting parsed = ParseKeySetting(text);
        if (!parsed.setting) return Usage("--set: " + parsed.problem);
        settings.push_back(std::move(*parsed.setting));
    }
    // Names from the user are files, never the program's built-in resources.
    const QString project = PlainPath(args.first());
    const bool projectFromStdin = project == QLatin1String("-");
    if (projectFromStdin && parser.value(captionsOpt) == QLatin1String("-"))
        return Usage("the project and --captions cannot both come from standard input");
    if (parser.value(linksOpt) == QLatin1String("-") &&
        (projectFromStdin || parser.value(captionsOpt) == QLatin1String("-")))
        return Usage(projectFromStdin
                         ? "the project and --links cannot both come from standard input"
                         : "--captions and --links cannot both come from standard input");
    if (parser.isSet(depfileOpt) && parser.isSet(dryRunOpt))
        return Usage("--depfile and --dry-run exclude each other");
    if (parser.isSet(captionsOpt))
        for (const KeySetting& setting : settings)
            if (setting.key.state == ButtonState::Normal &&
                setting.key.key == &ProjectKeyOf("text", "morecaptions"))
                return Usage("--captions and --set text.morecaptions exclude each other");
    if (parser.isSet(linksOpt))
        for (const KeySetting& setting : settings)
            if (setting.key.state == ButtonState::Normal &&
                setting.key.key == &ProjectKeyOf("web", "links"))
                return Usage("--links and --set web.links exclude each other");

    // A missing project is an error here (the program reads it as all defaults); a FIFO,
    // a device or a folder is refused unread by the project reader.
    if (!projectFromStdin && !QFileInfo::exists(project)) {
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
        if (!SettingReads(setting))
            WarnUnread(setting, warnings);
        else if (const std::optional<int> taken = SettingTakenAs(setting))
            warnings.Add(QStringLiteral("--set %1.%2: %3 is outside %4; the project takes %5")
                             .arg(setting.key.section, setting.key.name, setting.value.trimmed(),
                                  setting.key.key->rule.Text(), QString::number(*taken)));
        changes.push_back(ToKeyValue(setting));
    }
    if (parser.isSet(captionsOpt)) {
        const std::optional<QStringList> captions = ReadLinesFile(
            parser.value(captionsOpt), QStringLiteral("the captions"), QStringLiteral("caption"));
        if (!captions) return kExitError;
        changes.push_back(CaptionsKeyValue(*captions));
    }
    if (parser.isSet(linksOpt)) {
        const std::optional<QStringList> links = ReadLinesFile(
            parser.value(linksOpt), QStringLiteral("the links"), QStringLiteral("link"));
        if (!links) return kExitError;
        changes.push_back(LinksKeyValue(*links));
    }
    const bool json = parser.isSet(jsonOpt);
    std::optional<QByteArray> projectBytes;
    if (projectFromStdin) {
        projectBytes = ReadInput(QStringLiteral("-"), QStringLiteral("the project"));
        if (!projectBytes) return kExitError;
    }

    try {
        if (projectBytes)
            state.ReadProjectBytes(*projectBytes, QStringLiteral("standard input"), changes);
        else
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
        if (parser.isSet(emailOpt)) options.email = true;
        if (parser.isSet(pngSmallOpt)) options.pngSmall = true;
        if (avifQuality >= 0) options.avifQuality = avifQuality;
        if (avifSpeed >= 0) options.avifSpeed = avifSpeed;
        // A project that selects no format is written as PNG.
        options.format = FormatOf(options.format).id;
        if (parser.isSet(alphaOpt) && !AlphaEdgesPossible(options)) {
            const FormatInfo& written = FormatOf(options.format);
            if (!written.alpha)
                warnings.Add(QStringLiteral("--alpha: %1 files have no alpha channel; they are "
                                            "written without one")
                                 .arg(QLatin1String(written.name)));
            else
                warnings.Add(QStringLiteral(
                    "--alpha: the project chooses no transparent colour, so the images get no "
                    "alpha channel; choose one with --set colors.transcolor=N (0 font, "
                    "1 background, 2 bevel upper, 3 bevel down, 4 border)"));
        }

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
        std::vector<PlannedFile> files = PlannedFilesOf(plan, QStringLiteral("image"));
        // The PNG fallback beside the images ([web] fallback=png).
        const OutputPlan fallback = FallbackPlanOf(state, captions, dir.absolutePath(), options);
        for (PlannedFile& file : PlannedFilesOf(fallback, QStringLiteral("image")))
            files.push_back(std::move(file));
        if (options.css) {
            files.push_back({"css", dir.filePath(QLatin1String(kButtonsCssName))});
            files.push_back({"html", dir.filePath(QLatin1String(kButtonsHtmlName))});
        }
        if (options.email) {
            CheckEmailPlan(plan);
            files.push_back({"email", dir.filePath(QLatin1String(kButtonsEmailName))});
        }
        for (PlannedFile& file : PlannedFilesOf(previewPlan, QStringLiteral("preview-image")))
            files.push_back(std::move(file));
        if (preview) files.push_back({"preview-page", previewPage});
        // Every limit known before rendering, for a dry run as for the real one: nothing is
        // written when any file would be refused.
        RefuseClashingNames(files);
        const StateStyles styles = StateStyles::Of(state);
        CheckPlanLimits(styles, plan, options);
        CheckPlanLimits(styles, fallback, options);
        CheckPlanLimits(styles, previewPlan, options);
        // Nor does it write over a file it reads: the project, the captions file and every
        // texture read (the files the written ones are made from).
        QStringList inputs;
        if (!projectFromStdin) inputs << project;
        if (parser.isSet(captionsOpt) && parser.value(captionsOpt) != QLatin1String("-"))
            inputs << parser.value(captionsOpt);
        if (parser.isSet(linksOpt) && parser.value(linksOpt) != QLatin1String("-"))
            inputs << parser.value(linksOpt);
        inputs << state.TextureFilesRead();
        std::vector<PlannedFile> written = files;
        if (parser.isSet(depfileOpt)) written.push_back({"depfile", parser.value(depfileOpt)});
        RefuseWritingInputs(written, inputs);
        if (options.css || options.email)
            for (const QString& warning : RefusedLinkWarnings(plan, state.Links()))
                warnings.Add(warning);

        // With --strict, a run that warned fails once everything is written.
        const auto outcome = [&] {
            if (!parser.isSet(strictOpt) || warnings.List().isEmpty()) return kExitOk;
            PrintErr(QStringLiteral("--strict: %1 warning(s)").arg(warnings.List().size()));
            return kExitError;
        };
        if (parser.isSet(dryRunOpt)) {
            if (json) {
                PrintJson(files, nullptr, warnings.List());
                return Finish(outcome());
            }
            for (const PlannedFile& file : files)
                std::printf("%s\n", QDir::toNativeSeparators(file.path).toLocal8Bit().constData());
            return Finish(outcome());
        }
        // The rule is made before anything is written, so a name it cannot hold stops the
        // export early. Written files are named as -o names the folder: relative to the
        // current folder when it is relative.
        std::optional<QByteArray> dependencies;
        if (parser.isSet(depfileOpt)) {
            const bool relative = !parser.isSet(outputOpt) || QDir::isRelativePath(outDir);
            QStringList targets;
            for (const PlannedFile& file : files)
                targets << (relative ? QDir::current().relativeFilePath(file.path) : file.path);
            dependencies = DependencyLine(targets, inputs);
            if (!dependencies) return kExitError;
        }
        Reporter reporter(parser.isSet(quietOpt) || json, int(files.size()));
        int done = 0;
        QHash<QString, QSize> imageSizes;
        // Every image's caption is measured against its face; one below AA is a warning.
        QHash<QString, FileContrast> contrasts;
        const auto measured = [&](const OutputFile& file, const FileContrast& contrast) {
            contrasts.insert(file.path, contrast);
            for (size_t i = 0; i < contrast.size(); ++i) {
                const std::optional<CaptionContrast>& c = contrast[i];
                if (!c || c->MeetsAA()) continue;
                const QString image = file.sheet.empty() ? QDir::toNativeSeparators(file.path)
                                                         : QStringLiteral("%1 (%2)").arg(
                                                               QDir::toNativeSeparators(file.path),
                                                               StateSectionName(file.sheet[i]));
                warnings.Add(QStringLiteral("%1: the caption's contrast %2:1 is below AA for %3 "
                                            "text (%4:1)")
                                 .arg(image, ContrastFigure(c->ratio),
                                      c->large ? QStringLiteral("large") : QStringLiteral("normal"),
                                      QString::number(c->Needed())));
            }
        };
        if (fonts) fonts->Wait();
        WritePlan(
            styles, plan, options, {},
            [&](int, const QString& path) { reporter.Written(++done, path); }, {}, {},
            [&](const OutputFile& file, const QSize& size) { imageSizes.insert(file.path, size); },
            measured);
        WriteFallbackPlan(
            styles, fallback, options,
            [&](int, const QString& path) { reporter.Written(++done, path); },
            [&](const OutputFile& file, const QSize& size) { imageSizes.insert(file.path, size); });
        if (options.css) {
            WriteButtonPage(dir.absolutePath(), plan, styles, options, state.Links());
            for (const char* name : {kButtonsCssName, kButtonsHtmlName})
                reporter.Written(++done, dir.filePath(QLatin1String(name)));
        }
        if (options.email) {
            WriteEmailPage(dir.absolutePath(), plan, styles, state.Links());
            reporter.Written(++done, dir.filePath(QLatin1String(kButtonsEmailName)));
        }
        if (preview) {
            // The preview page and its images, as the program's preview shows them.
            QStringList written;
            QByteArray liveButtons;
            const QVector<PreviewRecord> records =
                WritePreviewImages(state, captions, folder, options, written, {}, {}, &liveButtons);
            for (const QString& path : written) reporter.Written(++done, path);
            // With web pages asked for, the preview page is a valid page as well.
            WritePreviewPage(previewPage, BuildPreviewPage(records, captions, state.CanvasColor(),
                                                           options.format, liveButtons,
                                                           options.css ? PreviewForm::Valid
                                                                       : PreviewForm::AsBefore));
            reporter.Written(++done, previewPage);
        }
        if (dependencies) {
            QString why;
            const QString depfile = parser.value(depfileOpt);
            if (!ReplaceFileContents(depfile, *dependencies, ReplacingFile::Sync::No, &why)) {
                PrintErr(QStringLiteral("Error writing file %1: %2").arg(depfile, why));
                return Finish(kExitError);
            }
        }
        if (json)
            PrintJson(files, &imageSizes, warnings.List(), &styles, ImageMarginsOf(styles, plan),
                      &contrasts);
        return Finish(outcome());
    } catch (const ColorTableOverflow& e) {
        PrintErr(e.message());
        PrintErr(
            QStringLiteral("reduce the colours with --gif-reduction (windows20, windows256, "
                           "netscape or quantize)"));
        return Finish(kExitError);
    } catch (const BrevinError& e) {
        PrintErr(e.message());
        return Finish(kExitError);
    } catch (const std::exception& e) {
        PrintErr(QString::fromLocal8Bit(e.what()));
        return Finish(kExitError);
    }
}

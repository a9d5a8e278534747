// The command line of both programs as build pipelines and shells use it: help, usage
// errors, Qt's own options, standard output that cannot be written, the project from
// standard input, warnings and --strict, --depfile for make, the --json document, and the
// documentation of every option.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "cli_support.h"
#include "export/formats.h"

namespace {

// The editor's path, fixed at build time like the exporter's in RunSetup. RunSetup runs the
// exporter unless told otherwise, so a test of the editor has to set `program` to this.
const QString kEditor = QStringLiteral(BREVIN_EDITOR);

// A file that cannot be opened reads as an empty text, so a test that searches the result checks
// first that it is not empty.
QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A red 4 x 4 texture.
void WriteTexture(const QString& path) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The suffix of `path` picks the file format. A failed ASSERT here leaves only this helper,
    // and the calling test goes on.
    ASSERT_TRUE(image.save(path));
}

// A one-caption project whose face texture (tiled) is `texture` as the file names it, its
// caption black, so that it reads on the red face (no contrast warning).
QByteArray TexturedProject(const QByteArray& texture) {
    // The name goes in as it is, without quoting, blanks included. The single caption A is what
    // makes the picture's name up_a.png.
    return "[texture]\r\nusebt=1\r\nkindbt=2\r\nfilebt=" + texture +
           "\r\n[text]\r\nmorecaptions=A\r\n[colors]\r\nfont=clBlack\r\n";
}

}  // namespace

TEST(CommandLine, HelpAllAndQtsOwnOptionsAnswerWithoutAnAbort) {
    // Every text contains the empty one, so an empty `out` or `err` means that stream is not
    // checked for the case.
    struct Case {
        const char* what;
        QString program;
        QStringList args;
        int exitCode;
        QString out, err;  // each must be contained
    };
    // The two programs differ on purpose in these rows: the exporter refuses -platform with 2 even
    // beside --version, and its message for the two-dash spelling names the one-dash one, while
    // the editor takes the option and prints its version.
    const Case cases[] = {
        {"exporter --help-all",
         BREVIN_RENDER,
         {"--help-all"},
         0,
         "Usage: brevin-render [options] PROJECT",
         ""},
        {"exporter --help", BREVIN_RENDER, {"--help"}, 0, "Usage: brevin-render [options]", ""},
        {"exporter -platform",
         BREVIN_RENDER,
         {"-platform", "xcb", kExample},
         2,
         "",
         "Try 'brevin-render --help'."},
        {"exporter --platform",
         BREVIN_RENDER,
         {"--platform", "xcb", "--version"},
         2,
         "",
         "-platform"},
        {"exporter -platformpluginpath",
         BREVIN_RENDER,
         {"-platformpluginpath", "/x", kExample},
         2,
         "",
         "-platformpluginpath"},
        {"exporter -reverse", BREVIN_RENDER, {"-reverse", "--version"}, 0, "brevin-render ", ""},
        {"editor --help-all", kEditor, {"--help-all"}, 0, "Usage: brevin [options] [PROJECT]", ""},
        {"editor --help-all names Qt's options", kEditor, {"--help-all"}, 0, "-platform NAME", ""},
        {"editor -platform xcb --version",
         kEditor,
         {"-platform", "xcb", "--version"},
         0,
         "brevin ",
         ""},
        {"editor -style --version", kEditor, {"-style", "fusion", "--version"}, 0, "brevin ", ""},
        {"editor unknown option",
         kEditor,
         {"-platform", "offscreen", "--nonsense"},
         2,
         "",
         "Try 'brevin --help'."},
        // No display to start on: an error, not an abort.
        {"editor -platform xcb without a display", kEditor, {"-platform", "xcb"}, 1, "", ""},
    };
    for (const Case& c : cases) {
        RunSetup setup;
        setup.program = c.program;
        // Taken away so that the cases run alike on a desktop and on a build machine: xcb finds no
        // display to connect to, and no platform is chosen by the environment.
        setup.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
        const Result r = RunProgram(setup, c.args);
        // A program that aborts has no normal exit, which RunProgram reports as -1. No case
        // expects -1, so an abort fails here whatever was printed before it.
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(c.out)) << c.what << ": " << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.err)) << c.what << ": " << r.err.toStdString();
        // The help names the program, not the path it was started by.
        EXPECT_FALSE(r.out.contains(c.program)) << c.what;
    }
}

TEST(CommandLine, UsageErrorsAreOneLineAndAHint) {
    // In order: an unknown option, no project at all, a compression level that is refused, a --set
    // without a key and value (compare colors.transcolor=1), and two options that exclude each
    // other.
    const QStringList cases[] = {
        {"--nonsense", kExample},
        {},
        {"--png-level", "11", kExample},
        {"--set", "colors", kExample},
        {"--depfile", "d", "--dry-run", kExample},
    };
    for (const QStringList& args : cases) {
        const Result r = Render(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        // The text ends in a line break, which would give an empty third piece: "a\nb\n" splits
        // into a, b and nothing. Skipping empty parts leaves the two lines counted below.
        const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
        // An ASSERT, since lines[0] and lines[1] are read next and must exist.
        ASSERT_EQ(lines.size(), 2) << r.err.toStdString();
        EXPECT_TRUE(lines[0].startsWith("brevin-render: ")) << r.err.toStdString();
        EXPECT_EQ(lines[1], "Try 'brevin-render --help'.");
        // A pipeline that reads standard output must not take an error message for data.
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST(CommandLine, OutputThatCannotBeWrittenIsAnError) {
    QTemporaryDir dir;
    const QStringList cases[] = {
        {"--version"},
        {"--help"},
        {"--dry-run", kExample},
        {"--dry-run", "--json", kExample},
        {"--json", "-o", dir.path(), kExample},
        {"-o", dir.path(), kExample},  // one line per file written
    };
    for (const QStringList& args : cases) {
        RunSetup setup;
        // Linux's /dev/full opens normally and refuses every write with ENOSPC, so the program
        // learns of the failure only when it writes or flushes its output.
        setup.outputFile = QStringLiteral("/dev/full");
        const Result r = RunProgram(setup, args);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("Error writing to standard output: No space left on device"))
            << r.err.toStdString();
    }
    // The editor is held to the exit code only, not to the wording of the message.
    RunSetup setup;
    setup.program = kEditor;
    setup.outputFile = QStringLiteral("/dev/full");
    EXPECT_EQ(RunProgram(setup, {"--version"}).exitCode, 1);
}

TEST(CommandLine, ADashReadsTheProjectFromStandardInputWithTexturesInTheCurrentFolder) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("out");
    WriteTexture(dir.filePath("red.png"));
    RunSetup setup;
    // Both `out` and red.png are relative names, resolved against this folder. A project from
    // standard input has no folder of its own to look in.
    setup.folder = dir.path();
    Result r = RunProgram(setup, {"-q", "-o", "out", "-"}, TexturedProject("red.png"));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QImage image(dir.filePath("out/up_a.png"));
    // Reading a pixel of a picture that did not load would tell nothing, so the test stops here.
    ASSERT_FALSE(image.isNull());
    // The texture has one colour, so this pixel of the face is red wherever the tiling starts.
    // QColor made from a pixel value ignores its alpha.
    EXPECT_EQ(QColor(image.pixel(10, 5)), QColor(Qt::red));
    // Not a project, and both from standard input.
    r = RunProgram(setup, {"-q", "-o", "out", "-"}, "garbage");
    // Content that cannot be used gives 1; a command line that makes no sense, as in the last
    // check, gives 2.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("standard input is not a project file")) << r.err.toStdString();
    // Standard input can be read to its end only once, so it cannot supply the captions and the
    // project together.
    EXPECT_EQ(RunProgram(setup, {"--captions", "-", "-"}, "A\n").exitCode, 2);
}

TEST(CommandLine, AlphaThatCannotApplyWarnsAndStrictMakesEveryWarningAnError) {
    struct Case {
        const char* what;
        QStringList args;
        QString warning;  // empty: none
    };
    // The jpg row sets a transparent colour as well, so that the missing alpha channel is what
    // remains to warn about. The third row has the same colour with the default format and must
    // stay silent.
    const Case cases[] = {
        {"no transparent colour", {"--alpha"}, "--set colors.transcolor"},
        {"a format without alpha",
         {"--alpha", "-f", "jpg", "--set", "colors.transcolor=1"},
         "jpg files have no alpha channel"},
        {"alpha that applies", {"--alpha", "--set", "colors.transcolor=1"}, ""},
        {"a texture that is not there",
         {"--set", "texture.filebt=gone.png", "--set", "texture.usebt=1"},
         "gone.png (face texture of the normal state): The file does not exist."},
    };
    for (const Case& c : cases) {
        for (const bool strict : {false, true}) {
            // A new folder for each run, so that the count of files below does not include those
            // of the run before.
            QTemporaryDir dir;
            QStringList args = c.args;
            args << "-q"
                 << "-o" << dir.path() << kExample;
            if (strict) args.prepend("--strict");
            const Result r = Render(args);
            const bool warned = !c.warning.isEmpty();
            // Only a warning together with --strict gives 1. The gone.png row, for example, ends
            // with 0 in its first run and 1 in its second.
            EXPECT_EQ(r.exitCode, strict && warned ? 1 : 0) << c.what << r.err.toStdString();
            // The runs have -q, which must not silence warnings.
            EXPECT_EQ(r.err.contains("warning: "), warned) << c.what;
            if (warned) {
                EXPECT_TRUE(r.err.contains(c.warning)) << c.what << r.err.toStdString();
            } else {
                EXPECT_TRUE(r.err.isEmpty()) << c.what << r.err.toStdString();
            }
            // The files are written, and complete, with --strict too.
            const QStringList files = QDir(dir.path()).entryList(QDir::Files);
            // The count takes in every file in the folder, so a leftover temporary file fails it
            // as much as a missing picture does.
            EXPECT_EQ(files.size(), 5) << c.what;
            for (const QString& name : files)
                EXPECT_FALSE(QImage(dir.filePath(name)).isNull()) << c.what << name.toStdString();
        }
    }
}

TEST(CommandLine, JsonHasItsVersionTheReadmesKeyOrderAndTheWarnings) {
    QTemporaryDir dir;
    const Result r =
        Render({"--json", "--sprite", "--css", "--alpha", "-o", dir.path(), kStatesExample});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Text that is not JSON gives an empty object here, whose version reads as 0 and fails the
    // next check.
    const QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(doc.value("version").toInt(), 1);
    const QJsonArray warnings = doc.value("warnings").toArray();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].toString().startsWith("--alpha: ")) << r.out.toStdString();
    // The keys in the README's order, at the top and in every file.
    const auto inOrder = [](const QString& text, const QStringList& keys) {
        // Order is looked for in the raw text because QJsonObject does not keep the order of keys.
        // Starting at -1 makes a missing first key, for which indexOf gives -1, fail the
        // comparison too.
        qsizetype at = -1;
        for (const QString& key : keys) {
            // Each search starts at the beginning, so a key's first appearance counts. In
            // {"kind":1,"path":2} kind is at 1 and path at 10: kind, path passes, while path, kind
            // stops at 1 <= 10.
            const qsizetype next = text.indexOf('"' + key + "\":");
            if (next <= at) return false;
            at = next;
        }
        return true;
    };
    EXPECT_TRUE(inOrder(r.out, {"version", "dryRun", "files", "warnings"})) << r.out.toStdString();
    // Cuts after each object that another one follows. The first piece therefore also holds the
    // document's opening keys, and the last one holds the last file's entry and the rest of the
    // document.
    const QStringList entries = r.out.split(QRegularExpression("\\}\\s*,"));
    ASSERT_GT(entries.size(), 2);
    EXPECT_TRUE(inOrder(entries[0],
                        {"kind", "path", "caption", "sheet", "scale", "width", "height", "bytes"}))
        << entries[0].toStdString();
    EXPECT_TRUE(inOrder(entries.last(), {"kind", "path", "bytes"})) << entries.last().toStdString();
    // In a dry run the first piece is checked from the top of the document into its first file, in
    // one go.
    const Result dry = Render({"--dry-run", "--json", kExample});
    const QString first = dry.out.split(QRegularExpression("\\}\\s*,")).first();
    EXPECT_TRUE(
        inOrder(first, {"version", "dryRun", "files", "kind", "path", "caption", "state", "scale"}))
        << dry.out.toStdString();
}

TEST(CommandLine, DepfileMakesMakeRebuildWhenATextureChanges) {
    QTemporaryDir dir;
    // A folder whose name Make must be told about: a blank and a dollar.
    const QString work = dir.filePath("my $work");
    ASSERT_TRUE(QDir().mkpath(work + "/out"));
    WriteTexture(work + "/tex ture.png");
    WriteFile(work + "/p.btn", TexturedProject("tex ture.png"));
    WriteFile(work + "/captions.txt", "A\nB\n");
    RunSetup setup;
    setup.folder = work;
    Result r = RunProgram(
        setup, {"-q", "--depfile", "out/p.d", "--captions", "captions.txt", "-o", "out", "p.btn"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString absolute = QFileInfo(work + "/tex ture.png").absoluteFilePath();
    const QString escaped = QString(absolute).replace("$", "$$").replace(" ", "\\ ");
    // The targets, the project and the captions file stand as the command line named them, while
    // the texture, named inside the project, is listed by its absolute path.
    EXPECT_EQ(ReadText(work + "/out/p.d"),
              "out/up_a.png out/up_b.png : p.btn captions.txt " + escaped + "\n");

    // make, given the rule, has nothing to do until the texture changes.
    WriteFile(work + "/Makefile", "out/up_a.png:\n\t@echo rebuilt\ninclude out/p.d\n");
    const auto upToDate = [&] {
        RunSetup make;
        make.program = QStringLiteral("make");
        make.folder = work;
        // With -q make runs no recipe and exits with 0 only if the target is up to date, so asking
        // does not change the answer.
        return RunProgram(make, {"-q", "out/up_a.png"}).exitCode == 0;
    };
    EXPECT_TRUE(upToDate());
    // The texture changes after the export.
    QFile texture(work + "/tex ture.png");
    // ReadWrite keeps the content, where WriteOnly would empty the file, and setFileTime needs the
    // file open.
    ASSERT_TRUE(texture.open(QIODevice::ReadWrite));
    // A minute ahead, so that the texture is clearly newer than the picture even where file times
    // are coarse.
    ASSERT_TRUE(texture.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                    QFileDevice::FileModificationTime));
    texture.close();
    EXPECT_FALSE(upToDate());
}

TEST(CommandLine, ControlCharactersFromAProjectAreShownEscaped) {
    QTemporaryDir dir;
    // Terminal sequences: one sets the window title and ends in the bell character, the other
    // erases the line. A hex escape in C++ takes in every hex digit after it, so a digit or a
    // letter from a to f must not directly follow one here.
    WriteFile(dir.filePath("p.btn"), "[colors]\r\nfont=\x1b]0;owned\x07\x1b[2K\r\n");
    const Result r = Render({"-o", dir.path(), dir.filePath("p.btn")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.contains(QChar(0x1b))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QChar(0x07)));
    // The doubled backslashes make this the visible text \x1b, four characters, in place of the
    // one control character.
    EXPECT_TRUE(r.err.contains("colors.font: '\\x1b]0;owned\\x07\\x1b[2K' is not a colour"))
        << r.err.toStdString();
}

TEST(CommandLine, TexturesThatCannotBeReadAreNamedWithTheirState) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("project/out");
    QDir(dir.path()).mkpath("elsewhere");
    const QString folder = dir.filePath("project");
    WriteTexture(folder + "/face.png");
    // This file exists but cannot be decoded, which must be told apart from a file that is
    // missing.
    WriteFile(folder + "/broken.png", "not a png");
    // Of the four textures only face.png is usable. The other three put one failure in each state,
    // two on the caption and one on the face.
    WriteFile(folder + "/p.btn",
              "[texture]\r\nusebt=1\r\nfilebt=face.png\r\nfilete=gone.jpg\r\n"
              "[text]\r\nmorecaptions=A\r\n[colors]\r\nfont=clBlack\r\n"
              "[hover]\r\nuse=1\r\ntexture.filebt=broken.png\r\n"
              "[pressed]\r\nuse=1\r\ntexture.filete=missing.bmp\r\n");
    // Run from another folder: relative names are beside the project. The caption is black,
    // so that it reads on the red face: the textures' are the only warnings.
    RunSetup setup;
    setup.folder = dir.filePath("elsewhere");
    const Result r =
        RunProgram(setup, {"--json", "-o", folder + "/out", QStringLiteral("../project/p.btn")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Compared as a whole list below, so the order of the states, the full paths and the absence
    // of further warnings all count. The paths are absolute and without "..", though the project
    // was given as ../project/p.btn.
    const QStringList expected = {
        folder + "/gone.jpg (caption texture of the normal state): The file does not exist.",
        folder + "/broken.png (face texture of the hover state): Error with loading png image",
        folder + "/missing.bmp (caption texture of the pressed state): The file does not exist.",
    };
    QStringList listed;
    for (const QJsonValue& w :
         QJsonDocument::fromJson(r.out.toUtf8()).object().value("warnings").toArray())
        listed << w.toString();
    EXPECT_EQ(listed, expected);
    // With --json the warnings still go to standard error as well.
    for (const QString& warning : expected)
        EXPECT_TRUE(r.err.contains("warning: " + warning)) << r.err.toStdString();
    // face.png was found beside the project: the normal face is red.
    const QImage image(folder + "/out/up_a.png");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(QColor(image.pixel(10, 5)), QColor(Qt::red));
}

TEST(CommandLine, EveryOptionIsInTheHelpTheReadmeTheManPageAndTheCompletion) {
    const Result help = Render({"--help"});
    ASSERT_EQ(help.exitCode, 0);
    QStringList options;
    // The options are taken from the help itself, so a new one is checked in the documents without
    // a change here.
    QRegularExpressionMatchIterator it =
        QRegularExpression("--([a-z][a-z-]+)").globalMatch(help.out);
    while (it.hasNext()) {
        const QString option = "--" + it.next().captured(1);
        if (!options.contains(option)) options << option;
    }
    if (!options.contains("--help-all")) options << "--help-all";
    // A few options known to exist, so that a help text the pattern no longer fits cannot pass
    // with an empty list.
    for (const char* wanted : {"--strict", "--depfile", "--json", "--dry-run"})
        EXPECT_TRUE(options.contains(wanted)) << wanted;
    // simplified() turns line breaks and padding into single blanks, so the wrapping of the help
    // does not matter.
    EXPECT_TRUE(help.out.simplified().contains("export, - for standard input"))
        << "PROJECT may be -";
    const QString source = QStringLiteral(BREVIN_SOURCE);
    const QString readme = ReadText(source + "/README.md");
    const QString exporter = readme.mid(readme.indexOf("## The exporter"));
    // Manual page source writes a hyphen as \-, which is undone so that one pattern serves all
    // three texts.
    const QString man = ReadText(source + "/data/man/brevin-render.1").replace("\\-", "-");
    const QString completion = ReadText(source + "/data/completion/brevin-render");
    ASSERT_FALSE(exporter.isEmpty() || man.isEmpty() || completion.isEmpty());
    for (const QString& option : options) {
        // Without the lookahead, --help would count as documented wherever only --help-all stands.
        const QRegularExpression word(QRegularExpression::escape(option) + "(?![a-z-])");
        EXPECT_TRUE(exporter.contains(word)) << "README: " << option.toStdString();
        EXPECT_TRUE(man.contains(word)) << "man page: " << option.toStdString();
        EXPECT_TRUE(completion.contains(word)) << "completion: " << option.toStdString();
    }
}

// The README's usage, the manual page and the completion offer every -f name of the format
// table, the other names too in the manual page.
TEST(CommandLine, EveryFormatIsInTheReadmeTheManPageAndTheCompletion) {
    const QString source = QStringLiteral(BREVIN_SOURCE);
    const QString readme = ReadText(source + "/README.md");
    const QString man = ReadText(source + "/data/man/brevin-render.1");
    const QString completion = ReadText(source + "/data/completion/brevin-render");
    ASSERT_FALSE(readme.isEmpty() || man.isEmpty() || completion.isEmpty());
    // Captures the list between the option and "(default", which must equal FormatNames() to the
    // letter, order and separators included.
    const QRegularExpression usage("--format FMT +(.*) \\(default");
    EXPECT_EQ(usage.match(readme).captured(1), FormatNames());
    QStringList names;
    for (const FormatInfo& f : Formats()) {
        names << QString::fromLatin1(f.name);
        for (const char* name : {f.name, f.alias}) {
            // A format need not have an alias.
            if (!name) continue;
            SCOPED_TRACE(name);
            // An entry is a line that starts with the bold macro .B or .BR and then the name. The
            // multiline option lets ^ match at every line, and \b keeps a longer name from passing
            // for a shorter one.
            const QRegularExpression entry("^\\.BR? " + QString::fromLatin1(name) + "\\b",
                                           QRegularExpression::MultilineOption);
            EXPECT_TRUE(man.contains(entry)) << "man page";
        }
    }
    // The script has a backslash and an n between the names, which the shell's $'...' quoting
    // turns into line breaks. The names must stand in the table's order, without aliases.
    EXPECT_TRUE(completion.contains("compgen -W $'" + names.join("\\n") + "'"))
        << "completion: " << names.join(' ').toStdString();
}

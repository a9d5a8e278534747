// The exporter in build pipelines: captions from a file or standard input, keys set on the
// command line, and the JSON report of the files written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "cli_support.h"

namespace {

// Gives bare names sorted by name, leaving out folders and hidden files. A folder that does not
// exist also gives an empty list.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The "files" of the one JSON document that makes up the whole output.
QJsonArray JsonFiles(const Result& r) {
    // fromJson refuses text after the document, so a stray line on standard output fails here. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value; after a
    // failure the callers usually get an empty array and go on.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    EXPECT_TRUE(doc.isObject());
    return doc.object().value("files").toArray();
}

// Keeps the order of the report. An entry without a caption gives an empty string and so looks the
// same as an entry for an empty caption.
QStringList Captions(const QJsonArray& files) {
    QStringList out;
    for (const QJsonValue& file : files) out << file.toObject().value("caption").toString();
    return out;
}

}  // namespace

TEST(PipelineCli, CaptionsFromStandardInputReplaceTheProjects) {
    QTemporaryDir dir;
    // The literals are broken after \x9C and \x9F because the next letters, b and e, are hex
    // digits and would be read as part of the escape. The line ends are CRLF and LF mixed on
    // purpose of the check: both must end a line.
    const QByteArray lines =
        "Home\r\n\r\n\xC3\x9C"
        "ber uns\nGr\xC3\xBC\xC3\x9F"
        "e\n";
    // The "-" stands for standard input. The example project still gives the style and the menu_
    // prefix, but none of its own captions may appear.
    const Result r =
        RenderWithInput({"--json", "--captions", "-", "-o", dir.path(), kExample}, lines);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The empty line is a caption of its own, as in the project's list; the last line break
    // ends the last line.
    const QJsonArray files = JsonFiles(r);
    EXPECT_EQ(Captions(files),
              (QStringList{"Home", "", QString::fromUtf8("Über uns"), QString::fromUtf8("Grüße")}));
    // File names are the captions in lower case without spaces, with Ü turned to u and ß kept; the
    // empty caption leaves the prefix alone. This list is sorted by name, while the report above
    // follows the order of the captions.
    EXPECT_EQ(FilesIn(dir.path()), (QStringList{"menu_.png", QString::fromUtf8("menu_gruße.png"),
                                                "menu_home.png", "menu_uberuns.png"}));
}

TEST(PipelineCli, CaptionsFileLinesAsCaptions) {
    QTemporaryDir dir;
    struct Case {
        QByteArray bytes;
        QStringList captions;
    };
    // A trailing line break adds no caption, but an empty line before it does: "A\r\n\r\n" is A
    // and an empty one. The row with the byte order mark loses only the mark; its caret, quotes
    // and trailing spaces stay in the caption, although a caret separates captions in a project's
    // morecaptions.
    const Case cases[] = {
        {"A\nB", {"A", "B"}},
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\n\nB\n", {"A", "", "B"}},
        {"A\r\n\r\n", {"A", ""}},
        {"\xEF\xBB\xBF"
         "A^\"x\"  \n",
         {"A^\"x\"  "}},
        // An empty list is one empty line, as in the captions editor and a project file.
        {"", {""}},
    };
    const QString file = dir.filePath("captions.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        WriteFile(file, c.bytes);
        const Result r =
            Render({"--dry-run", "--json", "--captions", file, "-o", dir.path(), kExample});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(Captions(JsonFiles(r)), c.captions);
    }
}

TEST(PipelineCli, CaptionsThatCannotBeReadStopBeforeAnythingIsWritten) {
    // The inputs lie in one folder and the output goes to another, so that a single file in the
    // second is proof of an early write.
    QTemporaryDir dir, out;
    const QString latin1 = dir.filePath("latin1.txt"), many = dir.filePath("many.txt");
    // DC is Ü in Latin-1. In UTF-8 it opens a two-byte sequence, which the b after it cannot
    // complete.
    WriteFile(latin1,
              "\xDC"
              "ber uns\n");
    WriteFile(many, QByteArray("A\n").repeated(100001));
    const QString cannot = "Cannot read the captions from ";
    const QString cases[][2] = {
        {dir.filePath("missing.txt"), cannot + dir.filePath("missing.txt") + ": No such file"},
        {dir.path(), cannot + dir.path() + ": Is a directory"},
        {latin1, cannot + latin1 + ": not UTF-8 text"},
        {many, many + " has more than 100000 caption lines"},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file.toStdString());
        const Result r = Render({"--captions", file, "-o", out.path(), kExample});
        // Input that cannot be read gives 1; a wrong command line gives 2, as in
        // MalformedOrUnknownSetsAreUsageErrors.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(message)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(FilesIn(out.path()).isEmpty());
    }
}

TEST(PipelineCli, SetKeysChangeTheImages) {
    QTemporaryDir dir;
    // Names as a project file takes them, whatever their case; the last of one key counts.
    // The hovered caption is black on the lime face, so that it reads (no contrast warning).
    const Result r = Render({"-q", "--set", "dimensions.butwidth=60", "--set",
                             "DIMENSIONS.ButHeight=30", "--set", "dimensions.butwidth=90", "--set",
                             "hover.use=1", "--set", "Hover.Colors.Background=clLime", "--set",
                             "hover.colors.font=clBlack", "-o", dir.path(), kExample});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QImage normal(dir.filePath("menu_home.png"));
    const QImage hover(dir.filePath("menu_home_hover.png"));
    EXPECT_EQ(normal.size(), QSize(90, 30));
    EXPECT_EQ(hover.size(), QSize(90, 30));
    // The face: the project's colour ($00A45A1E) in the normal image, lime when hovered.
    EXPECT_EQ(QColor(normal.pixel(6, 15)), QColor(0x1E, 0x5A, 0xA4));
    EXPECT_EQ(QColor(hover.pixel(6, 15)), QColor(0, 255, 0));
    EXPECT_EQ(FilesIn(dir.path()).size(), 10);
}

TEST(PipelineCli, ASetValueIsReadAsInAFile) {
    QTemporaryDir dir;
    // A colour that cannot be read stops the export, as in a file.
    Result r = Render({"--set", "colors.font=purple-ish", "-o", dir.path(), kExample});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("colors.font: 'purple-ish' is not a colour")) << r.err.toStdString();
    EXPECT_TRUE(FilesIn(dir.path()).isEmpty());
    // A state's override that does not read is ignored, as in a file, with a warning.
    r = Render({"-q", "--set", "hover.colors.background=zz", "-o", dir.path(), kStatesExample});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(
        r.err.contains("warning: hover.colors.background: 'zz' is not a colour; the state "
                       "follows the normal style there"))
        << r.err.toStdString();
    const QImage normal(dir.filePath("menu_home.png"));
    ASSERT_FALSE(normal.isNull());
    EXPECT_EQ(QImage(dir.filePath("menu_home_hover.png")), normal);
    // A number that does not read is the key's default, as in a file, with a warning.
    r = Render({"--dry-run", "--json", "--set", "dimensions.butwidth=abc", kExample});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(
        r.err.contains("--set dimensions.butwidth: \"abc\" is not a number; the key reads "
                       "as its default, 316"))
        << r.err.toStdString();
}

// A number outside what its key's control takes is taken as the control takes it, as in a
// file, and said; in range, or a size (which the button takes whole, here too large to
// render), it is not.
TEST(PipelineCli, ASetNumberOutsideItsKeysRuleIsSaid) {
    const struct {
        QString set, warning;
    } cases[] = {
        {"dimensions.bevelwidth=5000",
         "--set dimensions.bevelwidth: 5000 is outside 0..1000; "
         "the project takes 1000"},
        {"hover.shadow.xpos=-50",
         "--set hover.shadow.xpos: -50 is outside -20..20; the project takes -20"},
        {"font.charset=300", "--set font.charset: 300 is outside 0..255; the project takes 44"},
        {"dimensions.halign=9", "--set dimensions.halign: 9 is outside -1..2; the project takes 2"},
        {"dimensions.bevelwidth=1000", ""},
        {"dimensions.butheight=10200", ""},
        {"dimensions.halign=-1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set.toStdString());
        const Result r = Render({"--dry-run", "--strict", "--set", c.set, kStatesExample});
        if (c.warning.isEmpty()) {
            EXPECT_FALSE(r.err.contains("is outside")) << r.err.toStdString();
        } else {
            EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains("warning: " + c.warning)) << r.err.toStdString();
        }
    }
}

TEST(PipelineCli, MalformedOrUnknownSetsAreUsageErrors) {
    QTemporaryDir dir;
    // In turn: no dot, no equals sign, a dot only in the value, an unknown key, an unknown
    // section, a key closed to states, and captions given from two sources at once. Render closes
    // an empty standard input, so the last row cannot wait for text.
    const QStringList cases[] = {
        {"--set", "colorsfont=1"},
        {"--set", "colors.font"},
        {"--set", "font=a.b"},
        {"--set", "colors.nokey=1"},
        {"--set", "nosection.font=1"},
        // The position is not a key a state may override.
        {"--set", "hover.dimensions.left=5"},
        {"--captions", "-", "--set", "text.morecaptions=A^B"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Result r = Render(args + QStringList{"-o", dir.path(), kExample});
        EXPECT_EQ(r.exitCode, 2);
        // The message must name the key, which is the text before the first equals sign:
        // "font=a.b" gives "font". Without an equals sign section() gives the whole argument.
        const QString named = args.last().section('=', 0, 0);
        EXPECT_TRUE(r.err.startsWith("brevin-render: ")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(named)) << r.err.toStdString();
        EXPECT_TRUE(FilesIn(dir.path()).isEmpty());
    }
}

TEST(PipelineCli, JsonDescribesEveryWrittenFile) {
    const QStringList cases[] = {
        {"--scales", "1,2", kExample},
        {"--sprite", "--css", "--preview", "--scales", "1,2", kStatesExample},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QTemporaryDir dir;
        const Result r = Render(QStringList{"--json", "-o", dir.path()} + args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonArray files = JsonFiles(r);
        ASSERT_EQ(files.size(), FilesIn(dir.path()).size());
        const bool sheets = args.contains("--sprite");
        int images = 0;
        for (const QJsonValue& value : files) {
            const QJsonObject file = value.toObject();
            const QString path = file.value("path").toString();
            SCOPED_TRACE(path.toStdString());
            ASSERT_TRUE(QFileInfo(path).isFile());
            EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(dir.path()).absolutePath());
            EXPECT_EQ(file.value("bytes").toInteger(-1), QFileInfo(path).size());
            if (file.value("kind") != "image") continue;
            ++images;
            const int scale = file.value("scale").toInt();
            const QSize size(file.value("width").toInt(), file.value("height").toInt());
            EXPECT_EQ(size, QImage(path).size());
            EXPECT_EQ(size, QSize(180 * scale, (sheets ? 3 : 1) * 44 * scale));
            // Without a drop shadow the image is the button: no box is given.
            EXPECT_FALSE(file.contains("button") || file.contains("buttons"));
            if (sheets)
                EXPECT_EQ(file.value("sheet").toArray(),
                          (QJsonArray{"normal", "hover", "pressed"}));
            else
                EXPECT_EQ(file.value("state"), "normal");
        }
        EXPECT_EQ(images, 10);
    }
}

// With a drop shadow every image has its room around the button (left 9, top 6, right 9,
// bottom 12 for this one), and --json says where the button lies in it: "button" in a
// state's image, "buttons" in a sheet, top to bottom.
TEST(PipelineCli, JsonGivesTheButtonsBoxInImagesWithADropShadow) {
    const QStringList shadow = {"--set", "dropshadow.use=1", "--set", "dropshadow.y=3",
                                "--set", "dropshadow.blur=6"};
    for (const bool sheets : {false, true}) {
        SCOPED_TRACE(sheets);
        QTemporaryDir dir;
        const QStringList args =
            sheets ? QStringList{"--sprite", kStatesExample} : QStringList{kExample};
        const Result r =
            Render(QStringList{"--json", "--scales", "1,2", "-o", dir.path()} + shadow + args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        int images = 0;
        for (const QJsonValue& value : JsonFiles(r)) {
            const QJsonObject file = value.toObject();
            const QString path = file.value("path").toString();
            SCOPED_TRACE(path.toStdString());
            ++images;
            const int k = file.value("scale").toInt();
            const QImage image(path);
            const int parts = sheets ? 3 : 1;
            EXPECT_EQ(QSize(file.value("width").toInt(), file.value("height").toInt()),
                      image.size());
            EXPECT_EQ(image.size(), QSize((180 + 18) * k, parts * (44 + 18) * k));
            const QJsonArray boxes =
                sheets ? file.value("buttons").toArray() : QJsonArray{file.value("button")};
            ASSERT_EQ(boxes.size(), parts);
            EXPECT_EQ(file.contains("button"), !sheets);
            for (int i = 0; i < parts; ++i) {
                const QJsonObject box = boxes[i].toObject();
                const QRect rect(box.value("x").toInt(-1), box.value("y").toInt(-1),
                                 box.value("width").toInt(-1), box.value("height").toInt(-1));
                EXPECT_EQ(rect, QRect(9 * k, (i * (44 + 18) + 6) * k, 180 * k, 44 * k)) << i;
                // The button is drawn there, opaque; the room around it is the shadow's.
                EXPECT_EQ(qAlpha(image.pixel(rect.center())), 255);
                EXPECT_EQ(qAlpha(image.pixel(rect.left() + 1, rect.top() - 6 * k)), 0);
                EXPECT_GT(qAlpha(image.pixel(rect.center().x(), rect.bottom() + 3 * k)), 0);
            }
        }
        EXPECT_EQ(images, 10);
    }
}

TEST(PipelineCli, DryRunJsonNamesTheFilesWithoutSizes) {
    QTemporaryDir dir;
    const QStringList options = {"--css", "--preview", "-o", dir.path(), kStatesExample};
    // The same options run twice, so the plain list of paths serves as the expected value for the
    // report, order included.
    const Result lines = Render(QStringList{"--dry-run"} + options);
    const Result json = Render(QStringList{"--dry-run", "--json"} + options);
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    QStringList paths;
    for (const QJsonValue& value : JsonFiles(json)) {
        const QJsonObject file = value.toObject();
        paths << file.value("path").toString();
        EXPECT_FALSE(file.contains("bytes") || file.contains("width") || file.contains("height"));
    }
    EXPECT_EQ(paths, lines.out.split('\n', Qt::SkipEmptyParts));
    EXPECT_EQ(QJsonDocument::fromJson(json.out.toUtf8())["dryRun"], true);
    EXPECT_TRUE(FilesIn(dir.path()).isEmpty());
}

// The shape's and the drop shadow's keys are set as every key: a number outside the
// control's range is taken as the control takes it, corners that are no list of corners
// read as every corner (a state's follow the normal style), each said.
TEST(PipelineCli, ShapeAndDropShadowKeysAreSetAsEveryKey) {
    const struct {
        QStringList sets;
        QString warning;  // empty: none
    } cases[] = {
        {{"shape.radius=8", "dropshadow.use=1", "shape.corners=tl,tr", "shape.pill=1",
          "dropshadow.x=-4", "dropshadow.color=clNavy", "hover.dropshadow.blur=300",
          "pressed.shape.corners=none", "shape.matte=$00F0F0F0"},
         ""},
        {{"shape.radius=2000"},
         "--set shape.radius: 2000 is outside 0..1000; the project takes 1000"},
        {{"dropshadow.blur=-4"},
         "--set dropshadow.blur: -4 is outside 0..300; the project takes 0"},
        {{"dropshadow.spread=-301"},
         "--set dropshadow.spread: -301 is outside -300..300; the project takes -300"},
        {{"dropshadow.opacity=101"},
         "--set dropshadow.opacity: 101 is outside 0..100; the project takes 100"},
        {{"hover.dropshadow.y=-1500"},
         "--set hover.dropshadow.y: -1500 is outside -1000..1000; the project takes -1000"},
        {{"shape.corners=tl;br"},
         "--set shape.corners: \"tl;br\" is not a list of corners; the key reads as its "
         "default, tl,tr,br,bl"},
        {{"hover.shape.corners=round"},
         "--set hover.shape.corners: \"round\" is not a list of corners; the state follows "
         "the normal style there"},
        {{"dropshadow.use=yes"},
         "--set dropshadow.use: \"yes\" is not a number; the key reads as its default, 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sets.join(' ').toStdString());
        QStringList args{"--dry-run", "--strict"};
        for (const QString& set : c.sets) args << "--set" << set;
        const Result r = Render(args + QStringList{kStatesExample});
        if (c.warning.isEmpty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            EXPECT_FALSE(r.err.contains("warning")) << r.err.toStdString();
        } else {
            EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains("warning: " + c.warning)) << r.err.toStdString();
        }
    }
    // A colour that cannot be read stops the export, as in a file.
    const Result r = Render({"--dry-run", "--set", "dropshadow.color=inky", kExample});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("dropshadow.color: 'inky' is not a colour")) << r.err.toStdString();
}

namespace {

QByteArray ReadFileBytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

}  // namespace

// --links gives the pages a link per caption line, read as --captions is read (UTF-8, any
// line ends); the e-mail page links them, escaped, a refused one as "#" with a warning that
// --strict makes an error once everything is written.
TEST(PipelineCli, LinksFromAFileLinkTheEmailPage) {
    QTemporaryDir dir, out;
    const QString links = dir.filePath("links.txt");
    WriteFile(links,
              "\xEF\xBB\xBFhttps://example.org/?a=1&b=\"2\"\r\n\r\njavascript:alert(1)\n"
              "https://example.org/\xC3\x9C"
              "ber\n");
    const Result r =
        Render({"--json", "--strict", "--email", "--links", links, "-o", out.path(), kExample});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(
        r.err.contains("warning: the link of caption line 3 (\"javascript:alert(1)\") "
                       "runs script (javascript:); the pages link \"#\" there instead"))
        << r.err.toStdString();
    const QJsonArray files = JsonFiles(r);
    ASSERT_EQ(files.size(), FilesIn(out.path()).size());
    const QJsonObject last = files.last().toObject();
    EXPECT_EQ(last.value("kind").toString(), "email");
    EXPECT_EQ(last.value("path").toString(), out.filePath("buttons-email.html"));
    const QByteArray html = ReadFileBytes(out.filePath("buttons-email.html"));
    QStringList hrefs;
    for (const QString& href : QString::fromLatin1(html).split("<a href=\"").mid(1))
        hrefs << href.section('"', 0, 0);
    EXPECT_EQ(hrefs, (QStringList{"https://example.org/?a=1&amp;b=&quot;2&quot;", "#", "#",
                                  "https://example.org/&#220;ber", "#"}));
    EXPECT_TRUE(html.contains("alt=\"Contact &amp; Info\"")) << html.toStdString();
}

TEST(PipelineCli, LinksThatCannotBeReadStopBeforeAnythingIsWritten) {
    QTemporaryDir dir, out;
    const QString latin1 = dir.filePath("latin1.txt"), many = dir.filePath("many.txt");
    WriteFile(latin1, "https://example.org/\xDC\n");
    WriteFile(many, QByteArray("#\n").repeated(100001));
    const QString cannot = "Cannot read the links from ";
    const QString cases[][2] = {
        {dir.filePath("missing.txt"), cannot + dir.filePath("missing.txt") + ": No such file"},
        {dir.path(), cannot + dir.path() + ": Is a directory"},
        {latin1, cannot + latin1 + ": not UTF-8 text"},
        {many, many + " has more than 100000 link lines"},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file.toStdString());
        const Result r = Render({"--email", "--links", file, "-o", out.path(), kExample});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(message)) << r.err.toStdString();
        EXPECT_TRUE(FilesIn(out.path()).isEmpty());
    }
}

TEST(PipelineCli, LinksFromTwoPlacesAreUsageErrors) {
    QTemporaryDir out;
    const struct {
        QStringList args;
        QByteArray input;
        QString message;
    } cases[] = {
        {{"--links", "-", "-"},
         "[text]\r\nmorecaptions=A\r\n",
         "the project and --links cannot both come from standard input"},
        {{"--links", "-", "--captions", "-", kExample},
         "A\n",
         "--captions and --links cannot both come from standard input"},
        {{"--links", "-", "--set", "web.links=x", kExample},
         "x\n",
         "--links and --set web.links exclude each other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result r =
            RenderWithInput(QStringList{"--email", "-o", out.path()} + c.args, c.input);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(FilesIn(out.path()).isEmpty());
    }
}

// The links file is an input: the e-mail page never writes over it, and a Make rule names it.
TEST(PipelineCli, TheLinksFileIsAnInputOfTheExport) {
    QTemporaryDir out;
    const QString links = out.filePath("buttons-email.html");
    WriteFile(links, "https://example.org/\n");
    Result r = Render({"--email", "--links", links, "-o", out.path(), kExample});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("The export would write over " + links)) << r.err.toStdString();
    EXPECT_EQ(FilesIn(out.path()), QStringList{"buttons-email.html"});
    EXPECT_EQ(ReadFileBytes(links), "https://example.org/\n");

    const QString own = out.filePath("links.txt");
    WriteFile(own, "https://example.org/\n");
    r = Render({"-q", "--email", "--links", own, "--depfile", out.filePath("d.d"), "-o",
                out.filePath("."), kExample});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray rule = ReadFileBytes(out.filePath("d.d"));
    EXPECT_TRUE(rule.contains("buttons-email.html :")) << rule.toStdString();
    EXPECT_TRUE(rule.contains(" " + QFile::encodeName(own))) << rule.toStdString();
}

/*
 * Checks that a project survives being written to and read from an INI-style .btn file, and how
 * the reader treats input that is missing, out of range or malformed. Tests usually put bytes in a
 * temporary folder with WriteAll or save a ProjectState, read the file into another ProjectState,
 * then compare the file bytes, the state's control values and the button it drives. Two kinds of
 * failure are told apart: refusals that come before anything changes, and a bad colour, which
 * stops the read halfway and leaves the earlier keys applied. Texture problems only reach the
 * warning handler, so that handler has to be set before the read. The caption list encoding is
 * also tested directly, without a file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <random>

#include "platform/error.h"
#include "platform/inifile.h"
#include "project/projectstate.h"

namespace {

// EXPECT is used because ASSERT needs a function returning void. If the file cannot be opened the
// test is marked failed but goes on with an empty array.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// A failed ASSERT returns from this helper only, so the calling test carries on. The QFile closes
// as it goes out of scope, which puts the bytes on disk before a test reads them.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A project with a value off its default in nearly every key.
void Customize(ProjectState& p) {
    p.SetButtonLeft(33);
    p.SetButtonTop(44);
    p.SetSplit1(150);
    p.SetWidthBox(200);
    p.SetHeightBox(50);
    p.SetBevelWidth(6);
    p.SetBorderWidth(2);
    // The left margin has to come before the right one: setting it puts the right margin back to
    // 0, and the 4 would be lost.
    p.SetLeftMargin(-3);
    p.SetRightMargin(4);
    p.SetTopMargin(5);
    p.SetHAlign(2);
    p.SetVAlign(0);
    p.SetButUp(4);
    p.SetGlossIntens(70);
    p.SetFontColor(clNavy);
    p.SetFaceColor(0x00123456);
    p.SetCanvasColor(clBtnFace);
    p.SetBevelUpperColor(clAqua);
    // A system colour given by its number. The round trip expects this same value back, not the
    // RGB colour it shows.
    p.SetBevelDownColor(0x80000019);
    p.SetBorderColor(clLime);
    p.SetShadowLowerColor(clPurple);
    p.SetShadowUpperColor(clTeal);
    p.SetFontName("DejaVu Serif");
    p.SetFontSize(21);
    p.SetFontCharset(204);
    p.SetBold(false);
    p.SetItalic(true);
    p.SetUnderline(true);
    p.SetTextStyleIndex(2);
    // Chosen to strain the list encoding: a separator inside a caption, quotes, a lone quote, an
    // empty caption in the middle, and characters that force the file into UTF-8.
    p.SetCaptions({"Home", "a^b", "say \"hi\"", "\"", "", "Контакты ✓", "Über uns"});
    p.SetWordwrap(true);
    p.SetPrefix("pre-");
    p.SetSuffix("_s");
    p.SetUseFix(false);
    p.SetAlphaNumeric(true);
    p.SetUseUserName(true);
    p.SetUserName("menu");
    p.SetUseGradient(true);
    p.SetGradKind(6);
    p.SetGradientBegin(clRed);
    p.SetGradientEnd(clYellow);
    p.SetUseGradText(false);
    p.SetGradKindText(2);
    p.SetGradientTextBegin(clBlue);
    p.SetGradientTextEnd(clFuchsia);
    p.SetTransColor(3);
    p.SetStyle3D(2);
    p.Set3DColor(clMaroon);
    p.Set3DDepth(-7);
    p.SetShadowColor(clOlive);
    p.SetBlurIndex(4);
    p.SetShadowX(-9);
    p.SetShadowY(11);
    p.SetJpegQuality(33);
    p.SetSaveAs(2);
    p.SetUseTransparent(true);
    p.SetTransPercent(12);
    p.SetTextureButton(true);
    p.SetDisplayIndex(1);
    p.SetXPos(-50);
    p.SetYPos(60);
    p.SetImageTransparent(false);
    p.SetTextureText(true);
    p.SetBevelIntensity(150);
    p.Button().LastImageFile = "/tmp/last image.png";
    p.Button().LastSaveFolder = "/tmp/all buttons";
    p.SetAntiAliasIndex(3);
    p.SetUsePredefPaths(true);
}

// GoogleTest builds a new fixture for each test, so each has its own folder and can reuse names
// such as t.btn. The folder is deleted with its contents when the fixture goes.
class ProjectFile : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }
};

}  // namespace

TEST_F(ProjectFile, NewFileRoundTripsTheWholeProject) {
    ProjectState a;
    Customize(a);
    a.WriteProjectFile(Path("a.btn"));
    // A successful write clears the modified flag and puts the path in the title.
    EXPECT_FALSE(a.Modified());
    EXPECT_EQ(a.Title(), "Brevin 5.0 " + Path("a.btn"));

    ProjectState b;
    b.ReadProjectFile(Path("a.btn"));
    b.WriteProjectFile(Path("b.btn"));
    EXPECT_EQ(ReadAll(Path("a.btn")), ReadAll(Path("b.btn")));

    // Equal files would not show that the values reached the button, so a selection is checked
    // there. Some are translated on the way: halign 2 becomes taRightJustify and valign 0 becomes
    // tlTop.
    EXPECT_EQ(b.Captions(), a.Captions());
    EXPECT_EQ(b.Button().Caption(), "Home");
    EXPECT_EQ(b.Button().Font(), a.Button().Font());
    EXPECT_EQ(b.Button().Width(), 200);
    EXPECT_EQ(b.Button().Alignment(), taRightJustify);
    EXPECT_EQ(b.Button().Layout(), tlTop);
    // The single choice SetButUp(4) comes back as two properties, the glossy border switched on
    // and its style.
    EXPECT_TRUE(b.Button().GlossyBorder());
    EXPECT_EQ(b.Button().GlossyBorderStyle(), zngbDown);
    EXPECT_EQ(b.Button().BevelDownColor(), TColor(0x80000019));
    EXPECT_EQ(b.Button().GradientStyle(), zngsAqua);
    EXPECT_EQ(b.Button().GradientStyleText(), zngsRectangleT);
    EXPECT_EQ(b.Button()._3DDepth(), -7);
    // Anti-alias index 3 stands for a sampling of 7; the index and the sampling are different
    // numbers.
    EXPECT_EQ(b.Button().Sampling(), 7);
    EXPECT_EQ(b.Button().BevelIntensity(), 150);
    EXPECT_EQ(b.Button().LastSaveFolder, "/tmp/all buttons");
    EXPECT_EQ(b.Naming().userName, "menu");
    EXPECT_EQ(b.Export().format, ImageFormat::Gif);
    EXPECT_EQ(b.Export().transColor, 3);
    EXPECT_EQ(b.Split1(), 150);
    EXPECT_TRUE(b.UsePredefPaths());
    EXPECT_FALSE(b.Modified());
}

TEST_F(ProjectFile, KeysAreWrittenInTableOrderWithSectionsInFirstUseOrder) {
    ProjectState p;
    p.WriteProjectFile(Path("order.btn"));
    const QList<QByteArray> lines = ReadAll(Path("order.btn")).split('\n');
    QStringList sections;
    // Splitting at \n leaves the \r on each line, and trimmed() removes it before the comparison.
    for (const QByteArray& l : lines)
        if (l.startsWith('[')) sections << QString::fromLatin1(l.trimmed());
    EXPECT_EQ(sections, (QStringList{"[dimensions]", "[Window]", "[colors]", "[font]", "[text]",
                                     "[gradient]", "[gradientT]", "[3d]", "[shadow]", "[files]",
                                     "[trans]", "[texture]", "[paths]"}));
    const IniFile ini(Path("order.btn"));
    EXPECT_EQ(ini.ReadSection("colors"),
              (QStringList{"font", "background", "canvas", "uppercolor", "downcolor", "border",
                           "slower", "supper", "transcolor"}));
    EXPECT_EQ(ini.ReadSection("files"),
              (QStringList{"alfabet", "ufnamech", "ufname", "jpgcom", "saveIas", "LSI", "LSIS"}));
    EXPECT_TRUE(ReadAll(Path("order.btn")).contains("butwidth=300\r\n"));
}

// Sections and keys are matched without regard to case and keep the spelling the file has.
// BUTWIDTH=5 becomes BUTWIDTH=300 in its place, while the comment, the [custom] section and the
// unknown key extra stay where they were.
TEST_F(ProjectFile, WritingOverAFileKeepsForeignLinesAndOrder) {
    const QByteArray before =
        "; made by "
        "hand\r\n[custom]\r\nfoo=bar\r\n[DIMENSIONS]\r\nBUTWIDTH=5\r\nextra=1\r\n\r\n[font]"
        "\r\nname=Old\r\n";
    WriteAll(Path("old.btn"), before);
    ProjectState p;
    p.WriteProjectFile(Path("old.btn"));
    const QByteArray after = ReadAll(Path("old.btn"));
    // The comparison ends at extra=1 because the dimension keys the old file lacked have yet to
    // find their place further on.
    EXPECT_TRUE(after.startsWith(
        "; made by hand\r\n[custom]\r\nfoo=bar\r\n[DIMENSIONS]\r\nBUTWIDTH=300\r\nextra=1\r\n"))
        << after.left(200).toStdString();
    EXPECT_LT(after.indexOf("[DIMENSIONS]"), after.indexOf("[font]"));
    EXPECT_TRUE(after.contains("[font]\r\nname=Tahoma\r\n"));
    // A case-sensitive lookup would add a second [dimensions] section beside the old one.
    EXPECT_EQ(after.count("[dimensions]") + after.count("[DIMENSIONS]"), 1);
}

// Captions are joined by ^. One that holds a ^ or a quote is put in quotes with its inner quotes
// doubled, so say "hi" becomes "say ""hi""" and a lone quote becomes four.
TEST(CaptionList, EncodingCases) {
    struct Case {
        QStringList captions;
        QString encoded;
    };
    const Case cases[] = {
        {{"a^b", "c"}, "\"a^b\"^c"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"\""}, "\"\"\"\""},
        {{"Home", "", "Info"}, "Home^^Info"},
        {{""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << (&c - &cases[0]));
        EXPECT_EQ(ProjectState::EncodeCaptions(c.captions), c.encoded);
        EXPECT_EQ(ProjectState::DecodeCaptions(c.encoded), c.captions) << c.encoded.toStdString();
    }
    // An empty list encodes to the same text as a list of one empty caption, so decoding cannot
    // tell them apart and gives the latter.
    EXPECT_EQ(ProjectState::EncodeCaptions({}), "");
    // A separator at the end opens one more, empty, caption.
    EXPECT_EQ(ProjectState::DecodeCaptions("a^"), (QStringList{"a", ""}));
    // Quotes also work in the middle of a caption: the ^ between them is text, the quotes are
    // dropped, and only the ^ after w separates.
    EXPECT_EQ(ProjectState::DecodeCaptions("x\"y^z\"w^v"), (QStringList{"xy^zw", "v"}));
}

TEST(CaptionList, DecodingStopsAtTheLineLimit) {
    const qsizetype limit = ProjectState::kMaxCaptionLines;
    // Separators number one less than lines: with the limit of 100000, 99999 carets make exactly
    // 100000 empty lines, the longest list that is not cut.
    const QString full = QString(limit - 1, u'^');  // limit empty lines
    const struct {
        QString value;
        qsizetype lines;
        bool cut;
    } cases[] = {
        {full, limit, false},
        {full + "\"^\"", limit, false},  // a quoted ^ ends no line
        {full + "^", limit, true},
        {full + "^x", limit, true},
        {QString(15000000, u'^'), limit, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << (&c - &cases[0]));
        // Starts as the opposite of the expected answer, so the check fails if DecodeCaptions
        // leaves the flag unset.
        bool cut = !c.cut;
        EXPECT_EQ(ProjectState::DecodeCaptions(c.value, &cut).size(), c.lines);
        EXPECT_EQ(cut, c.cut) << c.value.size();
    }
}

TEST_F(ProjectFile, EmptyCaptionListReadsAsOneEmptyCaption) {
    ProjectState p;
    p.SetCaptions({});
    p.WriteProjectFile(Path("e.btn"));
    EXPECT_TRUE(ReadAll(Path("e.btn")).contains("morecaptions=\r\n"));
    ProjectState q;
    q.ReadProjectFile(Path("e.btn"));
    EXPECT_EQ(q.Captions(), QStringList{""});
}

// Reading a file that does not exist is no error: the project takes its name, counts as unmodified
// and gets the default of each key. These defaults are not the values of a new project, which has
// a width of 300 and the font Tahoma where a read gives 316 and Arial.
TEST_F(ProjectFile, MissingFileAndMissingKeysGiveTheDefaults) {
    ProjectState p;
    // Set beforehand so that the read can be seen to clear it.
    p.SetModified(true);
    p.ReadProjectFile(Path("none.btn"));
    EXPECT_EQ(p.ProjectFileName(), Path("none.btn"));
    EXPECT_FALSE(p.Modified());
    EXPECT_EQ(p.Captions(), (QStringList{"Brevin 5.0", "home page", "info", "links"}));
    EXPECT_EQ(p.Button().Caption(), "Brevin 5.0");
    const TZandel& b = p.Button();
    EXPECT_EQ(b.Width(), 316);
    EXPECT_EQ(b.Height(), 86);
    EXPECT_EQ(b.BevelWidth(), 4);
    EXPECT_EQ(b.Color(), 0x00A40000);
    EXPECT_EQ(p.CanvasColor(), clSilver);
    EXPECT_EQ(b.Font().name, "Arial");
    EXPECT_EQ(b.Font().size, 36);
    EXPECT_TRUE(b.Font().bold);
    EXPECT_FALSE(b.UseGradient());
    EXPECT_FALSE(b.UseGradText());
    EXPECT_EQ(b.GradientStyle(), zngsVertical);
    EXPECT_EQ(b._3DDepth(), 8);
    EXPECT_EQ(b.BlurRadius(), 2);
    EXPECT_EQ(b.Sampling(), 1);
    EXPECT_EQ(p.Naming().prefix, "up_");
    EXPECT_EQ(p.Export().jpegQuality, 75);
    EXPECT_EQ(p.Export().transColor, 5);
    EXPECT_EQ(p.Split1(), 214);
}

// Numbers out of range are brought to a limit instead of being refused. The control and the button
// can then disagree: butwidth=20000 shows as 10000 in the box while the button is 20000 wide.
TEST_F(ProjectFile, ValuesGoThroughTheControlRanges) {
    WriteAll(
        Path("r.btn"),
        "[dimensions]\r\nbutwidth=20000\r\nbutheight=-4\r\nbevelwidth=5000\r\nborderwidth=abc\r\n"
        "leftmar=5\r\nrightmar=7\r\nhalign=7\r\nvalign=-5\r\nglintens=300\r\n"
        "[font]\r\ncharset=300\r\ncbAntiAliasFont=7\r\n[shadow]\r\nxpos=99\r\nypos=-99\r\ndiam=-"
        "3\r\n"
        "[files]\r\njpgcom=150\r\nsaveIas=9\r\n[texture]\r\nposx=-200000\r\ninten=$FF\r\nusebt="
        "1\r\n");
    ProjectState p;
    // Remembered because an index of -1 means no choice, which leaves the button's own setting as
    // it was.
    const int samplingBefore = p.Button().Sampling();
    const TTextLayout layoutBefore = p.Button().Layout();
    p.ReadProjectFile(Path("r.btn"));
    const TZandel& b = p.Button();
    EXPECT_EQ(p.WidthBox(), 10000);
    EXPECT_EQ(b.Width(), 20000);  // the button takes the size unclamped
    EXPECT_EQ(p.HeightBox(), 0);
    EXPECT_EQ(b.Height(), -4);
    EXPECT_EQ(b.BevelWidth(), 1000);
    EXPECT_EQ(b.BorderWidth(), 0);  // not an integer: the default
    // The right margin keeps its 7 only because the reader applies the left margin first, which
    // resets the right one.
    EXPECT_EQ(b.LeftMargin(), 5);
    EXPECT_EQ(b.RightMargin(), 7);
    // An index too high goes to the last choice, so 7 gives 2, while one too low goes to -1, no
    // choice.
    EXPECT_EQ(p.HAlign(), 2);
    EXPECT_EQ(b.Alignment(), taRightJustify);
    EXPECT_EQ(p.VAlign(), -1);
    EXPECT_EQ(b.Layout(), layoutBefore);
    EXPECT_EQ(b.Fase(), 100);
    // Only the low 8 bits of the charset are kept: 300 - 256 = 44.
    EXPECT_EQ(b.Font().charset, 44);
    EXPECT_EQ(p.AntiAliasIndex(), -1);
    EXPECT_EQ(b.Sampling(), samplingBefore);
    EXPECT_EQ(b.ShadowX(), 20);
    EXPECT_EQ(b.ShadowY(), -20);
    EXPECT_EQ(b.BlurRadius(), -1);
    EXPECT_EQ(p.Export().jpegQuality, 100);
    EXPECT_EQ(p.Export().format, Formats().back().id);  // past the last: the last
    EXPECT_EQ(b.PosXBBitMap(), -100000);
    // Integers may be written in hexadecimal with a $: $FF is 255, which is then held to 200.
    EXPECT_EQ(b.BevelIntensity(), 200);

    p.SetFontCharset(204);
    p.WriteProjectFile(Path("r2.btn"));
    EXPECT_TRUE(ReadAll(Path("r2.btn")).contains("charset=204\r\n"));
}

// The reset works one way only: a right margin set afterwards leaves the left one alone. Callers
// that set both have to set the left one first.
TEST(ProjectEditing, LeftMarginResetsRightMargin) {
    ProjectState p;
    p.SetRightMargin(7);
    p.SetLeftMargin(3);
    EXPECT_EQ(p.Button().RightMargin(), 0);
    EXPECT_EQ(p.RightMargin(), 0);
    p.SetRightMargin(9);
    EXPECT_EQ(p.Button().LeftMargin(), 3);
}

// The shadow excludes the gradient and the 3D style, and switching one on turns the others off.
// With all three in a file the last one applied wins, so the order of reading decides the result.
TEST_F(ProjectFile, ShadowIsAppliedAfterGradientAnd3D) {
    WriteAll(Path("s.btn"), "[gradient]\r\nuse=1\r\n[3d]\r\nstyle=1\r\n[shadow]\r\nuse=1\r\n");
    ProjectState p;
    p.ReadProjectFile(Path("s.btn"));
    EXPECT_TRUE(p.Button().Shadowed());
    EXPECT_FALSE(p.Button().UseGradient());
    EXPECT_FALSE(p.UseGradientBox());
    EXPECT_EQ(p.Button()._3DStyle(), znsdNone);
    EXPECT_EQ(p.Style3D(), 0);  // the choice shows what the button has
}

// There is no rollback. Keys before the bad one stay applied, and the project already has its new
// name and a cleared modified flag when the error is thrown.
TEST_F(ProjectFile, BadColourStopsReadingAtThatKey) {
    WriteAll(Path("c.btn"),
             "[colors]\r\nbackground=$00112233\r\ncanvas=clAqua\r\nborder=not a "
             "colour\r\n[font]\r\nname=Courier\r\n");
    ProjectState p;
    p.SetModified(true);
    try {
        p.ReadProjectFile(Path("c.btn"));
        // Reached only when nothing was thrown; without it a read that accepts the colour would
        // pass this part unnoticed.
        FAIL() << "expected an error";
    } catch (const BrevinError& e) {
        EXPECT_EQ(e.message(), "colors.border: 'not a colour' is not a colour");
    }
    EXPECT_EQ(p.Button().Color(), 0x00112233);
    EXPECT_EQ(p.CanvasColor(), clAqua);
    // Courier would mean that reading went on, and Arial that the key had been given its default.
    // Tahoma is what a new project starts with.
    EXPECT_EQ(p.Button().Font().name, "Tahoma");  // read after the bad key: untouched
    EXPECT_EQ(p.ProjectFileName(), Path("c.btn"));
    EXPECT_FALSE(p.Modified());
}

// A missing texture does not stop the read. Its path is cleared, so the next save writes an empty
// filebt and the old name is gone from the file.
TEST_F(ProjectFile, TexturePathOfAMissingFileIsDroppedWithAWarningNamingIt) {
    WriteAll(Path("t.btn"), "[texture]\r\nfilebt=" + Path("gone.png").toUtf8() +
                                "\r\nfilete=" + Path("gone.jpg").toUtf8() + "\r\n");
    ProjectState p;
    QStringList warnings;
    p.SetWarningHandler([&](const QString& w) { warnings << w; });
    p.ReadProjectFile(Path("t.btn"));
    EXPECT_TRUE(p.Button().ButtonTextureFile.isEmpty());
    EXPECT_TRUE(p.Button().TextTextureFile.isEmpty());
    EXPECT_EQ(
        warnings,
        QStringList(
            {Path("gone.png") + " (face texture of the normal state): The file does not exist.",
             Path("gone.jpg") +
                 " (caption texture of the normal state): The file does not exist."}));
    // A file that was not there has not been read, unlike a broken one, which is listed.
    EXPECT_TRUE(p.TextureFilesRead().isEmpty());
    p.WriteProjectFile(Path("t.btn"));
    EXPECT_TRUE(ReadAll(Path("t.btn")).contains("filebt=\r\n"));
}

TEST_F(ProjectFile, UnreadableTextureIsReportedAndForgotten) {
    WriteAll(Path("broken.png"), "not a png at all");
    WriteAll(Path("t.btn"), "[texture]\r\nfilebt=" + Path("broken.png").toUtf8() + "\r\n");
    ProjectState p;
    QStringList warnings;
    p.SetWarningHandler([&](const QString& w) { warnings << w; });
    p.ReadProjectFile(Path("t.btn"));
    EXPECT_EQ(warnings, QStringList{Path("broken.png") + " (face texture of the normal state): "
                                                         "Error with loading png image"});
    EXPECT_TRUE(p.Button().ButtonTextureFile.isEmpty());
    // It was read all the same: a build that depends on it is made again once it changes.
    EXPECT_EQ(p.TextureFilesRead(), QStringList{Path("broken.png")});
}

TEST_F(ProjectFile, RelativeTexturePathsAreBesideTheProjectAndKeptAsWritten) {
    QDir(dir.path()).mkpath("project/images");
    QDir(dir.path()).mkpath("elsewhere");
    QImage red(3, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(Path("project/images/red.png"), "PNG"));
    WriteAll(Path("project/t.btn"),
             "[texture]\r\nfilebt=images/red.png\r\n"
             "filete=images/../images/red.png\r\n");
    const QString before = QDir::currentPath();
    // The working folder is moved away from the project so that a path resolved against it would
    // miss images/red.png. Only resolving against the project file's folder finds the texture.
    ASSERT_TRUE(QDir::setCurrent(Path("elsewhere")));
    ProjectState p;
    QStringList warnings;
    p.SetWarningHandler([&](const QString& w) { warnings << w; });
    p.ReadProjectFile(QStringLiteral("../project/t.btn"));
    // The working folder belongs to the whole process, so it is put back before the checks and
    // later tests are not affected.
    QDir::setCurrent(before);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    // The 3 by 2 size shows that the pixels were really loaded, not just that the path was kept.
    EXPECT_EQ(p.Button().ButtonTexture().size(), QSize(3, 2));
    EXPECT_EQ(p.Button().TextTexture().size(), QSize(3, 2));
    EXPECT_EQ(p.TexturePath("images/red.png"), Path("project/images/red.png"));
    // One file, however it is named.
    EXPECT_EQ(p.TextureFilesRead(), QStringList{Path("project/images/red.png")});
    // Saved again, the project keeps the names as they were written.
    p.WriteProjectFile(Path("project/t.btn"));
    EXPECT_TRUE(ReadAll(Path("project/t.btn")).contains("filebt=images/red.png\r\n"));
}

// A bad colour in a state gives a warning and falls back to the normal style, whereas one in the
// normal style throws. A state with use=0 is not checked at all, so its missing texture and bad
// colour go unmentioned.
TEST_F(ProjectFile, StatesThatAreOnReportTheirTexturesAndColoursThatCannotBeUsed) {
    QImage red(3, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(Path("red.png"), "PNG"));
    ASSERT_TRUE(red.save(Path("hover.png"), "PNG"));
    WriteAll(Path("broken.bmp"), "BM not really");
    struct Case {
        const char* what;
        QByteArray states;
        QStringList warnings;
        // A broken image belongs here, since it was opened; a missing file or a folder does not.
        QStringList read;  // beside red.png, the normal face
    };
    const Case cases[] = {
        {"a state's own texture",
         "[hover]\r\nuse=1\r\ntexture.filete=hover.png\r\n",
         {},
         {Path("hover.png")}},
        {"the normal texture named again",
         "[hover]\r\nuse=1\r\ntexture.filebt=red.png\r\n",
         {},
         {}},
        {"unreadable",
         "[hover]\r\nuse=1\r\ntexture.filebt=broken.bmp\r\n",
         {Path("broken.bmp") + " (face texture of the hover state): Error with loading bmp image"},
         {Path("broken.bmp")}},
        {"missing",
         "[pressed]\r\nuse=1\r\ntexture.filete=gone.png\r\n",
         {Path("gone.png") + " (caption texture of the pressed state): The file does not exist."},
         {}},
        {"a folder",
         "[pressed]\r\nuse=1\r\ntexture.filete=.\r\n",
         {Path(".") + " (caption texture of the pressed state): It is not a regular file."},
         {}},
        {"a colour",
         "[hover]\r\nuse=1\r\ncolors.font=reddish\r\n",
         {"hover.colors.font: 'reddish' is not a colour; the state follows the normal style "
          "there"},
         {}},
        {"a state that is off",
         "[hover]\r\nuse=0\r\ntexture.filebt=gone.png\r\n"
         "colors.font=reddish\r\n",
         {},
         {}},
    };
    for (const Case& c : cases) {
        WriteAll(Path("t.btn"), "[texture]\r\nfilebt=red.png\r\n" + c.states);
        ProjectState p;
        QStringList warnings;
        p.SetWarningHandler([&](const QString& w) { warnings << w; });
        p.ReadProjectFile(Path("t.btn"));
        EXPECT_EQ(warnings, c.warnings) << c.what;
        // The normal face comes first and is listed once, even when a state names the same file
        // again.
        EXPECT_EQ(p.TextureFilesRead(), QStringList{Path("red.png")} + c.read) << c.what;
    }
}

TEST_F(ProjectFile, OneTextureFileForFaceAndCaptionIsReadOnce) {
    QImage first(3, 2, QImage::Format_RGB32), second(3, 2, QImage::Format_RGB32);
    first.fill(qRgb(10, 20, 30));
    second.fill(qRgb(200, 100, 0));
    ASSERT_TRUE(first.save(Path("t.png"), "PNG"));
    WriteAll(Path("t.btn"), "[texture]\r\nfilebt=" + Path("t.png").toUtf8() +
                                "\r\nfilete=" + Path("t.png").toUtf8() + "\r\n");
    ProjectState p;
    p.ReadProjectFile(Path("t.btn"));
    const TZandel& b = p.Button();
    EXPECT_EQ(b.ButtonTexture(), first);
    // Both textures hold the pixels of one read.
    EXPECT_EQ(b.TextTexture().constBits(), b.ButtonTexture().constBits());
    // A texture loaded afterwards reads the file as it is then.
    ASSERT_TRUE(second.save(Path("t.png"), "PNG"));
    p.LoadTextTexture(Path("t.png"));
    EXPECT_EQ(b.TextTexture(), second);
    EXPECT_EQ(b.ButtonTexture(), first);
}

TEST_F(ProjectFile, CaptionsOutsideTheCodePageSurvive) {
    ProjectState p;
    const QStringList captions{"Главная", "日本語", "emoji 🎉", "Ünïcödé"};
    p.SetCaptions(captions);
    p.WriteProjectFile(Path("u.btn"));
    // These three bytes are the UTF-8 mark, written when some character does not fit the code
    // page.
    EXPECT_TRUE(ReadAll(Path("u.btn")).startsWith("\xEF\xBB\xBF"));
    ProjectState q;
    q.ReadProjectFile(Path("u.btn"));
    EXPECT_EQ(q.Captions(), captions);

    // A project whose text fits the 8-bit code page is written in it, without a mark.
    p.SetCaptions({"Über", "Café"});
    p.WriteProjectFile(Path("w.btn"));
    const QByteArray bytes = ReadAll(Path("w.btn"));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // The literal is split after \xDC because a hexadecimal escape takes as many hex digits as
    // follow, and the b and e of "ber" would be swallowed.
    EXPECT_TRUE(
        bytes.contains("morecaptions=\xDC"
                       "ber^Caf\xE9\r\n"));
}

TEST_F(ProjectFile, FailedWriteKeepsTheProjectUnsaved) {
    ProjectState p;
    p.SetModified(true);
    // The writer does not create missing folders, so this path cannot be opened.
    const QString bad = Path("no/such/folder/x.btn");
    try {
        p.WriteProjectFile(bad);
        FAIL() << "expected an error";
    } catch (const BrevinError& e) {
        EXPECT_EQ(e.message(), "Unable to write to " + bad);
    }
    // The flag and the name change only after a successful write; otherwise the user could close
    // the project believing it was saved.
    EXPECT_TRUE(p.Modified());
    EXPECT_EQ(p.ProjectFileName(), "[none]");
}

TEST_F(ProjectFile, GarbageFilesReadWithoutCrashing) {
    // The fixed seed gives the same junk on each run, so a failure can be repeated.
    std::mt19937 rng(42);
    for (int round = 0; round < 20; ++round) {
        QByteArray junk(int(rng() % 4096), '\0');
        for (char& c : junk) c = char(rng());
        // Odd rounds start with a genuine section and key, which gets the junk past the check for
        // a project file and into the value parsing.
        const bool keyed = round % 2;
        if (keyed) junk.prepend("[dimensions]\r\nbutwidth=");  // a key with junk after it
        WriteAll(Path("junk.btn"), junk);
        ProjectState p;
        p.SetCaptions({"mine"});
        try {
            p.ReadProjectFile(Path("junk.btn"));
            // Only keyed junk may be read without an error; plain junk has to throw. An exception
            // of another type is not caught here and fails the test.
            EXPECT_TRUE(keyed);
        } catch (const BrevinError& e) {
            // Junk without a project section is refused before anything changes; junk
            // after a key of a project may stop at a colour key with a clean error.
            if (!keyed) {
                EXPECT_EQ(e.message(), Path("junk.btn") + " is not a project file");
                EXPECT_EQ(p.ProjectFileName(), "[none]");
                EXPECT_EQ(p.Captions(), QStringList{"mine"});
            }
        }
        if (keyed) {
            // Holds whether the read finished or stopped at a bad colour, since the name is set
            // before the keys are read.
            EXPECT_EQ(p.ProjectFileName(), Path("junk.btn"));
        }
    }
}

TEST_F(ProjectFile, TooManyCaptionLinesAreRefusedBeforeAnythingChanges) {
    const qsizetype limit = ProjectState::kMaxCaptionLines;
    QFile file(Path("many.btn"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // As many carets as the limit make one line too many: 100000 separators give 100001 lines.
    file.write("[text]\r\nmorecaptions=" + QByteArray(limit, '^') + "\r\n");
    // Closed by hand because QFile buffers its writes, and the project is read while this object
    // still exists.
    file.close();
    ProjectState p;
    p.SetCaptions({"mine"});
    try {
        p.ReadProjectFile(Path("many.btn"));
        FAIL() << "expected an error";
    } catch (const BrevinError& e) {
        EXPECT_EQ(e.message(), Path("many.btn") + " has more than 100000 caption lines");
    }
    EXPECT_EQ(p.Captions(), QStringList{"mine"});
    EXPECT_EQ(p.ProjectFileName(), "[none]");
}

TEST_F(ProjectFile, OversizedFilesAreRefusedUnread) {
    QFile big(Path("big.btn"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // The start is a valid project, so the size alone can be the reason for the refusal, and a
    // caption of "big" would show that it had been read.
    big.write("[text]\r\nmorecaptions=big\r\n");
    ASSERT_TRUE(big.resize(ProjectState::kMaxProjectFileSize + 1));  // sparse: no disk used
    big.close();
    ProjectState p;
    p.SetCaptions({"mine"});
    try {
        p.ReadProjectFile(Path("big.btn"));
        FAIL() << "expected an error";
    } catch (const BrevinError& e) {
        EXPECT_EQ(e.message(), Path("big.btn") + " is too large to be a project file");
    }
    EXPECT_EQ(p.Captions(), QStringList{"mine"});
    EXPECT_EQ(p.ProjectFileName(), "[none]");
}

// The link list is written as the caption list is, in the file's own encoding (the code
// page when every character fits, else UTF-8 with its mark), and read back line for line,
// a link the pages refuse among them; a project without links writes no key for them.
TEST_F(ProjectFile, LinksAreKeptAsTheCaptionsAreInEitherEncoding) {
    ProjectState none;
    none.WriteProjectFile(Path("none.btn"));
    EXPECT_FALSE(ReadAll(Path("none.btn")).contains("links="));
    EXPECT_FALSE(ReadAll(Path("none.btn")).contains("email="));

    const struct {
        QStringList links;
        QByteArray line;  // as the file holds it
        bool utf8;
    } cases[] = {
        {{"https://example.org/?a=1&b=2", "", "say \"hi\"^", "javascript:alert(1)"},
         "links=https://example.org/?a=1&b=2^^\"say \"\"hi\"\"^\"^javascript:alert(1)\r\n",
         false},
        {{"https://example.org/\xC3\x9C"
          "ber"},
         "links=https://example.org/\xDC"
         "ber\r\n",
         false},
        {{QString::fromUtf8("https://例え.jp/")},
         "links=https://\xE4\xBE\x8B\xE3\x81\x88.jp/\r\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        ProjectState p;
        p.SetLinks(c.links);
        p.SetEmail(true);
        p.WriteProjectFile(Path("l.btn"));
        const QByteArray bytes = ReadAll(Path("l.btn"));
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), c.utf8);
        // The leading line break ties the key to the start of a line, and email=1 has to follow it
        // directly.
        EXPECT_TRUE(bytes.contains("\r\n" + c.line + "email=1\r\n")) << bytes.toStdString();
        ProjectState q;
        q.ReadProjectFile(Path("l.btn"));
        EXPECT_EQ(q.Links(), c.links);
        EXPECT_TRUE(q.Export().email);
    }
}

// Links share the captions' limit but have their own message. As there, the count is checked
// before the name or the list is touched.
TEST_F(ProjectFile, TooManyLinkLinesAreRefusedBeforeAnythingChanges) {
    const qsizetype limit = ProjectState::kMaxCaptionLines;
    WriteAll(Path("many.btn"), "[web]\r\nlinks=" + QByteArray(limit, '^') + "\r\n");
    ProjectState p;
    p.SetLinks({"mine"});
    try {
        p.ReadProjectFile(Path("many.btn"));
        FAIL() << "expected an error";
    } catch (const BrevinError& e) {
        EXPECT_EQ(e.message(), Path("many.btn") + " has more than 100000 link lines");
    }
    EXPECT_EQ(p.Links(), QStringList{"mine"});
    EXPECT_EQ(p.ProjectFileName(), "[none]");
}

/*
 * Builds preview pages from small files in a temporary folder and compares the HTML with what is
 * expected. Records (path, width, height and optional extras) and captions go into
 * BuildPreviewPage; Lines splits the resulting bytes, and helpers pick out image lines, caption
 * cells or the total row by position. The files hold filler, because the tests rely on their names
 * and lengths alone. The active language file is shared state that decides the headings, so the
 * fixture clears it before and after its tests.
 */
#include "export/previewpage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include "export/exportoptions.h"
#include "lang/langmessage.h"
#include "platform/error.h"
#include "platform/inifile.h"

// Readable failure messages for QString values.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The page split at CR LF; fails the test when a line break is not CR LF or the last
// line has none.
QStringList Lines(const QByteArray& page) {
    // These are EXPECT checks because googletest's ASSERT macros cannot be used in a function that
    // returns a value; the lines are returned even after a failure.
    EXPECT_TRUE(page.endsWith("\r\n"));
    EXPECT_EQ(page.count('\n'), page.count("\r\n"));
    EXPECT_EQ(page.count('\r'), page.count("\r\n"));
    QStringList lines = QString::fromLatin1(page).split(QStringLiteral("\r\n"));
    // A page that ends in CR LF splits with an empty last piece. Without it, indexes counted from
    // the end, as in TotalCell, point at real lines.
    lines.removeLast();
    return lines;
}

// The old page shows its images in two blocks, the second with "<br>" after each image. Two
// records thus give indexes 0 and 1 for the first block, 2 and 3 for the second.
QStringList ImageLines(const QStringList& lines) {
    return lines.filter(QRegularExpression(QStringLiteral("^<img ")));
}

// The caption cell of table row k.
QString CaptionCell(const QStringList& lines, int k) {
    // Starts at -1 so that the first data row becomes 0. The increment must stay behind the two
    // exclusions: && stops early there, so heading and total rows are not counted.
    int row = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String("<tr class=data")) &&
            lines[i] != QLatin1String("<tr class=dataH>") &&
            lines[i] != QLatin1String("<tr class=dataT>") && ++row == k) {
            return lines[i + 1];
        }
    }
    // A missing row is reported here, and the empty string returned afterwards lets the caller go
    // on without reading past the list.
    ADD_FAILURE() << "no table row " << k;
    return {};
}

// The page ends with the total cell, "</tr>", "</table>" and "</body></html>", so the cell is
// fourth from the end however many rows there are. A shorter page gives an empty string, not an
// index out of range.
QString TotalCell(const QStringList& lines) {
    return lines.size() >= 4 ? lines[lines.size() - 4] : QString();
}

// googletest makes a new fixture object for each test, so each has its own folder and file names
// can repeat between tests.
class PreviewPageTest : public ::testing::Test {
  protected:
    // A failed ASSERT in SetUp keeps the test body from running without a usable folder.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        SetActiveLanguageFile(nullptr);
    }
    // Keeps a language file set by one test from changing the headings in the next.
    void TearDown() override { SetActiveLanguageFile(nullptr); }

    // The temporary folder as the program names it: ending with a separator.
    QString Folder() const { return dir_.path() + QLatin1Char('/'); }

    // Returns the path so that a record can be written in one expression. The file closes when the
    // function returns, so all bytes are on disk before a page reads the size. Existing content is
    // replaced; the folder must already exist.
    QString WriteFile(const QString& path, int bytes) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
        return path;
    }

    // Removes the folder and its files when the fixture is destroyed.
    QTemporaryDir dir_;
};

TEST(PreviewNamesTest, ElevenCaptionsGiveUnpaddedIndexes) {
    const QStringList expected = {"_trenn_00.png", "_trenn_01.png", "_trenn_02.png",
                                  "_trenn_03.png", "_trenn_04.png", "_trenn_05.png",
                                  "_trenn_06.png", "_trenn_07.png", "_trenn_08.png",
                                  "_trenn_09.png", "_trenn_010.png"};
    // The index follows a fixed "_trenn_0" without padding: 9 gives "_trenn_09" and 10 gives
    // "_trenn_010".
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(PreviewImageName(i, ImageFormat::Png), expected[i]);
}

// JPEG is the case where the two differ beyond letter case: the file ends in ".jpg" but the label
// is "JPEG".
TEST(PreviewNamesTest, ExtensionAndTypeLabelFollowTheFormat) {
    const struct {
        ImageFormat format;
        const char* name;
        const char* label;
    } cases[] = {
        {ImageFormat::Png, "_trenn_010.png", "PNG"},
        {ImageFormat::Bmp, "_trenn_010.bmp", "BMP"},
        {ImageFormat::Gif, "_trenn_010.gif", "GIF"},
        {ImageFormat::Jpeg, "_trenn_010.jpg", "JPEG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FormatOf(c.format).name);
        EXPECT_EQ(PreviewImageName(10, c.format), QLatin1String(c.name));
        EXPECT_EQ(TypeLabel(c.format), QLatin1String(c.label));
    }
}

TEST(PreviewNamesTest, PagePathKeepsTheFolderCase) {
    EXPECT_EQ(PreviewPagePath("/home/Ann/Temp/"), "/home/Ann/Temp/_temp_buttons.html");
}

// "-1" stands for a size that cannot be had, which keeps a missing file apart from an empty one
// with "0". A folder exists but counts as no file.
TEST_F(PreviewPageTest, FileSizeTextOfFileEmptyFileMissingFileAndFolder) {
    EXPECT_EQ(GetFileSizeText(WriteFile(Folder() + "five", 5)), "5");
    EXPECT_EQ(GetFileSizeText(WriteFile(Folder() + "empty", 0)), "0");
    EXPECT_EQ(GetFileSizeText(Folder() + "missing"), "-1");
    EXPECT_EQ(GetFileSizeText(dir_.path()), "-1");
}

// Fixes the full line order that other tests index into. Rows alternate from dataE for record 0 to
// dataO for record 1, and the sizes 3 and 10 add up to the 13 bytes of the total row.
TEST_F(PreviewPageTest, WholePageOfTwoRecords) {
    const QVector<PreviewRecord> records = {
        {WriteFile(Folder() + PreviewImageName(0, ImageFormat::Png), 3), 80, 24},
        {WriteFile(Folder() + PreviewImageName(1, ImageFormat::Png), 10), 80, 24},
    };
    // The folder path begins with a slash, so the URL has three after "file:".
    const QString url = "file://" + Folder();
    const QStringList expected = {
        R"(<html><head>)",
        R"(<style type="text/css">)",
        R"(<!--)",
        R"(.dataH{letter-spacing:3px;background-color:#A6DDDD;text-align:center;font-family:Arial,Helvetica;color:#004080;font-weight:bold;font-style:bold;font-size:10pt})",
        R"(.dataT{letter-spacing:3px;background-color:#A6DDDD;text-align:center;font-family:Arial,Helvetica;color:Red;font-weight:bold;font-style:bold;font-size:10pt})",
        R"(.dataO{background-color:#F3F3F3;text-align:left;font-family:Verdana,Arial,Helvetica;color:#004080;font-weight:normal;font-style:normal;font-size:10pt})",
        R"(.dataE{background-color:#D6D6D6;text-align:left;font-family:Verdana,Arial,Helvetica;color:#004080;font-weight:normal;font-style:normal;font-size:10pt})",
        R"(-->)",
        R"(</style>)",
        R"(<title>_xx</title></head>)",
        R"(<body bgcolor="#123456">)",
        R"(<img src=")" + url +
            R"(_trenn_00.png" width="80" height="24" border="0" alt="button_1">)",
        R"(<img src=")" + url +
            R"(_trenn_01.png" width="80" height="24" border="0" alt="button_2">)",
        R"(<br>)",
        R"(<br>)",
        R"(<br>)",
        R"(<img src=")" + url +
            R"(_trenn_00.png" width="80" height="24" border="0" alt="button_1"><br>)",
        R"(<img src=")" + url +
            R"(_trenn_01.png" width="80" height="24" border="0" alt="button_2"><br>)",
        R"(<br><br>)",
        R"(<table align="left" width="90%" border="2" cellpadding="2" cellspacing="0">)",
        R"(<tr class=dataH>)",
        R"(<td>caption </td>)",
        R"(<td>width</td>)",
        R"(<td>height</td>)",
        R"(<td>size</td>)",
        R"(</tr>)",
        R"(<tr class=dataE>)",
        R"(<td>Home</td>)",
        R"(<td>80</td>)",
        R"(<td>24</td>)",
        R"(<td>3 bytes</td>)",
        R"(</tr>)",
        R"(<tr class=dataO>)",
        R"(<td>About Us</td>)",
        R"(<td>80</td>)",
        R"(<td>24</td>)",
        R"(<td>10 bytes</td>)",
        R"(</tr>)",
        R"(<tr class=dataT>)",
        R"(<td colspan="4">total size: 13 bytes [PNG]</td>)",
        R"(</tr>)",
        R"(</table>)",
        R"(</body></html>)",
    };
    // Folder() of QTemporaryDir holds no character a URL would encode.
    ASSERT_EQ(QUrl::fromLocalFile(Folder()).toString(QUrl::FullyEncoded), url);

    // Three different colour bytes show their order: a swap of red and blue would give "#563412".
    const QByteArray page =
        BuildPreviewPage(records, {"Home", "About Us"}, RGB(0x12, 0x34, 0x56), ImageFormat::Png);
    const QStringList lines = Lines(page);
    // The sizes must match before the loop, which indexes both lists. The loop names the line that
    // differs; the last check then compares the raw bytes, line breaks included.
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
    EXPECT_EQ(page, (expected.join("\r\n") + "\r\n").toLatin1());
}

TEST_F(PreviewPageTest, TotalRowNamesTheFormat) {
    const struct {
        ImageFormat format;
        const char* total;
    } cases[] = {
        {ImageFormat::Bmp, R"(<td colspan="4">total size: 15 bytes [BMP]</td>)"},
        {ImageFormat::Jpeg, R"(<td colspan="4">total size: 15 bytes [JPEG]</td>)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FormatOf(c.format).name);
        const QVector<PreviewRecord> records = {
            {WriteFile(Folder() + PreviewImageName(0, c.format), 7), 10, 10},
            {WriteFile(Folder() + PreviewImageName(1, c.format), 8), 10, 10},
        };
        const QStringList lines = Lines(BuildPreviewPage(records, {"a", "b"}, clWhite, c.format));
        EXPECT_EQ(TotalCell(lines), QLatin1String(c.total));
        // The extension carries its own dot, and the closing quotation mark in the search makes
        // sure the file name ends there.
        const QString extension = QLatin1String(FormatOf(c.format).extension);
        EXPECT_TRUE(ImageLines(lines)[0].contains("_trenn_00" + extension + "\""));
    }
}

// Capitals in the folder must survive, since on a case-sensitive file system a lower-cased path
// would name another folder. The blank becomes "%20" in the image address.
TEST_F(PreviewPageTest, FolderCaseIsKeptWhileTheRestOfTheImageLineIsLowerCase) {
    const QString folder = Folder() + "Temp Dir/";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QVector<PreviewRecord> records = {{WriteFile(folder + "_trenn_00.png", 1), 5, 6}};
    const QString url = "file://" + Folder() + "Temp%20Dir/_trenn_00.png";

    const QStringList images =
        ImageLines(Lines(BuildPreviewPage(records, {"X"}, clRed, ImageFormat::Png)));
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(images[0],
              R"(<img src=")" + url + R"(" width="5" height="6" border="0" alt="button_1">)");
    EXPECT_EQ(images[1],
              R"(<img src=")" + url + R"(" width="5" height="6" border="0" alt="button_1"><br>)");
    // The page's own path is a file path, not a URL, so its blank stays as it is.
    EXPECT_EQ(PreviewPagePath(folder), Folder() + "Temp Dir/_temp_buttons.html");
}

TEST_F(PreviewPageTest, ASheetIsShownAsItsTopLeftFrameAtTheButtonsSize) {
    const QString path = WriteFile(Folder() + "_trenn_00.png", 1);
    const QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    // Both records use the same file and size, so the style in the first can only come from its
    // last field.
    const QVector<PreviewRecord> records = {{path, 5, 6, {}, true}, {path, 5, 6}};
    const QStringList images =
        ImageLines(Lines(BuildPreviewPage(records, {"X", "Y"}, clRed, ImageFormat::Png)));
    ASSERT_EQ(images.size(), 4);
    // The sheet is drawn at its own size from its top-left corner and cut to the box; an
    // image of one state keeps the line it always had.
    EXPECT_EQ(images[0], R"(<img src=")" + url +
                             R"(" width="5" height="6" style="object-fit:none;object-position:0 0")"
                             R"( border="0" alt="button_1">)");
    EXPECT_EQ(images[1],
              R"(<img src=")" + url + R"(" width="5" height="6" border="0" alt="button_2">)");
    EXPECT_TRUE(images[2].endsWith(R"(object-position:0 0" border="0" alt="button_1"><br>)"))
        << images[2].toStdString();
}

// URL encoding turns the quotation mark and angle brackets into %22, %3C and %3E. It leaves '&'
// alone, as that is legal in a URL, so HTML escaping must follow and make it "&amp;".
TEST_F(PreviewPageTest, PathCannotLeaveTheAttribute) {
    const QString folder = Folder() + R"(a"b<c>d&e/)";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QVector<PreviewRecord> records = {{WriteFile(folder + "_trenn_00.png", 1), 5, 6}};
    const QStringList images =
        ImageLines(Lines(BuildPreviewPage(records, {"X"}, clRed, ImageFormat::Png)));
    ASSERT_EQ(images.size(), 2);
    EXPECT_TRUE(images[0].contains("/a%22b%3Cc%3Ed&amp;e/_trenn_00.png\" width="))
        << images[0].toStdString();
    // Five attributes (src, width, height, border, alt) with two quotation marks each make ten;
    // one let through from the path would raise the count.
    EXPECT_EQ(images[0].count('"'), 10) << images[0].toStdString();
}

// Red is the lowest byte of a TColor and the top byte is dropped. A system colour such as
// clBtnFace is therefore written from its raw value: 0F, 00, 00.
TEST_F(PreviewPageTest, CanvasIsTheThreeLowBytesAsRedGreenBlue) {
    const struct {
        TColor canvas;
        const char* body;
    } cases[] = {
        {clRed, R"(<body bgcolor="#FF0000">)"},
        {clBlue, R"(<body bgcolor="#0000FF">)"},
        {RGB(0xAB, 0xCD, 0xEF), R"(<body bgcolor="#ABCDEF">)"},
        {clBtnFace, R"(<body bgcolor="#0F0000">)"},  // 0x8000000F, not resolved
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.canvas);
        // The body tag is at index 10 whatever the records are, because only fixed lines come
        // before it.
        EXPECT_EQ(Lines(BuildPreviewPage({}, {}, c.canvas, ImageFormat::Png))[10],
                  QLatin1String(c.body));
    }
}

// Characters beyond ASCII become decimal references by code point, so U+1F600, two UTF-16 units,
// must give the single "&#128512;" and not one reference per surrogate. The tab is written as a
// reference as well.
TEST_F(PreviewPageTest, CaptionsAreEscapedAndAsciiOnly) {
    const struct {
        const char16_t* caption;
        const char* cell;
    } cases[] = {
        {u"<script>alert('x')</script>",
         "<td>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;</td>"},
        {u"Tom & \"Jerry\"", "<td>Tom &amp; &quot;Jerry&quot;</td>"},
        {u"\u041F\u0440\u0438\u0432\u0435\u0442",
         "<td>&#1055;&#1088;&#1080;&#1074;&#1077;&#1090;</td>"},
        {u"caf\u00E9 \U0001F600", "<td>caf&#233; &#128512;</td>"},
        {u"a\tb", "<td>a&#9;b</td>"},
    };
    QVector<PreviewRecord> records;
    QStringList captions;
    for (const auto& c : cases) {
        // The files do not exist; their size of -1 is of no interest here, as only the caption
        // cells are read.
        records.append({Folder() + "none", 1, 1});
        captions.append(QString::fromUtf16(c.caption));
    }
    const QByteArray page = BuildPreviewPage(records, captions, clWhite, ImageFormat::Png);
    for (char byte : page) ASSERT_EQ(byte & 0x80, 0) << "non-ASCII byte in the page";
    const QStringList lines = Lines(page);
    for (int k = 0; k < int(std::size(cases)); ++k) {
        EXPECT_EQ(CaptionCell(lines, k), QLatin1String(cases[k].cell));
    }
}

TEST_F(PreviewPageTest, HeadingsFromTheLanguageFileAreEscaped) {
    // The bytes are UTF-8 with a byte order mark. The literal is split after \x9F because the
    // following "e" would otherwise be read as another hex digit of the escape.
    SetActiveLanguageFile(std::make_shared<const IniFile>(
        IniFile::FromBytes("\xEF\xBB\xBF[Misc]\r\nmsgCaption=Gr\xC3\xB6\xC3\x9F"
                           "e <b>\r\nmsgTotal=A&B\r\n")));
    const QStringList lines = Lines(BuildPreviewPage({}, {}, clWhite, ImageFormat::Gif));
    // Index 17 is the caption heading of a page without records; with two records it is 21,
    // because of their four image lines. The blank before "</td>" comes from the page, not from
    // the language file's text.
    EXPECT_EQ(lines[17], "<td>Gr&#246;&#223;e &lt;b&gt; </td>");
    EXPECT_EQ(TotalCell(lines), R"(<td colspan="4">A&amp;B: 0 bytes [GIF]</td>)");
}

// The -1 goes into the sum like any size: 10 - 1 gives 9.
TEST_F(PreviewPageTest, MissingImageCountsMinusOne) {
    const QVector<PreviewRecord> records = {
        {WriteFile(Folder() + "_trenn_00.png", 10), 4, 4},
        {Folder() + "_trenn_01.png", 4, 4},
    };
    const QStringList lines =
        Lines(BuildPreviewPage(records, {"a", "b"}, clWhite, ImageFormat::Png));
    const qsizetype row = lines.indexOf("<tr class=dataO>");
    // Stops before a row of -1 could be used as an index. From the row tag, the caption, width,
    // height and size cells follow at +1 to +4.
    ASSERT_GE(row, 0);
    EXPECT_EQ(lines[row + 4], "<td>-1 bytes</td>");
    EXPECT_EQ(TotalCell(lines), R"(<td colspan="4">total size: 9 bytes [PNG]</td>)");
}

// The number of rows follows the records, so a short caption list must be neither read past its
// end nor allowed to drop rows.
TEST_F(PreviewPageTest, RowsBeyondTheCaptionListShowAnEmptyCaption) {
    const QVector<PreviewRecord> records = {
        {Folder() + "a", 1, 1}, {Folder() + "b", 1, 1}, {Folder() + "c", 1, 1}};
    const QStringList lines =
        Lines(BuildPreviewPage(records, {"first"}, clWhite, ImageFormat::Png));
    EXPECT_EQ(CaptionCell(lines, 0), "<td>first</td>");
    EXPECT_EQ(CaptionCell(lines, 1), "<td></td>");
    EXPECT_EQ(CaptionCell(lines, 2), "<td></td>");
    EXPECT_EQ(lines.filter(QRegularExpression("^<tr class=data[EO]>$")).size(), 3);
}

TEST_F(PreviewPageTest, WritePageReplacesTheFile) {
    const QString path = PreviewPagePath(Folder());
    // The old content is longer than the new, so bytes left over from it would show up in the
    // comparison.
    WriteFile(path, 100);
    WritePreviewPage(path, "<html>\r\n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "<html>\r\n");
}

// WritePreviewPage does not create the folder; it throws with the full path in the message. FAIL
// is reached only when nothing was thrown.
TEST_F(PreviewPageTest, WritePageIntoMissingFolderThrows) {
    const QString path = PreviewPagePath(Folder() + "missing/");
    try {
        WritePreviewPage(path, "x");
        FAIL() << "no exception";
    } catch (const BrevinError& e) {
        EXPECT_EQ(e.message(), "Cannot create file " + path);
    }
}

// The valid page shows the same images and table; each image's alt text is its caption
// (none for a blank one) instead of "button_N", the style sheet is in the head, the live
// buttons' as well, and the old page's invalid parts are gone.
TEST_F(PreviewPageTest, TheValidPageNamesEachImageByItsCaption) {
    // Three records but two captions: the second is blank and the third has none, and both must
    // end up with an empty alt text. The third is also a sheet. Sizes 3, 10 and 1 make the 14
    // bytes in the total.
    const QVector<PreviewRecord> records = {
        {WriteFile(Folder() + PreviewImageName(0, ImageFormat::Png), 3), 80, 24},
        {WriteFile(Folder() + PreviewImageName(1, ImageFormat::Png), 10), 80, 24},
        {WriteFile(Folder() + PreviewImageName(2, ImageFormat::Png), 1), 80, 24, {}, true},
    };
    // Style and markup arrive as one block that the page has to take apart. The markup has bare LF
    // breaks, which are expected back unchanged, so this page cannot go through Lines.
    const QByteArray live =
        "<style type=\"text/css\">\r\n.b { display: inline-block; }\r\n"
        "</style>\r\n<nav>\n</nav>\n";
    const QByteArray page = BuildPreviewPage(records, {"<Home> & co", " "}, clNavy,
                                             ImageFormat::Png, live, PreviewForm::Valid);
    const QString text = QString::fromLatin1(page);
    EXPECT_TRUE(text.startsWith("<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n"));
    EXPECT_TRUE(
        text.contains("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"));
    // Each image appears twice on this page too: two matches for the one named image, four for the
    // two without text and two for the sheet.
    EXPECT_EQ(text.count("alt=\"&lt;Home&gt; &amp; co\">"), 2);
    // A blank caption, and a record without a caption line: an image that says nothing.
    EXPECT_EQ(text.count("alt=\"\">"), 4);
    EXPECT_FALSE(text.contains("button_")) << text.toStdString();
    EXPECT_EQ(text.count(" class=\"sheet\""), 2);
    for (const char* gone : {"font-style:bold", "bgcolor", "border=\"", "align=", "cellpadding"})
        EXPECT_FALSE(text.contains(QLatin1String(gone))) << gone;
    // A dark canvas gets a white heading.
    EXPECT_TRUE(text.contains("body{background-color:#000080;color:#FFF}"));
    // The live buttons' style is in the head, their markup in the body.
    const qsizetype head = text.indexOf("</head>");
    EXPECT_LT(text.indexOf(".b { display: inline-block; }"), head);
    EXPECT_GT(text.indexOf("<div class=\"live\">\r\n<nav>\n</nav>\n</div>"), head);
    // One style element belongs to the page and one to the live buttons.
    EXPECT_EQ(text.count("<style"), 2);
    EXPECT_TRUE(text.contains("<td colspan=\"4\">total size: 14 bytes [PNG]</td>"));
    EXPECT_TRUE(text.endsWith("</main>\r\n</body>\r\n</html>\r\n"));
    for (const char byte : page) ASSERT_EQ(byte & 0x80, 0);
}

}  // namespace

// The column depends on the whole page: one caption below its limit adds a cell to each row,
// including rows that pass.
TEST_F(PreviewPageTest, AContrastColumnShowsWhenACaptionMissesAA) {
    const auto figure = [](double ratio, bool large) {
        CaptionContrast c;
        c.ratio = ratio;
        c.large = large;
        return std::optional<CaptionContrast>(c);
    };
    // Writes the same two files again on each call, so the pages differ only in the figures passed
    // in. Their sizes, 3 and 4, give the total of 7.
    const auto page = [&](std::optional<CaptionContrast> a, std::optional<CaptionContrast> b) {
        QVector<PreviewRecord> records = {
            {WriteFile(Folder() + PreviewImageName(0, ImageFormat::Png), 3), 80, 24},
            {WriteFile(Folder() + PreviewImageName(1, ImageFormat::Png), 4), 80, 24}};
        records[0].contrast = a;
        records[1].contrast = b;
        return Lines(BuildPreviewPage(records, {"a", "b"}, clWhite, ImageFormat::Png));
    };
    // Every caption meets AA (or has no figure): the page it always was.
    const QStringList plain = page(std::nullopt, std::nullopt);
    // 3.2 passes because that caption counts as large; AA asks less of large text than of normal
    // text, where 3.16 fails below.
    EXPECT_EQ(page(figure(7.25, false), figure(3.2, true)), plain);
    EXPECT_FALSE(plain.join('\n').contains("contrast"));
    // One misses it: every row gets its figure, the total spans the new column.
    const QStringList lines = page(figure(7.25, false), figure(3.16, false));
    // Three more lines: the heading cell and one cell in each of the two rows. The total row gains
    // no line, only a wider colspan.
    EXPECT_EQ(lines.size(), plain.size() + 3);
    EXPECT_TRUE(lines.contains("<td>contrast</td>"));
    // Figures are cut, not rounded, to one decimal: 7.25 shows as 7.2 and 3.16 as 3.1, where
    // rounding would give 3.2. A ratio just under a limit thus never reads as if it had reached
    // it.
    EXPECT_TRUE(lines.contains("<td>contrast 7.2:1</td>"));
    EXPECT_TRUE(lines.contains("<td>contrast 3.1:1 - too low for normal text</td>"));
    EXPECT_TRUE(lines.contains(R"(<td colspan="5">total size: 7 bytes [PNG]</td>)"));
    // A record without a figure still gets a cell, left empty, so that its row has as many columns
    // as the others.
    const QStringList large = page(figure(2.5, true), std::nullopt);
    EXPECT_TRUE(large.contains("<td>contrast 2.5:1 - too low for large text</td>"));
    EXPECT_EQ(large.count("<td></td>"), 1);  // the row without a figure
}

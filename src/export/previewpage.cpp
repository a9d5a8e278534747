/*
 * Builds an HTML page that previews exported button images: the images side by side, the same
 * images one below the other, and a table with caption, width, height and file size.
 * BuildPreviewPage picks one of two forms, hands the valid one to ValidPreviewPage and assembles
 * the other itself. Both pair records with captions by index and read the file sizes from disk
 * while building, so the images have to be written first. Text goes through HtmlText and paths
 * through ImageUrl, which keeps the markup intact and the bytes ASCII. WritePreviewPage then
 * stores the finished bytes under a path such as the one PreviewPagePath gives.
 */
#include "export/previewpage.h"

#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "export/exportoptions.h"
#include "export/writers.h"
#include "lang/langmessage.h"
#include "lang/messages.h"
#include "platform/error.h"

namespace {

// The size in bytes, -1 for a missing file or a directory.
qint64 FileSize(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) return -1;
    return info.size();
}

// Escapes one code point so that it can stand in element text or in a quoted attribute, single or
// double. Anything outside printable ASCII becomes a decimal reference: U+00E9 gives "&#233;", and
// a line feed gives "&#10;".
void AppendCharacter(QString& out, char32_t c) {
    switch (c) {
        case U'&':
            out += QLatin1String("&amp;");
            return;
        case U'<':
            out += QLatin1String("&lt;");
            return;
        case U'>':
            out += QLatin1String("&gt;");
            return;
        case U'"':
            out += QLatin1String("&quot;");
            return;
        case U'\'':
            out += QLatin1String("&#39;");
            return;
        default:
            break;
    }
    if (c >= 0x20 && c <= 0x7E) {
        out += QChar(char16_t(c));
    } else {
        out += QLatin1String("&#") + QString::number(quint32(c)) + QLatin1Char(';');
    }
}

// The image path as a file URL for a double-quoted attribute. Full encoding already
// turns blanks, quotes, "<" and ">" into %XX; only "&" is left that HTML would read.
QString ImageUrl(const QString& path) {
    QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    url.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    return url;
}

// The image line of record `number` (1-based). The line is lower-case except the path,
// which keeps its case: the file system is case-sensitive.
QString ImageLine(const PreviewRecord& record, int number, const QString& tail) {
    // A sheet is drawn at its own size and cut to the box: the box shows its first frame.
    const QString frame =
        record.sheet ? QStringLiteral(" style=\"object-fit:none;object-position:0 0\"") : QString();
    // The leading quote closes whichever attribute is open before it: src when there are no scaled
    // images, srcset when there are. Each arg call fills the lowest marker left, so the order of
    // the calls must follow %1 to %4.
    const QString rest =
        QStringLiteral("\" width=\"%1\" height=\"%2\"%3 border=\"0\" alt=\"button_%4\">")
            .arg(record.width)
            .arg(record.height)
            .arg(frame)
            .arg(number) +
        tail;
    QString srcset;
    if (!record.scaled.empty()) {
        // Candidates are separated by commas: one in a URL is encoded.
        const auto candidate = [](const QString& path, int scale) {
            // The comma is replaced after ImageUrl has encoded the path, so the percent sign of
            // "%2C" is not encoded again. The browser decodes it back to the same file name.
            return ImageUrl(path).replace(u',', QStringLiteral("%2C")) +
                   QStringLiteral(" %1x").arg(scale);
        };
        // Starts with the quote that ends src and leaves its own value open for the quote in
        // `rest`. With one scaled entry of 2 the value reads "<path> 1x, <scaled path> 2x".
        srcset = QStringLiteral("\" srcset=\"") + candidate(record.path, 1);
        for (const auto& [scale, path] : record.scaled)
            srcset += QStringLiteral(", ") + candidate(path, scale);
    }
    // Only `rest` is lower-cased, and that includes the caller's tail; both URLs stay outside it.
    return QStringLiteral("<img src=\"") + ImageUrl(record.path) + srcset + rest.toLower();
}

// The image of record `number` (0-based) for the valid page: its caption as the alt text
// (empty for a blank caption, an image that says nothing more).
QString ValidImage(const PreviewRecord& record, const QString& caption) {
    QString srcset;
    if (!record.scaled.empty()) {
        const auto candidate = [](const QString& path, int scale) {
            return ImageUrl(path).replace(u',', QStringLiteral("%2C")) +
                   QStringLiteral(" %1x").arg(scale);
        };
        // Here src is already closed when this text is added, so srcset carries both of its own
        // quotes, unlike in ImageLine.
        srcset = QStringLiteral(" srcset=\"") + candidate(record.path, 1);
        for (const auto& [scale, path] : record.scaled)
            srcset += QStringLiteral(", ") + candidate(path, scale);
        srcset += u'"';
    }
    // The caption is joined with + and never passes through arg, so a "%1" typed in a caption
    // stays as it is. The arg calls bind only to the literal with width and height.
    return QStringLiteral("<img src=\"") + ImageUrl(record.path) + u'"' + srcset +
           QStringLiteral(" width=\"%1\" height=\"%2\"").arg(record.width).arg(record.height) +
           (record.sheet ? QStringLiteral(" class=\"sheet\"") : QString()) +
           QStringLiteral(" alt=\"") + HtmlText(caption.trimmed()) + QStringLiteral("\">");
}

// WCAG's relative luminance of a colour's three low bytes.
double Luminance(TColor colour) {
    // Undoes the sRGB curve of one channel, from 0..255 to linear 0..1. The darkest values lie on
    // a straight piece, the others on a power curve.
    const auto channel = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1. The page's heading switches
    // colour at 0.18, close to the point where black and white text contrast equally with the
    // background: grey 118 gives about 0.181 and gets black text, grey 117 gives about 0.178 and
    // gets white.
    return 0.2126 * channel(RedOf(colour)) + 0.7152 * channel(GreenOf(colour)) +
           0.0722 * channel(BlueOf(colour));
}

// Builds the HTML5 form. Styling sits in classes in the head, captions serve as alt text, and
// there is no contrast column, so the table is fixed at four columns. The live part is split in
// two, because a style element is not valid inside the body.
QByteArray ValidPreviewPage(const QVector<PreviewRecord>& records, const QStringList& captions,
                            TColor canvas, std::optional<ImageFormat> format,
                            const QByteArray& liveButtons) {
    QString page;
    // Appends to `page` through a reference and ends the line with CR LF. Text added with +=
    // directly, as the live part is, brings its own line ends.
    const auto line = [&page](const QString& text) {
        page += text;
        page += QLatin1String("\r\n");
    };
    // There may be fewer captions than records; an index past the end gives an empty caption
    // instead of an out-of-range access.
    const auto caption = [&captions](qsizetype k) {
        return k < captions.size() ? captions[k] : QString();
    };
    // The live part's style element goes into the head, its markup under the table.
    QString liveCss, liveMarkup = QString::fromLatin1(liveButtons);
    // Only a style element at the very start is split off. In "<style>a{}</style>X", open is 7 and
    // close is 10, so the CSS is "a{}" and the markup left is "X".
    if (liveMarkup.startsWith(QLatin1String("<style"))) {
        // A missing ">" makes indexOf return -1 and `open` 0, which the test below rejects; a
        // missing end tag fails the second half of that test. In both cases the live part stays
        // whole and goes under the table.
        const qsizetype open = liveMarkup.indexOf(u'>') + 1;
        const qsizetype close = liveMarkup.indexOf(QLatin1String("</style>"));
        if (open > 0 && close >= open) {
            liveCss = liveMarkup.mid(open, close - open);
            // Skips the 8 characters of "</style>". The CSS has to be copied out first, since this
            // overwrites the string it comes from.
            liveMarkup = liveMarkup.mid(close + 8);
            while (liveMarkup.startsWith(u'\r') || liveMarkup.startsWith(u'\n'))
                liveMarkup.remove(0, 1);
        }
    }
    const QString background =
        QString::asprintf("#%02X%02X%02X", RedOf(canvas), GreenOf(canvas), BlueOf(canvas));
    // The heading reads on the canvas colour: black on a light one, white on a dark one.
    const QString text = Luminance(canvas) > 0.18 ? QStringLiteral("#000") : QStringLiteral("#FFF");

    line(QStringLiteral("<!DOCTYPE html>"));
    line(QStringLiteral("<html lang=\"en\">"));
    line(QStringLiteral("<head>"));
    // The declaration holds although the page is returned as Latin-1: ASCII bytes are the same in
    // UTF-8, and HtmlText writes other characters as references.
    line(QStringLiteral("<meta charset=\"utf-8\">"));
    line(
        QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"));
    line(QStringLiteral("<title>Button preview</title>"));
    line(QStringLiteral("<style>"));
    line(QStringLiteral("body{background-color:") + background + QStringLiteral(";color:") + text +
         u'}');
    line(QStringLiteral(
        "table{width:90%;border:2px solid #808080;border-collapse:collapse;margin-top:1em}"));
    line(QStringLiteral("td,th{border:1px solid #808080;padding:2px}"));
    line(QStringLiteral(
        ".dataH,.dataT{letter-spacing:3px;background-color:#A6DDDD;text-align:center;"
        "font-family:Arial,Helvetica,sans-serif;font-weight:bold;font-size:10pt}"));
    line(QStringLiteral(".dataH{color:#004080}"));
    line(QStringLiteral(".dataT{color:#A00000}"));
    line(QStringLiteral(
        ".dataO,.dataE{text-align:left;font-family:Verdana,Arial,Helvetica,sans-serif;"
        "color:#004080;font-weight:normal;font-style:normal;font-size:10pt}"));
    line(QStringLiteral(".dataO{background-color:#F3F3F3}"));
    line(QStringLiteral(".dataE{background-color:#D6D6D6}"));
    line(QStringLiteral(".sheet{object-fit:none;object-position:0 0}"));
    line(QStringLiteral(".live{padding-top:1em}"));
    line(QStringLiteral("</style>"));
    // The live CSS follows the page's own rules, so it wins where both set the same property with
    // equal specificity.
    if (!liveCss.isEmpty()) {
        line(QStringLiteral("<style>"));
        page += liveCss;
        line(QStringLiteral("</style>"));
    }
    line(QStringLiteral("</head>"));
    line(QStringLiteral("<body>"));
    line(QStringLiteral("<main>"));
    line(QStringLiteral("<h1>Button preview</h1>"));
    line(QStringLiteral("<p>"));
    // The line break between two images shows as a blank, so they run on in a row and wrap at the
    // window's edge. The next paragraph repeats them with a <br> after each.
    for (qsizetype i = 0; i < records.size(); ++i) line(ValidImage(records[i], caption(i)));
    line(QStringLiteral("</p>"));
    line(QStringLiteral("<p>"));
    for (qsizetype i = 0; i < records.size(); ++i)
        line(ValidImage(records[i], caption(i)) + QStringLiteral("<br>"));
    line(QStringLiteral("</p>"));

    line(QStringLiteral("<table>"));
    line(QStringLiteral("<tr class=\"dataH\">"));
    for (const LangText& heading : {kMsgCaption, kMsgWidth, kMsgHeight, kMsgSize})
        line(QStringLiteral("<th scope=\"col\">") + HtmlText(LangMessage(heading)) +
             QStringLiteral("</th>"));
    line(QStringLiteral("</tr>"));
    qint64 total = 0;
    for (qsizetype k = 0; k < records.size(); ++k) {
        const PreviewRecord& record = records[k];
        const qint64 size = FileSize(record.path);
        total += size;
        line(k % 2 == 0 ? QStringLiteral("<tr class=\"dataE\">")
                        : QStringLiteral("<tr class=\"dataO\">"));
        line(QStringLiteral("<td>") + HtmlText(caption(k)) + QStringLiteral("</td>"));
        line(QStringLiteral("<td>%1</td>").arg(record.width));
        line(QStringLiteral("<td>%1</td>").arg(record.height));
        line(QStringLiteral("<td>%1 bytes</td>").arg(size));
        line(QStringLiteral("</tr>"));
    }
    line(QStringLiteral("<tr class=\"dataT\">"));
    // The total is filled in before the format label, matching %1 and %2. The translated word is
    // joined outside arg, so its text cannot be taken for a marker.
    line(QStringLiteral("<td colspan=\"4\">") + HtmlText(LangMessage(kMsgTotal)) +
         QStringLiteral(": %1 bytes [%2]</td>").arg(total).arg(TypeLabel(format)));
    line(QStringLiteral("</tr>"));
    line(QStringLiteral("</table>"));
    if (!liveMarkup.isEmpty()) {
        line(QStringLiteral("<div class=\"live\">"));
        page += liveMarkup;
        line(QStringLiteral("</div>"));
    }
    line(QStringLiteral("</main>"));
    line(QStringLiteral("</body>"));
    line(QStringLiteral("</html>"));
    // Every part above is ASCII.
    return page.toLatin1();
}

}  // namespace

// Walks the UTF-16 units and joins a surrogate pair into one code point before escaping, since a
// reference to half a pair is not valid HTML. D83D DE00 becomes "&#128512;", and a lone half
// becomes "&#65533;", the replacement character.
QString HtmlText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            AppendCharacter(out, QChar::surrogateToUcs4(u, text.at(i + 1).unicode()));
            // Steps over the low half just used; otherwise the next round would take it for a lone
            // surrogate and add a replacement character.
            ++i;
        } else if (QChar::isSurrogate(u)) {
            AppendCharacter(out, U'\uFFFD');
        } else {
            AppendCharacter(out, u);
        }
    }
    return out;
}

// The 0 is a fixed part of the name, not padding: index 3 gives "_trenn_03" and index 12 gives
// "_trenn_012", each followed by the format's extension.
QString PreviewImageName(int index, std::optional<ImageFormat> format) {
    return QStringLiteral("_trenn_0") + QString::number(index) +
           QLatin1String(FormatOf(format).extension);
}

// The name is appended without a separator, so tempPath must end with one: "/tmp/" gives
// "/tmp/_temp_buttons.html".
QString PreviewPagePath(const QString& tempPath) {
    // The folder keeps its case; lower-casing it would name a file that does not exist.
    return tempPath + QStringLiteral("_temp_buttons.html");
}

QString TypeLabel(std::optional<ImageFormat> format) {
    return QLatin1String(FormatOf(format).label);
}

// Plain digits without a unit; a missing file or a directory gives "-1", so callers that show the
// text have to expect it.
QString GetFileSizeText(const QString& path) {
    return QString::number(FileSize(path));
}

// Without a contrast value the text is empty, which leaves an empty table cell. MeetsAA is asked
// first, so `large` only chooses between the two messages for captions that miss the level. The
// ratio takes the place of "%s" in the message.
QString ContrastText(const std::optional<CaptionContrast>& contrast) {
    if (!contrast) return QString();
    const LangText& text = contrast->MeetsAA() ? kMsgContrast
                           : contrast->large   ? kMsgLowLarge
                                               : kMsgLowContrast;
    return LangMessage(text).replace(QStringLiteral("%s"), ContrastFigure(contrast->ratio));
}

// Returns the page as bytes and writes nothing itself. The form built here styles images inline,
// names them button_1, button_2 and so on, and can show a contrast column, which the valid form
// lacks.
QByteArray BuildPreviewPage(const QVector<PreviewRecord>& records, const QStringList& captions,
                            TColor canvas, std::optional<ImageFormat> format,
                            const QByteArray& liveButtons, PreviewForm form) {
    if (form == PreviewForm::Valid)
        return ValidPreviewPage(records, captions, canvas, format, liveButtons);
    QString page;
    const auto line = [&page](const QString& text) {
        page += text;
        page += QLatin1String("\r\n");
    };

    line(QStringLiteral("<html><head>"));
    line(QStringLiteral("<style type=\"text/css\">"));
    // The comment marks keep browsers that do not know the style element from showing the rules as
    // text; CSS parsers skip them.
    line(QStringLiteral("<!--"));
    line(QStringLiteral(
        ".dataH{letter-spacing:3px;background-color:#A6DDDD;text-align:center;font-family:Arial,"
        "Helvetica;color:#004080;font-weight:bold;font-style:bold;font-size:10pt}"));
    line(QStringLiteral(
        ".dataT{letter-spacing:3px;background-color:#A6DDDD;text-align:center;font-family:Arial,"
        "Helvetica;color:Red;font-weight:bold;font-style:bold;font-size:10pt}"));
    line(QStringLiteral(
        ".dataO{background-color:#F3F3F3;text-align:left;font-family:Verdana,Arial,Helvetica;"
        "color:#004080;font-weight:normal;font-style:normal;font-size:10pt}"));
    line(QStringLiteral(
        ".dataE{background-color:#D6D6D6;text-align:left;font-family:Verdana,Arial,Helvetica;"
        "color:#004080;font-weight:normal;font-style:normal;font-size:10pt}"));
    line(QStringLiteral("-->"));
    line(QStringLiteral("</style>"));
    line(QStringLiteral("<title>_xx</title></head>"));
    // The colour value's three low bytes as they are; a system colour is not resolved.
    line(QString::asprintf("<body bgcolor=\"#%02X%02X%02X\">", RedOf(canvas), GreenOf(canvas),
                           BlueOf(canvas)));

    for (qsizetype i = 0; i < records.size(); ++i) line(ImageLine(records[i], int(i) + 1, {}));
    for (int i = 0; i < 3; ++i) line(QStringLiteral("<br>"));
    for (qsizetype i = 0; i < records.size(); ++i) {
        line(ImageLine(records[i], int(i) + 1, QStringLiteral("<br>")));
    }
    line(QStringLiteral("<br><br>"));

    line(QStringLiteral(
        "<table align=\"left\" width=\"90%\" border=\"2\" cellpadding=\"2\" cellspacing=\"0\">"));
    line(QStringLiteral("<tr class=dataH>"));
    line(QStringLiteral("<td>") + HtmlText(LangMessage(kMsgCaption)) + QStringLiteral(" </td>"));
    line(QStringLiteral("<td>") + HtmlText(LangMessage(kMsgWidth)) + QStringLiteral("</td>"));
    line(QStringLiteral("<td>") + HtmlText(LangMessage(kMsgHeight)) + QStringLiteral("</td>"));
    line(QStringLiteral("<td>") + HtmlText(LangMessage(kMsgSize)) + QStringLiteral("</td>"));
    // Decided once for the whole table, because the heading, the rows and the colspan of the total
    // must agree on four or five columns. One record below the level is enough; the others then
    // show their own figure, or an empty cell if they have none.
    const bool contrast = std::any_of(records.begin(), records.end(), [](const PreviewRecord& r) {
        return r.contrast && !r.contrast->MeetsAA();
    });
    if (contrast)
        line(QStringLiteral("<td>") + HtmlText(LangMessage(kMsgCntr)) + QStringLiteral("</td>"));
    line(QStringLiteral("</tr>"));

    qint64 total = 0;
    for (qsizetype k = 0; k < records.size(); ++k) {
        const PreviewRecord& record = records[k];
        // The caption list may have changed since the images were written; a row without
        // a caption line of its own shows an empty caption.
        const QString caption = k < captions.size() ? captions[k] : QString();
        const qint64 size = FileSize(record.path);
        total += size;
        line(k % 2 == 0 ? QStringLiteral("<tr class=dataE>") : QStringLiteral("<tr class=dataO>"));
        line(QStringLiteral("<td>") + HtmlText(caption) + QStringLiteral("</td>"));
        line(QStringLiteral("<td>%1</td>").arg(record.width));
        line(QStringLiteral("<td>%1</td>").arg(record.height));
        line(QStringLiteral("<td>%1 bytes</td>").arg(size));
        if (contrast)
            line(QStringLiteral("<td>") + HtmlText(ContrastText(record.contrast)) +
                 QStringLiteral("</td>"));
        line(QStringLiteral("</tr>"));
    }

    line(QStringLiteral("<tr class=dataT>"));
    line(QStringLiteral("<td colspan=\"%1\">").arg(contrast ? 5 : 4) +
         HtmlText(LangMessage(kMsgTotal)) +
         QStringLiteral(": %1 bytes [%2]</td>").arg(total).arg(TypeLabel(format)));
    line(QStringLiteral("</tr>"));
    line(QStringLiteral("</table>"));
    // The buttons as a page would show them, with their states, under the table.
    if (!liveButtons.isEmpty()) {
        // The table above is aligned left and therefore floats; without clear:both the live
        // buttons would flow up beside it.
        line(QStringLiteral("<div style=\"clear:both;padding-top:1em\">"));
        // The live part goes in whole, with any style element still in place. Latin-1 maps each
        // byte to one character and back, so its bytes come out unchanged.
        page += QString::fromLatin1(liveButtons);
        line(QStringLiteral("</div>"));
    }
    line(QStringLiteral("</body></html>"));

    // Every part above is ASCII.
    return page.toLatin1();
}

// Passes the finished page to WriteImageFile as a callback that returns the bytes. The callback
// refers to the caller's `page`, so it is valid only while that array lives.
void WritePreviewPage(const QString& pagePath, const QByteArray& page) {
    // "Cannot create file …", or on a failed write "Error writing file …: <why>".
    WriteImageFile(pagePath, [&page] { return page; });
}

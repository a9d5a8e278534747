#pragma once
// The preview page: the names of the temporary preview images, the HTML page that shows
// them twice and lists caption, width, height and file size with a total, and the file
// size probe shared with the "get file size" tool button.
//
// Differences from the page as it was first written, all on purpose:
// - The temporary folder keeps its case in the page path and in the image lines. The
//   file system is case-sensitive here, so a lower-cased folder would name a file that
//   does not exist. The rest of an image line is still lower-case.
// - An image path is written as a file URL (QUrl::fromLocalFile, fully encoded), so a
//   path with blanks, quotes or "<" cannot end the attribute early; an "&" of the URL is
//   written as "&amp;", which the browser reads back as "&".
// - Captions and the column headings are HTML-escaped, so a caption is shown as text and
//   never becomes markup or script, and every character outside printable ASCII is
//   written as a numeric character reference. The page is therefore pure ASCII and no
//   caption character is lost to an 8-bit code page.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <utility>
#include <vector>

#include "export/formats.h"
#include "renderer/colors.h"
#include "renderer/contrast.h"

// One temporary preview image: its path and the size of its image at scale 1, the button's
// (with a drop shadow the button's grown by the shadow's room, which the page shows with it).
struct PreviewRecord {
    QString path;
    int width = 0;
    int height = 0;
    // The same image at further scales, where the preview wrote them: (scale, path). The
    // page offers them to the browser in the image's srcset.
    std::vector<std::pair<int, QString>> scaled = {};
    // The image is a sprite sheet, its states stacked from the top: the page shows only its
    // top-left width x height frame (the normal state) at its own size.
    bool sheet = false;
    // The caption's contrast against its face in the normal state's image, where measured.
    std::optional<CaptionContrast> contrast = std::nullopt;
};

// "_trenn_0" + the 0-based caption line index in decimal without padding + the export
// format's extension: "_trenn_00.png" ... "_trenn_09.png", "_trenn_010.png".
QString PreviewImageName(int index, std::optional<ImageFormat> format);

// Text for a page: markup characters (& < > " ') escaped, everything outside printable ASCII
// as a numeric character reference; a lone surrogate becomes that of U+FFFD. The result is
// ASCII.
QString HtmlText(const QString& text);

// tempPath (a folder path ending with a separator) + "_temp_buttons.html", case kept.
QString PreviewPagePath(const QString& tempPath);

// The type label of the total row: "PNG", "BMP", "GIF" or "JPEG".
QString TypeLabel(std::optional<ImageFormat> format);

// The size of the file in bytes in decimal, or "-1" when it is missing or a directory.
QString GetFileSizeText(const QString& path);

// The page, CR LF after every line. Row k of the table shows caption line k; when the
// caption list has fewer lines than there are records, the remaining rows show an empty
// caption. The body colour is the canvas colour's three low bytes as RRGGBB, a system
// colour is not resolved. The headings are the current language texts. `liveButtons`, when
// given (ASCII, see PreviewButtons), is shown under the table. When a record's contrast
// misses AA, the table has a column of every record's contrast (ContrastText); a page whose
// captions all meet it, or have no figure, is the page it always was.
// `form` Valid (for an export that writes web pages, [web] css) writes the page as a valid
// HTML document instead, with the same images, table and live buttons: a doctype, a
// language, a viewport, the styles in the head (the live buttons' as well), a <main> with
// a heading, each image's caption as its alt text, a table with headings, and colours
// that the checkers of such pages accept (the total in a darker red, the heading black or
// white on the canvas colour).
enum class PreviewForm { AsBefore, Valid };
QByteArray BuildPreviewPage(const QVector<PreviewRecord>& records, const QStringList& captions,
                            TColor canvas, std::optional<ImageFormat> format,
                            const QByteArray& liveButtons = {},
                            PreviewForm form = PreviewForm::AsBefore);

// The contrast in the language's texts (msgContrast, msgContrastLow, msgContrastLowLarge):
// "contrast 7.2:1" where AA is met, "contrast 3.1:1 - too low for normal text" (or "... for
// large text") where not; empty without a figure. The work area's badge shows the same.
QString ContrastText(const std::optional<CaptionContrast>& contrast);

// Writes the page, replacing an existing file. Throws BrevinError("Cannot create file
// <pagePath>") when the file cannot be created or not all of it is written.
void WritePreviewPage(const QString& pagePath, const QByteArray& page);

#pragma once
// The links of the pages and "buttons-email.html", the buttons as an e-mail needs them.
//
// A link is outside input, as a caption is: it is written only as an escaped attribute
// value, and one that would run script when followed (javascript:, vbscript:, a data: URL
// of a document) or that holds a control character is not written at all (SafeLink).
//
// The e-mail page holds the buttons as e-mail clients show them: one table row, each
// button an image in a link, every style inline, no style element and no CSS background
// image (which most clients drop). Nothing here reads or writes files.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "export/buttonpage.h"

// Why the pages do not link to `link`, for a warning ("runs script (javascript:)"); nullopt
// for a link they write (an empty one among them: it links "#").
std::optional<QString> LinkRefusal(const QString& link);

// The href the pages write for a caption line's link, unescaped: the link without the
// blanks and control characters at either end that a browser drops, or empty ("#") for an
// empty link and one LinkRefusal refuses.
QString SafeLink(const QString& link);

struct EmailOptions {
    // The scale of the files the images load: the largest written. Their width and height
    // stay the scale-1 size, so that a screen of that density shows them sharp.
    int scale = 1;
    // The room around the button in every image at scale 1 (a drop shadow's): the images,
    // and so their boxes, are the button's size grown by it.
    ImageMargins margins;
};

// "buttons-email.html": a complete page (UTF-8, lang "en", title "Buttons") whose body holds,
// between the comments "<!-- buttons: begin -->" and "<!-- buttons: end -->", one
//   <table role="presentation" ...><tr><td>BUTTON</td>...</tr></table>
// with per button its normal image (of options.scale, its file name percent-encoded) as
//   <a href="HREF"><img src width height alt border="0" style="display:block; ..."></a>
// HREF the button's href ("#" when empty), the caption as alt; both HTML-escaped (everything
// outside printable ASCII as a numeric character reference). A button with a blank caption
// (nothing but white space) gets its image without a link, with an empty alt.
QByteArray BuildEmailHtml(const std::vector<PageButton>& buttons, const EmailOptions& options);

// The name of the file in the save-all folder.
inline constexpr char kButtonsEmailName[] = "buttons-email.html";

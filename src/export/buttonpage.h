#pragma once
// The CSS and HTML that put a set of written buttons on a page: "buttons.css" with one
// class per caption, its size and background image and the :hover and :active rules of
// the button's states, and "buttons.html", a small complete page that shows every button
// as a link. Both are built from a description of the written files; nothing here reads
// or writes files.
//
// Everything that comes from a project (captions, file names) is outside input: a caption
// is HTML-escaped text in the page and never markup or script; a file name goes into CSS
// only as a url() string with every character that could end it escaped, and into the
// page only as an escaped attribute value.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "export/staterows.h"
#include "renderer/buttonstyle.h"

// One caption's written images.
struct PageButton {
    QString caption;  // as the user wrote it
    // The file-name core: the file name without folder, state mark, scale mark and
    // extension ("up_home" for "up_home.png"); the class name is made from it.
    QString core;
    // Per state (index ButtonState): the file name of its image at scale 1, relative to
    // the page's folder; empty for a state that is off. With a sprite sheet every state
    // that is on names the sheet (the normal image's name).
    std::array<QString, kButtonStates> files;
    // Per state: the image's size at scale 1 in pixels, 0 x 0 for a state that is off.
    std::array<int, kButtonStates> widths{}, heights{};
    // The link's target, as the page writes it in href (escaped there); empty is "#".
    QString href = {};
};

struct PageOptions {
    // The states stacked top to bottom in one image per caption (normal, hover, pressed,
    // those that are on), each at the width of its own image, left-aligned.
    bool sprite = false;
    // The scales written besides 1, ascending (2, 3); the file at scale k is
    // ScaledFileName(name, k).
    std::vector<int> scales;
    // The smallest scale written: the plain url() of every image. Above 1 the images are
    // larger than the button, and background-size draws them at its size; `scales` then
    // lists the scales above this one.
    int baseScale = 1;
    // The room around the button in every image, at scale 1 (a drop shadow's): each image
    // is the button's size grown by it, the button at (left, top). Null: the images are the
    // buttons' size.
    ImageMargins margins;
};

// "b-" + the core lower-cased with every run of characters outside a-z and 0-9 turned
// into one "-" (none at either end; an empty result is "button"); the second and later
// buttons that would get a name already given get "-2", "-3", ... after it. One name per
// button, in order.
QStringList PageClassNames(const std::vector<PageButton>& buttons);

// "buttons.css": per button a rule for its class with display:inline-block, width and
// height of the normal image in px, background-image and background-repeat:no-repeat;
// with further scales, background-image: url(...) first as the fallback and then
// image-set(url(...) 1x, url(...@2x...) 2x, ...), and background-size of the scale-1
// image (or sheet) so that larger images are drawn at the button's size. For each state
// that is on, a rule for ".class:hover" (hover) and ".class:active" (pressed): with a
// sprite sheet the background-position 0 -y, y the sum of the heights of the states
// above it in the sheet, and the width and height of that state; otherwise the state's
// own image (with its image-set) and its size. Last, one rule for ".class > span" of every
// class that hides the caption visually but leaves it to screen readers (clipped to one
// pixel, positioned absolutely; the link is position:relative), so that the markup works
// with this file alone.
// With margins the class and its state rules keep the button's size, the layout box, and
// the image with its shadow is the background of the class's "::before", placed absolutely
// at (-left, -top) at the image's size and not hit by the pointer: the shadow overflows the
// box as a CSS box-shadow does, and the box alone is hovered, pressed and outlined. The
// background declarations above (image-set, size, sprite positions, counted in images'
// heights) then go to "::before", ":hover::before" and ":active::before".
QByteArray BuildButtonsCss(const std::vector<PageButton>& buttons, const PageOptions& options);

// "buttons.html": a complete page (UTF-8, lang "en", title "Buttons") that links
// "buttons.css" and shows the buttons in order, each as
//   <a class="CLASS" href="#"><span>CAPTION</span></a>
// with the caption HTML-escaped (every character outside printable ASCII as a numeric
// character reference) and the span hidden by buttons.css. The lines to paste into
// another page lie between the comments "<!-- buttons: begin -->" and
// "<!-- buttons: end -->": BuildButtonsMarkup.
QByteArray BuildButtonsHtml(const std::vector<PageButton>& buttons);

// The markup of the buttons alone, one <a> per line, as BuildButtonsHtml has it between its
// two comments (also shown under the preview page's table). With `inertLinks` (the preview
// page) a click on a link does nothing (onclick="return false"): "#" would jump the page to
// its top.
QByteArray BuildButtonsMarkup(const std::vector<PageButton>& buttons, bool inertLinks = false);

// The names of the two files in the save-all folder.
inline constexpr char kButtonsCssName[] = "buttons.css";
inline constexpr char kButtonsHtmlName[] = "buttons.html";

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
    // The page shows the button as a link that leads nowhere now: with the class
    // "is-disabled", aria-disabled and no href (its look is the disabled state's image).
    bool disabled = false;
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
    // The base class every button has besides its own ("b"); the buttons' classes are it
    // and "-" and their core, the menu's list is it and "-nav".
    QString baseClass = QStringLiteral("b");
    // The extension of a fallback format written beside the images (".png"), empty for
    // none: the plain url() and -webkit-image-set() name its files, and image-set() lists
    // the images' own files, each with its type(), before the fallback's.
    QString fallbackExtension = {};
};

// baseClass + "-" + the core lower-cased with every run of characters outside a-z and 0-9
// turned into one "-" (none at either end; an empty result is "button"); the second and
// later buttons that would get a name already given get "-2", "-3", ... after it, and so
// does one that would get the menu's class (baseClass + "-nav"). One name per button, in
// order.
QStringList PageClassNames(const std::vector<PageButton>& buttons,
                           const QString& baseClass = QStringLiteral("b"));

// "buttons.css". First what every button shares: the base class with display:inline-block,
// position:relative, background-repeat:no-repeat, and the width, height and
// background-size that all buttons have alike; the caption (".b > span") hidden from sight
// but left to screen readers; the menu's list (".b-nav") a flex row without gaps. Then per
// button a rule for its class with what differs: its image (the plain url(), with further
// scales -webkit-image-set() and image-set() after it, see PageOptions::fallbackExtension),
// its size and background-size where they are not the base class's.
// Then the states, each only its image (or with a sprite sheet its background-position
// 0 -y, y the sum of the heights of the states above it in the sheet) and its size where it
// differs from the normal state's: ":hover" (hover), ":focus-visible" (focus, or the hover
// image without a focus state; in a block "@supports not selector(:focus-visible)" the same
// on ":focus", for the browsers that do not know :focus-visible), ":active" (pressed) and
// ".is-disabled" (disabled: every size of its own, and no pointer, so no hover and no
// press). A state that every button shows alike (sprite sheets of one layout) is one rule
// on the base class.
// With margins the class and its state rules keep the button's size, the layout box, and
// the image with its shadow is the background of the class's "::before", placed absolutely
// at (-left, -top) at the image's size and not hit by the pointer: the shadow overflows the
// box as a CSS box-shadow does, and the box alone is hovered, pressed and outlined. The
// background declarations above (image-set, size, sprite positions, counted in images'
// heights) then go to "::before", ":hover::before" and ":active::before".
QByteArray BuildButtonsCss(const std::vector<PageButton>& buttons, const PageOptions& options);

// "buttons.html": a complete page (UTF-8, lang "en", a viewport, title "Buttons", a <main>
// with a heading) that links "buttons.css" and shows the buttons as the menu of
// BuildButtonsMarkup. The lines to paste into another page, the <nav>, lie between the
// comments "<!-- buttons: begin -->" and "<!-- buttons: end -->".
QByteArray BuildButtonsHtml(const std::vector<PageButton>& buttons,
                            const QString& baseClass = QStringLiteral("b"));

// The menu: <nav><ul class="b-nav"> and one <li> per line with the button's link
//   <a class="b CLASS" href="HREF"><span>CAPTION</span></a>
// with the caption and the link HTML-escaped (every character outside printable ASCII as a
// numeric character reference) and the span hidden by buttons.css. A blank caption gets no
// link, only its image (a span of its classes, hidden from screen readers); a disabled
// button is <a class="b CLASS is-disabled" role="link" aria-disabled="true"> without href.
// With `inertLinks` (the preview page) a click on a link does nothing
// (onclick="return false"): "#" would jump the page to its top. No buttons, no markup.
QByteArray BuildButtonsMarkup(const std::vector<PageButton>& buttons, bool inertLinks = false,
                              const QString& baseClass = QStringLiteral("b"));

// The names of the two files in the save-all folder.
inline constexpr char kButtonsCssName[] = "buttons.css";
inline constexpr char kButtonsHtmlName[] = "buttons.html";

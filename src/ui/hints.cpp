/*
 * Fills in missing status tips by looking up controls under a window by object name and giving
 * each the English text of its table row. The controls must already exist when GiveHints runs, as
 * names it doesn't find are passed over in silence.
 */
#include "ui/hints.h"

#include <QWidget>

namespace {

// A row of the table; both strings are literals, so nothing has to be freed.
struct Hint {
    // The control's objectName, matched exactly and with case, including a leading underscore as
    // in "_RGSaveAs".
    const char* name;
    // Converted from Latin-1, so characters outside that set can't be written here.
    const char* english;
};

// The order of rows doesn't matter as long as names are unique; of two rows with one name the
// first would win, because the tip is no longer empty at the second. A control that is renamed
// needs its row renamed too, or it stays without this hint and nothing reports it.
constexpr Hint kHints[] = {
    {"CBUsePathsForm", "choose the folder of save one and save all from the predefined paths"},
    {"BtnSaveProject", "save the project under its name"},
    {"BtnSaveProjectAs", "save the project under a new name"},
    {"BtnLoadProject", "open a project"},
    {"BtnSaveButton", "save the button of the current caption as an image"},
    {"BtnSaveAll", "save a button image for every caption line into a folder"},
    {"CBUseFix", "put the prefix before and the suffix after each file name"},
    {"EditPrefix", "text before each file name"},
    {"EditSuffix", "text after each file name"},
    {"CBUserFileName", "name the files after the name below instead of the captions"},
    {"FileNameEdit", "the file name; the buttons are numbered after it"},
    {"_RGSaveAs", "the image format of save all and save one"},
    {"_RGGIFColorRed", "how a GIF is reduced to its colours"},
    {"_RGBMPoptions", "BMP options"},
    {"JPGCompression", "jpg compression quality"},
    {"PNGCompr", "png compression level: 0 fast, 9 small"},
    {"CBTextureButton", "fill the button face with an image"},
    {"BtnLoadButtonBMP", "load the image of the button face"},
    {"CBImageTransparent", "let the face show through the image's transparent colour"},
    {"RGDisplayImage", "how the image fills the face"},
    {"TBBevelIntensity", "bevel intensity over the image"},
    {"CBTextureText", "fill the caption with an image"},
    {"BtnLoadTextBMP", "load the image of the caption"},
    {"CBUseGradient", "fill the button face with a gradient"},
    {"BtnSwapColors", "swap the begin and end colours of the gradient"},
    {"RGGradKind", "the kind of gradient of the face"},
    {"CBUseGradientT", "fill the caption with a gradient"},
    {"BtnSwapColorsText", "swap the begin and end colours of the caption's gradient"},
    {"RGGradKindText", "the kind of gradient of the caption"},
    {"cFontName", "the caption's font"},
    {"CBBold", "bold caption"},
    {"CBItalic", "italic caption"},
    {"CBUnderline", "underlined caption"},
    {"RGTextStyle", "raised, lowered or plain caption"},
    {"RG3DStyle", "the 3D style of the caption"},
    {"i3Ddepth", "depth of the 3D style in pixels"},
    {"CBUseShadow", "give the caption a shadow"},
    {"RGBlurDiam", "how soft the caption's shadow is"},
    {"iXposShadow", "horizontal offset of the shadow in pixels"},
    {"iYposShadow", "vertical offset of the shadow in pixels"},
    {"iLeftMargin", "left margin of the caption in pixels"},
    {"iRightMargin", "right margin of the caption in pixels"},
    {"iTopMargin", "top margin of the caption in pixels"},
    {"RGHAlignment", "where the caption lies across the button"},
    {"RGVAlignment", "where the caption lies up and down the button"},
    {"CBWordWrap", "wrap a long caption onto more lines"},
    {"rgTransColor", "the colour that becomes transparent in the image"},
    {"CBUseTransparant", "make the button transparent over the canvas"},
    {"TrBarTransparant", "how transparent the button is"},
    {"iButtonWidth", "button width in pixels"},
    {"iButtonHeight", "button height in pixels"},
    {"iBorderWidth", "border width in pixels"},
    {"iBevelWidth", "bevel width in pixels"},
    {"RGButtonUpDown", "how the button stands out"},
    {"GlossIntens", "glossy border intensity"},
};

}  // namespace

// Searches the whole tree below `window`, not just its direct children, and considers widgets
// only, so an action of the same name is not found.
void GiveHints(QWidget* window) {
    for (const Hint& h : kHints) {
        auto* w = window->findChild<QWidget*>(QLatin1String(h.name));
        // The null test has to come first, as a row may name a control this window lacks. Because
        // a tip already set is kept, a second call changes nothing, and a text meant to replace
        // these hints can be set before or after this runs.
        if (w && w->statusTip().isEmpty()) w->setStatusTip(QString::fromLatin1(h.english));
    }
}

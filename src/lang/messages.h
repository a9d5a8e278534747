#pragma once
// The messages and run-time label texts of the program: the key under which a language
// file's section "Misc" translates each one, and the built-in English text. Texts with
// "%s" are format strings; the caller puts its value in after the lookup.

struct LangText {
    const char* key;
    const char* english;
};

inline constexpr LangText kMsg1{"msg1", "about"};
inline constexpr LangText kMsgTrans{"msgTrans", "Translators"};
inline constexpr LangText kMsg2{"msg2", "Drop only one file at a time"};
inline constexpr LangText kMsgSBAP{"msgSBAP", "Save buttons as project?"};
inline constexpr LangText kMsg4{"msg4", "Before closing the program save buttons as project?"};
inline constexpr LangText kMsg16{"msg16", "jpg compression quality: %s"};
inline constexpr LangText kMsg17{"msg17", "glossy border intensity: %s"};
inline constexpr LangText kMsg15{"Msg15", "colors"};
inline constexpr LangText kMsg15a{"Msg15a", "gradient"};
inline constexpr LangText kMsg15b{"Msg15b", "gradient text"};
inline constexpr LangText kMsg18{"msg18", "click and drag"};
inline constexpr LangText kMsgAYS{"msgAYS", "Are you sure?"};
inline constexpr LangText kMsgCaption{"msgCaption", "caption"};
inline constexpr LangText kMsgWidth{"msgWidth", "width"};
inline constexpr LangText kMsgHeight{"msgHeight", "height"};
inline constexpr LangText kMsgSize{"msgSize", "size"};
inline constexpr LangText kMsgTotal{"msgTotal", "total size"};
inline constexpr LangText kMsgEWLBI{"msgEWLBI", "Error with loading bmp image"};
inline constexpr LangText kMsgEWLJI{"msgEWLJI", "Error with loading jpeg image"};
inline constexpr LangText kMsgEWLPI{"msgEWLPI", "Error with loading png image"};
inline constexpr LangText kMsgUFF{"msgUFF", "Unknown file format"};
// Three "%s": width, height and anti-alias factor.
inline constexpr LangText kMsgTooBig{
    "msgTooBig", "The button is too large to render: %s x %s pixels at anti-alias factor %s."};

// The second line of the error box when a GIF needs more colours than it can hold.
inline constexpr LangText kMsgGifReduce{
    "msgGIFReduce",
    "Choose a GIF color reduction on the \"save and load\" tab (rmWindows20, rmWindows256, "
    "rmNetscape or rmQuantize) to save this button as GIF."};

// A predefined folder that does not exist; "%s" is the folder.
inline constexpr LangText kMsgPredefMissing{
    "msgPredefMissing",
    "The predefined folder \"%s\" does not exist. Create it with \"check paths\" in the "
    "predefined paths window, or choose another."};

// A command tried while save all, save one or the preview is writing (status bar).
inline constexpr LangText kMsgExportRunning{"msgExportRunning",
                                            "Images are being written; wait until they are done."};

// The Edit menu's entries with the step they undo or redo; "%s" is the step's name, such
// as "bevel width".
inline constexpr LangText kMsgUndo{"msgUndo", "Undo %s"};
inline constexpr LangText kMsgRedo{"msgRedo", "Redo %s"};

// The work area's contrast badge in the status bar: the caption's contrast against its face
// ("%s" is the ratio, "4.4"), which AA meets, falls short of for normal text (4.5:1), or for
// large text (3:1); the preview page's column of the figures.
inline constexpr LangText kMsgContrast{"msgContrast", "contrast %s:1"};
inline constexpr LangText kMsgLowContrast{"msgContrastLow",
                                          "contrast %s:1 - too low for normal text"};
inline constexpr LangText kMsgLowLarge{"msgContrastLowLarge",
                                       "contrast %s:1 - too low for large text"};
inline constexpr LangText kMsgCntr{"msgContrastColumn", "contrast"};

// The about box's line naming the translator of the language in use; "%s" is the [Info]
// Name of its language file.
inline constexpr LangText kMsgTrName{"msgTranslatedBy", "translation: %s"};

// The status bar's word after a command: save all's and save one's files ("%s" the number
// of files, then the folder), save one's single file (its name, then the folder), the image
// copied (width, height), the translation work file saved (its path); a colour typed into
// a slot's entry that is none (the text typed).
inline constexpr LangText kMsgFilesWritten{"msgFilesWritten", "%s files written to %s"};
inline constexpr LangText kMsgFileWritten{"msgFileWritten", "%s written to %s"};
inline constexpr LangText kMsgCopied{"msgCopied", "Copied %s x %s image"};
inline constexpr LangText kMsgCustomSaved{"msgCustomSaved", "%s saved"};
inline constexpr LangText kMsgNotAColour{
    "msgNotAColour", "Not a colour: \"%s\". Type #RRGGBB, #RGB, rgb(r, g, b) or a colour name."};
// The tool tip of a colour slot's entry.
inline constexpr LangText kMsgColourEntry{
    "msgColourEntry", "type #RRGGBB, #RGB, rgb(r, g, b) or a colour name; Escape leaves it"};

// Every message above, in this order (for the translation work file and checks).
inline constexpr LangText kAllMessages[] = {
    kMsg1,
    kMsgTrans,
    kMsg2,
    kMsgSBAP,
    kMsg4,
    kMsg16,
    kMsg17,
    kMsg15,
    kMsg15a,
    kMsg15b,
    kMsg18,
    kMsgAYS,
    kMsgCaption,
    kMsgWidth,
    kMsgHeight,
    kMsgSize,
    kMsgTotal,
    kMsgEWLBI,
    kMsgEWLJI,
    kMsgEWLPI,
    kMsgUFF,
    kMsgTooBig,
    kMsgGifReduce,
    kMsgPredefMissing,
    kMsgExportRunning,
    kMsgUndo,
    kMsgRedo,
    kMsgContrast,
    kMsgLowContrast,
    kMsgLowLarge,
    kMsgCntr,
    kMsgTrName,
    kMsgFilesWritten,
    kMsgFileWritten,
    kMsgCopied,
    kMsgCustomSaved,
    kMsgNotAColour,
    kMsgColourEntry,
};

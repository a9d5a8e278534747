#pragma once
// Button image file names: a caption turned into a file name (shortened, accents folded,
// characters removed or filtered, lower-cased, prefix and suffix added), or the name the
// user typed. The folder and the extension are added by the save commands.
//
// Path safety: prefix, suffix and the user-defined name come from project files that
// other people send, so they are not trusted. After a name is built, every '/' and '\'
// and every control character (U+0000..U+001F, U+007F) in it is replaced by '_', and a
// name of exactly "." or ".." becomes "_" or "__". A name returned by ProposedButtonName
// or ButtonFileName is therefore always a plain name inside the folder it is saved into,
// even before an extension is appended.

#include <QString>

// The "button filename" group of the "save and load" tab.
struct NamingOptions {
    bool useFix = true;  // "use pre and suffix"
    QString prefix = QStringLiteral("up_");
    QString suffix;
    bool alphaNumeric = false;  // "check for alpha numeric"
    bool useUserName = false;   // "use user defined filename"
    QString userName = QStringLiteral("set user filename");
};

// Longest part of a caption that goes into a name, counted before anything is removed.
inline constexpr int kMaxCaptionPart = 30;

// Accent folding: every character of a group becomes the group's plain letter. The groups
// are applied in this order; other accented letters (å, ø, æ, ý, ß, Ÿ, ...) stay.
struct AccentGroup {
    const char16_t* replacement;
    const char16_t* characters;  // "|"-separated, for ReplaceAlternatives
};
inline constexpr AccentGroup kAccentGroups[] = {
    // á ä ã à â Â Á Ä À Ã
    {u"a", u"\u00E1|\u00E4|\u00E3|\u00E0|\u00E2|\u00C2|\u00C1|\u00C4|\u00C0|\u00C3"},
    // ö ò õ ó ô Ô Ó Ö Ò Õ
    {u"o", u"\u00F6|\u00F2|\u00F5|\u00F3|\u00F4|\u00D4|\u00D3|\u00D6|\u00D2|\u00D5"},
    // é ë è ê Ê É Ë È
    {u"e", u"\u00E9|\u00EB|\u00E8|\u00EA|\u00CA|\u00C9|\u00CB|\u00C8"},
    // í ï ì î Î Í Ï Ì
    {u"i", u"\u00ED|\u00EF|\u00EC|\u00EE|\u00CE|\u00CD|\u00CF|\u00CC"},
    // ú ü ù û Û Ú Ü Ù
    {u"u", u"\u00FA|\u00FC|\u00F9|\u00FB|\u00DB|\u00DA|\u00DC|\u00D9"},
    // ç Ç
    {u"c", u"\u00E7|\u00C7"},
    // ñ Ñ
    {u"n", u"\u00F1|\u00D1"},
};

// The 18 characters deleted from a caption when the alphanumeric check is off.
inline constexpr char16_t kRemovedCharacters[] = u" |.|,|?|!|*|-|=|&|^|%|$|#|@|/|\\|<|>";

// The first n characters of text, or all of it when it is not longer than n.
QString LeftPart(const QString& text, int n);
// Every occurrence of pattern replaced, case-sensitively, scanning left to right and
// continuing after each inserted replacement. An empty pattern leaves the text unchanged.
QString ReplaceAll(const QString& text, const QString& pattern, const QString& replacement);
// ReplaceAll for each "|"-separated pattern of alternatives, in list order.
QString ReplaceAlternatives(const QString& text, const QString& alternatives,
                            const QString& replacement);
// text without every character outside 0-9, A-Z and a-z.
QString KeepAlphaNumeric(const QString& text);
// text with A-Z lower-cased; every other character unchanged.
QString LowerAscii(const QString& text);

// The caption as 8-bit text (characters outside Windows-1252 become '?'), cut to
// kMaxCaptionPart characters, accents folded.
QString PrepareCaption(const QString& caption);

// The name proposed in the save dialog for the current button (no extension).
QString ProposedButtonName(const QString& caption, const NamingOptions& options);
// The final file name for one caption of the list, lineNumber counting from 1 (no
// extension, no folder). A name that would be empty is the line number.
QString ButtonFileName(const QString& caption, int lineNumber, const NamingOptions& options);

// True when name has no '/' or '\', no control character and is not "." or "..". The
// empty name is allowed: the callers always append an extension.
bool IsSafeFileName(const QString& name);

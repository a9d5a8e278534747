/*
 * Holds one table with a row for each project key and the code that interprets it. A row carries
 * the key's fallback text, its places in two orders, and functions that write it from a project,
 * read it into one, store it in a StyleValues and apply it to a ButtonStyle. KeyReader fetches a
 * key's text from a source, falls back where the rules allow and converts it by type; KeyRule
 * bounds the numbers. The two order lists are built from the table on first use and hold pointers
 * into it, so the table must stay unchanged once built.
 */
#include "project/projectkeys.h"

#include <algorithm>
#include <stdexcept>

#include "platform/error.h"
#include "platform/strtoint.h"
#include "project/buttonstates.h"
#include "project/projectstate.h"

namespace {

// Writes numbers as plain decimal, a form that TryStrToInt reads back for the whole 32-bit range.
QString Number(int v) {
    return QString::number(v);
}
// Writes a flag as 1 or 0, while KeyReader::Flag accepts any number other than zero as on.
QString Flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

using P = const ProjectState&;
using S = ProjectState&;
using R = const KeyReader&;
// The read of a key that the first key of its group reads.
constexpr std::nullptr_t Grouped = nullptr;
// Whether a state may override the key (ProjectKey::stateKey).
constexpr bool Style = true, Other = false;
// Short names for the type cell of a row. The type must agree with the KeyReader call in the row's
// read, since KeyReader::Value throws when a key of one type is read as another.
constexpr KeyType I = KeyType::Integer, F = KeyType::Flag, C = KeyType::Colour, T = KeyType::Text;
using V = StyleValues&;
using N = int32_t;
using X = const QString&;
using B = ButtonStyle&;
using A = StyleApplying&;
using Key = ProjectKey;

// The controls' rules that more than one key has, or that a group's apply applies beside
// its row; every other rule is in its row.
constexpr KeyRule kBoxSize = KeyRule::Range(0, 10000).OnlyInTheWindow();
// Shared by bevelwidth and borderwidth: -5 becomes 0 and 1200 becomes 1000. The row's Rule and its
// apply name the same constant, so one edit changes both.
constexpr KeyRule kFrameWidth = KeyRule::Range(0, 1000);
// Shared by the left, right and top margins, which may be negative. The apply of leftmar also
// zeroes the right margin, so rightmar has to come after it in the reading order to keep its own
// value.
constexpr KeyRule kMargin = KeyRule::Range(-1000, 1000);
// Used for both halign and valign. ApplyAlignKeys indexes a table with the result, so the count
// has to match kHAlignItems and kVAlignItems.
constexpr KeyRule kAlignChoice = KeyRule::Choice(3);
// The count has to match kButUpItems, which ApplyAlignKeys indexes with the result.
constexpr KeyRule kButUpChoice = KeyRule::Choice(5);
// Shared by glintens, the trans position and the dropshadow opacity, so a change here moves the
// limits of all three. The JPEG, WebP and AVIF qualities have ranges of their own with the same
// numbers.
constexpr KeyRule kPercent = KeyRule::Range(0, 100);
// The [font] style row casts the result straight to TTextStyle, so the count must not go beyond
// that enum's values.
constexpr KeyRule kTextStyleChoice = KeyRule::Choice(3);
// Cast straight to TGradientStyle in ApplyGradientKeys, so the number of choices and the order of
// the enum belong together.
constexpr KeyRule kGradKindChoice = KeyRule::Choice(7);
// Used as an index into kTextGradientItems, so a new choice needs an entry in that table.
constexpr KeyRule kGradKindTextChoice = KeyRule::Choice(3);
// The [3d] style row hands the result to Set3DStyle as a T3DStyle, then lets FollowExtrusion
// adjust the shadow.
constexpr KeyRule kStyle3DChoice = KeyRule::Choice(3);
// The chosen index itself is stored as FBlurRadius, with no table in between.
constexpr KeyRule kBlurChoice = KeyRule::Choice(6);
// Bounds xpos and ypos of the [shadow] section; the [dropshadow] section has the wider
// kDropShadowOffset.
constexpr KeyRule kShadowOffset = KeyRule::Range(-20, 20);
constexpr KeyRule kDisplayChoice = KeyRule::Choice(3);
// Shared by posx and posy; a value such as 250000 is applied as 100000.
constexpr KeyRule kTexturePos = KeyRule::Range(-100000, 100000);
// Runs to 200, not 100, so kPercent cannot stand in for it. ApplyTextureKeys uses it only while
// the face texture is on.
constexpr KeyRule kBevelIntensity = KeyRule::Range(0, 200);
// A pick differs from a choice: an index out of bounds becomes -1 instead of the nearest end, and
// ApplyAntiAliasKey then leaves the factor as it was.
constexpr KeyRule kAntiAliasPick = KeyRule::Pick(5);
constexpr KeyRule kShapeRadius = KeyRule::Range(0, 1000);
// Bounds x and y of [dropshadow]; the shadow may fall to either side, so the range is symmetric
// around zero.
constexpr KeyRule kDropShadowOffset = KeyRule::Range(-1000, 1000);
// A blur cannot be negative here: -4 is applied as 0 and 500 as 300.
constexpr KeyRule kDropShadowBlur = KeyRule::Range(0, 300);
// Unlike the blur, the spread may be negative, down to -300.
constexpr KeyRule kDropShadowSpread = KeyRule::Range(-300, 300);
// Has the same numbers as kPercent but bounds a width, so either can change without the other.
constexpr KeyRule kRingWidth = KeyRule::Range(0, 100);

// "[shape] corners": a list of corner names (ParseShapeCorners); every corner for one that
// is not, as the key's fallback reads.
// "[web] fallback": "png" or nothing.
bool FallbackRead(const QString& text) {
    // The whole text has to match, in any case: "PNG" reads, while " png" with a blank does not.
    // The empty text has to read as well, since the row writes it when fallbackPng is off.
    return text.isEmpty() || text.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
}

// Passed to TextForm as the test for the corners key. It asks the same parser as CornersOf, so a
// text that passes here is never replaced by the default there.
bool CornersRead(const QString& text) {
    return ParseShapeCorners(text).has_value();
}
// value_or replaces only a failed parse; a mask that the parser returns is kept as it is, even if
// it is 0. The row's apply then masks it with kAllCorners, so stray bits do not reach the style.
unsigned CornersOf(const QString& text) {
    return ParseShapeCorners(text).value_or(kAllCorners);
}

// The project's rule that a drawn extrusion switches the shadow off, as
// ProjectState::FollowButton follows it.
void FollowExtrusion(ButtonStyle& s) {
    // Switches the shadow off and never on, so it can run after each key that may change the
    // answer: the gradient's use, the 3D style and depth, and the shadow's own use. The last call
    // matters most, since the shadow's use comes after the 3D keys and would otherwise switch the
    // shadow on again over a drawn extrusion.
    if (s.ExtrusionHidesShadow()) s.FShadowed = false;
}

// The applies of the groups, as their reads (ProjectState::Read...Keys) read them.

// The boxes take the clamped size, the button the size as it is.
void ApplySizeKeys(ButtonStyle& s, StyleApplying& a) {
    // A height of 12000 gives FHoogte 10000 but FHeight 12000. The width is handled here too,
    // because butwidth has no apply of its own and relies on the butheight row.
    s.FHoogte = kBoxSize(a.style.FHeight);
    s.FBreedte = kBoxSize(a.style.FWidth);
    s.FWidth = a.style.FWidth;
    s.FHeight = a.style.FHeight;
}

// Serves four rows at once: halign carries this function, while valign, butup and glintens have
// none. The three choices come from the StyleValues itself, the intensity from its style. A choice
// that comes out negative leaves the matching fields as they were in the style being made.
void ApplyAlignKeys(ButtonStyle& s, StyleApplying& a) {
    s.FFase = kPercent(a.style.FFase);
    // The table turns the control's index into the alignment that the style stores; the test for i
    // >= 0 keeps a negative index from reaching the array.
    if (const int i = kAlignChoice(a.values.hAlign); i >= 0) s.FAlignment = kHAlignItems[i];
    if (const int i = kAlignChoice(a.values.vAlign); i >= 0) s.FLayout = kVAlignItems[i];
    // One index chooses among glossy and bevelled borders alike, and the item says which kind it
    // is.
    if (const int i = kButUpChoice(a.values.butUp); i >= 0) {
        const ButUpItem& item = kButUpItems[i];
        // Only the field of the chosen kind is written and the other keeps its former value;
        // FGlossyBorder below records which of the two was chosen.
        if (item.glossy)
            s.FGlossyBorderStyle = item.gloss;
        else
            s.FBevelInner = item.bevel;
        // Set for both kinds, so choosing a bevel also clears a glossy border that the starting
        // style may have had.
        s.FGlossyBorder = item.glossy;
    }
}

// Carried by the name row for the font keys that have no apply of their own. Fields are copied one
// by one, so the caption's colour is not touched here: it belongs to [colors] font, just as the
// text style belongs to [font] style.
void ApplyFontKeys(ButtonStyle& s, StyleApplying& a) {
    const CaptionFont& f = a.style.FFont;
    s.FFont.name = f.name;
    // Not bounded: the size row has no rule, so the number passes through as it was read.
    s.FFont.size = f.size;
    // Brings the charset into 0..255 by wrapping, not by clamping: -1 becomes 255 and 256 becomes
    // 0. The row's write masks with 0xFF, to the same result.
    s.FFont.charset = KeyRule::Byte()(f.charset);
    s.FFont.bold = f.bold;
    s.FFont.italic = f.italic;
    s.FFont.underline = f.underline;
}

// Sits on the kind row, which is read before the two colours, and covers all three keys. Whether
// the gradient is on is not decided here but by the apply of [gradient] use.
void ApplyGradientKeys(ButtonStyle& s, StyleApplying& a) {
    s.FColorBegin = a.style.FColorBegin;
    s.FColorEnd = a.style.FColorEnd;
    if (const int i = kGradKindChoice(a.values.gradKind); i >= 0)
        s.FGradientStyle = TGradientStyle(i);
}

// The caption's counterpart of ApplyGradientKeys, on the kind row of [gradientT]. FUseGradText has
// an apply of its own, and neither calls FollowExtrusion.
void ApplyGradientTextKeys(ButtonStyle& s, StyleApplying& a) {
    s.FBeginClrText = a.style.FBeginClrText;
    s.FEndClrText = a.style.FEndClrText;
    // Here the index goes through kTextGradientItems, whereas the face's gradient casts it: the
    // caption offers 3 kinds and the face 7, so the indexes of the two are not interchangeable.
    if (const int i = kGradKindTextChoice(a.values.gradKindText); i >= 0)
        s.FGradientStyleText = kTextGradientItems[i];
}

// The transparent colour's choice is the export's: the style does not hold it.
void NotInTheStyle(ButtonStyle&, StyleApplying&) {}

// The normal style's images for its files; a file of its own is read as the project reads
// one, and one that is not there or cannot be read gives no image.
void ApplyTextureKeys(ButtonStyle& s, StyleApplying& a) {
    const ButtonStyle& v = a.style;
    s.FUseBitMapButton = v.FUseBitMapButton;
    if (const int i = kDisplayChoice(a.values.display); i >= 0)
        s.FButtonTextureStyle = TButtonTextureStyle(i);
    // Has to come before TextTexture: when both keys name the same file of the state's own,
    // FaceTexture remembers its path in `a`, and the caption then takes the image from
    // s.FButtonTexture. In the reverse order the file would be decoded twice.
    s.FButtonTexture = a.FaceTexture(s);
    s.FPosXBBitMap = kTexturePos(v.FPosXBBitMap);
    s.FPosYBBitMap = kTexturePos(v.FPosYBBitMap);
    s.FUseButtonBitMapTransparent = v.FUseButtonBitMapTransparent;
    // Neither switch guards the lookups: the images are fetched for the named files even while a
    // texture is off.
    s.FUseBitMapText = v.FUseBitMapText;
    s.FTextTexture = a.TextTexture(s);
    // The inten key counts only with a face texture in use. Without one the intensity of the
    // starting style stays, so an inten of 80 with usebt 0 has no effect.
    if (v.FUseBitMapButton) s.FBevelIntensity = kBevelIntensity(v.FBevelIntensity);
}

// The normal anti-alias factor unless the state chooses its own.
void ApplyAntiAliasKey(ButtonStyle& s, StyleApplying& a) {
    // normal.sampling is a ready factor, while a state's own value is an index that has to be
    // converted: index 0 gives 1, 1 gives 3 and 2 gives 5, so the factor is odd. An index out of
    // bounds yields -1 and keeps the factor of the starting style.
    if (!a.ownAntiAlias)
        s.FSampling = a.normal.sampling;
    else if (const int i = kAntiAliasPick(a.values.antiAlias); i >= 0)
        s.FSampling = 2 * i + 1;
}

}  // namespace

// Gives a reader for another key over the same source and options. It lets the read of a group's
// carrying row fetch the keys whose own read is Grouped. A pair outside the table throws
// std::logic_error from ProjectKeyOf.
KeyReader KeyReader::Other(const char* section, const char* name) const {
    return KeyReader(source_, options_, ProjectKeyOf(QLatin1String(section), QLatin1String(name)));
}

// Number, Text and Colour all fetch their text here. The fallback replaces a key that the source
// lacks, not one that the source returns with an empty text; an empty text stays empty and is
// judged by the caller's conversion.
QString KeyReader::Value(KeyType type) const {
    // A mismatch is a mistake in the program, not in the file, hence std::logic_error: code that
    // catches BrevinError for bad values does not swallow it.
    if (key_.type != type)
        throw std::logic_error(std::string("key read as another type: ") + key_.name);
    return source_.Value(QLatin1String(key_.section), QLatin1String(key_.name))
        .value_or(key_.Fallback(options_.settingsFile));
}

// A text that is no integer does not fail the read: "abc" for bevelwidth gives the number of its
// fallback, 4. Range rules are not applied here, so 5000 comes back as 5000.
int KeyReader::Number(KeyType type) const {
    int32_t out = 0;
    // The trim allows blanks after the number, which TryStrToInt refuses.
    if (TryStrToInt(Value(type).trimmed(), out)) return int(out);
    // The failed attempt left `out` at 0, so that is the result if the fallback is no number
    // either.
    TryStrToInt(key_.Fallback(options_.settingsFile), out);
    return int(out);
}

// Only keys with a textReads test can be refused. For those an unusable text gives the fallback: a
// bad list in [shape] corners reads as "tl,tr,br,bl". The value is not trimmed, so blanks that the
// source returns with a caption or prefix are kept.
QString KeyReader::Text() const {
    const QString value = Value(KeyType::Text);
    if (key_.textReads && !key_.textReads(value)) return key_.Fallback(options_.settingsFile);
    return value;
}

int KeyReader::Integer() const {
    return Number(KeyType::Integer);
}

// Any number but zero is on, so "2" and "-1" read as set. A text that is no number gives the key's
// fallback, which can be on, as for [text] usefix.
bool KeyReader::Flag() const {
    return Number(KeyType::Flag) != 0;
}

// Stricter than the number reads: a colour that is present but does not parse ends the read with
// an error instead of the fallback. A missing key still gets the fallback through Value.
TColor KeyReader::Colour() const {
    const QString value = Value(KeyType::Colour);
    try {
        return ParseColor(value);
    } catch (const BrevinError&) {
        // The parser's error is replaced by one that names the key and the value, for instance
        // "colors.font: 'reddish' is not a colour".
        throw BrevinError(NotAColourMessage(
            QLatin1String(key_.section) + u'.' + QLatin1String(key_.name), value));
    }
}

// Turns a number into one that the rule allows. What happens to a value out of bounds depends on
// the kind: it is moved to the nearest end, refused as -1 or wrapped. Callers must know which,
// since a -1 has to be tested for before it is used as an index.
int KeyRule::operator()(int v) const {
    switch (kind) {
        case Kind::Any:
            return v;
        case Kind::Range:
        case Kind::Choice:
            // std::clamp needs lo <= hi, so the rules have to be built that way. Range(-20, 20)
            // turns 35 into 20 and -50 into -20.
            return std::clamp(v, lo, hi);
        case Kind::Pick:
            // -1 stands for nothing picked, so it must not be a meaningful value within a pick's
            // own range.
            return v >= lo && v <= hi ? v : -1;
        case Kind::Byte:
            // C++ keeps the sign of the dividend, so -1 % 256 is -1; adding 256 gives 255, and the
            // second remainder brings the sum back into 0..255. For 300 the steps are 44, 300 and
            // 44.
            return ((v % 256) + 256) % 256;
    }
    return v;
}

// The limits as text: Range(0, 100) gives "0..100". An empty result means that the rule has no
// limits to state.
QString KeyRule::Text() const {
    return kind == Kind::Any ? QString() : QStringLiteral("%1..%2").arg(lo).arg(hi);
}

// The settings file has a fallback of its own for some keys: [Window] split1 gives 239 there and
// 214 in a project. A null settingsFallback means that the common one serves both.
QString ProjectKey::Fallback(bool settingsFile) const {
    return QString::fromUtf8(settingsFile && settingsFallback ? settingsFallback : fallback);
}

// Decides whether a key is written to a file. A row with onlyWhenSet is left out while its value
// equals the fallback, unless the file already has the key; then it is written, so that the old
// line does not keep a stale value. The comparison is of text, so `value` has to be in the form
// that the row's write gives, and it uses the project's fallback, not the settings file's.
bool ProjectKey::Written(const QString& value, bool hasKey) const {
    return !onlyWhenSet || hasKey || value != QString::fromUtf8(fallback);
}

// The table is built on the first call and never changed, so rows can be kept by pointer or
// reference. The two numbers in a row are its place in the settings order and then in the reading
// order. In a group of keys one row reads and applies for all; it comes first in the reading
// order, and the others have Grouped and a null apply. A new row needs two unused places and, if a
// state may override it, a store and an apply, its own or its group's.
const std::vector<ProjectKey>& ProjectKeys() {
    // clang-format off
    static const std::vector<ProjectKey> keys = {
        Key{"dimensions", "left", I, Other, "20", nullptr, 1, 0, [](P p) { return Number(p.Button().Left()); },
         [](S s, R r) { s.SetButtonLeft(r.Integer()); }}.Step("button position"),
        Key{"dimensions", "top", I, Other, "20", nullptr, 2, 1, [](P p) { return Number(p.Button().Top()); },
         [](S s, R r) { s.SetButtonTop(r.Integer()); }}.Step("button position"),
        Key{"Window", "split1", I, Other, "214", "239", 0, 4, [](P p) { return Number(p.Split1()); },
         [](S s, R r) { s.SetSplit1(r.Integer()); }}.NotInTheDocument(),
        Key{"dimensions", "butwidth", I, Style, "316", nullptr, 3, 3, [](P p) { return Number(p.Button().Width()); },
         Grouped,
         [](V v, N n, X) { v.style.FWidth = n; },
         nullptr}.Rule(kBoxSize).Marks().Step("button width")
         .Control("iButtonWidth", [](P p) { return int(p.WidthBox()); }, [](S s, int v) { s.SetWidthBox(v); }),
        Key{"dimensions", "butheight", I, Style, "86", nullptr, 4, 2, [](P p) { return Number(p.Button().Height()); },
         [](S s, R r) { s.ReadSizeKeys(r); },
         [](V v, N n, X) { v.style.FHeight = n; },
         ApplySizeKeys}.Rule(kBoxSize).Marks().Step("button height")
         .Control("iButtonHeight", [](P p) { return int(p.HeightBox()); }, [](S s, int v) { s.SetHeightBox(v); }),
        Key{"dimensions", "bevelwidth", I, Style, "4", nullptr, 5, 5, [](P p) { return Number(p.Button().BevelWidth()); },
         [](S s, R r) { s.SetBevelWidth(r.Integer()); },
         [](V v, N n, X) { v.style.FBevelWidth = n; },
         [](B s, A a) { s.FBevelWidth = kFrameWidth(a.style.FBevelWidth); }}.Rule(kFrameWidth).Marks().Step("bevel width")
         .Control("iBevelWidth", [](P p) { return int(p.Button().BevelWidth()); }, [](S s, int v) { s.SetBevelWidth(v); }),
        Key{"dimensions", "borderwidth", I, Style, "0", nullptr, 6, 6, [](P p) { return Number(p.Button().BorderWidth()); },
         [](S s, R r) { s.SetBorderWidth(r.Integer()); },
         [](V v, N n, X) { v.style.FBorderWidth = n; },
         [](B s, A a) { s.FBorderWidth = kFrameWidth(a.style.FBorderWidth); }}.Rule(kFrameWidth).Marks().Step("border width")
         .Control("iBorderWidth", [](P p) { return int(p.Button().BorderWidth()); }, [](S s, int v) { s.SetBorderWidth(v); }),
        Key{"dimensions", "leftmar", I, Style, "0", nullptr, 7, 7, [](P p) { return Number(p.Button().LeftMargin()); },
         [](S s, R r) { s.SetLeftMargin(r.Integer()); },
         [](V v, N n, X) { v.style.FLeftMargin = n; },
         [](B s, A a) { s.FRightMargin = 0; s.FLeftMargin = kMargin(a.style.FLeftMargin); }}.Rule(kMargin).Marks().Step("left margin")
         .Control("iLeftMargin", [](P p) { return int(p.LeftMargin()); }, [](S s, int v) { s.SetLeftMargin(v); }),
        Key{"dimensions", "rightmar", I, Style, "0", nullptr, 8, 8, [](P p) { return Number(p.Button().RightMargin()); },
         [](S s, R r) { s.SetRightMargin(r.Integer()); },
         [](V v, N n, X) { v.style.FRightMargin = n; },
         [](B s, A a) { s.FRightMargin = kMargin(a.style.FRightMargin); }}.Rule(kMargin).Marks().Step("right margin")
         .Control("iRightMargin", [](P p) { return int(p.RightMargin()); }, [](S s, int v) { s.SetRightMargin(v); }),
        Key{"dimensions", "topmar", I, Style, "0", nullptr, 9, 9, [](P p) { return Number(p.Button().TopMargin()); },
         [](S s, R r) { s.SetTopMargin(r.Integer()); },
         [](V v, N n, X) { v.style.FTopMargin = n; },
         [](B s, A a) { s.FTopMargin = kMargin(a.style.FTopMargin); }}.Rule(kMargin).Marks().Step("top margin")
         .Control("iTopMargin", [](P p) { return int(p.TopMargin()); }, [](S s, int v) { s.SetTopMargin(v); }),
        Key{"dimensions", "halign", I, Style, "1", nullptr, 10, 10, [](P p) { return Number(p.HAlign()); },
         [](S s, R r) { s.ReadAlignKeys(r); },
         [](V v, N n, X) { v.hAlign = n; },
         ApplyAlignKeys}.Rule(kAlignChoice).Marks().Step("horizontal alignment")
         .Control("RGHAlignment", [](P p) { return int(p.HAlign()); }, [](S s, int v) { s.SetHAlign(v); }),
        Key{"dimensions", "valign", I, Style, "1", nullptr, 11, 11, [](P p) { return Number(p.VAlign()); },
         Grouped,
         [](V v, N n, X) { v.vAlign = n; },
         nullptr}.Rule(kAlignChoice).Marks().Step("vertical alignment")
         .Control("RGVAlignment", [](P p) { return int(p.VAlign()); }, [](S s, int v) { s.SetVAlign(v); }),
        Key{"dimensions", "butup", I, Style, "0", nullptr, 12, 12, [](P p) { return Number(p.ButUp()); },
         Grouped,
         [](V v, N n, X) { v.butUp = n; },
         nullptr}.Rule(kButUpChoice).Marks().Step("button up / down")
         .Control("RGButtonUpDown", [](P p) { return int(p.ButUp()); }, [](S s, int v) { s.SetButUp(v); }),
        Key{"dimensions", "glintens", I, Style, "100", nullptr, 13, 13, [](P p) { return Number(p.Button().Fase()); },
         Grouped,
         [](V v, N n, X) { v.style.FFase = n; },
         nullptr}.Rule(kPercent).Marks().Step("glossy border intensity")
         .Control("GlossIntens", [](P p) { return int(p.GlossIntens()); }, [](S s, int v) { s.SetGlossIntens(v); }),
        Key{"colors", "font", C, Style, "$00D54600", nullptr, 14, 14, [](P p) { return FormatColor(p.Button().Font().color); },
         [](S s, R r) { s.SetFontColor(r.Colour()); },
         [](V v, N n, X) { v.style.FFont.color = n; },
         [](B s, A a) { s.FFont.color = a.style.FFont.color; }}.Marks().Step("font colour"),
        Key{"colors", "background", C, Style, "$00A40000", "$0052BAD3", 15, 15, [](P p) { return FormatColor(p.Button().Color()); },
         [](S s, R r) { s.SetFaceColor(r.Colour()); },
         [](V v, N n, X) { v.style.FColor = n; },
         [](B s, A a) { s.FColor = a.style.FColor; }}.Marks().Step("face colour"),
        Key{"colors", "canvas", C, Style, "clSilver", "$00848484", 16, 16, [](P p) { return FormatColor(p.CanvasColor()); },
         [](S s, R r) { s.SetCanvasColor(r.Colour()); },
         [](V v, N n, X) { v.canvas = n; },
         [](B s, A a) { s.FCanvasColor = a.values.canvas; }}.Marks().Step("canvas colour"),
        Key{"colors", "uppercolor", C, Style, "$00C8E8F0", nullptr, 17, 17, [](P p) { return FormatColor(p.Button().BevelUpperColor()); },
         [](S s, R r) { s.SetBevelUpperColor(r.Colour()); },
         [](V v, N n, X) { v.style.FBevelUpperColor = n; },
         [](B s, A a) { s.FBevelUpperColor = a.style.FBevelUpperColor; }}.Marks().Step("bevel upper colour"),
        Key{"colors", "downcolor", C, Style, "$0034A5C0", nullptr, 18, 18, [](P p) { return FormatColor(p.Button().BevelDownColor()); },
         [](S s, R r) { s.SetBevelDownColor(r.Colour()); },
         [](V v, N n, X) { v.style.FBevelDownColor = n; },
         [](B s, A a) { s.FBevelDownColor = a.style.FBevelDownColor; }}.Marks().Step("bevel down colour"),
        Key{"colors", "border", C, Style, "clRed", nullptr, 19, 19, [](P p) { return FormatColor(p.Button().BorderColor()); },
         [](S s, R r) { s.SetBorderColor(r.Colour()); },
         [](V v, N n, X) { v.style.FBorderColor = n; },
         [](B s, A a) { s.FBorderColor = a.style.FBorderColor; }}.Marks().Step("border colour"),
        Key{"colors", "slower", C, Style, "clGray", nullptr, 20, 20, [](P p) { return FormatColor(p.Button().ShadowLowerColor()); },
         [](S s, R r) { s.SetShadowLowerColor(r.Colour()); },
         [](V v, N n, X) { v.style.FShadowLowerColor = n; },
         [](B s, A a) { s.FShadowLowerColor = a.style.FShadowLowerColor; }}.Marks().Step("text style lower colour"),
        Key{"colors", "supper", C, Style, "clWhite", nullptr, 21, 21, [](P p) { return FormatColor(p.Button().ShadowUpperColor()); },
         [](S s, R r) { s.SetShadowUpperColor(r.Colour()); },
         [](V v, N n, X) { v.style.FShadowUpperColor = n; },
         [](B s, A a) { s.FShadowUpperColor = a.style.FShadowUpperColor; }}.Marks().Step("text style upper colour"),
        Key{"font", "name", T, Style, "Arial", nullptr, 22, 22, [](P p) { return p.Button().Font().name; },
         [](S s, R r) { s.ReadFontKeys(r); },
         [](V v, N, X t) { v.style.FFont.name = t; },
         ApplyFontKeys}.Marks().Step("font"),
        Key{"font", "charset", I, Style, "0", nullptr, 28, 24, [](P p) { return Number(p.Button().Font().charset & 0xFF); },
         Grouped,
         [](V v, N n, X) { v.style.FFont.charset = n; },
         nullptr}.Rule(KeyRule::Byte()).Marks().Step("font"),
        Key{"font", "size", I, Style, "36", nullptr, 23, 23, [](P p) { return Number(p.Button().Font().size); },
         Grouped,
         [](V v, N n, X) { v.style.FFont.size = n; },
         nullptr}.Marks().Step("font size")
         .Control("iFontSize", [](P p) { return int(p.Button().Font().size); }, [](S s, int v) { s.SetFontSize(v); }),
        Key{"font", "bold", F, Style, "1", nullptr, 24, 25, [](P p) { return Flag(p.Button().Font().bold); },
         Grouped,
         [](V v, N n, X) { v.style.FFont.bold = n != 0; },
         nullptr}.Marks().Step("bold")
         .Control("CBBold", [](P p) { return int(p.Button().Font().bold); }, [](S s, int v) { s.SetBold(v); }),
        Key{"font", "italic", F, Style, "0", nullptr, 25, 26, [](P p) { return Flag(p.Button().Font().italic); },
         Grouped,
         [](V v, N n, X) { v.style.FFont.italic = n != 0; },
         nullptr}.Marks().Step("italic")
         .Control("CBItalic", [](P p) { return int(p.Button().Font().italic); }, [](S s, int v) { s.SetItalic(v); }),
        Key{"font", "underline", F, Style, "0", nullptr, 26, 27, [](P p) { return Flag(p.Button().Font().underline); },
         Grouped,
         [](V v, N n, X) { v.style.FFont.underline = n != 0; },
         nullptr}.Marks().Step("underline")
         .Control("CBUnderline", [](P p) { return int(p.Button().Font().underline); }, [](S s, int v) { s.SetUnderline(v); }),
        Key{"font", "style", I, Style, "0", nullptr, 27, 28, [](P p) { return Number(p.TextStyleIndex()); },
         [](S s, R r) { s.SetTextStyleIndex(r.Integer()); },
         [](V v, N n, X) { v.textStyle = n; },
         [](B s, A a) { if (const int i = kTextStyleChoice(a.values.textStyle); i >= 0) s.FTextStyle = TTextStyle(i); }}.Rule(kTextStyleChoice).Marks().Step("text style")
         .Control("RGTextStyle", [](P p) { return int(p.TextStyleIndex()); }, [](S s, int v) { s.SetTextStyleIndex(v); }),
        Key{"text", "morecaptions", T, Other, "Brevin 5.0^home page^info^links", nullptr, 29, 29,
         [](P p) { return ProjectState::EncodeCaptions(p.Captions()); },
         [](S s, R r) { s.SetCaptions(ProjectState::DecodeCaptions(r.Text())); }}.Marks().Step("captions"),
        Key{"text", "wordwrap", F, Other, "0", nullptr, 30, 30, [](P p) { return Flag(p.Button().Wordwrap()); },
         [](S s, R r) { s.SetWordwrap(r.Flag()); }}.Step("word wrap")
         .Control("CBWordWrap", [](P p) { return int(p.Button().Wordwrap()); }, [](S s, int v) { s.SetWordwrap(v); }),
        Key{"text", "prefix", T, Other, "up_", nullptr, 31, 31, [](P p) { return p.Naming().prefix; },
         [](S s, R r) { s.SetPrefix(r.Text()); }}.Marks().Step("prefix"),
        Key{"text", "suffix", T, Other, "", nullptr, 32, 32, [](P p) { return p.Naming().suffix; },
         [](S s, R r) { s.SetSuffix(r.Text()); }}.Marks().Step("suffix"),
        Key{"text", "usefix", F, Other, "1", nullptr, 33, 33, [](P p) { return Flag(p.Naming().useFix); },
         [](S s, R r) { s.SetUseFix(r.Flag()); }}.Marks().Step("prefix and suffix")
         .Control("CBUseFix", [](P p) { return int(p.Naming().useFix); }, [](S s, int v) { s.SetUseFix(v); }),
        Key{"gradient", "use", F, Style, "0", "1", 34, 34, [](P p) { return Flag(p.Button().UseGradient()); },
         [](S s, R r) { s.SetUseGradient(r.Flag()); },
         [](V v, N n, X) { v.style.FUseGradient = n != 0; },
         [](B s, A a) { s.SetUseGradient(a.style.FUseGradient); FollowExtrusion(s); }}.Marks().Step("gradient")
         .Control("CBUseGradient", [](P p) { return int(p.UseGradientBox()); }, [](S s, int v) { s.SetUseGradient(v); }),
        Key{"gradient", "begincolor", C, Style, "$00C5F9FE", nullptr, 35, 36, [](P p) { return FormatColor(p.Button().ColorBegin()); },
         Grouped,
         [](V v, N n, X) { v.style.FColorBegin = n; },
         nullptr}.Marks().Step("gradient begin colour"),
        Key{"gradient", "endcolor", C, Style, "$0040B0CC", nullptr, 36, 37, [](P p) { return FormatColor(p.Button().ColorEnd()); },
         Grouped,
         [](V v, N n, X) { v.style.FColorEnd = n; },
         nullptr}.Marks().Step("gradient end colour"),
        Key{"gradient", "kind", I, Style, "1", nullptr, 37, 35, [](P p) { return Number(p.GradKind()); },
         [](S s, R r) { s.ReadGradientKeys(r); },
         [](V v, N n, X) { v.gradKind = n; },
         ApplyGradientKeys}.Rule(kGradKindChoice).Marks().Step("gradient kind")
         .Control("RGGradKind", [](P p) { return int(p.GradKind()); }, [](S s, int v) { s.SetGradKind(v); }),
        Key{"gradientT", "use", F, Style, "0", "1", 38, 38, [](P p) { return Flag(p.Button().UseGradText()); },
         [](S s, R r) { s.SetUseGradText(r.Flag()); },
         [](V v, N n, X) { v.style.FUseGradText = n != 0; },
         [](B s, A a) { s.FUseGradText = a.style.FUseGradText; }}.Marks().Step("text gradient")
         .Control("CBUseGradientT", [](P p) { return int(p.UseGradTextBox()); }, [](S s, int v) { s.SetUseGradText(v); }),
        Key{"gradientT", "endcolor", C, Style, "clYellow", nullptr, 40, 41, [](P p) { return FormatColor(p.Button().EndClrText()); },
         Grouped,
         [](V v, N n, X) { v.style.FEndClrText = n; },
         nullptr}.Marks().Step("text gradient end colour"),
        Key{"gradientT", "begincolor", C, Style, "clWhite", nullptr, 41, 40, [](P p) { return FormatColor(p.Button().BeginClrText()); },
         Grouped,
         [](V v, N n, X) { v.style.FBeginClrText = n; },
         nullptr}.Marks().Step("text gradient begin colour"),
        Key{"gradientT", "kind", I, Style, "1", nullptr, 39, 39, [](P p) { return Number(p.GradKindText()); },
         [](S s, R r) { s.ReadGradientTextKeys(r); },
         [](V v, N n, X) { v.gradKindText = n; },
         ApplyGradientTextKeys}.Rule(kGradKindTextChoice).Marks().Step("text gradient kind")
         .Control("RGGradKindText", [](P p) { return int(p.GradKindText()); }, [](S s, int v) { s.SetGradKindText(v); }),
        Key{"colors", "transcolor", I, Style, "5", nullptr, 42, 42, [](P p) { return Number(p.Export().transColor); },
         [](S s, R r) { s.SetTransColor(r.Integer()); },
         [](V v, N n, X) { v.transColor = n; },
         NotInTheStyle}.Rule(KeyRule::Choice(6)).Step("transparent colour")
         .Control("rgTransColor", [](P p) { return int(p.Export().transColor); }, [](S s, int v) { s.SetTransColor(v); }),
        Key{"3d", "style", I, Style, "0", nullptr, 43, 43, [](P p) { return Number(p.Style3D()); },
         [](S s, R r) { s.SetStyle3D(r.Integer()); },
         [](V v, N n, X) { v.style3D = n; },
         [](B s, A a) { if (const int i = kStyle3DChoice(a.values.style3D); i >= 0) s.Set3DStyle(T3DStyle(i)); FollowExtrusion(s); }}.Rule(kStyle3DChoice).Marks().Step("3D style")
         .Control("RG3DStyle", [](P p) { return int(p.Style3D()); }, [](S s, int v) { s.SetStyle3D(v); }),
        Key{"3d", "color", C, Style, "$0046B3CE", nullptr, 44, 44, [](P p) { return FormatColor(p.Button()._3DColor()); },
         [](S s, R r) { s.Set3DColor(r.Colour()); },
         [](V v, N n, X) { v.style.F3DColor = n; },
         [](B s, A a) { s.F3DColor = a.style.F3DColor; }}.Marks().Step("3D colour"),
        Key{"3d", "depth", I, Style, "8", nullptr, 45, 45, [](P p) { return Number(p.Button()._3DDepth()); },
         [](S s, R r) { s.Set3DDepth(r.Integer()); },
         [](V v, N n, X) { v.style.F3DDepth = n; },
         [](B s, A a) { s.F3DDepth = a.style.F3DDepth; FollowExtrusion(s); }}.Marks().Step("3D depth")
         .Control("i3Ddepth", [](P p) { return int(p.Button()._3DDepth()); }, [](S s, int v) { s.Set3DDepth(v); }),
        Key{"shadow", "color", C, Style, "clGray", nullptr, 46, 46, [](P p) { return FormatColor(p.Button().ShadowColor()); },
         [](S s, R r) { s.SetShadowColor(r.Colour()); },
         [](V v, N n, X) { v.style.FShadowColor = n; },
         [](B s, A a) { s.FShadowColor = a.style.FShadowColor; }}.Marks().Step("shadow colour"),
        Key{"shadow", "diam", I, Style, "2", nullptr, 47, 47, [](P p) { return Number(p.BlurIndex()); },
         [](S s, R r) { s.SetBlurIndex(r.Integer()); },
         [](V v, N n, X) { v.blur = n; },
         [](B s, A a) { s.FBlurRadius = kBlurChoice(a.values.blur); }}.Rule(kBlurChoice).Marks().Step("shadow blur")
         .Control("RGBlurDiam", [](P p) { return int(p.BlurIndex()); }, [](S s, int v) { s.SetBlurIndex(v); }),
        Key{"shadow", "use", F, Style, "0", nullptr, 48, 50, [](P p) { return Flag(p.Button().Shadowed()); },
         [](S s, R r) { s.SetUseShadow(r.Flag()); },
         [](V v, N n, X) { v.style.FShadowed = n != 0; },
         [](B s, A a) { s.SetShadowed(a.style.FShadowed); FollowExtrusion(s); }}.Marks().Step("shadow")
         .Control("CBUseShadow", [](P p) { return int(p.UseShadowBox()); }, [](S s, int v) { s.SetUseShadow(v); }),
        Key{"shadow", "xpos", I, Style, "3", nullptr, 49, 48, [](P p) { return Number(p.Button().ShadowX()); },
         [](S s, R r) { s.SetShadowX(r.Integer()); },
         [](V v, N n, X) { v.style.FShadowX = n; },
         [](B s, A a) { s.FShadowX = kShadowOffset(a.style.FShadowX); }}.Rule(kShadowOffset).Marks().Step("shadow x offset")
         .Control("iXposShadow", [](P p) { return int(p.ShadowX()); }, [](S s, int v) { s.SetShadowX(v); }),
        Key{"shadow", "ypos", I, Style, "3", nullptr, 50, 49, [](P p) { return Number(p.Button().ShadowY()); },
         [](S s, R r) { s.SetShadowY(r.Integer()); },
         [](V v, N n, X) { v.style.FShadowY = n; },
         [](B s, A a) { s.FShadowY = kShadowOffset(a.style.FShadowY); }}.Rule(kShadowOffset).Marks().Step("shadow y offset")
         .Control("iYposShadow", [](P p) { return int(p.ShadowY()); }, [](S s, int v) { s.SetShadowY(v); }),
        Key{"files", "alfabet", F, Other, "0", nullptr, 51, 51, [](P p) { return Flag(p.Naming().alphaNumeric); },
         [](S s, R r) { s.SetAlphaNumeric(r.Flag()); }}.Step("alphanumeric names")
         .Control("CBChars", [](P p) { return int(p.Naming().alphaNumeric); }, [](S s, int v) { s.SetAlphaNumeric(v); }),
        Key{"files", "ufnamech", F, Other, "0", nullptr, 52, 52, [](P p) { return Flag(p.Naming().useUserName); },
         [](S s, R r) { s.SetUseUserName(r.Flag()); }}.Step("user file name")
         .Control("CBUserFileName", [](P p) { return int(p.Naming().useUserName); }, [](S s, int v) { s.SetUseUserName(v); }),
        Key{"files", "ufname", T, Other, "set user filename", nullptr, 53, 53, [](P p) { return p.Naming().userName; },
         [](S s, R r) { s.SetUserName(r.Text()); }}.Step("user file name"),
        Key{"files", "jpgcom", I, Other, "75", nullptr, 54, 54, [](P p) { return Number(p.Export().jpegQuality); },
         [](S s, R r) { s.SetJpegQuality(r.Integer()); }}.Rule(KeyRule::Range(0, 100)).Step("JPEG quality")
         .Control("JPGCompression", [](P p) { return int(p.Export().jpegQuality); }, [](S s, int v) { s.SetJpegQuality(v); }),
        Key{"files", "saveIas", I, Other, "0", nullptr, 55, 55,
         [](P p) { return Number(p.Export().format ? IndexOf(*p.Export().format) : -1); },
         [](S s, R r) { s.SetSaveAs(r.Integer()); }}.Rule(KeyRule::Choice(int(Formats().size()))).Step("image format")
         .Control("_RGSaveAs", [](P p) { return int(p.Export().format ? IndexOf(*p.Export().format) : -1); }, [](S s, int v) { s.SetSaveAs(v); }),
        Key{"trans", "use", F, Style, "0", nullptr, 56, 56, [](P p) { return Flag(p.Button().UseTransparent()); },
         [](S s, R r) { s.SetUseTransparent(r.Flag()); },
         [](V v, N n, X) { v.style.FUseTransparent = n != 0; },
         [](B s, A a) { s.FUseTransparent = a.style.FUseTransparent; }}.Marks().Step("transparency")
         .Control("CBUseTransparant", [](P p) { return int(p.UseTransparentBox()); }, [](S s, int v) { s.SetUseTransparent(v); }),
        Key{"trans", "pos", I, Style, "45", nullptr, 57, 57, [](P p) { return Number(p.Button().TransPercent()); },
         [](S s, R r) { s.SetTransPercent(r.Integer()); },
         [](V v, N n, X) { v.style.FTransPercent = n; },
         [](B s, A a) { s.FTransPercent = kPercent(a.style.FTransPercent); }}.Rule(kPercent).Marks().Step("transparency percentage")
         .Control("TrBarTransparant", [](P p) { return int(p.TransPercent()); }, [](S s, int v) { s.SetTransPercent(v); }),
        Key{"texture", "usebt", F, Style, "0", nullptr, 58, 58, [](P p) { return Flag(p.Button().UseBitMapButton()); },
         [](S s, R r) { s.ReadTextureKeys(r); },
         [](V v, N n, X) { v.style.FUseBitMapButton = n != 0; },
         ApplyTextureKeys}.Marks().Step("face texture")
         .Control("CBTextureButton", [](P p) { return int(p.TextureButtonBox()); }, [](S s, int v) { s.SetTextureButton(v); }),
        Key{"texture", "kindbt", I, Style, "2", nullptr, 59, 59, [](P p) { return Number(p.DisplayIndex()); },
         Grouped,
         [](V v, N n, X) { v.display = n; },
         nullptr}.Rule(kDisplayChoice).Marks().Step("texture display")
         .Control("RGDisplayImage", [](P p) { return int(p.DisplayIndex()); }, [](S s, int v) { s.SetDisplayIndex(v); }),
        Key{"texture", "filebt", T, Style, "", nullptr, 60, 60, [](P p) { return p.Button().ButtonTextureFile; },
         Grouped,
         [](V v, N, X t) { v.faceFile = t; },
         nullptr}.Marks().Step("face texture file"),
        Key{"texture", "posx", I, Style, "0", nullptr, 61, 61, [](P p) { return Number(p.Button().PosXBBitMap()); },
         Grouped,
         [](V v, N n, X) { v.style.FPosXBBitMap = n; },
         nullptr}.Rule(kTexturePos).Marks().Step("texture x position")
         .Control("iXPos", [](P p) { return int(p.XPos()); }, [](S s, int v) { s.SetXPos(v); }),
        Key{"texture", "posy", I, Style, "0", nullptr, 62, 62, [](P p) { return Number(p.Button().PosYBBitMap()); },
         Grouped,
         [](V v, N n, X) { v.style.FPosYBBitMap = n; },
         nullptr}.Rule(kTexturePos).Marks().Step("texture y position")
         .Control("iYPos", [](P p) { return int(p.YPos()); }, [](S s, int v) { s.SetYPos(v); }),
        Key{"texture", "transby", F, Style, "1", nullptr, 63, 63, [](P p) { return Flag(p.Button().UseButtonBitMapTransparent()); },
         Grouped,
         [](V v, N n, X) { v.style.FUseButtonBitMapTransparent = n != 0; },
         nullptr}.Marks().Step("texture transparency")
         .Control("CBImageTransparent", [](P p) { return int(p.ImageTransparentBox()); }, [](S s, int v) { s.SetImageTransparent(v); }),
        Key{"texture", "usete", F, Style, "0", nullptr, 67, 64, [](P p) { return Flag(p.Button().UseBitMapText()); },
         Grouped,
         [](V v, N n, X) { v.style.FUseBitMapText = n != 0; },
         nullptr}.Marks().Step("caption texture")
         .Control("CBTextureText", [](P p) { return int(p.TextureTextBox()); }, [](S s, int v) { s.SetTextureText(v); }),
        Key{"texture", "filete", T, Style, "", nullptr, 68, 65, [](P p) { return p.Button().TextTextureFile; },
         Grouped,
         [](V v, N, X t) { v.textFile = t; },
         nullptr}.Marks().Step("caption texture file"),
        Key{"texture", "inten", I, Style, "50", nullptr, 69, 66, [](P p) { return Number(p.Button().BevelIntensity()); },
         Grouped,
         [](V v, N n, X) { v.style.FBevelIntensity = n; },
         nullptr}.Rule(kBevelIntensity).Marks().Step("bevel intensity")
         .Control("TBBevelIntensity", [](P p) { return int(p.BevelIntensityBar()); }, [](S s, int v) { s.SetBevelIntensity(v); }),
        Key{"files", "LSI", T, Other, "", nullptr, 64, 67, [](P p) { return p.Button().LastImageFile; },
         [](S s, R r) { if (r.Options().readLastFiles) s.Button().LastImageFile = r.Text(); }}.NotInTheDocument(),
        Key{"files", "LSIS", T, Other, "", nullptr, 65, 68, [](P p) { return p.Button().LastSaveFolder; },
         [](S s, R r) { if (r.Options().readLastFiles) s.Button().LastSaveFolder = r.Text(); }}.NotInTheDocument(),
        Key{"font", "cbAntiAliasFont", I, Style, "0", nullptr, 66, 69, [](P p) { return Number(p.AntiAliasIndex()); },
         [](S s, R r) { s.ReadAntiAliasKey(r); },
         [](V v, N n, X) { v.antiAlias = n; },
         ApplyAntiAliasKey}.Rule(kAntiAliasPick).Marks().Step("anti-alias quality")
         .Control("cbAntiAliasFont", [](P p) { return int(p.AntiAliasIndex()); }, [](S s, int v) { s.SetAntiAliasIndex(v); }),
        Key{"paths", "use", F, Other, "0", nullptr, 70, 70, [](P p) { return Flag(p.UsePredefPaths()); },
         [](S s, R r) { s.SetUsePredefPaths(r.Flag()); }}.Step("predefined paths")
         .Control("CBUsePathsForm", [](P p) { return int(p.UsePredefPaths()); }, [](S s, int v) { s.SetUsePredefPaths(v); }),
        Key{"web", "alpha", F, Other, "0", nullptr, 71, 71, [](P p) { return Flag(p.Export().alphaEdges); },
         [](S s, R r) { s.SetAlphaEdges(r.Flag()); }, nullptr, nullptr, true}.Step("alpha edges")
         .Control("CBAlphaEdges", [](P p) { return int(p.Export().alphaEdges); }, [](S s, int v) { s.SetAlphaEdges(v); }),
        Key{"web", "scales", T, Other, "1", nullptr, 72, 72, [](P p) { return p.Export().scales.Text(); },
         [](S s, R r) { s.SetScales(ScaleSet::Parse(r.Text())); }, nullptr, nullptr, true}.Step("image scales"),
        Key{"web", "webplossless", F, Other, "1", nullptr, 73, 73, [](P p) { return Flag(p.Export().webpLossless); },
         [](S s, R r) { s.SetWebpLossless(r.Flag()); }, nullptr, nullptr, true}.Step("lossless WebP")
         .Control("CBWebpLossless", [](P p) { return int(p.Export().webpLossless); }, [](S s, int v) { s.SetWebpLossless(v); }),
        Key{"web", "webpquality", I, Other, "90", nullptr, 74, 74, [](P p) { return Number(p.Export().webpQuality); },
         [](S s, R r) { s.SetWebpQuality(r.Integer()); }, nullptr, nullptr, true}.Rule(KeyRule::Range(0, 100)).Step("WebP quality")
         .Control("iWebpQuality", [](P p) { return int(p.Export().webpQuality); }, [](S s, int v) { s.SetWebpQuality(v); }),
        Key{"web", "sprite", F, Other, "0", nullptr, 75, 75, [](P p) { return Flag(p.Export().sprite); },
         [](S s, R r) { s.SetSprite(r.Flag()); }, nullptr, nullptr, true}.Step("sprite sheet")
         .Control("CBSprite", [](P p) { return int(p.Export().sprite); }, [](S s, int v) { s.SetSprite(v); }),
        Key{"web", "css", F, Other, "0", nullptr, 76, 76, [](P p) { return Flag(p.Export().css); },
         [](S s, R r) { s.SetCss(r.Flag()); }, nullptr, nullptr, true}.Step("CSS")
         .Control("CBCss", [](P p) { return int(p.Export().css); }, [](S s, int v) { s.SetCss(v); }),
        Key{"shape", "radius", I, Style, "0", nullptr, 77, 77, [](P p) { return Number(p.Button().ShapeRadius()); },
         [](S s, R r) { s.SetShapeRadius(r.Integer()); },
         [](V v, N n, X) { v.style.FShapeRadius = n; },
         [](B s, A a) { s.FShapeRadius = kShapeRadius(a.style.FShapeRadius); }, true}.Rule(kShapeRadius).Marks().Step("corner radius")
         .Control("iShapeRadius", [](P p) { return p.Button().ShapeRadius(); }, [](S s, int v) { s.SetShapeRadius(v); }),
        Key{"shape", "corners", T, Style, "tl,tr,br,bl", nullptr, 78, 78, [](P p) { return ShapeCornersText(p.Button().ShapeCorners()); },
         [](S s, R r) { s.SetShapeCorners(CornersOf(r.Text())); },
         [](V v, N, X t) { v.style.FShapeCorners = CornersOf(t); },
         [](B s, A a) { s.FShapeCorners = a.style.FShapeCorners & kAllCorners; }, true}.TextForm("a list of corners", CornersRead).Marks().Step("rounded corners"),
        Key{"shape", "pill", F, Style, "0", nullptr, 79, 79, [](P p) { return Flag(p.Button().ShapePill()); },
         [](S s, R r) { s.SetShapePill(r.Flag()); },
         [](V v, N n, X) { v.style.FShapePill = n != 0; },
         [](B s, A a) { s.FShapePill = a.style.FShapePill; }, true}.Marks().Step("pill shape")
         .Control("CBShapePill", [](P p) { return int(p.Button().ShapePill()); }, [](S s, int v) { s.SetShapePill(v); }),
        Key{"shape", "matte", C, Style, "clWhite", nullptr, 80, 80, [](P p) { return FormatColor(p.Button().ShapeMatte()); },
         [](S s, R r) { s.SetShapeMatte(r.Colour()); },
         [](V v, N n, X) { v.style.FShapeMatte = n; },
         [](B s, A a) { s.FShapeMatte = a.style.FShapeMatte; }, true}.Marks().Step("matte colour"),
        Key{"dropshadow", "use", F, Style, "0", nullptr, 81, 81, [](P p) { return Flag(p.Button().DropShadow()); },
         [](S s, R r) { s.SetDropShadow(r.Flag()); },
         [](V v, N n, X) { v.style.FDropShadow = n != 0; },
         [](B s, A a) { s.FDropShadow = a.style.FDropShadow; }, true}.Marks().Step("drop shadow")
         .Control("CBDropShadow", [](P p) { return int(p.Button().DropShadow()); }, [](S s, int v) { s.SetDropShadow(v); }),
        Key{"dropshadow", "x", I, Style, "0", nullptr, 82, 82, [](P p) { return Number(p.Button().DropShadowX()); },
         [](S s, R r) { s.SetDropShadowX(r.Integer()); },
         [](V v, N n, X) { v.style.FDropShadowX = n; },
         [](B s, A a) { s.FDropShadowX = kDropShadowOffset(a.style.FDropShadowX); }, true}.Rule(kDropShadowOffset).Marks().Step("drop shadow x offset")
         .Control("iDropShadowX", [](P p) { return p.Button().DropShadowX(); }, [](S s, int v) { s.SetDropShadowX(v); }),
        Key{"dropshadow", "y", I, Style, "2", nullptr, 83, 83, [](P p) { return Number(p.Button().DropShadowY()); },
         [](S s, R r) { s.SetDropShadowY(r.Integer()); },
         [](V v, N n, X) { v.style.FDropShadowY = n; },
         [](B s, A a) { s.FDropShadowY = kDropShadowOffset(a.style.FDropShadowY); }, true}.Rule(kDropShadowOffset).Marks().Step("drop shadow y offset")
         .Control("iDropShadowY", [](P p) { return p.Button().DropShadowY(); }, [](S s, int v) { s.SetDropShadowY(v); }),
        Key{"dropshadow", "blur", I, Style, "4", nullptr, 84, 84, [](P p) { return Number(p.Button().DropShadowBlur()); },
         [](S s, R r) { s.SetDropShadowBlur(r.Integer()); },
         [](V v, N n, X) { v.style.FDropShadowBlur = n; },
         [](B s, A a) { s.FDropShadowBlur = kDropShadowBlur(a.style.FDropShadowBlur); }, true}.Rule(kDropShadowBlur).Marks().Step("drop shadow blur")
         .Control("iDropShadowBlur", [](P p) { return p.Button().DropShadowBlur(); }, [](S s, int v) { s.SetDropShadowBlur(v); }),
        Key{"dropshadow", "spread", I, Style, "0", nullptr, 85, 85, [](P p) { return Number(p.Button().DropShadowSpread()); },
         [](S s, R r) { s.SetDropShadowSpread(r.Integer()); },
         [](V v, N n, X) { v.style.FDropShadowSpread = n; },
         [](B s, A a) { s.FDropShadowSpread = kDropShadowSpread(a.style.FDropShadowSpread); }, true}.Rule(kDropShadowSpread).Marks().Step("drop shadow spread")
         .Control("iDropShadowSpread", [](P p) { return p.Button().DropShadowSpread(); }, [](S s, int v) { s.SetDropShadowSpread(v); }),
        Key{"dropshadow", "color", C, Style, "clBlack", nullptr, 86, 86, [](P p) { return FormatColor(p.Button().DropShadowColor()); },
         [](S s, R r) { s.SetDropShadowColor(r.Colour()); },
         [](V v, N n, X) { v.style.FDropShadowColor = n; },
         [](B s, A a) { s.FDropShadowColor = a.style.FDropShadowColor; }, true}.Marks().Step("drop shadow colour"),
        Key{"dropshadow", "opacity", I, Style, "40", nullptr, 87, 87, [](P p) { return Number(p.Button().DropShadowOpacity()); },
         [](S s, R r) { s.SetDropShadowOpacity(r.Integer()); },
         [](V v, N n, X) { v.style.FDropShadowOpacity = n; },
         [](B s, A a) { s.FDropShadowOpacity = kPercent(a.style.FDropShadowOpacity); }, true}.Rule(kPercent).Marks().Step("drop shadow opacity")
         .Control("iDropShadowOpacity", [](P p) { return p.Button().DropShadowOpacity(); }, [](S s, int v) { s.SetDropShadowOpacity(v); }),
        Key{"ring", "width", I, Style, "0", nullptr, 88, 88, [](P p) { return Number(p.Button().RingWidth()); },
         [](S s, R r) { s.SetRingWidth(r.Integer()); },
         [](V v, N n, X) { v.style.FRingWidth = n; },
         [](B s, A a) { s.FRingWidth = kRingWidth(a.style.FRingWidth); }, true}.Rule(kRingWidth).Marks().Step("focus ring width"),
        Key{"ring", "color", C, Style, "$00E8731A", nullptr, 89, 89, [](P p) { return FormatColor(p.Button().RingColor()); },
         [](S s, R r) { s.SetRingColor(r.Colour()); },
         [](V v, N n, X) { v.style.FRingColor = n; },
         [](B s, A a) { s.FRingColor = a.style.FRingColor; }, true}.Marks().Step("focus ring colour"),
        Key{"web", "cssclass", T, Other, "b", nullptr, 90, 90, [](P p) { return p.Export().cssClass; },
         [](S s, R r) { s.SetCssClass(r.Text()); }, nullptr, nullptr, true}.TextForm("a CSS class name", IsCssClassName).Step("CSS class"),
        Key{"web", "fallback", T, Other, "", nullptr, 91, 91, [](P p) { return p.Export().fallbackPng ? QStringLiteral("png") : QString(); },
         [](S s, R r) { s.SetFallback(r.Text()); }, nullptr, nullptr, true}.TextForm("\"png\" or nothing", FallbackRead).Step("fallback format"),
        Key{"web", "links", T, Other, "", nullptr, 92, 92, [](P p) { return ProjectState::EncodeCaptions(p.Links()); },
         [](S s, R r) { s.SetLinks(ProjectState::DecodeCaptions(r.Text())); }, nullptr, nullptr, true}.Marks().Step("links"),
        Key{"web", "email", F, Other, "0", nullptr, 93, 93, [](P p) { return Flag(p.Export().email); },
         [](S s, R r) { s.SetEmail(r.Flag()); }, nullptr, nullptr, true}.Step("e-mail page"),
        Key{"web", "pngsmall", F, Other, "0", nullptr, 94, 94, [](P p) { return Flag(p.Export().pngSmall); },
         [](S s, R r) { s.SetPngSmall(r.Flag()); }, nullptr, nullptr, true}.Step("small PNG")
         .Control("CBPngSmall", [](P p) { return int(p.Export().pngSmall); }, [](S s, int v) { s.SetPngSmall(v); }),
        Key{"web", "avifquality", I, Other, "80", nullptr, 95, 95, [](P p) { return Number(p.Export().avifQuality); },
         [](S s, R r) { s.SetAvifQuality(r.Integer()); }, nullptr, nullptr, true}.Rule(KeyRule::Range(0, 100)).Step("AVIF quality"),
        Key{"web", "avifspeed", I, Other, "6", nullptr, 96, 96, [](P p) { return Number(p.Export().avifSpeed); },
         [](S s, R r) { s.SetAvifSpeed(r.Integer()); }, nullptr, nullptr, true}.Rule(KeyRule::Range(0, 10)).Step("AVIF speed"),
    };
    // clang-format on
    return keys;
}

namespace {

// The keys sorted by an order of theirs, which must give each key a place of its own. A
// place may stay free (a number kept for a key of another branch of the work).
std::vector<const ProjectKey*> InOrder(int ProjectKey::*order, const char* what) {
    // The order comes in as a pointer to member, so one function serves both orders; `what` only
    // names the order in the error text.
    const std::vector<ProjectKey>& keys = ProjectKeys();
    int last = -1;
    // Finds the highest place used, which sets the size of the list. Starting at -1 makes an empty
    // table give an empty list instead of one empty slot.
    for (const ProjectKey& k : keys) last = std::max(last, k.*order);
    // Null marks a place that no key has taken yet, which is what exposes duplicates below and
    // gaps at the end.
    std::vector<const ProjectKey*> out(size_t(last + 1), nullptr);
    for (const ProjectKey& k : keys) {
        const int at = k.*order;
        // The test for a negative place comes first, as it keeps the index from wrapping to a huge
        // size_t. A taken slot means two rows with one number: if two rows both had place 12, the
        // second would be reported by section and name.
        if (at < 0 || out[size_t(at)])
            throw std::logic_error(std::string("the ") + what + " of [" + k.section + "] " +
                                   k.name + " is not a place of its own");
        // Points into the static table, so the list stays usable for as long as the table does.
        out[size_t(at)] = &k;
    }
    // Closes the gaps: places 0, 1 and 3 leave a null at 2, and the list ends up with three
    // pointers in order.
    out.erase(std::remove(out.begin(), out.end(), nullptr), out.end());
    return out;
}

}  // namespace

// Checks the table as it sorts: a place used twice throws std::logic_error on the first call, and
// on later calls too, because a static whose initializer throws stays unset. The applies of a
// state's style run in this order, so a change of place can change the style: [shadow] use sits
// after the 3D keys, and moving it ahead of them would change which of them has the last word.
const std::vector<const ProjectKey*>& ProjectKeysInReadingOrder() {
    static const std::vector<const ProjectKey*> keys =
        InOrder(&ProjectKey::readOrder, "reading order");
    return keys;
}

// The same rows by their other number. The two orders differ in places: [gradient] kind comes
// after its colours here and before them in the reading order.
const std::vector<const ProjectKey*>& ProjectKeysInSettingsOrder() {
    static const std::vector<const ProjectKey*> keys =
        InOrder(&ProjectKey::settingsOrder, "settings order");
    return keys;
}

// Matches section and name without regard to case but does not trim them. The search is linear
// over the table, and the reference stays valid for as long as the table does. Since an unknown
// pair throws, names taken from a file have to be filtered first; StateKeyNamed, which returns
// null, fits that use for state keys.
const ProjectKey& ProjectKeyOf(const QString& section, const QString& name) {
    for (const ProjectKey& k : ProjectKeys())
        if (section.compare(QLatin1String(k.section), Qt::CaseInsensitive) == 0 &&
            name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return k;
    throw std::logic_error("no project key [" + section.toStdString() + "] " + name.toStdString());
}

// Both texts go in with one arg call, so a "%2" inside the key name is not taken as a place
// marker, as it would be with two chained calls.
QString NotAColourMessage(const QString& keyName, const QString& value) {
    return QStringLiteral("%1: '%2' is not a colour").arg(keyName, value);
}

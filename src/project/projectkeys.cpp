#include "project/projectkeys.h"

#include <algorithm>
#include <stdexcept>

#include "platform/error.h"
#include "platform/strtoint.h"
#include "project/buttonstates.h"
#include "project/projectstate.h"

namespace {

QString Number(int v) {
    return QString::number(v);
}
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
constexpr KeyType I = KeyType::Integer, F = KeyType::Flag, C = KeyType::Colour, T = KeyType::Text;
using V = StyleValues&;
using N = int32_t;
using X = const QString&;
using B = ButtonStyle&;
using A = StyleApplying&;

// A choice index as a radio group takes it: below -1 becomes -1 (nothing selected), at or
// past the number of items the last item.
int ChoiceIndex(int index, int count) {
    return std::clamp(index, -1, count - 1);
}

// The button's rules between the shadow, the 3D style and the gradient (TZandel), and the
// project's that a drawn extrusion switches the shadow off (ProjectState::FollowButton).
void SetShadowed(ButtonStyle& s, bool on) {
    if (s.FShadowed == on) return;
    s.FShadowed = on;
    if (on) {
        s.F3DStyle = znsdNone;
        s.FUseGradient = false;
    }
}
void SetUseGradient(ButtonStyle& s, bool on) {
    if (s.FUseGradient == on) return;
    s.FUseGradient = on;
    s.FShadowed = false;
}
void Set3DStyle(ButtonStyle& s, T3DStyle style) {
    if (s.F3DStyle == style) return;
    s.F3DStyle = style;
    if (style == znsdNone) s.FShadowed = false;
}
void FollowExtrusion(ButtonStyle& s) {
    if (s.FShadowed && (s.F3DStyle == znsdUp || s.F3DStyle == znsdDown) && s.F3DDepth >= 1)
        s.FShadowed = false;
}

// The applies of the groups, as their reads (ProjectState::Read...Keys) read them.

// The boxes take the clamped size, the button the size as it is.
void ApplySizeKeys(ButtonStyle& s, StyleApplying& a) {
    s.FHoogte = std::clamp(a.style.FHeight, 0, 10000);
    s.FBreedte = std::clamp(a.style.FWidth, 0, 10000);
    s.FWidth = a.style.FWidth;
    s.FHeight = a.style.FHeight;
}

void ApplyAlignKeys(ButtonStyle& s, StyleApplying& a) {
    s.FFase = std::clamp(a.style.FFase, 0, 100);
    static constexpr TAlignment kAlign[] = {taLeftJustify, taCenter, taRightJustify};
    if (const int i = ChoiceIndex(a.values.hAlign, 3); i >= 0) s.FAlignment = kAlign[i];
    static constexpr TTextLayout kLayout[] = {tlTop, tlCenter, tlBottom};
    if (const int i = ChoiceIndex(a.values.vAlign, 3); i >= 0) s.FLayout = kLayout[i];
    switch (const int i = ChoiceIndex(a.values.butUp, 5)) {
        case 0:
        case 1:
        case 2:
            s.FBevelInner = i == 0 ? znbsRaised : i == 1 ? znbsLowered : znbsNone;
            s.FGlossyBorder = false;
            break;
        case 3:
        case 4:
            s.FGlossyBorder = true;
            s.FGlossyBorderStyle = i == 3 ? zngbUp : zngbDown;
            break;
        default:
            break;
    }
}

void ApplyFontKeys(ButtonStyle& s, StyleApplying& a) {
    const CaptionFont& f = a.style.FFont;
    s.FFont.name = f.name;
    s.FFont.size = f.size;
    s.FFont.charset = ((f.charset % 256) + 256) % 256;
    s.FFont.bold = f.bold;
    s.FFont.italic = f.italic;
    s.FFont.underline = f.underline;
}

void ApplyGradientKeys(ButtonStyle& s, StyleApplying& a) {
    s.FColorBegin = a.style.FColorBegin;
    s.FColorEnd = a.style.FColorEnd;
    if (const int i = ChoiceIndex(a.values.gradKind, 7); i >= 0)
        s.FGradientStyle = TGradientStyle(i);
}

void ApplyGradientTextKeys(ButtonStyle& s, StyleApplying& a) {
    s.FBeginClrText = a.style.FBeginClrText;
    s.FEndClrText = a.style.FEndClrText;
    static constexpr TGradientStyleText kKinds[] = {zngsHorizontalT, zngsVerticalT, zngsRectangleT};
    if (const int i = ChoiceIndex(a.values.gradKindText, 3); i >= 0)
        s.FGradientStyleText = kKinds[i];
}

// The transparent colour's choice is the export's: the style does not hold it.
void NotInTheStyle(ButtonStyle&, StyleApplying&) {}

// The normal style's images for its files; a file of its own is read as the project reads
// one, and one that is not there or cannot be read gives no image.
void ApplyTextureKeys(ButtonStyle& s, StyleApplying& a) {
    const ButtonStyle& v = a.style;
    s.FUseBitMapButton = v.FUseBitMapButton;
    if (const int i = ChoiceIndex(a.values.display, 3); i >= 0)
        s.FButtonTextureStyle = TButtonTextureStyle(i);
    s.FButtonTexture = a.FaceTexture(s);
    s.FPosXBBitMap = std::clamp(v.FPosXBBitMap, -100000, 100000);
    s.FPosYBBitMap = std::clamp(v.FPosYBBitMap, -100000, 100000);
    s.FUseButtonBitMapTransparent = v.FUseButtonBitMapTransparent;
    s.FUseBitMapText = v.FUseBitMapText;
    s.FTextTexture = a.TextTexture(s);
    if (v.FUseBitMapButton) s.FBevelIntensity = std::clamp(v.FBevelIntensity, 0, 200);
}

// The normal anti-alias factor unless the state chooses its own.
void ApplyAntiAliasKey(ButtonStyle& s, StyleApplying& a) {
    if (!a.ownAntiAlias)
        s.FSampling = a.normal.sampling;
    else if (a.values.antiAlias >= 0 && a.values.antiAlias <= 4)
        s.FSampling = 2 * a.values.antiAlias + 1;
}

}  // namespace

KeyReader KeyReader::Other(const char* section, const char* name) const {
    return KeyReader(source_, options_, ProjectKeyOf(QLatin1String(section), QLatin1String(name)));
}

QString KeyReader::Value(KeyType type) const {
    if (key_.type != type)
        throw std::logic_error(std::string("key read as another type: ") + key_.name);
    return source_.Value(QLatin1String(key_.section), QLatin1String(key_.name))
        .value_or(key_.Fallback(options_.settingsFile));
}

int KeyReader::Number(KeyType type) const {
    int32_t out = 0;
    if (TryStrToInt(Value(type).trimmed(), out)) return int(out);
    TryStrToInt(key_.Fallback(options_.settingsFile), out);
    return int(out);
}

QString KeyReader::Text() const {
    return Value(KeyType::Text);
}

int KeyReader::Integer() const {
    return Number(KeyType::Integer);
}

bool KeyReader::Flag() const {
    return Number(KeyType::Flag) != 0;
}

TColor KeyReader::Colour() const {
    const QString value = Value(KeyType::Colour);
    try {
        return ParseColor(value);
    } catch (const BrevinError&) {
        throw BrevinError(NotAColourMessage(
            QLatin1String(key_.section) + u'.' + QLatin1String(key_.name), value));
    }
}

QString ProjectKey::Fallback(bool settingsFile) const {
    return QString::fromUtf8(settingsFile && settingsFallback ? settingsFallback : fallback);
}

bool ProjectKey::Written(const QString& value, bool hasKey) const {
    return !onlyWhenSet || hasKey || value != QString::fromUtf8(fallback);
}

const std::vector<ProjectKey>& ProjectKeys() {
    // clang-format off
    static const std::vector<ProjectKey> keys = {
        {"dimensions", "left", I, Other, "20", nullptr, 1, 0, [](P p) { return Number(p.Button().Left()); },
         [](S s, R r) { s.SetButtonLeft(r.Integer()); }},
        {"dimensions", "top", I, Other, "20", nullptr, 2, 1, [](P p) { return Number(p.Button().Top()); },
         [](S s, R r) { s.SetButtonTop(r.Integer()); }},
        {"Window", "split1", I, Other, "214", "239", 0, 4, [](P p) { return Number(p.Split1()); },
         [](S s, R r) { s.SetSplit1(r.Integer()); }},
        {"dimensions", "butwidth", I, Style, "316", nullptr, 3, 3, [](P p) { return Number(p.Button().Width()); },
         Grouped,
         [](V v, N n, X) { v.style.FWidth = n; },
         nullptr},
        {"dimensions", "butheight", I, Style, "86", nullptr, 4, 2, [](P p) { return Number(p.Button().Height()); },
         [](S s, R r) { s.ReadSizeKeys(r); },
         [](V v, N n, X) { v.style.FHeight = n; },
         ApplySizeKeys},
        {"dimensions", "bevelwidth", I, Style, "4", nullptr, 5, 5, [](P p) { return Number(p.Button().BevelWidth()); },
         [](S s, R r) { s.SetBevelWidth(r.Integer()); },
         [](V v, N n, X) { v.style.FBevelWidth = n; },
         [](B s, A a) { s.FBevelWidth = std::clamp(a.style.FBevelWidth, 0, 1000); }},
        {"dimensions", "borderwidth", I, Style, "0", nullptr, 6, 6, [](P p) { return Number(p.Button().BorderWidth()); },
         [](S s, R r) { s.SetBorderWidth(r.Integer()); },
         [](V v, N n, X) { v.style.FBorderWidth = n; },
         [](B s, A a) { s.FBorderWidth = std::clamp(a.style.FBorderWidth, 0, 1000); }},
        {"dimensions", "leftmar", I, Style, "0", nullptr, 7, 7, [](P p) { return Number(p.Button().LeftMargin()); },
         [](S s, R r) { s.SetLeftMargin(r.Integer()); },
         [](V v, N n, X) { v.style.FLeftMargin = n; },
         [](B s, A a) { s.FRightMargin = 0; s.FLeftMargin = std::clamp(a.style.FLeftMargin, -1000, 1000); }},
        {"dimensions", "rightmar", I, Style, "0", nullptr, 8, 8, [](P p) { return Number(p.Button().RightMargin()); },
         [](S s, R r) { s.SetRightMargin(r.Integer()); },
         [](V v, N n, X) { v.style.FRightMargin = n; },
         [](B s, A a) { s.FRightMargin = std::clamp(a.style.FRightMargin, -1000, 1000); }},
        {"dimensions", "topmar", I, Style, "0", nullptr, 9, 9, [](P p) { return Number(p.Button().TopMargin()); },
         [](S s, R r) { s.SetTopMargin(r.Integer()); },
         [](V v, N n, X) { v.style.FTopMargin = n; },
         [](B s, A a) { s.FTopMargin = std::clamp(a.style.FTopMargin, -1000, 1000); }},
        {"dimensions", "halign", I, Style, "1", nullptr, 10, 10, [](P p) { return Number(p.HAlign()); },
         [](S s, R r) { s.ReadAlignKeys(r); },
         [](V v, N n, X) { v.hAlign = n; },
         ApplyAlignKeys},
        {"dimensions", "valign", I, Style, "1", nullptr, 11, 11, [](P p) { return Number(p.VAlign()); },
         Grouped,
         [](V v, N n, X) { v.vAlign = n; },
         nullptr},
        {"dimensions", "butup", I, Style, "0", nullptr, 12, 12, [](P p) { return Number(p.ButUp()); },
         Grouped,
         [](V v, N n, X) { v.butUp = n; },
         nullptr},
        {"dimensions", "glintens", I, Style, "100", nullptr, 13, 13, [](P p) { return Number(p.Button().Fase()); },
         Grouped,
         [](V v, N n, X) { v.style.FFase = n; },
         nullptr},
        {"colors", "font", C, Style, "$00D54600", nullptr, 14, 14, [](P p) { return FormatColor(p.Button().Font().color); },
         [](S s, R r) { s.SetFontColor(r.Colour()); },
         [](V v, N n, X) { v.style.FFont.color = n; },
         [](B s, A a) { s.FFont.color = a.style.FFont.color; }},
        {"colors", "background", C, Style, "$00A40000", "$0052BAD3", 15, 15, [](P p) { return FormatColor(p.Button().Color()); },
         [](S s, R r) { s.SetFaceColor(r.Colour()); },
         [](V v, N n, X) { v.style.FColor = n; },
         [](B s, A a) { s.FColor = a.style.FColor; }},
        {"colors", "canvas", C, Style, "clSilver", "$00848484", 16, 16, [](P p) { return FormatColor(p.CanvasColor()); },
         [](S s, R r) { s.SetCanvasColor(r.Colour()); },
         [](V v, N n, X) { v.canvas = n; },
         [](B s, A a) { s.FCanvasColor = a.values.canvas; }},
        {"colors", "uppercolor", C, Style, "$00C8E8F0", nullptr, 17, 17, [](P p) { return FormatColor(p.Button().BevelUpperColor()); },
         [](S s, R r) { s.SetBevelUpperColor(r.Colour()); },
         [](V v, N n, X) { v.style.FBevelUpperColor = n; },
         [](B s, A a) { s.FBevelUpperColor = a.style.FBevelUpperColor; }},
        {"colors", "downcolor", C, Style, "$0034A5C0", nullptr, 18, 18, [](P p) { return FormatColor(p.Button().BevelDownColor()); },
         [](S s, R r) { s.SetBevelDownColor(r.Colour()); },
         [](V v, N n, X) { v.style.FBevelDownColor = n; },
         [](B s, A a) { s.FBevelDownColor = a.style.FBevelDownColor; }},
        {"colors", "border", C, Style, "clRed", nullptr, 19, 19, [](P p) { return FormatColor(p.Button().BorderColor()); },
         [](S s, R r) { s.SetBorderColor(r.Colour()); },
         [](V v, N n, X) { v.style.FBorderColor = n; },
         [](B s, A a) { s.FBorderColor = a.style.FBorderColor; }},
        {"colors", "slower", C, Style, "clGray", nullptr, 20, 20, [](P p) { return FormatColor(p.Button().ShadowLowerColor()); },
         [](S s, R r) { s.SetShadowLowerColor(r.Colour()); },
         [](V v, N n, X) { v.style.FShadowLowerColor = n; },
         [](B s, A a) { s.FShadowLowerColor = a.style.FShadowLowerColor; }},
        {"colors", "supper", C, Style, "clWhite", nullptr, 21, 21, [](P p) { return FormatColor(p.Button().ShadowUpperColor()); },
         [](S s, R r) { s.SetShadowUpperColor(r.Colour()); },
         [](V v, N n, X) { v.style.FShadowUpperColor = n; },
         [](B s, A a) { s.FShadowUpperColor = a.style.FShadowUpperColor; }},
        {"font", "name", T, Style, "Arial", nullptr, 22, 22, [](P p) { return p.Button().Font().name; },
         [](S s, R r) { s.ReadFontKeys(r); },
         [](V v, N, X t) { v.style.FFont.name = t; },
         ApplyFontKeys},
        {"font", "charset", I, Style, "0", nullptr, 28, 24, [](P p) { return Number(p.Button().Font().charset & 0xFF); },
         Grouped,
         [](V v, N n, X) { v.style.FFont.charset = n; },
         nullptr},
        {"font", "size", I, Style, "36", nullptr, 23, 23, [](P p) { return Number(p.Button().Font().size); },
         Grouped,
         [](V v, N n, X) { v.style.FFont.size = n; },
         nullptr},
        {"font", "bold", F, Style, "1", nullptr, 24, 25, [](P p) { return Flag(p.Button().Font().bold); },
         Grouped,
         [](V v, N n, X) { v.style.FFont.bold = n != 0; },
         nullptr},
        {"font", "italic", F, Style, "0", nullptr, 25, 26, [](P p) { return Flag(p.Button().Font().italic); },
         Grouped,
         [](V v, N n, X) { v.style.FFont.italic = n != 0; },
         nullptr},
        {"font", "underline", F, Style, "0", nullptr, 26, 27, [](P p) { return Flag(p.Button().Font().underline); },
         Grouped,
         [](V v, N n, X) { v.style.FFont.underline = n != 0; },
         nullptr},
        {"font", "style", I, Style, "0", nullptr, 27, 28, [](P p) { return Number(p.TextStyleIndex()); },
         [](S s, R r) { s.SetTextStyleIndex(r.Integer()); },
         [](V v, N n, X) { v.textStyle = n; },
         [](B s, A a) { if (const int i = ChoiceIndex(a.values.textStyle, 3); i >= 0) s.FTextStyle = TTextStyle(i); }},
        {"text", "morecaptions", T, Other, "Brevin 5.0^home page^info^links", nullptr, 29, 29,
         [](P p) { return ProjectState::EncodeCaptions(p.Captions()); },
         [](S s, R r) { s.SetCaptions(ProjectState::DecodeCaptions(r.Text())); }},
        {"text", "wordwrap", F, Other, "0", nullptr, 30, 30, [](P p) { return Flag(p.Button().Wordwrap()); },
         [](S s, R r) { s.SetWordwrap(r.Flag()); }},
        {"text", "prefix", T, Other, "up_", nullptr, 31, 31, [](P p) { return p.Naming().prefix; },
         [](S s, R r) { s.Naming().prefix = r.Text(); }},
        {"text", "suffix", T, Other, "", nullptr, 32, 32, [](P p) { return p.Naming().suffix; },
         [](S s, R r) { s.Naming().suffix = r.Text(); }},
        {"text", "usefix", F, Other, "1", nullptr, 33, 33, [](P p) { return Flag(p.Naming().useFix); },
         [](S s, R r) { s.Naming().useFix = r.Flag(); }},
        {"gradient", "use", F, Style, "0", "1", 34, 34, [](P p) { return Flag(p.Button().UseGradient()); },
         [](S s, R r) { s.SetUseGradient(r.Flag()); },
         [](V v, N n, X) { v.style.FUseGradient = n != 0; },
         [](B s, A a) { SetUseGradient(s, a.style.FUseGradient); FollowExtrusion(s); }},
        {"gradient", "begincolor", C, Style, "$00C5F9FE", nullptr, 35, 36, [](P p) { return FormatColor(p.Button().ColorBegin()); },
         Grouped,
         [](V v, N n, X) { v.style.FColorBegin = n; },
         nullptr},
        {"gradient", "endcolor", C, Style, "$0040B0CC", nullptr, 36, 37, [](P p) { return FormatColor(p.Button().ColorEnd()); },
         Grouped,
         [](V v, N n, X) { v.style.FColorEnd = n; },
         nullptr},
        {"gradient", "kind", I, Style, "1", nullptr, 37, 35, [](P p) { return Number(p.GradKind()); },
         [](S s, R r) { s.ReadGradientKeys(r); },
         [](V v, N n, X) { v.gradKind = n; },
         ApplyGradientKeys},
        {"gradientT", "use", F, Style, "0", "1", 38, 38, [](P p) { return Flag(p.Button().UseGradText()); },
         [](S s, R r) { s.SetUseGradText(r.Flag()); },
         [](V v, N n, X) { v.style.FUseGradText = n != 0; },
         [](B s, A a) { s.FUseGradText = a.style.FUseGradText; }},
        {"gradientT", "endcolor", C, Style, "clYellow", nullptr, 40, 41, [](P p) { return FormatColor(p.Button().EndClrText()); },
         Grouped,
         [](V v, N n, X) { v.style.FEndClrText = n; },
         nullptr},
        {"gradientT", "begincolor", C, Style, "clWhite", nullptr, 41, 40, [](P p) { return FormatColor(p.Button().BeginClrText()); },
         Grouped,
         [](V v, N n, X) { v.style.FBeginClrText = n; },
         nullptr},
        {"gradientT", "kind", I, Style, "1", nullptr, 39, 39, [](P p) { return Number(p.GradKindText()); },
         [](S s, R r) { s.ReadGradientTextKeys(r); },
         [](V v, N n, X) { v.gradKindText = n; },
         ApplyGradientTextKeys},
        {"colors", "transcolor", I, Style, "5", nullptr, 42, 42, [](P p) { return Number(p.Export().transColor); },
         [](S s, R r) { s.SetTransColor(r.Integer()); },
         [](V v, N n, X) { v.transColor = n; },
         NotInTheStyle},
        {"3d", "style", I, Style, "0", nullptr, 43, 43, [](P p) { return Number(p.Style3D()); },
         [](S s, R r) { s.SetStyle3D(r.Integer()); },
         [](V v, N n, X) { v.style3D = n; },
         [](B s, A a) { if (const int i = ChoiceIndex(a.values.style3D, 3); i >= 0) Set3DStyle(s, T3DStyle(i)); FollowExtrusion(s); }},
        {"3d", "color", C, Style, "$0046B3CE", nullptr, 44, 44, [](P p) { return FormatColor(p.Button()._3DColor()); },
         [](S s, R r) { s.Set3DColor(r.Colour()); },
         [](V v, N n, X) { v.style.F3DColor = n; },
         [](B s, A a) { s.F3DColor = a.style.F3DColor; }},
        {"3d", "depth", I, Style, "8", nullptr, 45, 45, [](P p) { return Number(p.Button()._3DDepth()); },
         [](S s, R r) { s.Set3DDepth(r.Integer()); },
         [](V v, N n, X) { v.style.F3DDepth = n; },
         [](B s, A a) { s.F3DDepth = a.style.F3DDepth; FollowExtrusion(s); }},
        {"shadow", "color", C, Style, "clGray", nullptr, 46, 46, [](P p) { return FormatColor(p.Button().ShadowColor()); },
         [](S s, R r) { s.SetShadowColor(r.Colour()); },
         [](V v, N n, X) { v.style.FShadowColor = n; },
         [](B s, A a) { s.FShadowColor = a.style.FShadowColor; }},
        {"shadow", "diam", I, Style, "2", nullptr, 47, 47, [](P p) { return Number(p.BlurIndex()); },
         [](S s, R r) { s.SetBlurIndex(r.Integer()); },
         [](V v, N n, X) { v.blur = n; },
         [](B s, A a) { s.FBlurRadius = ChoiceIndex(a.values.blur, 6); }},
        {"shadow", "use", F, Style, "0", nullptr, 48, 50, [](P p) { return Flag(p.Button().Shadowed()); },
         [](S s, R r) { s.SetUseShadow(r.Flag()); },
         [](V v, N n, X) { v.style.FShadowed = n != 0; },
         [](B s, A a) { SetShadowed(s, a.style.FShadowed); FollowExtrusion(s); }},
        {"shadow", "xpos", I, Style, "3", nullptr, 49, 48, [](P p) { return Number(p.Button().ShadowX()); },
         [](S s, R r) { s.SetShadowX(r.Integer()); },
         [](V v, N n, X) { v.style.FShadowX = n; },
         [](B s, A a) { s.FShadowX = std::clamp(a.style.FShadowX, -20, 20); }},
        {"shadow", "ypos", I, Style, "3", nullptr, 50, 49, [](P p) { return Number(p.Button().ShadowY()); },
         [](S s, R r) { s.SetShadowY(r.Integer()); },
         [](V v, N n, X) { v.style.FShadowY = n; },
         [](B s, A a) { s.FShadowY = std::clamp(a.style.FShadowY, -20, 20); }},
        {"files", "alfabet", F, Other, "0", nullptr, 51, 51, [](P p) { return Flag(p.Naming().alphaNumeric); },
         [](S s, R r) { s.Naming().alphaNumeric = r.Flag(); }},
        {"files", "ufnamech", F, Other, "0", nullptr, 52, 52, [](P p) { return Flag(p.Naming().useUserName); },
         [](S s, R r) { s.Naming().useUserName = r.Flag(); }},
        {"files", "ufname", T, Other, "set user filename", nullptr, 53, 53, [](P p) { return p.Naming().userName; },
         [](S s, R r) { s.Naming().userName = r.Text(); }},
        {"files", "jpgcom", I, Other, "75", nullptr, 54, 54, [](P p) { return Number(p.Export().jpegQuality); },
         [](S s, R r) { s.SetJpegQuality(r.Integer()); }},
        {"files", "saveIas", I, Other, "0", nullptr, 55, 55,
         [](P p) { return Number(p.Export().format ? IndexOf(*p.Export().format) : -1); },
         [](S s, R r) { s.SetSaveAs(r.Integer()); }},
        {"trans", "use", F, Style, "0", nullptr, 56, 56, [](P p) { return Flag(p.Button().UseTransparent()); },
         [](S s, R r) { s.SetUseTransparent(r.Flag()); },
         [](V v, N n, X) { v.style.FUseTransparent = n != 0; },
         [](B s, A a) { s.FUseTransparent = a.style.FUseTransparent; }},
        {"trans", "pos", I, Style, "45", nullptr, 57, 57, [](P p) { return Number(p.Button().TransPercent()); },
         [](S s, R r) { s.SetTransPercent(r.Integer()); },
         [](V v, N n, X) { v.style.FTransPercent = n; },
         [](B s, A a) { s.FTransPercent = std::clamp(a.style.FTransPercent, 0, 100); }},
        {"texture", "usebt", F, Style, "0", nullptr, 58, 58, [](P p) { return Flag(p.Button().UseBitMapButton()); },
         [](S s, R r) { s.ReadTextureKeys(r); },
         [](V v, N n, X) { v.style.FUseBitMapButton = n != 0; },
         ApplyTextureKeys},
        {"texture", "kindbt", I, Style, "2", nullptr, 59, 59, [](P p) { return Number(p.DisplayIndex()); },
         Grouped,
         [](V v, N n, X) { v.display = n; },
         nullptr},
        {"texture", "filebt", T, Style, "", nullptr, 60, 60, [](P p) { return p.Button().ButtonTextureFile; },
         Grouped,
         [](V v, N, X t) { v.faceFile = t; },
         nullptr},
        {"texture", "posx", I, Style, "0", nullptr, 61, 61, [](P p) { return Number(p.Button().PosXBBitMap()); },
         Grouped,
         [](V v, N n, X) { v.style.FPosXBBitMap = n; },
         nullptr},
        {"texture", "posy", I, Style, "0", nullptr, 62, 62, [](P p) { return Number(p.Button().PosYBBitMap()); },
         Grouped,
         [](V v, N n, X) { v.style.FPosYBBitMap = n; },
         nullptr},
        {"texture", "transby", F, Style, "1", nullptr, 63, 63, [](P p) { return Flag(p.Button().UseButtonBitMapTransparent()); },
         Grouped,
         [](V v, N n, X) { v.style.FUseButtonBitMapTransparent = n != 0; },
         nullptr},
        {"texture", "usete", F, Style, "0", nullptr, 67, 64, [](P p) { return Flag(p.Button().UseBitMapText()); },
         Grouped,
         [](V v, N n, X) { v.style.FUseBitMapText = n != 0; },
         nullptr},
        {"texture", "filete", T, Style, "", nullptr, 68, 65, [](P p) { return p.Button().TextTextureFile; },
         Grouped,
         [](V v, N, X t) { v.textFile = t; },
         nullptr},
        {"texture", "inten", I, Style, "50", nullptr, 69, 66, [](P p) { return Number(p.Button().BevelIntensity()); },
         Grouped,
         [](V v, N n, X) { v.style.FBevelIntensity = n; },
         nullptr},
        {"files", "LSI", T, Other, "", nullptr, 64, 67, [](P p) { return p.Button().LastImageFile; },
         [](S s, R r) { if (r.Options().readLastFiles) s.Button().LastImageFile = r.Text(); }},
        {"files", "LSIS", T, Other, "", nullptr, 65, 68, [](P p) { return p.Button().LastSaveFolder; },
         [](S s, R r) { if (r.Options().readLastFiles) s.Button().LastSaveFolder = r.Text(); }},
        {"font", "cbAntiAliasFont", I, Style, "0", nullptr, 66, 69, [](P p) { return Number(p.AntiAliasIndex()); },
         [](S s, R r) { s.ReadAntiAliasKey(r); },
         [](V v, N n, X) { v.antiAlias = n; },
         ApplyAntiAliasKey},
        {"paths", "use", F, Other, "0", nullptr, 70, 70, [](P p) { return Flag(p.UsePredefPaths()); },
         [](S s, R r) { s.SetUsePredefPaths(r.Flag()); }},
        {"web", "alpha", F, Other, "0", nullptr, 71, 71, [](P p) { return Flag(p.Export().alphaEdges); },
         [](S s, R r) { s.SetAlphaEdges(r.Flag()); }, nullptr, nullptr, true},
        {"web", "scales", T, Other, "1", nullptr, 72, 72, [](P p) { return p.Export().scales.Text(); },
         [](S s, R r) { s.SetScales(ScaleSet::Parse(r.Text())); }, nullptr, nullptr, true},
        {"web", "webplossless", F, Other, "1", nullptr, 73, 73, [](P p) { return Flag(p.Export().webpLossless); },
         [](S s, R r) { s.SetWebpLossless(r.Flag()); }, nullptr, nullptr, true},
        {"web", "webpquality", I, Other, "90", nullptr, 74, 74, [](P p) { return Number(p.Export().webpQuality); },
         [](S s, R r) { s.SetWebpQuality(r.Integer()); }, nullptr, nullptr, true},
        {"web", "sprite", F, Other, "0", nullptr, 75, 75, [](P p) { return Flag(p.Export().sprite); },
         [](S s, R r) { s.SetSprite(r.Flag()); }, nullptr, nullptr, true},
        {"web", "css", F, Other, "0", nullptr, 76, 76, [](P p) { return Flag(p.Export().css); },
         [](S s, R r) { s.SetCss(r.Flag()); }, nullptr, nullptr, true},
    };
    // clang-format on
    return keys;
}

namespace {

// The keys sorted by an order of theirs, which must give each key a place of its own.
std::vector<const ProjectKey*> InOrder(int ProjectKey::*order, const char* what) {
    const std::vector<ProjectKey>& keys = ProjectKeys();
    std::vector<const ProjectKey*> out(keys.size(), nullptr);
    for (const ProjectKey& k : keys) {
        const int at = k.*order;
        if (at < 0 || size_t(at) >= out.size() || out[size_t(at)])
            throw std::logic_error(std::string("the ") + what + " of [" + k.section + "] " +
                                   k.name + " is not a place of its own");
        out[size_t(at)] = &k;
    }
    return out;
}

}  // namespace

const std::vector<const ProjectKey*>& ProjectKeysInReadingOrder() {
    static const std::vector<const ProjectKey*> keys =
        InOrder(&ProjectKey::readOrder, "reading order");
    return keys;
}

const std::vector<const ProjectKey*>& ProjectKeysInSettingsOrder() {
    static const std::vector<const ProjectKey*> keys =
        InOrder(&ProjectKey::settingsOrder, "settings order");
    return keys;
}

const ProjectKey& ProjectKeyOf(const QString& section, const QString& name) {
    for (const ProjectKey& k : ProjectKeys())
        if (section.compare(QLatin1String(k.section), Qt::CaseInsensitive) == 0 &&
            name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return k;
    throw std::logic_error("no project key [" + section.toStdString() + "] " + name.toStdString());
}

QString NotAColourMessage(const QString& keyName, const QString& value) {
    return QStringLiteral("%1: '%2' is not a colour").arg(keyName, value);
}

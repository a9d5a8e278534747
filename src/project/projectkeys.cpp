#include "project/projectkeys.h"

#include <stdexcept>

#include "platform/error.h"
#include "platform/strtoint.h"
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
         Grouped},
        {"dimensions", "butheight", I, Style, "86", nullptr, 4, 2, [](P p) { return Number(p.Button().Height()); },
         [](S s, R r) { s.ReadSizeKeys(r); }},
        {"dimensions", "bevelwidth", I, Style, "4", nullptr, 5, 5, [](P p) { return Number(p.Button().BevelWidth()); },
         [](S s, R r) { s.SetBevelWidth(r.Integer()); }},
        {"dimensions", "borderwidth", I, Style, "0", nullptr, 6, 6, [](P p) { return Number(p.Button().BorderWidth()); },
         [](S s, R r) { s.SetBorderWidth(r.Integer()); }},
        {"dimensions", "leftmar", I, Style, "0", nullptr, 7, 7, [](P p) { return Number(p.Button().LeftMargin()); },
         [](S s, R r) { s.SetLeftMargin(r.Integer()); }},
        {"dimensions", "rightmar", I, Style, "0", nullptr, 8, 8, [](P p) { return Number(p.Button().RightMargin()); },
         [](S s, R r) { s.SetRightMargin(r.Integer()); }},
        {"dimensions", "topmar", I, Style, "0", nullptr, 9, 9, [](P p) { return Number(p.Button().TopMargin()); },
         [](S s, R r) { s.SetTopMargin(r.Integer()); }},
        {"dimensions", "halign", I, Style, "1", nullptr, 10, 10, [](P p) { return Number(p.HAlign()); },
         [](S s, R r) { s.ReadAlignKeys(r); }},
        {"dimensions", "valign", I, Style, "1", nullptr, 11, 11, [](P p) { return Number(p.VAlign()); },
         Grouped},
        {"dimensions", "butup", I, Style, "0", nullptr, 12, 12, [](P p) { return Number(p.ButUp()); },
         Grouped},
        {"dimensions", "glintens", I, Style, "100", nullptr, 13, 13, [](P p) { return Number(p.Button().Fase()); },
         Grouped},
        {"colors", "font", C, Style, "$00D54600", nullptr, 14, 14, [](P p) { return FormatColor(p.Button().Font().color); },
         [](S s, R r) { s.SetFontColor(r.Colour()); }},
        {"colors", "background", C, Style, "$00A40000", "$0052BAD3", 15, 15, [](P p) { return FormatColor(p.Button().Color()); },
         [](S s, R r) { s.SetFaceColor(r.Colour()); }},
        {"colors", "canvas", C, Style, "clSilver", "$00848484", 16, 16, [](P p) { return FormatColor(p.CanvasColor()); },
         [](S s, R r) { s.SetCanvasColor(r.Colour()); }},
        {"colors", "uppercolor", C, Style, "$00C8E8F0", nullptr, 17, 17, [](P p) { return FormatColor(p.Button().BevelUpperColor()); },
         [](S s, R r) { s.SetBevelUpperColor(r.Colour()); }},
        {"colors", "downcolor", C, Style, "$0034A5C0", nullptr, 18, 18, [](P p) { return FormatColor(p.Button().BevelDownColor()); },
         [](S s, R r) { s.SetBevelDownColor(r.Colour()); }},
        {"colors", "border", C, Style, "clRed", nullptr, 19, 19, [](P p) { return FormatColor(p.Button().BorderColor()); },
         [](S s, R r) { s.SetBorderColor(r.Colour()); }},
        {"colors", "slower", C, Style, "clGray", nullptr, 20, 20, [](P p) { return FormatColor(p.Button().ShadowLowerColor()); },
         [](S s, R r) { s.SetShadowLowerColor(r.Colour()); }},
        {"colors", "supper", C, Style, "clWhite", nullptr, 21, 21, [](P p) { return FormatColor(p.Button().ShadowUpperColor()); },
         [](S s, R r) { s.SetShadowUpperColor(r.Colour()); }},
        {"font", "name", T, Style, "Arial", nullptr, 22, 22, [](P p) { return p.Button().Font().name; },
         [](S s, R r) { s.ReadFontKeys(r); }},
        {"font", "charset", I, Style, "0", nullptr, 28, 24, [](P p) { return Number(p.Button().Font().charset & 0xFF); },
         Grouped},
        {"font", "size", I, Style, "36", nullptr, 23, 23, [](P p) { return Number(p.Button().Font().size); },
         Grouped},
        {"font", "bold", F, Style, "1", nullptr, 24, 25, [](P p) { return Flag(p.Button().Font().bold); },
         Grouped},
        {"font", "italic", F, Style, "0", nullptr, 25, 26, [](P p) { return Flag(p.Button().Font().italic); },
         Grouped},
        {"font", "underline", F, Style, "0", nullptr, 26, 27, [](P p) { return Flag(p.Button().Font().underline); },
         Grouped},
        {"font", "style", I, Style, "0", nullptr, 27, 28, [](P p) { return Number(p.TextStyleIndex()); },
         [](S s, R r) { s.SetTextStyleIndex(r.Integer()); }},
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
         [](S s, R r) { s.SetUseGradient(r.Flag()); }},
        {"gradient", "begincolor", C, Style, "$00C5F9FE", nullptr, 35, 36, [](P p) { return FormatColor(p.Button().ColorBegin()); },
         Grouped},
        {"gradient", "endcolor", C, Style, "$0040B0CC", nullptr, 36, 37, [](P p) { return FormatColor(p.Button().ColorEnd()); },
         Grouped},
        {"gradient", "kind", I, Style, "1", nullptr, 37, 35, [](P p) { return Number(p.GradKind()); },
         [](S s, R r) { s.ReadGradientKeys(r); }},
        {"gradientT", "use", F, Style, "0", "1", 38, 38, [](P p) { return Flag(p.Button().UseGradText()); },
         [](S s, R r) { s.SetUseGradText(r.Flag()); }},
        {"gradientT", "endcolor", C, Style, "clYellow", nullptr, 40, 41, [](P p) { return FormatColor(p.Button().EndClrText()); },
         Grouped},
        {"gradientT", "begincolor", C, Style, "clWhite", nullptr, 41, 40, [](P p) { return FormatColor(p.Button().BeginClrText()); },
         Grouped},
        {"gradientT", "kind", I, Style, "1", nullptr, 39, 39, [](P p) { return Number(p.GradKindText()); },
         [](S s, R r) { s.ReadGradientTextKeys(r); }},
        {"colors", "transcolor", I, Style, "5", nullptr, 42, 42, [](P p) { return Number(p.Export().transColor); },
         [](S s, R r) { s.SetTransColor(r.Integer()); }},
        {"3d", "style", I, Style, "0", nullptr, 43, 43, [](P p) { return Number(p.Style3D()); },
         [](S s, R r) { s.SetStyle3D(r.Integer()); }},
        {"3d", "color", C, Style, "$0046B3CE", nullptr, 44, 44, [](P p) { return FormatColor(p.Button()._3DColor()); },
         [](S s, R r) { s.Set3DColor(r.Colour()); }},
        {"3d", "depth", I, Style, "8", nullptr, 45, 45, [](P p) { return Number(p.Button()._3DDepth()); },
         [](S s, R r) { s.Set3DDepth(r.Integer()); }},
        {"shadow", "color", C, Style, "clGray", nullptr, 46, 46, [](P p) { return FormatColor(p.Button().ShadowColor()); },
         [](S s, R r) { s.SetShadowColor(r.Colour()); }},
        {"shadow", "diam", I, Style, "2", nullptr, 47, 47, [](P p) { return Number(p.BlurIndex()); },
         [](S s, R r) { s.SetBlurIndex(r.Integer()); }},
        {"shadow", "use", F, Style, "0", nullptr, 48, 50, [](P p) { return Flag(p.Button().Shadowed()); },
         [](S s, R r) { s.SetUseShadow(r.Flag()); }},
        {"shadow", "xpos", I, Style, "3", nullptr, 49, 48, [](P p) { return Number(p.Button().ShadowX()); },
         [](S s, R r) { s.SetShadowX(r.Integer()); }},
        {"shadow", "ypos", I, Style, "3", nullptr, 50, 49, [](P p) { return Number(p.Button().ShadowY()); },
         [](S s, R r) { s.SetShadowY(r.Integer()); }},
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
         [](S s, R r) { s.SetUseTransparent(r.Flag()); }},
        {"trans", "pos", I, Style, "45", nullptr, 57, 57, [](P p) { return Number(p.Button().TransPercent()); },
         [](S s, R r) { s.SetTransPercent(r.Integer()); }},
        {"texture", "usebt", F, Style, "0", nullptr, 58, 58, [](P p) { return Flag(p.Button().UseBitMapButton()); },
         [](S s, R r) { s.ReadTextureKeys(r); }},
        {"texture", "kindbt", I, Style, "2", nullptr, 59, 59, [](P p) { return Number(p.DisplayIndex()); },
         Grouped},
        {"texture", "filebt", T, Style, "", nullptr, 60, 60, [](P p) { return p.Button().ButtonTextureFile; },
         Grouped},
        {"texture", "posx", I, Style, "0", nullptr, 61, 61, [](P p) { return Number(p.Button().PosXBBitMap()); },
         Grouped},
        {"texture", "posy", I, Style, "0", nullptr, 62, 62, [](P p) { return Number(p.Button().PosYBBitMap()); },
         Grouped},
        {"texture", "transby", F, Style, "1", nullptr, 63, 63, [](P p) { return Flag(p.Button().UseButtonBitMapTransparent()); },
         Grouped},
        {"texture", "usete", F, Style, "0", nullptr, 67, 64, [](P p) { return Flag(p.Button().UseBitMapText()); },
         Grouped},
        {"texture", "filete", T, Style, "", nullptr, 68, 65, [](P p) { return p.Button().TextTextureFile; },
         Grouped},
        {"texture", "inten", I, Style, "50", nullptr, 69, 66, [](P p) { return Number(p.Button().BevelIntensity()); },
         Grouped},
        {"files", "LSI", T, Other, "", nullptr, 64, 67, [](P p) { return p.Button().LastImageFile; },
         [](S s, R r) { if (r.Options().readLastFiles) s.Button().LastImageFile = r.Text(); }},
        {"files", "LSIS", T, Other, "", nullptr, 65, 68, [](P p) { return p.Button().LastSaveFolder; },
         [](S s, R r) { if (r.Options().readLastFiles) s.Button().LastSaveFolder = r.Text(); }},
        {"font", "cbAntiAliasFont", I, Style, "0", nullptr, 66, 69, [](P p) { return Number(p.AntiAliasIndex()); },
         [](S s, R r) { s.ReadAntiAliasKey(r); }},
        {"paths", "use", F, Other, "0", nullptr, 70, 70, [](P p) { return Flag(p.UsePredefPaths()); },
         [](S s, R r) { s.SetUsePredefPaths(r.Flag()); }},
        {"web", "alpha", F, Other, "0", nullptr, 71, 71, [](P p) { return Flag(p.Export().alphaEdges); },
         [](S s, R r) { s.SetAlphaEdges(r.Flag()); }, true},
        {"web", "scales", T, Other, "1", nullptr, 72, 72, [](P p) { return p.Export().scales.Text(); },
         [](S s, R r) { s.SetScales(ScaleSet::Parse(r.Text())); }, true},
        {"web", "webplossless", F, Other, "1", nullptr, 73, 73, [](P p) { return Flag(p.Export().webpLossless); },
         [](S s, R r) { s.SetWebpLossless(r.Flag()); }, true},
        {"web", "webpquality", I, Other, "90", nullptr, 74, 74, [](P p) { return Number(p.Export().webpQuality); },
         [](S s, R r) { s.SetWebpQuality(r.Integer()); }, true},
        {"web", "sprite", F, Other, "0", nullptr, 75, 75, [](P p) { return Flag(p.Export().sprite); },
         [](S s, R r) { s.SetSprite(r.Flag()); }, true},
        {"web", "css", F, Other, "0", nullptr, 76, 76, [](P p) { return Flag(p.Export().css); },
         [](S s, R r) { s.SetCss(r.Flag()); }, true},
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

#include "project/projectkeys.h"

#include <stdexcept>

#include "project/projectstate.h"

namespace {

QString Number(int v) {
    return QString::number(v);
}
QString Flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

using P = const ProjectState&;
constexpr KeyType I = KeyType::Integer, F = KeyType::Flag, C = KeyType::Colour, T = KeyType::Text;

}  // namespace

QString ProjectKey::Fallback(bool settingsFile) const {
    return QString::fromUtf8(settingsFile && settingsFallback ? settingsFallback : fallback);
}

bool ProjectKey::Written(const QString& value, bool hasKey) const {
    return !onlyWhenSet || hasKey || value != QString::fromUtf8(fallback);
}

const std::vector<ProjectKey>& ProjectKeys() {
    // clang-format off
    static const std::vector<ProjectKey> keys = {
        {"dimensions", "left", I, "20", nullptr, 1, [](P p) { return Number(p.Button().Left()); }},
        {"dimensions", "top", I, "20", nullptr, 2, [](P p) { return Number(p.Button().Top()); }},
        {"Window", "split1", I, "214", "239", 0, [](P p) { return Number(p.Split1()); }},
        {"dimensions", "butwidth", I, "316", nullptr, 3, [](P p) { return Number(p.Button().Width()); }},
        {"dimensions", "butheight", I, "86", nullptr, 4, [](P p) { return Number(p.Button().Height()); }},
        {"dimensions", "bevelwidth", I, "4", nullptr, 5, [](P p) { return Number(p.Button().BevelWidth()); }},
        {"dimensions", "borderwidth", I, "0", nullptr, 6, [](P p) { return Number(p.Button().BorderWidth()); }},
        {"dimensions", "leftmar", I, "0", nullptr, 7, [](P p) { return Number(p.Button().LeftMargin()); }},
        {"dimensions", "rightmar", I, "0", nullptr, 8, [](P p) { return Number(p.Button().RightMargin()); }},
        {"dimensions", "topmar", I, "0", nullptr, 9, [](P p) { return Number(p.Button().TopMargin()); }},
        {"dimensions", "halign", I, "1", nullptr, 10, [](P p) { return Number(p.HAlign()); }},
        {"dimensions", "valign", I, "1", nullptr, 11, [](P p) { return Number(p.VAlign()); }},
        {"dimensions", "butup", I, "0", nullptr, 12, [](P p) { return Number(p.ButUp()); }},
        {"dimensions", "glintens", I, "100", nullptr, 13, [](P p) { return Number(p.Button().Fase()); }},
        {"colors", "font", C, "$00D54600", nullptr, 14, [](P p) { return FormatColor(p.Button().Font().color); }},
        {"colors", "background", C, "$00A40000", "$0052BAD3", 15, [](P p) { return FormatColor(p.Button().Color()); }},
        {"colors", "canvas", C, "clSilver", "$00848484", 16, [](P p) { return FormatColor(p.CanvasColor()); }},
        {"colors", "uppercolor", C, "$00C8E8F0", nullptr, 17, [](P p) { return FormatColor(p.Button().BevelUpperColor()); }},
        {"colors", "downcolor", C, "$0034A5C0", nullptr, 18, [](P p) { return FormatColor(p.Button().BevelDownColor()); }},
        {"colors", "border", C, "clRed", nullptr, 19, [](P p) { return FormatColor(p.Button().BorderColor()); }},
        {"colors", "slower", C, "clGray", nullptr, 20, [](P p) { return FormatColor(p.Button().ShadowLowerColor()); }},
        {"colors", "supper", C, "clWhite", nullptr, 21, [](P p) { return FormatColor(p.Button().ShadowUpperColor()); }},
        {"font", "name", T, "Arial", nullptr, 22, [](P p) { return p.Button().Font().name; }},
        {"font", "charset", I, "0", nullptr, 28, [](P p) { return Number(p.Button().Font().charset & 0xFF); }},
        {"font", "size", I, "36", nullptr, 23, [](P p) { return Number(p.Button().Font().size); }},
        {"font", "bold", F, "1", nullptr, 24, [](P p) { return Flag(p.Button().Font().bold); }},
        {"font", "italic", F, "0", nullptr, 25, [](P p) { return Flag(p.Button().Font().italic); }},
        {"font", "underline", F, "0", nullptr, 26, [](P p) { return Flag(p.Button().Font().underline); }},
        {"font", "style", I, "0", nullptr, 27, [](P p) { return Number(p.TextStyleIndex()); }},
        {"text", "morecaptions", T, "Brevin 5.0^home page^info^links", nullptr, 29,
         [](P p) { return ProjectState::EncodeCaptions(p.Captions()); }},
        {"text", "wordwrap", F, "0", nullptr, 30, [](P p) { return Flag(p.Button().Wordwrap()); }},
        {"text", "prefix", T, "up_", nullptr, 31, [](P p) { return p.Naming().prefix; }},
        {"text", "suffix", T, "", nullptr, 32, [](P p) { return p.Naming().suffix; }},
        {"text", "usefix", F, "1", nullptr, 33, [](P p) { return Flag(p.Naming().useFix); }},
        {"gradient", "use", F, "0", "1", 34, [](P p) { return Flag(p.Button().UseGradient()); }},
        {"gradient", "begincolor", C, "$00C5F9FE", nullptr, 35, [](P p) { return FormatColor(p.Button().ColorBegin()); }},
        {"gradient", "endcolor", C, "$0040B0CC", nullptr, 36, [](P p) { return FormatColor(p.Button().ColorEnd()); }},
        {"gradient", "kind", I, "1", nullptr, 37, [](P p) { return Number(p.GradKind()); }},
        {"gradientT", "use", F, "0", "1", 38, [](P p) { return Flag(p.Button().UseGradText()); }},
        {"gradientT", "endcolor", C, "clYellow", nullptr, 40, [](P p) { return FormatColor(p.Button().EndClrText()); }},
        {"gradientT", "begincolor", C, "clWhite", nullptr, 41, [](P p) { return FormatColor(p.Button().BeginClrText()); }},
        {"gradientT", "kind", I, "1", nullptr, 39, [](P p) { return Number(p.GradKindText()); }},
        {"colors", "transcolor", I, "5", nullptr, 42, [](P p) { return Number(p.Export().transColor); }},
        {"3d", "style", I, "0", nullptr, 43, [](P p) { return Number(p.Style3D()); }},
        {"3d", "color", C, "$0046B3CE", nullptr, 44, [](P p) { return FormatColor(p.Button()._3DColor()); }},
        {"3d", "depth", I, "8", nullptr, 45, [](P p) { return Number(p.Button()._3DDepth()); }},
        {"shadow", "color", C, "clGray", nullptr, 46, [](P p) { return FormatColor(p.Button().ShadowColor()); }},
        {"shadow", "diam", I, "2", nullptr, 47, [](P p) { return Number(p.BlurIndex()); }},
        {"shadow", "use", F, "0", nullptr, 48, [](P p) { return Flag(p.Button().Shadowed()); }},
        {"shadow", "xpos", I, "3", nullptr, 49, [](P p) { return Number(p.Button().ShadowX()); }},
        {"shadow", "ypos", I, "3", nullptr, 50, [](P p) { return Number(p.Button().ShadowY()); }},
        {"files", "alfabet", F, "0", nullptr, 51, [](P p) { return Flag(p.Naming().alphaNumeric); }},
        {"files", "ufnamech", F, "0", nullptr, 52, [](P p) { return Flag(p.Naming().useUserName); }},
        {"files", "ufname", T, "set user filename", nullptr, 53, [](P p) { return p.Naming().userName; }},
        {"files", "jpgcom", I, "75", nullptr, 54, [](P p) { return Number(p.Export().jpegQuality); }},
        {"files", "saveIas", I, "0", nullptr, 55,
         [](P p) { return Number(p.Export().format ? IndexOf(*p.Export().format) : -1); }},
        {"trans", "use", F, "0", nullptr, 56, [](P p) { return Flag(p.Button().UseTransparent()); }},
        {"trans", "pos", I, "45", nullptr, 57, [](P p) { return Number(p.Button().TransPercent()); }},
        {"texture", "usebt", F, "0", nullptr, 58, [](P p) { return Flag(p.Button().UseBitMapButton()); }},
        {"texture", "kindbt", I, "2", nullptr, 59, [](P p) { return Number(p.DisplayIndex()); }},
        {"texture", "filebt", T, "", nullptr, 60, [](P p) { return p.Button().ButtonTextureFile; }},
        {"texture", "posx", I, "0", nullptr, 61, [](P p) { return Number(p.Button().PosXBBitMap()); }},
        {"texture", "posy", I, "0", nullptr, 62, [](P p) { return Number(p.Button().PosYBBitMap()); }},
        {"texture", "transby", F, "1", nullptr, 63, [](P p) { return Flag(p.Button().UseButtonBitMapTransparent()); }},
        {"texture", "usete", F, "0", nullptr, 67, [](P p) { return Flag(p.Button().UseBitMapText()); }},
        {"texture", "filete", T, "", nullptr, 68, [](P p) { return p.Button().TextTextureFile; }},
        {"texture", "inten", I, "50", nullptr, 69, [](P p) { return Number(p.Button().BevelIntensity()); }},
        {"files", "LSI", T, "", nullptr, 64, [](P p) { return p.Button().LastImageFile; }},
        {"files", "LSIS", T, "", nullptr, 65, [](P p) { return p.Button().LastSaveFolder; }},
        {"font", "cbAntiAliasFont", I, "0", nullptr, 66, [](P p) { return Number(p.AntiAliasIndex()); }},
        {"paths", "use", F, "0", nullptr, 70, [](P p) { return Flag(p.UsePredefPaths()); }},
        {"web", "alpha", F, "0", nullptr, 71, [](P p) { return Flag(p.Export().alphaEdges); }, true},
        {"web", "scales", T, "1", nullptr, 72, [](P p) { return p.Export().scales.Text(); }, true},
        {"web", "webplossless", F, "1", nullptr, 73, [](P p) { return Flag(p.Export().webpLossless); }, true},
        {"web", "webpquality", I, "90", nullptr, 74, [](P p) { return Number(p.Export().webpQuality); }, true},
        {"web", "sprite", F, "0", nullptr, 75, [](P p) { return Flag(p.Export().sprite); }, true},
        {"web", "css", F, "0", nullptr, 76, [](P p) { return Flag(p.Export().css); }, true},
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

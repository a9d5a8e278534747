#include "project/buttonstates.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>

#include "export/textures.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "platform/strtoint.h"
#include "project/projectkeys.h"

namespace {

const QString kUse = QStringLiteral("use");

bool IsTextureFileKey(const ProjectKey& key) {
    return QLatin1String(key.section) == QLatin1String("texture") &&
           (QLatin1String(key.name) == QLatin1String("filebt") ||
            QLatin1String(key.name) == QLatin1String("filete"));
}

// The keys of a project as a source to read from.
class KeyValueSource : public KeySource {
  public:
    explicit KeyValueSource(const std::vector<KeyValue>& values) {
        for (const KeyValue& kv : values) values_.insert(Id(kv.section, kv.key), kv.value);
    }
    std::optional<QString> Value(const QString& section, const QString& key) const override {
        const auto found = values_.constFind(Id(section, key));
        if (found == values_.constEnd()) return std::nullopt;
        return *found;
    }

  private:
    static QString Id(const QString& section, const QString& key) {
        return section.toLower() + QLatin1Char('.') + key.toLower();
    }
    QHash<QString, QString> values_;
};

}  // namespace

QString StateSectionName(ButtonState state) {
    return QString::fromLatin1(RowOf(state).section);
}

bool IsStateKey(const ProjectKey& key) {
    return key.stateKey;
}

QString StateKeyName(const ProjectKey& key) {
    return QLatin1String(key.section) + QLatin1Char('.') + QLatin1String(key.name);
}

const ProjectKey* StateKeyNamed(const QString& name) {
    for (const ProjectKey& key : ProjectKeys())
        if (IsStateKey(key) && IniFile::SameName(StateKeyName(key), name)) return &key;
    return nullptr;
}

bool StateValueReads(const ProjectKey& key, const QString& value) {
    switch (key.type) {
        case KeyType::Integer:
        case KeyType::Flag: {
            int32_t out = 0;
            return TryStrToInt(value.trimmed(), out);
        }
        case KeyType::Colour:
            try {
                ParseColor(value);
                return true;
            } catch (const BrevinError&) {
                return false;
            }
        case KeyType::Text:
            return true;
    }
    return false;
}

StateOverrides ReadStateSection(const IniFile& ini, ButtonState state) {
    StateOverrides out;
    const QString section = StateSectionName(state);
    if (!ini.SectionExists(section)) return out;
    out.use = ini.ReadInteger(section, kUse, 0) != 0;
    for (const QString& name : ini.ReadSection(section)) {
        const ProjectKey* key = StateKeyNamed(name);
        // The first line of a key counts, as for every key.
        if (key && !out.values.count(StateKeyName(*key)))
            out.values[StateKeyName(*key)] = ini.ReadString(section, name, QString());
    }
    return out;
}

void WriteStateSection(IniFile& ini, ButtonState state, const StateOverrides& overrides) {
    const QString section = StateSectionName(state);
    const bool any = overrides.use || !overrides.values.empty();
    if (!any && !ini.SectionExists(section)) return;
    ini.WriteString(section, kUse, overrides.use ? QStringLiteral("1") : QStringLiteral("0"));
    for (const QString& name : ini.ReadSection(section)) {
        const ProjectKey* key = StateKeyNamed(name);
        if (key && !overrides.values.count(StateKeyName(*key))) ini.DeleteKey(section, name);
    }
    for (const auto& [name, value] : overrides.values) ini.WriteString(section, name, value);
}

std::vector<KeyValue> StateKeyValues(const ProjectState& project, const StateOverrides& overrides) {
    std::vector<KeyValue> values = project.KeyValues();
    for (KeyValue& kv : values) {
        const ProjectKey& key = ProjectKeyOf(kv.section, kv.key);
        if (!IsStateKey(key)) continue;
        const auto found = overrides.values.find(StateKeyName(key));
        if (found != overrides.values.end() && StateValueReads(key, found->second))
            kv.value = found->second;
    }
    return values;
}

bool ChoosesAntiAlias(const StateOverrides& overrides) {
    const auto found = overrides.values.find(QStringLiteral("font.cbAntiAliasFont"));
    return found != overrides.values.end() &&
           StateValueReads(*StateKeyNamed(found->first), found->second);
}

void ReadStyleValues(ProjectState& into, std::vector<KeyValue> values, const NormalLook& normal,
                     const ReadOptions& options) {
    bool normalFace = false, normalText = false;
    for (KeyValue& kv : values) {
        const ProjectKey& key = ProjectKeyOf(kv.section, kv.key);
        if (!IsTextureFileKey(key)) continue;
        const bool face = QLatin1String(key.name) == QLatin1String("filebt");
        if (kv.value != (face ? normal.faceFile : normal.textFile)) continue;
        (face ? normalFace : normalText) = true;
        kv.value.clear();
    }
    into.ReadKeys(KeyValueSource(values), options);
    TZandel& b = into.Button();
    if (normalFace) {
        b.ButtonTextureFile = normal.faceFile;
        b.SetButtonTexture(&normal.face);
    }
    if (normalText) {
        b.TextTextureFile = normal.textFile;
        b.SetTextTexture(&normal.text);
    }
}

StyleValues StyleValuesOf(const ProjectState& project) {
    const TZandel& b = project.Button();
    StyleValues v;
    v.style = b.Style();
    v.hAlign = project.HAlign();
    v.vAlign = project.VAlign();
    v.butUp = project.ButUp();
    v.textStyle = project.TextStyleIndex();
    v.gradKind = project.GradKind();
    v.gradKindText = project.GradKindText();
    v.style3D = project.Style3D();
    v.blur = project.BlurIndex();
    v.display = project.DisplayIndex();
    v.antiAlias = project.AntiAliasIndex();
    v.transColor = project.Export().transColor;
    v.canvas = project.CanvasColor();
    v.faceFile = b.ButtonTextureFile;
    v.textFile = b.TextTextureFile;
    return v;
}

namespace {

// Sets one key's value as read: a number (also a flag or a colour) or a text.
using StyleValueSetter = void (*)(StyleValues& v, int32_t number, const QString& text);

struct StyleValueKey {
    const char* name;
    StyleValueSetter set;
};

// The setter of every key a state may override, by its name "section.key".
// clang-format off
const StyleValueKey kStyleValueKeys[] = {
    {"dimensions.butwidth", [](StyleValues& v, int32_t n, const QString&) { v.style.FWidth = n; }},
    {"dimensions.butheight", [](StyleValues& v, int32_t n, const QString&) { v.style.FHeight = n; }},
    {"dimensions.bevelwidth", [](StyleValues& v, int32_t n, const QString&) { v.style.FBevelWidth = n; }},
    {"dimensions.borderwidth", [](StyleValues& v, int32_t n, const QString&) { v.style.FBorderWidth = n; }},
    {"dimensions.leftmar", [](StyleValues& v, int32_t n, const QString&) { v.style.FLeftMargin = n; }},
    {"dimensions.rightmar", [](StyleValues& v, int32_t n, const QString&) { v.style.FRightMargin = n; }},
    {"dimensions.topmar", [](StyleValues& v, int32_t n, const QString&) { v.style.FTopMargin = n; }},
    {"dimensions.halign", [](StyleValues& v, int32_t n, const QString&) { v.hAlign = n; }},
    {"dimensions.valign", [](StyleValues& v, int32_t n, const QString&) { v.vAlign = n; }},
    {"dimensions.butup", [](StyleValues& v, int32_t n, const QString&) { v.butUp = n; }},
    {"dimensions.glintens", [](StyleValues& v, int32_t n, const QString&) { v.style.FFase = n; }},
    {"colors.font", [](StyleValues& v, int32_t n, const QString&) { v.style.FFont.color = n; }},
    {"colors.background", [](StyleValues& v, int32_t n, const QString&) { v.style.FColor = n; }},
    {"colors.canvas", [](StyleValues& v, int32_t n, const QString&) { v.canvas = n; }},
    {"colors.uppercolor", [](StyleValues& v, int32_t n, const QString&) { v.style.FBevelUpperColor = n; }},
    {"colors.downcolor", [](StyleValues& v, int32_t n, const QString&) { v.style.FBevelDownColor = n; }},
    {"colors.border", [](StyleValues& v, int32_t n, const QString&) { v.style.FBorderColor = n; }},
    {"colors.slower", [](StyleValues& v, int32_t n, const QString&) { v.style.FShadowLowerColor = n; }},
    {"colors.supper", [](StyleValues& v, int32_t n, const QString&) { v.style.FShadowUpperColor = n; }},
    {"colors.transcolor", [](StyleValues& v, int32_t n, const QString&) { v.transColor = n; }},
    {"font.name", [](StyleValues& v, int32_t, const QString& t) { v.style.FFont.name = t; }},
    {"font.charset", [](StyleValues& v, int32_t n, const QString&) { v.style.FFont.charset = n; }},
    {"font.size", [](StyleValues& v, int32_t n, const QString&) { v.style.FFont.size = n; }},
    {"font.bold", [](StyleValues& v, int32_t n, const QString&) { v.style.FFont.bold = n != 0; }},
    {"font.italic", [](StyleValues& v, int32_t n, const QString&) { v.style.FFont.italic = n != 0; }},
    {"font.underline", [](StyleValues& v, int32_t n, const QString&) { v.style.FFont.underline = n != 0; }},
    {"font.style", [](StyleValues& v, int32_t n, const QString&) { v.textStyle = n; }},
    {"font.cbAntiAliasFont", [](StyleValues& v, int32_t n, const QString&) { v.antiAlias = n; }},
    {"gradient.use", [](StyleValues& v, int32_t n, const QString&) { v.style.FUseGradient = n != 0; }},
    {"gradient.begincolor", [](StyleValues& v, int32_t n, const QString&) { v.style.FColorBegin = n; }},
    {"gradient.endcolor", [](StyleValues& v, int32_t n, const QString&) { v.style.FColorEnd = n; }},
    {"gradient.kind", [](StyleValues& v, int32_t n, const QString&) { v.gradKind = n; }},
    {"gradientT.use", [](StyleValues& v, int32_t n, const QString&) { v.style.FUseGradText = n != 0; }},
    {"gradientT.endcolor", [](StyleValues& v, int32_t n, const QString&) { v.style.FEndClrText = n; }},
    {"gradientT.begincolor", [](StyleValues& v, int32_t n, const QString&) { v.style.FBeginClrText = n; }},
    {"gradientT.kind", [](StyleValues& v, int32_t n, const QString&) { v.gradKindText = n; }},
    {"3d.style", [](StyleValues& v, int32_t n, const QString&) { v.style3D = n; }},
    {"3d.color", [](StyleValues& v, int32_t n, const QString&) { v.style.F3DColor = n; }},
    {"3d.depth", [](StyleValues& v, int32_t n, const QString&) { v.style.F3DDepth = n; }},
    {"shadow.color", [](StyleValues& v, int32_t n, const QString&) { v.style.FShadowColor = n; }},
    {"shadow.diam", [](StyleValues& v, int32_t n, const QString&) { v.blur = n; }},
    {"shadow.use", [](StyleValues& v, int32_t n, const QString&) { v.style.FShadowed = n != 0; }},
    {"shadow.xpos", [](StyleValues& v, int32_t n, const QString&) { v.style.FShadowX = n; }},
    {"shadow.ypos", [](StyleValues& v, int32_t n, const QString&) { v.style.FShadowY = n; }},
    {"trans.use", [](StyleValues& v, int32_t n, const QString&) { v.style.FUseTransparent = n != 0; }},
    {"trans.pos", [](StyleValues& v, int32_t n, const QString&) { v.style.FTransPercent = n; }},
    {"texture.usebt", [](StyleValues& v, int32_t n, const QString&) { v.style.FUseBitMapButton = n != 0; }},
    {"texture.kindbt", [](StyleValues& v, int32_t n, const QString&) { v.display = n; }},
    {"texture.filebt", [](StyleValues& v, int32_t, const QString& t) { v.faceFile = t; }},
    {"texture.posx", [](StyleValues& v, int32_t n, const QString&) { v.style.FPosXBBitMap = n; }},
    {"texture.posy", [](StyleValues& v, int32_t n, const QString&) { v.style.FPosYBBitMap = n; }},
    {"texture.transby", [](StyleValues& v, int32_t n, const QString&) { v.style.FUseButtonBitMapTransparent = n != 0; }},
    {"texture.usete", [](StyleValues& v, int32_t n, const QString&) { v.style.FUseBitMapText = n != 0; }},
    {"texture.filete", [](StyleValues& v, int32_t, const QString& t) { v.textFile = t; }},
    {"texture.inten", [](StyleValues& v, int32_t n, const QString&) { v.style.FBevelIntensity = n; }},
};
// clang-format on

struct StyleValueEntry {
    KeyType type;
    StyleValueSetter set;
};

// The setters by the names of the keys a state may override, as the key table spells them.
const QHash<QString, StyleValueEntry>& StyleValueEntries() {
    static const QHash<QString, StyleValueEntry> entries = [] {
        QHash<QString, StyleValueEntry> out;
        for (const ProjectKey& key : ProjectKeys()) {
            if (!IsStateKey(key)) continue;
            const QString name = StateKeyName(key);
            for (const StyleValueKey& k : kStyleValueKeys)
                if (name == QLatin1String(k.name)) out.insert(name, {key.type, k.set});
        }
        return out;
    }();
    return entries;
}

// A choice index as a radio group takes it: below -1 becomes -1 (nothing selected), at or
// past the number of items the last item.
int ChoiceIndex(int index, int count) {
    return std::clamp(index, -1, count - 1);
}

// The style of the button the editor starts with.
const ButtonStyle& StartingStyle() {
    static const ButtonStyle style = [] {
        TZandel b;
        ApplyMainWindowValues(b);
        return b.Style();
    }();
    return style;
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

}  // namespace

bool HasStyleValueSetter(const QString& name) {
    return StyleValueEntries().contains(name);
}

bool SetStyleValue(StyleValues& values, const QString& name, const QString& text) {
    const auto found = StyleValueEntries().constFind(name);
    if (found == StyleValueEntries().constEnd()) return false;
    int32_t number = 0;
    switch (found->type) {
        case KeyType::Integer:
        case KeyType::Flag:
            if (!TryStrToInt(text.trimmed(), number)) return false;
            break;
        case KeyType::Colour:
            try {
                number = ParseColor(text);
            } catch (const BrevinError&) {
                return false;
            }
            break;
        case KeyType::Text:
            break;
    }
    found->set(values, number, text);
    return true;
}

ButtonStyle StyleOfValues(const StyleValues& values, const NormalLook& normal,
                          const ProjectState& project, bool ownAntiAlias) {
    const ButtonStyle& v = values.style;
    ButtonStyle s = StartingStyle();
    // Position and size: the boxes take the clamped size, the button the size as it is.
    s.FHoogte = std::clamp(v.FHeight, 0, 10000);
    s.FBreedte = std::clamp(v.FWidth, 0, 10000);
    s.FWidth = v.FWidth;
    s.FHeight = v.FHeight;
    // The left margin goes before the right one, which it resets.
    s.FBevelWidth = std::clamp(v.FBevelWidth, 0, 1000);
    s.FBorderWidth = std::clamp(v.FBorderWidth, 0, 1000);
    s.FRightMargin = 0;
    s.FLeftMargin = std::clamp(v.FLeftMargin, -1000, 1000);
    s.FRightMargin = std::clamp(v.FRightMargin, -1000, 1000);
    s.FTopMargin = std::clamp(v.FTopMargin, -1000, 1000);
    s.FFase = std::clamp(v.FFase, 0, 100);
    static constexpr TAlignment kAlign[] = {taLeftJustify, taCenter, taRightJustify};
    if (const int i = ChoiceIndex(values.hAlign, 3); i >= 0) s.FAlignment = kAlign[i];
    static constexpr TTextLayout kLayout[] = {tlTop, tlCenter, tlBottom};
    if (const int i = ChoiceIndex(values.vAlign, 3); i >= 0) s.FLayout = kLayout[i];
    switch (const int i = ChoiceIndex(values.butUp, 5)) {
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

    // Colours.
    s.FFont.color = v.FFont.color;
    s.FColor = v.FColor;
    s.FCanvasColor = values.canvas;
    s.FBevelUpperColor = v.FBevelUpperColor;
    s.FBevelDownColor = v.FBevelDownColor;
    s.FBorderColor = v.FBorderColor;
    s.FShadowLowerColor = v.FShadowLowerColor;
    s.FShadowUpperColor = v.FShadowUpperColor;

    // Font and text.
    s.FFont.name = v.FFont.name;
    s.FFont.size = v.FFont.size;
    s.FFont.charset = ((v.FFont.charset % 256) + 256) % 256;
    s.FFont.bold = v.FFont.bold;
    s.FFont.italic = v.FFont.italic;
    s.FFont.underline = v.FFont.underline;
    if (const int i = ChoiceIndex(values.textStyle, 3); i >= 0) s.FTextStyle = TTextStyle(i);
    s.FWordwrap = v.FWordwrap;

    // Gradients.
    SetUseGradient(s, v.FUseGradient);
    FollowExtrusion(s);
    s.FColorBegin = v.FColorBegin;
    s.FColorEnd = v.FColorEnd;
    if (const int i = ChoiceIndex(values.gradKind, 7); i >= 0) s.FGradientStyle = TGradientStyle(i);
    s.FUseGradText = v.FUseGradText;
    s.FBeginClrText = v.FBeginClrText;
    s.FEndClrText = v.FEndClrText;
    static constexpr TGradientStyleText kKinds[] = {zngsHorizontalT, zngsVerticalT, zngsRectangleT};
    if (const int i = ChoiceIndex(values.gradKindText, 3); i >= 0) s.FGradientStyleText = kKinds[i];

    // 3D text, then the shadow, which switches gradient and 3D style off.
    if (const int i = ChoiceIndex(values.style3D, 3); i >= 0) Set3DStyle(s, T3DStyle(i));
    FollowExtrusion(s);
    s.F3DColor = v.F3DColor;
    s.F3DDepth = v.F3DDepth;
    FollowExtrusion(s);
    s.FShadowColor = v.FShadowColor;
    s.FBlurRadius = ChoiceIndex(values.blur, 6);  // -1 too: the blur treats it like 1
    s.FShadowX = std::clamp(v.FShadowX, -20, 20);
    s.FShadowY = std::clamp(v.FShadowY, -20, 20);
    SetShadowed(s, v.FShadowed);
    FollowExtrusion(s);

    // Transparency.
    s.FUseTransparent = v.FUseTransparent;
    s.FTransPercent = std::clamp(v.FTransPercent, 0, 100);

    // Textures: the normal style's images for its files; a file of its own is read as the
    // project reads one, and one that is not there or cannot be read gives no image.
    s.FUseBitMapButton = v.FUseBitMapButton;
    if (const int i = ChoiceIndex(values.display, 3); i >= 0)
        s.FButtonTextureStyle = TButtonTextureStyle(i);
    QString faceRead;
    const auto texture = [&](const QString& file, const QString& normalFile,
                             const QImage& normalImage) -> QImage {
        if (file == normalFile) return normalImage;
        if (file.isEmpty()) return QImage();
        const QString path = project.TexturePath(file);
        if (!QFileInfo(path).isFile()) return QImage();
        if (path == faceRead) return s.FButtonTexture;  // a file named for both is read once
        try {
            return ReadTextureFile(path);
        } catch (const BrevinError&) {
            return QImage();
        }
    };
    s.FButtonTexture = texture(values.faceFile, normal.faceFile, normal.face);
    if (values.faceFile != normal.faceFile && !s.FButtonTexture.isNull())
        faceRead = project.TexturePath(values.faceFile);
    s.FPosXBBitMap = std::clamp(v.FPosXBBitMap, -100000, 100000);
    s.FPosYBBitMap = std::clamp(v.FPosYBBitMap, -100000, 100000);
    s.FUseButtonBitMapTransparent = v.FUseButtonBitMapTransparent;
    s.FUseBitMapText = v.FUseBitMapText;
    s.FTextTexture = texture(values.textFile, normal.textFile, normal.text);
    if (v.FUseBitMapButton) s.FBevelIntensity = std::clamp(v.FBevelIntensity, 0, 200);

    // The anti-alias factor.
    if (!ownAntiAlias)
        s.FSampling = normal.sampling;
    else if (values.antiAlias >= 0 && values.antiAlias <= 4)
        s.FSampling = 2 * values.antiAlias + 1;
    return s;
}

ButtonStyle StateStyle(const ProjectState& project, ButtonState state) {
    if (state == ButtonState::Normal && project.EditedState() == ButtonState::Normal)
        return project.Button().Style();
    // While a state is edited, the normal style is the one the file's values give.
    const StateOverrides& overrides = project.State(state);
    StyleValues values = project.NormalValues();
    bool ownAntiAlias = false;
    for (const auto& [name, value] : overrides.values)
        if (SetStyleValue(values, name, value) && name == QLatin1String("font.cbAntiAliasFont"))
            ownAntiAlias = true;
    return StyleOfValues(values, project.Normal(), project, ownAntiAlias);
}

std::map<QString, QString> FirstStateOverrides(const ProjectState& project, ButtonState state) {
    const auto first = RowOf(state).firstOverrides;
    return first ? first(StyleValuesOf(project)) : std::map<QString, QString>();
}

#include "project/buttonstates.h"

#include <QHash>
#include <array>

#include "platform/error.h"
#include "platform/inifile.h"
#include "platform/strtoint.h"
#include "project/projectkeys.h"

namespace {

const QString kUse = QStringLiteral("use");

// The sections whose keys a state may override.
bool IsStateSection(const char* section) {
    static const std::array<QLatin1String, 9> kSections = {
        QLatin1String("dimensions"), QLatin1String("colors"),    QLatin1String("font"),
        QLatin1String("gradient"),   QLatin1String("gradientT"), QLatin1String("3d"),
        QLatin1String("shadow"),     QLatin1String("trans"),     QLatin1String("texture")};
    for (const QLatin1String& s : kSections)
        if (s == QLatin1String(section)) return true;
    return false;
}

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
    switch (state) {
        case ButtonState::Hover:
            return QStringLiteral("hover");
        case ButtonState::Pressed:
            return QStringLiteral("pressed");
        case ButtonState::Normal:
            break;
    }
    return QStringLiteral("normal");
}

bool IsStateKey(const ProjectKey& key) {
    if (!IsStateSection(key.section)) return false;
    const QLatin1String name(key.name);
    return !(QLatin1String(key.section) == QLatin1String("dimensions") &&
             (name == QLatin1String("left") || name == QLatin1String("top")));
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

ButtonStyle StateStyle(const ProjectState& project, ButtonState state) {
    if (state == ButtonState::Normal && project.EditedState() == ButtonState::Normal)
        return project.Button().Style();
    // While a state is edited, the normal style is the one the file's values give.
    const StateOverrides& overrides = project.State(state);
    ReadOptions options;
    options.applyAntiAlias = ChoosesAntiAlias(overrides);
    const NormalLook normal = project.Normal();
    ProjectState read;
    read.SetTextureFolder(project.TextureFolder());
    ReadStyleValues(read, StateKeyValues(project, overrides), normal, options);
    ButtonStyle style = read.Button().Style();
    if (!options.applyAntiAlias) style.FSampling = normal.sampling;
    return style;
}

std::map<QString, QString> FirstStateOverrides(const ProjectState& project, ButtonState state) {
    std::map<QString, QString> out;
    const TZandel& b = project.Button();
    if (state == ButtonState::Hover) {
        constexpr int kStep = 40;
        out[QStringLiteral("colors.background")] = FormatColor(LightenColor(b.Color(), kStep));
        if (b.UseGradient()) {
            out[QStringLiteral("gradient.begincolor")] =
                FormatColor(LightenColor(b.ColorBegin(), kStep));
            out[QStringLiteral("gradient.endcolor")] =
                FormatColor(LightenColor(b.ColorEnd(), kStep));
        }
    } else if (state == ButtonState::Pressed) {
        // Down, or glossy down for a glossy button.
        out[QStringLiteral("dimensions.butup")] = QString::number(project.ButUp() == 3 ? 4 : 1);
        // The text rectangle moves one pixel right; it moves down by what its vertical
        // alignment makes of a larger top margin (the bottom stays).
        out[QStringLiteral("dimensions.leftmar")] = QString::number(project.LeftMargin() + 1);
        out[QStringLiteral("dimensions.rightmar")] = QString::number(project.RightMargin() - 1);
        const int down = project.VAlign() == 1 ? 2 : 1;  // centred: half of the margin
        out[QStringLiteral("dimensions.topmar")] = QString::number(project.TopMargin() + down);
    }
    return out;
}

/*
 * Reads, writes and resolves the overrides that turn the normal button style into that of another
 * state. Overrides travel as text under "section.key" names; SetStyleValue parses one and hands it
 * to its key's store, which fills a StyleValues, and StyleOfValues then runs the keys' applies
 * over a copy of the starting style. StateStyle joins these steps, while StateKeyValues and
 * ReadStyleValues work on the key values of a whole project. The lookup tables are built from the
 * key table on first use and then shared by later calls.
 */
#include "project/buttonstates.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <stdexcept>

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
    // Ids are lower-cased here and in Value, so lookups ignore case. If two entries share an id,
    // the later one replaces the earlier, as QHash::insert does.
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
            // TryStrToInt skips leading blanks only and must use up the whole text, so "12 " would
            // be refused without the trim. Ranges are not checked here.
            return TryStrToInt(value.trimmed(), out);
        }
        case KeyType::Colour:
            try {
                // Called for its exception alone: a return means that the text is a colour.
                ParseColor(value);
                return true;
            } catch (const BrevinError&) {
                return false;
            }
        case KeyType::Text:
            return !key.textReads || key.textReads(value);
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
    // A state that was never set leaves the file untouched. If the section is already there, the
    // code goes on, so that stale overrides are removed and "use" is set to 0.
    if (!any && !ini.SectionExists(section)) return;
    ini.WriteString(section, kUse, overrides.use ? QStringLiteral("1") : QStringLiteral("0"));
    for (const QString& name : ini.ReadSection(section)) {
        const ProjectKey* key = StateKeyNamed(name);
        // Names that StateKeyNamed does not know stay. Known ones are looked up by their table
        // spelling, so a line that differs only in case still finds its override.
        if (key && !overrides.values.count(StateKeyName(*key))) ini.DeleteKey(section, name);
    }
    for (const auto& [name, value] : overrides.values) ini.WriteString(section, name, value);
}

std::vector<KeyValue> StateKeyValues(const ProjectState& project, const StateOverrides& overrides) {
    std::vector<KeyValue> values = project.KeyValues();
    for (KeyValue& kv : values) {
        // ProjectKeyOf throws std::logic_error for a pair outside the key table, so the list must
        // hold table keys only.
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
    // The name found is the table's own spelling of a state key, so StateKeyNamed cannot return
    // null here.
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
        // Only a name equal to the normal one is blanked; the flag remembers which, since the name
        // has to be put back after ReadKeys.
        if (kv.value != (face ? normal.faceFile : normal.textFile)) continue;
        (face ? normalFace : normalText) = true;
        kv.value.clear();
    }
    // Runs on the blanked names, so the two blocks below must follow it to put the normal names
    // and images in place.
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

struct StyleValueEntry {
    KeyType type;
    void (*store)(StyleValues& values, int32_t number, const QString& text);
    bool (*textReads)(const QString& value);
};

// The stores of the keys a state may override (ProjectKey::store), by their names as the
// key table spells them.
const QHash<QString, StyleValueEntry>& StyleValueEntries() {
    static const QHash<QString, StyleValueEntry> entries = [] {
        QHash<QString, StyleValueEntry> out;
        for (const ProjectKey& key : ProjectKeys()) {
            if (!IsStateKey(key)) continue;
            // A state key without a store is a mistake in the key table and stops the first lookup
            // instead of being dropped silently. The static stays unset after a throw, so the next
            // call tries again.
            if (!key.store)
                throw std::logic_error("no store for the state key " +
                                       StateKeyName(key).toStdString());
            out.insert(StateKeyName(key), {key.type, key.store, key.textReads});
        }
        return out;
    }();
    return entries;
}

// The keys' applies, in the reading order.
const std::vector<void (*)(ButtonStyle&, StyleApplying&)>& Applies() {
    static const std::vector<void (*)(ButtonStyle&, StyleApplying&)> applies = [] {
        std::vector<void (*)(ButtonStyle&, StyleApplying&)> out;
        // Rows without an apply are skipped: the apply of their group's row covers them.
        for (const ProjectKey* key : ProjectKeysInReadingOrder())
            if (key->apply) out.push_back(key->apply);
        return out;
    }();
    return applies;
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

}  // namespace

bool HasStyleValueSetter(const QString& name) {
    return StyleValueEntries().contains(name);
}

bool SetStyleValue(StyleValues& values, const QString& name, const QString& text) {
    const auto found = StyleValueEntries().constFind(name);
    if (found == StyleValueEntries().constEnd()) return false;
    // Stays 0 for a text key, whose store takes `text` instead. The parses below finish before the
    // store runs, which is why a refused value leaves `values` untouched.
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
            if (found->textReads && !found->textReads(text)) return false;
            break;
    }
    found->store(values, number, text);
    return true;
}

QImage StyleApplying::Texture(const QString& file, const QString& normalFile,
                              const QImage& normalImage, const ButtonStyle& s) const {
    // This test comes first, so an equal name gives the normal image without touching the disk,
    // even when both names are empty.
    if (file == normalFile) return normalImage;
    if (file.isEmpty()) return QImage();
    const QString path = project.TexturePath(file);
    if (!QFileInfo(path).isFile()) return QImage();
    // Met in the caption's call: by then ApplyTextureKeys has put the face's image into
    // s.FButtonTexture, so the file is not decoded twice.
    if (path == faceRead) return s.FButtonTexture;
    try {
        return ReadTextureFile(path);
    } catch (const BrevinError&) {
        return QImage();
    }
}

QImage StyleApplying::FaceTexture(const ButtonStyle& s) {
    QImage image = Texture(values.faceFile, normal.faceFile, normal.face, s);
    // Remembered only for a file of the state's own that gave an image, so a failed read is not
    // reused for the caption.
    if (values.faceFile != normal.faceFile && !image.isNull())
        faceRead = project.TexturePath(values.faceFile);
    return image;
}

QImage StyleApplying::TextTexture(const ButtonStyle& s) const {
    return Texture(values.textFile, normal.textFile, normal.text, s);
}

ButtonStyle StyleOfValues(const StyleValues& values, const NormalLook& normal,
                          const ProjectState& project, bool ownAntiAlias) {
    ButtonStyle s = StartingStyle();
    // The word wrap is the project's, not a state's, and no rule touches it.
    s.FWordwrap = values.style.FWordwrap;
    // Holds references to the arguments, so it must not outlive this call.
    StyleApplying from{values, values.style, normal, project, ownAntiAlias};
    // An apply may change what earlier ones wrote to `s`, so the reading order is part of the
    // result: the left margin's apply zeroes the right margin before the right margin's own apply
    // sets it.
    for (const auto apply : Applies()) apply(s, from);
    return s;
}

ButtonStyle StateStyle(const ProjectState& project, ButtonState state) {
    if (state == ButtonState::Normal && project.EditedState() == ButtonState::Normal)
        return project.Button().Style();
    // While a state is edited, the normal style is the one the file's values give.
    const StateOverrides& overrides = project.State(state);
    StyleValues values = project.NormalValues();
    bool ownAntiAlias = false;
    // An override that does not read is skipped, and an unreadable anti-alias value also leaves
    // ownAntiAlias false, so the normal factor stays.
    for (const auto& [name, value] : overrides.values)
        if (SetStyleValue(values, name, value) && name == QLatin1String("font.cbAntiAliasFont"))
            ownAntiAlias = true;
    return StyleOfValues(values, project.Normal(), project, ownAntiAlias);
}

std::map<QString, QString> FirstStateOverrides(const ProjectState& project, ButtonState state) {
    // A row without the function has no first overrides. Otherwise the function also sees the
    // overrides of the other extra states that are switched on.
    const auto first = RowOf(state).firstOverrides;
    if (!first) return {};
    OverridesOn on;
    for (const ButtonState s : kExtraStates)
        if (s != state && project.State(s).use) on[s] = project.State(s).values;
    return first(StyleValuesOf(project), on);
}

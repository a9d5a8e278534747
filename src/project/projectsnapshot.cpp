/*
 * Captures a project's state in memory, puts it back and compares two captures. Take collects the
 * key values along with what they do not carry, such as the texture images and the states'
 * overrides. Restore feeds the keys through ReadKeys and then lays the rest over the result, so
 * its order matters. ChangedKeys and SameDocument compare captures by position in the key table.
 */
#include "project/projectsnapshot.h"

#include "project/buttonstates.h"
#include "project/projectkeys.h"

namespace {

// Key values as the source of ReadKeys, found as the project files find them.
class KeyValueList : public KeySource {
  public:
    // Keeps a reference, so the list must outlive this object.
    explicit KeyValueList(const std::vector<KeyValue>& values) : values_(values) {}
    std::optional<QString> Value(const QString& section, const QString& key) const override {
        for (const KeyValue& kv : values_)
            if (kv.section.compare(section, Qt::CaseInsensitive) == 0 &&
                kv.key.compare(key, Qt::CaseInsensitive) == 0)
                return kv.value;
        return std::nullopt;
    }

  private:
    const std::vector<KeyValue>& values_;
};

bool Is(const KeyValue& kv, const char* section, const char* key) {
    return kv.section == QLatin1String(section) && kv.key == QLatin1String(key);
}

bool SameImage(const QImage& a, const QImage& b) {
    // Equal cache keys mean shared image data, which spares comparing the pixels.
    return a.cacheKey() == b.cacheKey() || a == b;
}

}  // namespace

ProjectSnapshot ProjectSnapshot::Take(const ProjectState& project) {
    ProjectSnapshot s;
    s.keys = project.KeyValues();
    // The slot is the state's enum value less one, here and in Restore.
    for (ButtonState state : kExtraStates) s.states[size_t(state) - 1] = project.State(state);
    s.look = project.Normal();
    s.edited = project.EditedState();
    s.caption = project.Button().Caption();
    return s;
}

void ProjectSnapshot::Restore(ProjectState& project) const {
    // Read before anything is set, because setters of keys that mark the project would change it;
    // it is put back last.
    const bool modified = project.Modified();
    project.EditState(ButtonState::Normal);
    std::vector<KeyValue> values = keys;
    int intensity = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        KeyValue& kv = values[i];
        // KeyValues() holds every key in the table's order.
        const ProjectKey& key = ProjectKeys()[i];
        // Keys outside the document keep the project's present value, not the captured one.
        if (!key.document) kv.value = project.FileValue(key);
        // The images in hand are the textures: the files are not read again.
        if (Is(kv, "texture", "filebt") || Is(kv, "texture", "filete")) kv.value.clear();
        if (Is(kv, "texture", "inten")) intensity = kv.value.toInt();
    }
    ReadOptions options;
    project.ReadKeys(KeyValueList(values), options);
    TZandel& b = project.Button();
    // This follows ReadKeys, which has just read both texture file names as empty.
    b.ButtonTextureFile = look.faceFile;
    b.SetButtonTexture(&look.face);
    b.TextTextureFile = look.textFile;
    b.SetTextTexture(&look.text);
    b.SetSampling(look.sampling);
    // The key holds the button's intensity, which the control reaches only while the face
    // texture is on.
    b.SetBevelIntensity(intensity);
    b.SetCaption(caption);
    // The overrides go in after the normal style is complete, and only then is the captured edited
    // state selected again.
    for (ButtonState state : kExtraStates)
        project.SetStateOverrides(state, states[size_t(state) - 1]);
    project.EditState(edited);
    project.SetModified(modified);
}

// Names each differing document key as "section.key", in table order.
QStringList ProjectSnapshot::ChangedKeys(const ProjectSnapshot& other) const {
    QStringList out;
    for (size_t i = 0; i < keys.size() && i < other.keys.size(); ++i)
        if (ProjectKeys()[i].document && keys[i].value != other.keys[i].value)
            out << keys[i].section + u'.' + keys[i].key;
    return out;
}

bool ProjectSnapshot::SameDocument(const ProjectSnapshot& other) const {
    // The sizes are compared first because ChangedKeys stops at the end of the shorter list. Which
    // state was being edited does not count as a difference.
    return keys.size() == other.keys.size() && ChangedKeys(other).isEmpty() &&
           states == other.states && SameImage(look.face, other.look.face) &&
           SameImage(look.text, other.look.text) && look.sampling == other.look.sampling;
}

#pragma once
// Changes to a project given beside its file, as brevin-render takes them: keys set as
// "SECTION.KEY=VALUE" and a caption list as lines of text. They become keys of the project
// file in memory (ProjectState::ReadProjectFile's `changes`), so the project's own loader
// reads them with the rules of every other key.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "project/projectstate.h"

struct ProjectKey;

// A key a project file may hold, in the spelling of the project files.
struct NamedKey {
    QString section, name;
    // The button state whose section it is in; Normal for the other sections.
    ButtonState state = ButtonState::Normal;
    // The key of the table whose value it holds: in a button state's section the key it
    // overrides, for the state's "use" nullptr (a flag).
    const ProjectKey* key = nullptr;
};

// The key of a project file that `section` and `name` name, compared as the project files
// compare them (without regard to case and the blanks around them): a key of the table
// (ProjectKeys), or in the section of a button state ("hover", "pressed") its "use" or a
// key the state may override, named "section.key" (StateKeyNamed). nullopt for any other.
std::optional<NamedKey> ProjectFileKeyNamed(const QString& section, const QString& name);

// "SECTION.KEY=VALUE" as a key and its value. The section ends at the first ".", the key at
// the first "=" (a state's key, such as hover.colors.background, keeps its own "."); the
// value is the rest as it stands, as in a line of a project file.
struct KeySetting {
    NamedKey key;
    QString value;
};
struct ParsedKeySetting {
    std::optional<KeySetting> setting;
    QString problem;  // why there is none
};
ParsedKeySetting ParseKeySetting(const QString& text);

// Whether the value reads as a value of its key's type. One that does not is still read as
// a file would read it: a number or a flag as the key's fallback, a colour of the normal
// style ends the reading with an error, a state's override is ignored.
bool SettingReads(const KeySetting& setting);

// A number its key's control does not take as it is (ProjectKey::rule): what the project
// takes instead. nullopt for a value taken as it is, one that does not read as a number,
// and a key whose file values no rule changes.
std::optional<int> SettingTakenAs(const KeySetting& setting);

// The setting as a key value for ReadProjectFile.
KeyValue ToKeyValue(const KeySetting& setting);

// The lines of a text as captions, each as it stands: the lines end at CR LF, LF or CR, and
// a line break at the very end ends the last line rather than starting an empty one. An
// empty line is an empty caption, as in the project's list.
QStringList CaptionLinesOf(const QString& text);

// The key value that gives a project these captions (text.morecaptions).
KeyValue CaptionsKeyValue(const QStringList& captions);
// The key value that gives a project these links (web.links), kept as the captions are.
KeyValue LinksKeyValue(const QStringList& links);

#pragma once
// The hover and pressed states of a button: each is the normal style with some of its
// style keys overridden. A key without an override follows the normal style, also when
// that changes later. In a project file a state is a section of its own ("hover",
// "pressed") with "use" and the overrides as "section.key=value" in the value encoding
// of the normal sections.

#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "export/buttonpage.h"
#include "project/projectstate.h"

class IniFile;
struct ProjectKey;

// The section of a state in a project file (its row's): "hover" or "pressed" ("normal"
// for the other).
QString StateSectionName(ButtonState state);

// Whether a state may override the key, as the key table says (ProjectKey::stateKey): the
// keys of the sections dimensions (but left and top), colors, font, gradient, gradientT, 3d,
// shadow, trans and texture.
bool IsStateKey(const ProjectKey& key);
// "section.key" of a key of the table.
QString StateKeyName(const ProjectKey& key);
// The key of the table that a name "section.key" names (compared as ini files compare key
// names: without the blanks around it and ignoring case), if it is
// one a state may override.
const ProjectKey* StateKeyNamed(const QString& name);
// Whether the value reads as a value of the key's type (a number, a flag, a colour, a text
// of the key's form).
bool StateValueReads(const ProjectKey& key, const QString& value);

// Reads a state's section of the file: "use" and every override of a key a state may
// override; other lines are left alone. A file without the section gives no overrides.
StateOverrides ReadStateSection(const IniFile& ini, ButtonState state);
// Writes a state's section: "use" and the overrides, and removes the lines of keys a state
// may override that no longer have one; other lines of the section stay. A state that is
// off and has no overrides writes nothing and removes its section's known lines, so a
// project without states writes the same file as before they existed.
void WriteStateSection(IniFile& ini, ButtonState state, const StateOverrides& overrides);

// The keys of the project with the state's overrides in place of their values: the project
// file that gives the state's style.
std::vector<KeyValue> StateKeyValues(const ProjectState& project, const StateOverrides& overrides);

// Whether the overrides choose an anti-alias quality of their own (one that reads).
bool ChoosesAntiAlias(const StateOverrides& overrides);

// Reads key values into the project as a project file holding them would, except that a
// texture file that is the normal one is not read again: the project gets the normal
// image for it.
void ReadStyleValues(ProjectState& into, std::vector<KeyValue> values, const NormalLook& normal,
                     const ReadOptions& options);

// The project's style values as they are: its button's style and the choices of the style
// controls (while a state is edited, the edited state's).
StyleValues StyleValuesOf(const ProjectState& project);

// Whether the key, named "section.key", has a setter on StyleValues (ProjectKey::store; every
// key a state may override has one).
bool HasStyleValueSetter(const QString& name);
// Sets the key named "section.key" as text, as a project file holding it would give it:
// false, and nothing changes, for a key that is not one a state may override (as the key
// table spells it) or a value that does not read as the key's type. The rules of the
// controls (ranges, choice indexes, exclusions) are applied by StyleOfValues.
bool SetStyleValue(StyleValues& values, const QString& name, const QString& text);

// What the keys' applies (ProjectKey::apply) take a state's style from: the style values,
// the normal style's look and the project, whose texture folder a texture file of the
// state's own is read from.
struct StyleApplying {
    const StyleValues& values;
    const ButtonStyle& style;  // values.style
    const NormalLook& normal;
    const ProjectState& project;
    bool ownAntiAlias;  // the anti-alias factor is the state's, else the normal one

    // The face's and the caption's texture of the values' files, for the style `s` being
    // made: the normal image for the normal file, else the file read from the project's
    // texture folder (none for a file that is not there or cannot be read; a file named for
    // both is read once).
    QImage FaceTexture(const ButtonStyle& s);
    QImage TextTexture(const ButtonStyle& s) const;
    QImage Texture(const QString& file, const QString& normalFile, const QImage& normalImage,
                   const ButtonStyle& s) const;

    QString faceRead = {};  // the path of the face's texture read, if one was
};

// The style that a project file with these values gives: the keys' applies
// (ProjectKey::apply) in the order of reading a project file on the button the editor
// starts with: the controls' clamps and choice
// indexes, the left margin resetting the right one, the shadow switching the 3D style
// and the gradient off and a drawn extrusion the shadow. A texture file that is the
// normal one gives the normal image; another is read from the project's texture folder
// (one that cannot be read gives none). The anti-alias factor is the normal one unless
// `ownAntiAlias`.
ButtonStyle StyleOfValues(const StyleValues& values, const NormalLook& normal,
                          const ProjectState& project, bool ownAntiAlias);

// The style of a state: the normal style values with the state's overrides set on them
// (SetStyleValue), as a project with the overrides in its normal sections gives it; for
// ButtonState::Normal the normal style, also while a state is edited. No text of the
// project is written or read.
ButtonStyle StateStyle(const ProjectState& project, ButtonState state);

// The first overrides of a state the user switches on: its row's, from the project's
// style values as they are.
std::map<QString, QString> FirstStateOverrides(const ProjectState& project, ButtonState state);

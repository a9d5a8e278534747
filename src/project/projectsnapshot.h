#pragma once
// The document of a project at one moment, for undo and redo: its key values as a project
// file holds them, the overrides of the hover and pressed states, and the texture images
// in hand. Restoring reads the key values back through the project's own reading rules
// (ProjectState::ReadKeys), so the project's key values are afterwards exactly the ones
// taken; the textures come from the images taken, not from their files again.
//
// Some keys a project file holds are not the document's but the window's and the
// exports' (ProjectKey::document): the splitter position and the last image file and
// folder written. A restore leaves them as they are now, and comparing documents leaves
// them out.

#include <QString>
#include <array>
#include <vector>

#include "project/projectstate.h"

struct ProjectSnapshot {
    std::vector<KeyValue> keys;                            // ProjectState::KeyValues()
    std::array<StateOverrides, kButtonStates - 1> states;  // the states after the normal one
    NormalLook look;  // the normal style's textures and sampling
    ButtonState edited = ButtonState::Normal;
    QString caption;  // the caption the button shows

    static ProjectSnapshot Take(const ProjectState& project);
    // Puts the project back to the snapshot's document, with the state it edited; the
    // modified mark, the project file and the keys of the window and the exports stay.
    void Restore(ProjectState& project) const;

    // Whether both hold the same document: every key but the window's and the exports',
    // the states' overrides and the texture images.
    bool SameDocument(const ProjectSnapshot& other) const;
    // The names "section.key" of the document's keys whose values differ, in file order.
    QStringList ChangedKeys(const ProjectSnapshot& other) const;
};

#pragma once
// The keys of a project, each described once: its section and name, its type, the value a
// file without it reads as, its place in the settings file, and how its value is taken from
// a project and read into one. The table is in the order of a project file; the settings
// file writes the same keys in an order of its own (settingsOrder) and ProjectState::ReadKeys
// reads them in the order their rules need (readOrder). A name that is not in the table is
// an error of the program.
//
// A row also holds the rule of the key's control for the numbers it takes (rule), which the
// project's setters, the state overlay and the exporter's --set all take from it, whether a
// change marks the project modified (marks), what an undo step that changes it is called
// (step), and the window's control that shows it with the control's value and its edit
// (control, shown, edit), from which the window binds it. A key is read through the setter
// of its control (ProjectState), which applies the row's rule for the editor and for files
// alike. A state's style is made without a project, so the keys a state may override also
// say how their value is stored and applied with that rule (store, apply).

#include <QString>
#include <cstdint>
#include <vector>

#include "renderer/colors.h"
#include "renderer/enums.h"

class KeySource;
class ProjectState;
struct ButtonStyle;
struct ProjectKey;
struct ReadOptions;
struct StyleApplying;
struct StyleValues;

enum class KeyType {
    Integer,  // a decimal number; text that is not one reads as the fallback
    Flag,     // an integer, 0 for off
    Colour,   // a colour name or $00BBGGRR; one that cannot be read ends the reading
    Text,     // as it stands
};

// One key's value as ReadKeys reads it from its source; a source without the key gives the
// table's fallback (the settings file's when the options say so). Reading a key as another
// type than the table's throws std::logic_error.
class KeyReader {
  public:
    KeyReader(const KeySource& source, const ReadOptions& options, const ProjectKey& key)
        : source_(source), options_(options), key_(key) {}

    const ReadOptions& Options() const { return options_; }
    // Another key of the table, read by this one's group; an unknown name throws
    // std::logic_error.
    KeyReader Other(const char* section, const char* name) const;

    // The text; one of a form of its own (ProjectKey::textReads) that is not one reads as
    // the fallback.
    QString Text() const;
    // A decimal number; text that is not one reads as the fallback.
    int Integer() const;
    bool Flag() const;
    // A colour that cannot be read throws BrevinError (NotAColourMessage).
    TColor Colour() const;

  private:
    QString Value(KeyType type) const;
    int Number(KeyType type) const;

    const KeySource& source_;
    const ReadOptions& options_;
    const ProjectKey& key_;
};

// The rule of a key's control for the numbers it takes.
struct KeyRule {
    enum class Kind {
        Any,     // every number as it is
        Range,   // clamped into lo..hi
        Choice,  // an item's index of a radio group: below -1 is -1 (nothing), past the last
                 // item the last one (lo = -1, hi = the last index)
        Pick,    // an item's index of a list: lo..hi as it is, anything else -1 (nothing)
        Byte,    // taken modulo 256 (0..255)
    };
    Kind kind = Kind::Any;
    int lo = 0, hi = 0;
    // Whether a file's value goes through the rule too; the size boxes clamp what they
    // show, while the button takes a file's size whole.
    bool files = true;

    static constexpr KeyRule Range(int lo, int hi) { return {Kind::Range, lo, hi}; }
    static constexpr KeyRule Choice(int count) { return {Kind::Choice, -1, count - 1}; }
    static constexpr KeyRule Pick(int count) { return {Kind::Pick, 0, count - 1}; }
    static constexpr KeyRule Byte() { return {Kind::Byte, 0, 255}; }
    constexpr KeyRule OnlyInTheWindow() const {
        KeyRule r = *this;
        r.files = false;
        return r;
    }

    // The number the control takes for v.
    int operator()(int v) const;
    // The numbers the control takes as they are, as "0..1000" ("" for every number).
    QString Text() const;
};

// What the items of the controls' radio groups choose, for the project's setters and the
// state overlay alike.
inline constexpr TAlignment kHAlignItems[] = {taLeftJustify, taCenter, taRightJustify};
inline constexpr TTextLayout kVAlignItems[] = {tlTop, tlCenter, tlBottom};
inline constexpr TGradientStyleText kTextGradientItems[] = {zngsHorizontalT, zngsVerticalT,
                                                            zngsRectangleT};
// "button up / down": up, down and flat are a bevel without the glossy border, glossy up
// and down the glossy border (the bevel stays as it was).
struct ButUpItem {
    bool glossy;
    TBevelStyle bevel;         // without the glossy border
    TGlossyBorderStyle gloss;  // with it
};
inline constexpr ButUpItem kButUpItems[] = {{false, znbsRaised, zngbUp},
                                            {false, znbsLowered, zngbUp},
                                            {false, znbsNone, zngbUp},
                                            {true, znbsRaised, zngbUp},
                                            {true, znbsRaised, zngbDown}};

struct ProjectKey {
    const char* section;
    const char* name;
    KeyType type;
    // A key of the button's style, which a state may override (buttonstates.h); the
    // button's position and the keys outside the style are the project's alone.
    bool stateKey;
    const char* fallback;  // the value read when a project file lacks the key
    // The value read when the settings file lacks it, where that differs; else nullptr.
    const char* settingsFallback;
    // Where the settings file writes the key: 0 first, each number once (settings.cpp
    // writes its own keys between them).
    int settingsOrder;
    // Where ReadKeys reads the key: 0 first, each number once. The order carries the
    // controls' rules (a setter may reset what an earlier one set); keep it.
    int readOrder;
    // The key's value in a file, from the project.
    QString (*value)(const ProjectState& project);
    // Reads the key into the project through its control's setter. The first key of keys
    // read together (a group) reads all of them in their order and the others have nullptr:
    // their reading order only says where the group reads them.
    void (*read)(ProjectState& project, const KeyReader& reader);
    // For a key a state may override: stores its value as read (a number, also a flag or a
    // colour, or a text) into the style values (SetStyleValue); nullptr for the others.
    void (*store)(StyleValues& values, int32_t number, const QString& text) = nullptr;
    // For a key a state may override: applies its value from the style values onto the
    // style being made, with its control's rule, as its read does (StyleOfValues walks the
    // keys in the reading order). A group's first key applies all of the group's keys, as
    // it reads them; nullptr for the others and for keys outside the style.
    void (*apply)(ButtonStyle& style, StyleApplying& from) = nullptr;
    // A key of a newer capability: a file gets it only when its value is not the fallback
    // or the file has it already, so a project that does not use the capability writes
    // the same file as before it existed.
    bool onlyWhenSet = false;
    // For a text of a form of its own: whether a value is one. One that is not reads as the
    // fallback, as a number that is not one does, and a state's override of it is ignored;
    // `textForm` names the form in messages ("a list of corners"). nullptr for a text taken
    // as it stands.
    bool (*textReads)(const QString& value) = nullptr;
    const char* textForm = nullptr;

    // The rule of the key's control (Any for texts, flags and colours).
    KeyRule rule = {};
    // Whether a change of the key through its setter marks the project modified.
    bool marks = false;
    // What an undo step that changes the key is called, in English; the language file's
    // section "Steps" translates it by the key's name "section.key".
    const char* step = nullptr;
    // The window's control that shows the key (its object name), the value it shows and
    // the edit of a change of it (the key's setter); nullptr for a key no control of its
    // own shows as a number (colours have their slots, texts their fields).
    const char* control = nullptr;
    int (*shown)(const ProjectState& project) = nullptr;
    void (*edit)(ProjectState& project, int value) = nullptr;
    // Whether the key is the document's: false for the window's and the exports' own keys
    // that a project file holds too (the splitter, the last image file and folder), which
    // undo leaves as they are.
    bool document = true;

    // The builders of the table's rows, for the columns after onlyWhenSet.
    ProjectKey TextForm(const char* form, bool (*reads)(const QString&)) const {
        ProjectKey k = *this;
        k.textForm = form;
        k.textReads = reads;
        return k;
    }
    ProjectKey Rule(KeyRule r) const {
        ProjectKey k = *this;
        k.rule = r;
        return k;
    }
    ProjectKey Marks() const {
        ProjectKey k = *this;
        k.marks = true;
        return k;
    }
    ProjectKey Step(const char* name) const {
        ProjectKey k = *this;
        k.step = name;
        return k;
    }
    ProjectKey NotInTheDocument() const {
        ProjectKey k = *this;
        k.document = false;
        return k;
    }
    ProjectKey Control(const char* name, int (*get)(const ProjectState&),
                       void (*set)(ProjectState&, int)) const {
        ProjectKey k = *this;
        k.control = name;
        k.shown = get;
        k.edit = set;
        return k;
    }

    // Whether a file `hasKey` or not gets the key with this value.
    bool Written(const QString& value, bool hasKey) const;

    QString Fallback(bool settingsFile) const;
};

// Every key, in the order of a project file.
const std::vector<ProjectKey>& ProjectKeys();
// Every key, in the order of the settings file (by settingsOrder).
const std::vector<const ProjectKey*>& ProjectKeysInSettingsOrder();
// Every key, in the order ReadKeys reads them (by readOrder).
const std::vector<const ProjectKey*>& ProjectKeysInReadingOrder();

// The key of that section and name, compared as the ini files compare them (ignoring
// case). A name that is not in the table throws std::logic_error.
const ProjectKey& ProjectKeyOf(const QString& section, const QString& name);

// The message for a colour key whose value does not read as a colour, naming the key as
// "section.key" (a state's as "hover.section.key"): "colors.font: 'abc' is not a colour".
QString NotAColourMessage(const QString& keyName, const QString& value);

#pragma once
// The states of a button, one row each: what names a state in a project file, in the names
// of its images and in a page's CSS, and the overrides it starts with. Code that goes over
// the states goes over these rows, so a state is added as a value of ButtonState, a row
// here and its texts (the window's controls and their English words).

#include <QString>
#include <array>
#include <cstddef>
#include <map>

#include "renderer/buttonstyle.h"

// The states of a button; the value is the state's index in per-state arrays.
enum class ButtonState { Normal = 0, Hover = 1, Pressed = 2, Focus = 3, Disabled = 4 };

// The values of a project's style keys as its file holds them: the style they make, and
// the choices of the style controls, which a style does not hold (an index of -1 selects
// nothing and leaves the style as it was) besides the canvas colour, the transparent
// colour's choice and the texture files.
struct StyleValues {
    ButtonStyle style;
    int hAlign = 1, vAlign = 1, butUp = 0, textStyle = 0;
    int gradKind = 1, gradKindText = 1, style3D = 0, blur = 2, display = 2;
    int antiAlias = 0, transColor = 5;
    TColor canvas = clSilver;
    QString faceFile, textFile;
};

// The overrides of keys "section.key" with their values as a project file writes them.
using OverrideTexts = std::map<QString, QString>;
// The overrides of the states that are on (the normal state has none and is not listed).
using OverridesOn = std::map<ButtonState, OverrideTexts>;

// How a page shows a state's image.
enum class StateShown {
    Always,       // the normal state: the button's own look
    PseudoClass,  // while the CSS pseudo-class `selector` applies (hover, pressed, focus)
    MarkedClass,  // instead of the normal look on a button marked with the class `pageClass`
                  // (disabled: no pseudo-class rules of the other states apply to it)
};

struct StateRow {
    ButtonState state;
    const char* name;        // in messages: "hover"
    const char* section;     // of its overrides in a project file: "hover"
    const char* fileSuffix;  // of its images, before the extension: "_hover"; none for normal
    const char* selector;    // the CSS pseudo-class of its rule: ":hover"; none for normal
                             // and for a state shown by a class
    StateShown shown;        // how a page shows it
    const char* pageClass;   // the class that marks a button shown in it: "is-disabled"
    // The overrides it gets when the user first switches it on, from the style values as
    // they are then and the other states that are on; nullptr for the normal state, which
    // has none.
    OverrideTexts (*firstOverrides)(const StyleValues& values, const OverridesOn& on);
};

// Hover lightens the face colour (and the gradient's colours while the gradient is on) by
// a visible step.
OverrideTexts FirstHoverOverrides(const StyleValues& values, const OverridesOn& on);
// Pressed shows the button down (glossy down for a glossy button) and moves the caption
// one pixel right and down through the margins; with the drop shadow on, it halves the
// shadow's offset and blur.
OverrideTexts FirstPressedOverrides(const StyleValues& values, const OverridesOn& on);
// Focus looks as hover does (the hover state's overrides while hover is on, else the normal
// look) with a ring of kFirstFocusRingWidth pixels in kFirstFocusRingColor inside the
// button's outline.
OverrideTexts FirstFocusOverrides(const StyleValues& values, const OverridesOn& on);
inline constexpr int kFirstFocusRingWidth = 2;
inline constexpr TColor kFirstFocusRingColor = 0x00E8731A;  // #1A73E8
// Disabled moves the face colour, the gradient's colours while the gradient is on, the
// caption colour and the caption gradient's colours while that is on halfway to the grey of
// their own luminance (HalfwayToGrey), and switches the caption's shadow and the drop shadow
// off.
OverrideTexts FirstDisabledOverrides(const StyleValues& values, const OverridesOn& on);

// The colour halfway to the grey of its own relative luminance (WCAG 2.x), worked out in
// linear light, so that the luminance stays what it was up to the rounding to 8 bits: with
// each channel's linear value v = lin(c / 255) (lin: the sRGB curve) and
// L = 0.2126 r + 0.7152 g + 0.0722 b, every channel becomes 255 srgb((v + L) / 2), rounded.
TColor HalfwayToGrey(TColor c);

// Every state, in the order of a sprite sheet (normal first).
inline constexpr StateRow kStateRows[] = {
    {ButtonState::Normal, "normal", "normal", "", "", StateShown::Always, "", nullptr},
    {ButtonState::Hover, "hover", "hover", "_hover", ":hover", StateShown::PseudoClass, "",
     &FirstHoverOverrides},
    {ButtonState::Pressed, "pressed", "pressed", "_pressed", ":active", StateShown::PseudoClass, "",
     &FirstPressedOverrides},
    {ButtonState::Focus, "focus", "focus", "_focus", ":focus-visible", StateShown::PseudoClass, "",
     &FirstFocusOverrides},
    {ButtonState::Disabled, "disabled", "disabled", "_disabled", "", StateShown::MarkedClass,
     "is-disabled", &FirstDisabledOverrides},
};
inline constexpr int kButtonStates = int(std::size(kStateRows));

// The row of a state.
constexpr const StateRow& RowOf(ButtonState state) {
    for (const StateRow& row : kStateRows)
        if (row.state == state) return row;
    return kStateRows[0];
}

// The states besides the normal one, in the order of a sprite sheet.
inline constexpr std::array<ButtonState, kButtonStates - 1> kExtraStates = [] {
    std::array<ButtonState, kButtonStates - 1> out{};
    size_t i = 0;
    for (const StateRow& row : kStateRows)
        if (row.state != ButtonState::Normal) out[i++] = row.state;
    return out;
}();

// Each state is its index's, and the normal state comes first.
static_assert([] {
    for (int i = 0; i < kButtonStates; ++i)
        if (int(RowOf(ButtonState(i)).state) != i) return false;
    return kStateRows[0].state == ButtonState::Normal;
}());

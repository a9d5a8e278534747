#pragma once
// Colours as a designer types them: "#RRGGBB" for showing, and for taking "#RGB",
// "#RRGGBB", "rgb(r, g, b)" (numbers 0..255 or percentages, separated by commas or
// blanks) and the CSS colour names ("rebeccapurple"), without regard to case.

#include <QString>
#include <optional>

#include "renderer/colors.h"

// "#4D8BFF": the colour as the images show it (a system colour resolved).
QString SwatchHex(TColor color);

// The colour of a typed text, nullopt for anything else (blanks around it are ignored).
std::optional<TColor> ParseColorText(const QString& text);

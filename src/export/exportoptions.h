#pragma once
// The export settings: image format, transparent colour choice, PNG compression level,
// JPEG quality and GIF colour reduction.

#include <optional>

#include "export/formats.h"

// "transparent color" choice: which of the button's colours the PNG and GIF files make
// transparent.
enum TransColorChoice {
    tcFont = 0,
    tcBackground = 1,
    tcUpper = 2,
    tcDown = 3,
    tcBorder = 4,
    tcNone = 5
};

enum GifReduction { grNone = 0, grWindows20 = 1, grWindows256 = 2, grNetscape = 3, grQuantize = 4 };

struct ExportOptions {
    // The format choice; nothing chosen writes PNG (see FormatOf).
    std::optional<ImageFormat> format = ImageFormat::Png;
    int transColor = tcNone;    // 0..5
    int pngLevel = 9;           // 0..9
    int jpegQuality = 75;       // 0..100
    int gifReduction = grNone;  // 0..4
};

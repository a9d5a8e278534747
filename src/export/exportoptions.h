#pragma once
// The export settings: image format, transparent colour choice, PNG compression level,
// JPEG quality and GIF colour reduction.

#include <QString>

enum ExportFormat { efPNG = 0, efBMP = 1, efGIF = 2, efJPG = 3 };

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
    int format = efPNG;         // 0..3
    int transColor = tcNone;    // 0..5
    int pngLevel = 9;           // 0..9
    int jpegQuality = 75;       // 0..100
    int gifReduction = grNone;  // 0..4
};

// ".png", ".bmp", ".gif" or ".jpg".
QString ExtensionOf(int format);

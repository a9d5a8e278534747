#pragma once
// The export settings: image format, transparent colour choice, PNG compression level,
// JPEG quality, GIF colour reduction, and the web options: alpha edges, output scales and
// the WebP and AVIF settings.

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

#include "export/buttonpage.h"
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

// A set of output scales from 1 to 3; never empty. Scale k writes the button k times as
// wide and high, its file named with "@kx" before the extension (k > 1).
class ScaleSet {
  public:
    ScaleSet() = default;
    // The scales in a text such as "1,2,3": entries that are not 1, 2 or 3 are dropped, and
    // a list left empty is {1}.
    static ScaleSet Parse(QStringView text);
    // A set of the given scales, those outside 1..3 dropped; {1} when none is left.
    static ScaleSet Of(std::initializer_list<int> scales);
    bool Has(int scale) const { return scale >= 1 && scale <= 3 && (bits_ >> (scale - 1)) & 1; }
    // The set with `scale` added or taken out; taking the last one out leaves {1}.
    ScaleSet With(int scale, bool on) const;
    std::vector<int> List() const;  // ascending
    QString Text() const;           // "1,2"
    bool operator==(const ScaleSet&) const = default;

  private:
    // The set of these bits (1 << (k - 1) for scale k); {1} for none.
    static ScaleSet FromBits(unsigned bits);
    unsigned bits_ = 1;
};

// name with "@kx" put before its extension (the part from its last '.' that comes after
// its last '/'), or at its end when it has none; scale 1 leaves it as it is.
QString ScaledFileName(const QString& name, int scale);
// The name that ScaledFileName(unscaled, scale) made `name` from; a name without the tag is
// its own.
QString UnscaledFileName(const QString& name, int scale);
// The name of a state's file: "_hover" or "_pressed" before the extension, the normal
// state's name as it is. A state's file at scale k is ScaledFileName(StateFileName(...)).
QString StateFileName(const QString& name, ButtonState state);

struct ExportOptions {
    // The format choice; nothing chosen writes PNG (see FormatOf).
    std::optional<ImageFormat> format = ImageFormat::Png;
    int transColor = tcNone;    // 0..5
    int pngLevel = 9;           // 0..9
    bool pngSmall = false;      // PNG: the smallest file of the same pixels (EncodeSmallPng)
    int jpegQuality = 75;       // 0..100
    int gifReduction = grNone;  // 0..4
    // Alpha edges: PNG, WebP and AVIF get an alpha channel from the transparent colour.
    bool alphaEdges = false;
    ScaleSet scales;
    bool webpLossless = true;
    int webpQuality = 90;  // 0..100, for lossy WebP
    int avifQuality = 80;  // 0..100, 100 lossless
    int avifSpeed = 6;     // 0..10, the AVIF encoder's speed
    // The button's states stacked in one image per caption instead of a file per state.
    bool sprite = false;
    // Save all also writes buttons.css and buttons.html into the folder.
    bool css = false;
    // Save all also writes buttons-email.html, the buttons as an e-mail's table row.
    bool email = false;
    // The pages' base class: every button's class besides its own, the prefix of those.
    QString cssClass = QStringLiteral("b");
    // With WebP (or AVIF), save all also writes every image as PNG, which the page names
    // as the fallback of browsers that cannot show the format.
    bool fallbackPng = false;
};

// Whether a text is a class name the pages can take as their base class: a lower-case
// letter, then lower-case letters, digits and single "-" between them (so that every
// class made from it keeps that form), at most 32 characters.
bool IsCssClassName(const QString& name);
// Whether save all writes the PNG fallback: asked for, and WebP or AVIF written.
bool FallbackApplies(const ExportOptions& options);

// Whether alpha edges can apply: a transparent colour chosen and a format that keeps alpha.
bool AlphaEdgesPossible(const ExportOptions& options);
// Whether the export writes alpha edges: asked for, and possible.
bool AlphaEdgesApply(const ExportOptions& options);

#pragma once
// ButtonStyle: a whole button style as a plain value. It holds what the style controls
// set, the button's size and its two texture images (shared, never copied); the caption is
// not part of it. ButtonRenderer (renderer/buttonrenderer.h) renders a style and a caption
// into an image, and TZandel is the live button over a style.
//
// The fields keep the names of the button's properties with the F prefix of the component
// they come from, so that the render code reads the same in both places.

#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>

#include "renderer/colors.h"
#include "renderer/enums.h"
#include "renderer/raster.h"
#include "renderer/textdraw.h"

// The largest side of a working image the renderer accepts, in pixels. A render that would
// need more fails with a message instead of allocating, and so does one whose images would
// not fit in the memory budget below.
constexpr int kMaxWorkSide = 32767;

// The corners a shape rounds (ButtonStyle::FShapeCorners), as "[shape] corners" names them:
// "tl", "tr", "br" and "bl".
enum ShapeCorner : unsigned {
    kCornerTopLeft = 1,
    kCornerTopRight = 2,
    kCornerBottomRight = 4,
    kCornerBottomLeft = 8,
    kAllCorners = 15,
};
// The corners as their names joined by commas, in the order tl, tr, br, bl ("" for none).
QString ShapeCornersText(unsigned corners);
// The corners a text names: names separated by commas or spaces, in any order and case,
// "all" for every corner and "none" or "" for none; nullopt for any other word.
std::optional<unsigned> ParseShapeCorners(const QString& text);

// The room around the button in an image, in pixels: what a drop shadow reaches beyond the
// button on each side. The button's box lies at (left, top) of the image.
struct ImageMargins {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // The larger of the two on each side.
    ImageMargins United(const ImageMargins& o) const;
    ImageMargins Scaled(int k) const;
    bool operator==(const ImageMargins&) const = default;
};

// The memory the images of one render may take together, in bytes, on a machine with
// `physicalBytes` of memory: half of it, and never more than 4 GiB.
int64_t RenderMemoryBudget(int64_t physicalBytes);
// This machine's physical memory in bytes; 2 GiB when the system does not tell.
int64_t PhysicalMemoryBytes();

// value * s for a length of the style at sampling s. Lengths are unvalidated integers; the
// product is kept within +-2^30 so that absurd values clip instead of overflowing.
int ScaledLength(int value, int s);

struct ButtonStyle {
    TTextStyle FTextStyle = zntsNone;
    TBevelStyle FBevelInner = znbsNone;
    TButtonTextureStyle FButtonTextureStyle = zntsPosition;
    int FBevelWidth = 2;
    int FBorderWidth = 0;
    int FLeftMargin = 0, FRightMargin = 0, FTopMargin = 0;
    TColor FBorderColor = clSilver;
    bool FAutoSize = false;
    bool FWordwrap = false;
    int FShadowX = 3, FShadowY = 3;
    TColor FShadowColor = clGray;
    bool FShadowed = false;
    int FBlurRadius = 2;
    TColor FShadowLowerColor = clBtnHighlight;
    TColor FShadowUpperColor = clBtnShadow;
    T3DStyle F3DStyle = znsdNone;
    TColor F3DColor = clGray;
    int F3DDepth = 5;
    TColor FBevelUpperColor = clWhite;
    TColor FBevelDownColor = clBlack;
    TColor FColorBegin = clWhite;
    TColor FColorEnd = clGray;
    TGradientStyle FGradientStyle = zngsHorizontal;
    bool FUseGradient = false;
    bool FUseGradText = true;
    TColor FBeginClrText = clWhite;
    TColor FEndClrText = clRed;
    TGradientStyleText FGradientStyleText = zngsHorizontalT;
    int FMinDim = 5;
    bool FGlossyBorder = false;
    int FFase = 100;
    TGlossyBorderStyle FGlossyBorderStyle = zngbUp;
    bool FUseBitMapButton = false;
    bool FUseBitMapText = false;
    int FBevelIntensity = 0;
    bool FUseButtonBitMapTransparent = false;
    int FPosXBBitMap = 0, FPosYBBitMap = 0;
    bool FUseTransparent = false;
    TColor FCanvasColor = clBlue;
    int FTransPercent = 40;
    int FHoogte = 100;
    int FBreedte = 0;
    bool FAntiAliasFont = false;
    TZLPixelFormat FPixelFormat = zl24bit;
    int FSampling = 1;

    // Of the caption-bearing control.
    CaptionFont FFont;
    TColor FColor = clSilver;
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlCenter;
    bool FShowAccelChar = true;
    int FWidth = 300, FHeight = 100;

    // The face and caption textures; null when none is loaded.
    QImage FButtonTexture, FTextTexture;

    // The shape: corners of radius FShapeRadius (pixels of the button, at scale 1) on the
    // corners of FShapeCorners, or with FShapePill the radius of half the shorter side. Radii
    // larger than the sides hold are made smaller together, as CSS border-radius does.
    int FShapeRadius = 0;
    unsigned FShapeCorners = kAllCorners;
    bool FShapePill = false;
    // What an image without an alpha channel shows where a shape or a drop shadow leaves
    // transparency: the image as a page of this colour would show it.
    TColor FShapeMatte = clWhite;
    // The drop shadow of the whole button, as CSS box-shadow draws "x y blur spread colour":
    // the shape grown by the spread, blurred by a Gaussian of standard deviation blur / 2,
    // moved by (x, y), at FDropShadowOpacity percent, outside the button's shape.
    bool FDropShadow = false;
    int FDropShadowX = 0, FDropShadowY = 2, FDropShadowBlur = 4, FDropShadowSpread = 0;
    TColor FDropShadowColor = clBlack;
    int FDropShadowOpacity = 40;
    // A ring FRingWidth pixels wide (at scale 1; 0 = none) just inside the button's outline,
    // over the face and its frame, following a shape's corners: a focus ring.
    int FRingWidth = 0;
    TColor FRingColor = 0x00E8731A;  // #1A73E8

    // A corner is rounded: a radius (or the pill) on at least one corner.
    bool HasShape() const;
    // The images of the style carry real alpha: a shape or a drop shadow.
    bool HasRealAlpha() const { return HasShape() || FDropShadow; }
    // The room the drop shadow takes around the button at scale 1: on each side the
    // shadow's reach (spread plus three standard deviations of its blur) beyond the button,
    // less its offset towards that side, not below 0. Null without a drop shadow.
    ImageMargins ShadowMargins() const;
    // The size of the image of a render at `scale` with `margins` (at scale 1) around it.
    QSize ImageSize(int scale, const ImageMargins& margins) const;

    // The text-drawing flags that a render builds from Alignment and Layout.
    unsigned BaseTextFlags() const;
    // The caption's and the face's rectangles on the working image of a render at sampling S.
    void RectsAt(int S, TRect& text, TRect& face) const;
    // The bytes that the images of a render of this style at `scale` (a working image of
    // factor scale * S) take together: the working image, the layers and masks the style
    // uses with the parts of textures it converts, the blur's rows and the finished images,
    // with the keyed image when `keyed`. Layers the style does not use are not held; the
    // textures themselves are held whether a render runs or not.
    // With real alpha or `margins` also the images grown by them and the drop shadow's rows.
    int64_t RenderBytes(int scale = 1, bool keyed = false, const ImageMargins& margins = {}) const;
    // Whether such a render may run on a machine with `physicalBytes` of memory: S and the
    // scale at least 1, every working side within kMaxWorkSide and RenderBytes within
    // RenderMemoryBudget.
    bool RenderFits(int64_t physicalBytes, int scale = 1, bool keyed = false,
                    const ImageMargins& margins = {}) const;
    // Throws the BrevinError of a render at `scale` that is too big for this machine; it
    // names the working factor scale * S.
    [[noreturn]] void ThrowTooBig(int scale = 1) const;

    // The rules between the shadow, the 3D style and the gradient: the shadow switches the
    // 3D style and the gradient off, the gradient the shadow, no 3D style the shadow. Each
    // returns whether the value changed (and so the rule ran).
    bool SetShadowed(bool on);
    bool SetUseGradient(bool on);
    bool Set3DStyle(T3DStyle style);
    // Whether a drawn extrusion (3D up or down, depth 1 or more) leaves no room for the
    // shadow, which the editor then switches off.
    bool ExtrusionHidesShadow() const {
        return FShadowed && (F3DStyle == znsdUp || F3DStyle == znsdDown) && F3DDepth >= 1;
    }

    // Every value alike (textures by their pixels; copies of one image compare at once).
    bool operator==(const ButtonStyle&) const = default;
};

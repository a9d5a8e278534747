#pragma once
// ButtonRenderer: renders a ButtonStyle with a caption into an image, without touching any
// live object, so that a render may run on any thread.
//
// A render draws every layer on a working image S times larger than the button and
// averages it down (S = the style's Sampling). A renderer keeps its working images and the
// texture layers it prepared between renders: the captions of a project share them, so
// one renderer for a whole export is faster than one per image. One renderer renders one
// image at a time.
//
// The face and its frame do not depend on the caption: after a render the working image
// keeps them outside the rows the caption (or a blur or blend of the whole image) changed,
// and the next render of a style with the same face (FaceKey) paints the face again only in
// those rows. A render gives the same bytes whether it reuses the face or not.

#include <QFont>
#include <QImage>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "renderer/buttonstyle.h"
#include "renderer/contrast.h"
#include "renderer/gradients.h"
#include "renderer/raster.h"
#include "renderer/shape.h"

struct RenderOptions {
    // The anti-alias factor S; nullopt renders at the style's Sampling.
    std::optional<int> sampling;
    // The output scale k: every step draws at the working factor k S and the reduction is
    // by S, into a kW x kH image. 1 is the button's own size.
    int scale = 1;
    // The key colour (resolved) of an alpha channel: with it the render also gives the
    // keyed image (raster::KeyedReduction).
    std::optional<TColor> alphaKey;
    // The room around the button in the image, in pixels of scale 1: nullopt is the style's
    // own (ShadowMargins). Margins smaller than the style's drop shadow cut the shadow off.
    // An export gives every state of a caption the same, so that the states' images match.
    std::optional<ImageMargins> margins;
    // Give the image with alpha (`keyed`) also where the style has no key, shape or drop
    // shadow (another state of the same export has them): it is opaque on the button.
    bool withAlpha = false;
    // Called where a render lets a user interface process pending messages (once at its
    // start, once per ring of the glossy border). Headless callers leave it empty.
    std::function<void()> processEvents;
    // Also measure the caption's contrast against its face in the finished image
    // (RenderedButton::contrast). It draws the caption's mask once more and reduces it; a
    // render that does not ask does neither.
    bool contrast = false;
};

// The images of a render. Without real alpha (no shape, drop shadow, margins or withAlpha)
// they are W x H (kW x kH at scale k); with it they are grown by the margins on each side.
struct RenderedButton {
    // RGB32: what the button shows; with real alpha the keyed image over the style's matte.
    QImage final;
    QImage result;  // the same pixels as 24-bit BGR, the image the writers encode
    // ARGB32, not premultiplied, with an alpha key or real alpha: the key colour made
    // transparent, and the shape's coverage over the drop shadow's own alpha.
    QImage keyed;
    QRect buttonBox;           // where the button lies in the images
    TRect textRect, faceRect;  // on the working image
    // The style draws a 3D extrusion, which switches its shadow off for good: the live
    // button clears its Shadowed property after such a render.
    bool shadowSwitchedOff = false;
    // With RenderOptions::contrast: the caption's contrast in the image (contrast.h), none
    // for a caption without text or face pixels.
    std::optional<CaptionContrast> contrast;
};

class ButtonRenderer : private ButtonStyle {
  public:
    ButtonRenderer() = default;
    ButtonRenderer(const ButtonRenderer&) = delete;
    ButtonRenderer& operator=(const ButtonRenderer&) = delete;

    // Renders `caption` in `style`. A width or height below 1 gives empty images. A render
    // that RenderFits refuses on this machine fails before it allocates anything; any
    // failing step throws BrevinError.
    RenderedButton Render(const ButtonStyle& style, const QString& caption,
                          const RenderOptions& options = {});

    // Scratch layers of the last render, exposed for inspection.
    const QImage& WorkImage() const { return FWorkImage; }
    const QImage& TextLayer() const { return FTextLayer; }
    const QImage& TextMask() const { return FTextMask; }

  private:
    void ProcessEvents() {
        if (FProcessEvents) FProcessEvents();
    }
    void ReleaseUnusedLayers();
    void ComputeRects();
    // What the face, its frame and its ring are drawn from. Colours are resolved, so that a
    // system colour that changes its value changes the key.
    struct FaceKey {
        int s = 0, ws = 0, hs = 0, width = 0, height = 0;
        TRect faceRect;
        bool shaped = false;
        shape::RoundedRect outline;
        int borderWidth = 0, bevelWidth = 0, fase = 0, ringWidth = 0;
        TColor border = 0, color = 0, colorBegin = 0, colorEnd = 0, bevelUpper = 0, bevelDown = 0,
               ring = 0;
        bool useGradient = false, glossy = false;
        TGradientStyle gradient = zngsHorizontal;
        TBevelStyle bevel = znbsNone;
        TGlossyBorderStyle glossyStyle = zngbUp;
        bool operator==(const FaceKey& o) const;
    };
    // The key of the render in progress (after ComputeRects and the outline); nullopt for a
    // face that is not kept (a face texture, painted whole).
    std::optional<FaceKey> FaceKeyOfRender() const;
    // Marks the rows of `r` (clipped to the working image) as changed by this render.
    void MarkChanged(const TRect& r);
    void MarkAllChanged() { MarkChanged({0, 0, FWS, FHS}); }
    bool CaptionDrawsOnWorkImage() const;
    void PaintFace(const TRect* rows);
    void DrawFaceGradient(const TRect* clip, const UnderFill* under);
    void PrepareButtonTexture();
    void PrepareTextTexture();
    void DrawCaption(unsigned flags);
    void DrawTextShadow(const QString& text, unsigned flags);
    void DrawRelief(const QString& text, unsigned flags);
    void DrawGradientText(const QString& text, unsigned flags);
    void DrawTextureText(const QString& text, unsigned flags);
    void DrawTextMask(const QString& text, unsigned flags);
    TRect MaskedArea() const;
    void CompositeCaption(const TRect& rows);
    void DrawBevelAndFrame(const TRect& rows);
    // The style's ring inside the outline, over the frame, within `rows`.
    void DrawRing(const TRect& rows);
    // The final pass over `finish`'s bands of rows and the reduction into the final image,
    // with the keyed image when there is a key.
    QImage Reduce(const std::function<void(int, int)>& finish, std::optional<TColor> key,
                  QImage& keyed);
    void SizeTextLayers();
    // The caption's contrast in `image` (final or keyed), the button at `origin` of it.
    std::optional<CaptionContrast> MeasureCaptionContrast(const QImage& image, QPoint origin);
    // The images with real alpha from the plain reduction (or out.keyed with a key): the
    // shape's coverage, the margins with the drop shadow under the button. Sets out.keyed
    // and out.buttonBox and gives the keyed image over the matte.
    QImage WithRealAlpha(const QImage& plain, const ImageMargins& margins, int k,
                         std::optional<TColor> key, RenderedButton& out);

    QString FCaption;
    unsigned FCaptionFlags = 0;  // the text flags the caption of the render was drawn with
    bool FShadowSwitchedOff = false;
    TRect FTextRect, FFaceRect;
    // The render has a shape, and its outline on the working image (a rectangle without).
    bool FShaped = false;
    shape::RoundedRect FOutline;
    int FS = 1, FWS = 0, FHS = 0;  // S, W*S and H*S of the render in progress
    int FReduce = 1;               // the reduction factor: the style's Sampling
    QFont FWorkFont;
    QImage FWorkImage, FTextLayer, FTextMask;
    // Outside these rectangles the text layer and the text mask are white.
    TRect FLayerInk, FMaskInk;
    bool FMaskDrawn = false;  // the mask of the render in progress is drawn
    // The pixels of the working image and the text layer for the steps that run in bands
    // (see raster::Pixels), taken on the rendering thread.
    raster::Pixels FWorkPixels, FLayerPixels;
    // The masked caption layers of the render in progress, composited in the final pass,
    // each inside its area: the gradient first, then the texture.
    struct CaptionPass {
        bool gradient = false, texture = false;
        TRect gradientArea, textureArea;
        std::optional<GradientBands> bands;  // a horizontal or vertical gradient, worked out
    } FCaptionPass;
    // A horizontal or vertical face gradient of the render in progress, worked out once.
    std::optional<GradientBands> FFaceBands;
    QImage FButtonTextureLayer, FTextTextureLayer;
    // What a texture layer was prepared from. A layer is prepared again only when one of
    // these changes, not for every render: the captions of a project share it.
    struct TextureLayerKey {
        qint64 texture = 0;  // QImage::cacheKey of the texture
        int style = 0, s = 0, w = 0, h = 0, x = 0, y = 0;
        bool keyed = false;
        bool operator==(const TextureLayerKey& o) const {
            return texture == o.texture && style == o.style && s == o.s && w == o.w && h == o.h &&
                   x == o.x && y == o.y && keyed == o.keyed;
        }
    };
    std::optional<TextureLayerKey> FButtonLayerKey, FTextLayerKey;
    // The face the working image holds outside rows FChangedTop to FChangedBottom - 1 (the
    // frame and ring pixels may hold the frame and ring instead: every render draws them
    // over the caption again). Nullopt when it holds no face to reuse.
    std::optional<FaceKey> FKeptFace;
    int FChangedTop = 0, FChangedBottom = 0;
    // The shape's coverage counts and the drop shadow's alpha of the last render with them,
    // and what they were made from; a render of the same outline, reduction and size (and
    // shadow) takes them again. Released for a style without them.
    struct CoverageKey {
        TRect rect;
        std::array<int64_t, 4> diameter{};
        int s = 0, w = 0, h = 0;
        bool operator==(const CoverageKey&) const = default;
    };
    struct ShadowKey {
        TRect rect;
        std::array<int64_t, 4> diameter{};
        int q = 0, opacity = 0, w = 0, h = 0;
        double sigma = 0;
        bool operator==(const ShadowKey&) const = default;
    };
    std::optional<CoverageKey> FCountsKey;
    std::vector<uint16_t> FCounts;
    std::optional<ShadowKey> FShadowKey;
    std::vector<uint8_t> FShadowAlpha;
    std::function<void()> FProcessEvents;
};

// Renders `caption` in `style` with a renderer of its own and gives the 24-bit image.
QImage RenderButton(const ButtonStyle& style, const QString& caption,
                    const RenderOptions& options = {});

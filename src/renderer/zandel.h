#pragma once
// TZandel: the button component. It holds a whole button style as properties and renders
// it into ResultBitmap.
//
// Setters store a changed value and emit repaintRequested(); a host (the work-area widget,
// or a headless caller) answers by calling Paint() or Render(). Rendering draws every layer
// on a working image S times larger than the button and averages it down (S = Sampling).

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "renderer/colors.h"
#include "renderer/enums.h"
#include "renderer/gradients.h"
#include "renderer/raster.h"
#include "renderer/textdraw.h"

// The largest side of a working image the renderer accepts, in pixels. A render that would
// need more fails with a message instead of allocating, and so does one whose images would
// not fit in the memory budget below.
constexpr int kMaxWorkSide = 32767;

// The memory the images of one render may take together, in bytes, on a machine with
// `physicalBytes` of memory: half of it, and never more than 4 GiB.
int64_t RenderMemoryBudget(int64_t physicalBytes);
// This machine's physical memory in bytes; 2 GiB when the system does not tell.
int64_t PhysicalMemoryBytes();

class TZandel : public QObject {
    Q_OBJECT

  public:
    explicit TZandel(QObject* parent = nullptr);
    ~TZandel() override;

    // ---- own properties, in declaration order ----
    TTextStyle TextStyle() const { return FTextStyle; }
    void SetTextStyle(TTextStyle v) { Assign(FTextStyle, v); }
    TBevelStyle BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelStyle v) { Assign(FBevelInner, v); }
    TButtonTextureStyle ButtonTextureStyle() const { return FButtonTextureStyle; }
    void SetButtonTextureStyle(TButtonTextureStyle v) { Assign(FButtonTextureStyle, v); }
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int v) { Assign(FBevelWidth, v); }
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int v) { Assign(FBorderWidth, v); }
    int LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(int v) { Assign(FLeftMargin, v); }
    int RightMargin() const { return FRightMargin; }
    void SetRightMargin(int v) { Assign(FRightMargin, v); }
    int TopMargin() const { return FTopMargin; }
    void SetTopMargin(int v) { Assign(FTopMargin, v); }
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor v) { Assign(FBorderColor, v); }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v) { Assign(FAutoSize, v); }
    bool Wordwrap() const { return FWordwrap; }
    void SetWordwrap(bool v) { Assign(FWordwrap, v); }
    int ShadowX() const { return FShadowX; }
    void SetShadowX(int v) { Assign(FShadowX, v); }
    int ShadowY() const { return FShadowY; }
    void SetShadowY(int v) { Assign(FShadowY, v); }
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor v) { Assign(FShadowColor, v); }
    bool Shadowed() const { return FShadowed; }
    void SetShadowed(bool v);
    int BlurRadius() const { return FBlurRadius; }
    void SetBlurRadius(int v) { Assign(FBlurRadius, v); }
    TColor ShadowLowerColor() const { return FShadowLowerColor; }
    void SetShadowLowerColor(TColor v) { Assign(FShadowLowerColor, v); }
    TColor ShadowUpperColor() const { return FShadowUpperColor; }
    void SetShadowUpperColor(TColor v) { Assign(FShadowUpperColor, v); }
    T3DStyle _3DStyle() const { return F3DStyle; }
    void Set_3DStyle(T3DStyle v);
    TColor _3DColor() const { return F3DColor; }
    void Set_3DColor(TColor v) { Assign(F3DColor, v); }
    int _3DDepth() const { return F3DDepth; }
    void Set_3DDepth(int v) { Assign(F3DDepth, v); }
    TColor BevelUpperColor() const { return FBevelUpperColor; }
    void SetBevelUpperColor(TColor v) { Assign(FBevelUpperColor, v); }
    TColor BevelDownColor() const { return FBevelDownColor; }
    void SetBevelDownColor(TColor v) { Assign(FBevelDownColor, v); }
    TColor ColorBegin() const { return FColorBegin; }
    void SetColorBegin(TColor v) { Assign(FColorBegin, v); }
    TColor ColorEnd() const { return FColorEnd; }
    void SetColorEnd(TColor v) { Assign(FColorEnd, v); }
    TGradientStyle GradientStyle() const { return FGradientStyle; }
    void SetGradientStyle(TGradientStyle v) { Assign(FGradientStyle, v); }
    bool UseGradient() const { return FUseGradient; }
    void SetUseGradient(bool v);
    bool UseGradText() const { return FUseGradText; }
    void SetUseGradText(bool v) { Assign(FUseGradText, v); }
    TColor BeginClrText() const { return FBeginClrText; }
    void SetBeginClrText(TColor v) { Assign(FBeginClrText, v); }
    TColor EndClrText() const { return FEndClrText; }
    void SetEndClrText(TColor v) { Assign(FEndClrText, v); }
    TGradientStyleText GradientStyleText() const { return FGradientStyleText; }
    void SetGradientStyleText(TGradientStyleText v) { Assign(FGradientStyleText, v); }
    int MinDim() const { return FMinDim; }
    void SetMinDim(int v) { FMinDim = v; }  // stored only
    bool GlossyBorder() const { return FGlossyBorder; }
    void SetGlossyBorder(bool v) { Assign(FGlossyBorder, v); }
    int Fase() const { return FFase; }
    void SetFase(int v) { Assign(FFase, v); }
    TGlossyBorderStyle GlossyBorderStyle() const { return FGlossyBorderStyle; }
    void SetGlossyBorderStyle(TGlossyBorderStyle v) { Assign(FGlossyBorderStyle, v); }
    bool UseBitMapButton() const { return FUseBitMapButton; }
    void SetUseBitMapButton(bool v) { Assign(FUseBitMapButton, v); }
    bool UseBitMapText() const { return FUseBitMapText; }
    void SetUseBitMapText(bool v) { Assign(FUseBitMapText, v); }
    int BevelIntensity() const { return FBevelIntensity; }
    void SetBevelIntensity(int v) { Assign(FBevelIntensity, v); }
    bool UseButtonBitMapTransparent() const { return FUseButtonBitMapTransparent; }
    void SetUseButtonBitMapTransparent(bool v) { Assign(FUseButtonBitMapTransparent, v); }
    int PosXBBitMap() const { return FPosXBBitMap; }
    void SetPosXBBitMap(int v) { Assign(FPosXBBitMap, v); }
    int PosYBBitMap() const { return FPosYBBitMap; }
    void SetPosYBBitMap(int v) { Assign(FPosYBBitMap, v); }
    bool UseTransparent() const { return FUseTransparent; }
    void SetUseTransparent(bool v) { Assign(FUseTransparent, v); }
    TColor CanvasColor() const { return FCanvasColor; }
    void SetCanvasColor(TColor v) { Assign(FCanvasColor, v); }
    int TransPercent() const { return FTransPercent; }
    void SetTransPercent(int v) { Assign(FTransPercent, v); }
    int Hoogte() const { return FHoogte; }
    void SetHoogte(int v);
    int Breedte() const { return FBreedte; }
    void SetBreedte(int v);
    bool AntiAliasFont() const { return FAntiAliasFont; }
    void SetAntiAliasFont(bool v) { Assign(FAntiAliasFont, v); }
    TZLPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TZLPixelFormat v) { FPixelFormat = v; }  // stored only
    int Sampling() const { return FSampling; }
    void SetSampling(int v) { Assign(FSampling, v); }

    // ---- properties of the caption-bearing control ----
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& v) { Assign(FCaption, v); }
    const CaptionFont& Font() const { return FFont; }
    void SetFont(const CaptionFont& v) { Assign(FFont, v); }
    TColor Color() const { return FColor; }
    void SetColor(TColor v) { Assign(FColor, v); }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v) { Assign(FAlignment, v); }
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout v) { Assign(FLayout, v); }
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool v) { Assign(FShowAccelChar, v); }
    int Width() const { return FWidth; }
    void SetWidth(int v);
    int Height() const { return FHeight; }
    void SetHeight(int v);
    int Left() const { return FLeft; }
    void SetLeft(int v);
    int Top() const { return FTop; }
    void SetTop(int v);
    bool Visible() const { return FVisible; }
    void SetVisible(bool v);

    // ---- texts the host keeps with the button; the component never reads them ----
    QString ButtonTextureFile, TextTextureFile, LastImageFile, LastSaveFolder;

    // ---- public operations ----
    void SetButtonTexture(const QImage* image);
    void SetTextTexture(const QImage* image);
    void SwapFaceColors();
    void SwapTextColors();
    // Takes every property of `from`, its texture images and the texts kept with it, at
    // once and without the side effects of the single setters, so the result does not
    // depend on what this button held before. Requests one repaint.
    void AssignProperties(const TZandel& from);

    // Renders the whole button. On success ResultBitmap (and FinalImage) hold the new image.
    // A failing step throws BrevinError; the previous images are then kept. A width or
    // height below 1 gives an empty image. A render that RenderFits refuses on this machine
    // fails before it allocates anything.
    void Render();
    // The bytes that the images of a render of the current properties take together: the
    // working image, the layers and masks the style uses with the parts of textures it
    // converts, the blur's rows and the finished images. Layers the style does not use are
    // not held; the textures themselves are held whether a render runs or not.
    int64_t RenderBytes() const;
    // Whether a render of the current properties may run on a machine with `physicalBytes`
    // of memory: S at least 1, every side within kMaxWorkSide and RenderBytes() within
    // RenderMemoryBudget(physicalBytes).
    bool RenderFits(int64_t physicalBytes) const;
    // The paint request of the host: renders unless a render is running (Busy), in which
    // case nothing is drawn and the request is dropped. Returns whether it rendered.
    bool Paint();

    bool Busy() const { return FBusy; }
    const QImage& ResultBitmap() const { return FResultBitmap; }  // W x H, 24-bit BGR
    const QImage& FinalImage() const { return FFinalImage; }      // W x H, what the control shows
    const TRect& TextRect() const { return FTextRect; }
    const TRect& FaceRect() const { return FFaceRect; }
    const QImage& ButtonTexture() const { return FButtonTexture; }
    const QImage& TextTexture() const { return FTextTexture; }
    // Scratch layers, exposed for inspection.
    const QImage& WorkImage() const { return FWorkImage; }
    const QImage& TextLayer() const { return FTextLayer; }
    const QImage& TextMask() const { return FTextMask; }

    // Called where a render lets the user interface process pending messages (once at its
    // start, once per ring of the glossy border). Headless callers leave it empty.
    void SetProcessEventsHook(std::function<void()> hook) { FProcessEvents = std::move(hook); }

    // The text-drawing flags that the render builds from Alignment and Layout.
    unsigned BaseTextFlags() const;

  signals:
    void repaintRequested();
    void DimChanged(int Width, int Height);
    void ShadowChanged(bool UseGradient);
    void GradientChanged(bool Shadowed);
    void geometryChanged();
    void busyChanged(bool busy);

  private:
    template <typename T>
    void Assign(T& field, const T& value) {
        if (field == value) return;
        field = value;
        RequestRepaint();
    }
    void RequestRepaint() { emit repaintRequested(); }
    void ProcessEvents() {
        if (FProcessEvents) FProcessEvents();
    }

    // Render steps.
    [[noreturn]] void ThrowTooBig() const;
    void ReleaseUnusedLayers();
    // TextRect and FaceRect of a render at sampling S.
    void RectsAt(int S, TRect& text, TRect& face) const;
    void ComputeRects();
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
    void Reduce(const std::function<void(int, int)>& finish);
    void SizeTextLayers();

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

    QString FCaption;
    CaptionFont FFont;
    TColor FColor = clSilver;
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlCenter;
    bool FShowAccelChar = true;
    int FWidth = 300, FHeight = 100, FLeft = 0, FTop = 0;
    bool FVisible = true;

    bool FBusy = false;
    TRect FTextRect, FFaceRect;
    int FS = 1, FWS = 0, FHS = 0;  // S, W*S and H*S of the render in progress
    QFont FWorkFont;
    QImage FWorkImage, FFinalImage, FResultBitmap, FTextLayer, FTextMask;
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
    QImage FButtonTexture, FTextTexture, FButtonTextureLayer, FTextTextureLayer;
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
    std::function<void()> FProcessEvents;
};

// Gives a button the values with which the main window's button starts, before any
// settings or project are applied.
void ApplyMainWindowValues(TZandel& button);

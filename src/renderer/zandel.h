#pragma once
// TZandel: the button component. It holds a whole button style (a ButtonStyle) as
// properties, with a caption and a place on screen, and renders it into ResultBitmap
// through a ButtonRenderer of its own.
//
// Setters store a changed value and emit repaintRequested(); a headless host answers by
// calling Paint() or Render(). The work-area widget renders the Style() value on a worker
// thread instead and hands the images to TakeRender on the window thread. Exports render
// the Style() value with a renderer of their own and leave this button alone.

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "renderer/buttonrenderer.h"
#include "renderer/buttonstyle.h"

class TZandel : public QObject {
    Q_OBJECT

  public:
    explicit TZandel(QObject* parent = nullptr);
    ~TZandel() override;

    // ---- own properties, in declaration order ----
    TTextStyle TextStyle() const { return FStyle.FTextStyle; }
    void SetTextStyle(TTextStyle v) { Assign(FStyle.FTextStyle, v); }
    TBevelStyle BevelInner() const { return FStyle.FBevelInner; }
    void SetBevelInner(TBevelStyle v) { Assign(FStyle.FBevelInner, v); }
    TButtonTextureStyle ButtonTextureStyle() const { return FStyle.FButtonTextureStyle; }
    void SetButtonTextureStyle(TButtonTextureStyle v) { Assign(FStyle.FButtonTextureStyle, v); }
    int BevelWidth() const { return FStyle.FBevelWidth; }
    void SetBevelWidth(int v) { Assign(FStyle.FBevelWidth, v); }
    int BorderWidth() const { return FStyle.FBorderWidth; }
    void SetBorderWidth(int v) { Assign(FStyle.FBorderWidth, v); }
    int LeftMargin() const { return FStyle.FLeftMargin; }
    void SetLeftMargin(int v) { Assign(FStyle.FLeftMargin, v); }
    int RightMargin() const { return FStyle.FRightMargin; }
    void SetRightMargin(int v) { Assign(FStyle.FRightMargin, v); }
    int TopMargin() const { return FStyle.FTopMargin; }
    void SetTopMargin(int v) { Assign(FStyle.FTopMargin, v); }
    TColor BorderColor() const { return FStyle.FBorderColor; }
    void SetBorderColor(TColor v) { Assign(FStyle.FBorderColor, v); }
    bool AutoSize() const { return FStyle.FAutoSize; }
    void SetAutoSize(bool v) { Assign(FStyle.FAutoSize, v); }
    bool Wordwrap() const { return FStyle.FWordwrap; }
    void SetWordwrap(bool v) { Assign(FStyle.FWordwrap, v); }
    int ShadowX() const { return FStyle.FShadowX; }
    void SetShadowX(int v) { Assign(FStyle.FShadowX, v); }
    int ShadowY() const { return FStyle.FShadowY; }
    void SetShadowY(int v) { Assign(FStyle.FShadowY, v); }
    TColor ShadowColor() const { return FStyle.FShadowColor; }
    void SetShadowColor(TColor v) { Assign(FStyle.FShadowColor, v); }
    bool Shadowed() const { return FStyle.FShadowed; }
    void SetShadowed(bool v);
    int BlurRadius() const { return FStyle.FBlurRadius; }
    void SetBlurRadius(int v) { Assign(FStyle.FBlurRadius, v); }
    TColor ShadowLowerColor() const { return FStyle.FShadowLowerColor; }
    void SetShadowLowerColor(TColor v) { Assign(FStyle.FShadowLowerColor, v); }
    TColor ShadowUpperColor() const { return FStyle.FShadowUpperColor; }
    void SetShadowUpperColor(TColor v) { Assign(FStyle.FShadowUpperColor, v); }
    T3DStyle _3DStyle() const { return FStyle.F3DStyle; }
    void Set_3DStyle(T3DStyle v);
    TColor _3DColor() const { return FStyle.F3DColor; }
    void Set_3DColor(TColor v) { Assign(FStyle.F3DColor, v); }
    int _3DDepth() const { return FStyle.F3DDepth; }
    void Set_3DDepth(int v) { Assign(FStyle.F3DDepth, v); }
    TColor BevelUpperColor() const { return FStyle.FBevelUpperColor; }
    void SetBevelUpperColor(TColor v) { Assign(FStyle.FBevelUpperColor, v); }
    TColor BevelDownColor() const { return FStyle.FBevelDownColor; }
    void SetBevelDownColor(TColor v) { Assign(FStyle.FBevelDownColor, v); }
    TColor ColorBegin() const { return FStyle.FColorBegin; }
    void SetColorBegin(TColor v) { Assign(FStyle.FColorBegin, v); }
    TColor ColorEnd() const { return FStyle.FColorEnd; }
    void SetColorEnd(TColor v) { Assign(FStyle.FColorEnd, v); }
    TGradientStyle GradientStyle() const { return FStyle.FGradientStyle; }
    void SetGradientStyle(TGradientStyle v) { Assign(FStyle.FGradientStyle, v); }
    bool UseGradient() const { return FStyle.FUseGradient; }
    void SetUseGradient(bool v);
    bool UseGradText() const { return FStyle.FUseGradText; }
    void SetUseGradText(bool v) { Assign(FStyle.FUseGradText, v); }
    TColor BeginClrText() const { return FStyle.FBeginClrText; }
    void SetBeginClrText(TColor v) { Assign(FStyle.FBeginClrText, v); }
    TColor EndClrText() const { return FStyle.FEndClrText; }
    void SetEndClrText(TColor v) { Assign(FStyle.FEndClrText, v); }
    TGradientStyleText GradientStyleText() const { return FStyle.FGradientStyleText; }
    void SetGradientStyleText(TGradientStyleText v) { Assign(FStyle.FGradientStyleText, v); }
    int MinDim() const { return FStyle.FMinDim; }
    void SetMinDim(int v) { FStyle.FMinDim = v; }  // stored only
    bool GlossyBorder() const { return FStyle.FGlossyBorder; }
    void SetGlossyBorder(bool v) { Assign(FStyle.FGlossyBorder, v); }
    int Fase() const { return FStyle.FFase; }
    void SetFase(int v) { Assign(FStyle.FFase, v); }
    TGlossyBorderStyle GlossyBorderStyle() const { return FStyle.FGlossyBorderStyle; }
    void SetGlossyBorderStyle(TGlossyBorderStyle v) { Assign(FStyle.FGlossyBorderStyle, v); }
    bool UseBitMapButton() const { return FStyle.FUseBitMapButton; }
    void SetUseBitMapButton(bool v) { Assign(FStyle.FUseBitMapButton, v); }
    bool UseBitMapText() const { return FStyle.FUseBitMapText; }
    void SetUseBitMapText(bool v) { Assign(FStyle.FUseBitMapText, v); }
    int BevelIntensity() const { return FStyle.FBevelIntensity; }
    void SetBevelIntensity(int v) { Assign(FStyle.FBevelIntensity, v); }
    bool UseButtonBitMapTransparent() const { return FStyle.FUseButtonBitMapTransparent; }
    void SetUseButtonBitMapTransparent(bool v) { Assign(FStyle.FUseButtonBitMapTransparent, v); }
    int PosXBBitMap() const { return FStyle.FPosXBBitMap; }
    void SetPosXBBitMap(int v) { Assign(FStyle.FPosXBBitMap, v); }
    int PosYBBitMap() const { return FStyle.FPosYBBitMap; }
    void SetPosYBBitMap(int v) { Assign(FStyle.FPosYBBitMap, v); }
    bool UseTransparent() const { return FStyle.FUseTransparent; }
    void SetUseTransparent(bool v) { Assign(FStyle.FUseTransparent, v); }
    TColor CanvasColor() const { return FStyle.FCanvasColor; }
    void SetCanvasColor(TColor v) { Assign(FStyle.FCanvasColor, v); }
    int TransPercent() const { return FStyle.FTransPercent; }
    void SetTransPercent(int v) { Assign(FStyle.FTransPercent, v); }
    int Hoogte() const { return FStyle.FHoogte; }
    void SetHoogte(int v);
    int Breedte() const { return FStyle.FBreedte; }
    void SetBreedte(int v);
    bool AntiAliasFont() const { return FStyle.FAntiAliasFont; }
    void SetAntiAliasFont(bool v) { Assign(FStyle.FAntiAliasFont, v); }
    TZLPixelFormat PixelFormat() const { return FStyle.FPixelFormat; }
    void SetPixelFormat(TZLPixelFormat v) { FStyle.FPixelFormat = v; }  // stored only
    int Sampling() const { return FStyle.FSampling; }
    void SetSampling(int v) { Assign(FStyle.FSampling, v); }
    int ShapeRadius() const { return FStyle.FShapeRadius; }
    void SetShapeRadius(int v) { Assign(FStyle.FShapeRadius, v); }
    unsigned ShapeCorners() const { return FStyle.FShapeCorners; }
    void SetShapeCorners(unsigned v) { Assign(FStyle.FShapeCorners, v); }
    bool ShapePill() const { return FStyle.FShapePill; }
    void SetShapePill(bool v) { Assign(FStyle.FShapePill, v); }
    TColor ShapeMatte() const { return FStyle.FShapeMatte; }
    void SetShapeMatte(TColor v) { Assign(FStyle.FShapeMatte, v); }
    bool DropShadow() const { return FStyle.FDropShadow; }
    void SetDropShadow(bool v) { Assign(FStyle.FDropShadow, v); }
    int DropShadowX() const { return FStyle.FDropShadowX; }
    void SetDropShadowX(int v) { Assign(FStyle.FDropShadowX, v); }
    int DropShadowY() const { return FStyle.FDropShadowY; }
    void SetDropShadowY(int v) { Assign(FStyle.FDropShadowY, v); }
    int DropShadowBlur() const { return FStyle.FDropShadowBlur; }
    void SetDropShadowBlur(int v) { Assign(FStyle.FDropShadowBlur, v); }
    int DropShadowSpread() const { return FStyle.FDropShadowSpread; }
    void SetDropShadowSpread(int v) { Assign(FStyle.FDropShadowSpread, v); }
    TColor DropShadowColor() const { return FStyle.FDropShadowColor; }
    void SetDropShadowColor(TColor v) { Assign(FStyle.FDropShadowColor, v); }
    int DropShadowOpacity() const { return FStyle.FDropShadowOpacity; }
    void SetDropShadowOpacity(int v) { Assign(FStyle.FDropShadowOpacity, v); }
    int RingWidth() const { return FStyle.FRingWidth; }
    void SetRingWidth(int v) { Assign(FStyle.FRingWidth, v); }
    TColor RingColor() const { return FStyle.FRingColor; }
    void SetRingColor(TColor v) { Assign(FStyle.FRingColor, v); }

    // ---- properties of the caption-bearing control ----
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& v) { Assign(FCaption, v); }
    const CaptionFont& Font() const { return FStyle.FFont; }
    void SetFont(const CaptionFont& v) { Assign(FStyle.FFont, v); }
    TColor Color() const { return FStyle.FColor; }
    void SetColor(TColor v) { Assign(FStyle.FColor, v); }
    TAlignment Alignment() const { return FStyle.FAlignment; }
    void SetAlignment(TAlignment v) { Assign(FStyle.FAlignment, v); }
    TTextLayout Layout() const { return FStyle.FLayout; }
    void SetLayout(TTextLayout v) { Assign(FStyle.FLayout, v); }
    bool ShowAccelChar() const { return FStyle.FShowAccelChar; }
    void SetShowAccelChar(bool v) { Assign(FStyle.FShowAccelChar, v); }
    int Width() const { return FStyle.FWidth; }
    void SetWidth(int v);
    int Height() const { return FStyle.FHeight; }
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
    // ButtonStyle::RenderBytes and RenderFits of the current properties.
    int64_t RenderBytes() const { return FStyle.RenderBytes(); }
    bool RenderFits(int64_t physicalBytes) const { return FStyle.RenderFits(physicalBytes); }
    // The paint request of the host: renders unless a render is running (Busy), in which
    // case nothing is drawn and the request is dropped. Returns whether it rendered.
    bool Paint();
    // Takes the images of a render of the style made elsewhere (the work area renders the
    // style value on a worker) as Render() would have made them, with RenderOptions::contrast
    // and the button's alpha key. `current`: the render is of the style the button has now,
    // so that a 3D extrusion switching the shadow off holds for it.
    void TakeRender(RenderedButton rendered, bool current);
    // A render made elsewhere failed: the images are kept, the contrast is none.
    void TakeFailedRender() { FContrast.reset(); }

    bool Busy() const { return FBusy; }
    const QImage& ResultBitmap() const { return FResultBitmap; }  // W x H, 24-bit BGR
    const QImage& FinalImage() const { return FFinalImage; }      // W x H, what the control shows
    // With an alpha key, renders also make KeyedImage: the final image with an alpha
    // channel from the key (raster::KeyedReduction), for a host that shows the alpha. It
    // changes neither ResultBitmap nor FinalImage.
    std::optional<TColor> AlphaKey() const { return FAlphaKey; }
    void SetAlphaKey(std::optional<TColor> key) { Assign(FAlphaKey, key); }
    const QImage& KeyedImage() const { return FKeyedImage; }
    // With it on, every render also measures the caption's contrast (RenderOptions::contrast),
    // given by Contrast() until the next render.
    void SetMeasureContrast(bool on) { FMeasureContrast = on; }
    const std::optional<CaptionContrast>& Contrast() const { return FContrast; }
    const TRect& TextRect() const { return FTextRect; }
    const TRect& FaceRect() const { return FFaceRect; }
    const QImage& ButtonTexture() const { return FStyle.FButtonTexture; }
    const QImage& TextTexture() const { return FStyle.FTextTexture; }
    // Scratch layers of the last render, exposed for inspection.
    const QImage& WorkImage() const { return FRenderer.WorkImage(); }
    const QImage& TextLayer() const { return FRenderer.TextLayer(); }
    const QImage& TextMask() const { return FRenderer.TextMask(); }

    // The style as a value, for renders that leave this button alone.
    const ButtonStyle& Style() const { return FStyle; }

    // Called where a render lets the user interface process pending messages (once at its
    // start, once per ring of the glossy border). Headless callers leave it empty.
    void SetProcessEventsHook(std::function<void()> hook) { FProcessEvents = std::move(hook); }

    // The text-drawing flags that the render builds from Alignment and Layout.
    unsigned BaseTextFlags() const { return FStyle.BaseTextFlags(); }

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

    ButtonStyle FStyle;
    QString FCaption;
    int FLeft = 0, FTop = 0;
    bool FVisible = true;

    bool FBusy = false;
    TRect FTextRect, FFaceRect;
    QImage FFinalImage, FResultBitmap, FKeyedImage;
    std::optional<TColor> FAlphaKey;
    bool FMeasureContrast = false;
    std::optional<CaptionContrast> FContrast;
    ButtonRenderer FRenderer;
    std::function<void()> FProcessEvents;
};

// Gives a button the values with which the main window's button starts, before any
// settings or project are applied.
void ApplyMainWindowValues(TZandel& button);

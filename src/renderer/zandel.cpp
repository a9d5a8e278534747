#include "renderer/zandel.h"

#include <utility>

namespace {

// Marks the component busy for the lifetime of a render, also when a step throws.
class BusyScope {
  public:
    BusyScope(bool& flag, TZandel* owner) : flag_(flag), owner_(owner) {
        flag_ = true;
        emit owner_->busyChanged(true);
    }
    ~BusyScope() {
        flag_ = false;
        emit owner_->busyChanged(false);
    }

  private:
    bool& flag_;
    TZandel* owner_;
};

}  // namespace

// The images are made by the renders that use them.
TZandel::TZandel(QObject* parent) : QObject(parent) {}

TZandel::~TZandel() = default;

// ---------------------------------------------------------------------------------------
// Setters with side effects

void TZandel::SetShadowed(bool v) {
    if (!FStyle.SetShadowed(v)) return;
    RequestRepaint();
    emit ShadowChanged(FStyle.FUseGradient);
}

void TZandel::SetUseGradient(bool v) {
    if (!FStyle.SetUseGradient(v)) return;
    RequestRepaint();
    emit GradientChanged(FStyle.FShadowed);
}

void TZandel::Set_3DStyle(T3DStyle v) {
    if (!FStyle.Set3DStyle(v)) return;
    RequestRepaint();
}

void TZandel::SetHoogte(int v) {
    if (FStyle.FHoogte == v) return;
    SetHeight(v);
    FStyle.FHoogte = v;
    emit DimChanged(FStyle.FWidth, FStyle.FHeight);
}

void TZandel::SetBreedte(int v) {
    if (FStyle.FBreedte == v) return;
    SetWidth(v);
    FStyle.FBreedte = v;
    emit DimChanged(FStyle.FWidth, FStyle.FHeight);
}

void TZandel::SetWidth(int v) {
    if (FStyle.FWidth == v) return;
    FStyle.FWidth = v;
    emit geometryChanged();
    RequestRepaint();
}

void TZandel::SetHeight(int v) {
    if (FStyle.FHeight == v) return;
    FStyle.FHeight = v;
    emit geometryChanged();
    RequestRepaint();
}

void TZandel::SetLeft(int v) {
    if (FLeft == v) return;
    FLeft = v;
    emit geometryChanged();
}

void TZandel::SetTop(int v) {
    if (FTop == v) return;
    FTop = v;
    emit geometryChanged();
}

void TZandel::SetVisible(bool v) {
    if (FVisible == v) return;
    FVisible = v;
    emit geometryChanged();
}

// ---------------------------------------------------------------------------------------
// Public operations

// The texture layers are prepared by the next render that uses them, which prepares them
// anyway: none is held for a style that does not show it. The image is shared, not
// copied: a texture may take hundreds of megabytes, and the renderer only reads it, so
// a caller that changes its image afterwards changes its own copy.
void TZandel::SetButtonTexture(const QImage* image) {
    FStyle.FButtonTexture = image ? *image : QImage();
    RequestRepaint();
}

void TZandel::SetTextTexture(const QImage* image) {
    FStyle.FTextTexture = image ? *image : QImage();
    RequestRepaint();
}

void TZandel::AssignProperties(const TZandel& from) {
    if (&from == this) return;
    const bool moved = FStyle.FWidth != from.FStyle.FWidth ||
                       FStyle.FHeight != from.FStyle.FHeight || FLeft != from.FLeft ||
                       FTop != from.FTop || FVisible != from.FVisible;
    FStyle = from.FStyle;
    FCaption = from.FCaption;
    FLeft = from.FLeft;
    FTop = from.FTop;
    FVisible = from.FVisible;
    ButtonTextureFile = from.ButtonTextureFile;
    TextTextureFile = from.TextTextureFile;
    LastImageFile = from.LastImageFile;
    LastSaveFolder = from.LastSaveFolder;
    if (moved) emit geometryChanged();
    RequestRepaint();
}

void TZandel::SwapFaceColors() {
    std::swap(FStyle.FColorBegin, FStyle.FColorEnd);
    RequestRepaint();
}

void TZandel::SwapTextColors() {
    std::swap(FStyle.FBeginClrText, FStyle.FEndClrText);
    RequestRepaint();
}
bool TZandel::Paint() {
    if (FBusy) return false;
    Render();
    return true;
}

void TZandel::Render() {
    if (FBusy) return;
    if (FStyle.FWidth < 1 || FStyle.FHeight < 1) {
        // Nothing to draw: the finished image has the button's (empty) size.
        FFinalImage = QImage();
        FResultBitmap = QImage();
        FKeyedImage = QImage();
        FContrast.reset();
        return;
    }
    // Pending messages that arrive during the render may ask for paints; they are dropped
    // (Busy).
    BusyScope busy(FBusy, this);
    RenderOptions options;
    options.alphaKey = FAlphaKey;
    options.processEvents = FProcessEvents;
    options.contrast = FMeasureContrast;
    FContrast.reset();
    TakeRender(FRenderer.Render(FStyle, FCaption, options), /*current=*/true);
}

void TZandel::TakeRender(RenderedButton r, bool current) {
    FFinalImage = std::move(r.final);
    FResultBitmap = std::move(r.result);
    FKeyedImage = std::move(r.keyed);
    FTextRect = r.textRect;
    FFaceRect = r.faceRect;
    FContrast = r.contrast;
    if (current && r.shadowSwitchedOff) FStyle.FShadowed = false;
}

// ---------------------------------------------------------------------------------------

void ApplyMainWindowValues(TZandel& b) {
    b.SetBevelInner(znbsRaised);
    b.SetButtonTextureStyle(zntsTile);
    b.SetBevelWidth(0);
    b.SetShadowX(0);
    b.SetShadowY(0);
    b.SetShadowColor(clInactiveCaptionText);
    b.SetBlurRadius(5);
    b.SetBevelDownColor(clBackground);
    b.SetBeginClrText(clMaroon);
    b.SetEndClrText(clYellow);
    b.SetGradientStyleText(zngsVerticalT);
    b.SetMinDim(3);
    b.SetCanvasColor(0x00CFB78F);
    b.SetTransPercent(45);
    b.SetSampling(2);
    b.SetCaption(QStringLiteral("Brevin"));
    CaptionFont f;
    f.name = QStringLiteral("Tahoma");
    f.size = 48;
    f.bold = true;
    f.color = 0x00004FF2;
    f.charset = 0;
    b.SetFont(f);
    b.SetColor(0x00829AA2);
    b.SetAlignment(taCenter);
    b.SetLayout(tlCenter);
    b.SetShowAccelChar(false);
    b.SetWidth(300);
    b.SetHeight(113);
    b.SetLeft(25);
    b.SetTop(24);
}

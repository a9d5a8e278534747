#include "renderer/buttonrenderer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "renderer/effects.h"
#include "renderer/gradients.h"
#include "renderer/shape.h"

namespace {

int Scaled(int value, int s) {
    return ScaledLength(value, s);
}

// Makes the image w x h for a caller that repaints all of it: one of another size is let go
// before the new one is made, which is white.
void Remake(QImage& image, int w, int h) {
    if (image.size() == QSize(w, h)) return;
    image = QImage();
    image = raster::NewImage(w, h);
}

}  // namespace

void ButtonRenderer::ReleaseUnusedLayers() {
    if (!FUseBitMapButton) {
        FButtonTextureLayer = QImage();
        FButtonLayerKey.reset();
    }
    if (!FUseBitMapText) {
        FTextTextureLayer = QImage();
        FTextLayerKey.reset();
    }
    if (!HasShape()) {
        std::vector<uint16_t>().swap(FCounts);
        FCountsKey.reset();
    }
    if (!FDropShadow) {
        std::vector<uint8_t>().swap(FShadowAlpha);
        FShadowKey.reset();
    }
    if (!FUseGradText && !FUseBitMapText) {
        FTextLayer = QImage();
        FTextMask = QImage();
        FLayerInk = FMaskInk = {};
    }
}

RenderedButton ButtonRenderer::Render(const ButtonStyle& style, const QString& caption,
                                      const RenderOptions& options) {
    static_cast<ButtonStyle&>(*this) = style;
    // The style's textures are shared with the caller only while the render runs: a texture
    // the caller replaces is not kept alive by a renderer that is waiting for its next
    // render.
    struct DropTextures {
        ButtonStyle& style;
        ~DropTextures() { style.FButtonTexture = style.FTextTexture = QImage(); }
    } dropTextures{*this};
    if (options.sampling) FSampling = *options.sampling;
    FCaption = caption;
    FProcessEvents = options.processEvents;
    FShadowSwitchedOff = false;
    RenderedButton out;
    // At scale k every step draws at the working factor k S, and the reduction is by S.
    const int W = FWidth, H = FHeight, k = options.scale;
    const bool keyed = options.alphaKey.has_value();
    // Nothing to draw: the finished image has the button's (empty) size.
    if (W < 1 || H < 1) return out;
    if (!RenderFits(PhysicalMemoryBytes(), k, keyed)) ThrowTooBig(k);
    const int S = FSampling * k;

    FS = S;
    FReduce = FSampling;
    FWS = W * S;
    FHS = H * S;

    // 2. Working image and its font. Every render paints all of the working image, so one
    // of another size is let go before the new one is made; so are the layers this style
    // does not use.
    ReleaseUnusedLayers();
    // Kept coverage of another size than this render's images is let go before the render:
    // kept coverage of this size is within what the render's own would take.
    if (FCountsKey && QSize(FCountsKey->w, FCountsKey->h) != QSize(W * k, H * k)) {
        std::vector<uint16_t>().swap(FCounts);
        FCountsKey.reset();
    }
    if (FShadowKey && QSize(FShadowKey->w, FShadowKey->h) !=
                          ImageSize(k, options.margins ? *options.margins : ShadowMargins())) {
        std::vector<uint8_t>().swap(FShadowAlpha);
        FShadowKey.reset();
    }
    Remake(FWorkImage, FWS, FHS);
    if (FWorkImage.isNull()) ThrowTooBig(FS / FReduce);
    FWorkFont = MakeWorkingFont(FFont, S);

    // 3. Pending messages; paint requests arriving now are dropped (Busy).
    ProcessEvents();

    // 4.
    ComputeRects();
    FShaped = HasShape();
    FOutline = shape::OutlineOf(*this, FWS, FHS, S);

    // The face the working image keeps from the last render is reused when it is this
    // render's: only the rows that render changed get their face again. The blur reads the
    // whole image, frame pixels included, so a shadow needs the whole face painted anew.
    // Until this render has finished the working image keeps no face.
    const std::optional<FaceKey> faceKey = FaceKeyOfRender();
    const bool extrusion = (F3DStyle == znsdUp || F3DStyle == znsdDown) && Scaled(F3DDepth, S) >= 1;
    const bool blurs = FShadowed && !extrusion;
    // A face changed in all rows is painted whole, as without a kept face (the whole face at
    // once is faster than a clipped one for some gradients).
    const bool reuse = faceKey && FKeptFace && *FKeptFace == *faceKey && !blurs &&
                       (FChangedTop > 0 || FChangedBottom < FHS);
    const TRect faceRows =
        reuse ? TRect{0, FChangedTop, FWS, std::max(FChangedTop, FChangedBottom)} : TRect{};
    FKeptFace.reset();
    FChangedTop = FHS;
    FChangedBottom = 0;

    // 5.-8. The face. Drawing text onto the working image (and blurring it) needs the whole
    // face first; otherwise each band of rows gets its face in the final pass, just before
    // its caption, frame and reduction, while the band is in the cache.
    const bool faceFirst = FUseBitMapButton || CaptionDrawsOnWorkImage();
    FWorkPixels = raster::Pixels(FWorkImage);
    FFaceBands.reset();
    if (FGradientStyle == zngsHorizontal || FGradientStyle == zngsVertical)
        FFaceBands.emplace(FGradientStyle == zngsVertical, FWS, FHS, FColorBegin, FColorEnd);
    if (faceFirst) {
        if (!reuse)
            PaintFace(nullptr);
        else if (!faceRows.Empty())
            PaintFace(&faceRows);
    }

    // 9. Caption: what draws on the working image is drawn now; the masked layers are made
    // ready for the final pass.
    FMaskDrawn = false;
    FCaptionPass = {};
    DrawCaption(BaseTextFlags());

    // 10. Frame: the glossy border lets the user interface in once per ring.
    const int bevel = Scaled(FBevelWidth, S);
    if (!FUseBitMapButton && FGlossyBorder)
        for (int k = 0; k < bevel; ++k) ProcessEvents();

    // 11.-14. The final pass: per band of rows the face (when not painted yet), the masked
    // caption layers and the frame, then transparency and the reduction into the final
    // image, copied to the result. Bands run on two threads: the images' pixels are taken
    // here, once.
    FWorkPixels = raster::Pixels(FWorkImage);
    FLayerPixels = raster::Pixels(FTextLayer);
    QImage final = Reduce(
        [&](int y0, int y1) {
            const TRect rows{0, y0, std::max(FWS, FTextLayer.width()), y1};
            if (!faceFirst && !reuse) {
                PaintFace(&rows);
            } else if (!faceFirst) {
                const TRect face = rows.Intersected(faceRows);
                if (!face.Empty()) PaintFace(&face);
            }
            CompositeCaption(rows);
            if (!FUseBitMapButton) DrawBevelAndFrame(rows);
            DrawRing(rows);
        },
        options.alphaKey, out.keyed);
    // Rows of the text layers below the working image.
    if (FTextLayer.height() > FHS)
        CompositeCaption({0, FHS, std::max(FWS, FTextLayer.width()), FTextLayer.height()});
    // The blend of transparency is made on the working image, all of it.
    if (FUseTransparent) MarkAllChanged();
    FKeptFace = faceKey;
    out.buttonBox = QRect(0, 0, final.width(), final.height());
    const std::optional<ImageMargins> margins = options.margins;
    if (HasRealAlpha() || options.withAlpha || (margins && !margins->IsNull()))
        final =
            WithRealAlpha(final, margins ? *margins : ShadowMargins(), k, options.alphaKey, out);
    out.result = final.convertToFormat(QImage::Format_BGR888);
    out.final = std::move(final);
    if (options.contrast)
        out.contrast = MeasureCaptionContrast(out.keyed.isNull() ? out.final : out.keyed,
                                              out.buttonBox.topLeft());
    out.textRect = FTextRect;
    out.faceRect = FFaceRect;
    out.shadowSwitchedOff = FShadowSwitchedOff;
    return out;
}

bool ButtonRenderer::CaptionDrawsOnWorkImage() const {
    const bool extrusion =
        (F3DStyle == znsdUp || F3DStyle == znsdDown) && Scaled(F3DDepth, FS) >= 1;
    return extrusion || FShadowed || FTextStyle == zntsRaised || FTextStyle == zntsRecessed ||
           !FUseGradText;
}

void ButtonRenderer::PaintFace(const TRect* rows) {
    const int S = FS;
    const raster::Pixels& work = FWorkPixels;
    const TRect all{0, 0, FWS, FHS};
    const TRect clip = rows ? rows->Intersected(all) : all;
    if (clip.Empty()) return;

    // 5. Plain border.
    if (FBorderWidth > 0 && !FUseGradient)
        raster::FrameRings(work, all, FBorderColor, FBorderColor, Scaled(FBorderWidth, S), &clip);

    // 6. Face fill; the elliptic and rectangle gradients write it where their shapes
    // leave the face (an ordered face only), so that each pixel is written once.
    const bool faceUnder = FUseGradient && !FUseBitMapButton &&
                           (FGradientStyle == zngsElliptic || FGradientStyle == zngsRectangle) &&
                           FFaceRect.right >= FFaceRect.left && FFaceRect.bottom >= FFaceRect.top;
    if (FUseBitMapButton && FUseGradient) {
        // Neither face colour nor gradient: a placed texture leaves the rest of the image,
        // border ring included, in the face colour.
        if (FButtonTextureStyle == zntsPosition) raster::FillRectClipped(work, all, FColor, clip);
    } else if (!faceUnder) {
        raster::FillRectClipped(work, FFaceRect, FColor, clip);
    }

    // A shape's border follows its outline over the face's corners.
    if (FShaped && FBorderWidth > 0 && !FUseGradient)
        shape::FrameRing(work, FOutline, FBorderColor, FBorderColor, Scaled(FBorderWidth, S),
                         &clip);

    // 7. Face gradient.
    if (FUseGradient && !FUseBitMapButton) {
        const UnderFill face{FFaceRect, raster::PixelOf(FColor)};
        DrawFaceGradient(rows ? &clip : nullptr, faceUnder ? &face : nullptr);
    }

    // 8. Face texture, with its own bevel (always painted whole, never in bands).
    if (FUseBitMapButton) {
        PrepareButtonTexture();
        if (FButtonTextureStyle == zntsPosition)
            raster::DrawImageKeyed(FWorkImage, FButtonTextureLayer, 0, 0, clOlive);
        else
            raster::DrawImage(FWorkImage, FButtonTextureLayer, 0, 0);
        if (FBevelInner == znbsRaised)
            BevelRaised(FWorkImage, Scaled(FBevelWidth, S), FBevelIntensity);
        else if (FBevelInner == znbsLowered)
            BevelLowered(FWorkImage, Scaled(FBevelWidth, S), FBevelIntensity);
    }
}

void ButtonRenderer::ComputeRects() {
    RectsAt(FS, FTextRect, FFaceRect);
}

bool ButtonRenderer::FaceKey::operator==(const FaceKey& o) const {
    return s == o.s && ws == o.ws && hs == o.hs && width == o.width && height == o.height &&
           faceRect == o.faceRect && shaped == o.shaped && outline.rect == o.outline.rect &&
           outline.diameter == o.outline.diameter && borderWidth == o.borderWidth &&
           bevelWidth == o.bevelWidth && fase == o.fase && ringWidth == o.ringWidth &&
           border == o.border && color == o.color && colorBegin == o.colorBegin &&
           colorEnd == o.colorEnd && bevelUpper == o.bevelUpper && bevelDown == o.bevelDown &&
           ring == o.ring && useGradient == o.useGradient && glossy == o.glossy &&
           gradient == o.gradient && bevel == o.bevel && glossyStyle == o.glossyStyle;
}

std::optional<ButtonRenderer::FaceKey> ButtonRenderer::FaceKeyOfRender() const {
    if (FUseBitMapButton) return std::nullopt;
    FaceKey key;
    key.s = FS;
    key.ws = FWS;
    key.hs = FHS;
    key.width = FWidth;
    key.height = FHeight;
    key.faceRect = FFaceRect;
    key.shaped = FShaped;
    key.outline = FOutline;
    key.borderWidth = FBorderWidth;
    key.bevelWidth = FBevelWidth;
    key.fase = FFase;
    key.ringWidth = FRingWidth;
    key.border = ResolveColor(FBorderColor);
    key.color = ResolveColor(FColor);
    key.colorBegin = ResolveColor(FColorBegin);
    key.colorEnd = ResolveColor(FColorEnd);
    key.bevelUpper = ResolveColor(FBevelUpperColor);
    key.bevelDown = ResolveColor(FBevelDownColor);
    key.ring = ResolveColor(FRingColor);
    key.useGradient = FUseGradient;
    key.glossy = FGlossyBorder;
    key.gradient = FGradientStyle;
    key.bevel = FBevelInner;
    key.glossyStyle = FGlossyBorderStyle;
    return key;
}

void ButtonRenderer::MarkChanged(const TRect& r) {
    const int top = std::max(0, r.top), bottom = std::min(FHS, r.bottom);
    if (top >= bottom || r.left >= r.right) return;
    FChangedTop = std::min(FChangedTop, top);
    FChangedBottom = std::max(FChangedBottom, bottom);
}

void ButtonRenderer::DrawFaceGradient(const TRect* clip, const UnderFill* under) {
    // The gradient is painted straight onto the working image with the geometry of a layer
    // S pixels wider and higher than the face; the part of that layer that would never be
    // copied is not painted.
    const int S = FS;
    GradientLayerGeometry g{FWS, FHS, Scaled(FWidth + 1, S), Scaled(FHeight + 1, S)};
    if (FGradientStyle == zngsAqua) {
        const int inset = Scaled(FBevelWidth, S);
        g.wg -= 2 * inset;
        g.hg -= 2 * inset;
        g.ox = g.oy = inset;
    }
    const raster::Pixels& work = FWorkPixels;
    if (g.wg <= 0 || g.hg <= 0) {
        // No gradient: the face keeps its fill.
        if (under)
            raster::FillRectClipped(work, under->rect, raster::ColorOf(under->pixel),
                                    clip ? *clip : TRect{0, 0, FWS, FHS});
        return;
    }
    switch (FGradientStyle) {
        case zngsHorizontal:
        case zngsVertical:
            FFaceBands->Paint(work, clip);
            break;
        case zngsElliptic:
            PaintGradientElliptic(work, g, FColorBegin, FColorEnd, clip, under);
            break;
        case zngsRectangle:
            PaintGradientRectangleLayer(work, g, FColorBegin, FColorEnd, clip, under);
            break;
        case zngsVertCenter:
            PaintGradientVertCenter(work, g, FColorBegin, FColorEnd, clip);
            break;
        case zngsHorizCenter:
            PaintGradientHorizCenter(work, g, FColorBegin, FColorEnd, clip);
            break;
        case zngsAqua:
            FillBands(work, g, FColorBegin, FColorEnd, 0, g.hg / 3, 0, FWS, clip);
            FillBands(work, g, FColorEnd, FColorBegin, g.hg / 3, g.hg, 0, FWS, clip);
            break;
    }
}

void ButtonRenderer::PrepareButtonTexture() {
    if (!FUseBitMapButton) return;
    // Only the placed texture depends on the offsets and the transparent colour.
    const bool placed = FButtonTextureStyle == zntsPosition;
    const TextureLayerKey key{FButtonTexture.cacheKey(),
                              int(FButtonTextureStyle),
                              FS,
                              FWidth,
                              FHeight,
                              placed ? FPosXBBitMap : 0,
                              placed ? FPosYBBitMap : 0,
                              placed && FUseButtonBitMapTransparent};
    QImage& layer = FButtonTextureLayer;
    if (FButtonLayerKey == key && layer.size() == QSize(FWS, FHS)) return;
    FButtonLayerKey.reset();
    Remake(layer, FWS, FHS);
    if (layer.isNull()) ThrowTooBig(FS / FReduce);
    const TRect all{0, 0, FWS, FHS};
    // Read only: a write access would copy the whole texture, which the caller shares.
    const QImage& texture = FButtonTexture;
    switch (FButtonTextureStyle) {
        case zntsStretch:
            layer.fill(0xFFFFFFFFu);
            if (!texture.isNull())
                raster::StretchCopy(layer, all, texture, {0, 0, texture.width(), texture.height()});
            break;
        case zntsTile:
            layer.fill(0xFFFFFFFFu);
            TileBitmap(layer, all, texture, FS);
            break;
        case zntsPosition: {
            layer.fill(raster::PixelOf(clOlive));
            if (texture.isNull()) break;
            // Only the part of the texture that lands on the layer is enlarged: texture
            // columns -x to W - x - 1 and rows -y to H - y - 1, x and y the offsets.
            const int64_t x = FPosXBBitMap, y = FPosYBBitMap;
            const int64_t x0 = std::max<int64_t>(0, -x), y0 = std::max<int64_t>(0, -y);
            const int64_t x1 = std::min<int64_t>(texture.width(), FWidth - x);
            const int64_t y1 = std::min<int64_t>(texture.height(), FHeight - y);
            if (x0 >= x1 || y0 >= y1) break;
            const QRect part(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
            const int dx = Scaled(int(x + x0), FS), dy = Scaled(int(y + y0), FS);
            if (FUseButtonBitMapTransparent) {
                // The key is the texture's top-left pixel as the enlarging converts it.
                const QImage corner =
                    texture.copy(0, 0, 1, 1).convertToFormat(QImage::Format_RGB32);
                const QRgb key = raster::PixelOf(raster::ColorOf(corner.pixel(0, 0)));
                DrawEnlarged(layer, dx, dy, texture, part, FS, &key);
            } else {
                DrawEnlarged(layer, dx, dy, texture, part, FS);
            }
            break;
        }
    }
    FButtonLayerKey = key;
}

void ButtonRenderer::PrepareTextTexture() {
    if (!FUseBitMapText) return;
    const TextureLayerKey key{FTextTexture.cacheKey(), 0, FS, FWidth, FHeight};
    if (FTextLayerKey == key && FTextTextureLayer.size() == QSize(FWS, FHS)) return;
    FTextLayerKey.reset();
    Remake(FTextTextureLayer, FWS, FHS);
    if (FTextTextureLayer.isNull()) ThrowTooBig(FS / FReduce);
    FTextTextureLayer.fill(0xFFFFFFFFu);
    TileBitmap(FTextTextureLayer, {0, 0, FWS, FHS}, FTextTexture, FS);
    FTextLayerKey = key;
}

void ButtonRenderer::DrawTextShadow(const QString& text, unsigned flags) {
    // The shadow text goes onto the working image itself, which is then blurred in place:
    // the same as drawing on a copy, blurring the copy and copying it back.
    const TRect r = FTextRect.Moved(Scaled(FShadowX, FS), Scaled(FShadowY, FS));
    DrawTextInRect(FWorkImage, FWorkFont, FShadowColor, r, flags, text, &FColor);
    BoxBlur(FWorkImage, Scaled(FBlurRadius, FS));
    MarkAllChanged();
}

void ButtonRenderer::DrawBevelAndFrame(const TRect& rows) {
    const int n = Scaled(FBevelWidth, FS);
    if (n <= 0) return;
    const raster::Pixels& work = FWorkPixels;
    // The face's outline is the button's inset by the border. A shape's rings follow its
    // outline; a rectangle's are the plain frame rings.
    const shape::RoundedRect face{FFaceRect, FOutline.Inset(Scaled(FBorderWidth, FS)).diameter};
    const auto ring = [&](const shape::RoundedRect& r, TColor top, TColor bottom, int width) {
        if (FShaped)
            shape::FrameRing(work, r, top, bottom, width, &rows);
        else
            raster::FrameRings(work, r.rect, top, bottom, width, &rows);
    };
    // 1. Bevel frame.
    if (!FGlossyBorder && (FBevelInner == znbsRaised || FBevelInner == znbsLowered)) {
        const bool raised = FBevelInner == znbsRaised;
        ring(face, raised ? FBevelUpperColor : FBevelDownColor,
             raised ? FBevelDownColor : FBevelUpperColor, n);
    }
    // 2. Glossy border. Pass w (w = n down to 1) repaints the outer w rings with the face
    // colour changed once more, so ring k ends with the colours of n - k changes; each ring
    // is drawn once with those colours. Rings that cannot reach the rows are skipped: ring k
    // lies within rows top + k to bottom - 1 - k.
    if (FGlossyBorder) {
        const int a = FFase / n;
        const TColor c = ResolveColor(FColor);
        const bool up = FGlossyBorderStyle == zngbUp;
        for (int k = n - 1; k >= 0; --k) {
            const shape::RoundedRect r = face.Inset(k);
            if (r.rect.top >= rows.bottom || r.rect.bottom <= rows.top) continue;
            const int amount = int(std::min<int64_t>(int64_t(n - k) * a, 255));
            const TColor lighter = LightenColor(c, amount), darker = DarkenColor(c, amount);
            ring(r, up ? lighter : darker, up ? darker : lighter, 1);
        }
    }
    // 3. Aqua frame.
    if (FUseGradient && FGradientStyle == zngsAqua) ring(FOutline, clBlack, clBlack, n);
}

void ButtonRenderer::DrawRing(const TRect& rows) {
    const int w = Scaled(FRingWidth, FS);
    if (w <= 0) return;
    shape::FrameRing(FWorkPixels, FOutline, FRingColor, FRingColor, w, &rows);
}

QImage ButtonRenderer::WithRealAlpha(const QImage& plain, const ImageMargins& margins, int k,
                                     std::optional<TColor> key, RenderedButton& out) {
    // The button with the shape's alpha: the keyed reduction (a key colour's transparency
    // combines with the shape's) or the plain one, opaque.
    QImage button = key ? std::move(out.keyed) : plain.convertToFormat(QImage::Format_ARGB32);
    if (button.isNull()) ThrowTooBig(FS / FReduce);
    // The counts and the shadow's alpha do not depend on the caption: the last render's are
    // taken again when they were made from the same.
    std::vector<uint16_t>& counts = FCounts;
    if (FShaped) {
        const CoverageKey made{FOutline.rect, FOutline.diameter, FReduce, button.width(),
                               button.height()};
        if (FCountsKey != made) {
            FCountsKey.reset();
            std::vector<uint16_t>().swap(counts);
            counts = shape::BlockCounts(FOutline, FReduce, button.width(), button.height());
            FCountsKey = made;
        }
        const std::optional<QRgb> keyPixel =
            key ? std::optional<QRgb>(raster::PixelOf(*key) & 0x00FFFFFFu) : std::nullopt;
        shape::ApplyShapeAlpha(button, FWorkImage, FReduce, FOutline, counts, keyPixel);
    }
    const ImageMargins m = margins.Scaled(k);
    const QSize size = ImageSize(k, margins);
    const QRect box(m.left, m.top, button.width(), button.height());
    QImage image;
    if (m.IsNull() && !FDropShadow) {
        image = std::move(button);
    } else {
        image = QImage(size, QImage::Format_ARGB32);
        if (image.isNull()) ThrowTooBig(FS / FReduce);
        image.fill(0);
        std::vector<uint8_t> none;
        std::vector<uint8_t>& alpha = FDropShadow ? FShadowAlpha : none;
        if (FDropShadow) {
            const shape::DropShadow shadow = shape::DropShadowOf(*this, box, k, FReduce);
            const ShadowKey made{shadow.shape.rect, shadow.shape.diameter, shadow.q,
                                 shadow.opacity,    size.width(),          size.height(),
                                 shadow.sigma};
            if (FShadowKey != made) {
                FShadowKey.reset();
                std::vector<uint8_t>().swap(alpha);
                alpha = shape::ShadowAlpha(shadow, size.width(), size.height());
                FShadowKey = made;
            }
        } else {
            none.assign(size_t(size.width()) * size_t(size.height()), 0);
        }
        shape::CompositeOverShadow(image, alpha, ResolveColor(FDropShadowColor), button,
                                   box.topLeft(), FShaped ? &counts : nullptr, FReduce);
    }
    out.buttonBox = box;
    QImage matted = shape::OverMatte(image, FShapeMatte);
    if (matted.isNull()) ThrowTooBig(FS / FReduce);
    out.keyed = std::move(image);
    return matted;
}

void ButtonRenderer::DrawCaption(unsigned flags) {
    const QString text = FCaption.left(4095);
    const int S = FS;
    if (!FShowAccelChar) flags |= tfNoPrefix;
    if (FWordwrap) flags = tfWordBreak;
    FCaptionFlags = flags;

    // 1. 3D extrusion; a drawn extrusion switches the shadow off for good.
    const int d = Scaled(F3DDepth, S);
    if ((F3DStyle == znsdUp || F3DStyle == znsdDown) && d >= 1) {
        const int dir = F3DStyle == znsdUp ? 1 : -1;
        // Step i draws the caption in its rectangle moved i right and i down (up); once
        // that rectangle starts right of the image, or below (above) it, no later step
        // draws a pixel. The depth has no upper limit, so the steps stop there.
        const int64_t lastVisible =
            std::min({int64_t(FWS) - FTextRect.left - 1,
                      dir > 0 ? int64_t(FHS) - FTextRect.top - 1 : int64_t(FTextRect.bottom) - 1});
        const int steps = int(std::min<int64_t>(d, lastVisible));
        for (int i = 1; i <= steps; ++i) {
            const TRect r = FTextRect.Moved(i, dir * i);
            DrawTextInRect(FWorkImage, FWorkFont, F3DColor, r, flags, text);
            MarkChanged(r);
        }
        FShadowed = false;
        FShadowSwitchedOff = true;
    }

    // 2. Shadow, blurring everything drawn so far.
    if (FShadowed) DrawTextShadow(text, flags);

    // 3. Relief.
    if (FTextStyle == zntsRaised || FTextStyle == zntsRecessed) DrawRelief(text, flags);

    // 4. The caption itself.
    if (FUseGradText)
        DrawGradientText(text, flags);
    else {
        DrawTextInRect(FWorkImage, FWorkFont, FFont.color, FTextRect, flags, text);
        MarkChanged(FTextRect);
    }

    // 5. Texture-filled caption on top.
    if (FUseBitMapText) {
        PrepareTextTexture();
        DrawTextureText(text, flags);
    }
}

void ButtonRenderer::DrawRelief(const QString& text, unsigned flags) {
    // Four full draws: the glyphs' coverage is not exactly the same when the text moves by
    // whole pixels, so one drawing cannot stand in for the others. QPainter flattens the
    // outlines' curves in floating point at their place on the image; where a coordinate and
    // its moved copy lie on two sides of a power of two the rounding differs, and a pixel or
    // two near such lines (x or y = 256, 512, 1024, ...) differ by a few steps.
    const int S = FS;
    TColor a = FShadowUpperColor, b = FShadowLowerColor;
    if (FTextStyle == zntsRecessed) std::swap(a, b);
    DrawTextInRect(FWorkImage, FWorkFont, a, FTextRect.Moved(S, S), flags, text);
    DrawTextInRect(FWorkImage, FWorkFont, a, FTextRect.Moved(S, 0), flags, text);
    DrawTextInRect(FWorkImage, FWorkFont, b, FTextRect.Moved(-S, -S), flags, text);
    DrawTextInRect(FWorkImage, FWorkFont, b, FTextRect.Moved(-S, 0), flags, text);
    for (const TRect& r : {FTextRect.Moved(S, S), FTextRect.Moved(-S, -S)}) MarkChanged(r);
}

std::optional<CaptionContrast> ButtonRenderer::MeasureCaptionContrast(const QImage& image,
                                                                      QPoint origin) {
    // The caption alone, drawn as the render drew it (same font, rectangle, flags and place
    // on the working image), on white in black, over the whole blocks of the final pixels
    // its rectangle reaches, and reduced as the working image was.
    const TRect text = FTextRect.Intersected({0, 0, FWS, FHS});
    if (text.Empty()) return std::nullopt;
    const int R = FReduce;
    const int x0 = text.left / R, y0 = text.top / R;
    const int x1 = (text.right + R - 1) / R, y1 = (text.bottom + R - 1) / R;
    QImage mask = raster::NewImage(x1 * R, y1 * R);
    if (mask.isNull()) return std::nullopt;
    DrawTextInRect(mask, FWorkFont, clBlack, FTextRect, FCaptionFlags, FCaption.left(4095));
    const QImage coverage = CoverageOfMask(mask, R);
    if (coverage.isNull()) return std::nullopt;
    mask = QImage();
    return MeasureContrast(image, coverage.copy(x0, y0, x1 - x0, y1 - y0), origin + QPoint(x0, y0),
                           IsLargeText(FFont));
}

void ButtonRenderer::SizeTextLayers() {
    const int w = std::max(0, FTextRect.right), h = std::max(0, FTextRect.bottom);
    if (FTextLayer.size() == QSize(w, h) && FTextMask.size() == QSize(w, h)) return;
    // Layers of another size are let go first; the new ones are white, without ink.
    FTextLayer = FTextMask = QImage();
    FLayerInk = FMaskInk = {};
    if (w < 1 || h < 1) return;
    Remake(FTextLayer, w, h);
    Remake(FTextMask, w, h);
    if (FTextLayer.isNull() || FTextMask.isNull()) ThrowTooBig(FS / FReduce);
}

void ButtonRenderer::DrawTextMask(const QString& text, unsigned flags) {
    // One render draws the same mask for every layer that needs it.
    if (FMaskDrawn || FTextMask.isNull()) return;
    // Only the ink of the last mask is not white yet.
    raster::FillRect(FTextMask, FMaskInk, clWhite);
    std::optional<TRect> reach;
    DrawTextInRect(FTextMask, FWorkFont, clBlack, FTextRect, flags, text, nullptr, &reach);
    // Where the drawing tells what it may have reached, that is enough: the layer and the
    // composite treat white pixels inside the ink rectangle like those outside it.
    FMaskInk = reach ? reach->Intersected(FTextRect) : raster::InkBounds(FTextMask, FTextRect);
    FMaskDrawn = true;
}

TRect ButtonRenderer::MaskedArea() const {
    // Outside the mask's ink the keyed draws turn the layer white and leave the working
    // image alone: only the mask's ink and what the layer still holds need visiting.
    return FMaskInk.United(FLayerInk);
}

void ButtonRenderer::DrawGradientText(const QString& text, unsigned flags) {
    SizeTextLayers();
    if (FTextLayer.isNull()) return;
    DrawTextMask(text, flags);
    // The gradient only matters where the composite looks at the layer. The layer is white
    // outside the mask's ink once the composite has run.
    FCaptionPass.gradient = true;
    FCaptionPass.gradientArea = MaskedArea();
    MarkChanged(FCaptionPass.gradientArea);
    if (FGradientStyleText == zngsHorizontalT || FGradientStyleText == zngsVerticalT)
        FCaptionPass.bands.emplace(FGradientStyleText == zngsVerticalT, FWS, FHS, FBeginClrText,
                                   FEndClrText);
    FLayerInk = FMaskInk;
}

void ButtonRenderer::DrawTextureText(const QString& text, unsigned flags) {
    SizeTextLayers();
    if (FTextLayer.isNull()) return;
    DrawTextMask(text, flags);
    FCaptionPass.texture = true;
    FCaptionPass.textureArea = MaskedArea();
    MarkChanged(FCaptionPass.textureArea);
    FLayerInk = FMaskInk;
}

void ButtonRenderer::CompositeCaption(const TRect& rows) {
    if (!FCaptionPass.gradient && !FCaptionPass.texture) return;
    const raster::Pixels &work = FWorkPixels, &layer = FLayerPixels;
    const raster::ConstPixels mask(FTextMask);
    if (FCaptionPass.gradient) {
        const TRect area = FCaptionPass.gradientArea.Intersected(rows);
        if (!area.Empty()) {
            switch (FGradientStyleText) {
                case zngsHorizontalT:
                case zngsVerticalT:
                    FCaptionPass.bands->Paint(layer, &area);
                    break;
                case zngsRectangleT:
                    PaintGradientRectangle(layer, layer.width, layer.height, FBeginClrText,
                                           FEndClrText, &area);
                    break;
                case zngsEllipticT:
                case zngsVertCenterT:
                case zngsHorizCenterT:
                    // Not offered by the editor: no gradient, so the glyphs are left out as
                    // on a white layer, whatever an earlier render left in it.
                    raster::FillRect(layer, area, clWhite);
                    break;
            }
            raster::CompositeMasked(work, layer, mask, area);
        }
    }
    if (FCaptionPass.texture) {
        const TRect area = FCaptionPass.textureArea.Intersected(rows);
        if (!area.Empty()) {
            raster::CopyRect(layer, raster::ConstPixels(FTextTextureLayer), area);
            raster::CompositeMasked(work, layer, mask, area);
        }
    }
}

QImage ButtonRenderer::Reduce(const std::function<void(int, int)>& finish,
                              std::optional<TColor> key, QImage& keyed) {
    // The transparency blend is applied to the working image on the way.
    const raster::Blend blend{FCanvasColor, FTransPercent};
    const raster::KeyedReduction keying{key.value_or(0), &keyed};
    QImage final = raster::ReduceInBands(FWorkImage, FReduce, FUseTransparent ? &blend : nullptr,
                                         finish, key ? &keying : nullptr);
    if (final.isNull() || (key && keyed.isNull())) ThrowTooBig(FS / FReduce);
    return final;
}

QImage RenderButton(const ButtonStyle& style, const QString& caption,
                    const RenderOptions& options) {
    ButtonRenderer renderer;
    return renderer.Render(style, caption, options).result;
}

#include "renderer/buttonstyle.h"

#include <unistd.h>

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <iterator>

#include "lang/langmessage.h"
#include "lang/messages.h"
#include "platform/error.h"

namespace {

// Byte counts that stay far above any budget instead of overflowing.
constexpr int64_t kManyBytes = int64_t(1) << 60;
int64_t Times(int64_t a, int64_t b) {
    a = std::max<int64_t>(a, 0);
    b = std::max<int64_t>(b, 0);
    return a != 0 && b > kManyBytes / a ? kManyBytes : std::min(a * b, kManyBytes);
}

QString FillArgs(QString text, std::initializer_list<QString> args) {
    for (const QString& a : args) {
        const qsizetype at = text.indexOf(QStringLiteral("%s"));
        if (at < 0) break;
        text.replace(at, 2, a);
    }
    return text;
}

}  // namespace

namespace {

struct CornerName {
    ShapeCorner corner;
    const char* name;
};
constexpr CornerName kCornerNames[] = {{kCornerTopLeft, "tl"},
                                       {kCornerTopRight, "tr"},
                                       {kCornerBottomRight, "br"},
                                       {kCornerBottomLeft, "bl"}};

}  // namespace

QString ShapeCornersText(unsigned corners) {
    QStringList names;
    for (const CornerName& c : kCornerNames)
        if (corners & c.corner) names << QLatin1String(c.name);
    return names.join(u',');
}

std::optional<unsigned> ParseShapeCorners(const QString& text) {
    unsigned corners = 0;
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (const QString& word : text.split(separators, Qt::SkipEmptyParts)) {
        const QString w = word.toLower();
        if (w == QLatin1String("all")) {
            corners |= kAllCorners;
            continue;
        }
        if (w == QLatin1String("none")) continue;
        const auto named =
            std::find_if(std::begin(kCornerNames), std::end(kCornerNames),
                         [&](const CornerName& c) { return w == QLatin1String(c.name); });
        if (named == std::end(kCornerNames)) return std::nullopt;
        corners |= named->corner;
    }
    return corners;
}

ImageMargins ImageMargins::United(const ImageMargins& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
}

ImageMargins ImageMargins::Scaled(int k) const {
    return {ScaledLength(left, k), ScaledLength(top, k), ScaledLength(right, k),
            ScaledLength(bottom, k)};
}

bool ButtonStyle::HasShape() const {
    return (FShapeCorners & kAllCorners) != 0 && (FShapePill || FShapeRadius > 0);
}

ImageMargins ButtonStyle::ShadowMargins() const {
    if (!FDropShadow) return {};
    // Three standard deviations (1.5 blur radii): what lies further out is below 1/255 of
    // the shadow's alpha.
    const int64_t reach =
        (3 * int64_t(std::max(0, FDropShadowBlur)) + 1) / 2 + int64_t(FDropShadowSpread);
    const auto side = [&](int64_t towards) {
        return int(std::clamp<int64_t>(reach + towards, 0, int64_t(1) << 20));
    };
    return {side(-int64_t(FDropShadowX)), side(-int64_t(FDropShadowY)), side(int64_t(FDropShadowX)),
            side(int64_t(FDropShadowY))};
}

QSize ButtonStyle::ImageSize(int scale, const ImageMargins& margins) const {
    const int64_t k = std::max(1, scale);
    const auto side = [&](int64_t length, int64_t a, int64_t b) {
        return int(std::clamp<int64_t>((std::max<int64_t>(0, length) + a + b) * k, 0, INT32_MAX));
    };
    return {side(FWidth, margins.left, margins.right), side(FHeight, margins.top, margins.bottom)};
}

bool ButtonStyle::SetShadowed(bool on) {
    if (FShadowed == on) return false;
    FShadowed = on;
    if (on) {
        F3DStyle = znsdNone;
        FUseGradient = false;
    }
    return true;
}

bool ButtonStyle::SetUseGradient(bool on) {
    if (FUseGradient == on) return false;
    FUseGradient = on;
    FShadowed = false;
    return true;
}

bool ButtonStyle::Set3DStyle(T3DStyle style) {
    if (F3DStyle == style) return false;
    F3DStyle = style;
    if (style == znsdNone) FShadowed = false;
    return true;
}

int ScaledLength(int value, int s) {
    const int64_t v = int64_t(value) * s;
    constexpr int64_t lim = int64_t(1) << 30;
    return int(std::clamp<int64_t>(v, -lim, lim));
}

int64_t RenderMemoryBudget(int64_t physicalBytes) {
    constexpr int64_t kCeiling = int64_t(4) << 30;
    return std::clamp<int64_t>(physicalBytes / 2, 0, kCeiling);
}

int64_t PhysicalMemoryBytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return int64_t(2) << 30;
    return Times(pages, pageSize);
}

unsigned ButtonStyle::BaseTextFlags() const {
    unsigned flags = tfSingleLine | tfWordBreak | tfExpandTabs;
    switch (FAlignment) {
        case taLeftJustify:
            flags |= tfLeft;
            break;
        case taCenter:
            flags |= tfCenter;
            break;
        case taRightJustify:
            flags |= tfRight;
            break;
    }
    switch (FLayout) {
        case tlTop:
            flags |= tfTop;
            break;
        case tlCenter:
            flags |= tfVCenter;
            break;
        case tlBottom:
            flags |= tfBottom;
            break;
    }
    return flags;
}

void ButtonStyle::RectsAt(int S, TRect& text, TRect& face) const {
    text = face = {0, 0, ScaledLength(FWidth, S), ScaledLength(FHeight, S)};
    int64_t d = int64_t(ScaledLength(FBorderWidth, S));
    if (FBevelInner == znbsRaised || FBevelInner == znbsLowered) d += ScaledLength(FBevelWidth, S);
    const int di = int(std::clamp<int64_t>(d, -(int64_t(1) << 30), int64_t(1) << 30));
    text.left += di + 4;
    text.right -= di + 4;
    text.top += di + 1;
    text.bottom -= di + 1;
    text.left += ScaledLength(FLeftMargin, S);
    text.top += ScaledLength(FTopMargin, S);
    text.right -= ScaledLength(FRightMargin, S);
    const int b = ScaledLength(FBorderWidth, S);
    face.left += b;
    face.top += b;
    face.right -= b;
    face.bottom -= b;
}

int64_t ButtonStyle::RenderBytes(int scale, bool keyed, const ImageMargins& margins) const {
    // The working image of factor k S at scale k, reduced by S into kW x kH.
    const int k = std::max(1, scale);
    const int S = int(std::min<int64_t>(int64_t(std::max(1, FSampling)) * k, 1 << 30));
    const int64_t W = std::max(0, FWidth), H = std::max(0, FHeight);
    const int64_t ws = Times(W, S), hs = Times(H, S), work = Times(ws, hs);
    // Pixels of four bytes.
    int64_t pixels = work;
    const auto add = [&](int64_t n) { pixels = std::min(pixels + n, kManyBytes); };
    if (FUseGradText || FUseBitMapText) {
        // The text layer and the text mask.
        TRect text, face;
        RectsAt(S, text, face);
        add(Times(2, Times(std::max(0, text.right), std::max(0, text.bottom))));
    }
    // A texture layer, drawn straight from the texture. Of a texture not in RGB32 at most
    // W x H pixels are converted at a time: the part a placed or tiled texture shows, or a
    // row of a stretched one.
    const auto texture = [&](const QImage& t) {
        add(work);
        if (!t.isNull() && t.format() != QImage::Format_RGB32)
            add(Times(std::min<int64_t>(t.width(), W), std::min<int64_t>(t.height(), H)));
    };
    if (FUseBitMapButton) texture(FButtonTexture);
    if (FUseBitMapText) texture(FTextTexture);
    // The blur of the shadow keeps up to three windows of rows: one for each half of the
    // image it blurs at once, and the rows the halves share.
    const bool extrusion =
        (F3DStyle == znsdUp || F3DStyle == znsdDown) && ScaledLength(F3DDepth, S) >= 1;
    const int64_t radius = std::abs(int64_t(ScaledLength(FBlurRadius, S)));
    if (FShadowed && !extrusion && radius > 0)
        add(Times(3, Times(std::min(2 * radius + 1, hs), ws)));
    // The finished image and its 24-bit copy, next to the previous ones until they replace
    // them, and the keyed image.
    add(Times(Times(W, H), Times(k, k)) * (keyed ? 3 : 2));
    if (HasRealAlpha() || !margins.IsNull()) {
        // The button with alpha and the coverage counts, and the image grown by the margins
        // (with alpha, over the matte and its 24-bit copy) and the shadow's three planes of
        // 16 bits.
        const QSize image = ImageSize(k, margins.United(ShadowMargins()));
        add(Times(Times(W, H), Times(k, k)) * 2);
        add(Times(Times(image.width(), image.height()), 5));
    }
    return Times(pixels, 4);
}

bool ButtonStyle::RenderFits(int64_t physicalBytes, int scale, bool keyed,
                             const ImageMargins& margins) const {
    if (FSampling < 1 || scale < 1) return false;
    const int64_t S = int64_t(FSampling) * scale;
    // The face gradients are laid out over (W + 1)S x (H + 1)S.
    if ((int64_t(FWidth) + 1) * S > kMaxWorkSide || (int64_t(FHeight) + 1) * S > kMaxWorkSide)
        return false;
    return RenderBytes(scale, keyed, margins) <= RenderMemoryBudget(physicalBytes);
}

void ButtonStyle::ThrowTooBig(int scale) const {
    throw BrevinError(
        FillArgs(LangMessage(kMsgTooBig), {QString::number(FWidth), QString::number(FHeight),
                                           QString::number(int64_t(FSampling) * scale)}));
}

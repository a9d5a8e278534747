// Renders in sequence: a button that rendered other captions or another style before gives
// the same image as a new button.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "pixel.h"
#include "renderer/zandel.h"

namespace {

// A 2 x 3 texture of distinct colours, none of them olive.
QImage SmallTexture(uint32_t seed) {
    QImage t(2, 3, QImage::Format_RGB32);
    // Index i maps to column i % 2 and row i / 2, so i = 3 is pixel (1, 1). A product that grows
    // past 24 bits spills into the top byte, which the OR sets to opaque anyway.
    for (int i = 0; i < 6; ++i) t.setPixel(i % 2, i / 2, 0xFF000000u | (seed * (i + 1)));
    return t;
}

// Every property that a style below changes, back to one starting point.
void Base(TZandel& b, int w, int h, int s, int points) {
    // The tests call this before a style on a button that has already rendered with another one. A
    // property that a style changes and that is not set here could carry over into the next render
    // and look like a renderer error.
    b.SetWidth(w);
    b.SetHeight(h);
    b.SetSampling(s);
    b.SetColor(0x00829AA2);
    b.SetBevelInner(znbsNone);
    b.SetBevelWidth(2);
    b.SetBorderWidth(0);
    b.SetBorderColor(clRed);
    b.SetGlossyBorder(false);
    b.SetUseGradient(false);
    b.SetGradientStyle(zngsHorizontal);
    b.SetColorBegin(clWhite);
    b.SetColorEnd(clNavy);
    b.SetUseGradText(false);
    b.SetGradientStyleText(zngsVerticalT);
    b.SetBeginClrText(clMaroon);
    b.SetEndClrText(clYellow);
    b.SetShadowed(false);
    b.SetShadowX(2);
    b.SetShadowY(2);
    b.SetBlurRadius(1);
    b.SetShadowColor(clGray);
    b.Set_3DStyle(znsdNone);
    b.SetTextStyle(zntsNone);
    b.SetUseBitMapButton(false);
    b.SetButtonTextureStyle(zntsPosition);
    b.SetPosXBBitMap(3);
    b.SetPosYBBitMap(2);
    b.SetUseBitMapText(false);
    b.SetUseTransparent(false);
    b.SetWordwrap(false);
    b.SetAlignment(taCenter);
    CaptionFont f;
    f.name = "DejaVu Sans";
    f.size = points;
    f.bold = true;
    f.color = clBlue;
    b.SetFont(f);
    // Two different seeds give the face and the caption different colours, so a mix-up of the two
    // textures changes the image. Both images live just until this function returns, while
    // rendering comes later.
    const QImage face = SmallTexture(0x00315A7D), text = SmallTexture(0x00B0105F);
    b.SetButtonTexture(&face);
    b.SetTextTexture(&text);
}

// A named change to a button. The name appears in failure messages, and std::function lets the
// entries capture local textures and buttons.
struct Style {
    const char* name;
    std::function<void(TZandel&)> set;
};

// Built once and then shared by the tests. The last entry has a second role: the first test uses
// it to leave as much as possible behind in a reused button, so a new style appended here takes
// over that role.
const std::vector<Style>& Styles() {
    static const std::vector<Style> styles = {
        {"plain", [](TZandel&) {}},
        {"gradient caption", [](TZandel& b) { b.SetUseGradText(true); }},
        {"rectangle caption gradient",
         [](TZandel& b) {
             b.SetUseGradText(true);
             b.SetGradientStyleText(zngsRectangleT);
         }},
        {"caption gradient kind that paints nothing",
         [](TZandel& b) {
             b.SetUseGradText(true);
             b.SetGradientStyleText(zngsEllipticT);
         }},
        {"elliptic face gradient",
         [](TZandel& b) {
             b.SetUseGradient(true);
             b.SetGradientStyle(zngsElliptic);
             b.SetBorderWidth(1);
         }},
        {"aqua face",
         [](TZandel& b) {
             b.SetUseGradient(true);
             b.SetGradientStyle(zngsAqua);
         }},
        {"position texture",
         [](TZandel& b) {
             b.SetUseBitMapButton(true);
             b.SetBorderWidth(1);
         }},
        {"position texture with the face gradient on",
         [](TZandel& b) {
             b.SetUseBitMapButton(true);
             b.SetUseGradient(true);
         }},
        {"position texture with the face gradient and a border",
         [](TZandel& b) {
             b.SetUseBitMapButton(true);
             b.SetUseGradient(true);
             b.SetBorderWidth(2);
         }},
        {"stretch texture",
         [](TZandel& b) {
             b.SetUseBitMapButton(true);
             b.SetButtonTextureStyle(zntsStretch);
             b.SetUseGradient(true);
         }},
        {"tile texture with its bevel",
         [](TZandel& b) {
             b.SetUseBitMapButton(true);
             b.SetButtonTextureStyle(zntsTile);
             b.SetBevelInner(znbsRaised);
             b.SetBevelIntensity(80);
         }},
        {"shadow on a texture",
         [](TZandel& b) {
             b.SetUseBitMapButton(true);
             b.SetShadowed(true);
         }},
        {"3D", [](TZandel& b) { b.Set_3DStyle(znsdUp); }},
        {"relief and glossy border",
         [](TZandel& b) {
             b.SetTextStyle(zntsRaised);
             b.SetGlossyBorder(true);
         }},
        {"texture caption over a gradient caption",
         [](TZandel& b) {
             b.SetUseGradText(true);
             b.SetUseBitMapText(true);
         }},
        {"transparency",
         [](TZandel& b) {
             b.SetUseGradText(true);
             b.SetUseTransparent(true);
         }},
        {"word wrap with a shadow on a texture",
         [](TZandel& b) {
             b.SetWordwrap(true);
             b.SetUseBitMapButton(true);
             b.SetShadowed(true);
         }},
    };
    return styles;
}

}  // namespace

TEST(RenderSequence, EveryCaptionRendersAsOnAFreshButton) {
    // The second caption after a first one of the same style, and after a larger button
    // of another style whose images the renderer may keep: the same image as alone. Small
    // glyphs and glyphs large enough to be filled as outlines.
    constexpr int W = 110, H = 36;
    // The first caption is the longer one, so any of its pixels left behind would show around the
    // short second caption.
    const QString first = QStringLiteral("Wide first caption"), second = QStringLiteral("Ok");
    const Style& dirty = Styles().back();
    for (const auto& [s, points] : {std::pair{2, 14}, {3, 22}})
        for (const Style& style : Styles()) {
            // The style is applied over the starting point, so it wins where both set the same
            // property.
            const auto setUp = [&](TZandel& b, const QString& caption) {
                Base(b, W, H, s, points);
                style.set(b);
                b.SetCaption(caption);
            };
            // The reference: one button, one render, nothing kept from before.
            TZandel fresh;
            setUp(fresh, second);
            fresh.Render();

            TZandel afterFirst;
            setUp(afterFirst, first);
            afterFirst.Render();
            setUp(afterFirst, second);
            afterFirst.Render();
            // EXPECT and not ASSERT, so one failing style does not hide the others.
            EXPECT_EQ(afterFirst.ResultBitmap(), fresh.ResultBitmap()) << style.name << ", S=" << s;

            TZandel afterOther;
            // The button is 140 x 46 here and 110 x 36 afterwards, so images kept from this render
            // are too large for the next one and may still hold old pixels.
            Base(afterOther, W + 30, H + 10, s, points);
            dirty.set(afterOther);
            // Adds a gradient caption to the wrapped, textured and shadowed style, so that more of
            // the renderer's working images have been used before the switch.
            afterOther.SetGradientStyleText(zngsHorizontalT);
            afterOther.SetUseGradText(true);
            afterOther.SetCaption(first);
            afterOther.Render();
            setUp(afterOther, second);
            afterOther.Render();
            EXPECT_EQ(afterOther.ResultBitmap(), fresh.ResultBitmap())
                << style.name << " after " << dirty.name << ", S=" << s;
        }
}

// Runs each style with each change. A change may have no visible effect on some styles; what
// counts is that both buttons end up with the same image.
TEST(RenderSequence, ChangesBetweenRendersRenderAsOnAFreshButton) {
    // What a render prepares once and keeps for the next (the texture layers) follows
    // every change made between two renders: the second render gives the image of a new
    // button that had the change from the start.
    constexpr int W = 110, H = 36;
    const QImage otherTexture = SmallTexture(0x0047C21B);
    QImage wideTexture(7, 2, QImage::Format_RGB888);  // converted part by part
    for (int i = 0; i < 14; ++i)
        wideTexture.setPixel(i % 7, i / 7, 0xFF000000u | (0x00A3E1u * (i + 1)));
    // The source for the last change. It differs from the base in size, texture style and caption
    // texture, so taking over its properties alters several prepared things at once.
    TZandel tiled;
    Base(tiled, W - 20, H + 4, 2, 14);
    tiled.SetUseBitMapButton(true);
    tiled.SetButtonTextureStyle(zntsTile);
    tiled.SetUseBitMapText(true);
    tiled.SetCaption(QStringLiteral("Ok"));
    // The entries capture the textures and the tiled button by reference, so those must be
    // declared before this array and outlive it.
    const Style changes[] = {
        {"horizontal offset", [](TZandel& b) { b.SetPosXBBitMap(-1); }},
        {"vertical offset", [](TZandel& b) { b.SetPosYBBitMap(1); }},
        {"top-left colour transparent", [](TZandel& b) { b.SetUseButtonBitMapTransparent(true); }},
        {"texture style", [](TZandel& b) { b.SetButtonTextureStyle(zntsTile); }},
        {"sampling", [](TZandel& b) { b.SetSampling(b.Sampling() + 1); }},
        {"button size",
         [](TZandel& b) {
             // One side shrinks and the other grows, from 110 x 36 to 97 x 41, so a layer kept at
             // the old size would be wrong in both directions.
             b.SetWidth(W - 13);
             b.SetHeight(H + 5);
         }},
        {"another face texture", [&](TZandel& b) { b.SetButtonTexture(&otherTexture); }},
        {"a face texture in another format", [&](TZandel& b) { b.SetButtonTexture(&wideTexture); }},
        {"another caption texture", [&](TZandel& b) { b.SetTextTexture(&wideTexture); }},
        {"textures removed",
         [](TZandel& b) {
             // A null pointer stands for no texture. The layers prepared from the earlier textures
             // must then no longer appear.
             b.SetButtonTexture(nullptr);
             b.SetTextTexture(nullptr);
         }},
        {"another button's properties", [&](TZandel& b) { b.AssignProperties(tiled); }},
    };
    for (const auto& [s, points] : {std::pair{2, 14}, {3, 22}})
        for (const Style& style : Styles())
            for (const Style& change : changes) {
                const auto setUp = [&](TZandel& b) {
                    Base(b, W, H, s, points);
                    style.set(b);
                    b.SetCaption(QStringLiteral("Ok"));
                };
                // Has the change before its first and only render.
                TZandel fresh;
                setUp(fresh);
                change.set(fresh);
                fresh.Render();

                TZandel changed;
                setUp(changed);
                // This render must come before the change. Without it nothing would have been
                // prepared, and the test could not notice a stale layer.
                changed.Render();
                change.set(changed);
                changed.Render();
                EXPECT_EQ(changed.ResultBitmap(), fresh.ResultBitmap())
                    << style.name << ", then " << change.name << ", S=" << s;
            }
}

TEST(RenderSequence, TheStyleValueRendersAsTheButtonOnAnyThread) {
    // Every style rendered from its value gives the button's own image: with a renderer of
    // its own, with one renderer shared by all styles in turn, and on another thread. The
    // button itself is left alone.
    constexpr int W = 110, H = 36;
    // Lives across the whole loop, so each style meets whatever the previous ones left in it.
    ButtonRenderer shared;
    for (const Style& style : Styles()) {
        TZandel b;
        Base(b, W, H, 2, 14);
        style.set(b);
        b.SetCaption(QStringLiteral("Ok"));
        // Taken before the button has rendered, so the value must carry everything a render needs.
        const ButtonStyle value = b.Style();
        int busy = 0;
        // Counts the button's busy signal, which must stay silent while the value is rendered
        // elsewhere.
        QObject::connect(&b, &TZandel::busyChanged, [&] { ++busy; });

        const QImage alone = RenderButton(value, QStringLiteral("Ok"));
        const RenderedButton inTurn = shared.Render(value, QStringLiteral("Ok"));
        QImage onThread;
        // The thread is joined in the same statement, so the image is complete before it is read
        // and the captured references stay valid.
        std::thread([&] { onThread = RenderButton(value, QStringLiteral("Ok")); }).join();
        EXPECT_EQ(busy, 0) << style.name;
        // A null bitmap shows that none of the three renders stored its result in the button.
        EXPECT_TRUE(b.ResultBitmap().isNull()) << style.name;

        // The button renders last, because the checks above need it still untouched.
        b.Render();
        EXPECT_EQ(alone, b.ResultBitmap()) << style.name;
        // The shared renderer returns more than the bitmap, so the final image and the caption
        // rectangle are compared too.
        EXPECT_EQ(inTurn.result, b.ResultBitmap()) << style.name;
        EXPECT_EQ(inTurn.final, b.FinalImage()) << style.name;
        EXPECT_EQ(inTurn.textRect, b.TextRect()) << style.name;
        EXPECT_EQ(onThread, b.ResultBitmap()) << style.name;
        // An extrusion clears the live button's shadow; the value says so.
        EXPECT_EQ(inTurn.shadowSwitchedOff, value.F3DStyle != znsdNone) << style.name;
    }
}

TEST(RenderSequence, TheSamplingOfTheOptionsOverridesTheStyles) {
    TZandel b;
    Base(b, 60, 20, 3, 12);
    b.SetUseGradient(true);
    b.SetCaption(QStringLiteral("Ok"));
    b.Render();
    // A copy of the style that differs from the button's in its sampling alone.
    ButtonStyle other = b.Style();
    other.FSampling = 1;
    RenderOptions options;
    options.sampling = 3;
    // The style says 1 and the options say 3. Matching the button, which rendered at 3, shows that
    // the options win.
    EXPECT_EQ(RenderButton(other, QStringLiteral("Ok"), options), b.ResultBitmap());
    // Without options the style's own 1 applies and the image must differ. Otherwise the
    // comparison above would pass even if sampling had no effect.
    EXPECT_NE(RenderButton(other, QStringLiteral("Ok")), b.ResultBitmap());
}

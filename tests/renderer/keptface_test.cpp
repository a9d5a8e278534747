// The face a renderer keeps between renders: one renderer rendering captions and styles in
// turn gives every image byte for byte as a new renderer does, whatever it rendered before.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <random>
#include <vector>

#include "renderer/buttonrenderer.h"

namespace {

// A 3 x 2 texture of distinct colours, none of them olive.
QImage SmallTexture(uint32_t seed) {
    QImage t(3, 2, QImage::Format_RGB32);
    // The pixels are filled row by row, so index 4 lands at (1, 1). The top byte is forced to FF,
    // which swallows the part of a product beyond 24 bits: 0x00B0105F times 6 is 0x0420623A and
    // gives the pixel 0xFF20623A.
    for (int i = 0; i < 6; ++i) t.setPixel(i % 3, i / 3, 0xFF000000u | (seed * (i + 1)));
    return t;
}

// The starting point of the tests here. A case sets only what differs from it, so an edit here
// reaches all cases. Some depend on its values: the alpha key used further down equals this
// FColor, and the changed width and height must stay different from 96 and 34.
ButtonStyle Base() {
    ButtonStyle s;
    s.FWidth = 96;
    s.FHeight = 34;
    s.FSampling = 3;
    s.FColor = 0x00829AA2;
    s.FBevelInner = znbsRaised;
    s.FBevelWidth = 2;
    s.FUseGradText = false;
    s.FAlignment = taCenter;
    s.FFont.name = "DejaVu Sans";
    s.FFont.size = 13;
    s.FFont.bold = true;
    s.FFont.color = clBlue;
    return s;
}

// A setter edits the style in place and leaves the properties it does not name alone, so it can go
// on top of Base() and be followed by a further change. The name ends up in the message of a
// failed comparison.
struct StyleCase {
    const char* name;
    std::function<void(ButtonStyle&)> set;
};

// Styles whose face, frame or caption differ in what a render draws and where.
const std::vector<StyleCase>& Styles() {
    // The list is built once, on the first call, but the setters run anew at each use. A texture
    // case therefore makes a separate image with equal pixels for each style it is applied to.
    static const std::vector<StyleCase> styles = {
        {"plain", [](ButtonStyle&) {}},
        {"top layout", [](ButtonStyle& s) { s.FLayout = tlTop; }},
        {"bottom layout, word wrap",
         [](ButtonStyle& s) {
             s.FLayout = tlBottom;
             s.FWordwrap = true;
         }},
        {"vertical face gradient, gradient caption",
         [](ButtonStyle& s) {
             s.FUseGradient = true;
             s.FGradientStyle = zngsVertical;
             s.FColorBegin = clMaroon;
             s.FColorEnd = clYellow;
             s.FUseGradText = true;
             s.FGradientStyleText = zngsVerticalT;
         }},
        {"elliptic face gradient with a border",
         [](ButtonStyle& s) {
             s.FUseGradient = true;
             s.FGradientStyle = zngsElliptic;
             s.FBorderWidth = 1;
             s.FBorderColor = clRed;
         }},
        {"rectangle face gradient, rectangle caption gradient",
         [](ButtonStyle& s) {
             s.FUseGradient = true;
             s.FGradientStyle = zngsRectangle;
             s.FUseGradText = true;
             s.FGradientStyleText = zngsRectangleT;
         }},
        {"aqua face",
         [](ButtonStyle& s) {
             s.FUseGradient = true;
             s.FGradientStyle = zngsAqua;
         }},
        {"border without a gradient",
         [](ButtonStyle& s) {
             s.FBorderWidth = 2;
             s.FBevelInner = znbsLowered;
         }},
        {"shadow",
         [](ButtonStyle& s) {
             s.FShadowed = true;
             s.FBlurRadius = 2;
         }},
        {"shadow on a gradient face",
         [](ButtonStyle& s) {
             s.FShadowed = true;
             s.FUseGradient = true;
             s.FGradientStyle = zngsHorizontal;
         }},
        {"3D extrusion", [](ButtonStyle& s) { s.F3DStyle = znsdDown; }},
        {"deep 3D extrusion under a gradient caption",
         [](ButtonStyle& s) {
             s.F3DStyle = znsdUp;
             s.F3DDepth = 4;
             s.FLayout = tlTop;
             s.FUseGradText = true;
         }},
        {"relief and glossy border",
         [](ButtonStyle& s) {
             s.FTextStyle = zntsRecessed;
             s.FGlossyBorder = true;
             s.FBevelWidth = 3;
         }},
        {"transparency",
         [](ButtonStyle& s) {
             s.FUseGradText = true;
             s.FUseTransparent = true;
         }},
        {"texture caption over a gradient caption",
         [](ButtonStyle& s) {
             s.FUseGradText = true;
             s.FUseBitMapText = true;
             s.FTextTexture = SmallTexture(0x00B0105F);
         }},
        {"face texture",
         [](ButtonStyle& s) {
             s.FUseBitMapButton = true;
             s.FButtonTextureStyle = zntsTile;
             s.FButtonTexture = SmallTexture(0x00315A7D);
         }},
        {"shape with a ring",
         [](ButtonStyle& s) {
             // The ring is already on and 1 wide here, so the later change of the ring colour
             // alters nothing but the colour on this style.
             s.FShapeRadius = 9;
             s.FRingWidth = 1;
         }},
        {"pill with a drop shadow",
         [](ButtonStyle& s) {
             // With the drop shadow already on, this is the style on which a change of offset,
             // blur, spread, opacity or shadow colour stands alone, without the shadow being
             // switched on as well.
             s.FShapePill = true;
             s.FDropShadow = true;
         }},
    };
    return styles;
}

// Captions of different lengths and lines: their rows on the button differ.
const QString kCaptions[] = {
    QStringLiteral("A much longer caption"),
    QStringLiteral("Ok"),
    QStringLiteral(""),
    QStringLiteral("gjpqy"),
    QStringLiteral("Two\nlines"),
    QStringLiteral("W"),
};

// Uses EXPECT rather than ASSERT, so one call reports each of the three images that differ, and
// the calling loop goes on to its next case.
void ExpectSameImages(const RenderedButton& reused, const RenderedButton& fresh,
                      const std::string& what) {
    EXPECT_EQ(reused.final, fresh.final) << what;
    EXPECT_EQ(reused.result, fresh.result) << what;
    EXPECT_EQ(reused.keyed, fresh.keyed) << what;
}

}  // namespace

// The style stays fixed for the life of a renderer here, so only the caption can leave something
// behind. The second round brings the first caption after the last one, and the repeat within a
// round renders with nothing changed at all.
TEST(KeptFace, CaptionsOfOneStyleRenderAsWithNewRenderers) {
    for (const StyleCase& style : Styles()) {
        ButtonStyle s = Base();
        style.set(s);
        ButtonRenderer renderer;
        // Every caption after every other, each twice in a row.
        for (int round = 0; round < 2; ++round)
            for (const QString& caption : kCaptions) {
                // The temporary renderer has drawn nothing before, which makes its output the
                // reference. One reference serves both repeats, since style and caption are the
                // same for them.
                const RenderedButton fresh = ButtonRenderer().Render(s, caption);
                for (int again = 0; again < 2; ++again)
                    ExpectSameImages(
                        renderer.Render(s, caption), fresh,
                        std::string(style.name) + ", \"" + caption.toStdString() + "\"");
            }
    }
}

TEST(KeptFace, StylesInTurnRenderAsWithNewRenderers) {
    // One renderer for all styles in turn, each after every other one.
    ButtonRenderer renderer;
    // The nested loops give all ordered pairs of the 18 styles, 324 in all, including a style
    // after itself. The renderer lives through all of them, so it also carries whatever earlier
    // pairs left in it, though a failure message names only the direct predecessor.
    for (const StyleCase& before : Styles())
        for (const StyleCase& style : Styles()) {
            ButtonStyle a = Base(), b = Base();
            before.set(a);
            style.set(b);
            // The result is dropped; this call matters only for what it leaves in the renderer.
            // The long caption comes first and the short one second, so remains of the long one
            // would stick out on both sides of "Ok".
            renderer.Render(a, kCaptions[0]);
            ExpectSameImages(renderer.Render(b, kCaptions[1]),
                             ButtonRenderer().Render(b, kCaptions[1]),
                             std::string(style.name) + " after " + before.name);
        }
}

TEST(KeptFace, AChangeOfTheFaceBetweenRendersIsDrawn) {
    // Each change alters the face or its frame away from the caption's rows too: a render
    // that kept the face of the first style would show the old one there.
    struct Change {
        const char* name;
        // Options are passed next to the style because some inputs of a render, such as the scale
        // and the alpha key, are given per call and are not part of the style.
        std::function<void(ButtonStyle&, RenderOptions&)> set;
    };
    const Change changes[] = {
        {"face colour", [](ButtonStyle& s, RenderOptions&) { s.FColor = clTeal; }},
        {"a system colour for the face",
         [](ButtonStyle& s, RenderOptions&) { s.FColor = SystemColor(0x0F); }},
        {"bevel width", [](ButtonStyle& s, RenderOptions&) { s.FBevelWidth = 4; }},
        {"bevel style", [](ButtonStyle& s, RenderOptions&) { s.FBevelInner = znbsLowered; }},
        {"bevel colours",
         [](ButtonStyle& s, RenderOptions&) {
             s.FBevelUpperColor = clLime;
             s.FBevelDownColor = clPurple;
         }},
        {"no bevel", [](ButtonStyle& s, RenderOptions&) { s.FBevelInner = znbsNone; }},
        {"border width", [](ButtonStyle& s, RenderOptions&) { s.FBorderWidth = 3; }},
        {"border colour",
         [](ButtonStyle& s, RenderOptions&) {
             // The width is set along with the colour so that there is a border to colour. On the
             // elliptic style, whose border is already 1 wide, the colour alone changes, from red
             // to green.
             s.FBorderWidth = 1;
             s.FBorderColor = clGreen;
         }},
        {"gradient on", [](ButtonStyle& s, RenderOptions&) { s.FUseGradient = true; }},
        {"gradient colours",
         [](ButtonStyle& s, RenderOptions&) {
             // These take part in a face only where a gradient is used, so the styles that switch
             // one on are the ones that put this change to the test.
             s.FColorBegin = clAqua;
             s.FColorEnd = clOlive;
         }},
        {"gradient style",
         [](ButtonStyle& s, RenderOptions&) { s.FGradientStyle = zngsVertCenter; }},
        {"glossy border", [](ButtonStyle& s, RenderOptions&) { s.FGlossyBorder = true; }},
        {"glossy amount",
         [](ButtonStyle& s, RenderOptions&) {
             // Switched on together with the amount, as most styles leave it as it is. On the
             // relief style it is on already, and there the amount alone tells the two renders
             // apart.
             s.FGlossyBorder = true;
             s.FFase = 40;
         }},
        {"glossy direction",
         [](ButtonStyle& s, RenderOptions&) {
             s.FGlossyBorder = true;
             s.FGlossyBorderStyle = zngbDown;
         }},
        {"shape radius", [](ButtonStyle& s, RenderOptions&) { s.FShapeRadius = 6; }},
        {"shape corners",
         [](ButtonStyle& s, RenderOptions&) {
             // The corner choice comes with a radius because the plain style sets none. On the
             // style with a ring the radius changes too, from 9 to 5.
             s.FShapeRadius = 5;
             s.FShapeCorners = kCornerTopLeft;
         }},
        {"ring", [](ButtonStyle& s, RenderOptions&) { s.FRingWidth = 2; }},
        {"ring colour",
         [](ButtonStyle& s, RenderOptions&) {
             s.FRingWidth = 1;
             s.FRingColor = clFuchsia;
         }},
        {"drop shadow on", [](ButtonStyle& s, RenderOptions&) { s.FDropShadow = true; }},
        {"drop shadow offset",
         [](ButtonStyle& s, RenderOptions&) {
             s.FDropShadow = true;
             s.FDropShadowX = 3;
         }},
        {"drop shadow blur",
         [](ButtonStyle& s, RenderOptions&) {
             s.FDropShadow = true;
             s.FDropShadowBlur = 9;
         }},
        {"drop shadow spread",
         [](ButtonStyle& s, RenderOptions&) {
             s.FDropShadow = true;
             s.FDropShadowSpread = 2;
         }},
        {"drop shadow opacity",
         [](ButtonStyle& s, RenderOptions&) {
             s.FDropShadow = true;
             s.FDropShadowOpacity = 90;
         }},
        {"drop shadow colour",
         [](ButtonStyle& s, RenderOptions&) {
             s.FDropShadow = true;
             s.FDropShadowColor = clRed;
         }},
        {"margins of the options",
         [](ButtonStyle&, RenderOptions& o) {
             o.margins = ImageMargins{4, 1, 2, 6};
         }},
        {"alpha key", [](ButtonStyle&, RenderOptions& o) { o.alphaKey = 0x00829AA2; }},
        {"anti-alias factor", [](ButtonStyle& s, RenderOptions&) { s.FSampling = 2; }},
        {"factor of the options", [](ButtonStyle&, RenderOptions& o) { o.sampling = 4; }},
        {"scale", [](ButtonStyle&, RenderOptions& o) { o.scale = 2; }},
        {"width", [](ButtonStyle& s, RenderOptions&) { s.FWidth = 90; }},
        {"height", [](ButtonStyle& s, RenderOptions&) { s.FHeight = 30; }},
        {"margins",
         [](ButtonStyle& s, RenderOptions&) {
             s.FLeftMargin = 7;
             s.FTopMargin = 3;
         }},
        {"face texture on",
         [](ButtonStyle& s, RenderOptions&) {
             // On the face texture style this gives a separate image with the same pixels as
             // before, so the two styles are equal in content though their images are not the same
             // object.
             s.FUseBitMapButton = true;
             s.FButtonTexture = SmallTexture(0x00315A7D);
         }},
        {"shadow on", [](ButtonStyle& s, RenderOptions&) { s.FShadowed = true; }},
        {"transparency on", [](ButtonStyle& s, RenderOptions&) { s.FUseTransparent = true; }},
    };
    // This makes 18 styles times 35 changes times 2 directions, 1260 pairs. Some pairs are equal,
    // such as the lowered bevel on the style that is lowered already; the comparison with a new
    // renderer holds for them just the same.
    for (const StyleCase& style : Styles())
        for (const Change& change : changes)
            for (const bool back : {false, true}) {
                // The changed style after the base one, and the base one after the change.
                ButtonStyle a = Base(), b = Base();
                // Both styles get the same case first, so they differ by the change alone.
                style.set(a);
                style.set(b);
                RenderOptions oa, ob;
                change.set(b, ob);
                if (back) {
                    // Style and options must be swapped together, or a change made in the options
                    // would stay with the second render and the way back would go untested.
                    std::swap(a, b);
                    std::swap(oa, ob);
                }
                // A new renderer for each pair keeps earlier pairs out of it, so a failure points
                // to this one change. The caption is the same in both renders and cannot be the
                // reason for a redraw.
                ButtonRenderer renderer;
                renderer.Render(a, kCaptions[1], oa);
                ExpectSameImages(
                    renderer.Render(b, kCaptions[1], ob),
                    ButtonRenderer().Render(b, kCaptions[1], ob),
                    std::string(style.name) + ", " + change.name + (back ? " undone" : ""));
            }
}

TEST(KeptFace, ATextureChangedInPlaceIsDrawnAnew) {
    // The caller's texture changes its pixels between two renders, the image value kept:
    // the second render shows the new pixels, for the face and for the caption.
    for (const bool face : {true, false}) {
        ButtonStyle s = Base();
        // QImage shares its pixels between copies until one is written to. The style holds such a
        // copy, so the setPixel calls below detach this variable and the style keeps the old
        // pixels until the texture is assigned again.
        QImage texture = SmallTexture(0x00315A7D);
        if (face) {
            s.FUseBitMapButton = true;
            s.FButtonTextureStyle = zntsStretch;
            s.FButtonTexture = texture;
        } else {
            s.FUseBitMapText = true;
            s.FTextTexture = texture;
        }
        ButtonRenderer renderer;
        const RenderedButton before = renderer.Render(s, kCaptions[0]);
        // Size and format stay as they were and only two of the six pixels change, so a renderer
        // that compared just those would take the texture for the old one.
        texture.setPixel(1, 1, 0xFF10E020u);
        texture.setPixel(0, 0, 0xFFE02010u);
        if (face)
            s.FButtonTexture = texture;
        else
            s.FTextTexture = texture;
        const RenderedButton fresh = ButtonRenderer().Render(s, kCaptions[0]);
        // Guards the comparison that follows: if the new pixels made no difference to the image, a
        // renderer that kept the old texture would pass too.
        ASSERT_NE(fresh.result, before.result) << "the change must show";
        ExpectSameImages(renderer.Render(s, kCaptions[0]), fresh, face ? "face" : "caption");
    }
}

TEST(KeptFace, RandomStylesAndCaptionsInTurnRenderAsWithNewRenderers) {
    // Styles that differ from the one before in a few face, frame and caption properties
    // at a time, so that most renders keep the face and some do not.
    std::mt19937 random(20270102);
    // Gives 0 to n - 1, and n must be above 0. The callers pass the size of what they choose from,
    // so a new colour, caption or switch case is drawn only once the matching number is raised,
    // and a number that is too large would read past the end of an array.
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const TColor colours[] = {clRed, clNavy, clSilver, 0x00829AA2, clWhite, clBlack};
    // The style is kept across the loop and changes pile up on it, so render 200 can be reproduced
    // only by running the steps before it.
    ButtonStyle s = Base();
    ButtonRenderer renderer;
    for (int i = 0; i < 300; ++i) {
        // Draws 0, 1 or 2 changes. With 0 the style is exactly that of the render before, and a
        // drawn change can also pick the value already set.
        for (int changes = pick(3); changes > 0; --changes) {
            switch (pick(14)) {
                case 0:
                    s.FColor = colours[pick(6)];
                    break;
                case 1:
                    s.FBevelWidth = pick(4);
                    break;
                case 2:
                    s.FBevelInner = TBevelStyle(pick(3));
                    break;
                case 3:
                    s.FBorderWidth = pick(3);
                    break;
                case 4:
                    s.FUseGradient = !s.FUseGradient;
                    break;
                case 5:
                    // The cast takes the numbers 0 to 6 as gradient styles, so it depends on how
                    // the enum is numbered.
                    s.FGradientStyle = TGradientStyle(pick(7));
                    break;
                case 6:
                    s.FColorBegin = colours[pick(6)];
                    break;
                case 7:
                    s.FGlossyBorder = !s.FGlossyBorder;
                    break;
                case 8:
                    // About half of the draws give 0, which removes the radius; the others give 1
                    // to 12. With 1 and 8 drawn the radius is 1 * (1 + 8) = 9.
                    s.FShapeRadius = pick(2) * (1 + pick(12));
                    break;
                case 9:
                    s.FUseGradText = !s.FUseGradText;
                    break;
                case 10:
                    s.FTextStyle = TTextStyle(pick(3));
                    break;
                case 11:
                    s.FLayout = TTextLayout(pick(3));
                    break;
                case 12:
                    // Starts at 1, so a factor of 0 is not drawn.
                    s.FSampling = 1 + pick(3);
                    break;
                case 13:
                    s.FRingWidth = pick(2);
                    break;
            }
        }
        const QString& caption = kCaptions[pick(6)];
        ExpectSameImages(renderer.Render(s, caption), ButtonRenderer().Render(s, caption),
                         "render " + std::to_string(i));
        // EXPECT does not end the test, and a renderer with a wrong face could fail again in the
        // renders after it. Stopping here leaves the first failing render as the one reported.
        if (HasFailure()) break;
    }
}

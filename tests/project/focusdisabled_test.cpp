// The focus and disabled states: their first overrides (focus the hover look with a ring,
// disabled the colours halfway to grey of their own luminance and no shadows), their files in
// sheet order, and projects that do not use them writing what they wrote before.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>

#include "platform/inifile.h"
#include "project/buttonstates.h"
#include "project/saveall.h"
#include "renderer/buttonrenderer.h"

namespace {

// WCAG 2.x relative luminance of a colour, worked out here on its own.
double Luminance(TColor c) {
    const auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const TColor rgb = ResolveColor(c);
    return 0.2126 * lin(RedOf(rgb)) + 0.7152 * lin(GreenOf(rgb)) + 0.0722 * lin(BlueOf(rgb));
}

// How far a colour lies from the grey of its luminance: its channels' spread.
int Spread(TColor c) {
    const TColor rgb = ResolveColor(c);
    const int r = RedOf(rgb), g = GreenOf(rgb), b = BlueOf(rgb);
    return std::max({r, g, b}) - std::min({r, g, b});
}

// The fields of a style that a ring changes, cleared, so that two styles can be compared
// apart from their rings.
ButtonStyle WithoutRing(ButtonStyle s) {
    s.FRingWidth = 0;
    s.FRingColor = 0;
    return s;
}

QImage Rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(HalfwayToGrey, KeepsTheLuminanceAndHalvesTheWayToGrey) {
    const struct {
        TColor in, out;
    } cases[] = {
        {RGB(255, 0, 0), RGB(204, 92, 92)},       {RGB(0, 0, 255), RGB(53, 53, 193)},
        {RGB(0, 255, 0), RGB(161, 238, 161)},     {RGB(60, 110, 200), RGB(91, 111, 164)},
        {RGB(255, 200, 0), RGB(233, 204, 152)},   {RGB(128, 128, 128), RGB(128, 128, 128)},
        {RGB(255, 255, 255), RGB(255, 255, 255)}, {RGB(0, 0, 0), RGB(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FormatColor(c.in).toStdString());
        const TColor out = HalfwayToGrey(c.in);
        EXPECT_EQ(FormatColor(out), FormatColor(c.out));
        // The contrast against anything stays: the luminance within the rounding to 8 bits.
        EXPECT_NEAR((Luminance(out) + 0.05) / (Luminance(c.in) + 0.05), 1.0, 0.01);
        if (Spread(c.in) > 0) {
            EXPECT_LT(Spread(out), Spread(c.in));
        }
    }
    // A system colour is taken as what it shows.
    EXPECT_EQ(HalfwayToGrey(clBtnFace), HalfwayToGrey(ResolveColor(clBtnFace)));
}

// Switched on, focus is the hover look of the moment (the hover state's overrides while hover
// is on, the normal look while it is off) with a 2-pixel ring in a strong blue.
TEST(FocusState, StartsAsTheHoverLookWithARing) {
    const struct {
        const char* name;
        bool hover;
        const char* hoverFace;  // an override of the hover face, if any
    } cases[] = {
        {"hover off", false, nullptr},
        {"hover on", true, nullptr},
        {"hover on with a face of its own", true, "clLime"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectState project;
        project.SetStateUsed(ButtonState::Hover, c.hover);
        if (c.hoverFace)
            project.SetStateOverride(ButtonState::Hover, "colors.background",
                                     QString::fromLatin1(c.hoverFace));
        project.SetStateUsed(ButtonState::Focus, true);
        const OverrideTexts& focus = project.State(ButtonState::Focus).values;
        EXPECT_EQ(focus.at("ring.width"), "2");
        EXPECT_EQ(focus.at("ring.color"), "$00E8731A");  // #1A73E8
        OverrideTexts rest = focus;
        rest.erase("ring.width");
        rest.erase("ring.color");
        EXPECT_EQ(rest, c.hover ? project.State(ButtonState::Hover).values : OverrideTexts());

        const ButtonStyle style = StateStyle(project, ButtonState::Focus);
        EXPECT_EQ(style.FRingWidth, 2);
        EXPECT_EQ(style.FRingColor, RGB(0x1A, 0x73, 0xE8));
        const ButtonState look = c.hover ? ButtonState::Hover : ButtonState::Normal;
        const ButtonStyle expected = StateStyle(project, look);
        EXPECT_EQ(expected.FRingWidth, 0);
        // The same image as that look, but for the ring on its outermost pixels.
        const QImage shown = Rgb(RenderButton(style, "Focus"));
        const QImage under = Rgb(RenderButton(expected, "Focus"));
        ASSERT_EQ(shown.size(), under.size());
        EXPECT_EQ(shown.copy(2, 2, shown.width() - 4, shown.height() - 4),
                  under.copy(2, 2, under.width() - 4, under.height() - 4));
        EXPECT_EQ(shown.pixel(0, shown.height() / 2), qRgb(0x1A, 0x73, 0xE8));
        EXPECT_EQ(shown.pixel(1, shown.height() / 2), qRgb(0x1A, 0x73, 0xE8));
        EXPECT_EQ(Rgb(RenderButton(WithoutRing(style), "Focus")),
                  Rgb(RenderButton(WithoutRing(expected), "Focus")));
    }
}

// Switched on, disabled has the face, the gradients' and the caption's colours halfway to
// grey with their luminance kept, and neither the caption's shadow nor the drop shadow.
TEST(DisabledState, StartsGreyedWithoutShadows) {
    const struct {
        const char* name;
        bool gradient, textGradient, shadow, dropShadow;
    } cases[] = {
        {"plain", false, false, false, false},
        {"face gradient", true, false, false, false},
        {"caption gradient", false, true, false, false},
        {"both shadows", false, false, true, true},
        {"gradients and the drop shadow", true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectState project;
        TZandel& b = project.Button();
        project.SetUseGradient(c.gradient);
        project.SetUseGradText(c.textGradient);
        project.SetUseShadow(c.shadow);
        project.SetDropShadow(c.dropShadow);
        b.SetColor(RGB(200, 40, 40));
        b.SetColorBegin(RGB(255, 220, 0));
        b.SetColorEnd(RGB(0, 90, 255));
        b.SetBeginClrText(RGB(0, 200, 0));
        b.SetEndClrText(RGB(120, 0, 160));
        CaptionFont font = b.Font();
        font.color = RGB(250, 250, 120);
        b.SetFont(font);
        const ButtonStyle normal = StateStyle(project, ButtonState::Normal);
        ASSERT_EQ(normal.FShadowed, c.shadow);
        ASSERT_EQ(normal.FDropShadow, c.dropShadow);
        ASSERT_EQ(normal.FUseGradient, c.gradient);
        ASSERT_EQ(normal.FUseGradText, c.textGradient);

        project.SetStateUsed(ButtonState::Disabled, true);
        const ButtonStyle off = StateStyle(project, ButtonState::Disabled);
        EXPECT_FALSE(off.FShadowed);
        EXPECT_FALSE(off.FDropShadow);
        const struct {
            const char* what;
            TColor before, after;
            bool greyed;
        } colours[] = {
            {"face", normal.FColor, off.FColor, true},
            {"caption", normal.FFont.color, off.FFont.color, true},
            {"gradient begin", normal.FColorBegin, off.FColorBegin, c.gradient},
            {"gradient end", normal.FColorEnd, off.FColorEnd, c.gradient},
            {"caption gradient begin", normal.FBeginClrText, off.FBeginClrText, c.textGradient},
            {"caption gradient end", normal.FEndClrText, off.FEndClrText, c.textGradient},
        };
        for (const auto& k : colours) {
            SCOPED_TRACE(k.what);
            if (!k.greyed) {
                EXPECT_EQ(k.after, k.before);
                continue;
            }
            EXPECT_NEAR((Luminance(k.after) + 0.05) / (Luminance(k.before) + 0.05), 1.0, 0.01);
            // Halfway: the channels' spread about half of what it was.
            EXPECT_NEAR(Spread(k.after), Spread(k.before) / 2.0, Spread(k.before) / 4.0);
        }
        EXPECT_EQ(off.FRingWidth, 0);
    }
}

// With every state on, save all writes each state's file in the order of a sheet, each in
// the state's style, and a sheet stacks them in that order.
TEST(FocusState, TheFilesAndTheSheetFollowTheRowsOrder) {
    QTemporaryDir separate, sheets;
    ProjectState project;
    project.Button().SetWidth(64);
    project.Button().SetHeight(22);
    project.SetAntiAliasIndex(0);
    for (const ButtonState s : kExtraStates) project.SetStateUsed(s, true);
    ExportOptions options;
    QStringList names;
    WriteAllButtons(project, {"Home"}, separate.path(), options, {},
                    [&](int, const QString& path) { names << QFileInfo(path).fileName(); });
    EXPECT_EQ(names, (QStringList{"up_home.png", "up_home_hover.png", "up_home_pressed.png",
                                  "up_home_focus.png", "up_home_disabled.png"}));
    for (const StateRow& row : kStateRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Rgb(QImage(separate.filePath(StateFileName("up_home.png", row.state)))),
                  Rgb(RenderButton(StateStyle(project, row.state), "Home")));
    }
    options.sprite = true;
    WriteAllButtons(project, {"Home"}, sheets.path(), options);
    const QImage sheet = Rgb(QImage(sheets.filePath("up_home.png")));
    ASSERT_EQ(sheet.size(), QSize(64, 5 * 22));
    for (const StateRow& row : kStateRows) {
        SCOPED_TRACE(row.name);
        const QImage part = Rgb(QImage(separate.filePath(StateFileName("up_home.png", row.state))));
        EXPECT_EQ(sheet.copy(0, 22 * int(row.state), 64, 22), part);
    }
}

// A project that does not use the new states or the ring writes none of their sections; one
// that does reads back as it was written.
TEST(FocusState, OnlyAProjectThatUsesThemWritesTheirSections) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.btn");
    ProjectState project;
    project.SetStateUsed(ButtonState::Hover, true);
    project.WriteProjectFile(path);
    for (const char* section : {"focus", "disabled", "ring"})
        EXPECT_FALSE(IniFile(path).SectionExists(section)) << section;

    project.SetStateUsed(ButtonState::Focus, true);
    project.SetStateUsed(ButtonState::Disabled, true);
    project.WriteProjectFile(path);
    const IniFile written(path);
    EXPECT_EQ(written.ReadString("focus", "use", ""), "1");
    EXPECT_EQ(written.ReadString("focus", "ring.width", ""), "2");
    EXPECT_EQ(written.ReadString("disabled", "use", ""), "1");
    EXPECT_EQ(written.ReadString("disabled", "dropshadow.use", ""), "0");
    EXPECT_FALSE(written.SectionExists("ring"));  // the normal look has no ring
    ProjectState read;
    read.ReadProjectFile(path);
    for (const ButtonState s : kExtraStates) {
        SCOPED_TRACE(int(s));
        EXPECT_EQ(read.State(s).use, project.State(s).use);
        EXPECT_EQ(read.State(s).values, project.State(s).values);
    }

    project.SetRingWidth(3);
    project.WriteProjectFile(path);
    EXPECT_EQ(IniFile(path).ReadString("ring", "width", ""), "3");
    read.ReadProjectFile(path);
    EXPECT_EQ(read.Button().RingWidth(), 3);
}

/*
 * Checks how the hover and pressed states of a button store values that differ from the normal
 * style, and how those values reach the drawn style and the files. Most tests build a ProjectState
 * with setters or from a small project file, then ask StateStyle for the style that results when a
 * state's overrides are laid over the normal one. The overrides are kept as text under section.key
 * names, so a value that cannot be read can still be written back unchanged. Between EditState for
 * a state and EditState for Normal, the project's style setters work on that state's overrides,
 * not on the normal style.
 */
#include "project/buttonstates.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/inifile.h"
#include "project/settings.h"
#include "renderer/buttonrenderer.h"

namespace {

// Gives back the full path, or a null QString when the file cannot be opened. The QFile closes as
// the function returns, so its bytes are written out before a caller reads the path.
QString WriteText(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(text);
    return path;
}

// The last line ends with a line break, so a test can append a further section directly. The top
// margin of 0 and the background $00A40000 are given here because tests compare state values
// against them.
const QByteArray kNormal =
    "[dimensions]\r\nbutwidth=90\r\nbutheight=28\r\ntopmar=0\r\n"
    "[colors]\r\nbackground=$00A40000\r\n"
    "[text]\r\nmorecaptions=Home\r\n";

}  // namespace

TEST(ButtonStates, TheSectionsReadWhatAStateMayOverrideAndKeepEveryOtherLine) {
    QTemporaryDir dir;
    const QString path =
        WriteText(dir, "p.btn",
                  kNormal +
                      "[hover]\r\nuse=1\r\nColors.Background=$00FF8000\r\ndimensions.topmar=2\r\n"
                      "colors.font=not a colour\r\nfoo.bar=1\r\ntext.prefix=x\r\n"
                      "dimensions.left=5\r\n");
    ProjectState project;
    project.ReadProjectFile(path);
    const StateOverrides& hover = project.State(ButtonState::Hover);
    EXPECT_TRUE(hover.use);
    // Spelled as the key table spells them; keys outside the style sections and unknown
    // keys are not overrides.
    const std::map<QString, QString> expected = {{"colors.background", "$00FF8000"},
                                                 {"colors.font", "not a colour"},
                                                 {"dimensions.topmar", "2"}};
    EXPECT_EQ(hover.values, expected);
    // The file has no pressed section, which reads as a state that is not in use.
    EXPECT_FALSE(project.State(ButtonState::Pressed).use);

    // The unreadable colour follows the normal style.
    const ButtonStyle style = StateStyle(project, ButtonState::Hover);
    EXPECT_EQ(style.FColor, TColor(0x00FF8000));
    EXPECT_EQ(style.FTopMargin, 2);
    // "not a colour" is stored as an override but does not parse, so the font colour has to come
    // from the normal style instead of some default for bad input.
    EXPECT_EQ(style.FFont.color, project.Button().Style().FFont.color);
    EXPECT_EQ(style.FWidth, 90);

    // Writing back: an override taken away loses its line; the unreadable one, the unknown
    // lines and the other keys of the section stay.
    project.SetStateOverride(ButtonState::Hover, "dimensions.topmar", std::nullopt);
    // Writes over the file it was read from, and the lines that are not overrides are expected to
    // survive that.
    project.WriteProjectFile(path);
    const IniFile written(path);
    EXPECT_FALSE(written.ValueExists("hover", "dimensions.topmar"));
    EXPECT_EQ(written.ReadString("hover", "colors.background", ""), "$00FF8000");
    EXPECT_EQ(written.ReadString("hover", "colors.font", ""), "not a colour");
    EXPECT_EQ(written.ReadString("hover", "foo.bar", ""), "1");
    EXPECT_EQ(written.ReadString("hover", "text.prefix", ""), "x");
    EXPECT_FALSE(written.SectionExists("pressed"));
}

TEST(ButtonStates, AProjectWithoutStatesWritesTheSameFileAsBefore) {
    QTemporaryDir dir;
    const QString path = WriteText(dir, "p.btn", kNormal);
    ProjectState project;
    project.ReadProjectFile(path);
    // The target is a new name, so a key found there was put there by the write and is not left
    // over from the source file.
    project.WriteProjectFile(dir.filePath("again.btn"));
    const IniFile written(dir.filePath("again.btn"));
    EXPECT_FALSE(written.SectionExists("hover"));
    EXPECT_FALSE(written.SectionExists("pressed"));
    EXPECT_FALSE(written.ValueExists("web", "sprite"));
    EXPECT_FALSE(written.ValueExists("web", "css"));
    // A state switched on and off again without overrides leaves a section that says so.
    project.SetStateOverrides(ButtonState::Pressed, {});
    project.WriteProjectFile(dir.filePath("again.btn"));
    EXPECT_FALSE(IniFile(dir.filePath("again.btn")).SectionExists("pressed"));
}

// The override is set before the normal values change. Hover still shows the later face colour, so
// a state's style is worked out when StateStyle is called and is no copy made when the state was
// set up. The top margin stays 3 although the normal one becomes 7.
TEST(ButtonStates, AStateFollowsTheNormalStyleWhereItHasNoOverride) {
    ProjectState project;
    project.SetStateOverride(ButtonState::Hover, "dimensions.topmar", QString("3"));
    project.SetFaceColor(RGB(1, 2, 3));
    project.SetTopMargin(7);
    const ButtonStyle hover = StateStyle(project, ButtonState::Hover);
    EXPECT_EQ(hover.FColor, RGB(1, 2, 3));
    EXPECT_EQ(hover.FTopMargin, 3);
    EXPECT_EQ(hover.FSampling, project.Button().Style().FSampling);
    // A name that is not a style key is no override.
    project.SetStateOverride(ButtonState::Hover, "text.prefix", QString("x"));
    project.SetStateOverride(ButtonState::Hover, "dimensions.left", QString("9"));
    // The one entry is dimensions.topmar from the start of the test; the two refused names added
    // nothing, not even an empty value.
    EXPECT_EQ(project.State(ButtonState::Hover).values.size(), 1u);
}

// Builds the expected image without using states: the pressed overrides are moved into the normal
// sections of a second project file, and both projects must render the same picture.
TEST(ButtonStates, AStateRendersAsAProjectWithItsOverridesInTheNormalSections) {
    QTemporaryDir dir;
    const QByteArray overrides =
        "colors.background=$00308000\r\ndimensions.butup=1\r\nshadow.use=1\r\n"
        "dimensions.leftmar=3\r\ngradient.use=0\r\n";
    const QString path = WriteText(dir, "p.btn", kNormal + "[pressed]\r\nuse=1\r\n" + overrides);
    ProjectState project;
    project.ReadProjectFile(path);

    // The same project with the overrides written as normal keys.
    IniFile merged(path);
    // Splitting at the line feed leaves a carriage return on each line and an empty piece after
    // the last; trimming and the empty check deal with both.
    for (const QByteArray& line : overrides.split('\n')) {
        const QString text = QString::fromLatin1(line.trimmed());
        if (text.isEmpty()) continue;
        // For "dimensions.butup=1" the key is "dimensions.butup" and the value "1". The key is
        // then split at its first dot into section "dimensions" and name "butup".
        const QString key = text.section('=', 0, 0), value = text.section('=', 1);
        merged.WriteString(key.section('.', 0, 0), key.section('.', 1), value);
    }
    // Without its pressed section the merged project holds these values as normal style alone.
    merged.EraseSection("pressed");
    const QString mergedPath = WriteText(dir, "merged.btn", merged.ToBytes());
    ProjectState plain;
    plain.ReadProjectFile(mergedPath);

    const QImage state = RenderButton(StateStyle(project, ButtonState::Pressed), "Home");
    const QImage expected = RenderButton(plain.Button().Style(), "Home");
    // Two null images compare equal, so without this check the comparison below could pass with
    // nothing drawn.
    ASSERT_FALSE(state.isNull());
    EXPECT_EQ(state, expected);
    // Shows that the overrides change the picture at all; otherwise the equality above would hold
    // even if they were ignored.
    EXPECT_NE(state, RenderButton(project.Button().Style(), "Home"));
}

// The first switch-on fills a state with overrides derived from the current normal style, and
// later switches must not fill it again.
TEST(ButtonStates, SwitchedOnTheFirstTimeAStateGetsItsFirstOverrides) {
    ProjectState project;
    // Turned on before hover is, because the first overrides are taken from the style at that
    // moment and are expected to include both gradient colours.
    project.SetUseGradient(true);
    project.SetStateUsed(ButtonState::Hover, true);
    const auto& hover = project.State(ButtonState::Hover).values;
    for (const char* key : {"colors.background", "gradient.begincolor", "gradient.endcolor"}) {
        SCOPED_TRACE(key);
        // An assertion, not an expectation, since at() below throws when the key is missing.
        ASSERT_TRUE(hover.count(key));
    }
    const TColor lighter = ParseColor(hover.at("colors.background"));
    const TColor face = ResolveColor(project.Button().Color());
    // Adds the three colour bytes as a rough brightness, whatever their order: 0x00FF8000 gives 0
    // + 128 + 255 = 383.
    const auto sum = [](TColor c) { return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF); };
    EXPECT_GT(sum(lighter), sum(face));

    project.SetStateUsed(ButtonState::Pressed, true);
    const auto& pressed = project.State(ButtonState::Pressed).values;
    EXPECT_EQ(pressed.at("dimensions.butup"), "1");
    // No state is being edited, so LeftMargin is the normal margin; the pressed caption gets one
    // more than that.
    EXPECT_EQ(pressed.at("dimensions.leftmar"), QString::number(project.LeftMargin() + 1));
    EXPECT_EQ(project.StatesOn(),
              (std::vector{ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed}));

    // Off and on again: the user's overrides stay as they are.
    project.SetStateOverride(ButtonState::Pressed, "dimensions.butup", std::nullopt);
    project.SetStateUsed(ButtonState::Pressed, false);
    project.SetStateUsed(ButtonState::Pressed, true);
    // If switching on derived the overrides afresh, the key removed above would be back.
    EXPECT_FALSE(project.State(ButtonState::Pressed).values.count("dimensions.butup"));
}

// Hover gets its overrides from being switched on, pressed from a single explicit one, so both
// ways of filling a state pass through the settings and into a fresh project.
TEST(ButtonStates, TheSettingsFileKeepsTheStatesBetweenRuns) {
    ProjectState project;
    project.SetStateUsed(ButtonState::Hover, true);
    project.SetStateOverride(ButtonState::Pressed, "shadow.use", QString("1"));
    IniFile ini;
    WriteSettings(project, ini, AppSettings());
    ProjectState next;
    ReadSettingsStates(next, ini);
    for (ButtonState s : kExtraStates) {
        SCOPED_TRACE(int(s));
        EXPECT_EQ(next.State(s), project.State(s));
    }
}

TEST(ButtonStates, AnEditedStateShowsItsValuesAndItsChangesBecomeItsOverrides) {
    ProjectState project;
    project.SetStateOverride(ButtonState::Hover, "colors.background", QString("$00FF8000"));
    project.SetStateOverride(ButtonState::Hover, "dimensions.topmar", QString("2"));
    // Clears the mark left by the setup, so that the check after EditState shows whether entering
    // a state alone counts as a change.
    project.SetModified(false);
    // Read before editing starts, while the button still has the normal width; setting this value
    // later is what removes the override.
    const int border = project.Button().BorderWidth();
    project.EditState(ButtonState::Hover);
    EXPECT_EQ(project.EditedState(), ButtonState::Hover);
    EXPECT_EQ(project.Button().Color(), TColor(0x00FF8000));
    EXPECT_EQ(project.TopMargin(), 2);
    EXPECT_FALSE(project.Modified());

    // A reference into the project, so the checks below see the changes made by the setters after
    // it.
    const auto& hover = project.State(ButtonState::Hover).values;
    project.SetBorderWidth(border + 3);
    EXPECT_EQ(hover.at("dimensions.borderwidth"), QString::number(border + 3));
    project.SetTopMargin(0);  // the normal value
    // Setting a value equal to the normal one drops the override instead of storing a duplicate,
    // so the key follows later changes of the normal style. Only the background is left.
    project.SetBorderWidth(border);
    const std::map<QString, QString> expected = {{"colors.background", "$00FF8000"}};
    EXPECT_EQ(hover, expected);
    EXPECT_TRUE(project.State(ButtonState::Pressed).values.empty());
}

// Separates what belongs to a state from what belongs to the project. The face colour set during
// editing ends up in pressed, while the caption list and the prefix stay changed after returning
// to Normal.
TEST(ButtonStates, LeavingAnEditedStateBringsBackTheNormalStyleAndKeepsEveryOtherChange) {
    ProjectState project;
    project.SetCaptions({"one", "two"});
    project.Button().SetCaption("two");
    const QImage normal = RenderButton(project.Button().Style(), "Home");
    const TColor face = project.Button().Color();
    project.SetStateUsed(ButtonState::Pressed, true);
    project.EditState(ButtonState::Pressed);
    EXPECT_EQ(project.Button().Caption(), "two");
    project.SetFaceColor(RGB(9, 8, 7));
    project.SetCaptionList({"one", "three"});
    project.SetPrefix("p_");
    project.EditState(ButtonState::Normal);

    EXPECT_EQ(project.EditedState(), ButtonState::Normal);
    EXPECT_EQ(project.Button().Color(), face);
    EXPECT_EQ(RenderButton(project.Button().Style(), "Home"), normal);
    EXPECT_EQ(project.Captions(), (QStringList{"one", "three"}));
    // The current caption is kept although "two" is no longer in the list that was set during
    // editing.
    EXPECT_EQ(project.Button().Caption(), "two");
    EXPECT_EQ(project.Naming().prefix, "p_");
    EXPECT_EQ(project.State(ButtonState::Pressed).values.at("colors.background"),
              FormatColor(RGB(9, 8, 7)));
    EXPECT_NE(RenderButton(StateStyle(project, ButtonState::Pressed), "Home"), normal);
}

// During editing the button carries the hover values, so whatever writes a file or asks for the
// normal style must not take them from the button.
TEST(ButtonStates, WhileAStateIsEditedFilesAndTheNormalStyleHaveTheNormalValues) {
    QTemporaryDir dir;
    ProjectState project;
    project.ReadProjectFile(WriteText(dir, "p.btn", kNormal));
    const QImage normal = RenderButton(project.Button().Style(), "Home");
    project.SetStateUsed(ButtonState::Hover, true);
    project.EditState(ButtonState::Hover);
    project.SetTopMargin(4);
    EXPECT_EQ(RenderButton(StateStyle(project, ButtonState::Normal), "Home"), normal);

    const QString path = dir.filePath("written.btn");
    project.WriteProjectFile(path);
    IniFile settings(dir.filePath("settings.ini"));
    WriteSettings(project, settings, AppSettings{});
    // The project file is read back from disk, while the settings are checked in the object that
    // WriteSettings filled.
    for (const IniFile& file : {IniFile(path), settings}) {
        SCOPED_TRACE(file.Path().toStdString());
        EXPECT_EQ(file.ReadString("colors", "background", ""), "$00A40000");
        EXPECT_EQ(file.ReadString("dimensions", "topmar", ""), "0");
    }
    const IniFile written(path);
    EXPECT_EQ(written.ReadString("hover", "dimensions.topmar", ""), "4");
    EXPECT_NE(written.ReadString("hover", "colors.background", ""), "$00A40000");

    // Reading a project ends the editing.
    project.ReadProjectFile(path);
    EXPECT_EQ(project.EditedState(), ButtonState::Normal);
    // The margin was 4 while hover was edited; after reading, the button shows the normal 0 again
    // and the 4 is found just in hover's overrides.
    EXPECT_EQ(project.TopMargin(), 0);
    EXPECT_EQ(project.State(ButtonState::Hover).values.at("dimensions.topmar"), "4");
}

// Resetting one key must leave the others alone, including a value that cannot be read and a
// colour given by name. Neither could be restored by rebuilding the overrides from the resulting
// style.
TEST(ButtonStates, AKeyResetInTheEditedStateFollowsTheNormalStyle) {
    ProjectState project;
    const int top = project.TopMargin();
    project.SetStateOverrides(ButtonState::Hover, {true,
                                                   {{"dimensions.topmar", "5"},
                                                    {"colors.font", "not a colour"},
                                                    {"colors.border", "clRed"}}});
    project.EditState(ButtonState::Hover);
    // One more than the normal width, so this edit becomes an override of its own that the reset
    // below must keep.
    project.SetBevelWidth(project.Button().BevelWidth() + 1);
    project.ResetStateKey("dimensions.topmar");
    EXPECT_EQ(project.TopMargin(), top);
    const auto& hover = project.State(ButtonState::Hover).values;
    EXPECT_FALSE(hover.count("dimensions.topmar"));
    EXPECT_EQ(hover.at("colors.font"), "not a colour");
    EXPECT_EQ(hover.at("colors.border"), "clRed");
    EXPECT_TRUE(hover.count("dimensions.bevelwidth"));
    // A reset key is not blocked: the next different value makes it an override again.
    project.SetTopMargin(top + 1);
    EXPECT_EQ(hover.at("dimensions.topmar"), QString::number(top + 1));
}

// A pressed button sits closer to the page: switched on, the pressed state halves the drop
// shadow's offset and blur (toward zero); without a drop shadow it leaves the shadow alone.
TEST(ButtonStates, APressedStateHalvesTheDropShadowWhenItIsOn) {
    // Integer division drops the fraction toward zero: -3 becomes -1, where a shift right would
    // give -2, and a blur of 1 becomes 0. In the first row x is 0 and its half is the same, yet
    // the override is expected to be there.
    const struct {
        bool use;
        int x, y, blur;
        const char *halfX, *halfY, *halfBlur;  // nullptr: no override
    } cases[] = {
        {true, 0, 2, 4, "0", "1", "2"},
        {true, -3, 7, 9, "-1", "3", "4"},
        {true, 5, -5, 1, "2", "-2", "0"},
        {false, 4, 6, 16, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.use << " " << c.x << " " << c.y << " " << c.blur);
        ProjectState project;
        project.SetDropShadow(c.use);
        project.SetDropShadowX(c.x);
        project.SetDropShadowY(c.y);
        project.SetDropShadowBlur(c.blur);
        // Comes after the shadow setters, since the first overrides are computed from the shadow
        // as it is now.
        project.SetStateUsed(ButtonState::Pressed, true);
        project.SetStateUsed(ButtonState::Hover, true);
        const auto& pressed = project.State(ButtonState::Pressed).values;
        // A missing key gives a null string, which matches what the rows without overrides expect.
        const auto value = [&](const char* key) {
            const auto found = pressed.find(key);
            return found == pressed.end() ? QString() : found->second;
        };
        EXPECT_EQ(value("dropshadow.x"), c.halfX ? QString(c.halfX) : QString());
        EXPECT_EQ(value("dropshadow.y"), c.halfY ? QString(c.halfY) : QString());
        EXPECT_EQ(value("dropshadow.blur"), c.halfBlur ? QString(c.halfBlur) : QString());
        // Pressed does not record whether there is a shadow, so it goes on following the normal
        // style's switch.
        EXPECT_FALSE(pressed.count("dropshadow.use"));
        // Hover's first overrides leave the shadow as it is.
        for (const auto& [key, v] : project.State(ButtonState::Hover).values)
            EXPECT_FALSE(key.startsWith("dropshadow.")) << key.toStdString();
        const ButtonStyle style = StateStyle(project, ButtonState::Pressed);
        EXPECT_EQ(style.FDropShadow, c.use);
        EXPECT_EQ(style.FDropShadowY, c.use ? c.y / 2 : c.y);
    }
}

// The common use: a hover with a larger shadow and a pressed state with a smaller one and
// other corners, each read from the project file, the normal style unchanged.
TEST(ButtonStates, StatesOverrideTheShapeAndTheDropShadow) {
    QTemporaryDir dir;
    const QString path = WriteText(
        dir, "p.btn",
        kNormal +
            "[shape]\r\nradius=8\r\ncorners=tl,tr\r\n"
            "[dropshadow]\r\nuse=1\r\ny=2\r\nblur=4\r\n"
            "[hover]\r\nuse=1\r\ndropshadow.y=6\r\ndropshadow.blur=16\r\ndropshadow.spread=-2\r\n"
            "dropshadow.opacity=150\r\n"
            "[pressed]\r\nuse=1\r\ndropshadow.y=1\r\ndropshadow.blur=2\r\nshape.corners=all\r\n"
            "shape.radius=2000\r\nshape.pill=1\r\ndropshadow.color=clNavy\r\n");
    ProjectState project;
    project.ReadProjectFile(path);
    const ButtonStyle normal = StateStyle(project, ButtonState::Normal);
    const ButtonStyle hover = StateStyle(project, ButtonState::Hover);
    const ButtonStyle pressed = StateStyle(project, ButtonState::Pressed);
    EXPECT_EQ(normal.FShapeRadius, 8);
    EXPECT_EQ(normal.FShapeCorners, unsigned(kCornerTopLeft | kCornerTopRight));
    EXPECT_EQ(normal.FDropShadowBlur, 4);
    EXPECT_FALSE(normal.FShapePill);

    EXPECT_TRUE(hover.FDropShadow);
    EXPECT_EQ(hover.FDropShadowY, 6);
    EXPECT_EQ(hover.FDropShadowBlur, 16);
    EXPECT_EQ(hover.FDropShadowSpread, -2);
    EXPECT_EQ(hover.FDropShadowOpacity, 100);  // the control's rule
    // Hover has no shape keys, so it takes both corners and radius from the normal section, while
    // pressed replaces them.
    EXPECT_EQ(hover.FShapeCorners, normal.FShapeCorners);
    EXPECT_EQ(hover.FShapeRadius, 8);

    EXPECT_EQ(pressed.FDropShadowY, 1);
    EXPECT_EQ(pressed.FDropShadowBlur, 2);
    EXPECT_EQ(pressed.FDropShadowColor, clNavy);
    EXPECT_EQ(pressed.FShapeCorners, unsigned(kAllCorners));
    // The 2000 in the file is limited to 1000 when the style is made, as the opacity of 150 is
    // limited to 100 above.
    EXPECT_EQ(pressed.FShapeRadius, 1000);
    EXPECT_TRUE(pressed.FShapePill);
    // The project file writes the overrides back as they were.
    project.WriteProjectFile(path);
    const IniFile ini(path);
    // Limits apply to the style and not to the stored text, so the file still says 150.
    EXPECT_EQ(ini.ReadString("hover", "dropshadow.opacity", {}), "150");
    EXPECT_EQ(ini.ReadString("pressed", "shape.corners", {}), "all");
    EXPECT_EQ(ini.ReadString("shape", "corners", {}), "tl,tr");
}

// Corners that are no list of corners: the normal section reads the fallback (every corner),
// as a number that is not one does; a state's override follows the normal style there and
// stays in the file.
TEST(ButtonStates, CornersThatDoNotReadKeepTheFallbackAndAStateFollowsTheNormalStyle) {
    // One unknown name spoils the whole list: "tl,xx" does not read as the top left corner alone.
    // Case and spaces around a name do not matter, and "none" is a readable list without corners.
    const struct {
        const char* text;
        unsigned normal;
    } cases[] = {
        {"tl;br", kAllCorners},
        {"top left", kAllCorners},
        {"tl,xx", kAllCorners},
        {" BR , bl ", kCornerBottomRight | kCornerBottomLeft},
        {"none", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QTemporaryDir dir;
        const QString path = WriteText(dir, "p.btn",
                                       kNormal + "[shape]\r\nradius=6\r\ncorners=" + c.text +
                                           "\r\n[hover]\r\nuse=1\r\nshape.corners=" + c.text +
                                           "\r\n[pressed]\r\nuse=1\r\nshape.corners=tl\r\n");
        ProjectState project;
        QStringList warnings;
        // Set before reading, so that warnings raised by the read are collected; corners that do
        // not read are expected to raise none.
        project.SetWarningHandler([&warnings](const QString& w) { warnings << w; });
        project.ReadProjectFile(path);
        EXPECT_EQ(project.Button().ShapeCorners(), c.normal);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        // The hover override of the same text: as the normal style, whatever it reads as.
        EXPECT_EQ(StateStyle(project, ButtonState::Hover).FShapeCorners, c.normal);
        // This override reads in each row, so it must hold whatever the normal section contains.
        EXPECT_EQ(StateStyle(project, ButtonState::Pressed).FShapeCorners,
                  unsigned(kCornerTopLeft));
        // Set on a normal style of other corners, an override that does not read follows it.
        project.SetShapeCorners(kCornerTopRight);
        // Asks whether there is a value, not whether it is zero, because "none" reads as 0 and
        // must not follow the normal style. With "tl,xx" hover now gets the top right corner; with
        // " BR , bl " it keeps its two bottom corners.
        const bool reads = ParseShapeCorners(c.text).has_value();
        EXPECT_EQ(StateStyle(project, ButtonState::Hover).FShapeCorners,
                  reads ? c.normal : unsigned(kCornerTopRight));
        project.WriteProjectFile(path);
        // The text comes back exactly as given, surrounding spaces included, whether it could be
        // read or not.
        EXPECT_EQ(IniFile(path).ReadString("hover", "shape.corners", {}), QString(c.text));
    }
}

// A state's style as the normal style values with its overrides set on them, held against
// the way it was made before: the project written as key values with the overrides in
// place and read again into a new project.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <set>

#include "project/buttonstates.h"
#include "project/projectkeys.h"

namespace {

// The style as a project reading its key values with the overrides in place gives it.
ButtonStyle StyleReadAsText(const ProjectState& project, ButtonState state) {
    if (state == ButtonState::Normal && project.EditedState() == ButtonState::Normal)
        return project.Button().Style();
    const StateOverrides& overrides = project.State(state);
    ReadOptions options;
    options.applyAntiAlias = ChoosesAntiAlias(overrides);
    const NormalLook normal = project.Normal();
    ProjectState read;
    read.SetTextureFolder(project.TextureFolder());
    ReadStyleValues(read, StateKeyValues(project, overrides), normal, options);
    ButtonStyle style = read.Button().Style();
    if (!options.applyAntiAlias) style.FSampling = normal.sampling;
    return style;
}

// The first overrides as they were made from the project's getters.
std::map<QString, QString> FirstOverridesFromGetters(const ProjectState& project,
                                                     ButtonState state) {
    std::map<QString, QString> out;
    const TZandel& b = project.Button();
    if (state == ButtonState::Hover) {
        out["colors.background"] = FormatColor(LightenColor(b.Color(), 40));
        if (b.UseGradient()) {
            out["gradient.begincolor"] = FormatColor(LightenColor(b.ColorBegin(), 40));
            out["gradient.endcolor"] = FormatColor(LightenColor(b.ColorEnd(), 40));
        }
    } else if (state == ButtonState::Pressed) {
        out["dimensions.butup"] = QString::number(project.ButUp() == 3 ? 4 : 1);
        out["dimensions.leftmar"] = QString::number(project.LeftMargin() + 1);
        out["dimensions.rightmar"] = QString::number(project.RightMargin() - 1);
        out["dimensions.topmar"] =
            QString::number(project.TopMargin() + (project.VAlign() == 1 ? 2 : 1));
        if (b.DropShadow()) {
            out["dropshadow.x"] = QString::number(b.DropShadowX() / 2);
            out["dropshadow.y"] = QString::number(b.DropShadowY() / 2);
            out["dropshadow.blur"] = QString::number(b.DropShadowBlur() / 2);
        }
    }
    return out;
}

// Every field of a style, named, so that a difference names the field.
std::vector<std::pair<std::string, std::string>> Fields(const ButtonStyle& s) {
    std::vector<std::pair<std::string, std::string>> out;
    const auto add = [&](const char* name, long long v) {
        out.emplace_back(name, std::to_string(v));
    };
#define BREVIN_FIELD(f) add(#f, static_cast<long long>(s.f))
    BREVIN_FIELD(FTextStyle);
    BREVIN_FIELD(FBevelInner);
    BREVIN_FIELD(FButtonTextureStyle);
    BREVIN_FIELD(FBevelWidth);
    BREVIN_FIELD(FBorderWidth);
    BREVIN_FIELD(FLeftMargin);
    BREVIN_FIELD(FRightMargin);
    BREVIN_FIELD(FTopMargin);
    BREVIN_FIELD(FBorderColor);
    BREVIN_FIELD(FAutoSize);
    BREVIN_FIELD(FWordwrap);
    BREVIN_FIELD(FShadowX);
    BREVIN_FIELD(FShadowY);
    BREVIN_FIELD(FShadowColor);
    BREVIN_FIELD(FShadowed);
    BREVIN_FIELD(FBlurRadius);
    BREVIN_FIELD(FShadowLowerColor);
    BREVIN_FIELD(FShadowUpperColor);
    BREVIN_FIELD(F3DStyle);
    BREVIN_FIELD(F3DColor);
    BREVIN_FIELD(F3DDepth);
    BREVIN_FIELD(FBevelUpperColor);
    BREVIN_FIELD(FBevelDownColor);
    BREVIN_FIELD(FColorBegin);
    BREVIN_FIELD(FColorEnd);
    BREVIN_FIELD(FGradientStyle);
    BREVIN_FIELD(FUseGradient);
    BREVIN_FIELD(FUseGradText);
    BREVIN_FIELD(FBeginClrText);
    BREVIN_FIELD(FEndClrText);
    BREVIN_FIELD(FGradientStyleText);
    BREVIN_FIELD(FMinDim);
    BREVIN_FIELD(FGlossyBorder);
    BREVIN_FIELD(FFase);
    BREVIN_FIELD(FGlossyBorderStyle);
    BREVIN_FIELD(FUseBitMapButton);
    BREVIN_FIELD(FUseBitMapText);
    BREVIN_FIELD(FBevelIntensity);
    BREVIN_FIELD(FUseButtonBitMapTransparent);
    BREVIN_FIELD(FPosXBBitMap);
    BREVIN_FIELD(FPosYBBitMap);
    BREVIN_FIELD(FUseTransparent);
    BREVIN_FIELD(FCanvasColor);
    BREVIN_FIELD(FTransPercent);
    BREVIN_FIELD(FHoogte);
    BREVIN_FIELD(FBreedte);
    BREVIN_FIELD(FAntiAliasFont);
    BREVIN_FIELD(FPixelFormat);
    BREVIN_FIELD(FSampling);
    BREVIN_FIELD(FFont.size);
    BREVIN_FIELD(FFont.bold);
    BREVIN_FIELD(FFont.italic);
    BREVIN_FIELD(FFont.underline);
    BREVIN_FIELD(FFont.strikeOut);
    BREVIN_FIELD(FFont.charset);
    BREVIN_FIELD(FFont.color);
    BREVIN_FIELD(FColor);
    BREVIN_FIELD(FAlignment);
    BREVIN_FIELD(FLayout);
    BREVIN_FIELD(FShowAccelChar);
    BREVIN_FIELD(FWidth);
    BREVIN_FIELD(FHeight);
    BREVIN_FIELD(FShapeRadius);
    BREVIN_FIELD(FShapeCorners);
    BREVIN_FIELD(FShapePill);
    BREVIN_FIELD(FShapeMatte);
    BREVIN_FIELD(FDropShadow);
    BREVIN_FIELD(FDropShadowX);
    BREVIN_FIELD(FDropShadowY);
    BREVIN_FIELD(FDropShadowBlur);
    BREVIN_FIELD(FDropShadowSpread);
    BREVIN_FIELD(FDropShadowColor);
    BREVIN_FIELD(FDropShadowOpacity);
    BREVIN_FIELD(FRingWidth);
    BREVIN_FIELD(FRingColor);
#undef BREVIN_FIELD
    out.emplace_back("FFont.name", s.FFont.name.toStdString());
    // The images by their pixels: one read again is equal to the one read before.
    const auto image = [](const QImage& i) {
        return i.isNull() ? std::string("none")
                          : std::to_string(i.width()) + "x" + std::to_string(i.height()) + " " +
                                std::to_string(qHashBits(i.constBits(), size_t(i.sizeInBytes())));
    };
    out.emplace_back("FButtonTexture", image(s.FButtonTexture));
    out.emplace_back("FTextTexture", image(s.FTextTexture));
    return out;
}

// The values a case gives a key of each type: ordinary ones, the controls' limits and past
// them, choice indexes of nothing and past the last, and text that does not read.
std::vector<QString> ValuesOfType(KeyType type) {
    switch (type) {
        case KeyType::Integer:
            return {"0",     "1",   "2",          "3",           "4",          "5",
                    "6",     "7",   "-1",         "-2",          "20",         "-21",
                    "100",   "101", "200",        "201",         "1000",       "-1001",
                    "10001", "-5",  "100001",     "-100001",     " 12 ",       "$1F",
                    "abc",   "",    "2147483647", "-2147483648", "99999999999"};
        case KeyType::Flag:
            return {"0", "1", "2", "-1", " 1", "yes", ""};
        case KeyType::Colour:
            return {"clRed",   "CLWHITE",   "$00123456", "$80000005",
                    "4210752", "$FF000000", "bogus",     ""};
        case KeyType::Text:
            return {"", "Arial", "  Courier New ", "missing.png"};
    }
    return {};
}

class StateOverlay : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QImage red(6, 4, QImage::Format_RGB32), blue(5, 7, QImage::Format_RGB32);
        red.fill(Qt::red);
        blue.fill(Qt::blue);
        ASSERT_TRUE(red.save(dir_.filePath("red.png"), "PNG"));
        ASSERT_TRUE(blue.save(dir_.filePath("blue.png"), "PNG"));
        Write("broken.png", "not an image");
        Write("notes.txt", "not an image either");
    }

    void Write(const QString& name, const QByteArray& bytes) {
        QFile f(dir_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The projects the cases start from, each by name.
    std::vector<std::pair<std::string, std::unique_ptr<ProjectState>>> Projects() {
        std::vector<std::pair<std::string, std::unique_ptr<ProjectState>>> out;
        out.emplace_back("as the editor starts", std::make_unique<ProjectState>());
        const auto read = [&](const char* name, const QByteArray& text) {
            Write(QString::fromLatin1(name) + ".btn", text);
            auto project = std::make_unique<ProjectState>();
            project->ReadProjectFile(dir_.filePath(QString::fromLatin1(name) + ".btn"));
            out.emplace_back(name, std::move(project));
        };
        read("gradient and face texture",
             "[dimensions]\r\nbutwidth=120\r\nbutheight=40\r\nbevelwidth=3\r\nleftmar=4\r\n"
             "rightmar=-2\r\ntopmar=5\r\nhalign=0\r\nvalign=2\r\nbutup=3\r\nglintens=60\r\n"
             "[gradient]\r\nuse=1\r\nkind=4\r\n[gradientT]\r\nuse=1\r\nkind=2\r\n"
             "[texture]\r\nusebt=1\r\nkindbt=0\r\nfilebt=red.png\r\ninten=120\r\nposx=3\r\n"
             "[font]\r\ncbAntiAliasFont=2\r\nname=Courier New\r\nsize=20\r\ncharset=300\r\n"
             "[text]\r\nwordwrap=1\r\n");
        read("shadow, choices of nothing and a caption texture",
             "[dimensions]\r\nbutwidth=20000\r\nbutheight=-5\r\nhalign=-1\r\nvalign=7\r\n"
             "butup=-1\r\nglintens=300\r\n[font]\r\nstyle=-1\r\ncbAntiAliasFont=9\r\n"
             "[gradient]\r\nuse=1\r\nkind=-1\r\n[gradientT]\r\nkind=-1\r\n"
             "[3d]\r\nstyle=-1\r\ndepth=0\r\n[shadow]\r\nuse=1\r\ndiam=-1\r\nxpos=30\r\n"
             "[texture]\r\nkindbt=-1\r\nusete=1\r\nfilete=blue.png\r\nfilebt=notes.txt\r\n"
             "inten=7\r\n[trans]\r\nuse=1\r\npos=101\r\n");
        read("rounded, with a drop shadow",
             "[shape]\r\nradius=12\r\ncorners=tl,tr\r\nmatte=clYellow\r\n"
             "[dropshadow]\r\nuse=1\r\nx=-3\r\ny=7\r\nblur=9\r\nspread=2\r\n"
             "color=clNavy\r\nopacity=55\r\n");
        read("3D text",
             "[3d]\r\nstyle=2\r\ndepth=4\r\ncolor=clNavy\r\n[shadow]\r\nuse=0\r\n"
             "[texture]\r\nusebt=0\r\ninten=150\r\nfilebt=broken.png\r\n");
        // While a state is edited the normal values are the ones it had before.
        read("editing the hover state",
             "[gradient]\r\nuse=1\r\n[texture]\r\nusebt=1\r\nfilebt=red.png\r\n"
             "[hover]\r\nuse=1\r\ncolors.background=$00112233\r\nshadow.use=1\r\n"
             "dimensions.topmar=9\r\n[pressed]\r\nuse=1\r\ndimensions.butup=1\r\n");
        out.back().second->EditState(ButtonState::Hover);
        return out;
    }

    // The overrides every case sets: each key a state may override with each value of its
    // type, then the keys whose rules depend on one another together.
    std::vector<std::map<QString, QString>> Cases() const {
        std::vector<std::map<QString, QString>> cases;
        const QString red = "red.png", blue = "blue.png";
        for (const ProjectKey& key : ProjectKeys()) {
            if (!IsStateKey(key)) continue;
            const QString name = StateKeyName(key);
            std::vector<QString> values = ValuesOfType(key.type);
            if (name == "shape.corners") {
                // Lists of corners, and words that are none.
                values.insert(values.end(), {"tl,tr", " BR bl ", "all", "none", "tl,xx", "tl;br"});
            } else if (key.type == KeyType::Text && name != "font.name") {
                // A texture file: the normal one, one of its own, one beside the folder,
                // one that does not read, one of an unknown kind, an absolute path.
                values.insert(values.end(), {red, blue, "broken.png", "notes.txt",
                                             dir_.filePath("blue.png"), dir_.path()});
            }
            for (const QString& value : values) cases.push_back({{name, value}});
        }
        const std::vector<std::map<QString, QString>> together = {
            {{"gradient.use", "1"}, {"shadow.use", "1"}},
            {{"gradient.use", "1"}, {"shadow.use", "0"}},
            {{"3d.style", "1"}, {"3d.depth", "3"}, {"shadow.use", "1"}},
            {{"3d.style", "2"}, {"3d.depth", "0"}},
            {{"3d.style", "0"}, {"shadow.use", "1"}, {"gradient.use", "1"}},
            {{"texture.usebt", "1"}, {"texture.inten", "300"}},
            {{"texture.usebt", "0"}, {"texture.inten", "100"}},
            {{"texture.usebt", "1"}, {"texture.filebt", blue}, {"texture.filete", blue}},
            {{"texture.usete", "1"}, {"texture.filebt", "broken.png"}, {"texture.filete", red}},
            {{"dimensions.leftmar", "5"}, {"dimensions.rightmar", "3"}},
            {{"dimensions.butwidth", "-4"}, {"dimensions.butheight", "12000"}},
            {{"trans.use", "1"}, {"trans.pos", "-3"}},
            {{"font.cbAntiAliasFont", "1"}, {"dimensions.butup", "4"}},
            // A hover with a larger shadow, a pressed one with a smaller one, a pill.
            {{"dropshadow.use", "1"},
             {"dropshadow.y", "6"},
             {"dropshadow.blur", "16"},
             {"dropshadow.spread", "-2"},
             {"dropshadow.opacity", "60"}},
            {{"dropshadow.x", "-1500"}, {"dropshadow.blur", "400"}, {"dropshadow.spread", "-301"}},
            {{"shape.pill", "1"}, {"shape.radius", "1200"}, {"shape.corners", "tl,bl"}},
            // Spelled otherwise than the key table spells them: no overrides.
            {{"Colors.Background", "clRed"}, {"FONT.CBANTIALIASFONT", "3"}},
        };
        cases.insert(cases.end(), together.begin(), together.end());
        return cases;
    }

    QTemporaryDir dir_;
};

std::string Describe(const std::map<QString, QString>& overrides) {
    std::string out;
    for (const auto& [name, value] : overrides)
        out += name.toStdString() + "='" + value.toStdString() + "' ";
    return out;
}

}  // namespace

TEST_F(StateOverlay, EveryKeyAStateMayOverrideHasASetterAndACase) {
    std::set<QString> covered;
    for (const auto& overrides : Cases())
        for (const auto& [name, value] : overrides) covered.insert(name);
    int keys = 0;
    for (const ProjectKey& key : ProjectKeys()) {
        if (!IsStateKey(key)) continue;
        ++keys;
        SCOPED_TRACE(StateKeyName(key).toStdString());
        EXPECT_TRUE(HasStyleValueSetter(StateKeyName(key)));
        EXPECT_TRUE(covered.count(StateKeyName(key)));
    }
    EXPECT_GT(keys, 50);
    // Keys outside the style sections have none.
    for (const char* name : {"dimensions.left", "dimensions.top", "text.wordwrap", "web.css"})
        EXPECT_FALSE(HasStyleValueSetter(name)) << name;
}

// A state's style is made from the key table alone: each key a state may override is
// stored by its row and applied once, where ReadKeys reads it (a group by its first key,
// as it is read); no other key is.
TEST(StateKeyTable, EveryStateKeyIsStoredAndAppliedWhereItIsRead) {
    int applied = 0;
    for (const ProjectKey* key : ProjectKeysInReadingOrder()) {
        SCOPED_TRACE(StateKeyName(*key).toStdString());
        EXPECT_EQ(key->store != nullptr, IsStateKey(*key));
        EXPECT_EQ(key->apply != nullptr, IsStateKey(*key) && key->read != nullptr);
        if (key->apply) ++applied;
    }
    EXPECT_GT(applied, 30);
}

TEST_F(StateOverlay, EveryOverrideGivesTheStyleAProjectReadingItsKeysAsTextGives) {
    const std::vector<std::map<QString, QString>> cases = Cases();
    for (auto& [projectName, project] : Projects()) {
        SCOPED_TRACE(projectName);
        // Without overrides, and for the normal state while a state is edited.
        EXPECT_EQ(Fields(StateStyle(*project, ButtonState::Normal)),
                  Fields(StyleReadAsText(*project, ButtonState::Normal)));
        EXPECT_EQ(Fields(StateStyle(*project, ButtonState::Pressed)),
                  Fields(StyleReadAsText(*project, ButtonState::Pressed)));
        // The cases on the state that is not edited, on a copy of the overrides.
        const StateOverrides before = project->State(ButtonState::Pressed);
        for (const auto& overrides : cases) {
            SCOPED_TRACE(Describe(overrides));
            project->SetStateOverrides(ButtonState::Pressed, StateOverrides{true, overrides});
            ASSERT_EQ(Fields(StateStyle(*project, ButtonState::Pressed)),
                      Fields(StyleReadAsText(*project, ButtonState::Pressed)));
        }
        project->SetStateOverrides(ButtonState::Pressed, before);
    }
}

TEST_F(StateOverlay, TheEditedStateGivesTheStyleAProjectReadingItsKeysAsTextGives) {
    auto projects = Projects();
    ProjectState& project = *projects.back().second;
    ASSERT_EQ(project.EditedState(), ButtonState::Hover);
    EXPECT_EQ(Fields(StateStyle(project, ButtonState::Hover)),
              Fields(StyleReadAsText(project, ButtonState::Hover)));
    // A change in the edited state becomes its override, and the style follows.
    project.SetTopMargin(12);
    project.SetUseShadow(false);
    project.SetWordwrap(true);  // a key no state overrides: the normal style has it too
    EXPECT_EQ(Fields(StateStyle(project, ButtonState::Hover)),
              Fields(StyleReadAsText(project, ButtonState::Hover)));
    EXPECT_EQ(Fields(StateStyle(project, ButtonState::Normal)),
              Fields(StyleReadAsText(project, ButtonState::Normal)));
    EXPECT_EQ(StateStyle(project, ButtonState::Normal).FTopMargin, 0);
    EXPECT_TRUE(StateStyle(project, ButtonState::Normal).FWordwrap);
}

TEST_F(StateOverlay, TheFirstOverridesOfEachStateAreTheOnesTheGettersGave) {
    for (auto& [projectName, project] : Projects()) {
        SCOPED_TRACE(projectName);
        for (const ButtonState state :
             {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed}) {
            SCOPED_TRACE(StateSectionName(state).toStdString());
            EXPECT_EQ(FirstStateOverrides(*project, state),
                      FirstOverridesFromGetters(*project, state));
        }
    }
}

TEST(StateRows, EachStateHasItsNamesSuffixAndSelectorInSheetOrder) {
    ASSERT_EQ(kButtonStates, 5);
    EXPECT_EQ(kStateRows[0].state, ButtonState::Normal);
    EXPECT_EQ(kExtraStates, (std::array{ButtonState::Hover, ButtonState::Pressed,
                                        ButtonState::Focus, ButtonState::Disabled}));
    const struct {
        ButtonState state;
        const char* name;  // also the section
        const char* file;  // of "up_home.png"
        const char* selector;
        StateShown shown;
        const char* pageClass;
    } cases[] = {
        {ButtonState::Normal, "normal", "up_home.png", "", StateShown::Always, ""},
        {ButtonState::Hover, "hover", "up_home_hover.png", ":hover", StateShown::PseudoClass, ""},
        {ButtonState::Pressed, "pressed", "up_home_pressed.png", ":active", StateShown::PseudoClass,
         ""},
        {ButtonState::Focus, "focus", "up_home_focus.png", ":focus-visible",
         StateShown::PseudoClass, ""},
        {ButtonState::Disabled, "disabled", "up_home_disabled.png", "", StateShown::MarkedClass,
         "is-disabled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(RowOf(c.state).name, c.name);
        EXPECT_EQ(StateSectionName(c.state), c.name);
        EXPECT_EQ(StateFileName("up_home.png", c.state), c.file);
        EXPECT_STREQ(RowOf(c.state).selector, c.selector);
        EXPECT_EQ(RowOf(c.state).shown, c.shown);
        EXPECT_STREQ(RowOf(c.state).pageClass, c.pageClass);
        EXPECT_EQ(RowOf(c.state).firstOverrides == nullptr, c.state == ButtonState::Normal);
    }
}

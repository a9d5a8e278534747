#include "project/projectkeys.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>
#include <stdexcept>

#include "platform/inifile.h"
#include "project/buttonstates.h"
#include "project/settings.h"

namespace {

QString Name(const QString& section, const QString& key) {
    return (section + u'/' + key).toLower();
}

// A set as one sorted text, for messages that can be read.
std::string Listed(const QSet<QString>& names) {
    QStringList list(names.begin(), names.end());
    list.sort();
    return list.join(u' ').toStdString();
}

QSet<QString> TableNames() {
    QSet<QString> names;
    for (const ProjectKey& k : ProjectKeys())
        names.insert(Name(QLatin1String(k.section), QLatin1String(k.name)));
    return names;
}

// A file without any key that records which keys are asked for.
class RecordingSource : public KeySource {
  public:
    std::optional<QString> Value(const QString& section, const QString& key) const override {
        asked.insert(Name(section, key));
        return std::nullopt;
    }
    mutable QSet<QString> asked;
};

// A file without any key that records the order keys are asked for in.
class SequenceSource : public KeySource {
  public:
    std::optional<QString> Value(const QString& section, const QString& key) const override {
        asked << Name(section, key);
        return std::nullopt;
    }
    mutable QStringList asked;
};

QStringList Names(const std::vector<const ProjectKey*>& keys) {
    QStringList names;
    for (const ProjectKey* k : keys)
        names << Name(QLatin1String(k->section), QLatin1String(k->name));
    return names;
}

}  // namespace

TEST(ProjectKeys, TheTableNamesEachKeyOnceAndUnknownNamesAreErrors) {
    EXPECT_EQ(qsizetype(TableNames().size()), qsizetype(ProjectKeys().size()));
    EXPECT_STREQ(ProjectKeyOf("GRADIENTT", "Kind").section, "gradientT");
    EXPECT_THROW(ProjectKeyOf("gradient", "colour"), std::logic_error);
    EXPECT_THROW(ProjectKeyOf("nosection", "use"), std::logic_error);
}

// Places may leave gaps that rows of other capabilities hold; the orders go up through them.
TEST(ProjectKeys, EachKeyHasAPlaceOfItsOwnInEveryOrder) {
    for (const auto* order : {&ProjectKeysInReadingOrder(), &ProjectKeysInSettingsOrder()}) {
        ASSERT_EQ(order->size(), ProjectKeys().size());
        // Ascending without a number given twice (a number may be kept free).
        const auto place = [&](const ProjectKey* k) {
            return order == &ProjectKeysInReadingOrder() ? k->readOrder : k->settingsOrder;
        };
        EXPECT_EQ(place(order->front()), 0);
        for (size_t i = 1; i < order->size(); ++i)
            EXPECT_LT(place((*order)[i - 1]), place((*order)[i])) << (*order)[i]->name;
    }
}

TEST(ProjectKeys, ReadingAsksForTheKeysInTheirReadingOrderEachOnce) {
    // Also the keys a group reads: each where its reading order puts it.
    ProjectState project;
    SequenceSource source;
    project.ReadKeys(source, ReadOptions{});
    EXPECT_EQ(source.asked, Names(ProjectKeysInReadingOrder()));

    // Without the last files, the others as before.
    ReadOptions withoutLastFiles;
    withoutLastFiles.readLastFiles = false;
    SequenceSource without;
    project.ReadKeys(without, withoutLastFiles);
    QStringList expected = Names(ProjectKeysInReadingOrder());
    expected.removeOne("files/lsi");
    expected.removeOne("files/lsis");
    EXPECT_EQ(without.asked, expected);
}

TEST(ProjectKeys, ProjectAndSettingsReadAndWriteEveryKeyOfTheTable) {
    // Reading a project asks for every key of the table and no other.
    ProjectState project;
    RecordingSource source;
    project.ReadKeys(source, ReadOptions{});
    EXPECT_EQ(Listed(source.asked), Listed(TableNames()));

    // A project file holds the table's keys in the table's order.
    const std::vector<KeyValue> values = project.KeyValues();
    ASSERT_EQ(values.size(), ProjectKeys().size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(
            Name(values[i].section, values[i].key),
            Name(QLatin1String(ProjectKeys()[i].section), QLatin1String(ProjectKeys()[i].name)));

    // The settings file reads them all but the last files, and writes them all.
    AppSettings app;
    RecordingSource settingsSource;
    ReadSettings(project, settingsSource, app);
    QSet<QString> expected = TableNames();
    expected.remove("files/lsi");
    expected.remove("files/lsis");
    for (const char* own : {"window/state", "window/width", "window/height", "window/top",
                            "window/left", "files/temppath", "options/ctaal"})
        expected.insert(QLatin1String(own));
    EXPECT_EQ(Listed(settingsSource.asked), Listed(expected));

    // Keys of newer capabilities are written once they are set.
    project.SetAlphaEdges(true);
    project.SetScales(ScaleSet::Of({1, 3}));
    project.SetWebpLossless(false);
    project.SetWebpQuality(40);
    project.SetSprite(true);
    project.SetCss(true);
    project.SetLinks({"https://example.org/"});
    project.SetEmail(true);
    project.SetCssClass(QStringLiteral("nav"));
    project.SetFallback(QStringLiteral("png"));
    project.SetShapeRadius(8);
    project.SetShapeCorners(kCornerTopLeft | kCornerTopRight);
    project.SetShapePill(true);
    project.SetShapeMatte(clYellow);
    project.SetDropShadow(true);
    project.SetDropShadowX(-3);
    project.SetDropShadowY(5);
    project.SetDropShadowBlur(12);
    project.SetDropShadowSpread(-2);
    project.SetDropShadowColor(clNavy);
    project.SetDropShadowOpacity(70);
    project.SetPngSmall(true);
    project.SetAvifQuality(100);
    project.SetAvifSpeed(2);
    project.SetRingWidth(3);
    project.SetRingColor(clRed);
    IniFile ini;
    WriteSettings(project, ini, app);
    for (const ProjectKey& k : ProjectKeys())
        EXPECT_TRUE(ini.ValueExists(QLatin1String(k.section), QLatin1String(k.name)))
            << k.section << "/" << k.name;
}

TEST(ProjectKeys, FallbacksOfTheSettingsFileDifferOnlyWhereTheTableSaysSo) {
    // A file without keys gives each key its fallback; the settings file five of its own.
    ProjectState project, settings;
    project.ReadKeys(RecordingSource(), ReadOptions{});
    ReadOptions fromSettings;
    fromSettings.settingsFile = true;
    settings.ReadKeys(RecordingSource(), fromSettings);
    const std::vector<KeyValue> a = project.KeyValues(), b = settings.KeyValues();
    QStringList differ;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].value != b[i].value) differ << Name(a[i].section, a[i].key);
    EXPECT_EQ(differ, (QStringList{"window/split1", "colors/background", "colors/canvas",
                                   "gradient/use", "gradientt/use"}));
    EXPECT_EQ(project.Button().Color(), ParseColor(QStringLiteral("$00A40000")));
    EXPECT_EQ(settings.Button().Color(), ParseColor(QStringLiteral("$0052BAD3")));
}

TEST(ProjectKeys, TheWebKeysAreWrittenOnceSetAndReadForgivingly) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.btn");
    ProjectState p;
    p.WriteProjectFile(path);
    EXPECT_FALSE(IniFile(path).SectionExists("web"));  // as before the web options existed

    p.SetAlphaEdges(true);
    p.WriteProjectFile(path);
    EXPECT_EQ(IniFile(path).ReadString("web", "alpha", {}), "1");
    // Switched off again, the key the file has says so.
    p.SetAlphaEdges(false);
    p.WriteProjectFile(path);
    EXPECT_EQ(IniFile(path).ReadString("web", "alpha", {}), "0");
    ProjectState read;
    read.ReadProjectFile(path);
    EXPECT_FALSE(read.Export().alphaEdges);

    const struct {
        const char* scales;
        const char* quality;
        const char* expectedScales;
        int expectedQuality;
    } cases[] = {
        {"1,2,3", "0", "1,2,3", 0}, {"3, 2", "100", "2,3", 100}, {"x,4,2", "abc", "2", 90},
        {"", "150", "1", 100},      {"0,-1", "-5", "1", 0},      {"2,2", " 55 ", "2", 55},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scales);
        IniFile ini(path);
        ini.WriteString("web", "scales", c.scales);
        ini.WriteString("web", "webpquality", c.quality);
        ini.UpdateFile();
        ProjectState q;
        q.ReadProjectFile(path);
        EXPECT_EQ(q.Export().scales.Text(), c.expectedScales);
        EXPECT_EQ(q.Export().webpQuality, c.expectedQuality);
    }
}

// The pages' base class and fallback format: a value that is not one reads as the key's
// fallback ("b", no fallback), and neither key is written while it has its fallback.
TEST(ProjectKeys, ThePagesClassAndFallbackReadOnlyWhatTheyCanBe) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.btn");
    ProjectState p;
    p.SetCss(true);
    p.WriteProjectFile(path);
    EXPECT_FALSE(IniFile(path).ValueExists("web", "cssclass"));
    EXPECT_FALSE(IniFile(path).ValueExists("web", "fallback"));
    const struct {
        const char* cssClass;
        const char* fallback;
        const char* expectedClass;
        bool expectedFallback;
    } cases[] = {
        {"nav", "png", "nav", true},
        {"my-btn2", "PNG", "my-btn2", true},
        {"", "", "b", false},
        {"Nav", "gif", "b", false},       // upper case; not a fallback format
        {"2b", "png ", "b", false},       // a digit first; a blank after it
        {"a--b", "webp", "b", false},     // an empty part
        {"a-", "none", "b", false},       // "-" at the end
        {"x\"}body{", "png", "b", true},  // no CSS gets into the style sheet
        {"abcdefghijklmnopqrstuvwxyzabcdefg", "png", "b", true},  // 33 characters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cssClass);
        IniFile ini(path);
        ini.WriteString("web", "cssclass", c.cssClass);
        ini.WriteString("web", "fallback", c.fallback);
        ini.UpdateFile();
        ProjectState q;
        q.ReadProjectFile(path);
        EXPECT_EQ(q.Export().cssClass, c.expectedClass);
        EXPECT_EQ(q.Export().fallbackPng, c.expectedFallback);
    }
}

TEST(ProjectKeys, AStateMayOverrideTheStyleKeysButThePosition) {
    QStringList notStyle;
    for (const ProjectKey& k : ProjectKeys())
        if (!IsStateKey(k)) notStyle << StateKeyName(k);
    EXPECT_EQ(
        notStyle,
        (QStringList{"dimensions.left", "dimensions.top", "Window.split1",    "text.morecaptions",
                     "text.wordwrap",   "text.prefix",    "text.suffix",      "text.usefix",
                     "files.alfabet",   "files.ufnamech", "files.ufname",     "files.jpgcom",
                     "files.saveIas",   "files.LSI",      "files.LSIS",       "paths.use",
                     "web.alpha",       "web.scales",     "web.webplossless", "web.webpquality",
                     "web.sprite",      "web.css",        "web.cssclass",     "web.fallback",
                     "web.links",       "web.email",      "web.pngsmall",     "web.avifquality",
                     "web.avifspeed"}));
}

namespace {

// A file that holds one key with a value, and nothing else.
class OneKeySource : public KeySource {
  public:
    OneKeySource(const ProjectKey& key, QString value) : key_(key), value_(std::move(value)) {}
    std::optional<QString> Value(const QString& section, const QString& key) const override {
        if (IniFile::SameName(section, QString::fromLatin1(key_.section)) &&
            IniFile::SameName(key, QString::fromLatin1(key_.name)))
            return value_;
        return std::nullopt;
    }

  private:
    const ProjectKey& key_;
    QString value_;
};

// The names of the keys a project tells its views of while `change` runs.
QStringList KeysToldOf(ProjectState& project, const std::function<void()>& change) {
    QStringList told;
    const QMetaObject::Connection c =
        QObject::connect(&project, &ProjectState::keyChanged,
                         [&told](const ProjectKey& key) { told << StateKeyName(key); });
    change();
    QObject::disconnect(c);
    return told;
}

}  // namespace

// A number a file gives a key with a rule is what the key's control takes: clamped into
// its range, a choice index kept in -1..last, a list's index outside it as none, a charset
// modulo 256. The size boxes clamp only what they show.
TEST(ProjectKeys, AFilesNumberBecomesWhatTheRowsRuleTakes) {
    int ruled = 0;
    for (const ProjectKey& key : ProjectKeys()) {
        if (key.type != KeyType::Integer || key.rule.kind == KeyRule::Kind::Any) continue;
        ++ruled;
        SCOPED_TRACE(StateKeyName(key).toStdString());
        const KeyRule& r = key.rule;
        for (const int v : {r.lo - 7, r.lo - 1, r.lo, (r.lo + r.hi) / 2, r.hi, r.hi + 1, r.hi + 300,
                            -2000000000, 2000000000}) {
            ProjectState project;
            project.ReadKeys(OneKeySource(key, QString::number(v)), ReadOptions{});
            const int read = key.shown ? key.shown(project) : key.value(project).toInt();
            EXPECT_EQ(read, r(v)) << v;
        }
    }
    EXPECT_GE(ruled, 25);
    // What each kind of rule does.
    EXPECT_EQ(KeyRule::Range(0, 100)(150), 100);
    EXPECT_EQ(KeyRule::Choice(3)(-5), -1);
    EXPECT_EQ(KeyRule::Choice(3)(9), 2);
    EXPECT_EQ(KeyRule::Pick(5)(5), -1);
    EXPECT_EQ(KeyRule::Pick(5)(-1), -1);
    EXPECT_EQ(KeyRule::Byte()(-1), 255);
    EXPECT_EQ(ProjectKeyOf("dimensions", "butwidth").rule.files, false);
}

// The modified mark has one rule, the row's: a change through a key's setter marks the
// project exactly when its row says so, and tells the views of the key.
TEST(ProjectKeys, AChangeMarksTheProjectAsItsRowSaysAndTellsTheViews) {
    QStringList marking, notMarking;
    for (const ProjectKey& key : ProjectKeys()) {
        if (!key.edit) continue;
        SCOPED_TRACE(StateKeyName(key).toStdString());
        ProjectState project;
        project.SetModified(false);
        const int now = key.shown(project);
        const QStringList told = KeysToldOf(project, [&] { key.edit(project, now == 1 ? 0 : 1); });
        EXPECT_EQ(project.Modified(), key.marks);
        EXPECT_TRUE(told.contains(StateKeyName(key))) << told.join(' ').toStdString();
        (key.marks ? marking : notMarking) << StateKeyName(key);
    }
    // The texts go through setters of their own.
    const struct {
        const char* key;
        std::function<void(ProjectState&)> set;
        bool marks;
    } texts[] = {
        {"text.prefix", [](ProjectState& p) { p.SetPrefix("x"); }, true},
        {"text.suffix", [](ProjectState& p) { p.SetSuffix("x"); }, true},
        {"files.ufname", [](ProjectState& p) { p.SetUserName("x"); }, false},
        {"text.morecaptions",
         [](ProjectState& p) {
             p.SetCaptionList({"a", "b"});
         },
         true},
        {"texture.filebt", [](ProjectState& p) { p.RemoveTexture(true); }, true},
    };
    for (const auto& t : texts) {
        ProjectState project;
        project.SetModified(false);
        const QStringList told = KeysToldOf(project, [&] { t.set(project); });
        EXPECT_EQ(project.Modified(), t.marks) << t.key;
        EXPECT_TRUE(told.contains(t.key)) << t.key;
        EXPECT_EQ(
            ProjectKeyOf(QString(t.key).section('.', 0, 0), QString(t.key).section('.', 1)).marks,
            t.marks)
            << t.key;
    }
    // The export's and the window's own choices do not mark; the style's do.
    EXPECT_TRUE(notMarking.contains("files.jpgcom"));
    EXPECT_TRUE(notMarking.contains("web.sprite"));
    EXPECT_TRUE(notMarking.contains("text.wordwrap"));
    EXPECT_TRUE(marking.contains("dimensions.bevelwidth"));
    EXPECT_TRUE(marking.contains("text.usefix"));
}

// What a change causes is told too: the shadow switches the gradient and the 3D style
// off; reading tells nothing key by key, only that everything changed.
TEST(ProjectKeys, TheViewsHearOfWhatAChangeCausedAndOfAReadingAtOnce) {
    ProjectState project;
    project.SetUseGradient(true);
    project.SetStyle3D(1);
    project.Set3DDepth(0);
    const QStringList told = KeysToldOf(project, [&] { project.SetUseShadow(true); });
    for (const char* key : {"shadow.use", "gradient.use", "3d.style"})
        EXPECT_TRUE(told.contains(key)) << key << " " << told.join(' ').toStdString();
    EXPECT_FALSE(project.UseGradientBox());

    int everything = 0;
    QObject::connect(&project, &ProjectState::valuesChanged, [&everything] { ++everything; });
    const QStringList read =
        KeysToldOf(project, [&] { project.ReadKeys(RecordingSource(), ReadOptions{}); });
    EXPECT_TRUE(read.isEmpty()) << read.join(' ').toStdString();
    EXPECT_GE(everything, 1);
}

// The shape and drop shadow keys are written once set, so a project that does not use them
// writes the file it wrote before they existed; set, they read back as they were.
TEST(ProjectKeys, TheShapeAndDropShadowKeysAreWrittenOnceSetAndReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.btn");
    ProjectState p;
    p.WriteProjectFile(path);
    EXPECT_FALSE(IniFile(path).SectionExists("shape"));
    EXPECT_FALSE(IniFile(path).SectionExists("dropshadow"));

    p.SetShapeRadius(8);
    p.SetShapeCorners(kCornerTopLeft | kCornerBottomRight | 0x30);
    p.SetDropShadow(true);
    p.SetDropShadowX(-4);
    p.SetDropShadowColor(RGB(10, 20, 30));
    p.WriteProjectFile(path);
    const IniFile ini(path);
    EXPECT_EQ(ini.ReadString("shape", "radius", {}), "8");
    EXPECT_EQ(ini.ReadString("shape", "corners", {}), "tl,br");
    EXPECT_FALSE(ini.ValueExists("shape", "pill"));
    EXPECT_FALSE(ini.ValueExists("shape", "matte"));
    EXPECT_EQ(ini.ReadString("dropshadow", "use", {}), "1");
    EXPECT_EQ(ini.ReadString("dropshadow", "x", {}), "-4");
    EXPECT_FALSE(ini.ValueExists("dropshadow", "y"));
    ProjectState read;
    read.ReadProjectFile(path);
    EXPECT_EQ(read.Button().ShapeRadius(), 8);
    EXPECT_EQ(read.Button().ShapeCorners(), unsigned(kCornerTopLeft | kCornerBottomRight));
    EXPECT_TRUE(read.Button().DropShadow());
    EXPECT_EQ(read.Button().DropShadowX(), -4);
    EXPECT_EQ(read.Button().DropShadowY(), 2);
    EXPECT_EQ(read.Button().DropShadowColor(), RGB(10, 20, 30));

    // A file without them gives the style's own defaults.
    ProjectState fresh;
    fresh.ReadKeys(RecordingSource(), ReadOptions{});
    const ButtonStyle defaults;
    const ButtonStyle& s = fresh.Button().Style();
    EXPECT_EQ(s.FShapeRadius, defaults.FShapeRadius);
    EXPECT_EQ(s.FShapeCorners, defaults.FShapeCorners);
    EXPECT_EQ(s.FShapePill, defaults.FShapePill);
    EXPECT_EQ(s.FShapeMatte, defaults.FShapeMatte);
    EXPECT_EQ(s.FDropShadow, defaults.FDropShadow);
    EXPECT_EQ(s.FDropShadowX, defaults.FDropShadowX);
    EXPECT_EQ(s.FDropShadowY, defaults.FDropShadowY);
    EXPECT_EQ(s.FDropShadowBlur, defaults.FDropShadowBlur);
    EXPECT_EQ(s.FDropShadowSpread, defaults.FDropShadowSpread);
    EXPECT_EQ(s.FDropShadowColor, defaults.FDropShadowColor);
    EXPECT_EQ(s.FDropShadowOpacity, defaults.FDropShadowOpacity);
}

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

TEST(ProjectKeys, EachKeyHasAPlaceOfItsOwnInEveryOrder) {
    for (const auto* order : {&ProjectKeysInReadingOrder(), &ProjectKeysInSettingsOrder()}) {
        ASSERT_EQ(order->size(), ProjectKeys().size());
        for (size_t i = 0; i < order->size(); ++i) {
            const ProjectKey* k = (*order)[i];
            EXPECT_EQ(
                size_t(order == &ProjectKeysInReadingOrder() ? k->readOrder : k->settingsOrder), i);
        }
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
                     "web.sprite",      "web.css"}));
}

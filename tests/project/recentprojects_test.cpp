/*
 * Checks the list of recently opened projects and the menu text made from it. The list keeps at
 * most fifteen paths, oldest first, and a path added again moves to the end. Store puts the list
 * into a registry and Load brings it back, so the storage cases compare both sides, once after
 * saving and reopening the file. The menu cases need no list: they pass an index and a path to
 * static functions.
 */
#include "project/recentprojects.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QTemporaryDir>

#include "platform/registry.h"

namespace {

QStringList Paths(int first, int last) {
    QStringList paths;
    for (int i = first; i <= last; ++i) paths.append(QStringLiteral("/p/%1.btn").arg(i));
    return paths;
}

TEST(RecentProjectsList, AddKeepsOneEntryPerPathAtTheEnd) {
    RecentProjects list;
    for (const char* path : {"/a.btn", "/b.btn", "/c.btn", "/a.btn"}) list.Add(path);
    EXPECT_EQ(list.Items(), (QStringList{"/b.btn", "/c.btn", "/a.btn"}));
    list.Add("/a.btn");
    EXPECT_EQ(list.Items(), (QStringList{"/b.btn", "/c.btn", "/a.btn"}));
}

TEST(RecentProjectsList, SixteenthPathDropsTheOldest) {
    RecentProjects list;
    for (const QString& path : Paths(1, 15)) list.Add(path);
    EXPECT_EQ(list.Items(), Paths(1, 15));
    list.Add(QStringLiteral("/p/3.btn"));  // a move, not an addition: nothing is dropped
    EXPECT_EQ(list.Items().size(), 15);
    EXPECT_EQ(list.Items().first(), QStringLiteral("/p/1.btn"));
    // After the move the order is 1, 2, 4 to 15, 3. Adding 16 pushes out 1, which leaves 2 first,
    // 3 at index 13 and 16 at index 14.
    list.Add(QStringLiteral("/p/16.btn"));
    EXPECT_EQ(list.Items().size(), 15);
    EXPECT_EQ(list.Items().first(), QStringLiteral("/p/2.btn"));
    EXPECT_EQ(list.Items().last(), QStringLiteral("/p/16.btn"));
    EXPECT_EQ(list.Items().at(13), QStringLiteral("/p/3.btn"));
}

TEST(RecentProjectsList, PathsDifferingInCaseAreTwoEntries) {
    RecentProjects list;
    list.Add("/a/X.btn");
    list.Add("/a/x.btn");
    EXPECT_EQ(list.Items(), (QStringList{"/a/X.btn", "/a/x.btn"}));
    list.Clear();
    EXPECT_TRUE(list.Items().isEmpty());
}

TEST(RecentProjectsList, RemoveObsoleteKeepsExistingFiles) {
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.btn"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    RecentProjects list;
    list.Add(dir.filePath(QStringLiteral("gone.btn")));
    list.Add(kept);
    // Differs from the kept file in case only, so on a case-sensitive file system it names no file
    // and has to go as well.
    list.Add(dir.filePath(QStringLiteral("KEPT.btn")));
    list.RemoveObsolete();
    EXPECT_EQ(list.Items(), QStringList{kept});
}

TEST(RecentProjectsList, LoadAndStoreRoundTrip) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("registry.ini"));
    RecentProjects list;
    for (const QString& path : Paths(1, 6)) list.Add(path);
    list.Add(QStringLiteral("/odd/a=b & c\\d/ünï.btn"));
    {
        Registry registry(file);
        // Old content of the key is replaced, other keys stay.
        for (int i = 1; i <= 15; ++i) {
            // All fifteen numbers are filled while the list holds seven paths. Store must remove
            // values 8 to 15 too, or Load would bring stale entries back.
            registry.WriteString(QStringLiteral("Brevin\\MRU Items"), QString::number(i),
                                 QStringLiteral("/stale.btn"));
        }
        registry.WriteString(QStringLiteral("Brevin\\Files"), QStringLiteral("v"),
                             QStringLiteral("x"));
        list.Store(registry);
        registry.Save();
    }
    const Registry registry(file);
    RecentProjects read;
    // Load replaces the list instead of adding to it, so this entry must be gone afterwards.
    read.Add(QStringLiteral("/replaced-by-load.btn"));
    read.Load(registry);
    EXPECT_EQ(read.Items(), list.Items());
    EXPECT_EQ(registry.ReadString(QStringLiteral("Brevin\\Files"), QStringLiteral("v")),
              QStringLiteral("x"));

    RecentProjects empty;
    // Opens with the seven stored paths still in it, which storing an empty list has to remove.
    // Load then reads from the same object, so no Save is needed.
    Registry cleared(file);
    empty.Store(cleared);
    read.Load(cleared);
    EXPECT_TRUE(read.Items().isEmpty());
}

TEST(RecentProjectsList, LoadSkipsDamagedValues) {
    QTemporaryDir dir;
    Registry registry(dir.filePath(QStringLiteral("registry.ini")));
    // The leading backslash and the lower case differ from the spelling used above, yet Load finds
    // the values.
    const QString key = QStringLiteral("\\brevin\\mru items");
    registry.WriteString(key, QStringLiteral("1"), QStringLiteral("/one.btn"));
    // The integer, the empty string and the absent number 4 are each skipped, and reading goes on
    // to 5 instead of stopping at the first gap.
    registry.WriteInteger(key, QStringLiteral("2"), 7);
    registry.WriteString(key, QStringLiteral("3"), QString());
    registry.WriteString(key, QStringLiteral("5"), QStringLiteral("/five.btn"));
    RecentProjects list;
    list.Load(registry);
    EXPECT_EQ(list.Items(), (QStringList{"/one.btn", "/five.btn"}));
}

TEST(RecentProjectsMenu, Accelerators) {
    const struct {
        int index;
        char16_t expected;
    } cases[] = {{0, u'1'}, {8, u'9'}, {9, u'0'}, {10, u'A'}, {14, u'E'}};
    // Index 9 gets 0 after the digits 1 to 9, and index 10 starts the letters, so the last of
    // fifteen entries gets E.
    for (const auto& c : cases) {
        EXPECT_EQ(RecentProjects::Accelerator(c.index), QChar(c.expected)) << c.index;
    }
}

TEST(RecentProjectsMenu, Captions) {
    const QFontMetrics metrics{QFont()};
    EXPECT_EQ(RecentProjects::MenuCaption(0, QStringLiteral("/a/b.btn"), metrics),
              QStringLiteral("&1 /a/b.btn"));
    // A single ampersand would mark an accelerator in a Qt menu, so each one in the path is
    // doubled and a pair becomes four.
    EXPECT_EQ(RecentProjects::MenuCaption(10, QStringLiteral("/R&D/x&&y.btn"), metrics),
              QStringLiteral("&A /R&&D/x&&&&y.btn"));

    QString longPath = QStringLiteral("/home");
    for (int i = 0; i < 40; ++i) longPath += QStringLiteral("/folder%1").arg(i);
    longPath += QStringLiteral("/&final.btn");
    for (const int maxWidth : {300, 200}) {
        SCOPED_TRACE(maxWidth);
        const QString caption = RecentProjects::MenuCaption(9, longPath, metrics, maxWidth);
        ASSERT_TRUE(caption.startsWith(QStringLiteral("&0 ")));
        // Takes off the accelerator prefix and undoes the doubling, because the width limit holds
        // for the path as displayed and not for the caption string.
        const QString shown = caption.mid(3).replace(QStringLiteral("&&"), QStringLiteral("&"));
        EXPECT_LE(metrics.horizontalAdvance(shown), maxWidth);
        EXPECT_TRUE(shown.startsWith(QStringLiteral("/home/")));  // shortened in the middle
        EXPECT_TRUE(shown.endsWith(QStringLiteral("&final.btn")));
        EXPECT_TRUE(caption.endsWith(QStringLiteral("/&&final.btn")));
    }
}

}  // namespace

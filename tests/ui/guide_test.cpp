// The user guide (help/index.html) against the window as it is: every tab of the main window
// has a section of its own, headed by the tab's text under an id of the tab's object name;
// every picture the guide shows exists, with its real size and a text for those who cannot
// see it; every link inside the guide leads somewhere.
#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <utility>
#include <vector>

#include "ui/mainform.h"
#include "ui_mainform.h"

namespace {

const QString kGuide = QStringLiteral(BREVIN_GUIDE);

QString ReadGuide() {
    QFile f(kGuide);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << kGuide.toStdString();
    // What is commented out is not part of the page.
    return QString::fromUtf8(f.readAll())
        .remove(QRegularExpression(QStringLiteral("<!--.*?-->"),
                                   QRegularExpression::DotMatchesEverythingOption));
}

QString PlainText(QString html) {
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return html.simplified();
}

// What the guide lacks for a tab of `name` titled `title`: nothing when a heading with
// id="name" holds the title.
QString MissingSection(const QString& guide, const QString& name, const QString& title) {
    const QRegularExpression heading(
        QStringLiteral("<(h[1-6])\\b[^>]*\\bid=\"%1\"[^>]*>(.*?)</\\1>")
            .arg(QRegularExpression::escape(name)),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = heading.match(guide);
    if (!m.hasMatch()) return QStringLiteral("no heading with id=\"%1\"").arg(name);
    if (!PlainText(m.captured(2)).contains(title))
        return QStringLiteral("the heading id=\"%1\" (\"%2\") does not name the tab \"%3\"")
            .arg(name, PlainText(m.captured(2)), title);
    return QString();
}

// The main window's tabs: object name and text, as the window shows them in English.
std::vector<std::pair<QString, QString>> WindowTabs() {
    const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    std::vector<std::pair<QString, QString>> tabs;
    {
        TMainForm form;
        QTabWidget* pages = form.Form().PageControl1;
        for (int i = 0; i < pages->count(); ++i)
            tabs.emplace_back(pages->widget(i)->objectName(), pages->tabText(i));
    }
    qputenv("XDG_CONFIG_HOME", savedConfigHome);
    return tabs;
}

TEST(UserGuide, EveryTabOfTheWindowHasASection) {
    const QString guide = ReadGuide();
    const auto tabs = WindowTabs();
    ASSERT_GE(tabs.size(), 8u);
    for (const auto& [name, title] : tabs) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(MissingSection(guide, name, title), QString());
    }
}

TEST(UserGuide, AMissingOrMisheadedSectionIsFound) {
    const struct {
        const char* page;
        bool found;
    } cases[] = {
        {"<h2 id=\"TabStates\">states</h2>", true},
        {"<h3 class=\"tab\" id=\"TabStates\">the <i>states</i> tab</h3>", true},
        {"<h2>states</h2>", false},                              // no id
        {"<p id=\"TabStates\">states</p>", false},               // not a heading
        {"<h2 id=\"TabStatesOld\">states</h2>", false},          // another id
        {"<h2 id=\"TabStates\">hover and pressed</h2>", false},  // not the tab's text
        {"<h2 id=\"TabStates\"></h2><p>states</p>", false},      // text outside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(MissingSection(QString::fromUtf8(c.page), QStringLiteral("TabStates"),
                                 QStringLiteral("states"))
                      .isEmpty(),
                  c.found);
    }
}

TEST(UserGuide, EveryPictureExistsWithItsSizeAndAText) {
    const QString guide = ReadGuide();
    const QString folder = QFileInfo(kGuide).absolutePath();
    const QRegularExpression img(QStringLiteral("<img\\b([^>]*)>"));
    const auto attribute = [](const QString& attrs, const QString& name) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(name)).match(attrs);
        return m.hasMatch() ? m.captured(1) : QString();
    };
    int pictures = 0;
    for (const QRegularExpressionMatch& m : img.globalMatch(guide)) {
        ++pictures;
        const QString attrs = m.captured(1);
        const QString src = attribute(attrs, QStringLiteral("src"));
        SCOPED_TRACE(src.toStdString());
        ASSERT_FALSE(src.isEmpty());
        const QString path = folder + '/' + src;
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        const QSize size = QImageReader(path).size();
        EXPECT_EQ(attribute(attrs, QStringLiteral("width")), QString::number(size.width()));
        EXPECT_EQ(attribute(attrs, QStringLiteral("height")), QString::number(size.height()));
        EXPECT_GE(attribute(attrs, QStringLiteral("alt")).size(), 10);
    }
    // The main window, the states tab, the pill menu and the rounded tabs at least.
    EXPECT_GE(pictures, 4);
    for (const char* shot : {"images/main-window.png", "images/states-tab.png"})
        EXPECT_TRUE(guide.contains(QStringLiteral("src=\"%1\"").arg(shot))) << shot;
}

TEST(UserGuide, EveryLinkInsideTheGuideLeadsToAnId) {
    const QString guide = ReadGuide();
    QStringList ids;
    for (const QRegularExpressionMatch& m :
         QRegularExpression(QStringLiteral("\\bid=\"([^\"]+)\"")).globalMatch(guide))
        ids << m.captured(1);
    int links = 0;
    for (const QRegularExpressionMatch& m :
         QRegularExpression(QStringLiteral("href=\"#([^\"]*)\"")).globalMatch(guide)) {
        ++links;
        EXPECT_TRUE(ids.contains(m.captured(1))) << m.captured(1).toStdString();
    }
    EXPECT_GT(links, 0);
    EXPECT_EQ(ids.size(), QSet<QString>(ids.begin(), ids.end()).size()) << "an id given twice";
}

}  // namespace

// Every text on the main window's tabs gets the room it needs: at the first-run size with
// English, and at the window's minimum size with a language whose texts are longer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <vector>

#include "lang/langmessage.h"
#include "platform/inifile.h"
#include "ui/applylanguage.h"
#include "ui/mainform.h"
#include "ui_mainform.h"

namespace {

// The text as shown: "&&" is an ampersand, a single "&" marks the shortcut letter.
QString Shown(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The part of `rect` (in the coordinates of `widget`) that the widget and its ancestors
// leave visible, in window coordinates.
QRect VisiblePart(const QWidget* widget, QRect rect) {
    rect = rect.intersected(widget->rect());
    for (const QWidget* w = widget; !w->isWindow(); w = w->parentWidget()) {
        rect.translate(w->pos());
        rect = rect.intersected(w->parentWidget()->rect());
    }
    return rect;
}

// Where a control draws its text, in its own coordinates.
QRect TextArea(const QWidget* w) {
    if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.textAlignment = group->alignment();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (group->isFlat()) option.features |= QStyleOptionFrame::Flat;
        return group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                              QStyle::SC_GroupBoxLabel, group);
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool radio = qobject_cast<const QRadioButton*>(button);
        return button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
    }
    const auto* label = qobject_cast<const QLabel*>(w);
    const int margin = label->margin();
    return label->contentsRect().adjusted(margin, margin, -margin, -margin);
}

QString TextOf(const QWidget* w) {
    if (const auto* group = qobject_cast<const QGroupBox*>(w)) return Shown(group->title());
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return Shown(button->text());
    const auto* label = qobject_cast<const QLabel*>(w);
    return label->wordWrap() || label->textFormat() == Qt::RichText ? QString() : label->text();
}

// One line for every visible label, radio button, check box and group title inside
// `within` whose text is wider than the visible room it gets, or that is cut at the top or
// the bottom.
QStringList CutTexts(const QWidget* within) {
    QStringList cut;
    for (const QWidget* w : within->findChildren<QWidget*>()) {
        const bool checked = qobject_cast<const QLabel*>(w) || qobject_cast<const QCheckBox*>(w) ||
                             qobject_cast<const QRadioButton*>(w) ||
                             qobject_cast<const QGroupBox*>(w);
        if (!checked || !w->isVisible() || TextOf(w).isEmpty()) continue;
        const QRect text = TextArea(w);
        const QFontMetrics metrics = w->fontMetrics();
        const int needed = metrics.horizontalAdvance(TextOf(w));
        const QRect visible = VisiblePart(w, text);
        const int neededHeight = std::min(text.height(), metrics.height());
        if (visible.width() < needed || visible.height() < neededHeight)
            cut << QStringLiteral("%1 \"%2\": needs %3 x %4, gets %5 x %6")
                       .arg(w->objectName(), TextOf(w))
                       .arg(needed)
                       .arg(neededHeight)
                       .arg(visible.width())
                       .arg(visible.height());
    }
    return cut;
}

// Handles the pending window-system events and the layout requests they cause.
void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// A first-run main window of its own configuration folder, shown at 720 x 480.
class MainWindowLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        savedLanguage = ActiveLanguageFile();
        form = std::make_unique<TMainForm>();
        form->show();
        Settle();
        u = &form->Form();
    }
    void TearDown() override {
        form.reset();
        SetActiveLanguageFile(savedLanguage);
        qputenv("XDG_CONFIG_HOME", savedConfigHome);
    }
    QTabWidget* Tabs() const { return u->PageControl1; }
    // The cut texts of the tool bar and the tab with `index`, made current.
    QStringList CutTextsOn(int index) {
        Tabs()->setCurrentIndex(index);
        Settle();
        return CutTexts(u->Panel2);
    }

    QTemporaryDir config;
    QByteArray savedConfigHome;
    std::shared_ptr<const IniFile> savedLanguage;
    std::unique_ptr<TMainForm> form;
    Ui::TMainForm* u = nullptr;
};

}  // namespace

TEST_F(MainWindowLayout, EnglishFitsAtTheFirstRunSize) {
    ASSERT_EQ(form->size(), QSize(720, 480));
    ASSERT_EQ(u->Splitter1->sizes().value(0), 239);
    for (int i = 0; i < Tabs()->count(); ++i) {
        SCOPED_TRACE(Tabs()->tabText(i).toStdString());
        const QStringList cut = CutTextsOn(i);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(form->size(), QSize(720, 480));
    EXPECT_EQ(u->Splitter1->sizes().value(0), 239);
}

// At the first-run size the tab bar shows every title whole, whichever tab is current:
// no tab lies beyond the bar and the bar needs no scroll buttons.
TEST_F(MainWindowLayout, EveryTabTitleShowsAtTheFirstRunSize) {
    ASSERT_EQ(form->size(), QSize(720, 480));
    QTabBar* bar = Tabs()->tabBar();
    for (int current = 0; current < Tabs()->count(); ++current) {
        Tabs()->setCurrentIndex(current);
        Settle();
        SCOPED_TRACE(Tabs()->tabText(current).toStdString());
        for (const QToolButton* scroll : bar->findChildren<QToolButton*>())
            EXPECT_FALSE(scroll->isVisible()) << scroll->objectName().toStdString();
        for (int i = 0; i < bar->count(); ++i) {
            SCOPED_TRACE(bar->tabText(i).toStdString());
            const QRect tab = bar->tabRect(i);
            EXPECT_TRUE(bar->rect().contains(tab));
            EXPECT_EQ(VisiblePart(bar, tab).size(), tab.size());
            EXPECT_GE(tab.width(), bar->fontMetrics().horizontalAdvance(Shown(bar->tabText(i))));
        }
    }
    EXPECT_EQ(form->size(), QSize(720, 480));
}

// The shape's and the drop shadow's groups at the first-run size: on their tab, every
// control shown whole, at no less than its smallest size, apart from the others, and the
// groups apart from the tab's other groups.
TEST_F(MainWindowLayout, TheShapeGroupsShowWholeOnTheirTabs) {
    ASSERT_EQ(form->size(), QSize(720, 480));
    for (QGroupBox* group : std::initializer_list<QGroupBox*>{u->GBShape, u->GBDropShadow}) {
        SCOPED_TRACE(group->objectName().toStdString());
        int tab = -1;
        for (int i = 0; i < Tabs()->count(); ++i)
            if (Tabs()->widget(i)->isAncestorOf(group)) tab = i;
        ASSERT_GE(tab, 0);
        Tabs()->setCurrentIndex(tab);
        Settle();
        QWidget* page = Tabs()->widget(tab);
        ASSERT_TRUE(group->isVisible());
        EXPECT_EQ(VisiblePart(group, group->rect()).size(), group->size());
        const QRect inPage(group->mapTo(page, QPoint()), group->size());
        for (const QGroupBox* other : page->findChildren<QGroupBox*>()) {
            if (other == group || !other->isVisible() || other->isAncestorOf(group) ||
                group->isAncestorOf(other))
                continue;
            EXPECT_FALSE(inPage.intersects(QRect(other->mapTo(page, QPoint()), other->size())))
                << other->objectName().toStdString();
        }
        const QList<QWidget*> controls = group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        ASSERT_GE(controls.size(), 9);
        for (const QWidget* c : controls) {
            SCOPED_TRACE(c->objectName().toStdString());
            EXPECT_TRUE(c->isVisible());
            EXPECT_EQ(VisiblePart(c, c->rect()).size(), c->size());
            EXPECT_GE(c->width(), c->minimumSizeHint().width());
            EXPECT_GE(c->height(), c->minimumSizeHint().height());
            for (const QWidget* d : controls) {
                if (d == c) continue;
                EXPECT_FALSE(c->geometry().intersects(d->geometry()))
                    << d->objectName().toStdString();
            }
        }
    }
}

// The shared colour groups take their places on the tab that becomes current: shown, in
// that place's layout and in no other.
TEST_F(MainWindowLayout, SharedGroupsMoveIntoThePlacesOfTheCurrentTab) {
    struct Place {
        int tab;
        QWidget* group;
        QBoxLayout* place;
    };
    const std::vector<Place> places = {
        {0, u->GBBorder, u->_dummyborderDims},
        {0, u->GBBevel, u->_dummybevelDims},
        {1, u->GBBorder, u->_dummyborder},
        {1, u->Box3DColor, u->_dummy3DColors},
        {1, u->BoxShadowColor, u->_dummyshadowColors},
        {1, u->GBBevel, u->_dummybevel},
        {1, u->GBTextSTColor, u->_dummytextstyleColors},
        {1, u->GBoxGradient, u->_dummygradientColors},
        {1, u->GBoxGradientT, u->_dummygradientTColors},
        {3, u->Box3DColor, u->_dummy3D},
        {3, u->GBTextSTColor, u->_dummytextstyle},
        {3, u->BoxShadowColor, u->_dummyshadowcolor},
        {4, u->GBoxGradient, u->_dummygradient},
        {4, u->GBoxGradientT, u->_dummygradientT},
    };
    for (const int tab : {1, 0, 3, 4, 1, 4, 3, 1, 0}) {
        SCOPED_TRACE(tab);
        Tabs()->setCurrentIndex(tab);
        Settle();
        for (const Place& p : places) {
            if (p.tab != tab) continue;
            SCOPED_TRACE(p.group->objectName().toStdString());
            EXPECT_GE(p.place->indexOf(p.group), 0);
            EXPECT_EQ(p.group->parentWidget(), p.place->parentWidget());
            EXPECT_TRUE(p.group->isVisible());
            int held = 0;
            for (const Place& other : places) held += other.place->indexOf(p.group) >= 0;
            EXPECT_EQ(held, 1);
        }
    }
}

// The check itself: a control given less room than its text needs is named.
TEST_F(MainWindowLayout, ANarrowedControlIsNamed) {
    struct Case {
        const char* control;
        int tab;
    };
    for (const Case c : {Case{"_LBackground", 1}, Case{"CBUseShadow", 3},
                         Case{"RGHAlignment_item1", 2}, Case{"RGHAlignment", 2}}) {
        SCOPED_TRACE(c.control);
        auto* w = form->findChild<QWidget*>(QLatin1String(c.control));
        ASSERT_TRUE(w);
        w->setMaximumWidth(20);
        const QStringList cut = CutTextsOn(c.tab);
        w->setMaximumWidth(QWIDGETSIZE_MAX);
        EXPECT_FALSE(cut.filter(QLatin1String(c.control) + QLatin1Char(' ')).isEmpty())
            << cut.join(QLatin1Char('\n')).toStdString();
    }
}

// Every text of the window's section, and every message, a third longer.
TEST_F(MainWindowLayout, LongerTextsFitAtTheMinimumSize) {
    const IniFile english(QApplication::applicationDirPath() +
                          QStringLiteral("/languages/English.ini"));
    ASSERT_TRUE(english.SectionExists(QStringLiteral("MainForm")));
    auto longer = std::make_shared<IniFile>(
        IniFile::FromBytes(english.ToBytes(), config.filePath(QStringLiteral("Longer.ini"))));
    for (const QString& section : {QStringLiteral("MainForm"), QStringLiteral("Misc")}) {
        for (const QString& key : english.ReadSection(section)) {
            const QString text = english.ReadString(section, key, QString());
            longer->WriteString(section, key, text + text.left((text.size() + 2) / 3));
        }
    }
    EXPECT_EQ(longer->ReadString(QStringLiteral("MainForm"), QStringLiteral("rgTransColor.Caption"),
                                 QString()),
              QStringLiteral("transparent colortransp"));
    SetActiveLanguageFile(longer);
    ApplyLanguage(form.get(), QStringLiteral("MainForm"), *longer);
    ASSERT_EQ(u->RGHAlignment->title(), QStringLiteral("horizontal caption alignmenthorizontal"));

    for (int i = 0; i < Tabs()->count(); ++i) {
        SCOPED_TRACE(Tabs()->tabText(i).toStdString());
        Tabs()->setCurrentIndex(i);
        Settle();
        form->layout()->activate();
        form->resize(form->minimumSize());
        const QStringList cut = CutTextsOn(i);
        EXPECT_EQ(form->size(), form->minimumSize());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    }
}

// The German language file as shipped, loaded as the Language menu loads it: the window
// keeps its first-run size, every text of every tab and every tab title shows whole there,
// and at the window's minimum size, which is no larger than the first-run size.
class GermanLayout : public MainWindowLayout {
  protected:
    void SetUp() override {
        MainWindowLayout::SetUp();
        form->LoadLanguage(QStringLiteral("Deutsch"));
        Settle();
    }
};

TEST_F(GermanLayout, FitsAtTheFirstRunSize) {
    ASSERT_EQ(u->GBButton->title(), QStringLiteral("Schaltfl\u00E4che"));
    QTabBar* bar = Tabs()->tabBar();
    for (int i = 0; i < Tabs()->count(); ++i) {
        SCOPED_TRACE(Tabs()->tabText(i).toStdString());
        const QStringList cut = CutTextsOn(i);
        EXPECT_EQ(form->width(), 720);
        EXPECT_EQ(form->height(), 480);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        for (const QToolButton* scroll : bar->findChildren<QToolButton*>())
            EXPECT_FALSE(scroll->isVisible()) << scroll->objectName().toStdString();
        for (int t = 0; t < bar->count(); ++t) {
            const QRect tab = bar->tabRect(t);
            EXPECT_EQ(VisiblePart(bar, tab).size(), tab.size()) << bar->tabText(t).toStdString();
            EXPECT_GE(tab.width(), bar->fontMetrics().horizontalAdvance(Shown(bar->tabText(t))));
        }
    }
}

TEST_F(GermanLayout, FitsAtTheMinimumSize) {
    ASSERT_EQ(u->GBButton->title(), QStringLiteral("Schaltfl\u00E4che"));
    for (int i = 0; i < Tabs()->count(); ++i) {
        SCOPED_TRACE(Tabs()->tabText(i).toStdString());
        Tabs()->setCurrentIndex(i);
        Settle();
        form->layout()->activate();
        EXPECT_LE(form->minimumSize().width(), 720);
        EXPECT_LE(form->minimumSize().height(), 480);
        form->resize(form->minimumSize());
        const QStringList cut = CutTextsOn(i);
        EXPECT_EQ(form->size(), form->minimumSize());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    }
}

// Switching the running window to German with the Language menu and back to English: the
// window's texts, its hints and tool tips, the texts the program fills in, its messages and
// the about box follow at once, and nothing German is left after the way back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include "ui/aboutbox.h"
#include "ui/applylanguage.h"
#include "ui/radiogroup.h"
#include "ui_aboutbox.h"
#include "ui_mainform.h"
#include "window_test.h"

namespace {

class LanguageSwitch : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        TMainForm::Dialogs().message = [this](QWidget*, QMessageBox::Icon, const QString&,
                                              const QString& text, QMessageBox::StandardButtons) {
            messages.push_back(text);
            return QMessageBox::Ok;
        };
    }

    // Chooses the Language menu's entry of the language `name`, as a user does.
    void Choose(TMainForm& form, const QString& name) {
        QAction* entry = nullptr;
        for (QAction* a : form.LanguageMenu()->actions())
            if (a->objectName() == name) entry = a;
        ASSERT_TRUE(entry) << name.toStdString();
        entry->trigger();
        EXPECT_TRUE(entry->isChecked());
    }

    // The message the window shows when two files are dropped on it.
    QString DropMessage(TMainForm& form) {
        messages.clear();
        form.DropFiles({config.filePath("a.btn"), config.filePath("b.btn")});
        return messages.size() == 1 ? messages.front() : QString();
    }

    // The translator line of an about box opened now.
    static QString AboutTranslator() {
        TAboutBoxForm about({QApplication::applicationDirPath() + QStringLiteral("/languages")});
        about.show();
        return about.Form().LblTranslator->isVisible() ? about.Form().LblTranslator->text()
                                                       : QString();
    }

    std::vector<QString> messages;
};

}  // namespace

TEST_F(LanguageSwitch, ToGermanAndBack) {
    auto form = Start();
    Ui::TMainForm& u = form->Form();
    // Controls show their hint as tool tip too; the language file's hint replaces both.
    u.BtnQuit->setToolTip(u.BtnQuit->statusTip());
    u.iBevelWidth->setValue(u.iBevelWidth->value() + 1);

    const QString english = DumpLanguageSection(form.get(), QStringLiteral("MainForm"));
    const QString englishJpg = u._LJPG->text();
    ASSERT_EQ(u.Undo1->text(), QStringLiteral("Undo bevel width"));
    ASSERT_EQ(u.BtnQuit->toolTip(), QStringLiteral("exit program"));
    ASSERT_EQ(DropMessage(*form), QStringLiteral("Drop only one file at a time"));
    ASSERT_EQ(AboutTranslator(), QString());

    QAction* german = nullptr;
    for (QAction* a : form->LanguageMenu()->actions())
        if (a->objectName() == QLatin1String("Deutsch")) german = a;
    ASSERT_TRUE(german);
    EXPECT_EQ(german->text(), QStringLiteral("Deutsch"));

    Choose(*form, QStringLiteral("Deutsch"));
    const struct {
        const char* what;
        QString shown, expected;
    } inGerman[] = {
        {"tab title", u.PageControl1->tabText(u.PageControl1->indexOf(u.TabDimensions)),
         QStringLiteral("Ma\u00DFe")},
        {"menu", u.Files1->title(), QStringLiteral("&Datei")},
        {"menu entry", u.exit1->text(), QStringLiteral("Beenden")},
        {"check box", u.CBUseGradient->text(), QStringLiteral("Verlauf verwenden")},
        {"radio group item", u.RGButtonUpDown->Items().value(1), QStringLiteral("Vertieft")},
        {"hint", u.BtnQuit->statusTip(), QStringLiteral("Programm beenden")},
        {"tool tip", u.BtnQuit->toolTip(), QStringLiteral("Programm beenden")},
        {"undo step", u.Undo1->text(),
         QStringLiteral("R\u00FCckg\u00E4ngig: Breite der Abschr\u00E4gung")},
        {"label filled in", u._LJPG->text(), QStringLiteral("JPEG-Qualit\u00E4t: 75")},
        {"message", DropMessage(*form), QStringLiteral("Bitte nur eine Datei auf einmal ablegen")},
        {"about box", AboutTranslator(), QStringLiteral("\u00DCbersetzung: Brevin-Team")},
    };
    for (const auto& t : inGerman) EXPECT_EQ(t.shown, t.expected) << t.what;
    EXPECT_NE(DumpLanguageSection(form.get(), QStringLiteral("MainForm")), english);

    Choose(*form, QStringLiteral("English"));
    EXPECT_EQ(DumpLanguageSection(form.get(), QStringLiteral("MainForm")), english);
    EXPECT_EQ(u.BtnQuit->toolTip(), QStringLiteral("exit program"));
    EXPECT_EQ(u.Undo1->text(), QStringLiteral("Undo bevel width"));
    EXPECT_EQ(u._LJPG->text(), englishJpg);
    EXPECT_EQ(DropMessage(*form), QStringLiteral("Drop only one file at a time"));
    EXPECT_EQ(AboutTranslator(), QString());
}

// The steps made before the switch, to undo and to redo, are named in the new language, a
// step of a number of caption lines with its number.
TEST_F(LanguageSwitch, StepsMadeBeforeTakeTheNewNames) {
    auto form = Start();
    Ui::TMainForm& u = form->Form();
    u.iBevelWidth->setValue(u.iBevelWidth->value() + 1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Captions()->setFocus();
    QTest::qWait(1);
    form->Captions()->selectAll();
    for (const char* line : {"a", "b"}) {
        QTest::keyClicks(form->Captions(), line);
        QTest::keyClick(form->Captions(), Qt::Key_Return);
    }
    QTest::keyClicks(form->Captions(), "c");
    u.iBorderWidth->setFocus();
    QTest::qWait(1);
    ASSERT_EQ(u.Undo1->text(), QStringLiteral("Undo 4 caption lines"));
    u.Undo1->trigger();
    ASSERT_EQ(u.Redo1->text(), QStringLiteral("Redo 4 caption lines"));

    const struct {
        const char* language;
        QString undo, redo;
    } cases[] = {
        {"Deutsch", QStringLiteral("R\u00FCckg\u00E4ngig: Breite der Abschr\u00E4gung"),
         QStringLiteral("Wiederholen: 4 Beschriftungszeilen")},
        {"English", QStringLiteral("Undo bevel width"), QStringLiteral("Redo 4 caption lines")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Choose(*form, QLatin1String(c.language));
        EXPECT_EQ(u.Undo1->text(), c.undo);
        EXPECT_EQ(u.Redo1->text(), c.redo);
    }
}

// A project file gives the same button however it is opened: from the command line, the
// open dialog, the recent list, a drop, and in brevin-render; and saving a project that
// was only opened changes none of its style keys.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>

#include "platform/inifile.h"
#include "ui/mainform.h"
#include "ui/radiogroup.h"
#include "ui_mainform.h"
#include "window_test.h"

namespace {

// The image brevin-render writes for the project's only caption, as BMP.
QImage Exported(const QString& project, const QString& folder) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QProcess p;
    p.start(QStringLiteral(BREVIN_RENDER), {"-q", "-f", "bmp", "-o", folder, project});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList files = QDir(folder).entryList({"*.bmp"}, QDir::Files);
    EXPECT_EQ(files.size(), 1);
    return files.isEmpty() ? QImage() : QImage(QDir(folder).filePath(files.first()));
}

bool SamePixels(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    return !x.isNull() && x == y;
}

// The keys of the style sections, without the window's own and the file names.
QStringList StyleKeys(const QString& path) {
    const IniFile ini(path);
    QStringList out;
    for (const QString& section : ini.Sections()) {
        if (section.compare("Window", Qt::CaseInsensitive) == 0) continue;
        for (const QString& key : ini.ReadSection(section))
            out << section + '.' + key + '=' + ini.ReadString(section, key, QString());
    }
    return out;
}

class Opening : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        TMainForm::Dialogs().message = [](QWidget*, QMessageBox::Icon, const QString&,
                                          const QString& text, QMessageBox::StandardButtons) {
            ADD_FAILURE() << "unexpected box: " << text.toStdString();
            return QMessageBox::No;
        };
    }
    // A window that has just opened another project, so nothing of the start-up state
    // hides a difference: shadow on, face gradient and 3D style set before it.
    std::unique_ptr<TMainForm> StartWithAnotherProject() {
        const QString other = work.filePath("other.btn");
        WriteAll(other,
                 "[gradient]\r\nuse=1\r\nkind=2\r\n[3d]\r\nstyle=2\r\ndepth=3\r\n[shadow]\r\n"
                 "use=1\r\ndiam=4\r\n[dimensions]\r\nhalign=0\r\nbutup=3\r\n[font]\r\n"
                 "style=1\r\ncbAntiAliasFont=2\r\n[text]\r\nmorecaptions=Other\r\n");
        auto form = Start();
        form->LoadProjectFile(other);
        return form;
    }

    QTemporaryDir work;
};

}  // namespace

TEST_F(Opening, EveryWayGivesTheExportersImageAndSavingChangesNoStyleKey) {
    using Edit = std::function<void(Ui::TMainForm&)>;
    auto pick = [](TRadioGroup* group, int index) { group->Button(index)->click(); };
    const std::vector<std::pair<const char*, Edit>> styles = {
        {"3D up, then the shadow",
         [&](Ui::TMainForm& u) {
             pick(u.RG3DStyle, 1);
             u.CBUseShadow->click();
         }},
        {"shadow, then 3D down",
         [&](Ui::TMainForm& u) {
             if (!u.CBUseShadow->isChecked()) u.CBUseShadow->click();
             pick(u.RG3DStyle, 2);
         }},
        {"shadow, then 3D up at depth 0, then depth 4",
         [&](Ui::TMainForm& u) {
             u.i3Ddepth->setValue(0);
             if (!u.CBUseShadow->isChecked()) u.CBUseShadow->click();
             pick(u.RG3DStyle, 1);
             u.i3Ddepth->setValue(4);
         }},
        {"face gradient, then the shadow",
         [&](Ui::TMainForm& u) {
             if (!u.CBUseGradient->isChecked()) u.CBUseGradient->click();
             u.CBUseShadow->click();
         }},
        {"shadow, then the face gradient",
         [&](Ui::TMainForm& u) {
             if (!u.CBUseShadow->isChecked()) u.CBUseShadow->click();
             u.CBUseGradient->click();
         }},
        {"glossy border, raised text, no text gradient",
         [&](Ui::TMainForm& u) {
             pick(u.RGButtonUpDown, 4);
             pick(u.RGTextStyle, 1);
             if (u.CBUseGradientT->isChecked()) u.CBUseGradientT->click();
         }},
    };
    for (const auto& [name, edit] : styles) {
        SCOPED_TRACE(name);
        // The style made in the window as a user makes it, and saved.
        const QString path = work.filePath("style.btn");
        QFile::remove(path);
        {
            auto form = Start();
            form->Captions()->SetLines({"Go"});
            form->State().SetCaptionList({"Go"});
            form->Form().cbAntiAliasFont->setCurrentIndex(1);
            edit(form->Form());
            files = {path};
            ASSERT_EQ(form->BtnSaveProjectAsClick(), TMainForm::Outcome::Done);
            form->State().SetModified(false);
        }
        const QStringList written = StyleKeys(path);
        const QImage expected = Exported(path, work.filePath("out"));
        ASSERT_FALSE(expected.isNull());

        const std::vector<std::pair<const char*, std::function<std::unique_ptr<TMainForm>()>>>
            ways = {
                {"command line", [&] { return Start({path}); }},
                {"open dialog",
                 [&] {
                     auto f = StartWithAnotherProject();
                     files = {path};
                     f->BtnLoadProjectClick();
                     return f;
                 }},
                {"recent list",
                 [&] {
                     auto f = StartWithAnotherProject();
                     f->OpenRecentProject(path);
                     return f;
                 }},
                {"drop",
                 [&] {
                     auto f = StartWithAnotherProject();
                     f->DropFiles({path});
                     return f;
                 }},
            };
        for (const auto& [way, open] : ways) {
            SCOPED_TRACE(way);
            auto form = open();
            ASSERT_EQ(form->windowTitle(), "Brevin 5.0 " + path);
            form->Button().Render();
            EXPECT_TRUE(SamePixels(form->Button().ResultBitmap(), expected));
            // The controls show what the button has.
            EXPECT_EQ(form->Form().CBUseShadow->isChecked(), form->Button().Shadowed());
            EXPECT_EQ(form->Form().CBUseGradient->isChecked(), form->Button().UseGradient());
            EXPECT_EQ(form->Form().RG3DStyle->ItemIndex(), int(form->Button()._3DStyle()));
            // Saved again without an edit, the file keeps every style key.
            ASSERT_EQ(form->BtnSaveProjectClick(), TMainForm::Outcome::Done);
            EXPECT_EQ(StyleKeys(path), written);
        }
    }
}

// A file written by an older version may hold a 3D style together with the shadow: the
// shadow, read after it, wins, whatever was open before.
TEST_F(Opening, AFileWithTheShadowAndA3DStyleOpensWithTheShadowEverywhere) {
    const QString path = work.filePath("old.btn");
    WriteAll(path,
             "[3d]\r\nstyle=1\r\ndepth=4\r\n[shadow]\r\nuse=1\r\n[gradient]\r\nuse=1\r\n"
             "[font]\r\ncbAntiAliasFont=1\r\n[text]\r\nmorecaptions=Old\r\n");
    const QImage expected = Exported(path, work.filePath("out"));
    auto form = StartWithAnotherProject();
    form->OpenRecentProject(path);
    EXPECT_TRUE(form->Button().Shadowed());
    EXPECT_EQ(form->Button()._3DStyle(), znsdNone);
    EXPECT_FALSE(form->Button().UseGradient());
    EXPECT_EQ(form->Form().RG3DStyle->ItemIndex(), 0);
    form->Button().Render();
    EXPECT_TRUE(SamePixels(form->Button().ResultBitmap(), expected));
    // Stored as it renders: the same image again.
    ASSERT_EQ(form->BtnSaveProjectClick(), TMainForm::Outcome::Done);
    EXPECT_EQ(IniFile(path).ReadInteger("3d", "style", -9), 0);
    EXPECT_TRUE(SamePixels(Exported(path, work.filePath("out")), expected));
}

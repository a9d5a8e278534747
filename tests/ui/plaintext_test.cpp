// Texts from files (values of a project, language-file texts) are shown as they stand,
// never taken for markup: no heading, link or image from a file, and no nesting deep
// enough to overflow the text layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "lang/langmessage.h"
#include "platform/inifile.h"
#include "ui/applylanguage.h"
#include "ui/mainform.h"
#include "ui/windowplace.h"
#include "ui_mainform.h"

namespace {

const QByteArray kMarkup =
    "<h1>Big</h1><a href=\"https://example.invalid/\">link</a><img src=\"/etc/hostname\">";

QByteArray DeeplyNested() {
    QByteArray out;
    for (int i = 0; i < 20000; ++i) out += "<table><tr><td>";
    return out + "x";
}

struct Shown {
    QString text;
    Qt::TextFormat format = Qt::AutoText;
};

// Opens the project in a window whose boxes are Qt's own, and reads the box it shows.
Shown ErrorBoxFor(const QByteArray& colour) {
    QTemporaryDir dir;
    const QString path = dir.filePath("markup.btn");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[colors]\r\nbackground=" + colour + "\r\n");
    f.close();

    const DialogHooks saved = TMainForm::Dialogs();
    TMainForm::Dialogs().message = ShowMessageBox;
    Shown shown;
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        shown = {box->text(), box->textFormat()};
        box->done(QMessageBox::Ok);
    });
    {
        TMainForm form;
        form.LoadProjectFile(path);
    }
    TMainForm::Dialogs() = saved;
    return shown;
}

}  // namespace

TEST(PlainText, ValuesFromAProjectShowInTheErrorBoxAsTheyStand) {
    for (const QByteArray& value : {kMarkup, DeeplyNested()}) {
        const Shown shown = ErrorBoxFor(value);
        EXPECT_EQ(shown.format, Qt::PlainText);
        EXPECT_EQ(shown.text, QStringLiteral("colors.background: '%1' is not a colour")
                                  .arg(QString::fromLatin1(value)));
    }
}

TEST(PlainText, ControlCharactersFromAProjectShowEscapedInTheErrorBox) {
    // A terminal title sequence and a CSI that clears the line.
    const Shown shown = ErrorBoxFor("\x1b]0;owned\x07\x1b[2Kfake");
    EXPECT_EQ(shown.text, "colors.background: '\\x1b]0;owned\\x07\\x1b[2Kfake' is not a colour");
}

TEST(PlainText, LanguageFileTextsShowAsTheyStand) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Markup.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[MainForm]\r\n_LXPos.Caption=" + kMarkup + "\r\nBtnNextCap.Hint=" + kMarkup +
            "\r\n[Misc]\r\nmsg17=" + DeeplyNested() + " %s\r\n");
    f.close();
    const auto language = std::make_shared<const IniFile>(path);
    TMainForm form;
    form.show();
    SetActiveLanguageFile(language);
    ApplyLanguage(&form, QStringLiteral("MainForm"), *language);
    form.Form().GlossIntens->setValue(40);  // the label of the glossy border's intensity
    QLabel* caption = form.Form()._LXPos;
    EXPECT_EQ(caption->textFormat(), Qt::PlainText);
    EXPECT_EQ(caption->text(), QString::fromLatin1(kMarkup));
    EXPECT_EQ(form.Form()._Label27->textFormat(), Qt::PlainText);
    EXPECT_TRUE(form.Form()._Label27->text().endsWith("x 40"));
    // The hint reaches the status bar as it stands.
    QStatusTipEvent tip(form.Form().BtnNextCap->statusTip());
    QApplication::sendEvent(&form, &tip);
    EXPECT_EQ(form.StatusPanel(2)->textFormat(), Qt::PlainText);
    EXPECT_EQ(form.StatusPanel(2)->text(), QString::fromLatin1(kMarkup));
    // Painting them lays out nothing of the markup.
    QTest::qWait(20);
    EXPECT_FALSE(form.grab().isNull());
    SetActiveLanguageFile(nullptr);
}

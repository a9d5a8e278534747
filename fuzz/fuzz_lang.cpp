// Language files: any bytes as the active language file, every message looked up, and the
// file's sections applied to a small window with one control of each kind that
// ApplyLanguage translates. The window's texts dumped as a section and applied again must
// give the same dump.
#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <memory>

#include "lang/langmessage.h"
#include "lang/messages.h"
#include "platform/inifile.h"
#include "support.h"
#include "ui/applylanguage.h"
#include "ui/radiogroup.h"

namespace {

struct Window {
    QWidget window;
    Window() {
        window.setObjectName("Form1");
        window.setWindowTitle("Form");
        auto* label = new QLabel("label", &window);
        label->setObjectName("Label1");
        auto* button = new QPushButton("button", &window);
        button->setObjectName("Button1");
        button->setStatusTip("button hint");
        auto* tool = new QToolButton(&window);
        tool->setObjectName("Tool1");
        tool->setToolTip("tool hint");
        tool->setStatusTip("tool hint");
        auto* group = new QGroupBox("group", &window);
        group->setObjectName("Group1");
        auto* radio = new TRadioGroup(&window);
        radio->setObjectName("Radio1");
        radio->SetItems({"a", "b", "c"});
        auto* combo = new QComboBox(&window);
        combo->setObjectName("Combo1");
        combo->addItems({"x", "y"});
        combo->setCurrentIndex(1);
        auto* fonts = new QFontComboBox(&window);
        fonts->setObjectName("Fonts1");
        auto* memo = new QPlainTextEdit("one\ntwo\nthree", &window);
        memo->setObjectName("Memo1");
        auto* rich = new QTextEdit(&window);
        rich->setObjectName("Rich1");
        rich->setPlainText("eins\nzwei");
        auto* tabs = new QTabWidget(&window);
        tabs->setObjectName("Tabs1");
        auto* page = new QWidget;
        page->setObjectName("Page1");
        tabs->addTab(page, "first");
        auto* action = new QAction("action", &window);
        action->setObjectName("Action1");
        auto* menu = new QMenu("menu", &window);
        menu->setObjectName("Menu1");
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQt(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    auto file = std::make_shared<const IniFile>(IniFile::FromBytes(bytes));

    // Messages: a value without "|" is taken as it stands, an empty one gives English.
    SetActiveLanguageFile(file);
    for (const LangText& text : kAllMessages) {
        const QString key = QString::fromLatin1(text.key);
        const QString value = file->ReadString(QStringLiteral("Misc"), key, {});
        const QString message = LangMessage(text);
        if (value.isEmpty())
            FUZZ_CHECK(message == QString::fromLatin1(text.english));
        else if (!value.contains(u'|'))
            FUZZ_CHECK(message == value);
    }
    for (const QString& key : file->ReadSection(QStringLiteral("Misc"))) LangMessage(key, "x");
    SetActiveLanguageFile(nullptr);

    // Every section of the file (the first few), applied to the window.
    Window w;
    QStringList sections = file->Sections().mid(0, 4);
    sections.append(QStringLiteral("Form1"));
    for (const QString& section : sections) ApplyLanguage(&w.window, section, *file);

    const QString dump = DumpLanguageSection(&w.window, QStringLiteral("Form1"));
    ApplyLanguage(&w.window, QStringLiteral("Form1"),
                  IniFile::FromBytes("\xEF\xBB\xBF" + dump.toUtf8()));
    const QString again = DumpLanguageSection(&w.window, QStringLiteral("Form1"));
    FUZZ_CHECK(again == dump, "applying the dump changed the window:\n%s\n---\n%s",
               qPrintable(dump), qPrintable(again));
    return 0;
}

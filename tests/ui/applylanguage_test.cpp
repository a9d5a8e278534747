/*
 * Tests how texts travel between language files and windows in both directions. ApplyLanguage
 * takes a section's entries to the widgets by object name, and DumpLanguageSection writes a
 * window's texts as such a section. Small rules run on Tree, a window built by hand, and the same
 * round trip then runs on the real main window: dump, translate every text with TranslateDump,
 * apply, dump again and compare. The last test compares languages/English.ini with fresh dumps of
 * the program's windows, so a changed text there must be changed in the file as well.
 */
#include "ui/applylanguage.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <functional>

#include "coloredit/editcolorsform.h"
#include "files.h"
#include "heap.h"
#include "lang/languages.h"
#include "lang/messages.h"
#include "platform/codepage.h"
#include "platform/inifile.h"
#include "ui/galleryform.h"
#include "ui/mainform.h"
#include "ui/pathform.h"
#include "ui/previewform.h"
#include "ui/radiogroup.h"
#include "ui_mainform.h"
#include "ui_previewform.h"

// Readable QString values in failure messages.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A language file with the given content (Windows-1252).
IniFile Language(const QByteArray& bytes) {
    return IniFile::FromBytes(bytes);
}

// A window with one component of each kind.
struct Tree {
    // Must stay the first member: the initializers below run in order of declaration and pass its
    // address as parent. The window owns the widgets and deletes them with itself. The order of
    // the members is also the order the dump test expects, so a new member in between changes that
    // text.
    QWidget window;
    QLabel* label = new QLabel("label", &window);
    QPushButton* button = new QPushButton("button", &window);
    QToolButton* tool = new QToolButton(&window);
    QGroupBox* group = new QGroupBox("group", &window);
    QLabel* inner = new QLabel("inner", group);
    TRadioGroup* radio = new TRadioGroup(&window);
    QComboBox* combo = new QComboBox(&window);
    QFontComboBox* fonts = new QFontComboBox(&window);
    QPlainTextEdit* memo = new QPlainTextEdit("one\ntwo\nthree", &window);
    // Stays without text, so that there is no line to translate and none to dump.
    QPlainTextEdit* empty = new QPlainTextEdit(&window);
    QTextEdit* rich = new QTextEdit(&window);
    QTabWidget* tabs = new QTabWidget(&window);
    // The pages have no parent until addTab() in the constructor hands them to the tab widget,
    // which then owns them.
    QWidget* page1 = new QWidget;
    QWidget* page2 = new QWidget;
    QAction* action = new QAction("action", &window);
    QMenu* menu = new QMenu("menu", &window);
    // A child by ownership but a window by its flag. Applying and dumping the outer window must
    // both pass over it and the label inside.
    QWidget* other = new QWidget(&window, Qt::Window);
    QLabel* otherLabel = new QLabel("other", other);
    QLabel* qtLabel = new QLabel("qt", &window);
    // The first font depends on the machine, so it is noted here and compared later instead of
    // being written into a test.
    QString firstFont;

    Tree() {
        window.setWindowTitle("Window");
        label->setObjectName("Label1");
        button->setObjectName("Button1");
        button->setStatusTip("button hint");
        tool->setObjectName("Tool1");
        // The tool button has the same hint in the status tip and the tool tip, and one Hint entry
        // must change both. It has no text, so its hint is all that a dump can write of it.
        tool->setStatusTip("tool hint");
        tool->setToolTip("tool hint");
        group->setObjectName("Group1");
        inner->setObjectName("Inner1");
        radio->setObjectName("Radio1");
        radio->setTitle("radio");
        radio->SetItems({"a", "b", "c"});
        combo->setObjectName("Combo1");
        combo->addItems({"x", "y", "z"});
        // The last item is selected so that a case can check that the selection survives a
        // translation of that very item.
        combo->setCurrentIndex(2);
        fonts->setObjectName("Fonts1");
        firstFont = fonts->itemText(0);
        memo->setObjectName("Memo1");
        empty->setObjectName("Empty1");
        rich->setObjectName("Rich1");
        rich->setPlainText("eins\nzwei");
        tabs->setObjectName("Tabs1");
        page1->setObjectName("Page1");
        page2->setObjectName("Page2");
        tabs->addTab(page1, "first");
        tabs->addTab(page2, "second");
        action->setObjectName("Action1");
        action->setStatusTip("action hint");
        menu->setObjectName("Menu1");
        other->setObjectName("Other1");
        otherLabel->setObjectName("OtherLabel");
        // Names starting with "qt_" are left alone by applying and dumping; this label checks it.
        qtLabel->setObjectName("qt_label");
    }
};

// Works on a copy, since replace() changes the string in place. With "|" for the line breaks, the
// expected texts fit on one line.
QString Lines(const QString& text) {
    return QString(text).replace('\n', '|');
}

// A translation of a dumped section: " T" in front of every text and " " after it.
struct Translation {
    QByteArray file;   // the translation as a language file
    QString expected;  // the dump of the window after applying it
};

// Builds both sides of the round trip in one pass. "Label1.Caption=label" goes into the file as
// "Label1.Caption= Tlabel " and is expected back as "Label1.Caption=Tlabel", while
// "Memo1.lines[0]=one" is expected back as "Memo1.lines[0]= Tone " with its spaces. The "T" also
// makes an empty memo line visible as changed.
Translation TranslateDump(const QString& dump) {
    QStringList file, expected;
    for (const QString& line : dump.split('\n')) {
        // Splits at the first "=", so one inside the text stays part of it. A line without any is
        // the section's header and goes through unchanged.
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) {
            file << line;
            expected << line;
            continue;
        }
        const QString key = line.left(eq), value = 'T' + line.mid(eq + 1);
        file << key + "= " + value + ' ';
        // Lines are taken as they stand; every other text is trimmed.
        expected << key + '=' + (key.contains(".lines[") ? ' ' + value + ' ' : value);
    }
    // The file gets CR LF and the ANSI code page, as language files have them; the expected text
    // keeps the plain line feeds of a dump.
    return {ToAnsi(file.join("\r\n")), expected.join('\n')};
}

// Texts that TMainForm fills in at run time: a language file must not carry them.
QStringList MainFormRuntimeTexts(TMainForm& form) {
    // The list mixes the two kinds of name a dump can leave out: "Caption" is the key of the
    // window's own title, the others are components. The menu entries are read from the form
    // because they depend on the languages installed.
    QStringList names{"Caption",      "_MoreCaptions", "_LJPG",        "_Label8",
                      "_Label27",     "_LTransPerc",   "StatusPanel0", "StatusPanel1",
                      "StatusPanel2", "StatusPanel3",  "StatusPanel4"};
    // The language entries of the Language menu (installed languages and "Custom").
    for (const QAction* entry : form.Form().Language1->actions())
        if (entry->isCheckable()) names << entry->objectName();
    return names;
}
// "Caption" alone means the window's title; the captions of its components are still dumped.
const QStringList kPreviewRuntimeTexts{"Caption"};
// The colour editor's title names the slot it works on; its value labels show colours.
const QStringList kEditColorsRuntimeTexts{"Caption",         "_Label1",   "_Label2",
                                          "_LabelBlendPerc", "_LabelRed", "_LabelGreen",
                                          "_LabelBlue",      "lblColor",  "LabelPickColor"};

}  // namespace

// An empty value leaves a text as it is, while one of blanks clears it. Memo lines differ: they
// keep their blanks, an empty value empties the line, and the value "fsdef" leaves it unchanged.
// Indexes past the last item or line are ignored, so a file can neither add nor remove any. Names
// match without regard to case.
TEST(ApplyLanguage, Rules) {
    const struct {
        // The text goes right behind the "[Win]" header, so an entry that begins with "[Other]"
        // closes that section while it is still empty, and the label must stay as it was.
        const char* entries;  // in section "Win"
        std::function<QString(Tree&)> read;
        QString expected;
    } cases[] = {
        {"Caption= New title ", [](Tree& t) { return t.window.windowTitle(); }, "New title"},
        {"Caption=", [](Tree& t) { return t.window.windowTitle(); }, "Window"},
        {"Label1.Caption= Name: ", [](Tree& t) { return t.label->text(); }, "Name:"},
        {"LABEL1.CAPTION=any case", [](Tree& t) { return t.label->text(); }, "any case"},
        {"Label1.Caption=   ", [](Tree& t) { return t.label->text(); }, ""},
        {"[Other]\r\nLabel1.Caption=x", [](Tree& t) { return t.label->text(); }, "label"},
        {"Button1.Caption=&OK", [](Tree& t) { return t.button->text(); }, "&OK"},
        {"Button1.Hint= new hint ", [](Tree& t) { return t.button->statusTip(); }, "new hint"},
        {"Button1.Hint=   ", [](Tree& t) { return t.button->statusTip(); }, ""},
        {"Button1.Hint=", [](Tree& t) { return t.button->statusTip(); }, "button hint"},
        {"Tool1.Hint=shown", [](Tree& t) { return t.tool->statusTip() + '|' + t.tool->toolTip(); },
         "shown|shown"},
        {"Group1.Caption=Box", [](Tree& t) { return t.group->title(); }, "Box"},
        {"Inner1.Caption=deep", [](Tree& t) { return t.inner->text(); }, "deep"},
        {"Radio1.Caption=Choice", [](Tree& t) { return t.radio->title(); }, "Choice"},
        {"Radio1.items[1]= B ", [](Tree& t) { return t.radio->Items().join('|'); }, "a|B|c"},
        {"Radio1.items[1]=", [](Tree& t) { return t.radio->Items().join('|'); }, "a|b|c"},
        {"Radio1.items[3]=d", [](Tree& t) { return t.radio->Items().join('|'); }, "a|b|c"},
        {"Radio1_item0.Caption=zz", [](Tree& t) { return t.radio->Items().join('|'); }, "a|b|c"},
        {"Combo1.items[0]= X \r\nCombo1.items[2]=Z\r\nCombo1.items[3]=w",
         [](Tree& t) {
             // The part behind "@" is the text of the selected item. Item 2 is selected and
             // renamed from z to Z, so "X|y|Z@Z" shows that the selection follows and that
             // items[3] was not added.
             QStringList items;
             for (int i = 0; i < t.combo->count(); ++i) items << t.combo->itemText(i);
             return items.join('|') + '@' + t.combo->currentText();
         },
         "X|y|Z@Z"},
        {"Combo1.items[1]=", [](Tree& t) { return t.combo->itemText(1); }, "y"},
        {"Fonts1.items[0]=NoFont",
         [](Tree& t) {
             // The list of fonts is not for translation. An empty first entry counts as "changed",
             // so the case cannot pass on a machine where the list is empty.
             return !t.firstFont.isEmpty() && t.fonts->itemText(0) == t.firstFont ? "kept"
                                                                                  : "changed";
         },
         "kept"},
        {"Memo1.lines[1]=TWO ", [](Tree& t) { return Lines(t.memo->toPlainText()); },
         "one|TWO |three"},
        {"Memo1.lines[1]=", [](Tree& t) { return Lines(t.memo->toPlainText()); }, "one||three"},
        {"Memo1.lines[1]=fsdef", [](Tree& t) { return Lines(t.memo->toPlainText()); },
         "one|two|three"},
        {"Memo1.lines[3]=four", [](Tree& t) { return Lines(t.memo->toPlainText()); },
         "one|two|three"},
        {"Empty1.lines[0]=x", [](Tree& t) { return t.empty->toPlainText(); }, ""},
        {"Rich1.lines[0]=Eins", [](Tree& t) { return Lines(t.rich->toPlainText()); }, "Eins|zwei"},
        {"Page2.Caption=Second", [](Tree& t) { return t.tabs->tabText(1); }, "Second"},
        {"Action1.Caption=Do it\r\nAction1.Hint=does it",
         [](Tree& t) { return t.action->text() + '|' + t.action->statusTip(); }, "Do it|does it"},
        {"Menu1.Caption=Edit", [](Tree& t) { return t.menu->title(); }, "Edit"},
        {"OtherLabel.Caption=no", [](Tree& t) { return t.otherLabel->text(); }, "other"},
        {"qt_label.Caption=no", [](Tree& t) { return t.qtLabel->text(); }, "qt"},
    };
    for (const auto& c : cases) {
        // A new window for each case, so that no case sees the texts of the one before.
        Tree tree;
        ApplyLanguage(&tree.window, "Win", Language(QByteArray("[Win]\r\n") + c.entries + "\r\n"));
        EXPECT_EQ(c.read(tree), c.expected) << c.entries;
    }
}

// Both windows have components of the same names, so nothing but the section paired with each
// window can tell the texts apart.
TEST(ApplyLanguage, EachWindowTakesItsOwnSection) {
    Tree a, b;
    ApplyLanguage({{&a.window, "A"}, {&b.window, "B"}},
                  Language("[A]\r\nLabel1.Caption=for a\r\n[B]\r\nLabel1.Caption=for b\r\n"));
    EXPECT_EQ(a.label->text(), "for a");
    EXPECT_EQ(b.label->text(), "for b");
}

// Checks the dump's order and omissions first, then the round trip: after applying the translated
// dump, a second dump must match the expected one to the letter.
TEST(DumpLanguageSection, WritesWhatApplyingReads) {
    Tree tree;
    const QString dump = DumpLanguageSection(&tree.window, "S");
    // The window title, then the components in creation order, nested ones included.
    EXPECT_TRUE(
        dump.startsWith("[S]\nCaption=Window\nLabel1.Caption=label\n"
                        "Button1.Caption=button\nButton1.Hint=button hint\n"
                        "Tool1.Hint=tool hint\nGroup1.Caption=group\n"
                        "Inner1.Caption=inner\nRadio1.Caption=radio\n"
                        "Radio1.items[0]=a\n"))
        << qPrintable(dump);
    // Each stands for one omission: a separate window, names starting with "qt_", the buttons
    // inside a radio group (written as its items), the font list, a memo without text, and a tab
    // widget, whose texts belong to its pages.
    for (const char* absent : {"Other", "qt_", "Radio1_item", "Fonts1", "Empty1", "Tabs1"})
        EXPECT_FALSE(dump.contains(absent)) << absent;
    for (const char* present :
         {"\nPage2.Caption=second\n", "\nRadio1.items[2]=c\n", "\nCombo1.items[0]=x\n",
          "\nMemo1.lines[2]=three\n", "\nRich1.lines[1]=zwei\n", "\nAction1.Hint=action hint\n"})
        EXPECT_TRUE(dump.contains(present)) << present;
    // The menu comes last and no line feed follows it, which is why the callers can join or
    // compare sections without trimming.
    EXPECT_TRUE(dump.endsWith("\nMenu1.Caption=menu"));

    const Translation t = TranslateDump(dump);
    ApplyLanguage(&tree.window, "S", Language(t.file));
    EXPECT_EQ(DumpLanguageSection(&tree.window, "S"), t.expected);
}

// The third argument can name a key of the window, a whole component or a single key of a
// component, and "caption" in lower case shows that case does not matter.
TEST(DumpLanguageSection, TrimsTextsAndLeavesOutNamedKeysAndComponents) {
    Tree tree;
    // An entry has to fit on one line, so the line break becomes a space, and the blanks at the
    // ends go: the dump says "two lines".
    tree.label->setText(" two\nlines ");
    // A hint of blanks is not written, and as this button has no caption either, its name must
    // vanish from the dump.
    tree.tool->setStatusTip("   ");
    // The empty middle line is written as "Memo1.lines[1]=". Leaving it out would lose it, while
    // applying that entry gives an empty line again.
    tree.memo->setPlainText(" one \n\nthree");
    const QString dump =
        DumpLanguageSection(&tree.window, "S", {"caption", "Memo1", "Button1.Hint"});
    EXPECT_FALSE(dump.contains("\nCaption=")) << qPrintable(dump);
    EXPECT_FALSE(dump.contains("Memo1")) << qPrintable(dump);
    EXPECT_FALSE(dump.contains("Button1.Hint")) << qPrintable(dump);
    EXPECT_TRUE(dump.contains("\nButton1.Caption=button\n")) << qPrintable(dump);
    EXPECT_TRUE(dump.contains("\nLabel1.Caption=two lines\n")) << qPrintable(dump);
    EXPECT_FALSE(dump.contains("Tool1")) << qPrintable(dump);
    // Lines stand as they are, empty ones included.
    EXPECT_TRUE(DumpLanguageSection(&tree.window, "S")
                    .contains("\nMemo1.lines[0]= one \nMemo1.lines[1]=\nMemo1.lines[2]=three\n"));
}

// Each test gets a main window of its own, so translated texts do not carry over.
class MainFormLanguage : public ::testing::Test {
  protected:
    TMainForm form;
    // Refers into the form, so it has to be declared after it.
    Ui::TMainForm& u = form.Form();
};

TEST_F(MainFormLanguage, AppliesTheSection) {
    // Selects the item that the file renames below; index 3 must stay selected and show "beste".
    u.cbAntiAliasFont->setCurrentIndex(3);
    // The entries mix valid ones with some that must have no effect: an empty hint, an item past
    // the end, and a button that belongs to the preview window. The literal is split after \xdf
    // because the "e" that follows would be read as part of the hex escape.
    const IniFile file = Language(
        "[MainForm]\r\n"
        "BtnNextCap.Hint=   \r\n"
        "BtnPrevCap.Hint=\r\n"
        "_MoreCaptions.lines[0]=fsdef\r\n"
        "_MoreCaptions.lines[1]=\r\n"
        "_MoreCaptions.lines[2]=Info \r\n"
        "RGGradKind.items[6]= Aqua \r\n"
        "RGGradKind.items[7]=none\r\n"
        "cbAntiAliasFont.items[3]=beste\r\n"
        "TabDimensions.Caption=Ma\xdf"
        "e\r\n"
        "Files1.Caption=&Datei\r\n"
        "exit1.Caption=Beenden\r\n"
        "CBUseGradient.Caption=Verlauf\r\n"
        "BtnCloseWindow.Caption=not here\r\n");
    ApplyLanguage(&form, "MainForm", file);

    // The hint of blanks was cleared, while the empty one kept its built-in text.
    EXPECT_EQ(u.BtnNextCap->statusTip(), "");
    EXPECT_EQ(u.BtnPrevCap->statusTip(), "previous caption");
    // The captions editor holds the user's captions: a language file never changes them.
    EXPECT_EQ(form.Captions()->toPlainText(), "Brevin 5.0\nhome page\ninfo\nlinks");
    // Seven items before and after: items[6] renames the last one and items[7] is ignored.
    EXPECT_EQ(u.RGGradKind->Count(), 7);
    EXPECT_EQ(u.RGGradKind->Items().last(), "Aqua");
    EXPECT_EQ(u.cbAntiAliasFont->currentIndex(), 3);
    EXPECT_EQ(u.cbAntiAliasFont->currentText(), "beste");
    EXPECT_EQ(u.PageControl1->tabText(u.PageControl1->indexOf(u.TabDimensions)),
              QString::fromUtf8("Maße"));
    EXPECT_EQ(u.Files1->title(), "&Datei");
    EXPECT_EQ(u.exit1->text(), "Beenden");
    EXPECT_EQ(u.CBUseGradient->text(), "Verlauf");
    // The preview window is a window of its own, with its own section.
    EXPECT_EQ(form.PreviewForm()->Form().BtnCloseWindow->text(), "close window");
}

// A language file of one section repeated many times applies as that one section and
// is held in a few times its size: a repetition is no section of its own.
TEST_F(MainFormLanguage, RepeatedSectionsApplyAsOne) {
    // The first value of a key wins, so exit1 must stay "Beenden" against all the later ones.
    // CBUseGradient appears in the repetitions alone, which shows that their new keys are still
    // read, and the last header shows that blanks and case in a section's name do not matter.
    QByteArray bytes = "[MainForm]\r\nexit1.Caption=Beenden\r\n";
    constexpr int kRepeats = 100000;
    // One repetition is 64 bytes long, so the text comes to about 6.4 MB.
    bytes.reserve(bytes.size() + kRepeats * 64);
    for (int i = 0; i < kRepeats; ++i)
        bytes.append("[mainform]\r\nexit1.Caption=later\r\nCBUseGradient.Caption=Verlauf\r\n");
    bytes.append("[ MAINFORM ]\r\nFiles1.Caption=&Datei\r\n");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Repeated.ini");
    WriteBytes(path, bytes);

    // Measured after the text has been built and written, so that the test's own copy is not
    // counted. The file object is still alive at the second reading, so what it holds is.
    const std::optional<ptrdiff_t> before = HeapBytesInUse();
    const std::shared_ptr<const IniFile> file = OpenLanguageFile(path);
    ASSERT_TRUE(file);
    ApplyLanguage(&form, "MainForm", *file);
    const std::optional<ptrdiff_t> after = HeapBytesInUse();
    // Without both readings the memory check is skipped and the texts are still checked. The limit
    // is about 51 MB, eight times the 6.4 MB of the file.
    if (before && after) {
        EXPECT_LE(*after - *before, 8 * bytes.size());
    }
    EXPECT_EQ(u.exit1->text(), "Beenden");
    EXPECT_EQ(u.CBUseGradient->text(), "Verlauf");
    EXPECT_EQ(u.Files1->title(), "&Datei");
}

TEST_F(MainFormLanguage, DumpWritesWhatApplyingReads) {
    // Taken once and used for both dumps, so they leave out the same names. The captions editor
    // has to be among them: applying never changes it, so its lines would not come back
    // translated.
    const QStringList leaveOut = MainFormRuntimeTexts(form);
    const Translation t = TranslateDump(DumpLanguageSection(&form, "S", leaveOut));
    ApplyLanguage(&form, "S", Language(t.file));
    EXPECT_EQ(DumpLanguageSection(&form, "S", leaveOut), t.expected);
}

// languages/English.ini holds the built-in English texts: [Misc] every message and one
// section per translated window as DumpLanguageSection writes it. When a window changes,
// this test prints the section to paste into the file (CR LF line ends, Windows-1252).
TEST(EnglishLanguageFile, IsUpToDate) {
    // Found from the path of this source file, two folders up, so the test needs the source tree
    // where it runs.
    const QString path = QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                         QStringLiteral("/../../languages/English.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
    const QByteArray bytes = f.readAll();
    // The file must not start with a UTF-8 byte order mark, and equal counts below mean that no
    // line feed stands without its carriage return.
    EXPECT_FALSE(bytes.startsWith("\xef\xbb\xbf"));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    // The file is read twice: as raw lines, so that the comparison sees order and blanks exactly,
    // and through IniFile, as the program reads it.
    const QStringList lines = FromAnsi(bytes).split(QStringLiteral("\r\n"));
    const IniFile file = IniFile::FromBytes(bytes);
    EXPECT_EQ(file.ReadString("Info", "Language", ""), "English");

    // The section's lines as the file holds them, without the blank lines after it.
    const auto sectionOf = [&](const QString& name) {
        qsizetype i = lines.indexOf('[' + name + ']');
        // A missing section gives an empty text, which fails the comparison below and so prints
        // the whole section to paste.
        if (i < 0) return QString();
        // The header is the first element and is never empty, so the loop that drops blank lines
        // at the end stops there at the latest.
        QStringList section{lines[i]};
        while (++i < lines.size() && !lines[i].startsWith('[')) section << lines[i];
        while (section.last().isEmpty()) section.removeLast();
        return section.join('\n');
    };

    QTemporaryDir dir;
    // A settings file in an empty temporary folder for the path and preview windows. It is
    // declared before them, so it is still there when they are destroyed.
    IniFile settings(dir.filePath("brevin.ini"));
    TMainForm main;
    TPathForm paths(settings);
    TPreview_Form preview(settings);
    // Takes the main window, which therefore has to be declared first and is destroyed later.
    TEditColorsForm editColors(main);
    // Without styles: the window's own texts are the same whatever the gallery holds.
    TGalleryForm gallery(QStringList{});
    // Built in the order of the message table. The comparison is by text, so the file has to list
    // its entries in that order too.
    QStringList misc{"[Misc]"};
    for (const LangText& m : kAllMessages) misc << QString(m.key) + '=' + m.english;
    QStringList steps{"[Steps]"};
    for (const auto& [name, english] : TMainForm::StepTexts()) steps << name + '=' + english;
    const struct {
        QString name, expected;
    } sections[] = {
        {"Misc", misc.join('\n')},
        {"Steps", steps.join('\n')},
        {"MainForm", DumpLanguageSection(&main, "MainForm", MainFormRuntimeTexts(main))},
        {"EditColorsForm",
         DumpLanguageSection(&editColors, "EditColorsForm", kEditColorsRuntimeTexts)},
        {"PathForm", DumpLanguageSection(&paths, "PathForm")},
        {"Preview_Form", DumpLanguageSection(&preview, "Preview_Form", kPreviewRuntimeTexts)},
        {"GalleryForm", DumpLanguageSection(&gallery, "GalleryForm")},
    };
    // EXPECT_EQ goes on after a failure, so one run prints all the sections that are out of date.
    for (const auto& s : sections) {
        EXPECT_EQ(sectionOf(s.name), s.expected)
            << "languages/English.ini is out of date; section to paste:\n"
            << qPrintable(s.expected);
    }
}

/*
 * Checks the editor for caption lines and the navigator that steps through such a list. The editor
 * drops trailing blanks once the caret has left a line, turns tabs into spaces, reports user edits
 * and the caret's line by signals, and keeps a gutter for line numbers. The navigator holds an
 * index and is handed the current lines on each call, so the list may change between two steps.
 * Block numbers count from 0 here, whereas CaretLine() counts from 1.
 */
#include "ui/captionseditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

// Readable QString values in failure messages.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Puts the caret into line `line` (0-based) at `column`, or at the line's end when -1.
void PutCaret(CaptionsEditor& editor, int line, int column = -1) {
    const QTextBlock block = editor.document()->findBlockByNumber(line);
    QTextCursor cursor(block);
    // A block's length includes its separator, so the end of the text is one less: "abc" has
    // length 4 and ends at column 3.
    cursor.setPosition(block.position() + (column < 0 ? block.length() - 1 : column));
    editor.setTextCursor(cursor);
}

QString BlockText(const CaptionsEditor& editor, int line) {
    // The raw text of the document, trailing blanks included. Lines() already leaves those out, so
    // comparing the two shows whether blanks were really removed.
    return editor.document()->findBlockByNumber(line).text();
}

QFont GutterFont() {
    // The gutter test measures digits in this font, so its lower bound means something only as
    // long as the editor draws the line numbers in the same one.
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::Monospace);
    return font;
}

QStringList Numbered(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QString::number(i);
    return lines;
}

// --- content ---------------------------------------------------------------------------

TEST(CaptionsEditorLines, SetLinesThenLines) {
    // A document has at least one line, so an empty list comes back as one empty string. Blanks
    // and tabs go from the end of a line but stay at its start, and a line of blanks alone becomes
    // empty without being dropped.
    const struct {
        QStringList set, expected;
    } cases[] = {
        {{}, {""}},
        {{""}, {""}},
        {{"Brevin 5.0", "home page", "info", "links"},
         {"Brevin 5.0", "home page", "info", "links"}},
        {{"a", "", "b", ""}, {"a", "", "b", ""}},
        {{"", "x"}, {"", "x"}},
        {{"trail  ", "tab\t", " lead", "   "}, {"trail", "tab", " lead", ""}},
    };
    // One editor serves all rows, so SetLines also has to clear whatever the row before left
    // behind.
    CaptionsEditor editor;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << (&c - &cases[0]));
        editor.SetLines(c.set);
        EXPECT_EQ(editor.Lines(), c.expected) << c.set.join('|').toStdString();
        EXPECT_EQ(editor.document()->blockCount(), c.expected.size());
    }
}

TEST(CaptionsEditorLines, EmptyDocumentIsOneEmptyLine) {
    CaptionsEditor editor;
    EXPECT_EQ(editor.Lines(), QStringList{""});
    EXPECT_EQ(editor.CaretLine(), 1);
    EXPECT_EQ(editor.CaretLineText(), "");
}

// --- typing ----------------------------------------------------------------------------

TEST(CaptionsEditorTyping, TrailingBlanksGoWhenTheCaretLeavesTheLine) {
    const struct {
        const char* name;
        Qt::Key key;
        int caretLine;  // 1-based, after the key
    } cases[] = {
        {"down", Qt::Key_Down, 3},
        {"up", Qt::Key_Up, 1},
        {"enter", Qt::Key_Return, 3},
    };
    for (const auto& c : cases) {
        CaptionsEditor editor;
        editor.SetLines({"first", "x", "third"});
        PutCaret(editor, 1);
        QTest::keyClicks(&editor, "abc   ");
        // Still on the line: the blanks stay, so typing can go on after them.
        EXPECT_EQ(BlockText(editor, 1), "xabc   ") << c.name;
        // One character was there and six were typed, so the caret stays at column 7, behind the
        // blanks.
        EXPECT_EQ(editor.textCursor().positionInBlock(), 7) << c.name;
        EXPECT_EQ(editor.Lines().at(1), "xabc") << c.name;

        QTest::keyClick(&editor, c.key);
        EXPECT_EQ(BlockText(editor, 1), "xabc") << c.name;
        EXPECT_EQ(editor.CaretLine(), c.caretLine) << c.name;
    }
}

TEST(CaptionsEditorTyping, InnerBlanksSurvive) {
    CaptionsEditor editor;
    // Typed in two parts so that the blank is at the end of the line for a moment. Stripping it
    // while the caret is still there would give "homepage".
    QTest::keyClicks(&editor, "home ");
    QTest::keyClicks(&editor, "page");
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(editor.Lines(), (QStringList{"home page", ""}));
}

TEST(CaptionsEditorTyping, EnterInsideBlanksStripsTheUpperPart) {
    CaptionsEditor editor;
    editor.SetLines({"ab  cd"});
    // Column 3 lies between the two blanks. Enter leaves "ab " above and " cd" below; the upper
    // line loses its blank because the caret has left it, while the lower one keeps its leading
    // blank.
    PutCaret(editor, 0, 3);
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(editor.document()->toPlainText(), "ab\n cd");
    EXPECT_EQ(editor.CaretLine(), 2);
}

TEST(CaptionsEditorTyping, UndoRestoresTheBlanks) {
    CaptionsEditor editor;
    editor.SetLines({"a", "b"});
    PutCaret(editor, 0);
    QTest::keyClicks(&editor, "  ");
    QTest::keyClick(&editor, Qt::Key_Down);
    ASSERT_EQ(BlockText(editor, 0), "a");
    // Removing the blanks is an undo step of its own, so the first undo brings them back and the
    // second takes away the typing.
    editor.undo();
    EXPECT_EQ(BlockText(editor, 0), "a  ");
    editor.undo();
    EXPECT_EQ(BlockText(editor, 0), "a");
}

TEST(CaptionsEditorTyping, TabInsertsSpacesToTheNextStop) {
    // Tab stops lie four columns apart. At column 1 three spaces are needed, at column 4 a full
    // four, since the caret already stands on a stop, and at column 6 two, to reach column 8.
    const struct {
        QString before, expected;
    } cases[] = {
        {"", "    "}, {"a", "a   "}, {"abc", "abc "}, {"abcd", "abcd    "}, {"abcdef", "abcdef  "},
    };
    for (const auto& c : cases) {
        CaptionsEditor editor;
        editor.SetLines({c.before});
        PutCaret(editor, 0);
        QTest::keyClick(&editor, Qt::Key_Tab);
        EXPECT_EQ(BlockText(editor, 0), c.expected) << c.before.toStdString();
    }
}

TEST(CaptionsEditorTyping, PastedTextHasNoTabsAndNoTrailingBlanks) {
    // Tabs are expanded from the column where the text lands, not from the start of the pasted
    // text: after "xy" a tab gives two spaces. In the row with "xz" the blank after 2 stays
    // because the old z follows it, while the one after 1 ends a line and goes.
    const struct {
        QString before;
        int column;
        QString pasted, expected;
    } cases[] = {
        {"", 0, "a\tb", "a   b"},
        {"xy", 2, "\tz", "xy  z"},
        {"", 0, "one  \r\ntwo\t\nthree", "one\ntwo\nthree"},
        {"ab", 2, "  \ncd", "ab\ncd"},
        {"xz", 1, "1 \n2 ", "x1\n2 z"},
        // The caret line keeps its blanks until the caret leaves it.
        {"", 0, "end  ", "end  "},
    };
    for (const auto& c : cases) {
        CaptionsEditor editor;
        editor.SetLines({c.before});
        PutCaret(editor, 0, c.column);
        QApplication::clipboard()->setText(c.pasted);
        editor.paste();
        EXPECT_EQ(editor.document()->toPlainText(), c.expected) << c.pasted.toStdString();
    }
}

TEST(CaptionsEditorTyping, F1IsLeftToTheWindow) {
    CaptionsEditor editor;
    // The event is built by hand because its accepted flag has to be read afterwards. Qt passes an
    // ignored key press on to the parent widget, which is how the window gets F1. Tab is checked
    // as the counterpart that the editor keeps for itself.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&editor, &f1);
    EXPECT_FALSE(f1.isAccepted());
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(&editor, &tab);
    EXPECT_TRUE(tab.isAccepted());
}

// --- signals ---------------------------------------------------------------------------

TEST(CaptionsEditorSignals, TextEditedOnlyForUserChanges) {
    CaptionsEditor editor;
    QSignalSpy edited(&editor, &CaptionsEditor::textEdited);
    editor.SetLines({"a", "b"});
    editor.SetLines({});
    // Neither filling nor emptying the editor from code counts as an edit, and moving the caret
    // below does not either.
    EXPECT_EQ(edited.count(), 0);
    QTest::keyClick(&editor, Qt::Key_Right);
    EXPECT_EQ(edited.count(), 0);
    QTest::keyClick(&editor, 'x');
    // One key may lead to more than one signal, so only a lower bound is checked.
    EXPECT_GE(edited.count(), 1);
}

TEST(CaptionsEditorSignals, KeyReleaseReportsTheCaretLine) {
    CaptionsEditor editor;
    editor.SetLines({"one", "two  ", "three"});
    QSignalSpy released(&editor, &CaptionsEditor::caretLineReleased);

    // Placing the caret from code reports nothing; the single signal expected below comes from
    // releasing the End key. The reported text is "two", without the blanks it was set with.
    PutCaret(editor, 1, 0);
    QTest::keyClick(&editor, Qt::Key_End);
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.last().at(0).toString(), "two");

    QTest::keyClick(&editor, Qt::Key_Down);
    QTest::keyClick(&editor, Qt::Key_End);
    QTest::keyClick(&editor, 's');
    EXPECT_EQ(released.last().at(0).toString(), "threes");

    QTest::keyPress(&editor, 'z');
    // Counted between press and release, so the extra signal can come from the release alone.
    const int beforeRelease = released.count();
    QTest::keyRelease(&editor, 'z');
    EXPECT_EQ(released.count(), beforeRelease + 1);
}

TEST(CaptionsEditorSignals, ClickIntoTheThirdLineReportsIt) {
    CaptionsEditor editor;
    editor.resize(300, 200);
    // The editor has to be on screen before cursorRect gives a position that a click can hit.
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.SetLines({"first", "second", "third", "fourth"});
    QSignalSpy released(&editor, &CaptionsEditor::caretLineReleased);

    const QTextCursor third(editor.document()->findBlockByNumber(2));
    // The click goes to the viewport because cursorRect uses its coordinates; sent to the editor
    // itself, it would be off by the gutter and the frame.
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, editor.cursorRect(third).center());
    EXPECT_EQ(editor.CaretLine(), 3);
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.last().at(0).toString(), "third");
}

TEST(CaptionsEditorSignals, CaretOnTheLineAfterTheLastCaptionGivesEmpty) {
    CaptionsEditor editor;
    QTest::keyClicks(&editor, "one");
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(editor.CaretLine(), 2);
    EXPECT_EQ(editor.CaretLineText(), "");
}

// --- gutter ----------------------------------------------------------------------------

TEST(CaptionsEditorGutter, WideEnoughForTheLineNumbers) {
    const QFontMetrics metrics(GutterFont());
    const struct {
        int lines;
        // The gutter has room for at least two digits, so 1, 9 and 99 lines share "99", and the
        // hundredth line asks for a third digit.
        QString widest;
    } cases[] = {
        {1, "99"}, {9, "99"}, {99, "99"}, {100, "999"}, {1000, "9999"},
    };
    CaptionsEditor editor;
    editor.resize(300, 200);
    for (const auto& c : cases) {
        editor.SetLines(Numbered(c.lines));
        EXPECT_GE(editor.GutterWidth(), metrics.horizontalAdvance(c.widest)) << c.lines;
        // The viewport has to start to the right of the frame and the gutter, or the line numbers
        // would run into the text.
        EXPECT_GE(editor.viewport()->x() - editor.frameWidth(), editor.GutterWidth()) << c.lines;
    }
}

TEST(CaptionsEditorGutter, GrowsAtOneHundredLines) {
    CaptionsEditor editor;
    editor.SetLines(Numbered(1));
    const int two = editor.GutterWidth();
    editor.SetLines(Numbered(99));
    // The width stays the same between 1 and 99 lines, so the text does not shift sideways while a
    // short list grows.
    EXPECT_EQ(editor.GutterWidth(), two);
    editor.SetLines(Numbered(100));
    EXPECT_GT(editor.GutterWidth(), two);
}

// --- navigation ------------------------------------------------------------------------

struct Step {
    char op;  // 'n' next, 'p' previous
    // The list handed over in this step; it may be longer or shorter than in the step before.
    QStringList lines;
    // The index expected after the step. It can lie outside the list, and the caption is then
    // empty.
    int index;
    QString caption;
};

void RunSteps(const char* name, const std::vector<Step>& steps) {
    CaptionNavigator navigator;
    EXPECT_EQ(navigator.Index(), 0) << name;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        const QString caption = s.op == 'n' ? navigator.Next(s.lines) : navigator.Previous(s.lines);
        EXPECT_EQ(caption, s.caption) << name << " step " << i;
        EXPECT_EQ(navigator.Index(), s.index) << name << " step " << i;
    }
}

TEST(CaptionsNavigator, Steps) {
    const QStringList three{"a", "b", "c"}, five{"a", "b", "c", "d", "e"};
    RunSteps("three lines, forward wraps to the first",
             {{'n', three, 1, "b"}, {'n', three, 2, "c"}, {'n', three, 0, "a"}});
    RunSteps("three lines, back wraps to the last",
             {{'p', three, 2, "c"}, {'p', three, 1, "b"}, {'p', three, 0, "a"}});
    // Previous wraps from 0 to 4 in the list of five. With three lines left, the next index would
    // be 5, which is past the end, so it starts again at 0.
    RunSteps("list shrank, next shows the first",
             {{'p', five, 4, "e"}, {'n', three, 0, "a"}, {'n', three, 1, "b"}});
    // Going back does not jump into the shorter list: 4 becomes 3, still outside and therefore
    // empty, and the step after that reaches 2 with "c".
    RunSteps("list shrank, previous empty until back inside",
             {{'p', five, 4, "e"}, {'p', three, 3, ""}, {'p', three, 2, "c"}});
    // With no lines, Previous leaves the index at -1 instead of wrapping, and Next brings it back
    // to 0.
    RunSteps("empty list", {{'n', {}, 0, ""}, {'p', {}, -1, ""}, {'n', {}, 0, ""}});
    RunSteps("one empty line", {{'n', {""}, 0, ""}, {'p', {""}, 0, ""}});
}

TEST(CaptionsNavigator, LineOutsideTheListIsEmpty) {
    const QStringList lines{"a", "b"};
    const struct {
        int index;
        QString expected;
    } cases[] = {{-1, ""}, {0, "a"}, {1, "b"}, {2, ""}, {100, ""}};
    // Indices below 0 and past the end have to be harmless, because the navigator can hold both
    // after the list has changed.
    for (const auto& c : cases) EXPECT_EQ(CaptionLineAt(lines, c.index), c.expected) << c.index;
}

}  // namespace

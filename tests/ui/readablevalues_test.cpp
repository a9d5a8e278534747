// The window's readable values: colours typed into a slot's entry, the font size field and
// the font dialog's start, a tool tip on every control, and the status bar's word after a
// command.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QUndoStack>
#include <algorithm>
#include <memory>

#include "lang/langmessage.h"
#include "platform/inifile.h"
#include "project/buttonstates.h"
#include "ui/applylanguage.h"
#include "ui/colortext.h"
#include "ui/feedback.h"
#include "ui/mainform.h"
#include "ui/radiogroup.h"
#include "ui_mainform.h"
#include "window_test.h"

namespace {

class ReadableValues : public WindowTest {};

// The controls of the window that take input, without a tool tip.
QStringList ControlsWithoutToolTip(QWidget* window) {
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool input = qobject_cast<QAbstractButton*>(w) ||
                           qobject_cast<QAbstractSpinBox*>(w) ||
                           qobject_cast<QAbstractSlider*>(w) || qobject_cast<QComboBox*>(w) ||
                           qobject_cast<QLineEdit*>(w) || qobject_cast<ColorSwatch*>(w);
        // Qt's own parts (a scroll area's bars) have no name of the window.
        if (!input || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // The window's own controls and the colour slots' entries (pop-ups); a tab bar's
        // scroll buttons are the bar's.
        const bool entry = qobject_cast<QLineEdit*>(w) && w->objectName().endsWith(u"Hex");
        if ((w->window() != window && !entry) || qobject_cast<QTabBar*>(w->parentWidget()))
            continue;
        // A combo box's own line edit, a spin box's: the box has the tip.
        if (qobject_cast<QLineEdit*>(w) && (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
                                            qobject_cast<QComboBox*>(w->parentWidget())))
            continue;
        if (w->toolTip().trimmed().isEmpty())
            out << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                              : w->objectName());
    }
    return out;
}

}  // namespace

TEST_F(ReadableValues, EveryControlHasAToolTip) {
    auto form = Start();
    const QStringList missing = ControlsWithoutToolTip(form.get());
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
}

// ---- the colour entry ----

TEST(ColorText, TakesHexRgbAndNamesAndRefusesTheRest) {
    const struct {
        const char* typed;
        std::optional<TColor> color;
    } cases[] = {
        {"#abc", RGB(0xAA, 0xBB, 0xCC)},
        {"#AABBCC", RGB(0xAA, 0xBB, 0xCC)},
        {"  #4d8bff ", RGB(0x4D, 0x8B, 0xFF)},
        {"rgb(1,2,3)", RGB(1, 2, 3)},
        {"RGB( 1 , 2 , 3 )", RGB(1, 2, 3)},
        {"rgb(1 2 3)", RGB(1, 2, 3)},
        {"rgb(100%, 0%, 50%)", RGB(255, 0, 128)},
        {"rebeccapurple", RGB(0x66, 0x33, 0x99)},
        {"RebeccaPurple", RGB(0x66, 0x33, 0x99)},
        {"lightgoldenrodyellow", RGB(0xFA, 0xFA, 0xD2)},
        {"grey", RGB(0x80, 0x80, 0x80)},
        {"garbage", std::nullopt},
        {"", std::nullopt},
        {"#abcd", std::nullopt},
        {"#GGHHII", std::nullopt},
        {"#\u0661\u0662\u0663", std::nullopt},  // digits of another script
        {"AABBCC", std::nullopt},
        {"rgb(256,0,0)", std::nullopt},
        {"rgb(1,2)", std::nullopt},
        {"rgb(1,,2,3)", std::nullopt},
        {"rgb(101%,0,0)", std::nullopt},
        {"rgb(1.5,2,3)", std::nullopt},
        {"rgba(1,2,3,1)", std::nullopt},
        {"transparent", std::nullopt},
        {"clRed", std::nullopt},
        {"red blue", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ParseColorText(QString::fromUtf8(c.typed)), c.color);
    }
    EXPECT_EQ(SwatchHex(RGB(0x4D, 0x8B, 0xFF)), "#4D8BFF");
}

namespace {

// Types `text` into the slot's entry and confirms it with Return.
void TypeInto(ColorSlot* slot, const QString& text) {
    slot->OpenEntry();
    QLineEdit* entry = slot->Entry();
    entry->selectAll();
    QTest::keyClicks(entry, text);
    QTest::keyClick(entry, Qt::Key_Return);
}

}  // namespace

TEST_F(ReadableValues, TheSlotEntryTakesAColourAsOneStepAndRefusesGarbage) {
    auto form = Start();
    TMainForm::Slot* face = form->SlotBySwatch("Panel8");
    ASSERT_TRUE(face);
    ColorSlot* slot = face->widget;
    const TColor before = face->get();
    const QString beforeHex = SwatchHex(before);
    form->SetModified(false);
    EXPECT_EQ(slot->Entry()->text(), beforeHex);  // the entry shows the slot's colour

    const struct {
        const char* typed;
        TColor color;
    } taken[] = {{"#abc", RGB(0xAA, 0xBB, 0xCC)},
                 {"#4D8BFF", RGB(0x4D, 0x8B, 0xFF)},
                 {"rgb(1,2,3)", RGB(1, 2, 3)},
                 {"rebeccapurple", RGB(0x66, 0x33, 0x99)}};
    for (const auto& c : taken) {
        SCOPED_TRACE(c.typed);
        TypeInto(slot, QString::fromLatin1(c.typed));
        EXPECT_EQ(face->get(), c.color);
        EXPECT_EQ(slot->Swatch()->Color(), c.color);
        EXPECT_EQ(slot->Entry()->text(), SwatchHex(c.color));
        EXPECT_FALSE(slot->Entry()->isVisible());
    }
    EXPECT_TRUE(form->State().Modified());
    // One step each, named after the slot's key.
    QStringList faceSteps;
    for (int i = 0; i < form->UndoStack()->count(); ++i)
        if (form->UndoStack()->text(i) == "face colour") faceSteps << form->UndoStack()->text(i);
    EXPECT_EQ(faceSteps.size(), 4);

    // Garbage leaves the slot as it is, the entry shows the colour again and the status bar
    // says why.
    const TColor now = face->get();
    const int stepsNow = form->UndoStack()->count();
    TypeInto(slot, "garbage");
    EXPECT_EQ(face->get(), now);
    EXPECT_EQ(slot->Entry()->text(), SwatchHex(now));
    EXPECT_EQ(form->UndoStack()->count(), stepsNow);
    EXPECT_TRUE(form->Feedback()->isVisible());
    EXPECT_TRUE(form->Feedback()->Text().contains("garbage"));
    EXPECT_TRUE(form->Feedback()->Text().contains("#RRGGBB"));

    // Escape leaves the entry without taking what was typed.
    slot->OpenEntry();
    QTest::keyClicks(slot->Entry(), "#000");
    QTest::keyClick(slot->Entry(), Qt::Key_Escape);
    EXPECT_EQ(face->get(), now);
    EXPECT_FALSE(slot->Entry()->isVisible());

    // Undo takes the entries back one by one.
    for (int i = 0; i < 4; ++i) form->UndoStep();
    EXPECT_EQ(face->get(), before);
    EXPECT_EQ(slot->Entry()->text(), beforeHex);
}

TEST_F(ReadableValues, TheEntryOfAStateEditsTheStateOnly) {
    auto form = Start();
    Ui::TMainForm& u = form->Form();
    TMainForm::Slot* face = form->SlotBySwatch("Panel8");
    const TColor normal = face->get();
    u.CBHoverState->click();
    u.RGEditState->Button(1)->click();
    ASSERT_EQ(form->State().EditedState(), ButtonState::Hover);
    TypeInto(face->widget, "#102030");
    EXPECT_EQ(form->State().State(ButtonState::Hover).values.at("colors.background"),
              FormatColor(RGB(0x10, 0x20, 0x30)));
    u.RGEditState->Button(0)->click();
    EXPECT_EQ(face->get(), normal);
}

// ---- the states list ----

TEST_F(ReadableValues, TheStatesListShowsTheControlsTextsAndReadableValues) {
    auto form = Start();
    Ui::TMainForm& u = form->Form();
    u.CBHoverState->click();
    u.RGEditState->Button(1)->click();
    TypeInto(form->SlotBySwatch("Panel8")->widget, "#4D8BFF");
    u.iBevelWidth->setValue(5);
    QStringList lines;
    for (int i = 0; i < u.LBOverrides->count(); ++i) lines << u.LBOverrides->item(i)->text();
    EXPECT_TRUE(lines.contains("face colour: #4D8BFF")) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.contains("bevel width: 5")) << lines.join(u'|').toStdString();
    for (const QString& line : lines) EXPECT_FALSE(line.contains(u'$')) << line.toStdString();

    // A language file's texts name the entries.
    auto german = std::make_shared<IniFile>(IniFile::FromBytes(
        "[Steps]\r\ncolors.background=Flaechenfarbe\r\n", config.filePath("German.ini")));
    const std::shared_ptr<const IniFile> saved = ActiveLanguageFile();
    SetActiveLanguageFile(german);
    u.iBevelWidth->setValue(6);
    lines.clear();
    for (int i = 0; i < u.LBOverrides->count(); ++i) lines << u.LBOverrides->item(i)->text();
    SetActiveLanguageFile(saved);
    EXPECT_TRUE(lines.contains("Flaechenfarbe: #4D8BFF")) << lines.join(u'|').toStdString();
}

// ---- the font tab ----

TEST_F(ReadableValues, TheFontSizeFieldIsBoundAndUndoable) {
    auto form = Start();
    Ui::TMainForm& u = form->Form();
    QSpinBox* size = u.iFontSize;
    const std::vector<QWidget*> bound = form->BoundControls();
    EXPECT_NE(std::find(bound.begin(), bound.end(), size), bound.end());
    EXPECT_EQ(size->value(), form->Button().Font().size);
    const int before = size->value();
    size->setValue(before + 12);
    size->editingFinished();
    EXPECT_EQ(form->Button().Font().size, before + 12);
    EXPECT_TRUE(form->State().Modified());
    EXPECT_EQ(form->UndoStack()->undoText(), "font size");
    form->UndoStep();
    EXPECT_EQ(form->Button().Font().size, before);
    EXPECT_EQ(size->value(), before);
    // A change elsewhere (the font dialog, a project) shows in the field.
    form->State().SetFontSize(72);
    EXPECT_EQ(size->value(), 72);
}

TEST_F(ReadableValues, TheFontDialogOpensOnTheButtonsFont) {
    std::optional<QFont> start;
    TMainForm::Dialogs().font = [&](QWidget*, const QFont& f) -> std::optional<QFont> {
        start = f;
        return std::nullopt;
    };
    auto form = Start();
    CaptionFont font = form->Button().Font();
    font.name = QFontInfo(QApplication::font()).family();  // a face the desktop has
    font.size = 27;
    font.bold = false;
    font.italic = true;
    font.underline = true;
    form->State().SetFont(font);
    form->Form().BtnSelectFont->click();
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->family(), font.name);
    EXPECT_EQ(start->pointSize(), 27);
    EXPECT_FALSE(start->bold());
    EXPECT_TRUE(start->italic());
    EXPECT_TRUE(start->underline());
    EXPECT_EQ(form->Button().Font().name, font.name);  // cancelled: nothing changed

    // A face the desktop lacks opens on the face that stands in for it; taking that face
    // as it is leaves the project's face alone.
    font.name = "No Such Face Brevin";
    form->State().SetFont(font);
    TMainForm::Dialogs().font = [&](QWidget*, const QFont& f) -> std::optional<QFont> {
        start = f;
        return f;
    };
    form->Form().BtnSelectFont->click();
    EXPECT_NE(start->family(), "Sans Serif");
    EXPECT_EQ(start->family(), QFontInfo(QFont(font.name)).family());
    EXPECT_EQ(start->pointSize(), 27);
    EXPECT_EQ(form->Button().Font().name, font.name);
}

// ---- tool tips from the language file ----

TEST_F(ReadableValues, ALanguageFilesHintBecomesTheToolTip) {
    auto form = Start();
    Ui::TMainForm& u = form->Form();
    EXPECT_EQ(u.iBevelWidth->toolTip(), u.iBevelWidth->statusTip());
    const IniFile file = IniFile::FromBytes(
        "[MainForm]\r\niBevelWidth.Hint=Breite der Kante\r\n"
        "RGHAlignment.Hint=waagrecht\r\n",
        config.filePath("German.ini"));
    ApplyLanguage(form.get(), "MainForm", file);
    EXPECT_EQ(u.iBevelWidth->statusTip(), "Breite der Kante");
    EXPECT_EQ(u.iBevelWidth->toolTip(), "Breite der Kante");
    EXPECT_EQ(u.RGHAlignment->toolTip(), "waagrecht");
    EXPECT_EQ(u.RGHAlignment->Button(0)->toolTip(), "waagrecht");  // its items too
}

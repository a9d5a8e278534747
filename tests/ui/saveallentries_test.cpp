#include "ui/saveallentries.h"

#include <gtest/gtest.h>

#include <QTest>
#include <map>

#include "ui/mainform.h"
#include "ui/radiogroup.h"
#include "ui_mainform.h"
#include "window_test.h"

namespace {

// The object names and texts of a menu's entries, separators as "-".
QStringList Entries(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + '|' + a->text());
    return out;
}

class SaveAllEntries : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Every save-all command stops at its folder dialog.
        TMainForm::Dialogs().folder = [](QWidget*, const QString&, const QString&) {
            return QString();
        };
        form = std::make_unique<TMainForm>();
        form->show();
        QTest::qWait(1);
        u = &form->Form();
    }
    void TearDown() override {
        form.reset();
        WindowTest::TearDown();
    }
    // The format `entry` selects: the same from any format chosen before, else nullopt.
    std::optional<ImageFormat> FormatSavedBy(QAction* entry) {
        std::optional<ImageFormat> saved[2];
        const int before[2] = {0, int(Formats().size()) - 1};
        for (int i = 0; i < 2; ++i) {
            u->_RGSaveAs->SetItemIndex(before[i]);
            form->State().SetSaveAs(before[i]);
            entry->trigger();
            saved[i] = form->State().Export().format;
            EXPECT_EQ(u->_RGSaveAs->ItemIndex(), saved[i] ? IndexOf(*saved[i]) : -1);
        }
        return saved[0] == saved[1] ? saved[0] : std::nullopt;
    }

    std::unique_ptr<TMainForm> form;
    Ui::TMainForm* u = nullptr;
};

}  // namespace

// Each format has one "save all buttons (...)" entry in the Files menu, which names it and
// saves in it.
TEST_F(SaveAllEntries, EveryFormatIsSavedFromTheFilesMenu) {
    std::map<int, QStringList> entriesOf;  // format index -> object names
    for (QAction* a : u->Files1->actions()) {
        const QString name = a->objectName();
        if (!name.startsWith("saveallbuttons") || name == "saveallbuttonscurrent1") continue;
        SCOPED_TRACE(name.toStdString());
        const std::optional<ImageFormat> format = FormatSavedBy(a);
        ASSERT_TRUE(format) << "the entry selects no format";
        EXPECT_TRUE(a->text().contains('(' + QString::fromLatin1(FormatOf(*format).name)))
            << a->text().toStdString();
        entriesOf[IndexOf(*format)] << name;
    }
    for (const FormatInfo& f : Formats()) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(entriesOf[IndexOf(f.id)].size(), 1)
            << entriesOf[IndexOf(f.id)].join(", ").toStdString();
    }
}

// A format without an entry of mainform.ui gets the one WebP has there, and the formats after
// it follow: the same object names, texts and places.
TEST_F(SaveAllEntries, AFormatWithoutAClassicEntryGetsOneFromTheTable) {
    const QStringList classic = Entries(u->Files1);
    const auto objectNameOf = [](const FormatInfo& f) {
        return QStringLiteral("saveallbuttons%1%2").arg(QLatin1String(f.name)).arg(1);
    };
    const std::span<const FormatInfo> fromWebp =
        Formats().subspan(size_t(IndexOf(ImageFormat::Webp)));
    for (QAction* a : u->Files1->actions())
        for (const FormatInfo& f : fromWebp)
            if (a->objectName() == objectNameOf(f)) u->Files1->removeAction(a);
    QObject owner;
    const std::vector<SaveAllEntry> entries = AddMissingSaveAllEntries(
        u->Files1, &owner,
        {{u->saveallbuttons1, ImageFormat::Png},
         {u->saveallbuttonsbmp2, ImageFormat::Bmp},
         {u->saveallbuttonsnonLZW1, ImageFormat::Gif},
         {u->saveallbuttonsjpg1, ImageFormat::Jpeg},
         {u->saveallbuttons2, ImageFormat::Png}});  // not in the Files menu: no place
    EXPECT_EQ(Entries(u->Files1), classic);
    ASSERT_EQ(entries.size(), 5u + fromWebp.size());
    EXPECT_EQ(entries[4].action, u->saveallbuttons2);
    for (size_t i = 0; i < fromWebp.size(); ++i) {
        SCOPED_TRACE(fromWebp[i].name);
        EXPECT_EQ(entries[5 + i].format, fromWebp[i].id);
        EXPECT_EQ(entries[5 + i].action->parent(), &owner);
        EXPECT_EQ(entries[5 + i].action->objectName(), objectNameOf(fromWebp[i]));
    }
    EXPECT_EQ(objectNameOf(FormatOf(ImageFormat::Webp)), u->saveallbuttonswebp1->objectName());
}

// A menu that holds none of the entries gets one per format at its end, in table order.
TEST(SaveAllEntriesOfAMenu, AreAppendedWhenTheMenuHoldsNone) {
    QMenu menu;
    QAction* other = menu.addAction("other");
    const std::vector<SaveAllEntry> entries = AddMissingSaveAllEntries(&menu, &menu, {});
    ASSERT_EQ(entries.size(), Formats().size());
    ASSERT_EQ(menu.actions().size(), qsizetype(Formats().size()) + 1);
    EXPECT_EQ(menu.actions().front(), other);
    for (size_t i = 0; i < Formats().size(); ++i) {
        SCOPED_TRACE(Formats()[i].name);
        EXPECT_EQ(entries[i].format, Formats()[i].id);
        EXPECT_EQ(menu.actions()[qsizetype(i) + 1], entries[i].action);
    }
    EXPECT_EQ(entries[1].action->objectName(), "saveallbuttonsbmp1");
    EXPECT_EQ(entries[1].action->text(), "Save All Buttons (bmp)");
}

/*
 * Checks that a project snapshot works as an undo and redo step: one is taken before and one after
 * a change, and restoring either has to bring back the project as it was then. A project is
 * compared as text built from its key values and its state overrides, and by the snapshots' own
 * comparison. The parameterized test runs this round trip once for each entry of a table of edits.
 * The tests after it cover textures whose files have changed, keys a restore leaves alone, and the
 * list of changed keys.
 */
#include "project/projectsnapshot.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "project/buttonstates.h"
#include "renderer/colors.h"

namespace {

QString KeyText(const std::vector<KeyValue>& keys) {
    QString out;
    for (const KeyValue& kv : keys) out += kv.section + u'.' + kv.key + u'=' + kv.value + u'\n';
    return out;
}

// Lists a state's overrides even while the state is off, so one lost from an unused state shows up
// as well.
QString StatesText(const ProjectState& p) {
    QString out;
    for (ButtonState s : kExtraStates) {
        out += StateSectionName(s) + (p.State(s).use ? "=on\n" : "=off\n");
        for (const auto& [k, v] : p.State(s).values) out += k + u'=' + v + u'\n';
    }
    return out;
}

// An existing file of that name is overwritten, which the texture test relies on. PNG is lossless,
// so the exact colour can be compared after loading.
QString WriteImage(const QTemporaryDir& dir, const QString& name, QRgb colour) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

// GoogleTest finds PrintTo through the argument's type and prints the name instead of the raw
// bytes of the struct.
struct Edit {
    const char* name;
    std::function<void(ProjectState&)> change;
    friend void PrintTo(const Edit& e, std::ostream* os) { *os << e.name; }
};

// An entry must leave the document different from its start, or the test stops at its SameDocument
// assertion.
const Edit kEdits[] = {
    {"bevel width", [](ProjectState& p) { p.SetBevelWidth(17); }},
    {"size", [](ProjectState& p) { p.SetWidthBox(123), p.Button().SetWidth(123); }},
    {"left margin resets the right one",
     [](ProjectState& p) { p.SetRightMargin(7), p.SetLeftMargin(5); }},
    {"face colour", [](ProjectState& p) { p.SetFaceColor(0x00123456); }},
    {"font", [](ProjectState& p) { p.SetFontName("Courier"), p.SetBold(false); }},
    {"captions",
     [](ProjectState& p) {
         p.SetCaptions({"a", "b^c", "\"d\""});
     }},
    {"shadow clears the 3D style and the gradient",
     [](ProjectState& p) {
         // The shadow is set last because it switches off the two set before it. A restore has to
         // give the values that resulted, not repeat such side effects.
         p.SetStyle3D(1), p.Set3DDepth(0), p.SetUseGradient(true), p.SetUseShadow(true);
     }},
    {"3D depth", [](ProjectState& p) { p.Set3DDepth(12); }},
    {"anti-alias", [](ProjectState& p) { p.SetAntiAliasIndex(2); }},
    {"naming", [](ProjectState& p) { p.SetPrefix("x_"), p.SetUseUserName(true); }},
    {"export", [](ProjectState& p) { p.SetSaveAs(3), p.SetWebpQuality(40), p.SetCss(true); }},
    {"hover on", [](ProjectState& p) { p.SetStateUsed(ButtonState::Hover, true); }},
    {"pressed override",
     [](ProjectState& p) {
         p.SetStateOverride(ButtonState::Pressed, "colors.font", QStringLiteral("clRed"));
     }},
    {"an edit of the hover state",
     [](ProjectState& p) {
         // Leaves Hover as the edited state, so the restores have to go back to Normal and then to
         // Hover again.
         p.SetStateUsed(ButtonState::Hover, true);
         p.EditState(ButtonState::Hover);
         p.SetBorderWidth(9);
         p.SetFaceColor(0x000000FF);
     }},
    {"bevel intensity with the texture on",
     [](ProjectState& p) { p.SetTextureButton(true), p.SetBevelIntensity(150); }},
};

class ProjectSnapshotEdits : public ::testing::TestWithParam<Edit> {};

}  // namespace

// Restoring the snapshot taken before an edit gives every key value and override of
// then, and the one taken after it those of after; the modified mark stays as it is.
TEST_P(ProjectSnapshotEdits, RestoreGivesEveryKeyValueBack) {
    QTemporaryDir dir;
    ProjectState p;
    p.SetTextureFolder(dir.path());
    p.LoadFaceTexture(WriteImage(dir, "face.png", qRgb(200, 10, 10)));
    // Cleared after the set-up, so that the mark read later comes from the edit alone.
    p.SetModified(false);
    const ProjectSnapshot before = ProjectSnapshot::Take(p);
    const QString keysBefore = KeyText(p.KeyValues()), statesBefore = StatesText(p);
    GetParam().change(p);
    const ProjectSnapshot after = ProjectSnapshot::Take(p);
    const QString keysAfter = KeyText(p.KeyValues()), statesAfter = StatesText(p);
    ASSERT_FALSE(before.SameDocument(after));
    const ButtonState editedAfter = p.EditedState();

    // Read after the edit: a bevel width change sets the mark, and it must stay set although the
    // old values are back.
    const bool modified = p.Modified();
    before.Restore(p);
    EXPECT_EQ(KeyText(p.KeyValues()), keysBefore);
    EXPECT_EQ(StatesText(p), statesBefore);
    EXPECT_EQ(p.EditedState(), ButtonState::Normal);
    EXPECT_TRUE(ProjectSnapshot::Take(p).SameDocument(before));
    EXPECT_EQ(p.Modified(), modified);

    after.Restore(p);
    EXPECT_EQ(KeyText(p.KeyValues()), keysAfter);
    EXPECT_EQ(StatesText(p), statesAfter);
    EXPECT_EQ(p.EditedState(), editedAfter);
    EXPECT_TRUE(ProjectSnapshot::Take(p).SameDocument(after));
}

INSTANTIATE_TEST_SUITE_P(Edits, ProjectSnapshotEdits, ::testing::ValuesIn(kEdits),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores: "3D
                             // depth" becomes "3D_depth". Two names that differ only in replaced
                             // characters would collide.
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
                             return name.toStdString();
                         });

// The textures come from the images in hand: a file changed or gone since is not read.
TEST(ProjectSnapshot, TexturesAreTheImagesTakenNotTheFiles) {
    QTemporaryDir dir;
    ProjectState p;
    const QString face = WriteImage(dir, "face.png", qRgb(0, 200, 0));
    const QString text = WriteImage(dir, "text.png", qRgb(0, 0, 200));
    p.LoadFaceTexture(face);
    p.LoadTextTexture(text);
    const ProjectSnapshot loaded = ProjectSnapshot::Take(p);
    const QImage faceImage = p.Button().ButtonTexture();
    // From here a restore that read the files again would find another colour in face.png and no
    // text.png at all.
    WriteImage(dir, "face.png", qRgb(1, 2, 3));
    QFile::remove(text);
    p.LoadFaceTexture(WriteImage(dir, "other.png", qRgb(9, 9, 9)));
    p.LoadTextTexture(QString());

    loaded.Restore(p);
    EXPECT_EQ(p.Button().ButtonTextureFile, face);
    EXPECT_EQ(p.Button().TextTextureFile, text);
    EXPECT_EQ(p.Button().ButtonTexture(), faceImage);
    EXPECT_EQ(p.Button().TextTexture().pixel(0, 0), qRgb(0, 0, 200));
}

// The splitter and the last files written are the window's and the exports': a restore
// keeps them, and they make no other document.
TEST(ProjectSnapshot, TheWindowsAndTheExportsKeysStay) {
    ProjectState p;
    const ProjectSnapshot start = ProjectSnapshot::Take(p);
    p.SetSplit1(300);
    p.Button().LastImageFile = "/tmp/a.png";
    p.Button().LastSaveFolder = "/tmp";
    EXPECT_TRUE(ProjectSnapshot::Take(p).SameDocument(start));
    // Gives the restore a real change to undo, so keeping the other values is not just doing
    // nothing.
    p.SetBevelWidth(30);
    start.Restore(p);
    EXPECT_EQ(p.Split1(), 300);
    EXPECT_EQ(p.Button().LastImageFile, "/tmp/a.png");
    EXPECT_EQ(p.Button().LastSaveFolder, "/tmp");
    // Index 5 has to be the place of the bevel width among the snapshot's keys; a key added before
    // it shifts this.
    EXPECT_EQ(p.Button().BevelWidth(), start.keys[5].value.toInt());
}

TEST(ProjectSnapshot, ChangedKeysNamesTheDocumentsKeysThatDiffer) {
    ProjectState p;
    const ProjectSnapshot start = ProjectSnapshot::Take(p);
    p.SetUseGradient(true);
    p.SetUseShadow(true);  // switches the gradient off again
    p.SetBevelWidth(9);
    p.SetSplit1(3);
    // Only the net difference counts: the gradient went on and off again, so it is missing, as is
    // the splitter. The order is compared too: the bevel width comes first although it was set
    // after the shadow.
    EXPECT_EQ(start.ChangedKeys(ProjectSnapshot::Take(p)),
              QStringList({"dimensions.bevelwidth", "shadow.use"}));
}

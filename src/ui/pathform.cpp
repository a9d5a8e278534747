/*
 * Lets the user keep a fixed set of folders in the settings and pick one as the start folder for a
 * file dialog. ChoosePredefinedPath shows the window modally and returns the picked folder, or
 * nothing if it was closed without a pick. Each showing loads the fields from the settings;
 * browsing, checking and clearing write them back through SaveFields. The window's place is stored
 * once per showing, normally in done(), with the destructor as a fallback.
 */
#include "ui/pathform.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

#include "lang/langmessage.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "ui/applylanguage.h"
#include "ui/windowplace.h"
#include "ui_pathform.h"

// ---------------------------------------------------------------------------------------
// Folders

bool FolderExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// Creates missing folders from the top down by calling itself for the parent. For "/data/x/y" with
// only "/data" present, the calls go down to "/data", which exists, and then "/data/x" and
// "/data/x/y" are made on the way back.
bool CreateFolderPath(const QString& path) {
    if (path.isEmpty()) return false;
    QString folder = path;
    if (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    // Ends the recursion at an existing folder or at a root: "/" has become empty by now, and "C:"
    // has two characters. Such short paths count as present without a look at the disk.
    if (folder.size() < 3 || FolderExists(folder)) return true;
    const QString parent = folder.left(folder.lastIndexOf(QLatin1Char('/')) + 1);
    if (parent == folder) return true;
    // mkdir makes a single level, so the parent must be there first, and a failure higher up stops
    // everything below it. A bare name without a slash has an empty parent and gives false.
    return CreateFolderPath(parent) && QDir().mkdir(folder);
}

std::optional<QString> ChoosePredefinedPath(IniFile& settings, QWidget* parent) {
    TPathForm form(settings, parent);
    // The window is translated each time it is shown.
    if (const auto language = ActiveLanguageFile())
        ApplyLanguage(&form, QStringLiteral("PathForm"), *language);
    // The dialog's result code is not needed, since ChosenPath is set only by a select button.
    form.exec();
    return form.ChosenPath();
}

// ---------------------------------------------------------------------------------------
// The window

namespace {

const QString kPlaceSection = QStringLiteral("WindowSL");
const QString kPathsSection = QStringLiteral("paths");
const QString kTitle = QStringLiteral("Brevin");

// Rows count from 1 here as in the widget names, so row 1 is stored under "path1".
QString PathKey(int row) {
    return QStringLiteral("path%1").arg(row);
}

}  // namespace

TPathForm::TPathForm(IniFile& settings, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TPathForm>()), settings_(settings) {
    ui_->setupUi(this);
    FormCreate();
}

// Covers a window destroyed without passing through done(). The exception has to be caught here,
// as one leaving a destructor would end the program.
TPathForm::~TPathForm() {
    if (placeStored_) return;
    try {
        FormDestroy();
    } catch (const BrevinError&) {
        // Nothing can be shown from a window being destroyed; the place is not kept.
    }
}

void TPathForm::FormCreate() {
    // Only the close box in the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    // Widgets are found by name, so the form must hold BtnPath, PathEdit and BtnSel for each
    // number up to kRows; the pointers are used unchecked. Rows start at 1 and the arrays at 0,
    // hence the row - 1.
    for (int row = 1; row <= kRows; ++row) {
        auto* browse = findChild<QToolButton*>(QStringLiteral("BtnPath%1").arg(row));
        auto* edit = findChild<QLineEdit*>(QStringLiteral("PathEdit%1").arg(row));
        auto* select = findChild<QToolButton*>(QStringLiteral("BtnSel%1").arg(row));
        edits_[row - 1] = edit;
        selectButtons_[row - 1] = select;
        browse->setIcon(folderIcon);
        connect(browse, &QToolButton::clicked, this, [this, row] { BtnPath(row); });
        connect(select, &QToolButton::clicked, this, [this, row] { BtnSelClick(row); });
        // RefreshSelectButtons reads all rows, so no text may change before this loop has filled
        // both arrays. The fields get their texts later, in FormActivate.
        connect(edit, &QLineEdit::textChanged, this, &TPathForm::RefreshSelectButtons);
    }
    connect(ui_->BtnCheckPaths, &QPushButton::clicked, this, &TPathForm::BtnCheckPathsClick);
    connect(ui_->BtnClearAll, &QPushButton::clicked, this, &TPathForm::BtnClearAllClick);
    connect(ui_->BtnCloseWindow, &QPushButton::clicked, this, &QDialog::reject);

    // Folder dialog and message box are held as callables, and the rest of the class reaches them
    // only through these members.
    folderDialog_ = [](QWidget* parent, const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
    };
    messageBox_ = ShowMessageBox;

    // The height is fixed and the width has a minimum, so resize() keeps both.
    resize(settings_.ReadInteger(kPlaceSection, QStringLiteral("Width"), 500), height());
    PlaceWindow(this, QPoint(settings_.ReadInteger(kPlaceSection, QStringLiteral("Left"), 10),
                             settings_.ReadInteger(kPlaceSection, QStringLiteral("Top"), 10)));
    // Qt holds back the resize event of a hidden window until it is shown, so the button is placed
    // by a direct call here.
    FormResize();
}

// Runs once per showing. Returning from one of the window's own message boxes activates
// the window again, and reloading the fields then would undo a check in progress.
void TPathForm::FormActivate() {
    for (int row = 1; row <= kRows; ++row)
        Edit(row)->setText(settings_.ReadString(kPathsSection, PathKey(row), QString()));
    // Forgets the pick of an earlier showing, so closing the window now returns nothing. Resetting
    // placeStored_ lets this showing store its own place.
    chosenPath_.reset();
    placeStored_ = false;
    RefreshSelectButtons();
}

// Centres the close button by hand above the bottom margin. For a window 500 wide and 300 high, a
// margin of 9 and a button of 80 by 25, it lands at x = 250 - 40 = 210 and y = 291 - 25 = 266.
void TPathForm::FormResize() {
    QPushButton* cancel = ui_->BtnCloseWindow;
    const int bottom = height() - layout()->contentsMargins().bottom();
    cancel->move(width() / 2 - cancel->width() / 2, bottom - cancel->height());
}

// Writes the place and then the settings file. Errors are left to the callers: done() shows them,
// the destructor drops them.
void TPathForm::FormDestroy() {
    settings_.WriteInteger(kPlaceSection, QStringLiteral("Width"), width());
    settings_.WriteInteger(kPlaceSection, QStringLiteral("Top"), y());
    settings_.WriteInteger(kPlaceSection, QStringLiteral("Left"), x());
    settings_.UpdateFile();
}

// Accepting, rejecting and the close box all end here. The flag is set even when storing failed,
// so the destructor does not try again after the user has seen the error.
void TPathForm::done(int result) {
    try {
        FormDestroy();
    } catch (const BrevinError& e) {
        ShowError(e.message());
    }
    placeStored_ = true;
    QDialog::done(result);
}

void TPathForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimized
    // window. Reloading then would throw away text typed since.
    if (!event->spontaneous()) FormActivate();
}

void TPathForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

// Only empty text disables a row's button; whether the folder exists is not tested here.
void TPathForm::RefreshSelectButtons() {
    for (int row = 1; row <= kRows; ++row)
        selectButtons_[row - 1]->setEnabled(!Edit(row)->text().isEmpty());
}

// Writes all rows, not just the changed one, so text typed elsewhere is stored as well. If the
// file cannot be updated, the error is shown and the fields keep their contents.
void TPathForm::SaveFields() {
    for (int row = 1; row <= kRows; ++row)
        settings_.WriteString(kPathsSection, PathKey(row), Edit(row)->text());
    RefreshSelectButtons();
    try {
        settings_.UpdateFile();
    } catch (const BrevinError& e) {
        ShowError(e.message());
    }
}

// Closing the box counts as No, because only Yes gives true.
bool TPathForm::Ask(const QString& text) {
    return messageBox_(this, QMessageBox::Question, kTitle, text,
                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TPathForm::ShowError(const QString& text) {
    messageBox_(this, QMessageBox::Critical, kTitle, text, QMessageBox::Ok);
}

void TPathForm::BtnPath(int row) {
    const QString folder =
        folderDialog_(this, QStringLiteral("select path ..."), Edit(row)->text());
    // A cancelled folder dialog returns an empty string, which must not wipe the field. The fields
    // are saved either way, so a path typed by hand is stored too.
    if (!folder.isEmpty()) Edit(row)->setText(folder);
    SaveFields();
}

void TPathForm::BtnSelClick(int row) {
    // The slash gives the form the file dialogs use for folders: "/data/out" becomes "/data/out/".
    // An empty row would turn into the root, which its disabled button prevents. The path must be
    // set before accept() ends the dialog.
    chosenPath_ = Edit(row)->text() + QLatin1Char('/');
    accept();
}

// Empties each row whose folder is missing, unless the user agrees to create it and that succeeds.
// With the box unchecked no question is asked and missing folders are simply cleared.
void TPathForm::BtnCheckPathsClick() {
    const bool offerCreate = ui_->CBCreate->isChecked();
    for (int row = 1; row <= kRows; ++row) {
        const QString path = Edit(row)->text();
        if (path.isEmpty() || FolderExists(path)) continue;
        // This question is not taken from the language file.
        const bool keep = offerCreate &&
                          Ask(QStringLiteral("create ") + path + QStringLiteral(" directory?")) &&
                          CreateFolderPath(path);
        if (!keep) Edit(row)->clear();
    }
    // Saved once after all rows, so the settings never hold a half-finished check.
    SaveFields();
}

void TPathForm::BtnClearAllClick() {
    // The clearing is written to the settings at once and closing the window does not bring the
    // paths back, hence the question first.
    if (!Ask(LangMessage(kMsgAYS))) return;
    for (int row = 1; row <= kRows; ++row) Edit(row)->clear();
    SaveFields();
}

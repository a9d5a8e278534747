/*
 * Offers to move ini files from the program's folder into the languages folder. PlaceLanguageFiles
 * first rules out that both are one folder, then asks, and only after a Yes lists the files and
 * runs the dialog modally. Inside the dialog each press of the move button hands the selected name
 * to MoveFile, which does the checks and the move itself. Every box goes through the one hook from
 * MessageHook, so replacing it answers the whole sequence.
 */
#include "ui/movefileform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>

#include "ui/windowplace.h"
#include "ui_movefileform.h"

namespace {

const QString kTitle = QStringLiteral("Brevin");

// One folder however it is spelled: the links resolved where it exists.
QString SameFolderKey(const QString& folder) {
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    // The canonical path is empty for a folder that does not exist, so the cleaned absolute
    // spelling stands in: a missing "/opt/app/./lang/" gives "/opt/app/lang".
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

}  // namespace

void PlaceLanguageFiles(QWidget* parent, const QString& programFolder,
                        const QString& languagesFolder) {
    const QString stored =
        QStringLiteral("Since version 4.3 the language files are stored in:\n") + languagesFolder;
    // Files of the languages folder are where they belong: there is nothing to move.
    if (SameFolderKey(programFolder) == SameFolderKey(languagesFolder)) {
        TMoveFileForm::MessageHook()(
            parent, QMessageBox::Information, kTitle,
            stored + QStringLiteral("\n\nThe program's folder is that folder: there are no "
                                    "language files to move."),
            QMessageBox::Ok);
        return;
    }
    const QString text = stored +
                         QStringLiteral(
                             "\n\nIf you don't see your language\npress YES to move "
                             "your language file to:\n\n") +
                         languagesFolder;
    if (TMoveFileForm::MessageHook()(parent, QMessageBox::Question, kTitle, text,
                                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Names only, without their folder, as the form expects. The list is read once, so later
    // changes on disk do not show in the dialog.
    const QStringList files =
        QDir(programFolder)
            .entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    TMoveFileForm form(files, programFolder, languagesFolder, parent);
    form.exec();
}

MessageBoxHook& TMoveFileForm::MessageHook() {
    // Created on the first call and returned by reference, so an assignment through it holds for
    // all later boxes.
    static MessageBoxHook hook = ShowMessageBox;
    return hook;
}

TMoveFileForm::TMoveFileForm(const QStringList& files, const QString& programFolder,
                             const QString& languagesFolder, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TMoveFileForm>()),
      programFolder_(programFolder),
      languagesFolder_(languagesFolder) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(219, 238);
    ui_->ListBox1->addItems(files);

    // Only a mouse click sets the flag; an entry chosen with the keyboard leaves the dialog open
    // after the move.
    connect(ui_->ListBox1, &QListWidget::itemClicked, this, [this] { closeAfterMove_ = true; });
    connect(ui_->Button1, &QPushButton::clicked, this, &TMoveFileForm::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
TMoveFileForm::~TMoveFileForm() = default;

bool TMoveFileForm::MoveFile(const QString& name) {
    const QString source = QDir(programFolder_).filePath(name);
    if (!QFileInfo(source).isFile()) return false;
    // A missing languages folder is made: moving a file there is what puts a language
    // into the Language menu, and there is no other way to get the folder back.
    if (!QDir().mkpath(languagesFolder_)) return false;
    const QString target = QDir(languagesFolder_).filePath(QFileInfo(source).fileName());
    // Must come before the removal below: if both paths lead to one file, removing the target
    // would delete the source. A missing target has an empty canonical path, which never equals
    // that of the existing source.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return false;
    if (QFileInfo::exists(target)) {
        const QString question =
            QStringLiteral(
                "This folder already contains a file named \"%1\".\n\nWould you like to "
                "replace the existing file?")
                .arg(QFileInfo(target).fileName());
        if (MessageHook()(this, QMessageBox::Warning, kTitle, question,
                          QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return false;
        // QFile::rename does not overwrite, so the old file has to go first.
        if (!QFile::remove(target)) return false;
    }
    return QFile::rename(source, target);
}

void TMoveFileForm::Button1Click() {
    QListWidgetItem* item = ui_->ListBox1->currentItem();
    // A current item can be unselected, so both conditions are needed.
    if (!item || !item->isSelected()) {
        MessageHook()(this, QMessageBox::Warning, kTitle, QStringLiteral("Select a file"),
                      QMessageBox::Ok);
    } else if (!MoveFile(item->text())) {
        // MoveFile returns false for a refusal and for a failure alike, so both end in this box.
        MessageHook()(this, QMessageBox::Information, kTitle, QStringLiteral("Cancelled"),
                      QMessageBox::Ok);
    }
    if (closeAfterMove_) accept();
}

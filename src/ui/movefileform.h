#pragma once

#include "ui/windowplace.h"
// TMoveFileForm: moves language files that were copied into the program's folder into
// the languages folder, where the Language menu looks for them.

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace Ui {
class TMoveFileForm;
}

// "Place Language Files ...": explains where language files belong and, when the user
// agrees, lists the ini files of `programFolder` in the mover, shown modally. When the two
// are one folder, it says so and offers no move. The caller rebuilds its Language menu
// afterwards, whatever happened.
void PlaceLanguageFiles(QWidget* parent, const QString& programFolder,
                        const QString& languagesFolder);

class TMoveFileForm : public QDialog {
    Q_OBJECT

  public:
    // The message boxes of the mover and of PlaceLanguageFiles (Qt's own unless replaced;
    // tests answer them).
    static MessageBoxHook& MessageHook();

    // `files` are names of files in `programFolder`.
    TMoveFileForm(const QStringList& files, const QString& programFolder,
                  const QString& languagesFolder, QWidget* parent = nullptr);
    ~TMoveFileForm() override;

    Ui::TMoveFileForm& Form() { return *ui_; }

    // Moves `programFolder`/`name` into the languages folder, creating that folder when
    // it is missing. A file of that name already there is replaced only when the user
    // agrees. False when the move failed or the user declined.
    bool MoveFile(const QString& name);

  public slots:
    // "Move Selected File".
    void Button1Click();

  private:
    std::unique_ptr<Ui::TMoveFileForm> ui_;
    QString programFolder_;
    QString languagesFolder_;
    // Set by clicking an entry: "Move Selected File" then closes the dialog.
    bool closeAfterMove_ = false;
};

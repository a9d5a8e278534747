#pragma once

#include "ui/windowplace.h"
// T_TranslateForm: the window in which a user translates the program. It shows how to
// go about it, loads the work file "custom.ini" of the languages folder into a plain
// text editor, saves it back, and searches and replaces in it. Its size and place are
// kept in the settings file, section "trWindow".

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "ui/findreplace.h"

class IniFile;
namespace Ui {
class T_TranslateForm;
}

class T_TranslateForm : public QWidget {
    Q_OBJECT

  public:
    // The message boxes of the window (Qt's own unless replaced; tests answer them).
    static MessageBoxHook& MessageHook();

    // The instructions the editor starts with, one entry per line.
    static QStringList Instructions();

    // `settings` is the program's settings file, shared with the main window; it must
    // outlive the window. `languagesFolder` is where the work file is kept.
    // `currentLanguageFile` gives the file of the language in use ("" for none): a first
    // "Load Custom.ini", before the work file exists, starts from it.
    T_TranslateForm(IniFile& settings, const QString& languagesFolder, QWidget* parent = nullptr,
                    std::function<QString()> currentLanguageFile = {});
    ~T_TranslateForm() override;

    Ui::T_TranslateForm& Form() { return *ui_; }
    // The work file: "custom.ini" of the languages folder.
    QString CustomIniPath() const;
    // The find-and-replace dialog, once "Find  and Replace" has opened it.
    FindReplaceDialog* ReplaceDialog() const { return replaceDialog_; }

    // Writes the window's client size and place to section "trWindow" and saves the
    // settings file; a write error is ignored (it is tried again next time).
    void StorePlacement();

    // The find-and-replace dialog's handlers. The search runs forward only, from the end
    // of the selection (or the beginning of the text) to the end of the text.
    void Find(const QString& text, bool wholeWord, bool matchCase);
    // Replaces the selection, if any, by `replacement`; no search follows.
    void ReplaceOne(const QString& replacement);
    // Replaces every occurrence from the beginning of the text on, each search starting
    // after the text just inserted. The " not found" box shows only when there was none.
    void ReplaceAll(const QString& text, const QString& replacement, bool wholeWord,
                    bool matchCase);

  signals:
    // "Save Custom.ini" wrote the work file.
    void customIniSaved(const QString& path);

  public slots:
    void BtnLoadCustomIniClick();
    void BtnSaveCustomIniClick();
    void BtnCloseClick();
    void BtnFindReplaceClick();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    // Selects the next occurrence from `from` on; false when there is none.
    bool FindFrom(int from, const QString& text, bool wholeWord, bool matchCase);
    void ReportNotFound(const QString& text);
    void ShowError(const QString& text);

    std::unique_ptr<Ui::T_TranslateForm> ui_;
    IniFile& settings_;
    QString languagesFolder_;
    std::function<QString()> currentLanguageFile_;
    QPointer<FindReplaceDialog> replaceDialog_;
};

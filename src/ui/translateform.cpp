/*
 * Loads, edits and saves a language file in a plain text editor, converting between the file's
 * bytes and the editor's text on the way. DecodeText prepares what ReadRegularFile returned, and
 * EncodeText reverses it for ReplaceFileContents, so the two have to be changed together.
 * Searching shares one piece of state, the editor's own cursor: FindFrom selects a match, and
 * Find, ReplaceOne and ReplaceAll work from that selection. Messages go through MessageHook, and
 * the window's place is written to the shared settings when the window stops being the active one.
 */
#include "ui/translateform.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "platform/safefile.h"
#include "ui/findreplace.h"
#include "ui/projectinfo.h"
#include "ui/windowplace.h"
#include "ui_translateform.h"

namespace {

const QString kPlaceSection = QStringLiteral("trWindow");
const QString kTitle = QStringLiteral("Brevin");
const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

// The text of a file as the ini files are kept: UTF-8 after a byte-order mark,
// Windows-1252 otherwise. Line ends become "\n".
QString DecodeText(const QByteArray& bytes) {
    // The mark itself is skipped, so only the bytes after it are decoded; without a mark the bytes
    // are taken as Windows-1252, even if they happen to be valid UTF-8.
    QString text = bytes.startsWith(kUtf8Mark)
                       ? QString::fromUtf8(bytes.constData() + kUtf8Mark.size(),
                                           bytes.size() - kUtf8Mark.size())
                       : FromAnsi(bytes);
    // The pairs go first: "a\r\nb" becomes "a\nb". If single "\r" characters were replaced first,
    // the same text would end up with an empty line between a and b.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The reverse: CR LF line ends, Windows-1252 when every character fits, else UTF-8 with
// a byte-order mark, so no translation is lost.
QByteArray EncodeText(const QString& text) {
    // Expects "\n" as the only line end, which is what the editor's toPlainText gives; a "\r"
    // already in the text would be doubled.
    QString lines = text;
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // The choice is made for the whole text: "é" fits and stays one byte, while a single "ł" turns
    // the file into UTF-8. The mark put in front is what DecodeText looks for at the next load.
    if (FitsAnsi(lines)) return ToAnsi(lines);
    return kUtf8Mark + lines.toUtf8();
}

}  // namespace

// Returns a reference to one hook shared by all windows of this class, created at the first call.
// Assigning through the reference changes the boxes of windows that are already open too.
MessageBoxHook& T_TranslateForm::MessageHook() {
    static MessageBoxHook hook = ShowMessageBox;
    return hook;
}

QStringList T_TranslateForm::Instructions() {
    return {
        QStringLiteral("Dear Brevin User,"),
        QString(),
        QStringLiteral(
            "Before you start translating, check Brevin homepage for available modules."),
        QString(),
        QStringLiteral(
            "To translate the interface in your language press button 'Load Custom.ini',"),
        QStringLiteral("or open Custom.ini in your favorite text editor."),
        QStringLiteral("You have only to translate/replace the words after =, please translate it "
                       "as short "),
        QStringLiteral("as possible."),
        QStringLiteral("Don't translate or delete %s or %d and don't translate the words "
                       "between []."),
        QString(),
        QStringLiteral("If you have time and you like it, please translate Custom.ini in your "
                       "language."),
        QString(),
        QStringLiteral("You can check your work simple, press button 'Save Custom.ini'"),
        QStringLiteral("and active in [Menu] [Language] [Custom]."),
        QStringLiteral("Or rename the custom.ini to yourlanguage.ini to see your work."),
        QString(),
        QStringLiteral("If you are ready, mail Custom.ini to ") + kMaintainerAddress,
        QString(),
        QStringLiteral("Thanks for your work."),
        QString(),
        kMaintainerName,
    };
}

// `settings` is kept as a reference and used again whenever the place is stored, while the folder
// and the callback are kept as members of the form's own.
T_TranslateForm::T_TranslateForm(IniFile& settings, const QString& languagesFolder, QWidget* parent,
                                 std::function<QString()> currentLanguageFile)
    : QWidget(parent),
      ui_(std::make_unique<Ui::T_TranslateForm>()),
      settings_(settings),
      languagesFolder_(languagesFolder),
      currentLanguageFile_(std::move(currentLanguageFile)) {
    // Creates the editor and the buttons, so it has to run before anything below reaches through
    // ui_.
    ui_->setupUi(this);
    // A window of its own, sizeable, with the system menu and close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    QFont editorFont(QStringLiteral("Courier New"));
    editorFont.setStyleHint(QFont::Monospace);
    editorFont.setPixelSize(13);
    ui_->_RichEdit1->setFont(editorFont);
    ui_->_RichEdit1->setPlainText(Instructions().join(QLatin1Char('\n')));

    connect(ui_->_BtnLoadCustomIni, &QPushButton::clicked, this,
            &T_TranslateForm::BtnLoadCustomIniClick);
    connect(ui_->_BtnSaveCustomIni, &QPushButton::clicked, this,
            &T_TranslateForm::BtnSaveCustomIniClick);
    connect(ui_->_BtnClose, &QPushButton::clicked, this, &T_TranslateForm::BtnCloseClick);
    connect(ui_->_BtnFindReplace, &QPushButton::clicked, this,
            &T_TranslateForm::BtnFindReplaceClick);

    // The size is set before the place because PlaceWindow reads the window's current size to keep
    // the frame on the screen. With nothing stored, the window is 560 by 400 at (5, 5).
    resize(settings_.ReadInteger(kPlaceSection, QStringLiteral("Width"), 560),
           settings_.ReadInteger(kPlaceSection, QStringLiteral("Height"), 400));
    PlaceWindow(this, QPoint(settings_.ReadInteger(kPlaceSection, QStringLiteral("Left"), 5),
                             settings_.ReadInteger(kPlaceSection, QStringLiteral("Top"), 5)));
}

// Defined here and not in the header, where Ui::T_TranslateForm is only declared: the unique_ptr
// needs the complete type to delete it.
T_TranslateForm::~T_TranslateForm() = default;

QString T_TranslateForm::CustomIniPath() const {
    return QDir(languagesFolder_).filePath(QStringLiteral("custom.ini"));
}

void T_TranslateForm::StorePlacement() {
    StoreWindowPlace(settings_, kPlaceSection, this);
}

void T_TranslateForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // ActivationChange comes both when the window gains and when it loses activation; the second
    // test leaves only the loss. The place is thus stored each time the user turns to another
    // window.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) StorePlacement();
}

void T_TranslateForm::BtnLoadCustomIniClick() {
    ui_->_RichEdit1->clear();
    QString path = CustomIniPath();
    // Before the work file exists, the translation starts from the language in use; it
    // is saved as the work file.
    if (!QFileInfo::exists(path) && currentLanguageFile_) {
        // This changes only where the text is read from. BtnSaveCustomIniClick asks CustomIniPath
        // again, so the language file in use is not written to. If the callback gives no usable
        // file, `path` stays the work file and the read below reports that name.
        const QString current = currentLanguageFile_();
        if (!current.isEmpty() && QFileInfo(current).isFile()) path = current;
    }
    QByteArray bytes;
    // The read is limited to the size IniFile accepts. Any status other than Ok ends in a message
    // with the reason, and the save button is left as it was.
    const ReadStatus status = ReadRegularFile(path, IniFile::kMaxFileBytes, &bytes);
    if (status != ReadStatus::Ok) {
        ShowError(QStringLiteral("Cannot open file \"%1\". %2")
                      .arg(QDir::toNativeSeparators(path), ReadStatusText(status)));
        return;
    }
    ui_->_RichEdit1->setPlainText(DecodeText(bytes));
    ui_->_BtnSaveCustomIni->setEnabled(true);
}

void T_TranslateForm::BtnSaveCustomIniClick() {
    const QString path = CustomIniPath();
    QString error;
    // The text goes to the work file whatever file it was loaded from. On failure `error` supplies
    // the reason for the message and customIniSaved is not emitted, so receivers of the signal can
    // count on a written file.
    if (!ReplaceFileContents(path, EncodeText(ui_->_RichEdit1->toPlainText()),
                             ReplacingFile::Sync::Yes, &error)) {
        ShowError(QStringLiteral("Cannot create file \"%1\". %2")
                      .arg(QDir::toNativeSeparators(path), error));
        return;
    }
    emit customIniSaved(path);
}

void T_TranslateForm::BtnCloseClick() {
    close();
}

void T_TranslateForm::BtnFindReplaceClick() {
    // The dialog is made at the first click and kept, with this window as its parent. The
    // connections belong inside this branch: made at every click, they would add up and one press
    // in the dialog would run its handler several times. Should the dialog be destroyed, the
    // QPointer turns null and the next click makes a new one.
    if (!replaceDialog_) {
        replaceDialog_ = new FindReplaceDialog(this);
        connect(replaceDialog_, &FindReplaceDialog::findNext, this, &T_TranslateForm::Find);
        // The search text and the two options are dropped because ReplaceOne works on what is
        // selected, not on a new search.
        connect(replaceDialog_, &FindReplaceDialog::replace, this,
                [this](const QString&, const QString& replacement, bool, bool) {
                    ReplaceOne(replacement);
                });
        connect(replaceDialog_, &FindReplaceDialog::replaceAll, this, &T_TranslateForm::ReplaceAll);
    }
    replaceDialog_->show();
    replaceDialog_->raise();
    replaceDialog_->activateWindow();
}

bool T_TranslateForm::FindFrom(int from, const QString& text, bool wholeWord, bool matchCase) {
    // An empty text counts as not found, which also keeps the loop in ReplaceAll from starting.
    if (text.isEmpty()) return false;
    QTextDocument::FindFlags flags;
    if (wholeWord) flags |= QTextDocument::FindWholeWords;
    if (matchCase) flags |= QTextDocument::FindCaseSensitively;
    // Searches forward from `from` and does not wrap round; a null cursor means there is no match
    // before the end. In that case the function returns before it touches the editor, so the old
    // selection stays.
    const QTextCursor found = ui_->_RichEdit1->document()->find(text, from, flags);
    if (found.isNull()) return false;

    QPlainTextEdit* editor = ui_->_RichEdit1;
    editor->activateWindow();
    editor->setFocus();
    // Selecting the match is also how the result is handed on: the callers read it back from the
    // editor's cursor.
    editor->setTextCursor(found);
    // The line of the occurrence goes to the top of the view (lines do not wrap, so the
    // scroll bar counts blocks).
    editor->verticalScrollBar()->setValue(found.block().firstLineNumber());
    return true;
}

void T_TranslateForm::ReportNotFound(const QString& text) {
    ui_->_RichEdit1->verticalScrollBar()->setValue(0);
    MessageHook()(this, QMessageBox::Information, kTitle, text + QStringLiteral(" not found"),
                  QMessageBox::Ok);
}

void T_TranslateForm::ShowError(const QString& text) {
    MessageHook()(this, QMessageBox::Critical, kTitle, text, QMessageBox::Ok);
}

void T_TranslateForm::Find(const QString& text, bool wholeWord, bool matchCase) {
    const QTextCursor cursor = ui_->_RichEdit1->textCursor();
    // With matches at 10 to 13 and 40 to 43, the first search selects 10 to 13 and the next starts
    // at 13 and finds 40. Without a selection the search starts at 0, wherever the caret stands.
    const int from = cursor.hasSelection() ? cursor.selectionEnd() : 0;
    if (!FindFrom(from, text, wholeWord, matchCase)) ReportNotFound(text);
}

void T_TranslateForm::ReplaceOne(const QString& replacement) {
    QTextCursor cursor = ui_->_RichEdit1->textCursor();
    if (!cursor.hasSelection()) return;
    // Inserting replaces the selected text and leaves nothing selected, so a Find that follows
    // directly starts at the beginning of the text.
    cursor.insertText(replacement);
    ui_->_RichEdit1->setTextCursor(cursor);
}

void T_TranslateForm::ReplaceAll(const QString& text, const QString& replacement, bool wholeWord,
                                 bool matchCase) {
    QPlainTextEdit* editor = ui_->_RichEdit1;
    QTextCursor cursor = editor->textCursor();
    cursor.clearSelection();
    editor->setTextCursor(cursor);

    // One undo step for the whole run.
    QTextCursor editBlock(editor->document());
    editBlock.beginEditBlock();
    int from = 0;
    bool replaced = false;
    // Replacing "X" by "XX" in "aXbX" selects 1 to 2, gives "aXXbX" and goes on from 3, then
    // selects 4 to 5 and gives "aXXbXX". Since the search goes on behind the inserted text, a
    // replacement that contains the search text cannot keep the loop running.
    while (FindFrom(from, text, wholeWord, matchCase)) {
        cursor = editor->textCursor();
        cursor.insertText(replacement);
        editor->setTextCursor(cursor);
        from = cursor.position();
        replaced = true;
    }
    editBlock.endEditBlock();
    // The search that ends a run always fails; only a text that was never there is news.
    if (!replaced) ReportNotFound(text);
}

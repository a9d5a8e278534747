#pragma once
// TAboutBoxForm: the about box. Its first page names the program, its makers, where to
// reach them and the translator of the language in use; its second page lists the
// translators of the installed language files. The titles come from the message lookup,
// so they follow the active language.

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class TAboutBoxForm;
}

class TAboutBoxForm : public QDialog {
    Q_OBJECT

  public:
    // `languageFolders` hold the language files whose translators are listed; a file of
    // an earlier folder hides one of the same name in a later one.
    explicit TAboutBoxForm(const QStringList& languageFolders, QWidget* parent = nullptr);
    ~TAboutBoxForm() override;

    Ui::TAboutBoxForm& Form() { return *ui_; }
    // The translators page's text: one "language: translator" line per language file.
    QString TranslatorsText() const;

    // Sets every title and label text and refills the translators list; runs each time
    // the box is shown or activated.
    void FormActivate();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void PaintPageBackground(QWidget* page);
    void PaintTitle(QWidget* label);

    std::unique_ptr<Ui::TAboutBoxForm> ui_;
    QStringList languageFolders_;
};

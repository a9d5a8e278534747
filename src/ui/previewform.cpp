/*
 * Writes a temporary page from the image records, the live buttons and the values the page source
 * supplies, and loads it into an embedded browser. Activate does this work and is reached both
 * from showing the window and from its gaining the focus; skipActivation_ keeps one such change
 * from writing the page twice. Losing the focus stores the window's place, which the constructor
 * reads back. The temporary files go either in closeEvent or through the close button, which also
 * empties the cleanup list.
 */
#include "ui/previewform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFont>
#include <QHideEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>

#include "export/exportoptions.h"
#include "lang/langmessage.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "ui/applylanguage.h"
#include "ui/webbrowser.h"
#include "ui/windowplace.h"
#include "ui_previewform.h"

namespace {

const QString kPlaceSection = QStringLiteral("PWindow");
// The title of the generated page; the code tools are of no use while it is shown.
const QString kPageTitle = QStringLiteral("_xx");

// Files already gone are passed over, so the cleanups may name the same path more than once.
void RemoveIfExists(const QString& path) {
    if (!path.isEmpty() && QFile::exists(path)) QFile::remove(path);
}

}  // namespace

std::function<void(QWidget* parent, const QString& message)>& TPreview_Form::ErrorHook() {
    static std::function<void(QWidget*, const QString&)> hook = [](QWidget* parent,
                                                                   const QString& message) {
        ShowMessageBox(parent, QMessageBox::Critical, QStringLiteral("Brevin"), message,
                       QMessageBox::Ok);
    };
    return hook;
}

TPreview_Form::TPreview_Form(IniFile& settings, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TPreview_Form>()), settings_(settings) {
    ui_->setupUi(this);
    // A tool window with the close box only.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    ui_->BtnRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ui_->BtnNext->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    ui_->BtnPrevious->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));

    QFont sourceFont(QStringLiteral("Courier New"));
    sourceFont.setStyleHint(QFont::Monospace);
    sourceFont.setPixelSize(13);
    ui_->SourceView->setFont(sourceFont);
    ResetSourceView();

    connect(ui_->BtnRefresh, &QToolButton::clicked, this, &TPreview_Form::BtnRefreshClick);
    connect(ui_->BtnNext, &QToolButton::clicked, this, &TPreview_Form::BtnNextClick);
    connect(ui_->BtnPrevious, &QToolButton::clicked, this, &TPreview_Form::BtnPreviousClick);
    connect(ui_->CBWordWrap, &QCheckBox::toggled, this, &TPreview_Form::CBWordWrapClick);
    connect(ui_->BtnCloseWindow, &QPushButton::clicked, this, &TPreview_Form::BtnCloseWindowClick);

    setWindowState(Qt::WindowNoState);
    // Without stored values the window is 700 by 520, with its corner requested at (10, 10).
    resize(settings_.ReadInteger(kPlaceSection, QStringLiteral("Width"), 700),
           settings_.ReadInteger(kPlaceSection, QStringLiteral("Height"), 520));
    PlaceWindow(this, QPoint(settings_.ReadInteger(kPlaceSection, QStringLiteral("Left"), 10),
                             settings_.ReadInteger(kPlaceSection, QStringLiteral("Top"), 10)));
}

// Defined here, where the Ui class is complete, so that unique_ptr can delete it.
TPreview_Form::~TPreview_Form() = default;

void TPreview_Form::SetCaptionForFormat(std::optional<ImageFormat> format) {
    setWindowTitle(
        QStringLiteral("Preview %1 buttons").arg(QLatin1String(FormatOf(format).titleLabel)));
}

// The browser engine is started only when a page is first shown, so a program run
// without a preview never pays for it.
void TPreview_Form::EnsureBrowser() {
    if (browser_) return;
    browser_ = EmbeddedBrowserFactory()(ui_->PreviewHTML);
    // browser_ is a plain pointer, so the Qt parent is what deletes the browser; one that comes
    // from the factory without a parent is given this window.
    if (!browser_->parent()) browser_->setParent(this);
    ui_->browserLayout->addWidget(browser_->Widget());
    connect(browser_, &PreviewBrowser::titleChanged, this, &TPreview_Form::PreviewHTMLTitleChange);
}

QString TPreview_Form::PagePath() const {
    // The source is asked on each call, so the path follows a change of the temporary folder.
    // Pages written under an earlier folder are found only through the cleanup list.
    return PreviewPagePath(pageSource_ ? pageSource_().tempPath : QString());
}

void TPreview_Form::ResetSourceView() {
    ui_->SourceView->clear();
    ui_->Pages->setCurrentWidget(ui_->PreviewHTML);
    ui_->CBViewCode->setChecked(false);
}

void TPreview_Form::Activate() {
    EnsureBrowser();
    const PageInput input = pageSource_ ? pageSource_() : PageInput();
    const QString pagePath = PreviewPagePath(input.tempPath);
    // Added before the write, so a page left half written by an error is still cleaned up.
    // Repeated activations add the same path again, which does no harm.
    cleanupList_.append(pagePath);
    try {
        WritePreviewPage(
            pagePath,
            BuildPreviewPage(records_, input.captions, input.canvas, input.format, liveButtons_,
                             input.valid ? PreviewForm::Valid : PreviewForm::AsBefore));
    } catch (const BrevinError& e) {
        ErrorHook()(this, e.message());
        // Closing the box gives the window the focus back; that is no new activation.
        skipActivation_ = true;
        // The browser and the source view keep what they showed before, as neither has been
        // touched yet.
        return;
    }
    ResetSourceView();
    // Comes after the write, so the browser loads the new content.
    browser_->Navigate(pagePath);
}

void TPreview_Form::Deactivate() {
    StoreWindowPlace(settings_, kPlaceSection, this);
}

void TPreview_Form::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        // The flag is used up by one activation. After a show, for example, the first activation
        // only clears it and the second writes the page again.
        if (skipActivation_)
            skipActivation_ = false;
        else if (isVisible())
            Activate();
    } else {
        Deactivate();
    }
}

// Not every platform activates a window that is shown, so showing writes the page
// itself; the activation that normally follows leaves it alone.
void TPreview_Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimized window is
    // restored; they neither translate the window nor write the page.
    if (event->spontaneous()) return;
    // Done on each show and before Activate, so the window already has the current language when
    // its page is built.
    if (const auto language = ActiveLanguageFile())
        ApplyLanguage(this, QStringLiteral("Preview_Form"), *language);
    Activate();
    // A window that is already active gets no further activation from this show; setting the flag
    // then would swallow the next real one.
    if (!isActiveWindow()) skipActivation_ = true;
}

void TPreview_Form::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // An activation that was expected but never came must not suppress the first one after the
    // window is shown again.
    if (!event->spontaneous()) skipActivation_ = false;
}

void TPreview_Form::closeEvent(QCloseEvent* event) {
    // The main window disables this one while it writes the images; they stay.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    // The records and the cleanup list keep their entries here; a later cleanup simply finds these
    // files gone.
    RemoveIfExists(PagePath());
    for (const PreviewRecord& record : records_) RemoveIfExists(record.path);
    QWidget::closeEvent(event);
}

void TPreview_Form::BtnRefreshClick() {
    // The browser is null until the first Activate, so the three navigation buttons do nothing
    // before that.
    if (browser_) browser_->Reload();
}

void TPreview_Form::BtnNextClick() {
    if (browser_) browser_->Forward();
}

void TPreview_Form::BtnPreviousClick() {
    if (browser_) browser_->Back();
}

void TPreview_Form::CBWordWrapClick() {
    ui_->SourceView->setLineWrapMode(ui_->CBWordWrap->isChecked() ? QPlainTextEdit::WidgetWidth
                                                                  : QPlainTextEdit::NoWrap);
}

void TPreview_Form::BtnCloseWindowClick() {
    // Hiding does not go through closeEvent, so this slot does its own cleanup, and from the wider
    // list instead of the records.
    hide();
    ResetSourceView();
    RemoveIfExists(PagePath());
    // as_const keeps the range loop from detaching, and so copying, the shared Qt list.
    for (const QString& path : std::as_const(cleanupList_)) RemoveIfExists(path);
    cleanupList_.clear();
}

void TPreview_Form::PreviewHTMLTitleChange(const QString& title) {
    // Runs on every title the browser reports: the generated page hides the code group, and
    // following a link to a page with another title brings it back.
    ui_->GBCode->setVisible(title != kPageTitle);
}

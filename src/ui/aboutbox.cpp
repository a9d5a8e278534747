/*
 * Fills and paints the about box and gathers translator names from language files. The constructor
 * sets only what stays the same while the box lives: fonts, colours, icon and two fixed texts.
 * Everything that depends on the language is set by FormActivate, which showEvent and changeEvent
 * call, so a reopened box follows a language change. The page background and the title are drawn
 * from eventFilter, which catches the paint events of those two widgets.
 */
#include "ui/aboutbox.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QShowEvent>
#include <QUrl>
#include <QUrlQuery>

#include "lang/langmessage.h"
#include "platform/inifile.h"
#include "ui/projectinfo.h"
#include "ui_aboutbox.h"

namespace {

const QColor kShadeTop(0xD2, 0xD2, 0xD2);
const QColor kTitleColor(0x30, 0x90, 0xCF);
const QColor kTranslatorsBackground(0xFF, 0xFF, 0xF6);
const QColor kTranslatorsText(0x58, 0x58, 0x58);

// One "language: translator" line per language file of `folders`, in alphabetical order.
// English is built in and custom.ini is translation work in progress; neither is listed,
// nor is a file that does not say which language it holds.
QStringList Translators(const QStringList& folders) {
    const QString info = QStringLiteral("Info");
    // The map sorts by its key, so the lines come out in order of file name, not of the language
    // named inside. With Dutch.ini in the first folder and dutch.ini in the second, both give the
    // key "dutch.ini" and only the first path is kept.
    QMap<QString, QString> paths;  // by lower-case name; the first folder's file wins
    for (const QString& folder : folders)
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files))
            if (!paths.contains(name.toLower()))
                paths.insert(name.toLower(), QDir(folder).filePath(name));
    QStringList lines;
    for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
        const QString& lower = it.key();
        if (lower == QLatin1String("english.ini") || lower == QLatin1String("custom.ini")) continue;
        const IniFile file(it.value());
        const QString language = file.ReadString(info, QStringLiteral("Language"), QString());
        if (language.isEmpty()) continue;
        QString translator = file.ReadString(info, QStringLiteral("Name"), QString());
        if (translator.isEmpty()) translator = QStringLiteral("unknown translator");
        lines.append(language + QStringLiteral(": ") + translator);
    }
    return lines;
}

// The translator of the language in use, from its file's [Info] Name; empty for English,
// whose texts are the program's own, and for a file that names nobody.
QString TranslatorInUse() {
    // Holding the shared pointer keeps the file alive while it is read. The null test has to come
    // first, since the name test goes through the pointer.
    const std::shared_ptr<const IniFile> file = ActiveLanguageFile();
    if (!file || QFileInfo(file->Path())
                         .fileName()
                         .compare(QLatin1String("English.ini"), Qt::CaseInsensitive) == 0)
        return QString();
    return file->ReadString(QStringLiteral("Info"), QStringLiteral("Name"), QString()).trimmed();
}

// The address is percent-encoded and then HTML-escaped, so a quote or ampersand in it cannot break
// the href attribute. Both values go into one arg call, which fills the markers in a single pass;
// a "%20" in the address is therefore not taken for a marker.
QString Link(const QUrl& url, const QString& text) {
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped());
}

// The program's icon, or a drawn stand-in when the application has none.
QPixmap ProgramPixmap(int size) {
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) return icon.pixmap(size, size);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Insets and radius follow the size: for 48 the square is 44 pixels wide with corners of
    // radius 8, and the letter below is 32 pixels high.
    shape.addRoundedRect(QRectF(2, 2, size - 4, size - 4), size / 6.0, size / 6.0);
    painter.fillPath(shape, kTitleColor);
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(size * 2 / 3);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("B"));
    return pixmap;
}

}  // namespace

TAboutBoxForm::TAboutBoxForm(const QStringList& languageFolders, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TAboutBoxForm>()),
      languageFolders_(languageFolders) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(387, 228);

    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setStyleHint(QFont::SansSerif);
    titleFont.setBold(true);
    titleFont.setPixelSize(40);
    ui_->LblTitle->setFont(titleFont);
    // Without these two filters the title and the first page would be painted by their own widgets
    // alone.
    ui_->LblTitle->installEventFilter(this);
    ui_->TabSheet1->installEventFilter(this);
    ui_->ProgramIcon->setPixmap(ProgramPixmap(48));
    ui_->LblCopyright->setText(kRightsHolder);
    ui_->LblComments->setText(kTagLine);

    QFont memoFont(QStringLiteral("Courier New"));
    memoFont.setStyleHint(QFont::Monospace);
    memoFont.setPointSize(10);
    ui_->MemoTranslators->setFont(memoFont);
    QPalette memoPalette = ui_->MemoTranslators->palette();
    memoPalette.setColor(QPalette::Base, kTranslatorsBackground);
    memoPalette.setColor(QPalette::Text, kTranslatorsText);
    ui_->MemoTranslators->setPalette(memoPalette);

    connect(ui_->BtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because the unique_ptr needs the complete form class to delete it, and the header
// only declares that class.
TAboutBoxForm::~TAboutBoxForm() = default;

QString TAboutBoxForm::TranslatorsText() const {
    return ui_->MemoTranslators->toPlainText();
}

void TAboutBoxForm::FormActivate() {
    const QString about = LangMessage(kMsg1);
    ui_->LblTitle->setText(kProductTitle);
    setWindowTitle(about + QLatin1Char(' ') + kProductTitle);
    ui_->PageControl1->setTabText(0, about);
    ui_->PageControl1->setTabText(1, LangMessage(kMsgTrans));
    ui_->LblName->setText(QStringLiteral("name: ") + kProductName);
    ui_->LblVersion->setText(QStringLiteral("version: ") + kVersion);

    QUrl mail(QStringLiteral("mailto:") + kMaintainerAddress);
    QUrlQuery subject;
    subject.addQueryItem(QStringLiteral("subject"), kProductTitle);
    mail.setQuery(subject);
    ui_->LblMail->setText(Link(mail, QStringLiteral("mailto: ") + kMaintainerName));
    ui_->LblHome->setText(Link(QUrl(kHomePage), QStringLiteral("Visit Homepage")));

    // Text and visibility are both set on every run, because the language may have changed since
    // the last one. An empty name hides the label.
    const QString translator = TranslatorInUse();
    ui_->LblTranslator->setText(
        translator.isEmpty() ? QString()
                             : LangMessage(kMsgTrName).replace(QStringLiteral("%s"), translator));
    ui_->LblTranslator->setVisible(!translator.isEmpty());

    // The files are read again on each activation, and the new text replaces the old, so repeated
    // calls do not pile up lines.
    ui_->MemoTranslators->setPlainText(Translators(languageFolders_).join(QLatin1Char('\n')));
}

void TAboutBoxForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // This event arrives on losing activation as well as on gaining it; only gaining it refreshes
    // the texts.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

// Not every platform activates a box that is shown, so showing fills it as well.
void TAboutBoxForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and need no refill here.
    if (!event->spontaneous()) FormActivate();
}

// The page's event goes on to normal handling after the shade is drawn. The title's event stops
// here, since the label would otherwise draw its own text over the shadowed one.
bool TAboutBoxForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        if (watched == ui_->TabSheet1) {
            PaintPageBackground(ui_->TabSheet1);
        } else if (watched == ui_->LblTitle) {
            PaintTitle(ui_->LblTitle);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The "About" page shades from light grey at the top to white at the bottom.
void TAboutBoxForm::PaintPageBackground(QWidget* page) {
    QPainter painter(page);
    QLinearGradient shade(0, 0, 0, page->height());
    shade.setColorAt(0, kShadeTop);
    shade.setColorAt(1, Qt::white);
    painter.fillRect(page->rect(), shade);
}

// The title with a white shadow one pixel up and to the left.
void TAboutBoxForm::PaintTitle(QWidget* label) {
    QPainter painter(label);
    painter.setFont(label->font());
    const QString text = ui_->LblTitle->text();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter;
    // A label of 200 by 50 gives a 199 by 49 rectangle at (1, 1). Moved back by one it starts at
    // (0, 0), so the shadow stays inside the label. The shadow is drawn first so that the coloured
    // text covers it.
    const QRect place = label->rect().adjusted(1, 1, 0, 0);
    painter.setPen(Qt::white);
    painter.drawText(place.translated(-1, -1), flags, text);
    painter.setPen(kTitleColor);
    painter.drawText(place, flags, text);
}

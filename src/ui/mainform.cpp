/*
 * Builds the main window and keeps its controls and the project in step. The constructor makes the
 * widgets, then the Build and Bind methods connect them. An edit goes through RecordEdit to a
 * setter of state_. The project's keyChanged and valuesChanged signals lead to ShowKey and
 * RefreshControls, which write values back with signals blocked or refreshing_ set, so that
 * showing a value is not taken for an edit. Tool buttons, labels and web controls are derived
 * last, from the controls and the export options. Colour groups that several tabs share exist once
 * and move to the tab being opened.
 */
#include "ui/mainform.h"

#include <QApplication>
#include <QBoxLayout>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>

#include "export/previewpage.h"
#include "export/writers.h"
#include "lang/langmessage.h"
#include "platform/inifile.h"
#include "project/buttonstates.h"
#include "project/projectkeys.h"
#include "ui/aboutbox.h"
#include "ui/applylanguage.h"
#include "ui/colortext.h"
#include "ui/commandkeys.h"
#include "ui/feedback.h"
#include "ui/flowlayout.h"
#include "ui/galleryform.h"
#include "ui/helpwindow.h"
#include "ui/hints.h"
#include "ui/icons.h"
#include "ui/previewform.h"
#include "ui/radiogroup.h"
#include "ui/saveallentries.h"
#include "ui/workarea.h"
#include "ui/zandelview.h"
#include "ui/zoomcontrols.h"
#include "ui_mainform.h"

namespace {

// QColor::fromRgb ignores the alpha byte of the pixel value it is given, so the colour is opaque
// whatever that byte holds.
QColor ToQColor(TColor c) {
    return QColor::fromRgb(raster::PixelOf(c));
}

// Puts the number in place of every "%s" of the translated text: "quality %s" with 75 becomes
// "quality 75". A translation without "%s" comes back unchanged, so its label shows no number.
QString WithNumber(const LangText& text, int value) {
    QString s = LangMessage(text);
    s.replace(QStringLiteral("%s"), QString::number(value));
    return s;
}

// Puts a shared colour group into one of its places, a layout on a tab or inside a group;
// adding it there takes it out of the layout and the parent it had.
void PlaceGroup(QWidget* group, QBoxLayout* place) {
    // Adding a group to the layout it is in already would move it to the end, behind its
    // neighbours, so a group in its place is left alone.
    if (place->indexOf(group) >= 0) return;
    place->addWidget(group, 0, Qt::AlignTop);
    // Qt hides a widget when its parent changes, so a moved group has to be shown again.
    group->show();
}

// Puts `child` into the placeholder widget, filling it.
void Fill(QWidget* placeholder, QWidget* child) {
    // A widget takes one layout. A placeholder can therefore be filled once; a second layout made
    // for the same widget would not be installed.
    auto* layout = new QHBoxLayout(placeholder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

}  // namespace

// The order of the steps matters. setupUi makes the widgets everything else reaches through ui_.
// The work area and the captions editor must exist before the Build and Bind methods connect to
// them. The startup settings are read last, when the controls and the project's signals are in
// place.
TMainForm::TMainForm(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::TMainForm>()),
      settings_(std::make_unique<IniFile>(SettingsFilePath())),
      arguments_(arguments) {
    ui_->setupUi(this);
    setAcceptDrops(true);

    // The work area with the button, below the format tool bar.
    workArea_ = new WorkArea(&state_.Button(), ui_->_workAreaHost);
    Fill(ui_->_workAreaHost, workArea_);
    ui_->Panel4Layout->setStretchFactor(ui_->_workAreaHost, 1);
    // The second pane takes the room gained when the window grows; the first keeps its size until
    // the user drags the splitter.
    ui_->Splitter1->setStretchFactor(1, 1);
    ui_->Splitter1->setSizes({239, 260});
    // With alpha edges on, the work area shows the alpha a page will see.
    workArea_->View()->SetAlphaKeySource(
        [this](const ButtonStyle& style) { return AlphaKeyOf(style, state_.Export()); });
    // The button being edited is the project's own; another state is shown in its style.
    workArea_->View()->SetStyleSource([this]() -> std::optional<ButtonStyle> {
        // The state is worked out at each call and not stored, so a change of the state to show
        // needs no more than a repaint of the view.
        const ButtonState shown = ShownState();
        if (shown == state_.EditedState()) return std::nullopt;
        return StateStyle(state_, shown);
    });
    connect(workArea_->View(), &ZandelView::renderFailed, this,
            [this](const QString& text) { ShowError(text); });

    // The captions editor.
    captions_ = new CaptionsEditor(ui_->_captionsHost);
    captions_->setObjectName(QStringLiteral("_MoreCaptions"));
    Fill(ui_->_captionsHost, captions_);

    ui_->ProgressBar1->hide();
    // The tool bars never widen the window: the command bar may be cut on a narrow one,
    // the format bar begins another row.
    ui_->Panel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* formatBar = new FlowLayout;
    formatBar->TakeItems(ui_->Panel21Layout);
    // Qt refuses setLayout on a widget that still has a layout. The form's own layout is emptied
    // by TakeItems and must be deleted before the new one can be set.
    delete ui_->Panel21Layout;
    // ui_ keeps a pointer to the deleted layout; cleared, it cannot be followed by mistake.
    ui_->Panel21Layout = nullptr;
    ui_->Panel21->setLayout(formatBar);
    ui_->Panel21->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui_->StatusBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    ui_->LLPalette->hide();
    ui_->_RGBMPoptions->hide();
    ui_->_RGBMPoptions->SetItemIndex(2);
    // RefreshControls selects an entry by the project's AntiAliasIndex, so the position in this
    // list carries the meaning. A new entry in the middle would shift what the later indices show.
    ui_->cbAntiAliasFont->addItems({"none", "good", "better", "best", "superb"});
    // The format choice has an item per format, in index order.
    QStringList formats;
    for (const FormatInfo& f : Formats()) formats << QString::fromLatin1(f.choice);
    // The column count below is rounded up: 5 formats give (5 + 4) / 5 = 1 column, 6 give 10 / 5 =
    // 2.
    ui_->_RGSaveAs->SetItems(formats);
    // At most five a column, as high as the GIF colour reduction beside it.
    ui_->_RGSaveAs->SetColumns((int(formats.size()) + 4) / 5);
    // Labels show texts of language files and messages with values put in: never markup.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->textFormat() == Qt::AutoText) label->setTextFormat(Qt::PlainText);
    // Tool buttons show pictures; their texts stay as names for translators.
    for (QToolButton* b : findChildren<QToolButton*>()) {
        const QIcon icon = ToolIcon(b->objectName());
        // A button ToolIcon has no picture for keeps its text and the style the form gave it.
        if (icon.isNull()) continue;
        b->setIcon(icon);
        b->setIconSize(QSize(20, 20));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setMinimumSize(QSize(25, 25));
    }

    setWindowIcon(AppIcon());
    // BuildStatusBar makes panels_ and feedback_, which handlers connected here use when they run.
    // MoveColorGroups clears a panel as well, and BindControls connects it, so the status bar has
    // to come before the bindings.
    BuildSlots();
    BuildStatusBar();
    BuildMenus();
    BindControls();
    BindToolBar();
    BindStateControls();
    BindZoomControls(this, *ui_, workArea_);
    BuildUndo();

    connect(&state_, &ProjectState::titleChanged, this, &QWidget::setWindowTitle);
    connect(&state_, &ProjectState::modifiedChanged, this, [this](bool on) {
        panels_[1]->setText(on ? QStringLiteral(" changed") : QString());
        if (on) ui_->BtnInfo->setStatusTip(QStringLiteral("get file size (visible in hint)"));
        UpdateSizePanel();
        ShowStates();
    });
    // valuesChanged brings a full refresh of the window. A change of a single key comes as
    // keyChanged, which BindControls connects to ShowKey.
    connect(&state_, &ProjectState::valuesChanged, this, &TMainForm::RefreshControls);
    state_.SetWarningHandler([this](const QString& w) { ShowError(w); });

    preview_ = new TPreview_Form(*settings_, this);
    // The page is put together when the preview asks for it, so it has the captions, format and
    // style sheet choice of that moment.
    preview_->SetPageSource([this] {
        // The page has the normal canvas, also while a state is edited.
        const TColor canvas = ParseColor(state_.FileValue(ProjectKeyOf("colors", "canvas")));
        return PageInput{captions_->Lines(), canvas, state_.Export().format, app_.tempPath,
                         state_.Export().css};
    });

    // Every control shows its hint as a tool tip too; a language file's hints replace both.
    GiveHints(this);
    ShowHintsAsToolTips(this);

    BuildLanguageMenu(false);
    recent_.Load(registry_);
    BuildRecentMenu();
    ReadStartupSettings();
}

// The child widgets are deleted by the base class, after members such as state_ and slots_ are
// gone. A signal from a dying widget would then run a handler that uses destroyed members, so the
// connections are cut here while everything still exists.
TMainForm::~TMainForm() {
    // Closing the window moves the focus and ends the fields' editing once this is no main
    // window any more: nothing the widgets signal from here on reaches it.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // findChildren goes through all levels, and disconnect(this) also cuts the lambdas, because
    // they were connected with this window as their context object.
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
    // The history goes before the menu entries it names its steps in.
    undo_->disconnect(this);
    delete undo_;
    undo_ = nullptr;
}

// ---------------------------------------------------------------------------------------
// Colour slots

void TMainForm::BuildSlots() {
    // The lambdas in the table hold these references for the life of the window, so Button() must
    // go on giving the same object. The work area relies on that too: it was given the button's
    // address.
    TZandel& b = state_.Button();
    ProjectState& s = state_;
    struct Def {
        // One row describes a slot: the placeholder it fills, the names of its swatch and button,
        // its title, and how its colour is read and written.
        QWidget* host;
        const char* swatch;
        const char* button;
        const char* title;
        std::function<TColor()> get;
        std::function<void(TColor)> set;
    };
    // Colours are read from the button, the canvas from the project. Writing goes through the
    // project's setters and not the button's, so that the project takes part in each change.
    const Def defs[] = {
        {ui_->_slotFont, "Panel7", "BtnFontColor", "current color: font color",
         [&b] { return b.Font().color; }, [&s](TColor c) { s.SetFontColor(c); }},
        {ui_->_slotBackground, "Panel8", "BtnBackGround", "current color: button background color",
         [&b] { return b.Color(); }, [&s](TColor c) { s.SetFaceColor(c); }},
        {ui_->_slotCanvas, "Panel9", "BtnCanvas", "current color: canvas color",
         [&s] { return s.CanvasColor(); }, [&s](TColor c) { s.SetCanvasColor(c); }},
        {ui_->_slotBevelUp, "Panel6", "BtnBevelUp", "current color: bevel upper color",
         [&b] { return b.BevelUpperColor(); }, [&s](TColor c) { s.SetBevelUpperColor(c); }},
        {ui_->_slotBevelDown, "Panel10", "BtnBevelDown", "current color: bevel down color",
         [&b] { return b.BevelDownColor(); }, [&s](TColor c) { s.SetBevelDownColor(c); }},
        {ui_->_slotTSLower, "Panel11", "BtnTSColorUp", "current color: text style lower color",
         [&b] { return b.ShadowUpperColor(); }, [&s](TColor c) { s.SetShadowUpperColor(c); }},
        {ui_->_slotTSUpper, "Panel12", "BtnTSColorDown", "current color: text style upper color",
         [&b] { return b.ShadowLowerColor(); }, [&s](TColor c) { s.SetShadowLowerColor(c); }},
        {ui_->_slotGradBegin, "Panel13", "BtnBeginGrad", "current color: gradient begin color",
         [&b] { return b.ColorBegin(); }, [&s](TColor c) { s.SetGradientBegin(c); }},
        {ui_->_slotGradEnd, "Panel14", "BtnEndGrad", "current color: gradient end color",
         [&b] { return b.ColorEnd(); }, [&s](TColor c) { s.SetGradientEnd(c); }},
        {ui_->_slotGradTBegin, "Panel15", "BtnBeginGradT",
         "current color: text gradient begin color", [&b] { return b.BeginClrText(); },
         [&s](TColor c) { s.SetGradientTextBegin(c); }},
        {ui_->_slotGradTEnd, "Panel16", "BtnEndGradT", "current color: text gradient end color",
         [&b] { return b.EndClrText(); }, [&s](TColor c) { s.SetGradientTextEnd(c); }},
        {ui_->_slotBorder, "Panel17", "BtnBorder", "current color: border color",
         [&b] { return b.BorderColor(); }, [&s](TColor c) { s.SetBorderColor(c); }},
        {ui_->_slot3D, "Panel18", "Btn3DColor", "current color: 3D style color",
         [&b] { return b._3DColor(); }, [&s](TColor c) { s.Set3DColor(c); }},
        {ui_->_slotShadow, "Panel19", "BtnShadowColor", "current color: shadow color",
         [&b] { return b.ShadowColor(); }, [&s](TColor c) { s.SetShadowColor(c); }},
        {ui_->_slotMatte, "Panel20", "BtnMatte", "current color: matte color",
         [&b] { return b.ShapeMatte(); }, [&s](TColor c) { s.SetShapeMatte(c); }},
        {ui_->_slotDropShadow, "Panel22", "BtnDropShadowColor", "current color: drop shadow color",
         [&b] { return b.DropShadowColor(); }, [&s](TColor c) { s.SetDropShadowColor(c); }},
    };
    // The handlers below hold an index into slots_, and SlotBySwatch hands out pointers into it.
    // Nothing may be added or removed after this method, or those pointers would dangle.
    slots_.reserve(std::size(defs));
    for (const Def& d : defs) {
        auto* widget = new ColorSlot(QString::fromLatin1(d.swatch), QString::fromLatin1(d.button),
                                     &dragState_, d.host);
        Fill(d.host, widget);
        slots_.push_back(Slot{widget, QString::fromLatin1(d.title), d.get, d.set});
        // The hints reuse the title without its prefix: "current color: font color" leaves "font
        // color", and the button's hint reads "choose the font color in the colour dialog".
        const QString what = QString::fromLatin1(d.title).remove(QStringLiteral("current color: "));
        widget->Button()->setStatusTip(
            QStringLiteral("choose the %1 in the colour dialog").arg(what));
        widget->Swatch()->setStatusTip(
            QStringLiteral("%1: click to type a colour, drag it onto another colour, right press "
                           "for the colour editor")
                .arg(what));
    }
    // The handlers capture the index by value and look the slot up when they run, so no reference
    // into the growing vector is kept.
    for (size_t i = 0; i < slots_.size(); ++i) {
        ColorSlot* widget = slots_[i].widget;
        connect(widget, &ColorSlot::dialogRequested, this, [this, i] { ColorClick(slots_[i]); });
        connect(widget->Swatch(), &ColorSwatch::colorDropped, this,
                [this, i](TColor c) { ApplySlotColor(slots_[i], c); });
        // A typed colour takes the same way as a dropped one, so both are refused during an export
        // and both are recorded as a step.
        connect(widget, &ColorSlot::colorEntered, this,
                [this, i](TColor c) { ApplySlotColor(slots_[i], c); });
        connect(widget, &ColorSlot::entryRefused, this, [this](const QString& text) {
            feedback_->ShowMessage(FillPlaceholders(LangMessage(kMsgNotAColour), {text}));
        });
        connect(widget->Swatch(), &ColorSwatch::editRequested, this, [this, i] {
            emit editColorsRequested(slots_[i].widget->Swatch(), slots_[i].title);
        });
    }
}

// Finds a slot by the object name of its swatch, comparing case-sensitively. The result points
// into slots_ and is null when no swatch has the name, so callers must test it.
TMainForm::Slot* TMainForm::SlotBySwatch(const QString& swatchName) {
    for (Slot& s : slots_)
        if (s.widget->Swatch()->objectName() == swatchName) return &s;
    return nullptr;
}

// The common end of the colour dialog, typed colours and drops. It is refused during an export;
// otherwise the setter and the swatch change together inside one recorded edit.
void TMainForm::ApplySlotColor(Slot& slot, TColor color) {
    // The colour editor and drops on a swatch reach the slot while its controls are off.
    if (RefusedWhileExporting()) return;
    // The id -1 keeps the edit a step of its own, never merged with the one before. The lambda
    // holds references to the parameters, so RecordEdit has to call it before it returns.
    RecordEdit(-1, QString(), [&] {
        slot.set(color);
        slot.widget->Swatch()->SetColor(color);
    });
}

// The dialog opens on the slot's present colour. Cancelling gives no value, and then nothing is
// applied or recorded.
void TMainForm::ColorClick(Slot& slot) {
    if (RefusedWhileExporting()) return;
    emit colorDialogOpening();
    if (const auto chosen = Dialogs().color(this, slot.get())) ApplySlotColor(slot, *chosen);
}

// Reads every slot's colour again through its getter. The work area's canvas is set here too,
// since it is no swatch and would otherwise keep the old colour.
void TMainForm::RefreshSwatches() {
    for (Slot& s : slots_) s.widget->Swatch()->SetColor(s.get());
    workArea_->SetCanvasColor(ToQColor(state_.CanvasColor()));
}

// ---------------------------------------------------------------------------------------
// Status bar, hints, theme

void TMainForm::BuildStatusBar() {
    // Minimum widths by panel index: 0 has the button's size, 1 the word "changed", 2 the hints,
    // and 3 and 4 the progress and refusal texts. Panel 4 gets stretch 1 and so takes the spare
    // room.
    const int widths[5] = {50, 75, 250, 125, 150};
    for (int i = 0; i < 5; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setTextFormat(Qt::PlainText);  // hints come from language files
        panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panels_[i]->setMinimumWidth(widths[i]);
        ui_->StatusBar->addWidget(panels_[i], i == 4 ? 1 : 0);
    }
    // The word after a command takes the room of the hint, progress and refusal panels
    // while it shows; they go on taking their texts meanwhile.
    feedback_ = new FeedbackPanel(this);
    // Index 2 puts it between "changed" and the hint panel, in the place it takes over. The panels
    // are reached through panels_ and not by their position in the bar, so their indices stay
    // valid.
    ui_->StatusBar->insertWidget(2, feedback_, 1);
    connect(feedback_, &FeedbackPanel::shownChanged, this, [this](bool shown) {
        for (int i = 2; i < 5; ++i) panels_[i]->setVisible(!shown);
    });
    connect(workArea_, &WorkArea::sizeText, panels_[0], &QLabel::setText);
    connect(workArea_, &WorkArea::coveredText, panels_[2], &QLabel::setText);
    contrastBadge_ = new QLabel(this);
    contrastBadge_->setTextFormat(Qt::PlainText);
    contrastBadge_->setObjectName(QStringLiteral("ContrastBadge"));
    ui_->StatusBar->addPermanentWidget(contrastBadge_);
    connect(workArea_->View(), &ZandelView::contrastChanged, this, &TMainForm::ShowContrastBadge);
    // The signal tells of changes only, so the badge is set once by hand to begin in the right
    // state.
    ShowContrastBadge();
}

// Shows the view's measured contrast. Without a measurement the optional is empty and the badge is
// hidden; a value that misses AA gives the warning colours.
void TMainForm::ShowContrastBadge() {
    const std::optional<CaptionContrast>& contrast = workArea_->View()->Contrast();
    contrastBadge_->setText(ContrastText(contrast));
    // A narrow window cuts the badge short; its tool tip holds the whole text.
    contrastBadge_->setToolTip(contrastBadge_->text());
    contrastBadge_->setVisible(contrast.has_value());
    // A figure below AA stands out: white on dark red (7.7:1 itself).
    const bool low = contrast && !contrast->MeetsAA();
    contrastBadge_->setProperty("low", low);
    // Going back to an empty style sheet takes the warning colours off again once the contrast is
    // sufficient.
    contrastBadge_->setStyleSheet(
        low ? QStringLiteral("QLabel { background: #A4001D; color: #FFFFFF; border-radius: 3px; "
                             "padding: 0 4px; }")
            : QString());
}

bool TMainForm::event(QEvent* e) {
    // Hints go to status panel 2 instead of replacing the status bar's panels.
    if (e->type() == QEvent::StatusTip) {
        // A hint can arrive before BuildStatusBar has made the panel; it is then dropped.
        // Returning true keeps QMainWindow from showing the tip as a message of its own over the
        // panels.
        if (panels_[2]) panels_[2]->setText(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

// The work area's sizeText signal writes to the same panel. This call puts the button's own size
// back after a refresh or a change of the modified flag.
void TMainForm::UpdateSizePanel() {
    panels_[0]->setText(SizeText(state_.Button().Width(), state_.Button().Height()));
}

void TMainForm::SetModified(bool on) {
    state_.SetModified(on);
}

// Sets the window's style sheet and then colours the labels through their palettes. The loop
// reaches the labels that exist at the call, so labels made later need another call.
void TMainForm::ApplyUITheme() {
    setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid #AEAEAE; border-radius: 5px; margin-top: 8px; padding-top: "
        "4px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: #003AB3; }"
        "QTabBar::tab { color: #535353; padding: 3px 10px; }"
        "QTabBar::tab:selected { color: #003AB3; }"
        "QSplitter::handle { background: #3090CF; }"
        "QFrame#Panel1 { border-top: 1px solid #FFFFFF; border-bottom: 1px solid #AEAEAE; }"
        "QPushButton[flat=\"true\"] { border: 1px solid #AEAEAE; border-radius: 3px; padding: 2px "
        "6px; }"
        "QPushButton[flat=\"true\"]:hover { border-color: #8C8C8C; background: #E8EEF6; }"));
    // Labels take the theme's colour, except those whose name begins with "LL".
    for (QLabel* l : findChildren<QLabel*>()) {
        // The status panels are left out as well and keep the palette they have.
        if (l->objectName().startsWith(QStringLiteral("LL")) ||
            l->objectName().startsWith("StatusPanel"))
            continue;
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(0x3E, 0x3E, 0x3E));
        l->setPalette(p);
    }
}

// Tries three things in turn: index.html in the program's own help window, the .chm file in
// whatever the desktop opens it with, and at last a message naming the .chm path. File names are
// appended directly, so HelpFolder has to end with a separator.
void TMainForm::BtnHelpClick() {
    const QString folder = HelpFolder();
    const QString guide = folder + QStringLiteral("index.html");
    if (QFileInfo(guide).isFile()) {
        // The window is made at the first use and kept, so later calls bring their page to the
        // same one.
        if (!help_) help_ = new HelpWindow(this);
        help_->ShowPage(guide);
        return;
    }
    const QString chm = QDir::toNativeSeparators(folder + QStringLiteral("Brevin.chm"));
    if (QFileInfo::exists(chm) && QDesktopServices::openUrl(QUrl::fromLocalFile(chm))) return;
    Dialogs().message(this, QMessageBox::Information, QStringLiteral("Brevin"),
                      QStringLiteral("Cannot open %1").arg(chm), QMessageBox::Ok);
}

// ---------------------------------------------------------------------------------------
// Menus

void TMainForm::BuildMenus() {
    Ui::TMainForm& u = *ui_;
    saveMenu_ = new QMenu(this);
    saveMenu_->setObjectName(QStringLiteral("SaveMenu"));
    saveMenu_->addActions({u.saveproject2, u.saveprojectas2, u.saveonebutton2, u.saveallbuttons2,
                           u.saveallbuttonsbmp3, u.saveallbuttonsgifnonLZW1, u.saveallbuttonsjpg2});
    u.BtnSave->setMenu(saveMenu_);
    // The arrow opens the menu, while a click on the button itself still gives clicked, which
    // BindToolBar connects to saving the project.
    u.BtnSave->setPopupMode(QToolButton::MenuButtonPopup);

    popupMenu1_ = new QMenu(this);
    popupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    // The picture's menu undoes and redoes too, as the Edit menu does.
    popupMenu1_->addActions({u.Undo1, u.Redo1});
    popupMenu1_->addSeparator();
    popupMenu1_->addActions({u.loadproject1, u.saveproject3, u.saveprojectas3});
    popupMenu1_->addSeparator();
    popupMenu1_->addActions({u.savebutton1, u.saveallbuttonsgif1, u.saveallbuttonsbmp1,
                             u.saveallbuttonsgifnonLZW2, u.saveallbuttonsjpg3});
    popupMenu1_->addSeparator();
    popupMenu1_->addActions({u.previewbuttons2, u.copytoclipboard1});

    // The notification-area icon's menu; dismissing it leaves the icon in place.
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName(QStringLiteral("TrayPopupMenu"));
    QAction* restore = trayMenu_->addAction(QStringLiteral("restore Brevin"));
    restore->setObjectName(QStringLiteral("RestoreBrevin1"));
    connect(restore, &QAction::triggered, this, &TMainForm::RestoreFromTray);
    QAction* exit = trayMenu_->addAction(QStringLiteral("exit"));
    exit->setObjectName(QStringLiteral("TrayExit1"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    // QMenu::popup takes screen coordinates, so the signal has to deliver the point in those. The
    // call returns at once and does not wait for a choice.
    connect(workArea_, &WorkArea::pictureMenuRequested, this,
            [this](const QPoint& at) { popupMenu1_->popup(at); });

    // Save-all entries select their format first; the choice stays selected. These are the
    // classic entries of mainform.ui; a format without one gets its entry in the Files menu
    // from the format table.
    using F = ImageFormat;
    // Go by the format in each pair and not by the action's name: saveallbuttonsgif1 saves PNG,
    // and the GIF entries are the ones with nonLZW in their names.
    const std::vector<SaveAllEntry> classic = {
        {u.saveallbuttons1, F::Png},          {u.saveallbuttonsbmp2, F::Bmp},
        {u.saveallbuttonsnonLZW1, F::Gif},    {u.saveallbuttonsjpg1, F::Jpeg},
        {u.saveallbuttons2, F::Png},          {u.saveallbuttonsbmp3, F::Bmp},
        {u.saveallbuttonsgifnonLZW1, F::Gif}, {u.saveallbuttonsjpg2, F::Jpeg},
        {u.saveallbuttonsgif1, F::Png},       {u.saveallbuttonsbmp1, F::Bmp},
        {u.saveallbuttonsgifnonLZW2, F::Gif}, {u.saveallbuttonsjpg3, F::Jpeg},
        {u.saveallbuttonswebp1, F::Webp},
    };
    // The returned list has to hold the classic pairs too, since this loop gives them their
    // handler. The format is copied by "format = format", so each action keeps its own after the
    // loop has moved on.
    for (const auto& [action, format] : AddMissingSaveAllEntries(u.Files1, this, classic))
        connect(action, &QAction::triggered, this,
                [this, format = format] { SaveAllButtonsAs(format); });
    // "Save All Buttons" in the format chosen on the window.
    QAction* saveAllCurrent = new QAction(QStringLiteral("Save All Buttons"), this);
    saveAllCurrent->setObjectName(QStringLiteral("saveallbuttonscurrent1"));
    u.Files1->insertAction(u.saveallbuttons1, saveAllCurrent);
    connect(saveAllCurrent, &QAction::triggered, this, &TMainForm::SaveAllButtons);

    // The platform's usual keys, on the menu bar's entries (the menus show them). The
    // copy command lives in the picture's menu, so the window holds it for its key; a
    // text field with the focus keeps its own copy key.
    // A desktop without a binding for a key gets the common one.
    const auto keys = [](QAction* action, QKeySequence::StandardKey key, QKeyCombination common) {
        const QList<QKeySequence> bound = QKeySequence::keyBindings(key);
        // All bindings the platform lists are set, not just the first, so a second usual key for
        // the same command works too.
        action->setShortcuts(bound.isEmpty() ? QList<QKeySequence>{common} : bound);
    };
    keys(u.openfile1, QKeySequence::Open, Qt::CTRL | Qt::Key_O);
    keys(u.saveproject1, QKeySequence::Save, Qt::CTRL | Qt::Key_S);
    keys(u.saveprojectas1, QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    keys(u.exit1, QKeySequence::Quit, Qt::CTRL | Qt::Key_Q);
    keys(u.help2, QKeySequence::HelpContents, QKeyCombination(Qt::Key_F1));
    keys(u.copytoclipboard1, QKeySequence::Copy, Qt::CTRL | Qt::Key_C);
    QAction* gallery = NewFromGalleryEntry(u.Files1, u.openfile1, this);
    keys(gallery, QKeySequence::New, Qt::CTRL | Qt::Key_N);
    connect(gallery, &QAction::triggered, this, &TMainForm::NewFromGalleryClick);
    saveAllCurrent->setShortcut(Qt::CTRL | Qt::Key_E);
    // Fields would take Ctrl+E as "end of line", and one has the focus almost always.
    KeepKeysForCommand(this, saveAllCurrent);
    addAction(u.copytoclipboard1);

    // A command that stands in several menus has a separate action in each. The loops here connect
    // every twin to the same method; a new twin must be added to its loop or it will do nothing.
    for (QAction* a : {u.openfile1, u.loadproject1})
        connect(a, &QAction::triggered, this, &TMainForm::BtnLoadProjectClick);
    for (QAction* a : {u.saveproject1, u.saveproject2, u.saveproject3})
        connect(a, &QAction::triggered, this, &TMainForm::BtnSaveProjectClick);
    for (QAction* a : {u.saveprojectas1, u.saveprojectas2, u.saveprojectas3})
        connect(a, &QAction::triggered, this, &TMainForm::BtnSaveProjectAsClick);
    for (QAction* a : {u.savebutton2, u.saveonebutton2, u.savebutton1})
        connect(a, &QAction::triggered, this, &TMainForm::SaveOneButton);
    for (QAction* a : {u.previewbuttons1, u.previewbuttons2})
        connect(a, &QAction::triggered, this, &TMainForm::PreviewButtons);
    connect(u.copytoclipboard1, &QAction::triggered, this, &TMainForm::CopyToClipboard);
    connect(u.GetSettingsfromVersion4, &QAction::triggered, this,
            &TMainForm::GetSettingsfromVersion4Click);
    connect(u.SetTemporaryFilePath1, &QAction::triggered, this,
            &TMainForm::SetTemporaryFilePath1Click);
    connect(u.about1, &QAction::triggered, this, [this] {
        TAboutBoxForm about(LanguageFolders(), this);
        about.exec();
    });
    connect(u.exit1, &QAction::triggered, this, &QWidget::close);
    connect(u.help2, &QAction::triggered, this, &TMainForm::BtnHelpClick);
}

// ---------------------------------------------------------------------------------------
// Control bindings

namespace {

// Calls `end` when the mouse button is released over the watched widget.
class RunEnd : public QObject {
  public:
    // The filter is a child of the widget it watches, so it is deleted together with it.
    RunEnd(QObject* parent, std::function<void()> end) : QObject(parent), end_(std::move(end)) {}
    // Returning false lets the event go on to the widget, which still needs the release to stop
    // stepping.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) end_();
        return false;
    }

  private:
    std::function<void()> end_;
};

// The merge ids of the name fields' steps, beyond those of the bound controls.
constexpr int kPrefixStep = 10001, kSuffixStep = 10002, kUserNameStep = 10003;

}  // namespace

// Ties a control to a project value: get supplies what ShowBound displays, and set runs inside
// RecordEdit when the user changes the control. The key may be null; the control then follows full
// refreshes but not keyChanged. Keys are compared by address, so the pointer has to be to a
// lasting entry of the key table.
void TMainForm::Bind(QWidget* control, std::function<int()> get, std::function<void(int)> set,
                     const ProjectKey* key, std::function<QString()> step) {
    // Each edit is a step of the document; a spin box's or a slider's run of changes (a
    // drag, a held arrow, a number typed) is one, until it is finished or released.
    // The name in the language in use when the edit is made.
    const auto name = [step = std::move(step), key] {
        // A step name given by the caller comes before the key's name. It is asked for at each
        // edit, so a change of language takes effect without binding again.
        return step ? step() : key ? KeyStepName(*key) : QString();
    };
    // Ids are counted in binding order: with four controls bound, a spin box gets 4 + 1 = 5 and a
    // check box -1. They must stay below kPrefixStep, or a control's run could merge with the
    // typing in a name field.
    const int id = qobject_cast<QSpinBox*>(control) || qobject_cast<QSlider*>(control)
                       ? int(bindings_.size()) + 1
                       : -1;
    const auto edited = [this, set, name, id](int v) {
        // A check box sends a bool, which arrives here as 0 or 1. During a full refresh nothing is
        // recorded.
        if (!refreshing_) RecordEdit(id, name(), [&] { set(v); });
    };
    if (auto* box = qobject_cast<QSpinBox*>(control)) {
        connect(box, &QSpinBox::valueChanged, this, edited);
        // Edits with the same id merge within one session. Raising the number makes the next
        // change of this box begin a new step.
        connect(box, &QSpinBox::editingFinished, this, [this] { ++mergeSession_; });
        // A click on an arrow ends its run: held, it is one step; clicked twice, two.
        box->installEventFilter(new RunEnd(box, [this] { ++mergeSession_; }));
    } else if (auto* bar = qobject_cast<QSlider*>(control)) {
        connect(bar, &QSlider::valueChanged, this, edited);
        connect(bar, &QSlider::sliderReleased, this, [this] { ++mergeSession_; });
    } else if (auto* check = qobject_cast<QCheckBox*>(control))
        connect(check, &QCheckBox::toggled, this, edited);
    else if (auto* group = qobject_cast<TRadioGroup*>(control))
        connect(group, &TRadioGroup::clicked, this, edited);
    else if (auto* list = qobject_cast<QComboBox*>(control))
        connect(list, &QComboBox::currentIndexChanged, this, edited);
    else
        Q_ASSERT(!"a control that cannot be bound");
    // Added last, because the id above was counted from the size before this entry.
    bindings_.push_back({control, std::move(get), key});
}

std::vector<QWidget*> TMainForm::BoundControls() const {
    std::vector<QWidget*> out;
    for (const Binding& b : bindings_) out.push_back(b.control);
    return out;
}

// Writes the project's value into the control with its signals blocked, so no edit comes of it.
// Whatever depends on those signals does not run either, so callers must update the tool buttons
// and labels themselves.
void TMainForm::ShowBound(const Binding& b) {
    const QSignalBlocker block(b.control);
    const int v = b.get();
    // A control that shows the value already is left alone (a number being typed keeps its
    // caret).
    if (auto* box = qobject_cast<QSpinBox*>(b.control)) {
        if (box->value() != v) box->setValue(v);
    } else if (auto* bar = qobject_cast<QSlider*>(b.control)) {
        if (bar->value() != v) bar->setValue(v);
    } else if (auto* check = qobject_cast<QCheckBox*>(b.control)) {
        // Any value other than 0 counts as checked; comparing as bool keeps a value such as 2 from
        // looking like a difference.
        if (check->isChecked() != (v != 0)) check->setChecked(v != 0);
    } else if (auto* group = qobject_cast<TRadioGroup*>(b.control)) {
        if (group->ItemIndex() != v) group->SetItemIndex(v);
    } else if (auto* list = qobject_cast<QComboBox*>(b.control)) {
        if (list->currentIndex() != v) list->setCurrentIndex(v);
    }
}

void TMainForm::ShowBound() {
    for (const Binding& b : bindings_) ShowBound(b);
}

// Answers keyChanged. After an edit in a control the signal comes back to that same control, which
// shows the value already and is left alone, so the circle ends here. During a full refresh it
// does nothing, since RefreshControls shows everything anyway.
void TMainForm::ShowKey(const ProjectKey& key) {
    if (refreshing_) return;
    Ui::TMainForm& u = *ui_;
    const ProjectState& s = state_;
    // The controls that show the key, then the views that follow from the controls.
    for (const Binding& b : bindings_)
        if (b.key == &key) ShowBound(b);
    // Writing an equal text would move the caret to the end while the user is typing in the middle
    // of a word.
    const auto showText = [](QLineEdit* edit, const QString& text) {
        if (edit->text() != text) edit->setText(text);
    };
    const QString name = StateKeyName(key);
    if (key.type == KeyType::Colour) {
        // One colour key refreshes all swatches, so the key need not be matched to its slot.
        RefreshSwatches();
    } else if (name == QLatin1String("font.name")) {
        // Unblocked, setCurrentFont would give currentFontChanged and record showing the font as a
        // new edit.
        const QSignalBlocker block(u.cFontName);
        u.cFontName->setCurrentFont(QFont(s.Button().Font().name));
    } else if (name == QLatin1String("text.prefix")) {
        showText(u.EditPrefix, s.Naming().prefix);
    } else if (name == QLatin1String("text.suffix")) {
        showText(u.EditSuffix, s.Naming().suffix);
    } else if (name == QLatin1String("files.ufname")) {
        showText(u.FileNameEdit, s.Naming().userName);
    }
    FollowToolButtons();
    UpdateLabels();
    FollowWebControls();
}

void TMainForm::BindControls() {
    Ui::TMainForm& u = *ui_;
    ProjectState& s = state_;
    // The keys' controls, as the key table names them: what each shows and what its edits
    // do. The views that follow a change (tool buttons, labels, the web controls) follow
    // the project's keyChanged.
    for (const ProjectKey& key : ProjectKeys()) {
        // Keys without a control of their own in the table are passed over; some of them are bound
        // by hand further down.
        if (!key.control) continue;
        auto* control = findChild<QWidget*>(QString::fromLatin1(key.control));
        // A debug build stops when the table names a control the form lacks. A release build goes
        // on and leaves that key unbound.
        Q_ASSERT(control);
        if (!control) continue;
        // The lambdas and the binding keep the address of the table's entry, so the table must
        // live as long as the window and must not move its entries.
        Bind(
            control, [&s, &key] { return key.shown(s); }, [&s, &key](int v) { key.edit(s, v); },
            &key);
    }
    connect(&state_, &ProjectState::keyChanged, this, &TMainForm::ShowKey);

    // The size: a number typed and left is one step of both boxes.
    for (QSpinBox* box : {u.iButtonWidth, u.iButtonHeight})
        connect(box, &QSpinBox::editingFinished, this, [this] {
            // Whichever of the two boxes is left, both values are applied, so the pair goes into
            // the history together.
            RecordEdit(-1, StepText("size"), [this] {
                state_.SetWidthBox(ui_->iButtonWidth->value());
                state_.SetHeightBox(ui_->iButtonHeight->value());
            });
        });

    // The captions: typed lines are one step once the editor is left (mainform_undo.cpp).
    connect(captions_, &CaptionsEditor::textEdited, this,
            [this] { state_.SetCaptionList(captions_->Lines()); });
    connect(captions_, &CaptionsEditor::caretLineReleased, this,
            [this](const QString& text) { state_.Button().SetCaption(text); });

    // font and style
    connect(u.cFontName, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        // The family is taken from the font and nothing else; size and style stay as the project
        // has them.
        if (!refreshing_)
            RecordEdit(-1,
                       KeyStepName(ProjectKeyOf(QStringLiteral("font"), QStringLiteral("name"))),
                       [&] { state_.SetFontName(f.family()); });
    });
    connect(u.BtnSelectFont, &QPushButton::clicked, this, &TMainForm::SelectFont);

    // gradient
    connect(u.BtnSwapColors, &QPushButton::clicked, this, [this] {
        RecordEdit(-1, StepText("swap.gradient"), [&] { state_.SwapGradientColors(); });
    });
    connect(u.BtnSwapColorsText, &QPushButton::clicked, this, [this] {
        RecordEdit(-1, StepText("swap.gradientT"), [&] { state_.SwapGradientTextColors(); });
    });

    // textures
    connect(u.BtnLoadButtonBMP, &QPushButton::clicked, this, [this] { LoadTextureClick(true); });
    connect(u.BtnLoadTextBMP, &QPushButton::clicked, this, [this] { LoadTextureClick(false); });
    connect(u.BtnRemoveBitMapButton, &QPushButton::clicked, this,
            [this] { RemoveTextureClick(true); });
    connect(u.BtnRemoveBitMapText, &QPushButton::clicked, this,
            [this] { RemoveTextureClick(false); });

    // save and load: typing in a name field is one step until the field is left.
    connect(u.EditPrefix, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited comes from typing and not from setText, so the texts ShowKey and
        // RefreshControls put in do not return here as edits.
        RecordEdit(kPrefixStep, QString(), [&] { state_.SetPrefix(t); });
    });
    connect(u.EditSuffix, &QLineEdit::textEdited, this, [this](const QString& t) {
        RecordEdit(kSuffixStep, QString(), [&] { state_.SetSuffix(t); });
    });
    connect(u.FileNameEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        RecordEdit(kUserNameStep, QString(), [&] { state_.SetUserName(t); });
    });
    for (QLineEdit* edit : {u.EditPrefix, u.EditSuffix, u.FileNameEdit})
        connect(edit, &QLineEdit::editingFinished, this, [this] { ++mergeSession_; });

    // The controls of values no key of their own holds.
    const ProjectKey& scales = ProjectKeyOf(QStringLiteral("web"), QStringLiteral("scales"));
    for (const auto& [box, scale, step] :
         {std::tuple{u.CBScale2, 2, "web.scales.2"}, {u.CBScale3, 3, "web.scales.3"}})
        Bind(
            box, [&s, scale = scale] { return s.Export().scales.Has(scale); },
            [&s, scale = scale](int on) { s.SetScales(s.Export().scales.With(scale, on)); },
            &scales, [step = step] { return StepText(step); });
    // The four corners of the shape, each a corner of one key.
    const ProjectKey& corners = ProjectKeyOf(QStringLiteral("shape"), QStringLiteral("corners"));
    for (const auto& [box, corner] : {std::pair{u.CBCornerTopLeft, kCornerTopLeft},
                                      {u.CBCornerTopRight, kCornerTopRight},
                                      {u.CBCornerBottomRight, kCornerBottomRight},
                                      {u.CBCornerBottomLeft, kCornerBottomLeft}})
        Bind(
            box, [&s, corner = corner] { return int((s.Button().ShapeCorners() & corner) != 0); },
            [&s, corner = corner](int on) {
                // The corners are read at the moment of the edit, so the other three keep what
                // they have: with top left and top right on, unticking top left leaves just top
                // right.
                const unsigned now = s.Button().ShapeCorners();
                s.SetShapeCorners(on ? now | corner : now & ~unsigned(corner));
            },
            &corners);
    // This control and the next are bound without a key, so keyChanged never reaches them; a full
    // refresh shows their values.
    Bind(
        u._RGGIFColorRed, [&s] { return s.Export().gifReduction; },
        [&s](int i) { s.SetGifReduction(i); });
    Bind(
        u.PNGCompr, [&s] { return s.Export().pngLevel; }, [&s](int v) { s.SetPngLevel(v); });
    connect(u.BtnSaveProject, &QPushButton::clicked, this, &TMainForm::BtnSaveProjectClick);
    connect(u.BtnSaveProjectAs, &QPushButton::clicked, this, &TMainForm::BtnSaveProjectAsClick);
    connect(u.BtnLoadProject, &QPushButton::clicked, this, &TMainForm::BtnLoadProjectClick);
    connect(u.BtnSaveButton, &QPushButton::clicked, this, &TMainForm::SaveOneButton);
    connect(u.BtnSaveAll, &QPushButton::clicked, this, &TMainForm::SaveAllButtons);

    connect(u.PageControl1, &QTabWidget::currentChanged, this, &TMainForm::MoveColorGroups);
    connect(workArea_, &WorkArea::sizeChosen, this, [this](int w, int h) {
        RecordEdit(-1, StepText("size"), [&] {
            ui_->iButtonWidth->setValue(w);
            ui_->iButtonHeight->setValue(h);
        });
    });
    connect(workArea_, &WorkArea::repositionEnabled, u.BtnReposition, &QWidget::setEnabled);
}

void TMainForm::BindToolBar() {
    Ui::TMainForm& u = *ui_;
    // A tool button that chooses an item of a key's radio group is the group's edit.
    const auto choose = [this](QToolButton* button, const char* section, const char* name,
                               int item) {
        // The reference into the key table is looked up once here and kept by the click handler.
        const ProjectKey& key = ProjectKeyOf(QLatin1String(section), QLatin1String(name));
        connect(button, &QToolButton::clicked, this, [this, &key, item] {
            RecordEdit(-1, KeyStepName(key), [&] { key.edit(state_, item); });
        });
    };
    // The numbers in these tables are the item indices of the matching radio groups.
    // FollowToolButtons compares with the same numbers, so a change in one place has to be made in
    // the other.
    const std::pair<QToolButton*, int> hor[] = {
        {u.BtnTextLeftHor, 0}, {u.BtnTextCenterHor, 1}, {u.BtnTextRightHor, 2}};
    for (const auto& [b, i] : hor) choose(b, "dimensions", "halign", i);
    const std::pair<QToolButton*, int> ver[] = {
        {u.BtnTextLeftVer, 0}, {u.BtnTextCenterVer, 1}, {u.BtnTextRightVer, 2}};
    for (const auto& [b, i] : ver) choose(b, "dimensions", "valign", i);
    // Items 3 and 4 are the glossy looks; UpdateLabels relies on this when it tests for 3 or more.
    const std::pair<QToolButton*, int> look[] = {
        {u.BtnUp, 0}, {u.BtnDown, 1}, {u.BtnFlat, 2}, {u.BtNGlosUp, 3}, {u.BtnGlosDown, 4}};
    for (const auto& [b, i] : look) choose(b, "dimensions", "butup", i);
    // The order of the buttons differs from that of the items: none is item 0, although it stands
    // last here.
    const std::pair<QToolButton*, int> text[] = {
        {u.BtnTextUp, 1}, {u.BtnTextDown, 2}, {u.BtnTextNone, 0}};
    for (const auto& [b, i] : text) choose(b, "font", "style", i);
    // Toggling the check box leaves the edit to the box, so this handler records nothing itself.
    // FollowToolButtons copies the state of the box back to the button.
    connect(u.BtnBold, &QToolButton::clicked, this, [this] { ui_->CBBold->toggle(); });
    connect(u.BtnItalic, &QToolButton::clicked, this, [this] { ui_->CBItalic->toggle(); });
    connect(u.SpeedButton2, &QToolButton::clicked, this, &TMainForm::SelectFont);
    // click() does nothing on a disabled button, so the tool button can do no more than the button
    // on the tab.
    connect(u.BtnSwapColors1, &QToolButton::clicked, u.BtnSwapColors, &QPushButton::click);
    connect(u.BtnSwapColorsText1, &QToolButton::clicked, u.BtnSwapColorsText, &QPushButton::click);
    connect(u.BtnShadow, &QToolButton::clicked, this, [this](bool down) {
        const ProjectKey& key = ProjectKeyOf(QStringLiteral("shadow"), QStringLiteral("use"));
        RecordEdit(-1, KeyStepName(key), [&] { state_.SetUseShadow(down); });
        // A shadow the 3D style keeps off leaves the tool button as the box shows it.
        FollowToolButtons();
    });
    // Stepping through the captions changes which one the button shows, not the project's list. It
    // therefore goes to the button directly and leaves no step in the history.
    connect(u.BtnPrevCap, &QToolButton::clicked, this,
            [this] { state_.Button().SetCaption(navigator_.Previous(captions_->Lines())); });
    connect(u.BtnNextCap, &QToolButton::clicked, this,
            [this] { state_.Button().SetCaption(navigator_.Next(captions_->Lines())); });
    connect(u.BtnReposition, &QToolButton::clicked, workArea_, &WorkArea::Reposition);
    connect(u.BtnInfo, &QToolButton::clicked, this, &TMainForm::ProbeFileSize);

    // Command tool bar.
    connect(u.SpeedButton1, &QToolButton::clicked, u.openfile1, &QAction::trigger);
    connect(u.BtnSave, &QToolButton::clicked, u.saveproject1, &QAction::trigger);
    connect(u.BtnSaveAllButtons, &QToolButton::clicked, this, &TMainForm::SaveAllButtons);
    connect(u.BtnPreView, &QToolButton::clicked, u.previewbuttons1, &QAction::trigger);
    connect(u.BtnCopy2Clbrd, &QToolButton::clicked, u.copytoclipboard1, &QAction::trigger);
    connect(u.BtnUse, &QToolButton::clicked, this, &TMainForm::BtnUseClick);
    connect(u.BtnHelp, &QToolButton::clicked, this, &TMainForm::BtnHelpClick);
    connect(u.BtnQuit, &QToolButton::clicked, this, &QWidget::close);
}

void TMainForm::BindStateControls() {
    Ui::TMainForm& u = *ui_;
    ProjectState& s = state_;
    // These boxes have no key and name their steps themselves. After a change they are shown again
    // by a full refresh and not by ShowKey.
    for (const auto& [box, state] : {std::pair{u.CBHoverState, ButtonState::Hover},
                                     {u.CBPressedState, ButtonState::Pressed},
                                     {u.CBFocusState, ButtonState::Focus},
                                     {u.CBDisabledState, ButtonState::Disabled}})
        Bind(
            box, [&s, state = state] { return s.State(state).use; },
            [this, state = state](int on) {
                // A state switched off is no longer edited.
                if (!on && state_.EditedState() == state) state_.EditState(ButtonState::Normal);
                // This comes after the return to Normal above, so a state is no longer the edited
                // one when it is switched off.
                state_.SetStateUsed(state, on);
            },
            nullptr, [state = state] { return StateStepName(state); });
    // The radio item is the ButtonState value itself. The order of this group, of the enum and of
    // CBShowState has to be the same, because all three are converted by a plain cast.
    Bind(
        u.RGEditState, [&s] { return int(s.EditedState()); },
        [this](int i) { state_.EditState(ButtonState(i)); });
    connect(u.BtnFollowNormal, &QPushButton::clicked, this, [this] {
        // Without a selected row nothing happens. The key is copied out of the item for the call,
        // since resetting it may lead to ShowStates, which clears the list and deletes the item.
        if (const QListWidgetItem* item = ui_->LBOverrides->currentItem())
            RecordEdit(-1, StepText("follownormal"),
                       [&] { state_.ResetStateKey(item->data(Qt::UserRole).toString()); });
    });

    ZandelView* view = workArea_->View();
    // A repaint is enough: the view's style source asks ShownState, which reads this box. The
    // empty qOverload picks the update() without parameters.
    connect(u.CBShowState, &QComboBox::currentIndexChanged, view, qOverload<>(&QWidget::update));
    connect(u.CBTryIt, &QCheckBox::toggled, workArea_, &WorkArea::SetTryIt);
    connect(workArea_, &WorkArea::pointerChanged, view, qOverload<>(&QWidget::update));
}

// Turns an entry of a state's list into text for the user: the step name, a colon and the value,
// with colours as hex. A key the table does not know is shown raw, as "key = value".
QString TMainForm::ReadableOverride(const QString& key, const QString& value) {
    // "colors.background" names the key; its step name is the control's text.
    const qsizetype dot = key.indexOf(u'.');
    const ProjectKey* row = nullptr;
    try {
        // For "colors.background" the dot is at 6, which gives "colors" and "background". A
        // missing dot gives -1 and a leading one 0; both skip the look-up and leave the row null,
        // as does a look-up that throws.
        if (dot > 0) row = &ProjectKeyOf(key.left(dot), key.mid(dot + 1));
    } catch (const std::logic_error&) {
        row = nullptr;
    }
    if (!row) return key + QStringLiteral(" = ") + value;
    QString shown = value;
    if (row->type == KeyType::Colour) {
        try {
            shown = SwatchHex(ParseColor(value));
        } catch (const BrevinError&) {
            // A value that cannot be read as a colour is shown as it is written.
            shown = value;
        }
    }
    return KeyStepName(*row) + QStringLiteral(": ") + shown;
}

void TMainForm::ShowStates() {
    Ui::TMainForm& u = *ui_;
    const ButtonState edited = state_.EditedState();
    // A state is edited while it is on.
    for (const ButtonState s : kExtraStates)
        u.RGEditState->Button(int(s))->setEnabled(state_.State(s).use || edited == s);
    // The selected key is copied before the list is cleared, since clearing deletes the items. If
    // the key is no longer among the values, no row is selected afterwards.
    const QListWidgetItem* current = u.LBOverrides->currentItem();
    const QString selected = current ? current->data(Qt::UserRole).toString() : QString();
    {
        // Clearing and selecting again would otherwise signal changes of selection the user did
        // not make.
        const QSignalBlocker block(u.LBOverrides);
        u.LBOverrides->clear();
        for (const auto& [key, value] : state_.State(edited).values) {
            // Giving the list as parent adds the item to it, and the list owns it from then on.
            auto* item = new QListWidgetItem(ReadableOverride(key, value), u.LBOverrides);
            item->setToolTip(key + QStringLiteral(" = ") + value);
            // The row's text depends on the language, so the key itself is kept with the item. The
            // reset button reads it from here, and so does the selection above.
            item->setData(Qt::UserRole, key);
            if (key == selected) u.LBOverrides->setCurrentItem(item);
        }
    }
    u.BtnFollowNormal->setEnabled(u.LBOverrides->count() > 0);
    // While a state is edited, the work area shows it.
    u.CBShowState->setEnabled(edited == ButtonState::Normal);
    workArea_->View()->update();
}

// Decides which state the work area displays. Trying the button with the pointer comes first, then
// the state being edited, and last the choice in CBShowState. The focus and disabled states cannot
// be reached by trying, since the pointer alone decides there.
ButtonState TMainForm::ShownState() const {
    if (workArea_->TryIt()) {
        // As on a page: a state that is off leaves the look the state before it gives.
        const auto on = [this](ButtonState s) { return state_.State(s).use; };
        switch (workArea_->TriedPointer()) {
            case WorkArea::Pointer::Down:
                // A state that is off falls through to the next: with the button held down,
                // Pressed off and Hover on, the result is Hover; with both off it is Normal.
                if (on(ButtonState::Pressed)) return ButtonState::Pressed;
                [[fallthrough]];
            case WorkArea::Pointer::Over:
                if (on(ButtonState::Hover)) return ButtonState::Hover;
                [[fallthrough]];
            case WorkArea::Pointer::Away:
                break;
        }
        return ButtonState::Normal;
    }
    if (state_.EditedState() != ButtonState::Normal) return state_.EditedState();
    // A combo box without a selection has index -1, which the clamp turns into 0, the normal
    // state.
    return ButtonState(std::clamp(ui_->CBShowState->currentIndex(), 0, kButtonStates - 1));
}

// Builds the font the dialog opens on. SelectFont calls it a second time after the dialog to tell
// a face the user chose from one that merely stood in.
QFont TMainForm::DialogStartFont() const {
    const CaptionFont& current = state_.Button().Font();
    QFont initial(current.name);
    // The dialog lists the desktop's faces and sizes in points: a face the desktop lacks
    // opens on the face that stands in for it, as the work area shows it.
    if (!QFontDatabase::hasFamily(current.name)) initial.setFamily(QFontInfo(initial).family());
    // A positive size is in points. Others are converted to pixels and kept at 1 or more, as QFont
    // does not accept a pixel size of 0 or below.
    if (current.size > 0)
        initial.setPointSize(current.size);
    else
        initial.setPixelSize(std::max(1, PointsToPixels(current.size)));
    initial.setBold(current.bold);
    initial.setItalic(current.italic);
    initial.setUnderline(current.underline);
    initial.setStrikeOut(current.strikeOut);
    return initial;
}

// Lets the user choose a font and applies it as one step. Cancelling the dialog leaves the project
// untouched.
void TMainForm::SelectFont() {
    if (RefusedWhileExporting()) return;
    const CaptionFont& current = state_.Button().Font();
    const std::optional<QFont> picked = Dialogs().font(this, DialogStartFont());
    if (!picked) return;
    // The new font starts as a copy of the present one, so what the dialog does not offer, such as
    // the charset, is carried over.
    const QFont& chosen = *picked;
    CaptionFont f = current;
    // The stand-in face kept as chosen leaves the project's face as it was.
    const QFont start = DialogStartFont();
    if (chosen.family() != start.family() || QFontDatabase::hasFamily(current.name))
        f.name = chosen.family();
    // A QFont holds its size in points or in pixels, and pointSize() is -1 when it was set in
    // pixels; then the pixel size is converted back.
    f.size = chosen.pointSize() > 0 ? chosen.pointSize() : PixelsToPoints(chosen.pixelSize());
    f.bold = chosen.bold();
    f.italic = chosen.italic();
    f.underline = chosen.underline();
    f.strikeOut = chosen.strikeOut();
    RecordEdit(-1, KeyStepName(ProjectKeyOf(QStringLiteral("font"), QStringLiteral("name"))),
               [&] { state_.SetFont(f); });
    captions_->SetCharset(f.charset);
}

// ---------------------------------------------------------------------------------------
// Showing the project

void TMainForm::FollowToolButtons() {
    Ui::TMainForm& u = *ui_;
    // The choices are read from the controls on the tabs and not from the project, so those must
    // show the new values before this is called. setChecked gives no clicked signal, and the
    // choices in BindToolBar hang on clicked, so nothing here records an edit.
    const int h = u.RGHAlignment->ItemIndex(), v = u.RGVAlignment->ItemIndex(),
              look = u.RGButtonUpDown->ItemIndex(), text = u.RGTextStyle->ItemIndex();
    u.BtnTextLeftHor->setChecked(h == 0);
    u.BtnTextCenterHor->setChecked(h == 1);
    u.BtnTextRightHor->setChecked(h == 2);
    u.BtnTextLeftVer->setChecked(v == 0);
    u.BtnTextCenterVer->setChecked(v == 1);
    u.BtnTextRightVer->setChecked(v == 2);
    u.BtnUp->setChecked(look == 0);
    u.BtnDown->setChecked(look == 1);
    u.BtnFlat->setChecked(look == 2);
    u.BtNGlosUp->setChecked(look == 3);
    u.BtnGlosDown->setChecked(look == 4);
    u.BtnTextNone->setChecked(text == 0);
    u.BtnTextUp->setChecked(text == 1);
    u.BtnTextDown->setChecked(text == 2);
    u.BtnBold->setChecked(u.CBBold->isChecked());
    u.BtnItalic->setChecked(u.CBItalic->isChecked());
    u.BtnShadow->setChecked(u.CBUseShadow->isChecked());
    // Swapping the gradient's colours is offered while that gradient is in use.
    u.BtnSwapColors1->setEnabled(u.CBUseGradient->isChecked());
    u.BtnSwapColorsText1->setEnabled(u.CBUseGradientT->isChecked());
}

// Enables what the export options leave open: alpha edges where they are possible, and the WebP
// quality unless the lossless form is chosen.
void TMainForm::FollowWebControls() {
    Ui::TMainForm& u = *ui_;
    const ExportOptions& e = state_.Export();
    u.CBAlphaEdges->setEnabled(AlphaEdgesPossible(e));
    u.iWebpQuality->setEnabled(!e.webpLossless);
    // The view's alpha key is computed from the export options, so a change there needs a repaint
    // even when the button itself is the same.
    workArea_->View()->update();
}

// Rebuilds the texts that contain a slider's value and enables the controls that depend on a
// choice. Like FollowToolButtons it reads the controls, so it has to run after they are updated.
void TMainForm::UpdateLabels() {
    Ui::TMainForm& u = *ui_;
    u._Label27->setText(WithNumber(kMsg17, u.GlossIntens->value()));
    u._LJPG->setText(WithNumber(kMsg16, u.JPGCompression->value()));
    // The second percent sign has no digit after it, so arg() leaves it as it is: 40 gives "40 %".
    u._LTransPerc->setText(QStringLiteral("%1 %").arg(u.TrBarTransparant->value()));
    u._Label8->setText(QStringLiteral("bevel intensity: %1").arg(u.TBBevelIntensity->value()));
    const bool glossy = u.RGButtonUpDown->ItemIndex() >= 3;
    u.GlossIntens->setEnabled(glossy);
    u._Label27->setEnabled(glossy);
    const bool position = u.RGDisplayImage->ItemIndex() == 0;
    // The list's type is written out because the controls are of different classes and the
    // compiler could not deduce a common pointer type.
    for (QWidget* w : std::initializer_list<QWidget*>{u.CBImageTransparent, u.iXPos, u.iYPos,
                                                      u._LXPos, u._LYPos})
        w->setEnabled(position);
}

// Shows the whole project again. The bound controls come first, because the tool buttons and
// labels after them are derived from what those controls show.
void TMainForm::RefreshControls() {
    if (refreshing_) return;
    // While this is set, bound edits, the font box's handler and ShowKey do nothing, and a nested
    // call returns at once. It must be cleared on every way out, or the window would stop taking
    // edits.
    refreshing_ = true;
    Ui::TMainForm& u = *ui_;
    const ProjectState& s = state_;
    const TZandel& b = s.Button();
    ShowBound();
    {
        const QSignalBlocker block(u.cFontName);
        u.cFontName->setCurrentFont(QFont(b.Font().name));
    }
    // These fields are written without a comparison, unlike in ShowKey, so a full refresh moves
    // the caret of a field being typed in.
    u.EditPrefix->setText(s.Naming().prefix);
    u.EditSuffix->setText(s.Naming().suffix);
    u.FileNameEdit->setText(s.Naming().userName);
    {
        // The box would otherwise report the index set here as if the user had chosen it.
        const QSignalBlocker block(u.cbAntiAliasFont);
        u.cbAntiAliasFont->setCurrentIndex(s.AntiAliasIndex());
    }
    RefreshSwatches();
    FollowToolButtons();
    UpdateLabels();
    UpdateSizePanel();
    FollowWebControls();
    ShowStates();
    refreshing_ = false;
}

// ---------------------------------------------------------------------------------------
// Shared colour groups

void TMainForm::MoveColorGroups(int tab) {
    // Runs when another tab is opened and fetches the groups that tab shares with others. A group
    // is one widget, so it leaves the tab it was on and keeps its values and connections.
    Ui::TMainForm& u = *ui_;
    panels_[2]->clear();
    // The numbers are the positions of the pages in PageControl1; reordering the pages in the form
    // means changing them here.
    switch (tab) {
        case 0:
            PlaceGroup(u.GBBorder, u._dummyborderDims);
            PlaceGroup(u.GBBevel, u._dummybevelDims);
            break;
        // This tab gathers all seven shared groups, so each of them needs a place here.
        case 1:
            PlaceGroup(u.GBBorder, u._dummyborder);
            PlaceGroup(u.Box3DColor, u._dummy3DColors);
            PlaceGroup(u.BoxShadowColor, u._dummyshadowColors);
            PlaceGroup(u.GBBevel, u._dummybevel);
            PlaceGroup(u.GBTextSTColor, u._dummytextstyleColors);
            PlaceGroup(u.GBoxGradient, u._dummygradientColors);
            // Both gradient groups stand on this tab, so each gets a title of its own. Tab 4 gives
            // both the common title again.
            u.GBoxGradient->setTitle(LangMessage(kMsg15a));
            PlaceGroup(u.GBoxGradientT, u._dummygradientTColors);
            u.GBoxGradientT->setTitle(LangMessage(kMsg15b));
            break;
        // The border, bevel and gradient groups are not used here and stay where they were last
        // put.
        case 3:
            PlaceGroup(u.Box3DColor, u._dummy3D);
            PlaceGroup(u.GBTextSTColor, u._dummytextstyle);
            PlaceGroup(u.BoxShadowColor, u._dummyshadowcolor);
            break;
        case 4:
            PlaceGroup(u.GBoxGradient, u._dummygradient);
            u.GBoxGradient->setTitle(LangMessage(kMsg15));
            PlaceGroup(u.GBoxGradientT, u._dummygradientT);
            u.GBoxGradientT->setTitle(LangMessage(kMsg15));
            break;
        // Other tabs hold none of the shared groups, so nothing moves until a tab that needs them
        // is opened.
        default:
            break;
    }
}

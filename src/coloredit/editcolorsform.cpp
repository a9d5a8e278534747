/*
 * Builds and runs the colour editor window: an old and a new colour, blending, a screen picker, a
 * colour chart and colour bars. The form's working value is newColor_; chart clicks, buttons,
 * dialogs and the picker replace it and then call Refresh, which copies it to the bars and labels.
 * The bars work the other way round, so refreshing_ marks changes made by the code and keeps their
 * handlers from answering them. Editing starts from a colour slot through ActiveerWindow or
 * without one through ShowStandAlone, and only an apply click hands the colour back to the main
 * window. Position and blend settings are read once in the constructor and written whenever the
 * window loses activation.
 */
#include "coloredit/editcolorsform.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "coloredit/colorconvert.h"
#include "coloredit/magnifier.h"
#include "lang/langmessage.h"
#include "lang/messages.h"
#include "platform/error.h"
#include "renderer/raster.h"
#include "ui/applylanguage.h"
#include "ui/colorslot.h"
#include "ui/mainform.h"
#include "ui/windowplace.h"

namespace {

// Takes the stored bytes as they are, without looking up a system colour, so a panel painted this
// way agrees with the bars, which also split the colour with RedOf, GreenOf and BlueOf.
QColor LowBytes(TColor c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// Computed on first use and kept. Painting and hit testing share this one table, so the colour
// reported for a cell is the colour drawn there.
const std::array<TColor, 256>& Chart() {
    static const std::array<TColor, 256> chart = ColorChart();
    return chart;
}

// Hands the widget back with its own type, so creating, naming and storing it fit in one
// expression.
template <typename W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* NewLabel(const char* name, const QString& text, QWidget* parent) {
    return Named(new QLabel(text, parent), name);
}

// The range 0..255 suits a single channel as well as the mean of three channels, which is what the
// darken/lighten bar shows.
QScrollBar* NewBar(const char* name, int small, int large, QWidget* parent) {
    auto* bar = Named(new QScrollBar(Qt::Horizontal, parent), name);
    bar->setRange(0, 255);
    bar->setSingleStep(small);
    bar->setPageStep(large);
    bar->setMinimumWidth(150);
    return bar;
}

// The small "..." button in the bottom right corner of a colour panel.
QToolButton* DialogButton(const char* name, QWidget* panel) {
    auto* button = Named(new QToolButton(panel), name);
    button->setText(QStringLiteral("..."));
    button->setFixedSize(18, 16);
    // The layout belongs to the panel and keeps the button in its corner whatever size the panel
    // gets later; the callers set that size before or after this call.
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(button, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    return button;
}

// The small square beside a colour bar showing which channel it sets.
QFrame* ChannelSwatch(const char* name, const QColor& colour, QWidget* parent) {
    auto* swatch = Named(new QFrame(parent), name);
    swatch->setFixedSize(13, 13);
    swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
    // A child widget does not paint its own background by default; without this the palette colour
    // set below would not show.
    swatch->setAutoFillBackground(true);
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, colour);
    swatch->setPalette(p);
    return swatch;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// ColorPanel

ColorPanel::ColorPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
}

// Also stores the value that Color() hands out later: PickRelease reads the picked colour back
// from the panel.
void ColorPanel::SetColor(TColor color) {
    color_ = color;
    update();
}

void ColorPanel::SetText(const QString& text) {
    text_ = text;
    update();
}

// The fill and the text stay inside contentsRect, and the frame is drawn last by the base class.
// The inner block ends the painter first, because Qt allows one active painter per widget and
// QFrame opens its own.
void ColorPanel::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.fillRect(contentsRect(),
                         resolve_ ? QColor::fromRgb(raster::PixelOf(color_)) : LowBytes(color_));
        if (!text_.isEmpty()) {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(contentsRect(), Qt::AlignCenter, text_);
        }
    }
    QFrame::paintEvent(event);
}

// Positions are passed on relative to the panel. The base class is not called, so the event stays
// accepted and does not travel on to the parent widget.
void ColorPanel::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->position().toPoint(), event->button());
}

void ColorPanel::mouseMoveEvent(QMouseEvent* event) {
    // A move event has no single button of its own, so the set of buttons held down is sent
    // instead. Mouse tracking is not switched on here, so by default moves arrive only during a
    // drag.
    emit moved(event->position().toPoint(), event->buttons());
}

void ColorPanel::mouseReleaseEvent(QMouseEvent* event) {
    emit released(event->position().toPoint(), event->button());
}

// ---------------------------------------------------------------------------------------
// ColorChartView

ColorChartView::ColorChartView(QWidget* parent) : QWidget(parent) {
    setFixedSize(32 * kCell, 8 * kCell);
    // Without tracking, moves would arrive only while a button is held, and the hover text would
    // not follow the mouse.
    setMouseTracking(true);
}

// Turns a position into a row-major index: column 5 in row 2 gives 2 * 32 + 5 = 69. The clamps
// matter during a drag, when Qt keeps sending moves from outside the widget; a point left of the
// chart counts as column 0 and one below it as row 7.
TColor ColorChartView::ColorAt(QPoint at) const {
    const int col = std::clamp(at.x() / kCell, 0, 31);
    const int row = std::clamp(at.y() / kCell, 0, 7);
    return Chart()[size_t(row * 32 + col)];
}

void ColorChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 32; ++col)
            painter.fillRect(col * kCell, row * kCell, kCell, kCell,
                             LowBytes(Chart()[size_t(row * 32 + col)]));
}

// Any mouse button chooses the colour; the form connects this signal straight to SetNewColor.
void ColorChartView::mousePressEvent(QMouseEvent* event) {
    emit pressed(ColorAt(event->position().toPoint()));
}

void ColorChartView::mouseMoveEvent(QMouseEvent* event) {
    emit hovered(ColorAt(event->position().toPoint()));
}

// ---------------------------------------------------------------------------------------
// TEditColorsForm

TEditColorsForm::TEditColorsForm(TMainForm& main) : QWidget(nullptr, Qt::Window), main_(main) {
    setObjectName(QStringLiteral("EditColorsForm"));
    setWindowTitle(QStringLiteral("Edit Colors"));
    // The window never keeps the program running on its own: closing the main window
    // ends the program, while closing this one only hides it.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(main.font());
    setWindowIcon(main.windowIcon());
    Build();
    magnifier_ = new TMagnifier(c_.PColorPick, this);
    connect(magnifier_, &TMagnifier::shown, this, &TEditColorsForm::ShowPicked);
    ReadSettings();

    connect(&main, &TMainForm::editColorsRequested, this, &TEditColorsForm::ActiveerWindow);
    // Hides directly instead of through CloseWindow, so the main window is not asked to come back
    // from the tray.
    connect(&main, &TMainForm::colorDialogOpening, this, &QWidget::hide);
    connect(&main, &TMainForm::standAloneRequested, this, &TEditColorsForm::ShowStandAlone);
    // Here too hide is used alone: the main window is closing and must not be restored by
    // RestoreFromTray.
    connect(&main, &TMainForm::closed, this, &QWidget::hide);
}

TEditColorsForm::~TEditColorsForm() = default;

// Creates the widgets group by group, each owned by its Qt parent, and then connects them. The
// bars are connected as soon as they exist, the buttons, chart and picker at the end. The colours
// shown are placeholders until Activate fills them in.
void TEditColorsForm::Build() {
    Controls& c = c_;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);

    // Old and new colour, with the copy commands on their right.
    c.GroupColors = Named(new QGroupBox(QStringLiteral(" colors "), this), "GroupColors");
    {
        auto* grid = new QGridLayout(c.GroupColors);
        c.LabelOld = NewLabel("LabelOld", QStringLiteral("old color"), c.GroupColors);
        c.LabelNew = NewLabel("LabelNew", QStringLiteral("new color"), c.GroupColors);
        c.POldColor = Named(new ColorPanel(c.GroupColors), "POldColor");
        c.PNewColor = Named(new ColorPanel(c.GroupColors), "PNewColor");
        for (ColorPanel* p : {c.POldColor, c.PNewColor}) p->setFixedSize(80, 50);
        c.BtnNewColorDialog = DialogButton("BtnNewColorDialog", c.PNewColor);
        c._Label1 = NewLabel("_Label1", QStringLiteral("#000000"), c.GroupColors);
        c._Label2 = NewLabel("_Label2", QStringLiteral("#000000"), c.GroupColors);
        c.BtnReset = Named(new QPushButton(QStringLiteral("reset"), c.GroupColors), "BtnReset");
        c.BtnApply = Named(new QPushButton(QStringLiteral("apply"), c.GroupColors), "BtnApply");
        grid->addWidget(c.LabelOld, 0, 0);
        grid->addWidget(c.LabelNew, 0, 1);
        grid->addWidget(c.POldColor, 1, 0);
        grid->addWidget(c.PNewColor, 1, 1);
        grid->addWidget(c._Label1, 2, 0);
        grid->addWidget(c._Label2, 2, 1);
        grid->addWidget(c.BtnReset, 3, 0);
        grid->addWidget(c.BtnApply, 3, 1);
    }
    auto* right = new QVBoxLayout;
    c.CopyAs = Named(new QComboBox(this), "CopyAs");
    // The order of these entries is the contract with BtnCopyClick, which switches on the index: 0
    // hex, 1 decimal, 2 RGB, 3 HSV. Reordering them means changing the switch too.
    c.CopyAs->addItems({QStringLiteral("hex"), QStringLiteral("decimal"), QStringLiteral("RGB"),
                        QStringLiteral("HSV")});
    c.CopyAs->setStatusTip(QStringLiteral("copy as ..."));
    c.CopyAs->setToolTip(QStringLiteral("copy as ..."));
    c.BtnCopy = Named(new QPushButton(QStringLiteral("copy to clipboard"), this), "BtnCopy");
    c.BtnInvert = Named(new QPushButton(QStringLiteral("invert color"), this), "BtnInvert");
    c.BtnGray = Named(new QPushButton(QStringLiteral("color gray"), this), "BtnGray");
    right->addWidget(c.CopyAs);
    right->addWidget(c.BtnCopy);
    right->addStretch(1);
    right->addWidget(c.BtnInvert);
    right->addWidget(c.BtnGray);
    auto* top = new QHBoxLayout;
    top->addWidget(c.GroupColors, 1);
    top->addLayout(right);
    outer->addLayout(top);

    // Blending and the picker.
    c.GroupBlend = Named(new QGroupBox(QStringLiteral(" blend "), this), "GroupBlend");
    {
        auto* grid = new QGridLayout(c.GroupBlend);
        c.PBlendColor = Named(new ColorPanel(c.GroupBlend), "PBlendColor");
        c.PBlendColor->setFixedSize(50, 40);
        c.BtnBlendColorDialog = DialogButton("BtnBlendColorDialog", c.PBlendColor);
        c.BtnBlend = Named(new QPushButton(QStringLiteral("blend"), c.GroupBlend), "BtnBlend");
        c.LabelBlendWith =
            NewLabel("LabelBlendWith", QStringLiteral("color to blend width"), c.GroupBlend);
        c.TrackBar2 = Named(new QSlider(Qt::Horizontal, c.GroupBlend), "TrackBar2");
        c.TrackBar2->setRange(0, 100);
        c.TrackBar2->setTickPosition(QSlider::NoTicks);
        c._LabelBlendPerc = NewLabel("_LabelBlendPerc", QStringLiteral("percent: 0"), c.GroupBlend);
        grid->addWidget(c.PBlendColor, 0, 0, 2, 1);
        grid->addWidget(c.LabelBlendWith, 0, 1);
        grid->addWidget(c.TrackBar2, 1, 1);
        grid->addWidget(c.BtnBlend, 2, 0);
        grid->addWidget(c._LabelBlendPerc, 2, 1);
    }
    c.GroupPicker = Named(new QGroupBox(QStringLiteral(" color picker "), this), "GroupPicker");
    {
        auto* box = new QVBoxLayout(c.GroupPicker);
        c.PColorPick = Named(new ColorPanel(c.GroupPicker), "PColorPick");
        // The picker panel is reset to clBtnFace after a pick. That is a system colour, so this
        // panel has to resolve it to its screen colour instead of painting the stored bytes.
        c.PColorPick->SetResolveSystemColors(true);
        c.PColorPick->SetText(LangMessage(kMsg18));
        c.PColorPick->setCursor(Qt::CrossCursor);
        c.PColorPick->setMinimumSize(120, 40);
        c.LabelPickColor = NewLabel("LabelPickColor", QString(), c.GroupPicker);
        c.LabelPickColor->setMinimumWidth(120);
        box->addWidget(c.PColorPick, 1);
        box->addWidget(c.LabelPickColor);
    }
    auto* middle = new QHBoxLayout;
    middle->addWidget(c.GroupBlend, 1);
    middle->addWidget(c.GroupPicker, 1);
    outer->addLayout(middle);

    // The chart.
    c.GroupChart = Named(new QGroupBox(this), "GroupChart");
    {
        auto* box = new QVBoxLayout(c.GroupChart);
        c.lblColor = NewLabel("lblColor", QString(), c.GroupChart);
        c.Image1 = Named(new ColorChartView(c.GroupChart), "Image1");
        box->addWidget(c.lblColor);
        box->addWidget(c.Image1, 0, Qt::AlignHCenter);
    }
    outer->addWidget(c.GroupChart);

    // The colour bars.
    c.GroupRGB = Named(new QGroupBox(QStringLiteral(" RGB colors "), this), "GroupRGB");
    {
        auto* grid = new QGridLayout(c.GroupRGB);
        c.ScrollBarRed = NewBar("ScrollBarRed", 2, 20, c.GroupRGB);
        c.ScrollBarGreen = NewBar("ScrollBarGreen", 2, 20, c.GroupRGB);
        c.ScrollBarBlue = NewBar("ScrollBarBlue", 2, 20, c.GroupRGB);
        c._LabelRed = NewLabel("_LabelRed", QStringLiteral("0"), c.GroupRGB);
        c._LabelGreen = NewLabel("_LabelGreen", QStringLiteral("0"), c.GroupRGB);
        c._LabelBlue = NewLabel("_LabelBlue", QStringLiteral("0"), c.GroupRGB);
        // The row number is also the grid row, so red, green and blue appear from top to bottom in
        // this order.
        const struct {
            QScrollBar* bar;
            QLabel* label;
            const char* swatch;
            QColor colour;
        } rows[] = {{c.ScrollBarRed, c._LabelRed, "ShapeRed", Qt::red},
                    {c.ScrollBarGreen, c._LabelGreen, "ShapeGreen", QColor(0, 255, 0)},
                    {c.ScrollBarBlue, c._LabelBlue, "ShapeBlue", Qt::blue}};
        for (int i = 0; i < 3; ++i) {
            rows[i].label->setMinimumWidth(24);
            grid->addWidget(ChannelSwatch(rows[i].swatch, rows[i].colour, c.GroupRGB), i, 0);
            grid->addWidget(rows[i].bar, i, 1);
            grid->addWidget(rows[i].label, i, 2);
            // The pointers are copied out because rows exists only while Build runs, while the
            // lambda lives as long as the connection.
            QScrollBar* bar = rows[i].bar;
            QLabel* label = rows[i].label;
            connect(bar, &QScrollBar::valueChanged, this,
                    [this, bar, label](int v) { RgbBarChanged(bar, label, v); });
        }
    }
    c.GroupDarkLight =
        Named(new QGroupBox(QStringLiteral("darken lighten color"), this), "GroupDarkLight");
    {
        auto* grid = new QGridLayout(c.GroupDarkLight);
        c.LabelDarken = NewLabel("LabelDarken", QStringLiteral("darken "), c.GroupDarkLight);
        c.LabelLighten = NewLabel("LabelLighten", QStringLiteral("lighten"), c.GroupDarkLight);
        c.ScrollBarDarkLight = NewBar("ScrollBarDarkLight", 1, 10, c.GroupDarkLight);
        c.DarkenSpecial = Named(new QComboBox(c.GroupDarkLight), "DarkenSpecial");
        // The order must match the rows of kChannels in DarkLightChanged, which is indexed by the
        // current entry.
        c.DarkenSpecial->addItems({QStringLiteral("red + green + blue"),
                                   QStringLiteral("red + green"), QStringLiteral("red + blue"),
                                   QStringLiteral("green + blue")});
        grid->addWidget(c.LabelDarken, 0, 0);
        grid->addWidget(c.LabelLighten, 0, 1, Qt::AlignRight);
        grid->addWidget(c.ScrollBarDarkLight, 1, 0, 1, 2);
        grid->addWidget(c.DarkenSpecial, 2, 0, 1, 2);
        connect(c.ScrollBarDarkLight, &QScrollBar::valueChanged, this,
                &TEditColorsForm::DarkLightChanged);
    }
    auto* bars = new QHBoxLayout;
    bars->addWidget(c.GroupRGB, 1);
    bars->addWidget(c.GroupDarkLight, 1);
    outer->addLayout(bars);

    c.BtnClose = Named(new QPushButton(QStringLiteral("close window"), this), "BtnClose");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(c.BtnClose);
    outer->addLayout(bottom);

    connect(c.BtnReset, &QPushButton::clicked, this, &TEditColorsForm::BtnResetClick);
    connect(c.BtnApply, &QPushButton::clicked, this, &TEditColorsForm::BtnApplyClick);
    connect(c.BtnBlend, &QPushButton::clicked, this, &TEditColorsForm::BtnBlendClick);
    connect(c.BtnInvert, &QPushButton::clicked, this, &TEditColorsForm::BtnInvertClick);
    connect(c.BtnGray, &QPushButton::clicked, this, &TEditColorsForm::BtnGrayClick);
    connect(c.BtnCopy, &QPushButton::clicked, this, &TEditColorsForm::BtnCopyClick);
    connect(c.BtnNewColorDialog, &QToolButton::clicked, this,
            &TEditColorsForm::NewColorDialogClick);
    connect(c.BtnBlendColorDialog, &QToolButton::clicked, this,
            &TEditColorsForm::BlendColorDialogClick);
    connect(c.BtnClose, &QPushButton::clicked, this, &TEditColorsForm::CloseWindow);
    // Changes the label only. The percentage takes effect when the blend button is clicked, which
    // reads the slider itself.
    connect(c.TrackBar2, &QSlider::valueChanged, this, [this](int v) {
        c_._LabelBlendPerc->setText(QStringLiteral("percent: ") + QString::number(v));
    });
    connect(c.Image1, &ColorChartView::pressed, this, &TEditColorsForm::SetNewColor);
    connect(c.Image1, &ColorChartView::hovered, this,
            [this](TColor colour) { c_.lblColor->setText(ChartHoverText(colour)); });
    connect(c.PColorPick, &ColorPanel::pressed, this, &TEditColorsForm::PickPress);
    connect(c.PColorPick, &ColorPanel::moved, this, &TEditColorsForm::PickMove);
    // The lambda drops the position and button that the signal carries, since PickRelease takes
    // neither.
    connect(c.PColorPick, &ColorPanel::released, this, [this] { PickRelease(); });
}

// Each value has its own try block, so one that cannot be read does not cost the others. The
// result goes to the window position, blendColor_ and the blend slider.
void TEditColorsForm::ReadSettings() {
    const Registry& registry = main_.UserRegistry();
    int left = 10, top = 10, percent = 2;
    TColor blend = clYellow;
    // A value of the wrong type or an unreadable colour keeps its default.
    try {
        top = registry.ReadInteger(kRegistryKey, QStringLiteral("Top"), 10);
    } catch (const BrevinError&) {
    }
    try {
        left = registry.ReadInteger(kRegistryKey, QStringLiteral("Left"), 10);
    } catch (const BrevinError&) {
    }
    try {
        blend = ParseColor(registry.ReadString(kRegistryKey, QStringLiteral("BColor"),
                                               QStringLiteral("clYellow")));
    } catch (const BrevinError&) {
    }
    try {
        percent = registry.ReadInteger(kRegistryKey, QStringLiteral("Blendpos"), 2);
    } catch (const BrevinError&) {
    }
    // The window takes its size from the layout first, so that it is placed with the size it will
    // have.
    adjustSize();
    PlaceWindow(this, QPoint(left, top));
    blendColor_ = blend;
    c_.PBlendColor->SetColor(blend);
    // A stored percentage outside the slider's range is pulled in: 250 becomes 100 and -5 becomes
    // 0.
    c_.TrackBar2->setValue(std::clamp(percent, 0, 100));
    // The slider sends no signal when it already holds the value, so the label is written here as
    // well.
    c_._LabelBlendPerc->setText(QStringLiteral("percent: ") + QString::number(BlendPercent()));
}

// Runs when the window stops being the active one and stores what ReadSettings reads, under the
// same names. The new colour is not stored.
void TEditColorsForm::Deactivate() {
    Registry& registry = main_.UserRegistry();
    registry.WriteInteger(kRegistryKey, QStringLiteral("Top"), y());
    registry.WriteInteger(kRegistryKey, QStringLiteral("Left"), x());
    registry.WriteString(kRegistryKey, QStringLiteral("BColor"), FormatColor(blendColor_));
    registry.WriteInteger(kRegistryKey, QStringLiteral("Blendpos"), BlendPercent());
    // The values stay in memory and are written again at exit when this fails.
    try {
        registry.Save();
    } catch (const BrevinError&) {
    }
}

int TEditColorsForm::BlendPercent() const {
    return c_.TrackBar2->value();
}

// Opens the editor for one colour slot, with old and new colour both starting at the slot's
// present colour. A null panel is ignored and leaves the window as it was.
void TEditColorsForm::ActiveerWindow(ColorSwatch* slotPanel, const QString& caption) {
    if (!slotPanel) return;
    // Ends any earlier stand-alone use, so that closing the window no longer calls
    // RestoreFromTray.
    standAlone_ = false;
    slotPanel_ = slotPanel;
    oldColor_ = newColor_ = slotPanel->Color();
    show();
    raise();
    activateWindow();
    // Called directly because a window that is already active gets no activation event, and the
    // panels would go on showing the previous slot's colour.
    Activate();
    setWindowTitle(caption);
    c_.BtnApply->setEnabled(true);
    c_.BtnReset->setEnabled(true);
}

// Shows the editor without a slot: there is nothing to apply to or reset from, so both buttons are
// disabled until ActiveerWindow enables them again. The colours of the previous use are left in
// place.
void TEditColorsForm::ShowStandAlone() {
    standAlone_ = true;
    c_.BtnApply->setEnabled(false);
    c_.BtnReset->setEnabled(false);
    // Set before show, because showEvent saves the title around the translation and puts back the
    // one it finds.
    setWindowTitle(QStringLiteral("stand alone"));
    show();
    raise();
    activateWindow();
}

// Runs each time the window becomes active. It shows the stored old and new colours without asking
// the slot again, so an unapplied change is still there after a visit to another window.
void TEditColorsForm::Activate() {
    c_.POldColor->SetColor(oldColor_);
    c_._Label1->setText(HexText(oldColor_));
    c_._Label2->setText(HexText(newColor_));
    c_._LabelBlendPerc->setText(QStringLiteral("percent: ") + QString::number(BlendPercent()));
    Refresh();
}

// Brings bars, labels and the new-colour panel in line with newColor_. With refreshing_ set, the
// bars' handlers return at once; otherwise the first setValue would rebuild newColor_ from one new
// and two old channels. For the same reason the number labels are written here and not left to
// RgbBarChanged.
void TEditColorsForm::Refresh() {
    refreshing_ = true;
    const int r = RedOf(newColor_), g = GreenOf(newColor_), b = BlueOf(newColor_);
    c_.ScrollBarRed->setValue(r);
    c_.ScrollBarGreen->setValue(g);
    c_.ScrollBarBlue->setValue(b);
    c_._LabelRed->setText(QString::number(r));
    c_._LabelGreen->setText(QString::number(g));
    c_._LabelBlue->setText(QString::number(b));
    ShowNewHex();
    // The darken/lighten bar stands at the whole-number mean: red 200, green 100 and blue 30 give
    // 330 / 3 = 110.
    SetDarkLightPosition((r + g + b) / 3);
    refreshing_ = false;
}

void TEditColorsForm::ShowNewHex() {
    c_.PNewColor->SetColor(newColor_);
    c_._Label2->setText(HexText(newColor_));
}

// Moves the bar without darkening or lightening the colour, and makes the position the start for
// the next drag. The earlier flag is put back, not simply cleared, because Refresh calls this
// while its own guard is still set.
void TEditColorsForm::SetDarkLightPosition(int position) {
    const bool was = refreshing_;
    refreshing_ = true;
    c_.ScrollBarDarkLight->setValue(position);
    refreshing_ = was;
    lastDarkLight_ = position;
}

// The common way in for a complete new colour from the chart, the buttons or the dialog. It does
// not touch oldColor_, so reset still returns to the starting colour.
void TEditColorsForm::SetNewColor(TColor color) {
    newColor_ = color;
    Refresh();
}

void TEditColorsForm::RgbBarChanged(QScrollBar*, QLabel* label, int value) {
    if (refreshing_) return;
    label->setText(QString::number(value));
    // Rebuilt from all three bars, so only the channel values remain: a system colour becomes a
    // plain one once a bar is moved.
    newColor_ =
        RGB(c_.ScrollBarRed->value(), c_.ScrollBarGreen->value(), c_.ScrollBarBlue->value());
    ShowNewHex();
    // The mean has changed with the channel. Raising red from 200 to 230 beside 100 and 30 moves
    // the bar from 110 to 120, and the next drag is measured from there.
    SetDarkLightPosition((RedOf(newColor_) + GreenOf(newColor_) + BlueOf(newColor_)) / 3);
}

// Works with the distance moved, not the position, so the selected channels shift by the same
// amount. From 200, 100, 30 with the bar at 110, a move to 130 gives d = 20 and 220, 120, 50; in
// the red + green mode blue stays at 30. Each channel is held within 0..255, so with d = 100 red
// stops at 255.
void TEditColorsForm::DarkLightChanged(int position) {
    if (refreshing_) return;
    const int d = position - lastDarkLight_;
    // Which of red, green and blue the bar moves, by the selected mode.
    static constexpr bool kChannels[4][3] = {
        {true, true, true}, {true, true, false}, {true, false, true}, {false, true, true}};
    const int mode = c_.DarkenSpecial->currentIndex();
    int channel[3] = {RedOf(newColor_), GreenOf(newColor_), BlueOf(newColor_)};
    // A combo box without a selection reports -1; the colour then stays as it is, and the test
    // keeps the index inside the table.
    if (mode >= 0 && mode < 4)
        for (int i = 0; i < 3; ++i)
            if (kChannels[mode][i]) channel[i] = std::clamp(channel[i] + d, 0, 255);
    newColor_ = RGB(channel[0], channel[1], channel[2]);
    // The RGB bars and the hex label follow; the bar stays where the user put it.
    refreshing_ = true;
    c_.ScrollBarRed->setValue(channel[0]);
    c_.ScrollBarGreen->setValue(channel[1]);
    c_.ScrollBarBlue->setValue(channel[2]);
    c_._LabelRed->setText(QString::number(channel[0]));
    c_._LabelGreen->setText(QString::number(channel[1]));
    c_._LabelBlue->setText(QString::number(channel[2]));
    refreshing_ = false;
    ShowNewHex();
    // Stored on each step of a drag, so the next step adds only its own distance and not the whole
    // drag again.
    lastDarkLight_ = position;
}

void TEditColorsForm::BtnResetClick() {
    SetNewColor(oldColor_);
}

// Does nothing until a slot has been opened once. The slot is found through the panel's object
// name, and a name without a slot is ignored. The window stays open and oldColor_ is unchanged, so
// reset still works after applying.
void TEditColorsForm::BtnApplyClick() {
    if (!slotPanel_) return;
    if (TMainForm::Slot* slot = main_.SlotBySwatch(slotPanel_->objectName()))
        main_.ApplySlotColor(*slot, newColor_);
}

// Starts from the current new colour, so repeated clicks go on towards the blend colour: at 50
// percent each click covers about half of the distance left.
void TEditColorsForm::BtnBlendClick() {
    SetNewColor(MixColors(newColor_, blendColor_, BlendPercent()));
}

void TEditColorsForm::BtnInvertClick() {
    SetNewColor(InvertColor(newColor_));
}

// Each channel gets the mean, so 200, 100, 30 becomes 110, 110, 110. The darken/lighten bar shows
// that same mean and therefore stays where it is.
void TEditColorsForm::BtnGrayClick() {
    const int v = GrayValue(newColor_);
    SetNewColor(RGB(v, v, v));
}

// Hex and decimal use newColor_ itself, so the decimal form can still give a colour's name. With
// no entry selected the clipboard is left alone.
void TEditColorsForm::BtnCopyClick() {
    // The RGB and HSV forms take the values the labels show.
    const TColor shown = RGB(c_._LabelRed->text().toInt(), c_._LabelGreen->text().toInt(),
                             c_._LabelBlue->text().toInt());
    QString text;
    switch (c_.CopyAs->currentIndex()) {
        case 0:
            text = HexText(newColor_);
            break;
        case 1:
            text = DecimalText(newColor_);
            break;
        case 2:
            text = RgbText(shown);
            break;
        case 3:
            text = HsvText(shown);
            break;
        default:
            return;
    }
    QApplication::clipboard()->setText(text);
}

// An empty result from the dialog leaves the new colour unchanged.
void TEditColorsForm::NewColorDialogClick() {
    if (const auto chosen = TMainForm::Dialogs().color(this, newColor_)) SetNewColor(*chosen);
}

// Updates only the blend colour and its panel; the new colour changes at the next click on blend.
// Deactivate stores the choice for the next start.
void TEditColorsForm::BlendColorDialogClick() {
    if (const auto chosen = TMainForm::Dialogs().color(this, blendColor_)) {
        blendColor_ = *chosen;
        c_.PBlendColor->SetColor(blendColor_);
    }
}

// Begins a pick with the left button. The prompt is removed so that the panel shows nothing but
// the colour under the magnifier while ShowPicked updates it.
void TEditColorsForm::PickPress(QPoint at, Qt::MouseButton button) {
    if (button != Qt::LeftButton) return;
    c_.PColorPick->SetText(QString());
    magnifier_->Start(at);
}

void TEditColorsForm::PickMove(QPoint at, Qt::MouseButtons buttons) {
    if (buttons & Qt::LeftButton) magnifier_->Move(at);
}

// Answers the magnifier's shown signal during a pick. The panel's colour is where the result is
// held until PickRelease; newColor_ is not touched yet.
void TEditColorsForm::ShowPicked(int x, int y, TColor color) {
    c_.PColorPick->SetColor(color);
    c_.LabelPickColor->setText(MagnifierText(x, y, color));
}

void TEditColorsForm::PickRelease() {
    magnifier_->Stop();
    // Must be read before the next line, which overwrites the panel's colour with the resting one.
    newColor_ = c_.PColorPick->Color();
    c_.PColorPick->SetColor(clBtnFace);
    c_.LabelPickColor->clear();
    c_.PColorPick->SetText(LangMessage(kMsg18));
    Refresh();
    // Copies the picked colour at once, in the format chosen in the combo box. It has to follow
    // Refresh, because the RGB and HSV forms are read from the labels that Refresh writes.
    BtnCopyClick();
}

// Qt sends the same event for gaining and losing activation, so isActiveWindow decides whether to
// show the colours or to store the settings.
void TEditColorsForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            Activate();
        else
            Deactivate();
    }
    QWidget::changeEvent(event);
}

void TEditColorsForm::showEvent(QShowEvent* event) {
    if (const auto language = ActiveLanguageFile()) {
        // The title is the slot's or "stand alone", set by whoever shows the window.
        const QString title = windowTitle();
        ApplyLanguage(this, QStringLiteral("EditColorsForm"), *language);
        setWindowTitle(title);
    }
    // The prompt is fetched again because the language may have changed since Build. During a pick
    // it stays away, as it would cover the colour being shown.
    if (!magnifier_->Active()) c_.PColorPick->SetText(LangMessage(kMsg18));
    QWidget::showEvent(event);
}

void TEditColorsForm::closeEvent(QCloseEvent* event) {
    // The close request is refused so that Qt does not handle it itself; the window button and the
    // close button then both end in CloseWindow.
    event->ignore();
    CloseWindow();
}

void TEditColorsForm::CloseWindow() {
    // Ends a pick that may still be running before its window disappears.
    magnifier_->Stop();
    hide();
    // The main window went away for the stand-alone use; without it back, a desktop without
    // a notification area would leave no way to it.
    if (standAlone_) {
        // Cleared before the call, so the main window is restored once for each stand-alone use,
        // even if the call leads back here.
        standAlone_ = false;
        main_.RestoreFromTray();
    }
}

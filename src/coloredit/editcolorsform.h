#pragma once
// TEditColorsForm: the colour editor, a small window for working on one colour. It shows
// the old and the new colour and changes the new one with red, green and blue bars, a
// darken / lighten bar acting on chosen channels, a colour chart, a screen colour picker
// with a loupe, the colour dialog, invert, grey and blending with a second colour; it
// copies the colour to the clipboard as hex, decimal, RGB or HSV text.
//
// Opened for a colour slot of the main window it hands the new colour back to that slot
// ("apply"); opened on its own (the main window's stand-alone command) it works as a
// screen colour picker, with "apply" and "reset" disabled.
//
// Colours are read through their three low bytes, so a system colour is shown and edited
// through its stored value; only "blend" resolves it. The window's place, blend colour
// and blend percent are kept in the registry key "Brevin\EWindow".

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include "renderer/colors.h"
#include "ui/colorslot.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QSlider;
class QToolButton;
class TMagnifier;
class TMainForm;

// A sunken panel filled with a colour, with an optional centred text. Mouse presses,
// moves and releases are handed on as signals.
class ColorPanel : public QFrame {
    Q_OBJECT

  public:
    explicit ColorPanel(QWidget* parent = nullptr);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    QString Text() const { return text_; }
    void SetText(const QString& text);
    // true: the colour is shown as the system shows it (system colours resolved); false:
    // through its three low bytes, as the editor reads every colour.
    void SetResolveSystemColors(bool on) { resolve_ = on; }

  signals:
    void pressed(QPoint at, Qt::MouseButton button);
    void moved(QPoint at, Qt::MouseButtons buttons);
    void released(QPoint at, Qt::MouseButton button);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    TColor color_ = clBtnFace;
    QString text_;
    bool resolve_ = false;
};

// The colour chart: 8 rows of 32 cells of 9 x 9 pixels (288 x 72).
class ColorChartView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kCell = 9;
    explicit ColorChartView(QWidget* parent = nullptr);
    // The cell's colour under a point of the chart; the nearest cell for points outside.
    TColor ColorAt(QPoint at) const;

  signals:
    void pressed(TColor color);
    void hovered(TColor color);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

class TEditColorsForm : public QWidget {
    Q_OBJECT

  public:
    // The registry key of the window settings.
    static constexpr char kRegistryKey[] = "Brevin\\EWindow";

    // Creates the window hidden, reads its settings and connects it to the main window's
    // colour slots and stand-alone command. `main` must outlive the window.
    explicit TEditColorsForm(TMainForm& main);
    ~TEditColorsForm() override;

    // The controls, by the names language files use.
    struct Controls {
        QGroupBox *GroupColors, *GroupBlend, *GroupChart, *GroupPicker, *GroupRGB, *GroupDarkLight;
        QLabel *LabelOld, *LabelNew, *_Label1, *_Label2;
        ColorPanel *POldColor, *PNewColor, *PBlendColor, *PColorPick;
        QPushButton *BtnReset, *BtnApply, *BtnBlend, *BtnCopy, *BtnInvert, *BtnGray, *BtnClose;
        QToolButton *BtnNewColorDialog, *BtnBlendColorDialog;
        QLabel *LabelBlendWith, *_LabelBlendPerc, *lblColor, *LabelPickColor;
        QSlider* TrackBar2;
        ColorChartView* Image1;
        QComboBox *CopyAs, *DarkenSpecial;
        QScrollBar *ScrollBarRed, *ScrollBarGreen, *ScrollBarBlue, *ScrollBarDarkLight;
        QLabel *_LabelRed, *_LabelGreen, *_LabelBlue, *LabelDarken, *LabelLighten;
    };
    const Controls& Form() const { return c_; }
    TMagnifier& Magnifier() { return *magnifier_; }

    TColor OldColor() const { return oldColor_; }
    TColor NewColor() const { return newColor_; }
    TColor BlendColor() const { return blendColor_; }
    int BlendPercent() const;
    // The slot swatch the editor was last opened for; null before the first time.
    ColorSwatch* SlotPanel() const { return slotPanel_; }

    // Opens the editor for a slot: old and new colour become the swatch's colour, the
    // caption the given text, and "apply" and "reset" are enabled.
    void ActiveerWindow(ColorSwatch* slotPanel, const QString& caption);
    // Shows the editor on its own: "apply" and "reset" disabled, caption "stand alone".
    void ShowStandAlone();
    // "close window" and the close box: hides the editor; after stand-alone use the main
    // window comes back (from the notification area, or from minimized where there is none).
    void CloseWindow();

    // The commands of the buttons.
    void BtnResetClick();
    void BtnApplyClick();
    void BtnBlendClick();
    void BtnInvertClick();
    void BtnGrayClick();
    void BtnCopyClick();
    void NewColorDialogClick();
    void BlendColorDialogClick();
    // Sets the new colour and refreshes the displays.
    void SetNewColor(TColor color);

    // What runs when the window becomes active, and when it stops being active.
    void Activate();
    void Deactivate();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Build();
    void ReadSettings();
    void Refresh();
    void ShowNewHex();
    void SetDarkLightPosition(int position);
    void RgbBarChanged(QScrollBar* bar, QLabel* label, int value);
    void DarkLightChanged(int position);
    void PickPress(QPoint at, Qt::MouseButton button);
    void PickMove(QPoint at, Qt::MouseButtons buttons);
    void PickRelease();
    void ShowPicked(int x, int y, TColor color);

    TMainForm& main_;
    Controls c_{};
    TMagnifier* magnifier_ = nullptr;
    TColor oldColor_ = clBlack;
    TColor newColor_ = clBlack;
    TColor blendColor_ = clYellow;
    QPointer<ColorSwatch> slotPanel_;
    int lastDarkLight_ = 0;
    bool refreshing_ = false;
    // Shown on its own, with the main window sent away.
    bool standAlone_ = false;
};

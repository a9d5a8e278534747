#pragma once
// TMainForm: the editor window. Its controls carry fixed object names (language files
// address them); every style control writes one property of the button through the
// project state, which holds the rules, and the window shows the result live.

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "project/projectstate.h"
#include "ui/captionseditor.h"
#include "ui/colorslot.h"

namespace Ui {
class TMainForm;
}
class QLabel;
class QMenu;
class WorkArea;
class TRadioGroup;
class QToolButton;

class TMainForm : public QMainWindow {
    Q_OBJECT

  public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    ProjectState& State() { return state_; }
    TZandel& Button() { return state_.Button(); }
    Ui::TMainForm& Form() { return *ui_; }
    WorkArea* Work() const { return workArea_; }
    CaptionsEditor* Captions() const { return captions_; }
    QLabel* StatusPanel(int index) const { return panels_[index]; }
    QMenu* SaveMenu() const { return saveMenu_; }
    QMenu* PopupMenu1() const { return popupMenu1_; }

    // One colour slot of the window: its swatch, button and binding.
    struct Slot {
        ColorSlot* widget;
        QString title;  // the colour editor's caption for this slot
        std::function<TColor()> get;
        std::function<void(TColor)> set;
    };
    const std::vector<Slot>& Slots() const { return slots_; }
    Slot* SlotBySwatch(const QString& swatchName);

    void SetModified(bool on);
    // Sets the slot's bound colour and its swatch, and marks the project.
    void ApplySlotColor(Slot& slot, TColor color);
    // Moves the shared colour groups for the tab that became active.
    void MoveColorGroups(int tabIndex);
    // Shows every value of the project in the controls, without running their handlers.
    void RefreshControls();
    // Opens the user guide.
    void BtnHelpClick();

  signals:
    // A right press on a swatch: the colour editor opens for that slot.
    void editColorsRequested(ColorSwatch* swatch, const QString& title);

  protected:
    bool event(QEvent* event) override;

  private:
    void BuildSlots();
    void BuildStatusBar();
    void BuildMenus();
    void BindControls();
    void BindToolBar();
    void ApplyUITheme();
    void NotYet(const QString& what);
    void ColorClick(Slot& slot);
    void SelectFont();
    void RGButtonUpDownClick(int index);
    void RGHAlignmentClick(int index);
    void RGVAlignmentClick(int index);
    void RGTextStyleClick(int index);
    void FollowToolButtons();
    void RefreshSwatches();
    void UpdateLabels();
    void UpdateSizePanel();

    std::unique_ptr<Ui::TMainForm> ui_;
    ProjectState state_;
    WorkArea* workArea_ = nullptr;
    CaptionsEditor* captions_ = nullptr;
    CaptionNavigator navigator_;
    ColorDragState dragState_;
    std::vector<Slot> slots_;
    QLabel* panels_[5] = {};
    QMenu* saveMenu_ = nullptr;
    QMenu* popupMenu1_ = nullptr;
    bool refreshing_ = false;
};

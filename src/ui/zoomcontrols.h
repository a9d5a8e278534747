#pragma once
// The work area's view choices on the format tool bar: the zoom box, the render beside the
// button and the backdrop; and the window's zoom keys (Ctrl++ or Ctrl+=, Ctrl+-, Ctrl+0).
// They are the window's own: no project holds them.

#include <QString>
#include <optional>

class QWidget;
class WorkArea;
namespace Ui {
class TMainForm;
}

// An entry of the zoom box: fit, or a zoom (work-area pixels per button pixel).
struct ZoomChoice {
    bool fit = false;
    double zoom = 1;
    bool operator==(const ZoomChoice&) const = default;
};

// Reads the zoom box's text: `fitText` (any case) is fit; a per cent value, with or
// without "%", from 50 to 800 is that zoom. Anything else is nullopt.
std::optional<ZoomChoice> ParseZoomText(const QString& text, const QString& fitText);

// The zoom box's text for a zoom: "150 %".
QString ZoomText(double zoom);

// Connects the tool bar's view choices and the zoom keys of `window` to `area`.
void BindZoomControls(QWidget* window, Ui::TMainForm& u, WorkArea* area);

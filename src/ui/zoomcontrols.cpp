#include "ui/zoomcontrols.h"

#include <QComboBox>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalBlocker>
#include <cmath>

#include "ui/workarea.h"
#include "ui_mainform.h"

std::optional<ZoomChoice> ParseZoomText(const QString& text, const QString& fitText) {
    QString t = text.trimmed();
    if (t.compare(fitText.trimmed(), Qt::CaseInsensitive) == 0) return ZoomChoice{true, 1};
    if (t.endsWith(QLatin1Char('%'))) t.chop(1);
    bool ok = false;
    const double percent = t.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(percent) || percent < WorkArea::kMinZoom * 100 ||
        percent > WorkArea::kMaxZoom * 100)
        return std::nullopt;
    return ZoomChoice{false, percent / 100};
}

QString ZoomText(double zoom) {
    return QStringLiteral("%1 %").arg(std::lround(zoom * 100));
}

namespace {

// The zoom box shows the area's zoom: "fit" with fit on, the level's item or the per cent.
void ShowZoom(QComboBox* box, double zoom, bool fit) {
    const QSignalBlocker block(box);
    if (fit) {
        box->setCurrentIndex(0);
        return;
    }
    const QString text = ZoomText(zoom);
    const int item = box->findText(text);
    box->setCurrentIndex(item);
    if (item < 0) box->setEditText(text);
}

}  // namespace

void BindZoomControls(QWidget* window, Ui::TMainForm& u, WorkArea* area) {
    QComboBox* zoomBox = u.CBZoom;
    const auto choose = [zoomBox, area](const QString& text) {
        if (const auto choice = ParseZoomText(text, zoomBox->itemText(0))) {
            if (choice->fit)
                area->SetFit(true);
            else
                area->SetZoom(choice->zoom);
        }
        // What the box shows is the zoom in force, also after a text it cannot take.
        ShowZoom(zoomBox, area->Zoom(), area->Fit());
    };
    QObject::connect(zoomBox, &QComboBox::activated, zoomBox,
                     [zoomBox, choose](int index) { choose(zoomBox->itemText(index)); });
    QObject::connect(zoomBox->lineEdit(), &QLineEdit::editingFinished, zoomBox,
                     [zoomBox, choose] { choose(zoomBox->currentText()); });
    QObject::connect(area, &WorkArea::zoomChanged, zoomBox,
                     [zoomBox](double zoom, bool fit) { ShowZoom(zoomBox, zoom, fit); });
    ShowZoom(zoomBox, area->Zoom(), area->Fit());

    // The items are in the order of the backdrops and of the scales 0 (none), 2 and 3.
    QObject::connect(u.CBBackdrop, &QComboBox::currentIndexChanged, area, [area](int index) {
        area->SetBackdrop(static_cast<ZandelView::Backdrop>(std::max(0, index)));
    });
    QObject::connect(u.CBBeside, &QComboBox::currentIndexChanged, area,
                     [area](int index) { area->SetBesideScale(index <= 0 ? 0 : index + 1); });

    // The keys of the window, one set without repeats (a shortcut bound twice is ambiguous
    // and never fires).
    const auto keys = [](QKeySequence::StandardKey standard,
                         std::initializer_list<QKeySequence> common) {
        QList<QKeySequence> all = QKeySequence::keyBindings(standard);
        for (const QKeySequence& k : common)
            if (!all.contains(k)) all.append(k);
        return all;
    };
    auto* in = new QShortcut(window);
    in->setKeys(keys(QKeySequence::ZoomIn, {QKeySequence(Qt::CTRL | Qt::Key_Plus),
                                            QKeySequence(Qt::CTRL | Qt::Key_Equal)}));
    QObject::connect(in, &QShortcut::activated, area, &WorkArea::ZoomIn);
    auto* out = new QShortcut(window);
    out->setKeys(keys(QKeySequence::ZoomOut, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}));
    QObject::connect(out, &QShortcut::activated, area, &WorkArea::ZoomOut);
    auto* actual = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), window);
    QObject::connect(actual, &QShortcut::activated, area, [area] { area->SetZoom(1); });
}

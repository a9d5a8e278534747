/*
 * Provides a drag loupe built on one frozen copy of the desktop. Start takes the copy through
 * Grabber and puts up a separate window, Move redraws that window from the same copy and emits the
 * pixel under the pointer, and Stop drops both. Holding the copy is what marks the loupe as
 * active, so Move and Stop do nothing without a successful Start.
 */
#include "coloredit/magnifier.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <vector>

namespace {

// Every screen read once, each in its device pixels.
class DesktopImage : public ScreenImage {
  public:
    DesktopImage() {
        for (QScreen* screen : QGuiApplication::screens()) {
            const QImage image = screen->grabWindow(0).toImage();
            // A screen that could not be read is left out, so an empty list means that no screen
            // was readable.
            if (!image.isNull())
                parts_.push_back({screen->geometry(), image.convertToFormat(QImage::Format_RGB32)});
        }
    }
    bool Empty() const { return parts_.empty(); }
    QRgb Pixel(QPoint global) const override {
        for (const Part& part : parts_) {
            if (!part.area.contains(global)) continue;
            // A high-density screen has more device pixels than desktop points.
            const QPoint local = global - part.area.topLeft();
            // Scales by the ratio of image to geometry: with 2880 image pixels over 1920 points,
            // local x 100 reads column 150. The 64-bit product cannot overflow before the
            // division.
            const int x = int(qint64(local.x()) * part.image.width() / part.area.width());
            const int y = int(qint64(local.y()) * part.image.height() / part.area.height());
            if (part.image.valid(x, y)) return part.image.pixel(x, y);
        }
        // Reached near the desktop's edge, where part of the loupe's area lies on no screen.
        return 0xFF000000u;
    }

  private:
    struct Part {
        QRect area;
        QImage image;
    };
    std::vector<Part> parts_;
};

// The loupe window: shows its picture, takes no input and never becomes active.
class Loupe : public QWidget {
  public:
    Loupe()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(TMagnifier::kSize, TMagnifier::kSize);
    }
    void SetPicture(QImage picture) {
        picture_ = std::move(picture);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, picture_); }

  private:
    QImage picture_;
};

TColor ColorOfPixel(QRgb p) {
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

}  // namespace

std::function<std::unique_ptr<ScreenImage>()>& TMagnifier::Grabber() {
    // Where the windowing system lets no program read the screen there is nothing to
    // magnify, and the picker does not start.
    static std::function<std::unique_ptr<ScreenImage>()> grab = [] {
        auto desktop = std::make_unique<DesktopImage>();
        return desktop->Empty() ? nullptr : std::unique_ptr<ScreenImage>(std::move(desktop));
    };
    return grab;
}

QImage TMagnifier::LoupeImage(const ScreenImage& screen, QPoint centre) {
    // kSize must be an odd multiple of kZoom: a remainder would leave pixels unfilled, and an even
    // cell count would have no middle cell.
    constexpr int cells = kSize / kZoom;  // 13
    constexpr int half = cells / 2;       // 6
    QImage image(kSize, kSize, QImage::Format_RGB32);
    for (int row = 0; row < cells; ++row) {
        for (int col = 0; col < cells; ++col) {
            // Cell 6 reads the centre itself, cell 0 the pixel six to the left or above.
            const QRgb p = screen.Pixel(centre + QPoint(col - half, row - half)) | 0xFF000000u;
            for (int y = row * kZoom; y < (row + 1) * kZoom; ++y) {
                QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                std::fill(line + col * kZoom, line + (col + 1) * kZoom, p);
            }
        }
    }
    // The crosshair: inverted pixels on the middle row and column, up to the frame,
    // leaving the enlarged centre pixel free.
    constexpr int mid = kSize / 2;
    // Pixels 30 to 34, the middle cell. Skipping them also keeps the crossing point at 32 from
    // being inverted twice.
    constexpr int freeFrom = half * kZoom, freeTo = freeFrom + kZoom - 1;
    const auto invert = [&image](int x, int y) {
        QRgb* p = reinterpret_cast<QRgb*>(image.scanLine(y)) + x;
        *p ^= 0x00FFFFFFu;
    };
    for (int i = 1; i < kSize - 1; ++i) {
        if (i >= freeFrom && i <= freeTo) continue;
        invert(i, mid);
        invert(mid, i);
    }
    // The frame.
    for (int i = 0; i < kSize; ++i) {
        // Drawn last, over the outermost pixels of the edge cells.
        image.setPixel(i, 0, kBorderColor);
        image.setPixel(i, kSize - 1, kBorderColor);
        image.setPixel(0, i, kBorderColor);
        image.setPixel(kSize - 1, i, kBorderColor);
    }
    return image;
}

TMagnifier::TMagnifier(QWidget* panel, QObject* parent) : QObject(parent), panel_(panel) {}

TMagnifier::~TMagnifier() {
    Stop();
}

void TMagnifier::Start(QPoint at) {
    // A repeated Start would hide the cursor a second time, while Stop restores it only once.
    if (Active() || !panel_) return;
    // The copy comes before the loupe exists, and the cursor is hidden only once the copy
    // succeeded, since Stop would not restore it otherwise.
    screen_ = Grabber()();
    if (!screen_) return;
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    auto* loupe = new Loupe;
    loupe_ = loupe;
    const QPoint global = panel_->mapToGlobal(at);
    loupe->SetPicture(LoupeImage(*screen_, global));
    // Half the side is 32, so for a pointer at (100, 100) the corner goes to (68, 68).
    loupe->move(global - QPoint(kSize / 2, kSize / 2));
    loupe->show();
}

void TMagnifier::Move(QPoint at) {
    if (!Active() || !panel_) return;
    const QPoint global = panel_->mapToGlobal(at);
    // The cast holds because only Start sets loupe_, and always to a Loupe.
    auto* loupe = static_cast<Loupe*>(loupe_);
    loupe->SetPicture(LoupeImage(*screen_, global));
    loupe->move(global - QPoint(kSize / 2, kSize / 2));
    emit shown(global.x(), global.y(), ColorOfPixel(screen_->Pixel(global)));
}

void TMagnifier::Stop() {
    if (!Active()) return;
    // The loupe has no parent widget, so it must be deleted here.
    delete loupe_;
    loupe_ = nullptr;
    screen_.reset();
    QGuiApplication::restoreOverrideCursor();
}

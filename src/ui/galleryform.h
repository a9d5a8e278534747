#pragma once
// TGalleryForm: the gallery of ready styles ("New from Gallery ..."). Every project file of
// the gallery folders is read and shown as a tile with its image, rendered from the file
// as the exporter renders its first caption (GalleryThumbnail), under the heading of its
// group. A tile is chosen by a click and taken by a double click, Enter or "use style";
// the arrow keys, Home and End move between the tiles. The window only chooses: the main
// window loads the file it gives.

#include <QDialog>
#include <QImage>
#include <optional>
#include <vector>

#include "project/gallery.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;

class TGalleryForm : public QDialog {
    Q_OBJECT

  public:
    // Lists and renders the styles of `folders` (GalleryFolders()).
    explicit TGalleryForm(const QStringList& folders, QWidget* parent = nullptr);
    ~TGalleryForm() override;

    // One style as the window shows it: its tile, the image on it, and why it cannot be
    // used (empty when it can; such a tile is disabled and says why in its tool tip).
    struct Tile {
        GalleryStyle style;
        QImage image;
        QString problem;
        QToolButton* button = nullptr;
    };
    const std::vector<Tile>& Tiles() const { return tiles_; }
    // The heading of a group (one of kGalleryGroups); hidden while the group is empty.
    QLabel* Heading(const QString& group) const;
    // The tile chosen (-1 for none) and choosing one, as a click does.
    int CurrentIndex() const;
    void SetCurrentIndex(int index);
    // The file of the style taken, once the window was closed by taking one.
    const std::optional<QString>& Chosen() const { return chosen_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Takes the current tile and closes the window; nothing without one.
    void TakeCurrent();
    // The tile the arrow key `key` leads to from tile `from`, or -1.
    int Neighbour(int from, int key) const;
    void FollowCurrent();

    std::vector<Tile> tiles_;
    std::vector<QLabel*> headings_;
    QScrollArea* scroll_ = nullptr;
    QPushButton* choose_ = nullptr;
    int current_ = -1;
    std::optional<QString> chosen_;
};

// The Files menu's entry "New from Gallery ..." ("newfromgallery1", with its hint), put
// into `menu` before `before` and followed by a separator.
QAction* NewFromGalleryEntry(QMenu* menu, QAction* before, QObject* owner);

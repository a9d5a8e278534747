/*
 * Turns the project files of the gallery folders into a dialog of checkable picture buttons. The
 * constructor reads the files one after another through a single ProjectState, renders a thumbnail
 * for those that read without trouble, and then builds the buttons group by group. A tile's index
 * in `tiles_` ties the parts together: it is the id in the button group, the value the click
 * handler captures, and what `current_` holds. Focus, double clicks and keys reach the tiles
 * through eventFilter, which passes them to SetCurrentIndex, Neighbour and TakeCurrent. Taking a
 * tile stores its path in `chosen_` and accepts the dialog; cancelling leaves `chosen_` empty.
 */
#include "ui/galleryform.h"

#include <QButtonGroup>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <iterator>

#include "lang/langmessage.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "project/projectstate.h"
#include "ui/applylanguage.h"
#include "ui/flowlayout.h"

namespace {

// The headings of the groups, in the order of kGalleryGroups.
struct GroupText {
    // Compared with a style's group to decide under which heading its tile goes.
    const char* group;
    // The heading label's objectName.
    const char* object;
    // The text the heading is built with, read as Latin-1.
    const char* english;
};
// The constructor adds one label to `headings_` per row, in this order, and Heading() relies on
// both having the same index.
constexpr GroupText kGroupTexts[] = {
    {"flat", "HeadFlat", "Flat"},
    {"glossy", "HeadGlossy", "Glossy"},
    {"pill", "HeadPill", "Pill"},
    {"rounded", "HeadRounded", "Rounded with shadow"},
    {"tabs", "HeadTabs", "Tabs"},
    {"game", "HeadGame", "Game-like"},
    {"email", "HeadEmail", "E-mail call to action"},
    {"other", "HeadOther", "More styles"},
};
// Catches a group added to one table but not the other; it compares the lengths, so the order
// still has to be kept by hand.
static_assert(std::size(kGroupTexts) == std::size(kGalleryGroups));

// The largest room a tile gives its image; a larger one is shown smaller.
constexpr QSize kLargestIcon(260, 80);

// The image over white in the middle of the tile's room, as a page shows a button with
// alpha; an image larger than the room is made smaller to fit.
QPixmap TilePicture(const QImage& image, const QSize& room) {
    // A format without alpha: the white fill stays behind whatever the image leaves transparent.
    QImage shown(room, QImage::Format_RGB32);
    shown.fill(Qt::white);
    // Scales down, never up. A 520x80 image in a 260x80 room becomes 260x40 and is then drawn at y
    // = (80 - 40) / 2 = 20.
    const QImage fitted = image.width() > room.width() || image.height() > room.height()
                              ? image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : image;
    QPainter painter(&shown);
    painter.drawImage((room.width() - fitted.width()) / 2, (room.height() - fitted.height()) / 2,
                      fitted);
    painter.end();
    return QPixmap::fromImage(shown);
}

// Gives the reason a file can't be used, or an empty string when it read without error or warning.
// `warnings` is filled during the read by the handler the constructor installs, so the caller must
// clear it before each file. A thrown error takes the place of warnings gathered before it.
QString ReadProblem(ProjectState& project, const QString& path, QStringList& warnings) {
    try {
        project.ReadProjectFile(path);
    } catch (const BrevinError& e) {
        return e.message();
    }
    return warnings.join(u'\n');
}

}  // namespace

// Works in three passes: read and render the styles, find one icon size that serves them all, then
// build the buttons. The size depends on every image, so no button can be made before the last
// file is rendered.
TGalleryForm::TGalleryForm(const QStringList& folders, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GalleryForm"));
    setWindowTitle(QStringLiteral("New from Gallery"));

    auto* outer = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Choose a style to start a new project from; its captions come with it."),
        this);
    intro->setObjectName(QStringLiteral("LabelIntro"));
    intro->setWordWrap(true);
    outer->addWidget(intro);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("ScrollStyles"));
    // The content takes the width of the viewport, so the flow layouts inside wrap their tiles to
    // it; that is why no horizontal scroll bar is needed.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll_);
    content->setObjectName(QStringLiteral("StylesPanel"));
    content->setBackgroundRole(QPalette::Base);
    content->setAutoFillBackground(true);
    // White tiles, the chosen one framed.
    content->setStyleSheet(QStringLiteral(
        "QToolButton { background: #FFFFFF; border: 1px solid #C8C8C8; border-radius: 4px;"
        " padding: 4px; }"
        "QToolButton:hover { border-color: #8C8C8C; }"
        "QToolButton:checked { border: 2px solid #3090CF; padding: 3px; }"
        "QToolButton:disabled { color: #6E6E6E; }"));
    auto* column = new QVBoxLayout(content);

    // Each style read over one project, as the window reads a file.
    ProjectState project;
    QStringList warnings;
    // The handler holds a reference to `warnings`; both it and the project are locals of this
    // constructor.
    project.SetWarningHandler([&warnings](const QString& text) { warnings << text; });
    for (GalleryStyle& style : ListGalleryStyles(folders)) {
        warnings.clear();
        // Must come before `style` is moved into the tile, as it still needs the path.
        QString problem = ReadProblem(project, style.path, warnings);
        Tile tile{std::move(style), {}, std::move(problem), nullptr};
        if (tile.problem.isEmpty()) {
            try {
                // Renders whatever `project` has just read, so it has to run before the next file
                // is loaded. If it throws, the tile keeps a null image and the message becomes its
                // problem.
                tile.image = GalleryThumbnail(project);
            } catch (const BrevinError& e) {
                tile.problem = e.message();
            }
        }
        tiles_.push_back(std::move(tile));
    }
    // Starting from 1x1 keeps the size valid when no style gave an image. Thumbnails of 120x30 and
    // 300x40 expand it to 300x40, and the limit then cuts it to 260x40.
    QSize icon(1, 1);
    for (const Tile& tile : tiles_) icon = icon.expandedTo(tile.image.size());
    icon = icon.boundedTo(kLargestIcon);

    auto* group = new QButtonGroup(this);
    // One exclusive group spans the headings, so checking a tile unchecks the previous one even in
    // another section.
    group->setExclusive(true);
    for (const GroupText& g : kGroupTexts) {
        auto* heading = new QLabel(QString::fromLatin1(g.english), content);
        heading->setObjectName(QString::fromLatin1(g.object));
        QFont bold = heading->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.15);
        heading->setFont(bold);
        headings_.push_back(heading);
        column->addWidget(heading);
        auto* holder = new QWidget(content);
        auto* flow = new FlowLayout(holder);
        flow->setContentsMargins(0, 0, 0, 6);
        flow->setSpacing(8);
        int shown = 0;
        // Goes through the whole list for each heading, so `i` stays the index into `tiles_` and
        // tiles of one group keep their order in it.
        for (size_t i = 0; i < tiles_.size(); ++i) {
            Tile& tile = tiles_[i];
            if (tile.style.group != QLatin1String(g.group)) continue;
            auto* button = new QToolButton(holder);
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setCheckable(true);
            // Lets a mouse click give focus as well as Tab; the FocusIn case of eventFilter then
            // makes the focused tile the current one.
            button->setFocusPolicy(Qt::StrongFocus);
            button->setText(tile.style.name);
            button->setIconSize(icon);
            button->setMinimumWidth(icon.width() + 16);
            const QString where = QDir::toNativeSeparators(tile.style.path);
            if (tile.problem.isEmpty()) {
                button->setIcon(QIcon(TilePicture(tile.image, icon)));
                button->setToolTip(where);
            } else {
                // Being disabled is also what SetCurrentIndex and Neighbour test to pass over a
                // style that can't be used.
                button->setEnabled(false);
                button->setToolTip(where + u'\n' + tile.problem);
            }
            button->setStatusTip(button->toolTip());
            button->installEventFilter(this);
            group->addButton(button, int(i));
            // `i` is captured by value, as the loop variable is gone when the click comes.
            connect(button, &QToolButton::clicked, this, [this, i] { SetCurrentIndex(int(i)); });
            flow->addWidget(button);
            tile.button = button;
            ++shown;
        }
        column->addWidget(holder);
        // An empty group is hidden, not left out, so `headings_` keeps one entry per row of
        // kGroupTexts.
        heading->setVisible(shown > 0);
        holder->setVisible(shown > 0);
    }
    auto* empty = new QLabel(QStringLiteral("The gallery folders hold no styles."), content);
    empty->setObjectName(QStringLiteral("LabelEmpty"));
    empty->setVisible(tiles_.empty());
    column->addWidget(empty);
    column->addStretch(1);
    scroll_->setWidget(content);
    outer->addWidget(scroll_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    choose_ = new QPushButton(QStringLiteral("use style"), this);
    choose_->setObjectName(QStringLiteral("BtnChoose"));
    choose_->setStatusTip(QStringLiteral("Start a new project from the style chosen"));
    choose_->setToolTip(choose_->statusTip());
    choose_->setEnabled(false);
    choose_->setDefault(true);
    connect(choose_, &QPushButton::clicked, this, &TGalleryForm::TakeCurrent);
    auto* cancel = new QPushButton(QStringLiteral("cancel"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setStatusTip(QStringLiteral("Close the gallery; the project stays as it is"));
    cancel->setToolTip(cancel->statusTip());
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(choose_);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);

    // Wide enough for three tiles in a row: with the widest icon, 3 * (260 + 32) + 80 = 956
    // pixels.
    resize(3 * (icon.width() + 32) + 80, 560);
}

TGalleryForm::~TGalleryForm() = default;

// Gives nullptr for a name that isn't in kGroupTexts.
QLabel* TGalleryForm::Heading(const QString& group) const {
    for (size_t i = 0; i < std::size(kGroupTexts); ++i)
        if (group == QLatin1String(kGroupTexts[i].group)) return headings_[i];
    return nullptr;
}

int TGalleryForm::CurrentIndex() const {
    return current_;
}

// An index out of range or of a disabled tile counts as none (-1). The range is tested first, so
// the tile is looked up only with a valid index.
void TGalleryForm::SetCurrentIndex(int index) {
    if (index < 0 || index >= int(tiles_.size()) || !tiles_[size_t(index)].button->isEnabled())
        index = -1;
    current_ = index;
    FollowCurrent();
}

void TGalleryForm::FollowCurrent() {
    choose_->setEnabled(current_ >= 0);
    if (current_ < 0) return;
    QToolButton* button = tiles_[size_t(current_)].button;
    // setChecked doesn't emit clicked(), so this doesn't run the click handler again.
    button->setChecked(true);
    scroll_->ensureWidgetVisible(button, 8, 8);
}

void TGalleryForm::TakeCurrent() {
    if (current_ < 0) return;
    // Stored before accept(), so that whoever reacts to the dialog closing already finds the path.
    chosen_ = tiles_[size_t(current_)].style.path;
    accept();
}

int TGalleryForm::Neighbour(int from, int key) const {
    const int count = int(tiles_.size());
    const auto usable = [&](int i) { return tiles_[size_t(i)].button->isEnabled(); };
    // Walks the list from `from` in one direction, past disabled tiles, and gives -1 at the end
    // without wrapping round.
    const auto step = [&](int direction) {
        for (int i = from + direction; i >= 0 && i < count; i += direction)
            if (usable(i)) return i;
        return -1;
    };
    switch (key) {
        case Qt::Key_Left:
            return step(-1);
        case Qt::Key_Right:
            return step(1);
        case Qt::Key_Home:
            // `step` sees `from` by reference, so this makes it begin at tile 0. End does the same
            // from the other side: with 5 tiles, `from` becomes 5 and the walk begins at 4.
            from = -1;
            return step(1);
        case Qt::Key_End:
            from = count;
            return step(-1);
        case Qt::Key_Up:
        case Qt::Key_Down:
            break;
        default:
            return -1;
    }
    // The nearest tile of the row above or below, by the middle of the tiles.
    QWidget* content = scroll_->widget();
    // Tiles of different groups sit in different holders, so their positions can be compared only
    // after mapping them to the common content widget.
    const auto place = [&](int i) {
        const QToolButton* b = tiles_[size_t(i)].button;
        return QRect(b->mapTo(content, QPoint(0, 0)), b->size());
    };
    const QRect here = place(from);
    const bool down = key == Qt::Key_Down;
    int best = -1, bestRow = 0, bestDistance = 0;
    for (int i = 0; i < count; ++i) {
        if (i == from || !usable(i)) continue;
        const QRect r = place(i);
        if (down ? r.top() <= here.top() : r.top() >= here.top()) continue;
        // Negated for Up, so that the smallest value is the nearest row either way: from a top of
        // 200, rows at 100 and 20 give -100 and -20, and the one at 100 wins.
        const int row = down ? r.top() : -r.top();
        const int distance = std::abs(r.center().x() - here.center().x());
        // The nearer row decides first and the horizontal distance only within it; on a tie the
        // earlier tile stays.
        if (best < 0 || row < bestRow || (row == bestRow && distance < bestDistance)) {
            best = i;
            bestRow = row;
            bestDistance = distance;
        }
    }
    return best;
}

bool TGalleryForm::eventFilter(QObject* watched, QEvent* event) {
    int index = -1;
    for (size_t i = 0; i < tiles_.size(); ++i)
        if (tiles_[i].button == watched) index = int(i);
    if (index < 0) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusIn:
            SetCurrentIndex(index);
            break;
        case QEvent::MouseButtonDblClick:
            SetCurrentIndex(index);
            TakeCurrent();
            return true;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Handled here, so the key neither clicks the tile nor reaches the dialog's default
            // button.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                key->key() == Qt::Key_Space) {
                SetCurrentIndex(index);
                TakeCurrent();
                return true;
            }
            const int next = Neighbour(index, key->key());
            if (next >= 0) {
                // Moving the focus is enough: the FocusIn it causes comes back through this filter
                // and sets the current tile.
                tiles_[size_t(next)].button->setFocus(Qt::TabFocusReason);
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

void TGalleryForm::showEvent(QShowEvent* event) {
    // The window is translated each time it is shown.
    if (!event->spontaneous())
        if (const auto language = ActiveLanguageFile())
            ApplyLanguage(this, QStringLiteral("GalleryForm"), *language);
    QDialog::showEvent(event);
    if (current_ < 0) {
        // Stops at the first enabled tile, since SetCurrentIndex makes `current_` non-negative.
        // With none enabled it stays -1 and the choose button stays grey.
        for (size_t i = 0; i < tiles_.size() && current_ < 0; ++i)
            if (tiles_[i].button->isEnabled()) {
                tiles_[i].button->setFocus(Qt::OtherFocusReason);
                // Set directly as well, because FocusIn arrives only once the window is active.
                SetCurrentIndex(int(i));
            }
    } else {
        tiles_[size_t(current_)].button->setFocus(Qt::OtherFocusReason);
    }
}

// `owner` becomes the action's parent, since inserting an action into a menu doesn't hand it over.
// Nothing is connected to it here; the caller gets it back for that.
QAction* NewFromGalleryEntry(QMenu* menu, QAction* before, QObject* owner) {
    auto* action = new QAction(QStringLiteral("New from Gallery ..."), owner);
    action->setObjectName(QStringLiteral("newfromgallery1"));
    action->setStatusTip(QStringLiteral("Start a new project from a ready style of the gallery"));
    action->setToolTip(action->statusTip());
    menu->insertAction(before, action);
    return action;
}

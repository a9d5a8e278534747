/*
 * Keeps a text editor's lines tidy while the user works and draws a numbered gutter beside them.
 * Typed tabs and pasted text are turned into spaces and plain line breaks before they reach the
 * document. Trailing blanks go later, when a caret move shows that the caret has left the line
 * remembered in caretBlockStart_. Two flags steer the document's signals: loading_ silences them
 * while SetLines replaces the text, and stripping_ stops the clean-up from triggering itself. The
 * gutter is a child widget that hands its painting back to the editor, which knows where the text
 * blocks lie.
 */
#include "ui/captionseditor.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <algorithm>

namespace {

constexpr int kGutterLeftPadding = 3;
constexpr int kGutterRightPadding = 5;

// A fixed pitch matters beyond looks: the tab stops and the guide line multiply the width of one
// character by a column count. The style hint makes Qt choose another monospaced font where
// Courier New is absent.
QFont CourierNew(int pixelSize) {
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

int DigitCount(int value) {
    int digits = 1;
    for (; value >= 10; value /= 10) ++digits;
    return digits;
}

// Pasted text as the editor keeps it: '\n' line breaks only and tabs expanded to spaces.
// `column` is where the first pasted character lands in its line.
QString NormalizedForInsertion(const QString& text, int column, int tabWidth) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // The '\r' of a "\r\n" pair is dropped and its '\n' makes the break, so the pair gives one
        // line break; a lone '\r' gives one of its own below.
        if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') continue;
        if (ch == u'\n' || ch == u'\r' || ch == QChar::ParagraphSeparator ||
            ch == QChar::LineSeparator) {
            result += u'\n';
            column = 0;
        } else if (ch == u'\t') {
            // Fills up to the next tab stop: with a width of 4, a tab at column 6 gives 4 - 2 = 2
            // spaces, and one at column 8 gives 4.
            const int spaces = tabWidth - column % tabWidth;
            result += QString(spaces, u' ');
            column += spaces;
        } else {
            result += ch;
            ++column;
        }
    }
    return result;
}

}  // namespace

QString CaptionLineAt(const QStringList& lines, int index) {
    return index >= 0 && index < lines.size() ? lines.at(index) : QString();
}

QString WithoutTrailingBlanks(const QString& text) {
    qsizetype length = text.size();
    while (length > 0 && (text.at(length - 1) == u' ' || text.at(length - 1) == u'\t')) --length;
    return text.left(length);
}

// The line-number gutter; the editor paints it.
class CaptionsEditor::Gutter : public QWidget {
  public:
    explicit Gutter(CaptionsEditor* editor) : QWidget(editor), editor_(editor) {}
    QSize sizeHint() const override { return QSize(editor_->GutterWidth(), 0); }

  protected:
    void paintEvent(QPaintEvent* event) override { editor_->PaintGutter(event); }

  private:
    // Not owned: the editor is the gutter's parent and deletes it as a child widget.
    CaptionsEditor* editor_;
};

CaptionsEditor::CaptionsEditor(QWidget* parent)
    : QPlainTextEdit(parent), gutter_(new Gutter(this)), gutterFont_(CourierNew(11)) {
    setObjectName(QStringLiteral("_MoreCaptions"));
    const QFont textFont = CourierNew(13);
    setFont(textFont);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(false);
    // Tabs only arrive with loaded text; show them as wide as a typed tab.
    setTabStopDistance(QFontMetricsF(textFont).horizontalAdvance(u' ') * kTabWidth);

    // Must be tied to the document before the signals are connected, because CaretMoved reads its
    // block and moves it.
    caretBlockStart_ = QTextCursor(document());
    connect(this, &QPlainTextEdit::blockCountChanged, this, &CaptionsEditor::UpdateGutterWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &CaptionsEditor::UpdateGutter);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CaptionsEditor::CaretMoved);
    connect(document(), &QTextDocument::contentsChange, this, &CaptionsEditor::ContentsChanged);
    UpdateGutterWidth();
}

QStringList CaptionsEditor::Lines() const {
    QStringList lines;
    lines.reserve(document()->blockCount());
    // The caret line may still hold trailing blanks in the document, so each line is stripped
    // again on the way out.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines << WithoutTrailingBlanks(block.text());
    return lines;
}

void CaptionsEditor::SetLines(const QStringList& lines) {
    QStringList cleaned;
    cleaned.reserve(lines.size());
    for (const QString& line : lines) cleaned << WithoutTrailingBlanks(line);
    {
        // Replacing the text fires the change and caret signals at once; the flag keeps them from
        // emitting textEdited or stripping a line. It is restored at the end of the inner block.
        QScopedValueRollback<bool> loading(loading_, true);
        setPlainText(cleaned.join(u'\n'));
    }
    // CaretMoved returned early during the load, so the remembered line is set to the new caret
    // line here.
    caretBlockStart_.setPosition(textCursor().block().position());
}

int CaptionsEditor::CaretLine() const {
    return textCursor().blockNumber() + 1;
}

QString CaptionsEditor::CaretLineText() const {
    const QTextBlock block = textCursor().block();
    return block.isValid() ? WithoutTrailingBlanks(block.text()) : QString();
}

int CaptionsEditor::GutterWidth() const {
    // Room for at least two digits keeps the width, and so the text's left edge, the same from 1
    // to 99 lines; the 100th line widens it by one digit.
    const int digits = std::max(2, DigitCount(blockCount()));
    return kGutterLeftPadding + QFontMetrics(gutterFont_).horizontalAdvance(u'9') * digits +
           kGutterRightPadding;
}

void CaptionsEditor::keyPressEvent(QKeyEvent* event) {
    // F1 belongs to the window (help).
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    // Shift is not in the mask, and Tab with Ctrl, Alt or Meta goes on to the base class, as does
    // every Tab in a read-only editor.
    const bool plainTab =
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!isReadOnly() && plainTab && event->key() == Qt::Key_Tab) {
        InsertSpacesForTab();
        event->accept();
        return;
    }
    if (!isReadOnly() && event->key() == Qt::Key_Backtab) {
        event->accept();  // never a tab character
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CaptionsEditor::keyReleaseEvent(QKeyEvent* event) {
    // The base class goes first, so the signal carries the caret line as it is after the release
    // was handled.
    QPlainTextEdit::keyReleaseEvent(event);
    emit caretLineReleased(CaretLineText());
}

void CaptionsEditor::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    emit caretLineReleased(CaretLineText());
}

void CaptionsEditor::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    // Guide line at the column captions should not pass; lines may be longer.
    const qreal x = contentOffset().x() + document()->documentMargin() +
                    QFontMetricsF(font()).horizontalAdvance(u'x') * kGuideColumn;
    // The content offset moves with horizontal scrolling, so the line stays at its text column. It
    // is painted on the viewport after the text, and skipped when it lies outside the area being
    // redrawn.
    const int guide = qRound(x);
    const QRect area = event->rect();
    if (guide < area.left() || guide > area.right()) return;
    QPainter painter(viewport());
    painter.setPen(QColor(Qt::lightGray));
    painter.drawLine(guide, area.top(), guide, area.bottom());
}

void CaptionsEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    // The gutter fills the left viewport margin. When a new digit count changes that margin, the
    // viewport is resized and Qt calls this handler again, which gives the gutter its new width.
    gutter_->setGeometry(area.left(), area.top(), GutterWidth(), area.height());
}

void CaptionsEditor::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText()) return;
    QTextCursor cursor = textCursor();
    const QTextBlock firstBlock = document()->findBlock(cursor.selectionStart());
    const int firstNumber = firstBlock.blockNumber();
    // Measured from the start of the selection, since the insertion replaces the selected text.
    const int column = cursor.selectionStart() - firstBlock.position();

    // The insertion and the stripping below share one edit block, so a single undo takes back the
    // whole paste.
    cursor.beginEditBlock();
    cursor.insertText(NormalizedForInsertion(source->text(), column, kTabWidth));
    // Lines completed by the paste lose their trailing blanks; the caret line keeps them
    // until the caret leaves it, so typing can go on after a pasted blank.
    const QTextBlock caretBlock = cursor.block();
    for (QTextBlock block = document()->findBlockByNumber(firstNumber);
         block.isValid() && block != caretBlock; block = block.next())
        StripTrailingBlanks(block);
    cursor.endEditBlock();

    setTextCursor(cursor);
    ensureCursorVisible();
}

void CaptionsEditor::PaintGutter(QPaintEvent* event) {
    QPainter painter(gutter_);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setFont(gutterFont_);
    painter.setPen(palette().color(QPalette::WindowText));

    const int textRight = gutter_->width() - kGutterRightPadding;
    const int lineHeight = fontMetrics().height();
    QTextBlock block = firstVisibleBlock();
    // The viewport has no top margin, so a block's y position there is also its y position in the
    // gutter.
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    // Walks down from the first visible line and stops below the area to redraw, so the cost does
    // not grow with the document's length.
    while (block.isValid() && top <= event->rect().bottom()) {
        const qreal bottom = top + blockBoundingRect(block).height();
        if (block.isVisible() && bottom >= event->rect().top())
            painter.drawText(QRectF(0, top, textRight, lineHeight),
                             Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(block.blockNumber() + 1));
        block = block.next();
        top = bottom;
    }
}

void CaptionsEditor::UpdateGutterWidth() {
    setViewportMargins(GutterWidth(), 0, 0, 0);
}

// A nonzero `dy` means the text scrolled, and the gutter's pixels are moved along; otherwise just
// the strip beside the changed text is redrawn.
void CaptionsEditor::UpdateGutter(const QRect& rect, int dy) {
    if (dy != 0)
        gutter_->scroll(0, dy);
    else
        gutter_->update(0, rect.y(), gutter_->width(), rect.height());
    if (rect.contains(viewport()->rect())) UpdateGutterWidth();
}

void CaptionsEditor::CaretMoved() {
    if (loading_ || stripping_) return;
    const QTextBlock left = caretBlockStart_.block();
    // caretBlockStart_ still marks the line the caret was in before this move. Typing "Save" and
    // two blanks and then pressing Down leaves "Save". When Backspace joins that line to the one
    // above, both cursors end in the joined line and nothing is stripped.
    if (left != textCursor().block()) {
        QScopedValueRollback<bool> stripping(stripping_, true);
        StripTrailingBlanks(left);
    }
    caretBlockStart_.setPosition(textCursor().block().position());
}

void CaptionsEditor::ContentsChanged(int, int removed, int added) {
    // Just loading_ mutes the signal, so blanks stripped after a caret move also count as an edit.
    if (!loading_ && (removed != 0 || added != 0)) emit textEdited();
}

void CaptionsEditor::StripTrailingBlanks(const QTextBlock& block) {
    if (!block.isValid()) return;
    const QString text = block.text();
    const qsizetype kept = WithoutTrailingBlanks(text).size();
    // Leaving here when there is nothing to strip avoids an empty edit. Otherwise only the tail is
    // removed: for six characters at position 20 of which four are kept, positions 24 to 26 go.
    if (kept == text.size()) return;
    QTextCursor cursor(document());
    cursor.setPosition(block.position() + kept);
    cursor.setPosition(block.position() + text.size(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();  // one undo step
}

void CaptionsEditor::InsertSpacesForTab() {
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int column = start - document()->findBlock(start).position();
    // Reaches the next tab stop, replacing any selection: at column 5 this inserts 4 - 1 = 3
    // spaces.
    cursor.insertText(QString(kTabWidth - column % kTabWidth, u' '));
    setTextCursor(cursor);
    ensureCursorVisible();
}

QString CaptionNavigator::Next(const QStringList& lines) {
    ++index_;
    // Also catches a list that has shrunk since the last call. With an empty list the index
    // becomes 0 and the result is an empty string.
    if (index_ >= lines.size()) index_ = 0;
    return CaptionLineAt(lines, index_);
}

QString CaptionNavigator::Previous(const QStringList& lines) {
    --index_;
    // With an empty list this gives -1, for which CaptionLineAt returns an empty string; the
    // following Next then starts at 0.
    if (index_ < 0) index_ = static_cast<int>(lines.size()) - 1;
    return CaptionLineAt(lines, index_);
}

#pragma once
// The captions editor: plain text, one button caption per line, with a line-number gutter
// and a guide line at column 50. Tabs are typed as spaces and no line keeps trailing blanks
// once the caret has left it. CaptionNavigator steps through the lines for the
// "previous caption" and "next caption" buttons, independently of the editor's caret.

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextCursor>

class QMimeData;

// Line `index` of `lines`; an empty string when the index lies outside the list.
QString CaptionLineAt(const QStringList& lines, int index);

// `text` without its trailing spaces and tabs.
QString WithoutTrailingBlanks(const QString& text);

class CaptionsEditor : public QPlainTextEdit {
    Q_OBJECT

  public:
    static constexpr int kTabWidth = 4;
    static constexpr int kGuideColumn = 50;

    explicit CaptionsEditor(QWidget* parent = nullptr);

    // The lines without trailing blanks; an empty document is one empty line.
    QStringList Lines() const;
    // Replaces the whole content (an empty list gives one empty line). Not a user edit:
    // textEdited is not emitted.
    void SetLines(const QStringList& lines);

    int CaretLine() const;  // 1-based
    // The caret line without trailing blanks; empty when the caret lies past the last line.
    QString CaretLineText() const;

    // Character set of the button font; Qt renders Unicode in any case, the value is kept
    // so that the editor font can follow the button font.
    void SetCharset(int charset) { charset_ = charset; }
    int Charset() const { return charset_; }

    int GutterWidth() const;

  signals:
    // The user changed the text (typing, pasting, undo, ...), not SetLines.
    void textEdited();
    // A mouse button or a key was released in the editor; `text` is CaretLineText().
    void caretLineReleased(const QString& text);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    class Gutter;

    void PaintGutter(QPaintEvent* event);
    void UpdateGutterWidth();
    void UpdateGutter(const QRect& rect, int dy);
    void CaretMoved();
    void ContentsChanged(int position, int removed, int added);
    void StripTrailingBlanks(const QTextBlock& block);
    void InsertSpacesForTab();

    QWidget* gutter_;
    QFont gutterFont_;
    QTextCursor caretBlockStart_;  // follows edits, so it stays in the block the caret was in
    bool loading_ = false;
    bool stripping_ = false;
    int charset_ = 1;  // default character set
};

class CaptionNavigator {
  public:
    // Steps forward, wrapping to the first line, and returns the caption shown.
    QString Next(const QStringList& lines);
    // Steps back, wrapping to the last line, and returns the caption shown.
    QString Previous(const QStringList& lines);
    int Index() const { return index_; }

  private:
    int index_ = 0;
};

#include "ui/applylanguage.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <optional>

#include "platform/inifile.h"
#include "ui/radiogroup.h"

namespace {

// The value of a ".lines[i]" key that leaves the line as it is.
const QString kKeepLine = QStringLiteral("fsdef");

bool IsComponent(const QObject* object) {
    const QString name = object->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) return false;
    // The item buttons of a radio group are parts of the group, addressed through it.
    return !(qobject_cast<const QRadioButton*>(object) &&
             qobject_cast<const TRadioGroup*>(object->parent()));
}

void CollectComponents(const QObject* parent, QList<QObject*>& out) {
    for (QObject* child : parent->children()) {
        // Other windows (dialogs, tool windows) are translated under their own section;
        // popup menus are windows too but belong to their owner.
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget && widget->isWindow() && !qobject_cast<const QMenu*>(widget)) continue;
        if (IsComponent(child)) out.append(child);
        CollectComponents(child, out);
    }
}

QList<QObject*> Components(const QWidget* window) {
    QList<QObject*> components;
    CollectComponents(window, components);
    return components;
}

// The tab widget that shows `object` as one of its pages, if any.
QTabWidget* TabOwner(QObject* object) {
    auto* page = qobject_cast<QWidget*>(object);
    if (!page) return nullptr;
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

// Texts from language files are shown as they stand, never taken for markup; a label
// with formatting of its own gets the text escaped.
void SetLabelText(QLabel* label, const QString& text) {
    if (label->textFormat() == Qt::RichText) {
        label->setText(text.toHtmlEscaped());
        return;
    }
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

// The caption of `c`, or nullopt for a component without one.
std::optional<QString> Caption(QObject* c) {
    if (QTabWidget* tabs = TabOwner(c))
        return tabs->tabText(tabs->indexOf(static_cast<QWidget*>(c)));
    if (auto* button = qobject_cast<QAbstractButton*>(c)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(c)) return label->text();
    if (auto* group = qobject_cast<QGroupBox*>(c)) return group->title();
    if (auto* action = qobject_cast<QAction*>(c)) return action->text();
    if (auto* menu = qobject_cast<QMenu*>(c)) return menu->title();
    return std::nullopt;
}

void SetCaption(QObject* c, const QString& text) {
    if (QTabWidget* tabs = TabOwner(c))
        tabs->setTabText(tabs->indexOf(static_cast<QWidget*>(c)), text);
    else if (auto* button = qobject_cast<QAbstractButton*>(c))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(c))
        SetLabelText(label, text);
    else if (auto* group = qobject_cast<QGroupBox*>(c))
        group->setTitle(text);
    else if (auto* action = qobject_cast<QAction*>(c))
        action->setText(text);
    else if (auto* menu = qobject_cast<QMenu*>(c))
        menu->setTitle(text);
}

std::optional<QString> Hint(QObject* c) {
    if (auto* widget = qobject_cast<QWidget*>(c)) return widget->statusTip();
    if (auto* action = qobject_cast<QAction*>(c)) return action->statusTip();
    return std::nullopt;
}

// A tool tip that looks like markup is shown as markup: the escaped text shows as it
// stands.
QString ToolTipOf(const QString& hint) {
    return Qt::mightBeRichText(hint)
               ? QStringLiteral("<p>") + hint.toHtmlEscaped() + QStringLiteral("</p>")
               : hint;
}

void SetHint(QObject* c, const QString& text) {
    if (auto* widget = qobject_cast<QWidget*>(c)) {
        widget->setStatusTip(text);
        widget->setToolTip(ToolTipOf(text));
        // The item buttons of a radio group show the group's hint.
        if (auto* group = qobject_cast<TRadioGroup*>(c))
            for (QRadioButton* item : group->findChildren<QRadioButton*>())
                item->setToolTip(ToolTipOf(text));
    } else if (auto* action = qobject_cast<QAction*>(c)) {
        action->setStatusTip(text);
    }
}

// The document of a plain or rich text editor.
QTextDocument* TextDocument(QObject* c) {
    // The captions editor holds the user's captions, never interface text.
    if (c->inherits("CaptionsEditor")) return nullptr;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(c)) return plain->document();
    if (auto* rich = qobject_cast<QTextEdit*>(c)) return rich->document();
    return nullptr;
}

// The lines of a document: its blocks, without the empty one after a final line break
// (so an empty editor has no lines).
int LineCount(const QTextDocument* doc) {
    const int blocks = doc->blockCount();
    return doc->lastBlock().text().isEmpty() ? blocks - 1 : blocks;
}

void SetLine(QTextDocument* doc, int line, const QString& text) {
    QTextCursor cursor(doc->findBlockByNumber(line));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    if (cursor.selectedText() != text) cursor.insertText(text);
}

// A combo box whose items are texts of the program (a font combo box lists fonts).
QComboBox* TextCombo(QObject* c) {
    auto* combo = qobject_cast<QComboBox*>(c);
    return combo && !qobject_cast<QFontComboBox*>(combo) ? combo : nullptr;
}

QString ItemKey(const QString& name, int index) {
    return name + QStringLiteral(".items[%1]").arg(index);
}

QString LineKey(const QString& name, int index) {
    return name + QStringLiteral(".lines[%1]").arg(index);
}

void ApplyToComponent(QObject* c, const QString& section, const IniFile& file) {
    const QString name = c->objectName();
    const auto read = [&](const QString& key) { return file.ReadString(section, key, QString()); };

    if (const QString value = read(name + QStringLiteral(".Caption")); !value.isEmpty())
        SetCaption(c, value.trimmed());
    if (const QString value = read(name + QStringLiteral(".Hint")); !value.isEmpty())
        SetHint(c, value.trimmed());

    if (QTextDocument* doc = TextDocument(c)) {
        const int lines = LineCount(doc);
        for (int i = 0; i < lines; ++i) {
            const QString value = file.ReadString(section, LineKey(name, i), kKeepLine);
            if (value != kKeepLine) SetLine(doc, i, value);
        }
    }

    if (auto* group = qobject_cast<TRadioGroup*>(c)) {
        QStringList items = group->Items();
        for (int i = 0; i < items.size(); ++i) {
            if (const QString value = read(ItemKey(name, i)); !value.isEmpty())
                items[i] = value.trimmed();
        }
        group->SetItemTexts(items);
    }

    if (QComboBox* combo = TextCombo(c)) {
        const int selected = combo->currentIndex();
        for (int i = 0; i < combo->count(); ++i) {
            if (const QString value = read(ItemKey(name, i)); !value.isEmpty())
                combo->setItemText(i, value.trimmed());
        }
        combo->setCurrentIndex(selected);
    }
}

// A text as one line of a language file.
QString OneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

}  // namespace

void ShowHintsAsToolTips(QWidget* window) {
    for (QObject* c : Components(window)) {
        auto* widget = qobject_cast<QWidget*>(c);
        if (widget && !widget->statusTip().isEmpty()) SetHint(widget, widget->statusTip());
    }
}

void ApplyLanguage(QWidget* window, const QString& section, const IniFile& file) {
    if (const QString title = file.ReadString(section, QStringLiteral("Caption"), QString());
        !title.isEmpty())
        window->setWindowTitle(title.trimmed());
    for (QObject* c : Components(window)) ApplyToComponent(c, section, file);
}

void ApplyLanguage(const QList<QPair<QWidget*, QString>>& windows, const IniFile& file) {
    for (const auto& [window, section] : windows) ApplyLanguage(window, section, file);
}

QString DumpLanguageSection(QWidget* window, const QString& section, const QStringList& leaveOut) {
    QStringList out{QLatin1Char('[') + section + QLatin1Char(']')};
    const auto add = [&](const QString& key, const QString& value) {
        if (!leaveOut.contains(key, Qt::CaseInsensitive))
            out.append(key + QLatin1Char('=') + OneLine(value));
    };
    // Applying trims every text but a line, so the file holds them trimmed: applying the
    // section then gives back the same section.
    const auto addText = [&](const QString& key, const QString& text) {
        if (const QString trimmed = OneLine(text).trimmed(); !trimmed.isEmpty()) add(key, trimmed);
    };
    addText(QStringLiteral("Caption"), window->windowTitle());

    for (QObject* c : Components(window)) {
        const QString name = c->objectName();
        if (leaveOut.contains(name, Qt::CaseInsensitive)) continue;
        if (const auto caption = Caption(c)) addText(name + QStringLiteral(".Caption"), *caption);
        if (const auto hint = Hint(c)) addText(name + QStringLiteral(".Hint"), *hint);
        if (const QTextDocument* doc = TextDocument(c)) {
            const int lines = LineCount(doc);
            for (int i = 0; i < lines; ++i) add(LineKey(name, i), doc->findBlockByNumber(i).text());
        }
        QStringList items;
        if (const auto* group = qobject_cast<const TRadioGroup*>(c)) items = group->Items();
        if (const QComboBox* combo = TextCombo(c))
            for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
        for (int i = 0; i < items.size(); ++i) addText(ItemKey(name, i), items[i]);
    }
    return out.join(QLatin1Char('\n'));
}

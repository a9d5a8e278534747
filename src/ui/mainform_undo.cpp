// Undo and redo of the window's edits: each step holds the document before and after it
// (ProjectSnapshot) and restores one of them. Steps are recorded where the edits are
// made (Bind, the text fields); any other change of the document becomes a step of its
// own once the events in hand are handled, so nothing the window changes escapes the
// history.

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>
#include <cstring>
#include <optional>

#include "lang/langmessage.h"
#include "project/buttonstates.h"
#include "project/projectkeys.h"
#include "ui/commandkeys.h"
#include "ui/mainform.h"
#include "ui_mainform.h"

namespace {

// The number of lines that differ between two caption lists.
qsizetype LinesChanged(const QStringList& a, const QStringList& b) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) ++n;
    return std::max<qsizetype>(n, 1);
}

QStringList CaptionsOf(const ProjectSnapshot& s) {
    for (const KeyValue& kv : s.keys)
        if (kv.section == QLatin1String("text") && kv.key == QLatin1String("morecaptions"))
            return ProjectState::DecodeCaptions(kv.value);
    return {};
}

}  // namespace

// One step: the document before and after it. The first redo, as the step is pushed,
// finds the edit done already.
class DocumentStep : public QUndoCommand {
  public:
    DocumentStep(TMainForm& form, ProjectSnapshot before, ProjectSnapshot after,
                 const QString& name, int id, int session)
        : form_(form),
          before_(std::move(before)),
          after_(std::move(after)),
          id_(id),
          session_(session) {
        setText(name);
    }
    void undo() override { form_.RestoreDocument(before_); }
    void redo() override {
        if (done_) {
            done_ = false;
            return;
        }
        form_.RestoreDocument(after_);
    }
    int id() const override { return id_; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* step = static_cast<const DocumentStep*>(other);
        if (step->id_ != id_ || step->session_ != session_) return false;
        after_ = step->after_;
        if (before_.SameDocument(after_)) setObsolete(true);
        return true;
    }

  private:
    TMainForm& form_;
    ProjectSnapshot before_, after_;
    int id_, session_;
    bool done_ = true;
};

void TMainForm::BuildUndo() {
    Ui::TMainForm& u = *ui_;
    undo_ = new QUndoStack(this);
    const auto keys = [](QAction* action, QKeySequence::StandardKey key,
                         std::initializer_list<QKeySequence> common) {
        QList<QKeySequence> bound = QKeySequence::keyBindings(key);
        for (const QKeySequence& k : common)
            if (!bound.contains(k)) bound << k;
        action->setShortcuts(bound);
    };
    keys(u.Undo1, QKeySequence::Undo, {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    keys(u.Redo1, QKeySequence::Redo,
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The base texts are the actions' own, as the language file gives them.
    u.Undo1->setProperty("baseText", u.Undo1->text());
    u.Redo1->setProperty("baseText", u.Redo1->text());
    // A number field claims Ctrl+Z for the undo of its text; the window's undo and redo win
    // there, so a number typed or stepped is undone as the step it made. Text fields (the
    // captions editor, the name fields) keep their own text undo while they have the focus.
    const auto numberField = [](const QWidget* w) {
        const auto spin = [](const QWidget* x) {
            return qobject_cast<const QAbstractSpinBox*>(x) != nullptr;
        };
        return spin(w) || (w->parentWidget() && spin(w->parentWidget()));
    };
    KeepKeysForCommand(this, u.Undo1, numberField);
    KeepKeysForCommand(this, u.Redo1, numberField);
    connect(u.Undo1, &QAction::triggered, this, &TMainForm::UndoStep);
    connect(u.Redo1, &QAction::triggered, this, &TMainForm::RedoStep);
    connect(undo_, &QUndoStack::indexChanged, this, &TMainForm::UpdateUndoActions);
    connect(undo_, &QUndoStack::cleanChanged, this, [this](bool clean) {
        if (clearing_) return;
        // Back at the saved document the mark goes; leaving it by undo or redo sets it. An
        // edit sets the mark by its own rule.
        if (clean)
            SetModified(false);
        else if (inUndo_)
            SetModified(true);
    });
    connect(&state_, &ProjectState::titleChanged, this, [this] { titleChanged_ = true; });
    connect(&state_, &ProjectState::modifiedChanged, this, [this](bool on) {
        // A save (or the choice to drop the changes) makes the document the saved one.
        if (!on && !inUndo_ && !clearing_ && (wasModified_ || titleChanged_)) undo_->setClean();
        titleChanged_ = false;
        wasModified_ = on;
        if (on && !inUndo_) ScheduleCommit();
    });
    // The button moved by the mouse or put back into the picture.
    connect(&state_.Button(), &TZandel::geometryChanged, this, [this] {
        if (!inUndo_) ScheduleCommit();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
        if (old == captions_) CommitPending();
    });
    document_ = ProjectSnapshot::Take(state_);
    UpdateUndoActions();
}

namespace {

// The steps that are no key's own, by their names in the language file, in English.
constexpr std::pair<const char*, const char*> kWindowSteps[] = {
    {"size", "button size"},
    {"swap.gradient", "gradient colours"},
    {"swap.gradientT", "text gradient colours"},
    {"web.scales.2", "2x images"},
    {"web.scales.3", "3x images"},
    {"follownormal", "follow normal"},
    {"lines", "%s caption lines"},
    {"texture", "texture"},
};

const QString kStepsSection = QStringLiteral("Steps");

}  // namespace

std::vector<std::pair<QString, QString>> TMainForm::StepTexts() {
    std::vector<std::pair<QString, QString>> out;
    for (const ProjectKey& key : ProjectKeys())
        if (key.step) out.emplace_back(StateKeyName(key), QString::fromLatin1(key.step));
    for (const ButtonState state : kExtraStates) {
        const QString section = StateSectionName(state);
        out.emplace_back(section + QStringLiteral(".use"), section + QStringLiteral(" state"));
    }
    for (const auto& [id, english] : kWindowSteps)
        out.emplace_back(QString::fromLatin1(id), QString::fromLatin1(english));
    return out;
}

void TMainForm::RenameSteps(const std::shared_ptr<const IniFile>& previous) {
    if (!undo_) return;
    const auto textIn = [](const IniFile* file, const QString& id, const QString& english) {
        const QString text = file ? file->ReadString(kStepsSection, id, QString()) : QString();
        return text.isEmpty() ? english : text;
    };
    const std::shared_ptr<const IniFile> current = ActiveLanguageFile();
    // Each step name of the previous language with its name now; a "%s" stands for a number.
    std::vector<std::pair<QString, QString>> names;
    for (const auto& [id, english] : StepTexts())
        names.emplace_back(textIn(previous.get(), id, english), textIn(current.get(), id, english));
    const auto renamed = [&](const QString& name) -> std::optional<QString> {
        for (const auto& [was, is] : names) {
            if (was == name) return is;
            const qsizetype mark = was.indexOf(QLatin1String("%s"));
            if (mark < 0) continue;
            const QString before = was.first(mark), after = was.sliced(mark + 2);
            if (name.size() <= before.size() + after.size() || !name.startsWith(before) ||
                !name.endsWith(after))
                continue;
            const QString number = name.sliced(before.size(), name.size() - was.size() + 2);
            if (std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); }))
                return QString(is).replace(QLatin1String("%s"), number);
        }
        return std::nullopt;
    };
    // A step not named from the list (a key without a name of its own) keeps its name.
    for (int i = 0; i < undo_->count(); ++i) {
        auto* step = const_cast<QUndoCommand*>(undo_->command(i));
        if (const auto name = renamed(step->text())) step->setText(*name);
    }
}

QString TMainForm::KeyStepName(const ProjectKey& key) {
    if (!key.step) return QString();
    return LangSectionText(kStepsSection, StateKeyName(key), QString::fromLatin1(key.step));
}

QString TMainForm::StepText(const char* id) {
    for (const auto& [name, english] : kWindowSteps)
        if (std::strcmp(name, id) == 0)
            return LangSectionText(kStepsSection, QString::fromLatin1(name),
                                   QString::fromLatin1(english));
    Q_ASSERT(!"a step without its English text");
    return QString::fromLatin1(id);
}

QString TMainForm::StateStepName(ButtonState state) {
    const QString section = StateSectionName(state);
    return LangSectionText(kStepsSection, section + QStringLiteral(".use"),
                           section + QStringLiteral(" state"));
}

void TMainForm::UpdateUndoActions() {
    Ui::TMainForm& u = *ui_;
    const auto show = [this](QAction* action, bool can, const QString& step, const LangText& text) {
        // The language's own text comes back when a language is applied.
        if (!can || step.isEmpty()) {
            action->setText(action->property("baseText").toString());
        } else {
            action->setText(LangMessage(text).replace(QStringLiteral("%s"), step));
        }
        action->setEnabled(can && !exportRunning_);
    };
    show(u.Undo1, undo_->canUndo(), undo_->undoText(), kMsgUndo);
    show(u.Redo1, undo_->canRedo(), undo_->redoText(), kMsgRedo);
}

QString TMainForm::StepName(const QStringList& keys, const ProjectSnapshot& before,
                            const ProjectSnapshot& after) const {
    if (keys.size() == 1 && keys[0] == QLatin1String("text.morecaptions"))
        return StepText("lines").replace(
            QStringLiteral("%s"),
            QString::number(LinesChanged(CaptionsOf(before), CaptionsOf(after))));
    // The first key in file order that has a name names the step.
    const auto named = [](const QString& name) {
        const qsizetype dot = name.indexOf(u'.');
        return KeyStepName(ProjectKeyOf(name.first(dot), name.sliced(dot + 1)));
    };
    for (const QString& key : keys)
        if (const QString name = named(key); !name.isEmpty()) return name;
    // A state's edit is named by the override it changes; switching it by the state.
    for (ButtonState s : kExtraStates) {
        const StateOverrides& was = before.states[size_t(s) - 1];
        const StateOverrides& is = after.states[size_t(s) - 1];
        if (was == is) continue;
        const QString state = StateStepName(s);
        if (was.use != is.use) return state;
        QStringList changed;
        for (const auto& [key, value] : was.values) {
            const auto found = is.values.find(key);
            if (found == is.values.end() || found->second != value) changed << key;
        }
        for (const auto& [key, value] : is.values)
            if (!was.values.count(key)) changed << key;
        for (const QString& key : changed)
            if (const QString name = named(key); !name.isEmpty()) return name;
        return state;
    }
    if (!keys.isEmpty()) return keys.first();
    return StepText("texture");
}

void TMainForm::PushStep(int id, const QString& name, ProjectSnapshot after) {
    if (after.SameDocument(document_)) {
        document_ = std::move(after);
        return;
    }
    const QString step =
        name.isEmpty() ? StepName(document_.ChangedKeys(after), document_, after) : name;
    ProjectSnapshot before = std::move(document_);
    document_ = after;
    undo_->push(
        new DocumentStep(*this, std::move(before), std::move(after), step, id, mergeSession_));
}

void TMainForm::RecordEdit(int id, const QString& name, const std::function<void()>& edit) {
    // An edit made by another one (the size fields set by a resize) is part of its step.
    if (inUndo_ || !undo_ || recording_) {
        edit();
        return;
    }
    CommitPending();
    ++recording_;
    try {
        edit();
    } catch (...) {
        --recording_;
        PushStep(id, name, ProjectSnapshot::Take(state_));
        throw;
    }
    --recording_;
    PushStep(id, name, ProjectSnapshot::Take(state_));
}

void TMainForm::CommitPending(bool captionsToo) {
    if (inUndo_ || !undo_ || recording_) return;
    ProjectSnapshot now = ProjectSnapshot::Take(state_);
    if (!captionsToo && captions_->hasFocus()) {
        const QStringList changed = document_.ChangedKeys(now);
        if (changed == QStringList{QStringLiteral("text.morecaptions")}) return;
    }
    // A change between the runs of a control ends its run.
    if (now.SameDocument(document_)) {
        document_ = std::move(now);
        return;
    }
    ++mergeSession_;
    PushStep(-1, QString(), std::move(now));
    ++mergeSession_;
}

void TMainForm::ScheduleCommit() {
    if (commitScheduled_) return;
    commitScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        commitScheduled_ = false;
        // A drag (of the button, a colour, a slider) is one step when it ends.
        if (QGuiApplication::mouseButtons() != Qt::NoButton) {
            commitScheduled_ = true;
            QTimer::singleShot(50, this, [this] {
                commitScheduled_ = false;
                ScheduleCommit();
            });
            return;
        }
        CommitPending(false);
    });
}

void TMainForm::RestoreDocument(const ProjectSnapshot& snapshot) {
    snapshot.Restore(state_);
    document_ = ProjectSnapshot::Take(state_);
    ShowProject();
}

void TMainForm::UndoStep() {
    StepHistory(false);
}

void TMainForm::RedoStep() {
    StepHistory(true);
}

void TMainForm::StepHistory(bool redo) {
    if (RefusedWhileExporting()) return;
    CommitPending();
    if (!(redo ? undo_->canRedo() : undo_->canUndo())) return;
    inUndo_ = true;
    if (redo)
        undo_->redo();
    else
        undo_->undo();
    inUndo_ = false;
    ++mergeSession_;
}

void TMainForm::ClearHistory() {
    if (!undo_) return;
    clearing_ = true;
    undo_->clear();
    clearing_ = false;
    document_ = ProjectSnapshot::Take(state_);
    ++mergeSession_;
    UpdateUndoActions();
}

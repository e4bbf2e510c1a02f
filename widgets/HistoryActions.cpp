/*
 * Gives a window undo and redo actions bound to the editing layer's history. Each action carries
 * the platform's key bindings plus fallback keys, works anywhere in the window, and runs its step
 * under the error guard. One lambda, follow, rewrites both actions' text and enabled state, and it
 * runs again on every history or drag signal. Line edits would otherwise claim the same keys
 * through ShortcutOverride, so they get a filter that declines them and the window's shortcuts
 * fire.
 */
#include "widgets/HistoryActions.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QUndoStack>
#include <QWidget>
#include <initializer_list>

#include "editing/DocumentEditor.h"
#include "widgets/ErrorGuard.h"

namespace dmg::widgets {

namespace {

// The platform's keys for the command, and these besides wherever the platform lacks them.
QList<QKeySequence> keysFor(QKeySequence::StandardKey command,
                            std::initializer_list<QKeySequence> besides) {
    // Each extra key is appended only when it is absent. Where the platform's Undo already binds
    // Ctrl+Z, the list still holds a single Ctrl+Z.
    QList<QKeySequence> keys = QKeySequence::keyBindings(command);
    for (const QKeySequence& key : besides) {
        if (!keys.contains(key)) {
            keys.append(key);
        }
    }
    return keys;
}

const QList<QKeySequence>& undoKeys() {
    // Built once on first use. isHistoryKey compares key presses against this same list.
    static const QList<QKeySequence> keys =
        keysFor(QKeySequence::Undo, {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    return keys;
}

const QList<QKeySequence>& redoKeys() {
    static const QList<QKeySequence> keys = keysFor(
        QKeySequence::Redo,
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    return keys;
}

bool isHistoryKey(const QKeyEvent& event) {
    // Key and modifiers become one single-chord sequence, which compares equal to the one-chord
    // entries in the lists.
    const QKeySequence pressed(event.keyCombination());
    return undoKeys().contains(pressed) || redoKeys().contains(pressed);
}

template <typename Move>
QAction* addHistoryAction(QWidget& window, const QList<QKeySequence>& keys, UserDialogs& dialogs,
                          Move move) {
    auto* action = new QAction(&window);
    action->setShortcuts(keys);
    // Window-wide, so the keys work whichever child has focus, unless that child takes them first.
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);
    QObject::connect(action, &QAction::triggered, &window,
                     [&dialogs, move] { runGuarded(dialogs, move); });
    return action;
}

void showWhatItDoes(QAction& action, const QString& verb, bool possible, const QString& step) {
    action.setEnabled(possible);
    // When possible with step "Import hit boxes", the text is "Undo Import hit boxes"; when not
    // possible, it is the bare verb, whatever step holds.
    action.setText(possible ? verb + QLatin1Char(' ') + step : verb);
}

class HistoryKeysToTheWindow : public QObject {
  public:
    using QObject::QObject;

  protected:
    // A key that a shortcut may take is offered to the focused widget first; declining it here
    // lets the window's shortcut have it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride &&
            isHistoryKey(*static_cast<QKeyEvent*>(event))) {
            // ignore() marks the key as unwanted by the edit, and returning true keeps the event
            // from the edit, so the shortcut gets the key.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

HistoryActions addHistoryActions(QWidget& window, editing::DocumentEditor& editor,
                                 UserDialogs& dialogs) {
    // Both lambdas capture editor by reference, which is why editor must outlive the window.
    const HistoryActions actions{
        addHistoryAction(window, undoKeys(), dialogs, [&editor] { editor.undo(); }),
        addHistoryAction(window, redoKeys(), dialogs, [&editor] { editor.redo(); })};
    const QUndoStack& history = editor.history();
    const auto follow = [actions, &history, &editor] {
        // While a drag is in progress, Undo is enabled and named after kDragStep, whatever canUndo
        // reports.
        if (editor.dragging()) {
            showWhatItDoes(*actions.undo, QStringLiteral("Undo"), true,
                           editing::DocumentEditor::kDragStep);
        } else {
            showWhatItDoes(*actions.undo, QStringLiteral("Undo"), history.canUndo(),
                           history.undoText());
        }
        showWhatItDoes(*actions.redo, QStringLiteral("Redo"), history.canRedo(),
                       history.redoText());
    };
    // Runs once now, so the texts are right before any signal arrives.
    follow();
    // The undo action serves as context for all six connections, so they end when that action is
    // destroyed.
    QObject::connect(&editor, &editing::DocumentEditor::draggingChanged, actions.undo, follow);
    QObject::connect(&history, &QUndoStack::indexChanged, actions.undo, follow);
    QObject::connect(&history, &QUndoStack::canUndoChanged, actions.undo, follow);
    QObject::connect(&history, &QUndoStack::canRedoChanged, actions.undo, follow);
    QObject::connect(&history, &QUndoStack::undoTextChanged, actions.undo, follow);
    QObject::connect(&history, &QUndoStack::redoTextChanged, actions.undo, follow);
    return actions;
}

void leaveHistoryKeysToTheWindow(QLineEdit& edit) {
    // The filter is parented to the edit and is deleted with it.
    edit.installEventFilter(new HistoryKeysToTheWindow(&edit));
}

}  // namespace dmg::widgets

#pragma once

class QAction;
class QLineEdit;
class QWidget;

namespace dmg::editing {
class DocumentEditor;
}

namespace dmg::widgets {

class UserDialogs;

// A window's undo and redo of the editing layer's history: QKeySequence::Undo (Ctrl+Z) and
// QKeySequence::Redo (Ctrl+Shift+Z, and Ctrl+Y) while the window is active, each run under the
// error guard. Their texts follow the history: "Undo NAME" and "Redo NAME" with the step's name,
// and a greyed "Undo" or "Redo" where there is nothing to undo or redo. During a drag, Undo names
// the drag, which it will take back at the release. Added to a menu they show there as they are.
struct HistoryActions {
    QAction* undo;
    QAction* redo;
};

// The actions belong to window; editor must outlive it.
HistoryActions addHistoryActions(QWidget& window, editing::DocumentEditor& editor,
                                 UserDialogs& dialogs);

// A line edit takes the undo and redo keys for its own text; this one leaves them to its window.
void leaveHistoryKeysToTheWindow(QLineEdit& edit);

}  // namespace dmg::widgets

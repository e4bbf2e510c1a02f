#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace dmg::ui {

// While it lives, mouse and key input reaches only the given dialog and the windows it opens
// (its pop-ups); input aimed at any other window is dropped. A modal dialog blocks the other
// windows only while it is shown: input that arrived while it was open but is handled just
// after it closed would still reach them. close() hands that input to the gate too.
class ModalInputGate : public QObject {
  public:
    explicit ModalInputGate(QWidget& dialog);
    ~ModalInputGate() override;
    ModalInputGate(const ModalInputGate&) = delete;
    ModalInputGate& operator=(const ModalInputGate&) = delete;

    // Handles, and so drops, the input that is already waiting; call it after the dialog closed.
    void close();

  protected:
    bool eventFilter(QObject* target, QEvent* event) override;

  private:
    bool belongsToTheDialog(const QWidget& target) const;

    QPointer<QWidget> dialog_;
};

}  // namespace dmg::ui

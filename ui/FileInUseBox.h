#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace dmg::ui {

// The box a save shows when another program holds the file's lock: "Wait" keeps the box open
// and asks stillInUse() every moment, closing it by itself (accepted) once the file is free;
// "Cancel", or "Give up" while it waits, closes it rejected and the file stays as it is. Each
// question is a single attempt that never waits, so the windows go on being drawn meanwhile.
class FileInUseBox : public QDialog {
    Q_OBJECT

  public:
    FileInUseBox(const QString& title, const QString& fileName, std::function<bool()> stillInUse);

    // How often a waiting box asks.
    static constexpr int kAskEveryMilliseconds = 100;

  private:
    void startWaiting();
    void askAgain();

    QString fileName_;
    std::function<bool()> stillInUse_;
    QLabel* text_;
    QPushButton* wait_;
    QPushButton* cancel_;
    QTimer* timer_;
};

}  // namespace dmg::ui

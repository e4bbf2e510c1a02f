#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace dmg::test {

// Runs examine on the open dialog of type T from inside the dialog's own event loop.
template <typename T>
void whenOpen(std::function<void(T&)> examine) {
    QTimer::singleShot(0, qApp, [examine] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<T*>(window); dialog && dialog->isVisible()) {
                examine(*dialog);
                return;
            }
        }
        ADD_FAILURE() << "no dialog of the expected kind open";
        // Close whatever is open, so that the test fails instead of waiting forever.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* other = qobject_cast<QDialog*>(window); other && other->isVisible()) {
                other->reject();
            }
        }
    });
}

// Closes every message box as soon as it shows, for as long as it lives, and counts them.
class BoxCounter {
  public:
    BoxCounter() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    ++shown_;
                    box->accept();
                }
            }
        });
        timer_.start(5);
    }
    int shown() const { return shown_; }

  private:
    QTimer timer_;
    int shown_ = 0;
};

}  // namespace dmg::test

#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <functional>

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

#include "ModalInputGate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace dmg::ui {

namespace {

bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
    }
}

}  // namespace

ModalInputGate::ModalInputGate(QWidget& dialog) : dialog_(&dialog) {
    QCoreApplication::instance()->installEventFilter(this);
}

ModalInputGate::~ModalInputGate() {
    QCoreApplication::instance()->removeEventFilter(this);
}

void ModalInputGate::close() {
    QCoreApplication::processEvents();
}

bool ModalInputGate::belongsToTheDialog(const QWidget& target) const {
    // A pop-up (a completion list, a drop-down) is a window of its own, often without a parent;
    // while the dialog blocks every other window, only the dialog can have opened it.
    const QWidget* window = target.window();
    return window == dialog_ || window->windowType() == Qt::Popup;
}

bool ModalInputGate::eventFilter(QObject* target, QEvent* event) {
    // Widgets get their input from their windows; looking at the widgets is enough.
    return isUserInput(event->type()) && target->isWidgetType() &&
           !belongsToTheDialog(*static_cast<const QWidget*>(target));
}

}  // namespace dmg::ui

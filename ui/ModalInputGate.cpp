#include "ModalInputGate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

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

bool ModalInputGate::belongsToTheDialog(const QObject* target) const {
    // The parent chain and not the widget tree: a pop-up is a window of its own whose parent
    // is a widget of the dialog.
    for (const QObject* object = target; object != nullptr; object = object->parent()) {
        if (object == dialog_) {
            return true;
        }
    }
    return false;
}

bool ModalInputGate::eventFilter(QObject* target, QEvent* event) {
    // Widgets get their input from their windows; looking at the widgets is enough.
    return isUserInput(event->type()) && target->isWidgetType() && !belongsToTheDialog(target);
}

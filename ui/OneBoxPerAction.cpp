#include "OneBoxPerAction.h"

#include <QApplication>
#include <QEvent>

namespace dmg::ui {

OneBoxPerAction::OneBoxPerAction() {
    QCoreApplication::instance()->installEventFilter(this);
}

OneBoxPerAction::~OneBoxPerAction() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool OneBoxPerAction::takeTheBox() {
    if (boxShown_) {
        return false;
    }
    boxShown_ = true;
    return true;
}

bool OneBoxPerAction::eventFilter(QObject* target, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
            // Input to a box or dialog only answers it; the action it belongs to goes on.
            if (target->isWidgetType() && QApplication::activeModalWidget() == nullptr) {
                boxShown_ = false;
            }
            break;
        default:
            break;
    }
    return false;
}

}  // namespace dmg::ui

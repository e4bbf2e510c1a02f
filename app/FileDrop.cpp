/*
 * Lets a window take a single local file from a drag and drop and hands its path to a callback.
 * The window's event filter answers drag enter, drag move and drop: each is accepted as a copy
 * only when droppedFile finds exactly one local file that is not a folder. An accepted drop posts
 * the callback on a zero-delay timer. The filter is the window's child, so Qt deletes it with the
 * window.
 */
#include "FileDrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace dmg::app {

namespace {

// A drag that offers no copy is refused: accepting a move would let the source delete the file.
bool acceptAsCopy(QDropEvent& event) {
    // The file is checked on enter and move as well as on drop, so the cursor shows refusal before
    // anything is released.
    if (!(event.possibleActions() & Qt::CopyAction) || !droppedFile(*event.mimeData())) {
        event.ignore();
        return false;
    }
    event.setDropAction(Qt::CopyAction);
    event.accept();
    return true;
}

class FileDropFilter : public QObject {
  public:
    FileDropFilter(QWidget& window, std::function<void(const QString&)> open)
        : QObject(&window), open_(std::move(open)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove:
                acceptAsCopy(*static_cast<QDragMoveEvent*>(event));
                // Consumed even when refused, so the window's own drag handlers never see the
                // event.
                return true;
            case QEvent::Drop: {
                auto& drop = *static_cast<QDropEvent*>(event);
                if (acceptAsCopy(drop)) {
                    // The path is copied out before the drop event ends; this as context cancels
                    // the call if the filter is deleted.
                    QTimer::singleShot(
                        0, this, [this, path = *droppedFile(*drop.mimeData())] { open_(path); });
                }
                return true;
            }
            default:
                return QObject::eventFilter(watched, event);
        }
    }

  private:
    std::function<void(const QString&)> open_;
};

}  // namespace

std::optional<QString> droppedFile(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    // For example, two selected files give two URLs and are refused, as is a single web address.
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return std::nullopt;
    }
    const QString path = urls.front().toLocalFile();
    if (path.isEmpty() || QFileInfo(path).isDir()) {
        return std::nullopt;
    }
    return path;
}

void acceptFileDrops(QWidget& window, std::function<void(const QString&)> open) {
    window.setAcceptDrops(true);
    window.installEventFilter(new FileDropFilter(window, std::move(open)));
}

}  // namespace dmg::app

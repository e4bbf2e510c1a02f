/*
 * Drives the editor under test through its real widgets. The constructor creates the main window
 * and the viewer over the driver's own document and scripted dialogs with the executable's folder
 * as current folder, shows the main window and opens the viewer. Each command queues a dialog
 * answer or sets a control, then clicks or triggers it and calls settle(), so queued events are
 * handled and the document reflects the command before it returns; mouse input goes to the viewer
 * as synthetic events. GridWatch compares the grid's data cells with the cell texts of an image,
 * keeping texts between checks and recomputing only fields whose bytes changed.
 */
#include "EditorDriver.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <cstring>
#include <stdexcept>

#include "captions/AppDir.h"
#include "data/Arithmetic.h"
#include "data/Error.h"
#include "hitbox/ViewGeometry.h"
#include "numbers/CellText.h"

namespace dmg::test {

using app::createEditorWindows;
using app::EditorWindows;
using app::showMainWindow;

using dmg::CellBlock;
using ui::DamageGrid;
using widgets::UserDialogs;

namespace {

QString qtPath(const std::string& path) {
    return QString::fromStdString(path);
}

// A dialog's answer: the path chosen, or nullopt for a cancel.
std::optional<QString> answerOf(const std::optional<std::string>& path) {
    // A disengaged path stays a disengaged answer, which the scripted dialog treats as a cancel.
    std::optional<QString> answer;
    if (path) {
        answer.emplace(qtPath(*path));
    }
    return answer;
}

// The caption files lie beside the executable; the main window reads them from the current
// folder when it is created.
class StartFolder {
  public:
    // Switches the current folder for the object's lifetime and switches back in the destructor,
    // also when window creation throws; copying is deleted so the old folder is restored only
    // once.
    StartFolder() : previous_(QDir::currentPath()) { QDir::setCurrent(qtPath(AppDir())); }
    ~StartFolder() { QDir::setCurrent(previous_); }
    StartFolder(const StartFolder&) = delete;
    StartFolder& operator=(const StartFolder&) = delete;

  private:
    QString previous_;
};

// The folder change covers only the windows' creation. Throwing when either window is missing
// means the driver's form and viewer pointers, read from windows_ right after, are never null.
EditorWindows createFromStartFolder(DamageDocument& document, UserDialogs& dialogs) {
    const StartFolder start;
    EditorWindows windows = createEditorWindows(document, dialogs);
    if (!windows.Form1 || !windows.hbox) {
        throw std::runtime_error("the editor's windows could not be created");
    }
    return windows;
}

}  // namespace

// document and dialogs are declared before windows_, and windows_ before form and viewer, so each
// initializer here only reads members already constructed.
EditorDriver::EditorDriver()
    : windows_(createFromStartFolder(document, dialogs)),
      form(windows_.Form1.get()),
      viewer(windows_.hbox.get()) {
    showMainWindow(*form);
    // Opens the viewer through the main window's button, as a user would.
    form->disphb->click();
    settle();
}

void EditorDriver::settle() {
    QApplication::processEvents();
}

void EditorDriver::load(const std::optional<std::string>& path) {
    // Queued before the click so the answer is waiting when the click's handler opens the dialog.
    dialogs.openPaths.push_back(answerOf(path));
    form->viewdmg->click();
    settle();
}

void EditorDriver::save(const std::optional<std::string>& path) {
    dialogs.savePaths.push_back(answerOf(path));
    form->savedat->click();
    settle();
}

void EditorDriver::scale(CellBlock block, int percent) {
    // CellBlock counts records and columns from 1 and the model from 0, hence the minus ones;
    // ClearAndSelect drops any selection left by an earlier call, so apply acts on this block
    // only.
    const QAbstractItemModel& cells = *form->dmgdat->model();
    form->dmgdat->selectionModel()->select(
        QItemSelection(cells.index(block.top - 1, block.left - 1),
                       cells.index(block.bottom - 1, block.right - 1)),
        QItemSelectionModel::ClearAndSelect);
    form->percbar->setValue(percent);
    form->apply->click();
    settle();
}

void EditorDriver::resetFromMainWindow() {
    form->BitBtn1->click();
    settle();
}

void EditorDriver::resetFromViewer() {
    viewer->Reset1->trigger();
    settle();
}

void EditorDriver::pressKey(Window window, const QKeySequence& key) {
    // Main picks the main window; any other value picks the viewer.
    QWidget* const shown = window == Window::Main ? static_cast<QWidget*>(form) : viewer;
    shown->activateWindow();
    // A window that does not activate records a test failure, but the key is still sent.
    if (!QTest::qWaitForWindowActive(shown)) {
        ADD_FAILURE() << "the window did not become active";
    }
    // Falls back to the window itself when no control in it has focus.
    QWidget* const focused = shown->focusWidget() != nullptr ? shown->focusWidget() : shown;
    QTest::keySequence(focused, key);
    settle();
}

QList<QAction*> EditorDriver::gridMenuItems() const {
    return form->dmgdat->contextMenu()->actions();
}

void EditorDriver::chooseView(hitbox::HitBoxView view) {
    // Indexed by the enum's underlying value, so this order must follow HitBoxView's.
    QAction* const items[] = {viewer->topv, viewer->rightv, viewer->backv};
    items[static_cast<int>(view)]->trigger();
    settle();
}

void EditorDriver::zoom(int position) {
    viewer->scale->setValue(position);
    settle();
}

void EditorDriver::resizeViewer(int width, int height) {
    viewer->resize(width, height);
    settle();
}

void EditorDriver::sendMouse(QEvent::Type type, QPoint at, Qt::MouseButton button,
                             Qt::MouseButtons held) {
    // The local position is mapped to a global one by the viewer itself; sendEvent delivers at
    // once to the viewer, not to a child under the point.
    QMouseEvent event(type, QPointF(at), viewer->mapToGlobal(QPointF(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(viewer, &event);
}

void EditorDriver::press(QPoint at, Qt::MouseButton button) {
    // The pressed button is also the one held, as during a real press.
    sendMouse(QEvent::MouseButtonPress, at, button, button);
}

void EditorDriver::moveTo(QPoint at, Qt::MouseButtons held) {
    // Moves carry no button of their own, only the held ones; neither press nor moveTo settles,
    // only release does.
    sendMouse(QEvent::MouseMove, at, Qt::NoButton, held);
}

void EditorDriver::release(QPoint at, Qt::MouseButton button) {
    sendMouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    // The right button's release opens the view menu; a user would close it again.
    viewer->viewmenu->hide();
    settle();
}

std::optional<QPoint> EditorDriver::pixelOf(int record, hitbox::CornerKind kind) const {
    // Goes from the record's two fields for the current view and corner to a pixel: each single
    // times 1000, rounded to int32, scaled by the viewer's unitPixels and added to the client
    // origin.
    const hitbox::ViewerState& state = viewer->viewerState();
    const hitbox::ClientSize client{viewer->width(), viewer->height()};
    const hitbox::FieldPair pair = hitbox::fieldPairOf(state.currentView, kind);
    const DamageRecordView fields = document.working().record(record);
    try {
        const std::int32_t h = roundToInt32(fields.singleAsNumber(pair.horizontal) * 1000);
        const std::int32_t v = roundToInt32(fields.singleAsNumber(pair.vertical) * 1000);
        return QPoint(checkedAdd(hitbox::OriginX(client), hitbox::ToPixelX(h, state.unitPixels)),
                      checkedAdd(hitbox::OriginY(client), hitbox::ToPixelY(v, state.unitPixels)));
    } catch (const Error&) {
        return std::nullopt;
    }
}

QPoint EditorDriver::viewerSize() const {
    return QPoint(viewer->width(), viewer->height());
}

QStringList EditorDriver::takeErrors() {
    // Returns what was collected and leaves the list empty, so each call reports only texts shown
    // since the one before.
    return std::exchange(dialogs.errors, {});
}

QStringList EditorDriver::takeMessages() {
    return std::exchange(dialogs.messages, {});
}

// Looks at every column of every record, but only Single fields can hold one.
bool HoldsSignallingNaN(const DamageImage& image) {
    for (int n = 1; n <= kRecordCount; ++n) {
        for (int c = 1; c <= kColumnCount; ++c) {
            const Field field = fieldAtColumn(c);
            if (fieldInfo(field).type == FieldType::Single &&
                isSignallingNaN(image.record(n).singleBits(field))) {
                return true;
            }
        }
    }
    return false;
}

// An image with a signalling NaN drops the kept image, so the next refresh recomputes every text.
bool GridWatch::refresh(const DamageImage& image) {
    if (HoldsSignallingNaN(image)) {
        shown_.reset();
        return false;
    }
    for (int n = 1; n <= kRecordCount; ++n) {
        const std::size_t record = recordOffset(n);
        for (int c = 1; c <= kColumnCount; ++c) {
            const FieldInfo& info = fieldInfo(fieldAtColumn(c));
            // Each field's bytes are compared where they lie in the record: one byte for a Byte
            // field, four for any other; with no kept image, as on the first call, every text is
            // computed.
            const std::size_t at = record + info.offset;
            const std::size_t width = info.type == FieldType::Byte ? 1 : 4;
            const bool unchanged = shown_ && std::memcmp(shown_->bytes.data() + at,
                                                         image.bytes.data() + at, width) == 0;
            if (!unchanged) {
                // Texts are stored record by record: record n, column c sits at (n - 1) *
                // kColumnCount + c - 1, so record 2, column 1 is at kColumnCount.
                texts_[static_cast<std::size_t>((n - 1) * kColumnCount + c - 1)] =
                    QString::fromStdString(cellText(image.record(n), c));
            }
        }
    }
    // Kept only after the texts match it, so the next comparison is against what texts_ holds.
    shown_ = image;
    return true;
}

std::optional<std::string> GridWatch::firstMismatch(const DamageGrid& grid,
                                                    const DamageImage& image) {
    if (!refresh(image)) {
        // Counts checks left out for a signalling NaN, which skipped() reports.
        ++skipped_;
        return std::nullopt;
    }
    for (int n = 1; n <= kRecordCount; ++n) {
        for (int c = 1; c <= kColumnCount; ++c) {
            const QString& expected =
                texts_[static_cast<std::size_t>((n - 1) * kColumnCount + c - 1)];
            // The grid is asked column first, then record; the first difference in record order is
            // reported.
            const QString shown = grid.cell(c, n);
            if (shown != expected) {
                return "cell (" + std::to_string(c) + ", " + std::to_string(n) + ") shows \"" +
                       shown.toStdString() + "\" where the image gives \"" +
                       expected.toStdString() + "\"";
            }
        }
    }
    return std::nullopt;
}

}  // namespace dmg::test

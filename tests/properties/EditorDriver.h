#pragma once

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/EditorWindows.h"
#include "data/DamageDocument.h"
#include "hitbox/Thbox.h"
#include "hitbox/ViewerState.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/DamageGrid.h"
#include "ui/TForm1.h"

namespace dmg::test {

using app::EditorWindows;

// The running editor as a user drives it: the main window and the viewer over one document,
// every command through the button, slider, menu item or mouse event that a user would cause,
// so that each handler runs under the error guard and its errors land in dialogs.errors.
class EditorDriver {
  public:
    // Creates the editor's windows as its start-up does, from the executable's folder, which
    // holds the caption files; shows the main window, then the viewer through "Hit Boxes".
    EditorDriver();

    // nullopt answers the dialog with a cancel.
    void load(const std::optional<std::string>& path);
    void save(const std::optional<std::string>& path);
    void scale(CellBlock block, int percent);
    void resetFromMainWindow();
    void resetFromViewer();

    enum class Window { Main, Viewer };
    // A key pressed as a user presses it: the window becomes the active one (a window's
    // shortcuts work while it is active) and the key goes to its focused control.
    void pressKey(Window window, const QKeySequence& key);
    // The items of the grid's pop-up menu, in order.
    QList<QAction*> gridMenuItems() const;

    void chooseView(hitbox::HitBoxView view);
    void zoom(int position);
    void resizeViewer(int width, int height);
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton);
    void moveTo(QPoint at, Qt::MouseButtons held = Qt::LeftButton);
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton);

    // The client pixel where a corner or point of the record is drawn in the current view, by
    // the last picture's scale; nullopt when it has none (a NaN, a value far off the screen).
    std::optional<QPoint> pixelOf(int record, hitbox::CornerKind kind) const;
    QPoint viewerSize() const;

    // The error box texts and plain messages shown since the last call.
    QStringList takeErrors();
    QStringList takeMessages();

    DamageDocument document;
    ScriptedDialogs dialogs;

  private:
    EditorWindows windows_;

  public:
    ui::TForm1* const form;
    hitbox::Thbox* const viewer;

  private:
    void sendMouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held);
    void settle();
};

// Whether the grid shows exactly an image: every data cell holds the cell text of its field.
// The texts of the image last checked are kept, so a check costs only the fields that changed.
class GridWatch {
  public:
    // A description of the first data cell that differs, or nullopt. An image holding a
    // signalling NaN has no texts for all its cells: it is not checked, and skipped() says so.
    std::optional<std::string> firstMismatch(const ui::DamageGrid& grid, const DamageImage& image);
    int skipped() const { return skipped_; }

  private:
    bool refresh(const DamageImage& image);

    std::array<QString, kRecordCount * kColumnCount> texts_;
    std::optional<DamageImage> shown_;
    int skipped_ = 0;
};

bool HoldsSignallingNaN(const DamageImage& image);

}  // namespace dmg::test

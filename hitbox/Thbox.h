// Thbox, the hit-box viewer window "Hit Boxes" (hbox).
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "editing/DocumentEditor.h"
#include "exchange/MeshReading.h"
#include "hitbox/Canvas.h"
#include "hitbox/GridLink.h"
#include "hitbox/Underlay.h"
#include "hitbox/UnderlayChooser.h"
#include "hitbox/ViewGeometry.h"
#include "hitbox/ViewerState.h"
#include "widgets/UserDialogs.h"

class QAction;
class QColor;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;

namespace dmg::hitbox {

// The hit-box viewer "Hit Boxes": the picture of the working image, the model coordinates
// under the mouse, and dragging of corners and points. Every event runs its handler through
// the error guard; a handler called from another one lets its errors travel to the caller.
// The window keeps its last picture and shows it on every paint; only the handlers draw anew.
class Thbox : public QWidget {
    Q_OBJECT

  public:
    // The grid is the main window's, reached through its link.
    Thbox(editing::DocumentEditor& editor, GridLink& grid, widgets::UserDialogs& dialogs,
          QWidget* parent = nullptr);

    // What the main window's "Hit Boxes" does: show without modality, bring to the front,
    // draw. Errors of the drawing reach the caller's guard.
    void showAndDraw();

    // Mouse positions are client pixels; every mouse button acts alike.
    // A move: the status line, and the dragged corner or point follows the mouse.
    void FormMouseMove(int X, int Y);
    // A press: picks the corner or point under the mouse and starts its drag; draws.
    void FormMouseDown(int X, int Y);
    // The "Draw!" button's handler and the viewer's only redraw: the whole picture anew from the
    // working image. The window's activation, click and resize and the other handlers call it.
    void drawitClick();
    void FormCreate();   // the window's creation: the zoom slider set, the first picture
    void scaleChange();  // the zoom slider moved: the zoom value, then a picture
    // A release of any button: the drag ends and the main window's grid is refilled.
    void FormMouseUp(int X, int Y);
    void topvClick();    // "Top": the top view
    void rightvClick();  // "Right side": the right side view
    void backvClick();   // "Back side": the back view
    void Reset1Click();  // "Reset": the loaded image back, the grid refilled, a picture

    // "Underlay...": the mesh chosen in the dialog shown under the boxes.
    void underlayClick();
    // "No underlay": the picture without a mesh again.
    void noUnderlayClick();

    // Reads the mesh in the mesh reader's child process, the window waiting with a busy cursor,
    // then shows it under the boxes in place of any earlier one and draws. An error (the
    // reader's "Cannot read mesh NAME: ...") reaches the caller's guard and leaves the earlier
    // underlay, the working image and the picture as they were.
    void loadUnderlay(const UnderlayRequest& request);
    // The mesh shown under the boxes, or null.
    const Underlay* underlay() const { return underlay_.get(); }
    // Where dialogs choose an underlay: the window's own file dialog unless set.
    void setUnderlayChooser(UnderlayChooser& chooser) { chooser_ = &chooser; }
    // The mesh reader program and its limits: the one beside the editor unless set.
    void setMeshReader(std::string program, const exchange::MeshReaderLimits& limits) {
        readerProgram_ = std::move(program);
        readerLimits_ = limits;
    }

    const ViewerState& viewerState() const { return state_; }
    const QImage& picture() const { return picture_; }
    // How many pictures have been drawn, complete or not.
    int picturesDrawn() const { return picturesDrawn_; }

    QLineEdit* dispxy;    // the status line: model and pixel position, the record found
    QPushButton* drawit;  // "Draw!"
    QSlider* scale;       // the zoom: model units across the window's height, 1 to 150
    QLabel* afind;        // "not editing", then what is being dragged
    QMenu* viewmenu;      // the pop-up menu of a right click
    QAction* topv;        // "Top"
    QAction* rightv;      // "Right side"
    QAction* backv;       // "Back side"
    QAction* Reset1;      // "Reset"

    // "Underlay...", then "No underlay", greyed while none is shown.
    QAction* underlayAction;
    QAction* noUnderlayAction;

  protected:
    bool event(QEvent* event) override;
    // The Menu key and Shift+F10 over the window or any of its controls open viewmenu.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void createControls();
    void createViewMenu();
    void connectHandlers();
    void guarded(void (Thbox::*handler)());
    void pressAt(QPoint at, bool startsClick);
    void setScalePosition(int position);
    void showWindowColour(const QColor& colour);
    void setAfind(const QString& caption);
    ClientSize client() const;
    QString rowCaption(int record) const;
    void selectView(HitBoxView view);
    void openViewMenuByKeyboard();

    editing::DocumentEditor& editor_;
    GridLink& grid_;
    widgets::UserDialogs& dialogs_;
    ViewerState state_;
    CanvasState pen_;
    PictureMemory pictureMemory_;
    QImage picture_;
    int picturesDrawn_ = 0;
    bool clickPending_ = false;
    std::unique_ptr<Underlay> underlay_;
    std::unique_ptr<UnderlayChooser> ownChooser_;
    UnderlayChooser* chooser_ = nullptr;
    std::optional<std::string> readerProgram_;
    exchange::MeshReaderLimits readerLimits_;
};

}  // namespace dmg::hitbox

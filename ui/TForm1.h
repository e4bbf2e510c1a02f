// TForm1, the main window "Dmg editor / viewer" (Form1).
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "DamageGrid.h"
#include "data/DamageDocument.h"
#include "editing/DocumentEditor.h"
#include "editing/ImageViews.h"
#include "widgets/UserDialogs.h"

class QAction;
class QLabel;
class QPushButton;
class QSlider;

namespace dmg::ui {

// The main window "Dmg editor / viewer": the damage grid, the percentage slider and the
// commands that load, scale, reset and save the one document. Its creation runs FormCreate.
// It holds the editing layer, through which every change of the working image goes, and shows
// the working image in its grid wherever that layer asks. Its undo and redo keys, and the grid's
// pop-up menu (dmgdat->contextMenu()), undo and redo that layer's steps; below them the menu
// imports hit boxes from a glTF scene into the working image and exports them to one, both
// greyed until a file is loaded.
class TForm1 : public QWidget, public editing::ImageViews {
    Q_OBJECT

  public:
    TForm1(dmg::DamageDocument& document, widgets::UserDialogs& dialogs, QWidget* parent = nullptr);

    // What "Hit Boxes" does: show the viewer and draw it; and what draws a shown viewer after an
    // undo or a redo.
    void setHitBoxViewer(std::function<void()> showAndDraw,
                         std::function<void()> drawShownViewer = {});
    // The window "Plane list" brings up.
    void setAircraftList(QWidget* form2);

    void FormCreate();         // the window's creation: captions from the current folder
    void percbarChange();      // the slider moved: the label shows the percentage
    void viewdmgClick();       // "Load  XXdamage.dat file": the load command
    void savedatClick();       // "Save XXdamage.dat": the save command
    void resetbutClick();      // "Reset": the loaded image back, slider at 100
    void chgdmgAmountClick();  // "Change dmg": the percentage command on the selected block
    void plnlistClick();       // "Plane list": shows the aircraft list
    void disphbClick();        // "Hit Boxes": shows the viewer and draws it
    // The load command with fileName, a full path, in place of the open dialog's answer: how the
    // command line's FILE and a dropped file are loaded.
    void loadFile(const QString& fileName);
    // "Import hit boxes…": the hit-box open dialog, then importHitBoxFile with its answer.
    void importHitBoxesClick();
    // "Export hit boxes…": the working image's hit boxes, named by the grid's row captions, to
    // the file the hit-box save dialog names, .glb or .gltf by its suffix.
    void exportHitBoxesClick();
    // The boxes and points of a glTF scene file written over the working image, as one step
    // "Import hit boxes" of the history; the loaded image stays, so Reset brings the old boxes
    // back. A fault changes nothing and throws dmg::Error naming the file; before any load
    // there is nothing to import into, which throws too.
    void importHitBoxFile(const QString& fileName);
    // A file dropped on the window: a glTF scene is imported as importHitBoxFile imports it,
    // from the bytes read to tell it apart, any other file loaded (loadFile).
    void openDroppedFile(const QString& fileName);

    editing::DocumentEditor& editor() { return editor_; }

    // The grid's side of the editing layer's views.
    void refillGrid() override;
    void rewriteCells(std::span<const dmg::RecordField> fields) override;
    void drawShownViewer() override;

    QLabel* percind;       // "percentage of change:" and the slider's position
    QSlider* percbar;      // the percentage, 1 to 400
    QPushButton* apply;    // "Change dmg"
    QPushButton* viewdmg;  // "Load  XXdamage.dat file"
    DamageGrid* dmgdat;    // the damage grid, one row per record
    QPushButton* BitBtn1;  // "Reset"
    QPushButton* savedat;  // "Save XXdamage.dat"
    QPushButton* plnlist;  // "Plane list"
    QPushButton* disphb;   // "Hit Boxes"
    QAction* importBoxes;  // "Import hit boxes…" in the grid's menu
    QAction* exportBoxes;  // "Export hit boxes…" in the grid's menu

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void createControls();
    void createHistoryCommands();
    void createHitBoxCommands();
    QAction* addGridMenuCommand(const QString& text, void (TForm1::*handler)());
    std::vector<std::string> rowCaptions() const;
    void arrangeTabOrder();
    void connectHandlers();
    void connectGuarded(QPushButton* button, void (TForm1::*handler)());
    void showPercentage();
    void placeGrid();
    void prepareLoad();
    void loadChosenFile(const QString& fileName);
    // Throws where no file was loaded yet: there is nothing to import hit boxes into.
    void requireLoadedFile() const;
    void importHitBoxBytes(const std::string& bytes, const std::string& path);

    editing::DocumentEditor editor_;
    widgets::UserDialogs& dialogs_;
    std::function<void()> showHitBoxViewer_;
    std::function<void()> drawShownViewer_;
    QWidget* form2_ = nullptr;
    // A file was loaded: there are hit boxes to import into and to export.
    bool fileLoaded_ = false;
};

}  // namespace dmg::ui

// TForm1, the main window "Dmg editor / viewer" (Form1).
#pragma once

#include <QWidget>
#include <functional>

#include "DamageGrid.h"
#include "data/DamageDocument.h"
#include "editing/DocumentEditor.h"
#include "editing/ImageViews.h"
#include "widgets/UserDialogs.h"

class QLabel;
class QPushButton;
class QSlider;

namespace dmg::ui {

// The main window "Dmg editor / viewer": the damage grid, the percentage slider and the
// commands that load, scale, reset and save the one document. Its creation runs FormCreate.
// It holds the editing layer, through which every change of the working image goes, and shows
// the working image in its grid wherever that layer asks. Its undo and redo keys, and the grid's
// pop-up menu (dmgdat->contextMenu()), undo and redo that layer's steps.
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

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void createControls();
    void createHistoryCommands();
    void arrangeTabOrder();
    void connectHandlers();
    void connectGuarded(QPushButton* button, void (TForm1::*handler)());
    void showPercentage();
    void placeGrid();
    void prepareLoad();
    void loadChosenFile(const QString& fileName);

    editing::DocumentEditor editor_;
    widgets::UserDialogs& dialogs_;
    std::function<void()> showHitBoxViewer_;
    std::function<void()> drawShownViewer_;
    QWidget* form2_ = nullptr;
};

}  // namespace dmg::ui

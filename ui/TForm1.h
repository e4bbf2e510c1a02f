#pragma once

#include <QWidget>
#include <functional>

#include "DamageGrid.h"
#include "UserDialogs.h"
#include "data/DamageDocument.h"

class QLabel;
class QPushButton;
class QSlider;

namespace dmg::ui {

// The main window "Dmg editor / viewer": the damage grid, the percentage slider and the
// commands that load, scale, reset and save the one document. Its creation runs FormCreate.
class TForm1 : public QWidget {
    Q_OBJECT

  public:
    TForm1(dmg::DamageDocument& document, UserDialogs& dialogs, QWidget* parent = nullptr);

    // What "Hit Boxes" does: show the viewer and draw it.
    void setHitBoxViewer(std::function<void()> showAndDraw);
    // The window "Plane list" brings up.
    void setAircraftList(QWidget* form2);

    void FormCreate();
    void percbarChange();
    void viewdmgClick();
    void savedatClick();
    void resetbutClick();
    void chgdmgAmountClick();
    void plnlistClick();
    void disphbClick();
    // The load command with fileName, a full path, in place of the open dialog's answer: how the
    // command line's FILE and a dropped file are loaded.
    void loadFile(const QString& fileName);

    QLabel* percind;
    QSlider* percbar;
    QPushButton* apply;
    QPushButton* viewdmg;
    DamageGrid* dmgdat;
    QPushButton* BitBtn1;
    QPushButton* savedat;
    QPushButton* plnlist;
    QPushButton* disphb;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void createControls();
    void arrangeTabOrder();
    void connectHandlers();
    void connectGuarded(QPushButton* button, void (TForm1::*handler)());
    void showPercentage();
    void rewriteScaledCell(int record, int column);
    void placeGrid();
    void prepareLoad();
    void loadChosenFile(const QString& fileName);

    dmg::DamageDocument& document_;
    UserDialogs& dialogs_;
    std::function<void()> showHitBoxViewer_;
    QWidget* form2_ = nullptr;
};

}  // namespace dmg::ui

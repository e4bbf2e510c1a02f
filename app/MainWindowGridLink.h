#pragma once

#include "hitbox/GridLink.h"
#include "ui/TForm1.h"

namespace dmg::app {

// The viewer's link to the main window's grid.
class MainWindowGridLink : public hitbox::GridLink {
  public:
    explicit MainWindowGridLink(ui::TForm1& form1) : form1_(form1) {}
    void refillGrid() override { form1_.refillGrid(); }
    QString rowCaption(int n) const override { return form1_.dmgdat->cell(0, n); }

  private:
    ui::TForm1& form1_;
};

}  // namespace dmg::app

#pragma once

#include <QObject>

namespace dmg::ui {

// One user action shows at most one box. An action begins with a press of a mouse button or a
// key that reaches a window while no modal dialog is open; what follows it (handlers run under
// a box, a window's activation or resize that the action caused, a second error of the same
// action) belongs to it. Installed on the application while it lives.
class OneBoxPerAction : public QObject {
  public:
    OneBoxPerAction();
    ~OneBoxPerAction() override;
    OneBoxPerAction(const OneBoxPerAction&) = delete;
    OneBoxPerAction& operator=(const OneBoxPerAction&) = delete;

    // Whether a box may be shown now; true at most once per action.
    bool takeTheBox();

  protected:
    bool eventFilter(QObject* target, QEvent* event) override;

  private:
    bool boxShown_ = false;
};

}  // namespace dmg::ui

// TForm2, the aircraft list window "Aircraft list" (Form2).
#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace dmg::ui {

// The aircraft list "Aircraft list": one text box holding the list. The user may type into
// it; what is typed stays until the application ends and is never read.
class TForm2 : public QWidget {
    Q_OBJECT

  public:
    explicit TForm2(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;  // the list of aircraft and their damage files
};

}  // namespace dmg::ui

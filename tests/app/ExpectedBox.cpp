// Shows the plain message box that the editor's own dialogs show for this title and text, so
// that a real-window test can compare the editor's box with it pixel for pixel: Qt offers no
// way to read a box's text from outside on X11.
// Usage: dmg_expected_box <title> <text>

#include <QApplication>
#include <cstdio>

#include "ui/QtUserDialogs.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: dmg_expected_box <title> <text>\n", stderr);
        return 2;
    }
    dmg::ui::QtUserDialogs dialogs(arguments[1]);
    dialogs.message(arguments[2]);
    return 0;
}

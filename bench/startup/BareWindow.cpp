// The floor for the editor's start-up: a bare Qt window of the main window's size, shown as soon
// as the application exists.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(631, 337);
    window.show();
    return application.exec();
}

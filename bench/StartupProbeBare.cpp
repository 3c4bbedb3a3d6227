// A bare Qt Widgets program: one phone-sized window, gone after its first
// painted frame. The start-up benchmark's yardstick.
#include "bench/FirstPaintExit.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    FirstPaintExit exit;
    QWidget window;
    window.resize(375, 667);
    window.show();
    return QApplication::exec();
}

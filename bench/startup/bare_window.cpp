// The yardstick for start-up: the least a Qt Widgets program does to show a
// window of the host's size.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(1280, 720);
    window.show();
    return app.exec();
}

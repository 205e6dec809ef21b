// The smallest Qt Widgets program with a main window and a File > Exit item:
// what the start-up benchmark measures the real program against.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    QObject::connect(exit, &QAction::triggered, &application, &QApplication::quit);
    window.resize(800, 600);
    window.show();
    return application.exec();
}

// The yardstick for the program's start-up: a Qt Widgets program that shows
// an empty main window and nothing else. bench/startup.sh times both alike.
//
// With --label the window shows one line of text instead, so the first use
// of the font system (which an empty window never makes) is paid as well.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    if (QApplication::arguments().contains(u"--label"_s))
        window.setCentralWidget(new QLabel(u"Меню"_s));
    window.show();
    return application.exec();
}

// Tessarin: builds the pop-up navigation menu of a web site.

#include "dialogs.h"
#include "fMain.h"

#include <QApplication>
#include <QIcon>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Tessarin"_s);
    // Settings live in ~/.config/tessarin/Tessarin.conf.
    QApplication::setOrganizationName(u"tessarin"_s);
    // The window's icon, at the sizes a title bar, task bar or window switcher
    // shows (launchers take the installed icon theme's). Each size is decoded
    // at start-up, so the large ones, which X11 would drop from the window's
    // icon property anyway, are left out.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64})
        icon.addFile(u":/icons/tessarin-%1.png"_s.arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    StandardDialogs dialogs;
    TMain Main(&dialogs);
    Main.show();
    // "tessarin MENU.hmu", as the desktop runs it for a double-clicked file.
    // Qt has taken its own options out already; nothing else is looked at.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        Main.OpenMenuFile(arguments.at(1));
    return application.exec();
}

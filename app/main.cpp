// Tessarin: builds the pop-up navigation menu of a web site.

#include "commandline.h"
#include "dialogs.h"
#include "fMain.h"
#include "language.h"
#include "startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QLocale>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(u"Tessarin"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARIN_VERSION));
    // Settings live in ~/.config/tessarin/Tessarin.conf.
    QCoreApplication::setOrganizationName(u"tessarin"_s);

    // The command line is read before a window system is started, so that a
    // command line that asks for no window is answered without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine(arguments);
    if (!commandLine.opensWindow()) {
        const QCoreApplication terminal(argc, argv);
        InstallTranslations(QLocale::system());
        return commandLine.answer();
    }

    QApplication application(argc, argv);
    InstallTranslations(QLocale::system());
    QApplication::setStyle(new StartupStyle(QApplication::style()->name()));

    StandardDialogs dialogs;
    TMain Main(&dialogs);
    Main.show();
    // The window's icon, at the sizes a title bar, task bar or window switcher
    // shows (launchers take the installed icon theme's). Each size is decoded
    // as it is added, so the large ones, which X11 would drop from the
    // window's icon property anyway, are left out; and the icon, which is no
    // part of the window's first frame, comes after it.
    AfterFirstFrame(&Main, [] {
        QIcon icon;
        for (const int size : {16, 24, 32, 48, 64})
            icon.addFile(u":/icons/tessarin-%1.png"_s.arg(size), QSize(size, size));
        QApplication::setWindowIcon(icon);
    });
    // "tessarin MENU.hmu", as the desktop runs it for a double-clicked file.
    if (const QString menuPath = commandLine.menuPath(); !menuPath.isEmpty())
        Main.openMenuFile(menuPath);
    return application.exec();
}

// Tessarin: builds the pop-up navigation menu of a web site.

#include "dialogs.h"
#include "fMain.h"
#include "qttranslations.h"
#include "startup.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QIcon>
#include <QLocale>
#include <QTextStream>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// The program's command line: "tessarin [MENU.hmu]", --help and --version.
// (Qt takes its own options, such as -platform, out first where a window
// is started.)
class CommandLine
{
public:
    CommandLine()
        : m_help({u"h"_s, u"help"_s}, u"Displays this help."_s)
        , m_version({u"v"_s, u"version"_s}, u"Displays version information."_s)
    {
        m_parser.setApplicationDescription(
            u"Builds the pop-up navigation menu of a web site: edit a menu's elements,\n"
            u"keep it in an hmu file and write its web files (File > Создать меню...).\n"
            u"tessarin-cli writes the web files from a build script."_s);
        m_parser.addOptions({m_help, m_version});
        m_parser.addPositionalArgument(u"MENU.hmu"_s, u"The menu file to open."_s, u"[MENU.hmu]"_s);
    }

    // Whether the arguments ask for an answer on the terminal rather than a
    // window. Looked at before anything else is started, so that the answer
    // needs no display.
    static bool AsksForAnAnswer(int argc, char *argv[])
    {
        for (int i = 1; i < argc; ++i) {
            for (const char *option : {"-h", "--help", "-v", "--version", "--help-all"}) {
                if (std::strcmp(argv[i], option) == 0)
                    return true;
            }
        }
        return false;
    }

    // Prints the help or the version and gives the exit code; -1 when the
    // program should go on (a window with the menu file in *menuPath, or
    // none).
    int Answer(const QStringList &arguments, QString *menuPath)
    {
        if (!m_parser.parse(arguments)) {
            // --help and --version win over what else stands beside them.
            if (!m_parser.isSet(m_help) && !m_parser.isSet(m_version))
                return UsageError(m_parser.errorText());
        }
        if (m_parser.isSet(m_help)) {
            QTextStream(stdout) << m_parser.helpText();
            return 0;
        }
        if (m_parser.isSet(m_version)) {
            QTextStream(stdout) << QCoreApplication::applicationName() << u' '
                                << QCoreApplication::applicationVersion() << Qt::endl;
            return 0;
        }
        const QStringList files = m_parser.positionalArguments();
        if (files.size() > 1)
            return UsageError(u"only one menu file can be opened"_s);
        if (files.size() == 1 && files.first().isEmpty())
            return UsageError(u"the menu file's name is empty"_s);
        *menuPath = files.value(0);
        return -1;
    }

private:
    int UsageError(const QString &message)
    {
        QTextStream(stderr) << u"tessarin: "_s << message << Qt::endl
                            << Qt::endl
                            << m_parser.helpText();
        return 2;
    }

    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(u"Tessarin"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARIN_VERSION));
    // Settings live in ~/.config/tessarin/Tessarin.conf.
    QCoreApplication::setOrganizationName(u"tessarin"_s);

    if (CommandLine::AsksForAnAnswer(argc, argv)) {
        const QCoreApplication terminal(argc, argv);
        QString unused;
        const int code = CommandLine().Answer(QCoreApplication::arguments(), &unused);
        return code < 0 ? 0 : code;
    }

    QApplication application(argc, argv);
    InstallQtTranslations(QLocale());
    QString menuPath;
    if (const int code = CommandLine().Answer(QApplication::arguments(), &menuPath); code >= 0)
        return code;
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
    if (!menuPath.isEmpty())
        Main.OpenMenuFile(menuPath);
    return application.exec();
}

#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// The window program's command line: "tessarin [MENU.hmu]", --help and
// --version, beside the toolkit's own options (-platform NAME, -style NAME,
// -reverse ...), which the window system takes when it starts. It is read
// before anything is started, so that every answer on the terminal (the
// help, the version, a usage error) comes without a display; the answer is
// worded when it is given, in the language of the translation installed by
// then.
class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    // arguments as main() has them, the program first.
    explicit CommandLine(const QStringList &arguments);

    // Whether the program should go on to its window; otherwise answer()
    // says why not.
    bool opensWindow() const { return m_request == Window; }

    // The menu file to open, as given; empty for none.
    QString menuPath() const { return m_menu; }

    // Prints the help or the version on standard output, or a usage error
    // and the help on standard error, and gives the exit code: 0, or 2 for
    // a usage error. -1 when the arguments ask for the window.
    int answer() const;

    // What --help prints.
    static QString helpText();

    // The arguments without the toolkit's own options and their values,
    // taken the way the window system takes them, so that they are neither
    // the menu file nor unknown options.
    static QStringList withoutToolkitOptions(const QStringList &arguments);

private:
    enum RequestKind { Window, Help, Version, UnknownOption, TwoMenuFiles, EmptyMenuPath };

    RequestKind m_request = Window;
    QString m_menu;
    QString m_unknown; // the unknown option's name
};

#pragma once

#include "generatecommand.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

// tessarin-cli's command line, read into what it asks for: the help, the
// version, a check, a generate run, or a usage error. Reading it prints
// nothing and ends nothing; main() answers. It does look at the file system
// where a usage error depends on it: whether --root names a folder, and
// whether a run's outputs are one file or a menu file.

// --help: print CliHelpText() on standard output.
struct CliHelp
{
};

// --version: print the program's name and version.
struct CliVersion
{
};

// "check MENU.hmu [--root DIR]".
struct CheckRequest
{
    QString menuPath;
    QString rootFolder; // empty: none given
};

// "generate MENU.hmu ...": one request per menu file, in the order given,
// each with its targets set.
struct GenerateRun
{
    QList<GenerateRequest> menus;
};

// A command line the program cannot follow. main() prints "tessarin-cli: "
// and the message, a blank line and the help on standard error, and exits
// with 2.
struct UsageError
{
    QString message;
};

using CliRequest = std::variant<UsageError, CliHelp, CliVersion, CheckRequest, GenerateRun>;

// arguments as main() has them, the program first.
CliRequest ParseCliArguments(const QStringList &arguments);

// What --help prints, and what follows a usage error.
QString CliHelpText();

// tessarin-cli: regenerates a menu's web files from its "hmu" file, for build
// scripts. It uses the same loader and generators as the window program.

#include "checkcommand.h"
#include "commandline.h"
#include "generatecommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

// Returns 2 for a usage error and 0 for the help or version text; otherwise the exit code is
// whatever RunCheck or RunGenerate returns.
int main(int argc, char *argv[])
{
    // Must come first: arguments() below needs a living application object.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"tessarin-cli"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARIN_VERSION));

    const CliRequest request = ParseCliArguments(QCoreApplication::arguments());
    QTextStream errors(stderr);
    if (const auto *usage = std::get_if<UsageError>(&request)) {
        errors << u"tessarin-cli: "_s << usage->message << Qt::endl << Qt::endl << CliHelpText();
        errors.flush();
        return 2;
    }
    if (std::holds_alternative<CliHelp>(request)) {
        // The temporary stream flushes on destruction, at the end of this statement.
        QTextStream(stdout) << CliHelpText();
        return 0;
    }
    if (std::holds_alternative<CliVersion>(request)) {
        QTextStream(stdout) << QCoreApplication::applicationName() << u' '
                            << QCoreApplication::applicationVersion() << Qt::endl;
        return 0;
    }
    if (const auto *check = std::get_if<CheckRequest>(&request)) {
        QTextStream out(stdout);
        return RunCheck(check->menuPath, check->rootFolder, out, errors);
    }
    // std::get throws when the variant holds another alternative, so a further kind of request
    // needs its own branch above.
    return RunGenerate(std::get<GenerateRun>(request).menus, errors);
}

// tessarin-cli: regenerates a menu's web files from its "hmu" file, for build
// scripts. It uses the same loader and generators as the window program.

#include "checkcommand.h"
#include "generatecommand.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int UsageError(QCommandLineParser &parser, QTextStream &errors, const QString &message)
{
    errors << u"tessarin-cli: "_s << message << Qt::endl << Qt::endl << parser.helpText();
    errors.flush();
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"tessarin-cli"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARIN_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"tessarin-cli generate MENU.hmu writes the web files of a Tessarin menu: the\n"
        u"markup script, the style sheet and the behaviour script.\n"
        u"\n"
        u"Without output options all three are written beside MENU.hmu as BASE.js,\n"
        u"BASE.css and BASE-behaviour.js. Existing files are replaced. \"-\" as FILE\n"
        u"writes to standard output.\n"
        u"\n"
        u"--page also writes a preview page that includes the three files by their\n"
        u"paths relative to it, as a starting point for a web page. The three files\n"
        u"are then always written: those not named go beside MENU.hmu.\n"
        u"\n"
        u"tessarin-cli generate MENU.hmu MENU2.hmu ... writes the files of every menu\n"
        u"beside it, in one run (a site's build regenerates all its menus at once);\n"
        u"--markup, --style, --behaviour and --page then cannot be given. A menu that\n"
        u"fails is reported and the run goes on with the others. Outputs that would\n"
        u"be one file, or a menu file of the run, stop the run before anything is\n"
        u"written. Exits with 0 when every menu was written, 1 when any failed.\n"
        u"\n"
        u"tessarin-cli check MENU.hmu [--root DIR] lists the elements whose link names\n"
        u"a local file that does not exist, one a line: \"N: caption -> link\", N\n"
        u"counting the elements from 1; a link to a file in a folder you may not open\n"
        u"ends in \": cannot be checked (...)\", one holding %00 in \": bad link\".\n"
        u"Links are looked up relative to the folder of MENU.hmu; those starting with\n"
        u"\"/\" relative to DIR, or without --root to that same folder. As a browser\n"
        u"does, \".\" and \"..\" are resolved, never above DIR, and %XX escapes are\n"
        u"decoded; a query or fragment after a path is ignored. Not checked:\n"
        u"addresses with a scheme (http:, mailto: ...), \"//host/...\", fragments\n"
        u"(#top) and empty links (the page itself). Exits with 0 when every linked\n"
        u"file exists, 1 when some do not or cannot be checked, or the menu file\n"
        u"cannot be read."_s);
    // Not addHelpOption(): its --help-all would list Qt's own options, which
    // mean nothing here.
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Displays this help."_s);
    const QCommandLineOption version({u"v"_s, u"version"_s}, u"Displays version information."_s);
    parser.addOptions({help, version});
    parser.addPositionalArgument(u"command"_s, u"The command: generate or check."_s);
    parser.addPositionalArgument(u"MENU.hmu"_s, u"The menu file to read (generate: one or more)."_s,
                                 u"MENU.hmu [MENU.hmu ...]"_s);
    const QCommandLineOption markup(u"markup"_s, u"Write the markup script to FILE."_s, u"FILE"_s);
    const QCommandLineOption style(u"style"_s, u"Write the style sheet to FILE."_s, u"FILE"_s);
    const QCommandLineOption behaviour(u"behaviour"_s, u"Write the behaviour script to FILE."_s,
                                       u"FILE"_s);
    const QCommandLineOption page(u"page"_s, u"Also write a preview page to FILE."_s, u"FILE"_s);
    const QCommandLineOption profile(
        u"profile"_s,
        u"Which web files to write: classic (the default; Windows-1251, for pages without a "
        u"doctype) or modern (UTF-8, for pages written today)."_s,
        u"PROFILE"_s, u"classic"_s);
    parser.addOptions({markup, style, behaviour, page, profile});
    const QCommandLineOption root(
        u"root"_s, u"check: the web site's root folder, for links starting with \"/\"."_s,
        u"DIR"_s);
    parser.addOption(root);

    QTextStream errors(stderr);
    if (!parser.parse(QCoreApplication::arguments()))
        return UsageError(parser, errors, parser.errorText());
    if (parser.isSet(help)) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (parser.isSet(version)) {
        QTextStream(stdout) << QCoreApplication::applicationName() << u' '
                            << QCoreApplication::applicationVersion() << Qt::endl;
        return 0;
    }
    for (const QCommandLineOption *option : {&markup, &style, &behaviour, &page, &profile, &root}) {
        if (parser.values(*option).size() > 1)
            return UsageError(parser, errors,
                              u"--"_s + option->names().constFirst()
                                  + u" is given more than once"_s);
    }

    const QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty())
        return UsageError(parser, errors, u"no command given"_s);
    if (arguments.first() == u"check"_s) {
        for (const QCommandLineOption *option : {&markup, &style, &behaviour, &page, &profile}) {
            if (parser.isSet(*option))
                return UsageError(parser, errors,
                                  u"--"_s + option->names().constFirst()
                                      + u" is not an option of check"_s);
        }
        if (arguments.size() != 2)
            return UsageError(parser, errors, u"check takes exactly one menu file"_s);
        const QString rootFolder = parser.value(root);
        if (parser.isSet(root) && rootFolder.isEmpty())
            return UsageError(parser, errors, u"--root needs a folder name"_s);
        if (parser.isSet(root) && !QFileInfo(rootFolder).isDir())
            return UsageError(parser, errors, u"--root names no folder: "_s + rootFolder);
        QTextStream out(stdout);
        return RunCheck(arguments.at(1), rootFolder, out, errors);
    }
    if (arguments.first() != u"generate"_s)
        return UsageError(parser, errors, u"unknown command \""_s + arguments.first() + u'"');
    if (parser.isSet(root))
        return UsageError(parser, errors, u"--root is an option of check"_s);
    if (arguments.size() < 2)
        return UsageError(parser, errors, u"generate needs a menu file"_s);
    const QStringList menus = arguments.mid(1);

    OutputProfile chosenProfile = OutputProfile::Classic;
    if (const std::optional<OutputProfile> chosen = OutputProfileFromName(parser.value(profile)))
        chosenProfile = *chosen;
    else
        return UsageError(parser, errors,
                          u"unknown profile \""_s + parser.value(profile)
                              + u"\": choose classic or modern"_s);
    if (menus.size() > 1) {
        // Several menus: each one's files beside it, by the default names.
        for (const QCommandLineOption *option : {&markup, &style, &behaviour, &page}) {
            if (parser.isSet(*option))
                return UsageError(parser, errors,
                                  u"--"_s + option->names().constFirst()
                                      + u" names one menu's file: with several menu files, "_s
                                        u"each one's files are written beside it"_s);
        }
    }
    QList<GenerateRequest> run;
    run.reserve(menus.size());
    for (const QString &menu : menus) {
        GenerateRequest request;
        request.menuPath = menu;
        request.profile = chosenProfile;
        run.append(request);
    }

    // The output options, with one menu file.
    GenerateRequest &request = run.first();
    const std::pair<const QCommandLineOption *, WebFile> outputOptions[] = {
        {&markup, WebFile::Markup}, {&style, WebFile::Style}, {&behaviour, WebFile::Behaviour}};
    bool anyOutput = false;
    for (const auto &[option, file] : outputOptions) {
        if (!parser.isSet(*option))
            continue;
        anyOutput = true;
        if (parser.value(*option).isEmpty())
            return UsageError(parser, errors,
                              u"--"_s + option->names().constFirst() + u" needs a file name"_s);
        SetTarget(request, file, parser.value(*option));
    }
    if (!anyOutput) {
        for (GenerateRequest &each : run)
            SetDefaultTargets(each);
    }
    if (parser.isSet(page)) {
        if (parser.value(page).isEmpty())
            return UsageError(parser, errors, u"--page needs a file name"_s);
        const QString problem = AddPreviewPage(request, parser.value(page));
        if (!problem.isEmpty())
            return UsageError(parser, errors, problem);
    }
    const QString clash = CheckDistinctFiles(run);
    if (!clash.isEmpty())
        return UsageError(parser, errors, clash);
    return RunGenerate(run, errors);
}

/*
 * Turns the argument list into a single CliRequest and stops at the first problem, which comes
 * back as a UsageError. ParseCliArguments parses against the options held in CliOptions, settles
 * help, version and repeated options, then hands the positional arguments, command word included,
 * to ParseCheck or ParseGenerate. ParseGenerate makes a request for each menu, gives it its
 * targets, through SetOutputs for a single menu or by the default names for several, and compares
 * the files only when all targets are known. The help text comes from the same CliOptions.
 */
#include "commandline.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The parser with every option and argument of the program.
struct CliOptions
{
    QCommandLineParser parser;
    // Not addHelpOption(): its --help-all would list Qt's own options, which
    // mean nothing here.
    const QCommandLineOption help{{u"h"_s, u"help"_s}, u"Displays this help."_s};
    const QCommandLineOption version{{u"v"_s, u"version"_s}, u"Displays version information."_s};
    const QCommandLineOption markup{u"markup"_s, u"Write the markup script to FILE."_s, u"FILE"_s};
    const QCommandLineOption style{u"style"_s, u"Write the style sheet to FILE."_s, u"FILE"_s};
    const QCommandLineOption behaviour{u"behaviour"_s, u"Write the behaviour script to FILE."_s,
                                       u"FILE"_s};
    const QCommandLineOption page{u"page"_s, u"Also write a preview page to FILE."_s, u"FILE"_s};
    // The default makes value() return "classic" when the option is absent, while isSet() stays
    // false. ParseCheck depends on that difference: it refuses a --profile that was typed, not the
    // default.
    const QCommandLineOption profile{
        u"profile"_s,
        u"Which web files to write: classic (the default; Windows-1251, for pages without a "
        u"doctype) or modern (UTF-8, for pages written today)."_s,
        u"PROFILE"_s, u"classic"_s};
    // Has no default, so value() is empty both when --root is absent and when it is given as
    // "--root=". Only isSet() tells the two apart.
    const QCommandLineOption root{
        u"root"_s, u"check: the web site's root folder, for links starting with \"/\"."_s,
        u"DIR"_s};

    CliOptions();
};

// Runs after the member initializers, so the options exist by the time they are registered. The
// description repeats defaults, output names and exit codes that other code decides, so a change
// there has to be made here by hand.
CliOptions::CliOptions()
{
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
    parser.addOptions({help, version});
    parser.addPositionalArgument(u"command"_s, u"The command: generate or check."_s);
    // Positional arguments are declared for the help text only. The parser does not enforce their
    // number, which is why ParseCheck and ParseGenerate count them.
    parser.addPositionalArgument(u"MENU.hmu"_s, u"The menu file to read (generate: one or more)."_s,
                                 u"MENU.hmu [MENU.hmu ...]"_s);
    // An option has to be registered here to be usable: parse() rejects an unregistered one as
    // unknown, and isSet() finds options by name in the parser.
    parser.addOptions({markup, style, behaviour, page, profile, root});
}

QString OptionName(const QCommandLineOption &option)
{
    // Takes the first name, which suits the options passed here, each with one long name: "style"
    // gives "--style". An option listing its short name first, as help does, would come out as
    // "--h".
    return u"--"_s + option.names().constFirst();
}

// "check MENU.hmu [--root DIR]": arguments are the positional ones.
CliRequest ParseCheck(const CliOptions &options, const QStringList &arguments)
{
    const QCommandLineParser &parser = options.parser;
    // Options that only make sense for generate are refused rather than ignored.
    for (const QCommandLineOption *option :
         {&options.markup, &options.style, &options.behaviour, &options.page, &options.profile}) {
        if (parser.isSet(*option))
            return UsageError{OptionName(*option) + u" is not an option of check"_s};
    }
    // The command word is counted too: "check a.hmu" has size 2.
    if (arguments.size() != 2)
        return UsageError{u"check takes exactly one menu file"_s};
    const QString rootFolder = parser.value(options.root);
    if (parser.isSet(options.root) && rootFolder.isEmpty())
        return UsageError{u"--root needs a folder name"_s};
    // A relative folder is tested against the current directory, not the menu's folder.
    if (parser.isSet(options.root) && !QFileInfo(rootFolder).isDir())
        return UsageError{u"--root names no folder: "_s + rootFolder};
    return CheckRequest{arguments.at(1), rootFolder};
}

// The output options of "generate MENU.hmu", set on that menu's request:
// those named, or all three at their default places, and the page. An
// empty text when they are sound, else the usage error.
QString SetOutputs(const CliOptions &options, GenerateRequest *request)
{
    const QCommandLineParser &parser = options.parser;
    const std::pair<const QCommandLineOption *, WebFile> outputOptions[] = {
        {&options.markup, WebFile::Markup},
        {&options.style, WebFile::Style},
        {&options.behaviour, WebFile::Behaviour}};
    bool anyOutput = false;
    for (const auto &[option, file] : outputOptions) {
        if (!parser.isSet(*option))
            continue;
        // One named output is enough to suppress the defaults: "--style x.css" sets the style
        // target and leaves the other two as they were.
        anyOutput = true;
        if (parser.value(*option).isEmpty())
            return OptionName(*option) + u" needs a file name"_s;
        SetTarget(request, file, parser.value(*option));
    }
    if (!anyOutput)
        SetDefaultTargets(request);
    // Must follow the output options: AddPreviewPage gives default places to targets still skipped
    // and refuses one set to standard output. With "--style x.css --page p.html", the markup and
    // behaviour scripts go beside the menu.
    if (parser.isSet(options.page)) {
        if (parser.value(options.page).isEmpty())
            return u"--page needs a file name"_s;
        return AddPreviewPage(request, parser.value(options.page));
    }
    return {};
}

// "generate MENU.hmu ...": arguments are the positional ones.
CliRequest ParseGenerate(const CliOptions &options, const QStringList &arguments)
{
    const QCommandLineParser &parser = options.parser;
    if (parser.isSet(options.root))
        return UsageError{u"--root is an option of check"_s};
    if (arguments.size() < 2)
        return UsageError{u"generate needs a menu file"_s};
    const QStringList menus = arguments.mid(1);

    const std::optional<OutputProfile> profile = OutputProfileFromName(
        parser.value(options.profile));
    if (!profile)
        return UsageError{u"unknown profile \""_s + parser.value(options.profile)
                          + u"\": choose classic or modern"_s};
    GenerateRun run;
    run.menus.reserve(menus.size());
    for (const QString &menu : menus) {
        GenerateRequest request;
        request.menuPath = menu;
        request.profile = *profile;
        run.menus.append(request);
    }

    if (menus.size() == 1) {
        // Edits the request inside run itself, so the targets set are the ones returned.
        const QString problem = SetOutputs(options, &run.menus.first());
        if (!problem.isEmpty())
            return UsageError{problem};
    } else {
        // Several menus: each one's files beside it, by the default names.
        for (const QCommandLineOption *option :
             {&options.markup, &options.style, &options.behaviour, &options.page}) {
            // --profile is not in this list, because one profile applies to every menu of the run.
            if (parser.isSet(*option))
                return UsageError{OptionName(*option)
                                  + u" names one menu's file: with several menu files, "_s
                                    u"each one's files are written beside it"_s};
        }
        for (GenerateRequest &request : run.menus)
            SetDefaultTargets(&request);
    }
    // Needs the final targets of every request, so it comes after both branches.
    const QString clash = CheckDistinctFiles(run.menus);
    if (!clash.isEmpty())
        return UsageError{clash};
    return run;
}

} // namespace

CliRequest ParseCliArguments(const QStringList &arguments)
{
    CliOptions options;
    const QCommandLineParser &parser = options.parser;
    // parse() only reports failure, where process() would print and exit by itself. It comes
    // first, so an unknown option is an error even beside --help.
    if (!options.parser.parse(arguments))
        return UsageError{parser.errorText()};
    // --help and --version win over what else stands beside them.
    if (parser.isSet(options.help))
        return CliHelp{};
    if (parser.isSet(options.version))
        return CliVersion{};
    for (const QCommandLineOption *option : {&options.markup, &options.style, &options.behaviour,
                                             &options.page, &options.profile, &options.root}) {
        // value() returns the last of repeated values, so "--style a.css --style b.css" would
        // silently drop a.css. An absent --profile yields just its one default and passes.
        if (parser.values(*option).size() > 1)
            return UsageError{OptionName(*option) + u" is given more than once"_s};
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return UsageError{u"no command given"_s};
    if (positional.first() == u"check"_s)
        return ParseCheck(options, positional);
    if (positional.first() != u"generate"_s)
        return UsageError{u"unknown command \""_s + positional.first() + u'"'};
    return ParseGenerate(options, positional);
}

QString CliHelpText()
{
    return CliOptions().parser.helpText();
}

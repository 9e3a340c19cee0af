/*
 * Reduces the program's arguments to a single request and later words the reply to it. The
 * constructor drops the toolkit's options, parses what is left and stores the outcome in
 * m_request, with the menu path or the unknown option's name beside it. answer() then switches on
 * that outcome, prints what belongs to it and gives the exit code. Nothing is printed during
 * parsing.
 */
#include "commandline.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QStringList HelpNames{u"h"_s, u"help"_s};
const QStringList VersionNames{u"v"_s, u"version"_s};

// The toolkit's options: those taking the next argument as their value,
// those written NAME=VALUE, and those standing alone. A value option at the
// end, without its value, is dropped as the toolkit drops it.
const QStringList ToolkitValueOptions{
    u"platform"_s,
    u"platformpluginpath"_s,
    u"platformtheme"_s,
    u"plugin"_s,
    u"qwindowgeometry"_s,
    u"geometry"_s,
    u"qwindowtitle"_s,
    u"title"_s,
    u"qwindowicon"_s,
    u"icon"_s,
    u"session"_s,
    u"style"_s,
    u"stylesheet"_s,
    u"display"_s,
    u"name"_s,
    u"visual"_s,
};
// The equals sign belongs to each entry because these are matched as prefixes: "style=fusion"
// starts with "style=", while a bare "style" is found among the value options above.
const QStringList ToolkitAssignedOptions{u"style="_s, u"stylesheet="_s, u"qmljsdebugger="_s};
const QStringList ToolkitFlags{u"reverse"_s, u"testability"_s, u"widgetcount"_s, u"qdevel"_s,
                               u"qdebug"_s,  u"nograb"_s,      u"dograb"_s,      u"sync"_s};

// The toolkit takes "-name" and "--name" alike.
QString ToolkitOptionName(const QString &argument)
{
    // A lone "-" has no name, and "--" leaves an empty one below. An empty name matches none of
    // the lists, so both stay among the arguments.
    if (!argument.startsWith(u'-') || argument.size() < 2)
        return {};
    return argument.mid(argument.startsWith(u"--"_s) ? 2 : 1);
}

} // namespace

QStringList CommandLine::withoutToolkitOptions(const QStringList &arguments)
{
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // The program's own path gets an empty name and is therefore kept, whatever it looks like:
        // parse() takes the first entry for the program and skips it.
        const QString name = i == 0 ? QString() : ToolkitOptionName(arguments.at(i));
        if (ToolkitValueOptions.contains(name)) {
            // Skips the value as well. With "tessarin -style fusion a.hmu", i goes from 1 to 2
            // here and to 3 in the loop, so only "tessarin" and "a.hmu" are kept.
            ++i;
            continue;
        }
        const auto assigned = [&name](const QString &prefix) { return name.startsWith(prefix); };
        if (ToolkitFlags.contains(name)
            || std::any_of(ToolkitAssignedOptions.begin(), ToolkitAssignedOptions.end(), assigned))
            continue;
        kept << arguments.at(i);
    }
    return kept;
}

CommandLine::CommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help(HelpNames);
    const QCommandLineOption version(VersionNames);
    parser.addOptions({help, version});
    // parse() only reports a failure, where process() would print a message and end the program by
    // itself. The result waits until help and version have been looked at, since they are found
    // even beside an unknown option.
    const bool parsed = parser.parse(withoutToolkitOptions(arguments));
    // --help and --version win over what else stands beside them.
    if (parser.isSet(help)) {
        m_request = Help;
    } else if (parser.isSet(version)) {
        m_request = Version;
    } else if (!parsed) {
        m_request = UnknownOption;
        // value(0) gives an empty string if the parser names no option, where first() needs a list
        // that is not empty.
        m_unknown = parser.unknownOptionNames().value(0);
    } else if (parser.positionalArguments().size() > 1) {
        m_request = TwoMenuFiles;
    } else if (parser.positionalArguments().size() == 1) {
        m_menu = parser.positionalArguments().first();
        // An argument given as "" still counts as a positional one. Without its own request it
        // would look the same as no menu file at all.
        if (m_menu.isEmpty())
            m_request = EmptyMenuPath;
    }
}

QString CommandLine::helpText()
{
    // The menu command as the window names it, in the same language.
    const QString createMenu = QCoreApplication::translate("TMain", "Файл") + u" > "_s
        + QCoreApplication::translate("TMain", "Создать меню...");
    const QList<std::pair<QString, QString>> options{
        {u"-h, --help"_s, tr("Показать эту справку.")},
        {u"-v, --version"_s, tr("Показать версию программы.")},
    };
    const QList<std::pair<QString, QString>> arguments{
        {u"MENU.hmu"_s, tr("Файл меню, который нужно открыть.")},
    };
    // Both lists share one column, as wide as the longest left-hand text. "-v, --version" has 13
    // characters, so names are padded to 15 and "MENU.hmu" is followed by seven spaces.
    qsizetype width = 0;
    for (const auto &list : {options, arguments}) {
        for (const auto &entry : list)
            width = std::max(width, entry.first.size());
    }
    const auto entries = [width](const QList<std::pair<QString, QString>> &list) {
        QString text;
        for (const auto &[name, description] : list)
            text += u"  "_s + name.leftJustified(width + 2) + description + u'\n';
        return text;
    };
    // Each arg() belongs to the tr() just before it, not to the whole sum, so the two %1 marks are
    // filled separately.
    return tr("Использование: %1 [параметры] [MENU.hmu]").arg(u"tessarin"_s) + u'\n'
        + tr("Строит всплывающее меню навигации веб-сайта: правьте элементы меню,\n"
             "храните меню в файле hmu и пишите его веб-файлы (%1).\n"
             "tessarin-cli пишет веб-файлы из сценария сборки.")
              .arg(createMenu)
        + u"\n\n"_s + tr("Параметры:") + u'\n' + entries(options) + u'\n' + tr("Аргументы:") + u'\n'
        + entries(arguments);
}

int CommandLine::answer() const
{
    // Set by the usage errors alone: they break out of the switch to the shared output at the end,
    // while the other cases return from inside it.
    QString problem;
    switch (m_request) {
    case Window:
        return -1;
    case Help:
        // The temporary stream writes its buffer out when it is destroyed at the end of the
        // statement, so no flush is needed.
        QTextStream(stdout) << helpText();
        return 0;
    case Version:
        QTextStream(stdout) << QCoreApplication::applicationName() << u' '
                            << QCoreApplication::applicationVersion() << Qt::endl;
        return 0;
    case UnknownOption:
        problem = tr("неизвестный параметр «%1»").arg(m_unknown);
        break;
    case TwoMenuFiles:
        problem = tr("можно открыть только один файл меню");
        break;
    case EmptyMenuPath:
        problem = tr("имя файла меню пусто");
        break;
    }
    QTextStream(stderr) << u"tessarin: "_s << problem << Qt::endl << Qt::endl << helpText();
    return 2;
}

// tessarin-cli's command line read in the process: which option goes with
// which command, the usage error for each line it cannot follow, and the
// requests it makes of the others. What the program then prints and writes
// is in tst_cli and tst_cli_check, run as a process.

#include "cli/commandline.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Gives the text a table row shows for one output: "none" for a skipped one, "stdout" for standard
// output, otherwise the path exactly as the request holds it. A file really named "none" or
// "stdout" would read the same, so rows should not use those names for outputs.
QString Described(const WebFileTarget &target)
{
    switch (target.kind) {
    case WebFileTarget::Skipped:
        return u"none"_s;
    case WebFileTarget::StandardOutput:
        return u"stdout"_s;
    // Leaves the switch for the return below. With no default case, compilers that check enum
    // switches can point out a kind added later.
    case WebFileTarget::File:
        break;
    }
    return target.path;
}

// The request in words, a line per menu of a generate run, for the tables.
QStringList Described(const CliRequest &request)
{
    // get_if gives null when the request holds another alternative, so control passes on to the
    // next test.
    if (const auto *usage = std::get_if<UsageError>(&request))
        return {u"usage error: "_s + usage->message};
    if (std::holds_alternative<CliHelp>(request))
        return {u"help"_s};
    if (std::holds_alternative<CliVersion>(request))
        return {u"version"_s};
    // The root is empty when no --root was given, which a row writes as "root=" with nothing after
    // it.
    if (const auto *check = std::get_if<CheckRequest>(&request))
        return {u"check "_s + check->menuPath + u" root="_s + check->rootFolder};
    QStringList lines;
    // Whatever reaches this loop must be a GenerateRun, since std::get throws otherwise. A new
    // kind of request needs its own branch above.
    for (const GenerateRequest &menu : std::get<GenerateRun>(request).menus) {
        const WebFileTargets &targets = menu.targets;
        // The rows spell this line out character for character, so a change to its order, spaces
        // or labels means changing every generate row.
        lines << menu.menuPath + u' '
                + (menu.profile == OutputProfile::Modern ? u"modern"_s : u"classic"_s)
                + u" markup="_s + Described(targets.markup) + u" style="_s
                + Described(targets.style) + u" behaviour="_s + Described(targets.behaviour)
                + u" page="_s + Described(targets.page);
    }
    return lines;
}

// Puts a program name in front, as in the argument list of a real process, so that rows hold only
// what is typed after it.
CliRequest Parse(const QStringList &arguments)
{
    return ParseCliArguments(QStringList{u"tessarin-cli"_s} + arguments);
}

} // namespace

// Two tables drive the tests: one compares whole requests put into words, the other the exact text
// of usage errors. Both parse in this process with relative paths, so they depend on the current
// folder that initTestCase sets for the whole run.
class TestCliCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void requests_data();
    void requests();
    void usageErrors_data();
    void usageErrors();

private:
    // The current folder while the tests run: it holds the folder "site"
    // and the file "file", and nothing else.
    QTemporaryDir folder;
    // Kept so that the process can leave the temporary folder before its destructor removes it;
    // some systems refuse to remove a current folder.
    QString previousFolder;
};

// The order matters: the old folder is noted before the change, and "site" and "file" are relative
// names that land in the temporary folder only after it. The --root rows need one name that is a
// folder, one that is a plain file and one, "none", that does not exist.
void TestCliCommandLine::initTestCase()
{
    QVERIFY(folder.isValid());
    previousFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    QVERIFY(QDir().mkdir(u"site"_s));
    QFile file(u"file"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void TestCliCommandLine::cleanupTestCase()
{
    QDir::setCurrent(previousFolder);
}

void TestCliCommandLine::requests_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("request");

    const QString generate = u"generate"_s;
    // A request other than a generate run becomes a list of one line.
    QTest::newRow("--help") << QStringList{u"--help"_s} << QStringList{u"help"_s};
    QTest::newRow("-v") << QStringList{u"-v"_s} << QStringList{u"version"_s};
    // --help and --version win over a command line that is wrong otherwise.
    QTest::newRow("help beside an unknown command")
        << QStringList{u"make"_s, u"-h"_s} << QStringList{u"help"_s};
    QTest::newRow("version beside an option given twice")
        << QStringList{generate, u"m.hmu"_s, u"--page=a"_s, u"--page=b"_s, u"--version"_s}
        << QStringList{u"version"_s};

    QTest::newRow("check") << QStringList{u"check"_s, u"m.hmu"_s}
                           << QStringList{u"check m.hmu root="_s};
    // Options may come before the command, and the folder stays as typed instead of becoming an
    // absolute path.
    QTest::newRow("check with --root")
        << QStringList{u"--root"_s, u"site"_s, u"check"_s, u"m.hmu"_s}
        << QStringList{u"check m.hmu root=site"_s};

    // A menu name without a folder gives outputs in ".", hence "./m.js" and not "m.js".
    QTest::newRow("one menu: the three beside it")
        << QStringList{generate, u"m.hmu"_s}
        << QStringList{
               u"m.hmu classic markup=./m.js style=./m.css behaviour=./m-behaviour.js page=none"_s};
    // Neither "sub" nor the menu exists in the test folder; parsing still gives a request, because
    // it does not look for them.
    QTest::newRow("--profile modern")
        << QStringList{generate, u"sub/m.hmu"_s, u"--profile"_s, u"modern"_s}
        << QStringList{u"sub/m.hmu modern markup=sub/m.js style=sub/m.css "_s
                       u"behaviour=sub/m-behaviour.js page=none"_s};
    // Naming an output switches off the defaults for the rest, so behaviour becomes none. The row
    // also covers both ways of giving a value, after a space and after "=".
    QTest::newRow("named outputs: those alone")
        << QStringList{generate, u"m.hmu"_s, u"--markup"_s, u"-"_s, u"--style=out/s.css"_s}
        << QStringList{u"m.hmu classic markup=stdout style=out/s.css behaviour=none page=none"_s};
    // With --page the defaults return for whatever is not named: markup and style go beside the
    // menu, while behaviour keeps its given name.
    QTest::newRow("a page: the outputs not named beside the menu")
        << QStringList{generate, u"m.hmu"_s, u"--behaviour"_s, u"b.js"_s, u"--page"_s, u"p.html"_s}
        << QStringList{u"m.hmu classic markup=./m.js style=./m.css behaviour=b.js page=p.html"_s};
    QTest::newRow("all four named")
        << QStringList{u"--markup"_s, u"a.js"_s,   u"--style"_s, u"b.css"_s, u"--behaviour"_s,
                       u"c.js"_s,     u"--page"_s, u"d.html"_s,  generate,   u"m.hmu"_s}
        << QStringList{u"m.hmu classic markup=a.js style=b.css behaviour=c.js page=d.html"_s};
    // One profile applies to every menu, and the expected lines follow the order of the menus.
    QTest::newRow("several menus, each one's files beside it")
        << QStringList{generate, u"a.hmu"_s, u"sub/b.hmu"_s, u"--profile=modern"_s}
        << QStringList{
               u"a.hmu modern markup=./a.js style=./a.css behaviour=./a-behaviour.js page=none"_s,
               u"sub/b.hmu modern markup=sub/b.js style=sub/b.css "_s
               u"behaviour=sub/b-behaviour.js page=none"_s};
    QTest::newRow("a menu named like an option, after --")
        << QStringList{generate, u"--"_s, u"-m.hmu"_s}
        << QStringList{u"-m.hmu classic markup=./-m.js style=./-m.css "_s
                       u"behaviour=./-m-behaviour.js page=none"_s};
}

// Comparing the description rather than the request means that a line wrongly refused shows its
// usage message in the failure.
void TestCliCommandLine::requests()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, request);
    QCOMPARE(Described(Parse(arguments)), request);
}

void TestCliCommandLine::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QString generate = u"generate"_s;
    const QString check = u"check"_s;
    const QString menu = u"m.hmu"_s;
    // What the parser finds, in its words.
    QTest::newRow("unknown option")
        << QStringList{generate, menu, u"--colour"_s} << u"Unknown option 'colour'."_s;
    QTest::newRow("--help-all is not offered")
        << QStringList{u"--help-all"_s} << u"Unknown option 'help-all'."_s;
    QTest::newRow("value missing")
        << QStringList{generate, menu, u"--markup"_s} << u"Missing value after '--markup'."_s;
    // The value x is no profile and no folder, and --root does not belong to generate, yet each
    // row expects the complaint about repetition: that check has to come first.
    for (const char *option : {"markup", "style", "behaviour", "page", "profile", "root"}) {
        const QString given = u"--"_s + QLatin1StringView(option) + u"=x"_s;
        QTest::addRow("--%s twice", option)
            << QStringList{generate, menu, given, given}
            << u"--"_s + QLatin1StringView(option) + u" is given more than once"_s;
    }

    QTest::newRow("no command") << QStringList() << u"no command given"_s;
    // Here "modern" is the value of --profile, so it is not taken for a command.
    QTest::newRow("options alone")
        << QStringList{u"--profile"_s, u"modern"_s} << u"no command given"_s;
    QTest::newRow("unknown command")
        << QStringList{u"Generate"_s, menu} << u"unknown command \"Generate\""_s;

    // For --profile the value x would be unknown too, but the option is refused for check before
    // its value matters.
    for (const char *option : {"markup", "style", "behaviour", "page", "profile"}) {
        QTest::addRow("check with --%s", option)
            << QStringList{check, menu, u"--"_s + QLatin1StringView(option), u"x"_s}
            << u"--"_s + QLatin1StringView(option) + u" is not an option of check"_s;
    }
    QTest::newRow("check without a menu")
        << QStringList{check} << u"check takes exactly one menu file"_s;
    QTest::newRow("check with two menus")
        << QStringList{check, menu, u"n.hmu"_s} << u"check takes exactly one menu file"_s;
    // An empty value is an error, unlike leaving --root out, which gives an empty root in the
    // request.
    QTest::newRow("empty --root") << QStringList{check, menu, u"--root="_s}
                                  << u"--root needs a folder name"_s;
    QTest::newRow("--root names a file")
        << QStringList{check, menu, u"--root"_s, u"file"_s} << u"--root names no folder: file"_s;
    QTest::newRow("--root names nothing")
        << QStringList{check, menu, u"--root"_s, u"none"_s} << u"--root names no folder: none"_s;

    QTest::newRow("generate with --root")
        << QStringList{generate, menu, u"--root"_s, u"site"_s} << u"--root is an option of check"_s;
    QTest::newRow("generate without a menu")
        << QStringList{generate, u"--profile=modern"_s} << u"generate needs a menu file"_s;
    // The profile is checked before anything else of generate's.
    QTest::newRow("unknown profile")
        << QStringList{generate, menu, u"m2.hmu"_s, u"--page=p"_s, u"--profile"_s, u"Modern"_s}
        << u"unknown profile \"Modern\": choose classic or modern"_s;
    // --profile is not in this list because it may be shared by several menus.
    for (const char *option : {"markup", "style", "behaviour", "page"}) {
        QTest::addRow("several menus and --%s", option)
            << QStringList{generate, menu, u"n.hmu"_s, u"--"_s + QLatin1StringView(option), u"x"_s}
            << u"--"_s + QLatin1StringView(option)
                + u" names one menu's file: with several menu files, each one's files are "_s
                  u"written beside it"_s;
    }
    // The line gives --behaviour first, but the message names --style: outputs are checked in a
    // fixed order, not in the order typed.
    QTest::newRow("empty output name, the first of them in order")
        << QStringList{generate, menu, u"--behaviour="_s, u"--style="_s}
        << u"--style needs a file name"_s;
    QTest::newRow("empty page name")
        << QStringList{generate, menu, u"--page="_s} << u"--page needs a file name"_s;
    QTest::newRow("page to standard output") << QStringList{generate, menu, u"--page"_s, u"-"_s}
                                             << u"--page cannot write to standard output"_s;
    QTest::newRow("page with an output to standard output")
        << QStringList{generate, menu, u"--style"_s, u"-"_s, u"--page"_s, u"p.html"_s}
        << u"--page cannot be combined with \"-\": the page refers to files on disk"_s;
    // The outputs are checked against each other and the menus last.
    QTest::newRow("two outputs, one file")
        << QStringList{generate, menu, u"--markup"_s, u"x.js"_s, u"--behaviour"_s, u"./x.js"_s}
        << u"two outputs name the same file: ./x.js"_s;
    // The clash is found through the default outputs: "m.hmu" and "./m.hmu" both lead to ./m.js,
    // while the message keeps each menu name as typed.
    QTest::newRow("one menu twice") << QStringList{generate, menu, u"./m.hmu"_s}
                                    << u"outputs of m.hmu and ./m.hmu name the same file: ./m.js"_s;
}

// A usage error and its message; no request.
void TestCliCommandLine::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const CliRequest request = Parse(arguments);
    // This has to come before the std::get below, which would throw on another kind of request. On
    // failure it returns from the test and prints the request that was made instead, its lines
    // joined into one text.
    QVERIFY2(std::holds_alternative<UsageError>(request),
             qPrintable(Described(request).join(u'\n')));
    QCOMPARE(std::get<UsageError>(request).message, message);
}

// The main function made here uses a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestCliCommandLine)
#include "tst_clicommandline.moc"

// The window program's command line. Run as a process: --help and --version
// answer without a display, in the user's language, and a command line it
// cannot follow is a usage error, not a window, with or without a display.
// Read in the process: the toolkit's own options are neither the menu file
// nor usage errors.

#include "../common/testsupport.h"

#include "app/commandline.h"

#include <QProcessEnvironment>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Runs tessarin with no display to talk to, so that starting the window
// system would fail the run, and with the language variables given (as
// NAME=VALUE) in place of the caller's.
testsupport::ProcessRun Run(const QStringList &arguments, const QStringList &language)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"LANGUAGE"_s, u"LC_ALL"_s,
                                u"LC_MESSAGES"_s, u"LANG"_s})
        environment.remove(name);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    for (const QString &variable : language)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TESSARIN_APP), arguments);
    testsupport::ProcessRun run;
    run.finished = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = run.finished ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

const QStringList English{u"LANG=en_US.UTF-8"_s};
const QStringList Russian{u"LANG=ru_RU.UTF-8"_s};

const QByteArray EnglishUsage = "Usage: tessarin [options] [MENU.hmu]\n";
const QByteArray RussianUsage = "Использование: tessarin [параметры] [MENU.hmu]\n";

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutAWindow_data();
    void answersWithoutAWindow();
    void usageErrors_data();
    void usageErrors();
    void toolkitOptions_data();
    void toolkitOptions();
};

void TestCommandLine::answersWithoutAWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("language");
    QTest::addColumn<QByteArray>("expected"); // the start of standard output

    QTest::newRow("--help") << QStringList{u"--help"_s} << English << EnglishUsage;
    QTest::newRow("-h") << QStringList{u"-h"_s} << English << EnglishUsage;
    QTest::newRow("--version") << QStringList{u"--version"_s} << English
                               << QByteArray("Tessarin " TESSARIN_VERSION "\n");
    QTest::newRow("-v beside a menu file") << QStringList{u"menu.hmu"_s, u"-v"_s} << Russian
                                           << QByteArray("Tessarin " TESSARIN_VERSION "\n");

    // The language: the first of the user's languages that the program has,
    // English when there is none; the C locale keeps the Russian.
    QTest::newRow("help, Russian") << QStringList{u"--help"_s} << Russian << RussianUsage;
    QTest::newRow("help, no language set")
        << QStringList{u"--help"_s} << QStringList() << RussianUsage;
    QTest::newRow("help, LANG=C") << QStringList{u"--help"_s} << QStringList{u"LANG=C"_s}
                                  << RussianUsage;
    QTest::newRow("help, German") << QStringList{u"--help"_s} << QStringList{u"LANG=de_DE.UTF-8"_s}
                                  << EnglishUsage;
    QTest::newRow("help, German then Russian")
        << QStringList{u"--help"_s} << QStringList{u"LANG=de_DE.UTF-8"_s, u"LANGUAGE=de:ru:en"_s}
        << RussianUsage;
    QTest::newRow("help, Russian locale, English first")
        << QStringList{u"--help"_s} << QStringList{u"LANG=ru_RU.UTF-8"_s, u"LANGUAGE=en:ru"_s}
        << EnglishUsage;
    QTest::newRow("help, LC_ALL=C over LANGUAGE")
        << QStringList{u"--help"_s} << QStringList{u"LC_ALL=C"_s, u"LANGUAGE=en"_s} << RussianUsage;
}

void TestCommandLine::answersWithoutAWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, language);
    QFETCH(QByteArray, expected);
    const testsupport::ProcessRun run = Run(arguments, language);
    QVERIFY2(run.finished, run.err.constData());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(expected), run.out.constData());
    QVERIFY2(run.err.isEmpty(), run.err.constData());
}

void TestCommandLine::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("language");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("usage");

    // Qt's --help-all would list options that mean nothing to the program.
    QTest::newRow("--help-all") << QStringList{u"--help-all"_s} << English
                                << QByteArray("unknown option 'help-all'") << EnglishUsage;
    QTest::newRow("an unknown option") << QStringList{u"--bogus"_s} << English
                                       << QByteArray("unknown option 'bogus'") << EnglishUsage;
    QTest::newRow("an empty menu path")
        << QStringList{QString()} << English << QByteArray("the menu file's name is empty")
        << EnglishUsage;
    QTest::newRow("two menu files")
        << QStringList{u"a.hmu"_s, u"b.hmu"_s} << English
        << QByteArray("only one menu file can be opened") << EnglishUsage;
    QTest::newRow("two menu files, Russian")
        << QStringList{u"a.hmu"_s, u"b.hmu"_s} << Russian
        << QByteArray("можно открыть только один файл меню") << RussianUsage;
    QTest::newRow("an unknown option, C locale")
        << QStringList{u"--bogus"_s} << QStringList{u"LANG=C"_s}
        << QByteArray("неизвестный параметр «bogus»") << RussianUsage;
    // The toolkit's options are no menu files: two are left.
    QTest::newRow("two menu files among the toolkit's options")
        << QStringList{u"-platform"_s, u"offscreen"_s, u"a.hmu"_s, u"-style"_s,
                       u"Fusion"_s,    u"-reverse"_s,  u"b.hmu"_s}
        << English << QByteArray("only one menu file can be opened") << EnglishUsage;
}

// Exit 2 with the message and the help on standard error, and no window.
void TestCommandLine::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, language);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, usage);
    const testsupport::ProcessRun run = Run(arguments, language);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.startsWith(QByteArray(QByteArray("tessarin: ") + message + "\n\n" + usage)),
             run.err.constData());
    QVERIFY(run.out.isEmpty());
}

void TestCommandLine::toolkitOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("menuPath");

    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("a menu file") << QStringList{u"menu.hmu"_s} << u"menu.hmu"_s;
    QTest::newRow("platform and its value")
        << QStringList{u"-platform"_s, u"offscreen"_s, u"menu.hmu"_s} << u"menu.hmu"_s;
    QTest::newRow("two dashes") << QStringList{u"--platform"_s, u"offscreen"_s, u"menu.hmu"_s}
                                << u"menu.hmu"_s;
    // As the session manager restarts the program.
    QTest::newRow("session") << QStringList{u"-session"_s, u"1a2b"_s, u"menu.hmu"_s}
                             << u"menu.hmu"_s;
    QTest::newRow("value after =, flags")
        << QStringList{u"-style=Fusion"_s, u"-reverse"_s, u"menu.hmu"_s, u"-widgetcount"_s}
        << u"menu.hmu"_s;
    QTest::newRow("a value option without its value")
        << QStringList{u"menu.hmu"_s, u"-title"_s} << u"menu.hmu"_s;
    QTest::newRow("a file named like an option, after --")
        << QStringList{u"--"_s, u"-menu.hmu"_s} << u"-menu.hmu"_s;
}

void TestCommandLine::toolkitOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, menuPath);
    const CommandLine commandLine(QStringList{u"tessarin"_s} + arguments);
    QVERIFY(commandLine.opensWindow());
    QCOMPARE(commandLine.menuPath(), menuPath);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"

// The window program's command line, run as a process: --help and --version
// answer without a display, and a command line it cannot follow is a usage
// error, not a window.

#include "../common/testsupport.h"

#include <QProcessEnvironment>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Runs tessarin on the given window system platform. On "xcb" no display
// is left to talk to, so that starting the window system would fail the run.
testsupport::ProcessRun Run(const QStringList &arguments, const QString &platform)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s})
        environment.remove(name);
    environment.insert(u"QT_QPA_PLATFORM"_s, platform);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TESSARIN_APP), arguments);
    testsupport::ProcessRun run;
    run.finished = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = run.finished ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutAWindow_data();
    void answersWithoutAWindow();
    void usageErrors_data();
    void usageErrors();
};

void TestCommandLine::answersWithoutAWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected"); // the start of standard output

    QTest::newRow("--help") << QStringList{u"--help"_s} << QByteArray("Usage: ");
    QTest::newRow("-h") << QStringList{u"-h"_s} << QByteArray("Usage: ");
    QTest::newRow("--version") << QStringList{u"--version"_s}
                               << QByteArray("Tessarin " TESSARIN_VERSION "\n");
    QTest::newRow("-v beside a menu file")
        << QStringList{u"menu.hmu"_s, u"-v"_s} << QByteArray("Tessarin " TESSARIN_VERSION "\n");
}

void TestCommandLine::answersWithoutAWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    const testsupport::ProcessRun run = Run(arguments, u"xcb"_s);
    QVERIFY2(run.finished, run.err.constData());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(expected), run.out.constData());
    QVERIFY2(run.err.isEmpty(), run.err.constData());
}

void TestCommandLine::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    QTest::addColumn<QString>("platform");

    // Qt's --help-all would list options that mean nothing to the program;
    // it is refused before a display is needed.
    QTest::newRow("--help-all") << QStringList{u"--help-all"_s}
                                << QByteArray("Unknown option 'help-all'") << u"xcb"_s;
    // The rest is found once the window system has taken its own options.
    QTest::newRow("an unknown option")
        << QStringList{u"--bogus"_s} << QByteArray("Unknown option 'bogus'") << u"offscreen"_s;
    QTest::newRow("an empty menu path")
        << QStringList{QString()} << QByteArray("the menu file's name is empty") << u"offscreen"_s;
    QTest::newRow("two menu files")
        << QStringList{u"a.hmu"_s, u"b.hmu"_s} << QByteArray("only one menu file can be opened")
        << u"offscreen"_s;
}

// Exit 2 with the message and the help on standard error, and no window.
void TestCommandLine::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    QFETCH(QString, platform);
    const testsupport::ProcessRun run = Run(arguments, platform);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QByteArray(QByteArray("tessarin: ") + message)), run.err.constData());
    QVERIFY(run.err.contains("Usage: "));
    QVERIFY(run.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"

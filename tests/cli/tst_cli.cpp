#include "../common/goldens.h"

#include "document/menufile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using testsupport::Golden;
using testsupport::ReadFile;
using testsupport::WriteFile;

testsupport::ProcessRun RunCli(const QStringList &arguments, const QString &workingDir = QString())
{
    return testsupport::RunProgram(QStringLiteral(TESSARIN_CLI), arguments, workingDir);
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void writesAllThreeBesideTheMenu();
    void writesOnlyTheNamedFiles();
    void standardOutput();
    void replacesExistingFiles();
    void unreadableMenuFile_data();
    void unreadableMenuFile();
    void stopsAtTheFirstFailedWrite();
    void usageErrors_data();
    void usageErrors();
    void refusesToOverwriteTheMenu();
    void helpAndVersion();
#ifdef Q_OS_UNIX
    void fullDisk();
#endif
};

void TestCli::writesAllThreeBesideTheMenu()
{
    QTemporaryDir dir;
    const QString menu = dir.filePath(u"Menu1.hmu"_s);
    QVERIFY(QFile::copy(QStringLiteral(TEST_DATA_DIR "/Menu1.hmu"), menu));

    const testsupport::ProcessRun run = RunCli({u"generate"_s, menu});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(ReadFile(dir.filePath(u"Menu1.js"_s)), Golden(u"Menu1.js"_s));
    QCOMPARE(ReadFile(dir.filePath(u"Menu1.css"_s)), Golden(u"Menu1.css"_s));
    QCOMPARE(ReadFile(dir.filePath(u"Menu1-behaviour.js"_s)), Golden(u"Menu1-behaviour.js"_s));

    // A relative menu path works from the current folder; a name without
    // ".hmu" keeps its whole name as the base.
    QVERIFY(QFile::copy(menu, dir.filePath(u"site.menu"_s)));
    QCOMPARE(RunCli({u"generate"_s, u"site.menu"_s}, dir.path()).exitCode, 0);
    QCOMPARE(ReadFile(dir.filePath(u"site.menu.js"_s)), Golden(u"Menu1.js"_s));
    QCOMPARE(ReadFile(dir.filePath(u"site.menu-behaviour.js"_s)), Golden(u"Menu1-behaviour.js"_s));
}

void TestCli::writesOnlyTheNamedFiles()
{
    QTemporaryDir dir;
    const QString style = dir.filePath(u"out/s.css"_s);
    QVERIFY(QDir(dir.path()).mkdir(u"out"_s));
    const testsupport::ProcessRun run = RunCli(
        {u"generate"_s, QStringLiteral(TEST_DATA_DIR "/Menu1.hmu"), u"--style"_s, style,
         u"--behaviour"_s, dir.filePath(u"b.js"_s)});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(ReadFile(style), Golden(u"Menu1.css"_s));
    QCOMPARE(ReadFile(dir.filePath(u"b.js"_s)), Golden(u"Menu1-behaviour.js"_s));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no markup script
    QVERIFY(!QFileInfo::exists(QStringLiteral(TEST_DATA_DIR "/Menu1.js")));
}

void TestCli::standardOutput()
{
    const testsupport::ProcessRun run = RunCli({u"generate"_s,
                                                QStringLiteral(TEST_DATA_DIR "/Menu1.hmu"),
                                                u"--markup"_s, u"-"_s, u"--behaviour"_s, u"-"_s});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, Golden(u"Menu1.js"_s) + Golden(u"Menu1-behaviour.js"_s));
}

void TestCli::replacesExistingFiles()
{
    QTemporaryDir dir;
    const QString menu = dir.filePath(u"m.hmu"_s);
    MenuDocument document;
    document.elements = QStringList{u"Что нового   {new.html}"_s};
    QVERIFY(SaveMenuFile(menu, document));
    QVERIFY(WriteFile(dir.filePath(u"m.js"_s), QByteArray(5000, 'x')));

    QCOMPARE(RunCli({u"generate"_s, menu}).exitCode, 0);
    const QByteArray markup = ReadFile(dir.filePath(u"m.js"_s));
    QVERIFY(!markup.contains(QByteArray(11, 'x')));
    QVERIFY(markup.contains("\xd7\xf2\xee \xed\xee\xe2\xee\xe3\xee</A>"));
}

void TestCli::unreadableMenuFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << u"missing.hmu"_s;
    QTest::newRow("folder") << u"folder.hmu"_s;
}

void TestCli::unreadableMenuFile()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"folder.hmu"_s));
    const testsupport::ProcessRun run = RunCli({u"generate"_s, dir.filePath(name)});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains(dir.filePath(name).toLocal8Bit()));
    QCOMPARE(run.err.count('\n'), 1); // one line
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

void TestCli::stopsAtTheFirstFailedWrite()
{
    QTemporaryDir dir;
    const QString markup = dir.filePath(u"m.js"_s);
    const QString badStyle = dir.filePath(u"missing/s.css"_s);
    const QString behaviour = dir.filePath(u"b.js"_s);
    const testsupport::ProcessRun run = RunCli(
        {u"generate"_s, QStringLiteral(TEST_DATA_DIR "/Menu1.hmu"), u"--markup"_s, markup,
         u"--style"_s, badStyle, u"--behaviour"_s, behaviour});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains(badStyle.toLocal8Bit()));
    QCOMPARE(run.err.count('\n'), 1);
    QCOMPARE(ReadFile(markup), Golden(u"Menu1.js"_s)); // written before: stays
    QVERIFY(!QFileInfo::exists(behaviour));            // after: not attempted
}

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    const QString menu = QStringLiteral(TEST_DATA_DIR "/Menu1.hmu");
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("unknown command") << QStringList{u"make"_s, menu};
    QTest::newRow("no menu file") << QStringList{u"generate"_s};
    QTest::newRow("two menu files") << QStringList{u"generate"_s, menu, menu};
    QTest::newRow("unknown option") << QStringList{u"generate"_s, menu, u"--colour"_s};
    QTest::newRow("option without value") << QStringList{u"generate"_s, menu, u"--markup"_s};
    QTest::newRow("empty file name") << QStringList{u"generate"_s, menu, u"--style="_s};
    // Outputs that would overwrite the menu or each other.
    QTest::newRow("two outputs, one file")
        << QStringList{u"generate"_s,    menu,       u"--markup"_s, u"x.js"_s,
                       u"--behaviour"_s, u"./x.js"_s};
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, arguments);
    const testsupport::ProcessRun run = RunCli(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains("Usage:"));
    QCOMPARE(run.out, QByteArray());
}

void TestCli::refusesToOverwriteTheMenu()
{
    QTemporaryDir dir;
    const QString menu = dir.filePath(u"Menu1.hmu"_s);
    QVERIFY(QFile::copy(QStringLiteral(TEST_DATA_DIR "/Menu1.hmu"), menu));
    const QByteArray before = ReadFile(menu);
    QVERIFY(QFile::link(menu, dir.filePath(u"link.hmu"_s)));

    for (const QString &output :
         {menu, dir.filePath(u"./sub/../Menu1.hmu"_s), dir.filePath(u"link.hmu"_s)}) {
        const testsupport::ProcessRun run = RunCli({u"generate"_s, menu, u"--style"_s, output});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains("menu file"));
        QCOMPARE(ReadFile(menu), before);
    }
}

void TestCli::helpAndVersion()
{
    const testsupport::ProcessRun help = RunCli({u"--help"_s});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains("Usage:"));
    QVERIFY(help.out.contains("--behaviour <FILE>"));

    const testsupport::ProcessRun version = RunCli({u"--version"_s});
    QCOMPARE(version.exitCode, 0);
    QVERIFY(version.out.startsWith("tessarin-cli "));
}

#ifdef Q_OS_UNIX
void TestCli::fullDisk()
{
    // A file-size limit stands in for a full disk; SIGXFSZ ignored so the
    // write fails with an error instead of killing the process.
    QTemporaryDir dir;
    const QString menu = dir.filePath(u"big.hmu"_s);
    MenuDocument document;
    for (int i = 0; i < 200; ++i)
        document.elements << u"Element %1   {page%1.html}"_s.arg(i);
    QVERIFY(SaveMenuFile(menu, document));
    const QString markup = dir.filePath(u"big.js"_s);
    QVERIFY(WriteFile(markup, "old"));

    QProcess process;
    process.start(u"/bin/sh"_s,
                  {u"-c"_s, u"trap '' XFSZ; ulimit -f 16; exec \"$0\" generate \"$1\""_s,
                   QStringLiteral(TESSARIN_CLI), menu});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardError().contains(markup.toLocal8Bit()));
    QCOMPARE(ReadFile(markup), QByteArray("old"));
    QVERIFY(!QFileInfo::exists(dir.filePath(u"big.css"_s)));
}
#endif

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"

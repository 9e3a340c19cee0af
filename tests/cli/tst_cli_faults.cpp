// tessarin-cli as a process on odd and broken menu files and on outputs it
// cannot write: it either writes what the rules say or exits with 1 and a
// one-line message naming the file; it never crashes, and a failed write
// leaves the target exactly as it was.

#include "../common/faultfixtures.h"

#include "document/menufile.h"
#include "document/textlist.h"
#include "generate/behaviourscript.h"
#include "generate/markupscript.h"

#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace faults;

namespace {

using Run = testsupport::ProcessRun;

Run RunCli(const QStringList &arguments, bool fullDisk = false)
{
    std::function<void()> limit;
    if (fullDisk)
        limit = [] { LimitFileSize(FullDiskLimit); };
    return testsupport::RunProgram(QStringLiteral(TESSARIN_CLI), arguments, QString(), limit);
}

// One line on standard error that names the file.
bool ReportsOneLineNaming(const Run &run, const QString &path)
{
    const QString message = QString::fromLocal8Bit(run.err);
    return message.count(u'\n') == 1 && message.endsWith(u'\n') && message.contains(path);
}

} // namespace

class TestCliFaults : public QObject
{
    Q_OBJECT

private slots:
    void generatesFromOddFiles_data();
    void generatesFromOddFiles();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void failedWriteKeepsTheTarget_data();
    void failedWriteKeepsTheTarget();
};

void TestCliFaults::generatesFromOddFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<MenuDocument>("expected");
    QTest::addColumn<bool>("asTheLibraryLoadsIt"); // instead of expected
    for (const OddInput &input : OddInputs())
        QTest::newRow(input.name) << input.bytes << input.expected << false;
    // Long lines keep the generated script to about the input's size.
    QTest::newRow("50 MB file") << LargeMenuFile(50 * 1024 * 1024, 2000) << MenuDocument() << true;
    QTest::newRow("10 MB single line without line end")
        << "NAME_ID=" + QByteArray(10 * 1024 * 1024 - 8, 'n') << MenuDocument() << true;
}

void TestCliFaults::generatesFromOddFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(MenuDocument, expected);
    QFETCH(bool, asTheLibraryLoadsIt);
    FaultSandbox sandbox;
    const QString menu = sandbox.path(u"odd.hmu"_s);
    QVERIFY(WriteFile(menu, bytes));
    bytes.clear();
    if (asTheLibraryLoadsIt) {
        FileError error;
        QVERIFY2(LoadMenuFile(menu, &expected, &error), qPrintable(error.systemText));
    }

    const Run run = RunCli({u"generate"_s, menu});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QVERIFY(ReadFile(sandbox.path(u"odd.js"_s)) == TextListBytes(MenuMarkupScript(expected)));
    QVERIFY(ReadFile(sandbox.path(u"odd-behaviour.js"_s))
            == TextListBytes(MenuBehaviourScript(expected.NAME_ID)));
    QVERIFY(QFileInfo(sandbox.path(u"odd.css"_s)).size() > 0);
}

void TestCliFaults::refusesWhatItCannotRead_data()
{
    AddUnreadableRows();
}

void TestCliFaults::refusesWhatItCannotRead()
{
    QFETCH(Unreadable, kind);
    FaultSandbox sandbox;
    const QString menu = sandbox.path(u"input.hmu"_s);
    const QString skip = MakeUnreadable(sandbox, kind, menu);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    const QStringList before = sandbox.entries();

    const Run run = RunCli({u"generate"_s, menu});
    QVERIFY(run.finished);
    if (kind == Unreadable::NoReadPermission && RunningAsRoot()) {
        QCOMPARE(run.exitCode, 0); // root reads it whatever its permission bits say
        return;
    }
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(ReportsOneLineNaming(run, menu), run.err.constData());
    QCOMPARE(sandbox.entries(), before); // nothing written beside it
}

void TestCliFaults::failedWriteKeepsTheTarget_data()
{
    AddWriteFaultRows();
}

void TestCliFaults::failedWriteKeepsTheTarget()
{
    QFETCH(WriteFault, fault);
    FaultSandbox sandbox;
    const QString menu = sandbox.path(u"menu.hmu"_s);
    QVERIFY(SaveMenuFile(menu, MenuOf(20))); // a markup script of 5.6 KB
    QString target;
    const QString skip = MakeWriteFault(sandbox, fault, &target);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    const WriteWitness witness(sandbox, target);

    const Run run = RunCli({u"generate"_s, menu, u"--markup"_s, target},
                           fault == WriteFault::FullDisk);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(ReportsOneLineNaming(run, target), run.err.constData());
    const QString changes = witness.changes();
    QVERIFY2(changes.isEmpty(), qPrintable(changes));
}

QTEST_GUILESS_MAIN(TestCliFaults)
#include "tst_cli_faults.moc"

// tessarin-cli as a process on menu files it cannot read and on outputs it
// cannot write: it exits with 1 and one line on standard error naming the
// file, never crashes, and a failed write leaves the target exactly as it
// was, with the files before it written and none after it.

#include "../common/cli.h"
#include "../common/faultfixtures.h"
#include "../common/oddmenus.h"

#include "document/menufile.h"
#include "output/webfiles.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace faults;

namespace {

using testsupport::ProcessRun;
using testsupport::ReadFile;
using testsupport::ReportsOneLineNaming;
using testsupport::RunCli;

// The outputs in the order they are written, with their options.
struct Output
{
    WebFile file;
    const char *option;
    const char *name; // where it goes when it is not the faulty target
};
constexpr Output Outputs[] = {
    {WebFile::Markup, "--markup", "m.js"},
    {WebFile::Style, "--style", "s.css"},
    {WebFile::Behaviour, "--behaviour", "b.js"},
    {WebFile::Page, "--page", "p.html"},
};

} // namespace

Q_DECLARE_METATYPE(WebFile)

class TestCliFaults : public QObject
{
    Q_OBJECT

private slots:
    void readFaults_data();
    void readFaults();
    void closedFolder();
    void writeFaults_data();
    void writeFaults();
    void fullStandardOutput();
    void fileSizeLimitOnStandardOutput();
    void readsOrRefusesMenuContent_data();
    void readsOrRefusesMenuContent();
    void outOfMemory_data();
    void outOfMemory();
    void replacingKeepsMetadata_data();
    void replacingKeepsMetadata();
    void sharedFolderLinks_data();
    void sharedFolderLinks();
    void linksWalkedAsTheKernelDoes_data();
    void linksWalkedAsTheKernelDoes();
    void waitsForAnotherSave_data();
    void waitsForAnotherSave();
    void longNames();
};

void TestCliFaults::readFaults_data()
{
    QTest::addColumn<Unreadable>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("written"); // beside the menu file, by default

    for (const UnreadableCase &input : UnreadableCases()) {
        // A file the library reads (one without read permission, by root) is
        // generated from as usual.
        const bool read = input.error == FileErrorKind::None;
        QTest::newRow(input.name) << input.kind << (read ? 0 : 1)
                                  << (read ? QStringList{u"input-behaviour.js"_s, u"input.css"_s,
                                                         u"input.js"_s}
                                           : QStringList{});
    }
}

void TestCliFaults::readFaults()
{
    QFETCH(Unreadable, input);
    QFETCH(int, exitCode);
    QFETCH(QStringList, written);

    FaultSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QString menu;
    MAKE_OR_SKIP(MakeUnreadable(sandbox, input, &menu));
    QStringList entries = sandbox.entries() + written;
    entries.sort();

    // From the sandbox, so that outputs at a default place that an empty
    // path would give land there too.
    const ProcessRun run = RunCli({u"generate"_s, menu}, sandbox.path(QString()));
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(exitCode == 0 ? run.err.isEmpty()
                           : ReportsOneLineNaming(run, menu)
                     && run.err.startsWith("tessarin-cli: cannot read menu file "),
             run.err.constData());
    QCOMPARE(sandbox.entries(), entries);
}

// A menu in a folder that may not be entered is reported as the system
// refuses it ("permission denied"), not as missing.
void TestCliFaults::closedFolder()
{
    FaultSandbox sandbox;
    QVERIFY(sandbox.isValid());
    const QString folder = sandbox.path(u"closed"_s);
    MAKE_OR_SKIP(sandbox.makeClosedFolderWith(folder, u"menu.hmu"_s, SecretBytes()));
    const QString menu = folder + u"/menu.hmu"_s;

    const ProcessRun run = RunCli({u"generate"_s, menu}, QString(), ReadAsTheOtherUser);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(ReportsOneLineNaming(run, menu) && run.err.contains("Permission denied"),
             run.err.constData());
}

// Each row puts one output on the faulty target and the others, all four
// named, in another folder. An empty file name is a usage error
// (tst_cli usageErrors), not a fault.
void TestCliFaults::writeFaults_data()
{
    QTest::addColumn<WriteFault>("fault");
    QTest::addColumn<WebFile>("failing");

    for (const WriteFaultCase &fault : WriteFaultCases()) {
        if (fault.fault != WriteFault::EmptyPath)
            QTest::addRow("markup script: %s", fault.name) << fault.fault << WebFile::Markup;
    }
    QTest::newRow("style sheet: missing folder") << WriteFault::MissingFolder << WebFile::Style;
    QTest::newRow("behaviour script: read-only file, even for root")
        << WriteFault::ReadOnlyFile << WebFile::Behaviour;
    QTest::newRow("page: missing folder") << WriteFault::MissingFolder << WebFile::Page;
    QTest::newRow("page: a folder") << WriteFault::Folder << WebFile::Page;
}

void TestCliFaults::writeFaults()
{
    QFETCH(WriteFault, fault);
    QFETCH(WebFile, failing);

    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString menu = elsewhere.filePath(u"menu.hmu"_s);
    QVERIFY(SaveMenuFile(menu, testsupport::MenuOf(20))); // a markup script of 5.6 KB
    FaultSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QString target;
    MAKE_OR_SKIP(MakeWriteFault(sandbox, fault, &target));
    const WriteWitness witness(sandbox, target);

    QStringList arguments{u"generate"_s, menu};
    for (const Output &output : Outputs) {
        arguments << QString::fromLatin1(output.option)
                  << (output.file == failing
                          ? target
                          : elsewhere.filePath(QString::fromLatin1(output.name)));
    }
    const ProcessRun run = RunCli(arguments, QString(), ChildSetupFor(fault));

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(ReportsOneLineNaming(run, target), run.err.constData());
    QVERIFY2(run.err.startsWith("tessarin-cli: cannot write "), run.err.constData());
    const QString changes = witness.changes();
    QVERIFY2(changes.isEmpty(), qPrintable(changes));
    for (const Output &output : Outputs) {
        if (output.file != failing) {
            QVERIFY2(QFileInfo::exists(elsewhere.filePath(QString::fromLatin1(output.name)))
                         == (output.file < failing),
                     output.name);
        }
    }
}

// Standard output that cannot be written (/dev/full refuses every write):
// the same one line, and nothing written after it.
void TestCliFaults::fullStandardOutput()
{
    if (!QFileInfo::exists(u"/dev/full"_s))
        QSKIP("no /dev/full on this system");
    QTemporaryDir dir;
    const QString menu = dir.filePath(u"menu.hmu"_s);
    QVERIFY(SaveMenuFile(menu, testsupport::MenuOf(20)));

    const ProcessRun run = testsupport::RunProgram(u"/bin/sh"_s,
                                                   {u"-c"_s, u"exec \"$0\" \"$@\" > /dev/full"_s,
                                                    QStringLiteral(TESSARIN_CLI), u"generate"_s,
                                                    menu, u"--markup"_s, u"-"_s, u"--style"_s,
                                                    dir.filePath(u"s.css"_s)});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(ReportsOneLineNaming(run, u"standard output"_s), run.err.constData());
    QVERIFY(!QFileInfo::exists(dir.filePath(u"s.css"_s)));
}

// Standard output redirected to a file under "ulimit -f": the write fails
// and is reported, where SIGXFSZ would kill the program without a word.
void TestCliFaults::fileSizeLimitOnStandardOutput()
{
    QTemporaryDir dir;
    const QString menu = dir.filePath(u"menu.hmu"_s);
    QVERIFY(SaveMenuFile(menu, testsupport::MenuOf(20))); // a markup script of 5.6 KB

    const ProcessRun run = testsupport::RunProgram(u"/bin/sh"_s,
                                                   {u"-c"_s, u"exec \"$0\" \"$@\" > out.js"_s,
                                                    QStringLiteral(TESSARIN_CLI), u"generate"_s,
                                                    menu, u"--markup"_s, u"-"_s},
                                                   dir.path(),
                                                   [] { LimitFileSize(FullDiskLimit); });
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(ReportsOneLineNaming(run, u"standard output"_s), run.err.constData());
}

// A menu file that is no menu is refused with one line naming it, and
// nothing is written (no web files made of an empty menu); one that is read
// gives the three files.
void TestCliFaults::readsOrRefusesMenuContent_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("read");
    const QList<MenuContentCase> cases = MenuContentCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << i << (cases.at(i).error == FileErrorKind::None);
}

void TestCliFaults::readsOrRefusesMenuContent()
{
    QFETCH(int, index);
    QFETCH(bool, read);

    QTemporaryDir dir;
    const QString menu = dir.filePath(u"menu.hmu"_s);
    QVERIFY(MakeMenuContent(MenuContentCases().at(index), menu));
    // Web files of an earlier run, which a refusal leaves alone.
    QVERIFY(WriteFile(dir.filePath(u"menu.js"_s), OldBytes()));

    const ProcessRun run = RunCli({u"generate"_s, menu});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, read ? 0 : 1);
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    if (read) {
        QCOMPARE(files,
                 QStringList({u"menu-behaviour.js"_s, u"menu.css"_s, u"menu.hmu"_s, u"menu.js"_s}));
    } else {
        QVERIFY2(ReportsOneLineNaming(run, menu)
                     && run.err.startsWith("tessarin-cli: cannot read menu file "),
                 run.err.constData());
        QCOMPARE(files, QStringList({u"menu.hmu"_s, u"menu.js"_s}));
        QCOMPARE(ReadFile(dir.filePath(u"menu.js"_s)), OldBytes());
    }
}

// Out of memory (an address-space limit on the process) the program reports
// the menu file it could not read, instead of aborting.
// Under an address-space limit: the web files are made straight from the
// menu file's bytes, so a menu needs little room beyond them (the program
// itself takes about 60 MiB); one whose bytes do not fit is reported.
void TestCliFaults::outOfMemory_data()
{
    QTest::addColumn<int>("fileMiB");
    QTest::addColumn<int>("limitMiB");
    QTest::addColumn<bool>("fits");

    QTest::newRow("a menu in the room of its bytes and a little more") << 24 << 100 << true;
    QTest::newRow("the file's bytes do not fit") << 48 << 80 << false;
}

void TestCliFaults::outOfMemory()
{
    QFETCH(int, fileMiB);
    QFETCH(int, limitMiB);
    QFETCH(bool, fits);
    if (AddressSanitized)
        QSKIP("AddressSanitizer cannot run under an address-space limit");

    QTemporaryDir dir;
    const QString menu = dir.filePath(u"large.hmu"_s);
    // Long captions: an output of about the file's size.
    const QByteArray line = QByteArray(2000, 'x') + "   {page.html}\r\n";
    QVERIFY(
        WriteFile(menu, "NAME_ID=Large\r\n" + line.repeated(fileMiB * 1024 * 1024 / line.size())));

    const ProcessRun run = RunCli({u"generate"_s, menu}, QString(), [limitMiB] {
        LimitAddressSpace(rlim_t(limitMiB) * 1024 * 1024);
    });
    QVERIFY(run.finished);
    QStringList files{u"large.hmu"_s};
    if (fits) {
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        files = QStringList{u"large-behaviour.js"_s, u"large.css"_s, u"large.hmu"_s, u"large.js"_s};
        QVERIFY(QFileInfo(dir.filePath(u"large.js"_s)).size() > qint64(fileMiB) * 1024 * 1024);
    } else {
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(ReportsOneLineNaming(run, menu) && run.err.contains("Not enough memory"),
                 run.err.constData());
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
}

// Regenerating over a web file keeps what the file was, as the library's
// writer does (tst_fileaccess).
void TestCliFaults::replacingKeepsMetadata_data()
{
    QTest::addColumn<int>("kept");
    for (const MetadataCase &input : MetadataCases())
        QTest::newRow(input.name) << input.kept;
}

void TestCliFaults::replacingKeepsMetadata()
{
    QFETCH(int, kept);

    FaultSandbox sandbox;
    QVERIFY(sandbox.isValid());
    const QString menu = sandbox.path(u"menu.hmu"_s);
    QVERIFY(SaveMenuFile(menu, testsupport::ExampleMenu()));
    const QString target = sandbox.path(u"menu.js"_s);
    QVERIFY(WriteFile(target, OldBytes()));
    MAKE_OR_SKIP(GiveMetadata(target, kept));
    const FileMetadata before = MetadataOf(target);
    const QStringList entries = sandbox.entries();

    const ProcessRun run = RunCli({u"generate"_s, menu, u"--markup"_s, target});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());

    const FileMetadata after = MetadataOf(target);
    QVERIFY2(after == before, qPrintable(Describe(before) + u" became "_s + Describe(after)));
    const QByteArray written = ReadFile(target);
    QVERIFY(written.contains("document.write(sMenu1);"));
    if (kept & HardLink) {
        QCOMPARE(ReadFile(target + u".other"_s), written);
        QCOMPARE(after.inode, before.inode);
    }
    QCOMPARE(sandbox.entries(), entries);
}

// The library's table (tst_fileaccess): another user's link in a shared
// folder is refused with one line naming it; links the kernel would follow
// there are written through.
void TestCliFaults::sharedFolderLinks_data()
{
    AddCaseRows(SharedLinkCases());
}

void TestCliFaults::sharedFolderLinks()
{
    QFETCH(int, index);
    const SharedLinkCase input = SharedLinkCases().at(index);
    QTemporaryDir elsewhere;
    const QString menu = elsewhere.filePath(u"menu.hmu"_s);
    QVERIFY(SaveMenuFile(menu, testsupport::ExampleMenu()));
    FaultSandbox sandbox;
    QVERIFY(sandbox.isValid());
    SharedLink made;
    MAKE_OR_SKIP(MakeSharedLink(sandbox, input, u"x.js"_s, &made));
    const ProtectedSymlinksSetting setting(input.protectedSymlinks);
    MAKE_OR_SKIP(setting.reasonToSkip());

    const ProcessRun run = RunCli({u"generate"_s, menu, u"--markup"_s, made.path});

    QVERIFY(run.finished);
    const bool refused = input.error != FileErrorKind::None;
    QCOMPARE(run.exitCode, refused ? 1 : 0);
    if (refused) {
        QVERIFY2(ReportsOneLineNaming(run, made.path)
                     && run.err.contains(
                         "A symbolic link owned by another user in a shared folder"),
                 run.err.constData());
    } else {
        QCOMPARE(run.err, QByteArray());
    }
    const QString wrong = SharedLinkOutcome(made, input);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// The outputs are found as the kernel finds them (faults::MakeLinkWalk): a
// script is written where the kernel goes, and a menu file the kernel
// reaches is refused before anything is written.
void TestCliFaults::linksWalkedAsTheKernelDoes_data()
{
    AddCaseRows(LinkWalkCases());
}

void TestCliFaults::linksWalkedAsTheKernelDoes()
{
    QFETCH(int, index);
    const LinkWalkCase input = LinkWalkCases().at(index);
    const QString reaches = QString::fromLatin1(input.reaches);
    const QString spared = QString::fromLatin1(input.spared);
    QTemporaryDir elsewhere;
    const QString menu = elsewhere.filePath(u"menu.hmu"_s);
    QVERIFY(SaveMenuFile(menu, testsupport::ExampleMenu()));
    FaultSandbox sandbox;
    QVERIFY(sandbox.isValid());
    MAKE_OR_SKIP(MakeLinkWalk(sandbox));
    const QByteArray reachedBefore = ReadFile(sandbox.path(reaches));
    const QByteArray sparedBefore = ReadFile(sandbox.path(spared));

    const ProcessRun run =
        RunCli({u"generate"_s, menu, u"--markup"_s, QString::fromLatin1(input.path)},
               sandbox.path({}));

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, input.reachesAMenu ? 2 : 0);
    const QByteArray reached = ReadFile(sandbox.path(reaches));
    QVERIFY(input.reachesAMenu ? reached == reachedBefore
                               : reached.contains("document.write(sMenu1);"));
    QCOMPARE(ReadFile(sandbox.path(spared)), sparedBefore);
}

// Two runs writing one file with several names in place never overlap: the
// later waits for the lock the other holds (taken here), goes on once it is
// released, or after SaveFileLockWait says the file is busy and leaves it
// as it was.
void TestCliFaults::waitsForAnotherSave_data()
{
    QTest::addColumn<bool>("released");
    QTest::newRow("released: the run goes on") << true;
    QTest::newRow("held: the run fails, the file as it was") << false;
}

void TestCliFaults::waitsForAnotherSave()
{
    QFETCH(bool, released);
    FaultSandbox sandbox;
    QVERIFY(sandbox.isValid());
    const QString menu = sandbox.path(u"menu.hmu"_s);
    QVERIFY(SaveMenuFile(menu, testsupport::ExampleMenu()));
    const QString target = sandbox.path(u"menu.js"_s);
    const QByteArray old(64 * 1024, 'o');
    QVERIFY(WriteFile(target, old));
    QCOMPARE(link(QFile::encodeName(target).constData(),
                  QFile::encodeName(sandbox.path(u"site.js"_s)).constData()),
             0);
    const QStringList entries = sandbox.entries();
    HeldLock lock(target);
    QVERIFY(lock.held());

    QProcess run;
    run.start(QStringLiteral(TESSARIN_CLI), {u"generate"_s, menu, u"--markup"_s, target});
    QVERIFY(run.waitForStarted());
    QTest::qSleep(500);
    QCOMPARE(run.state(), QProcess::Running);
    QCOMPARE(ReadFile(target), old);
    if (released)
        lock.release();
    QVERIFY(run.waitForFinished(60000));

    QCOMPARE(run.exitCode(), released ? 0 : 1);
    const QByteArray err = run.readAllStandardError();
    if (released) {
        QCOMPARE(err, QByteArray());
        QVERIFY(ReadFile(target).startsWith("/*"));
        QVERIFY(ReadFile(target).endsWith("document.write(sMenu1);\r\n"));
    } else {
        QVERIFY2(err.startsWith("tessarin-cli: cannot write ") && err.count('\n') == 1
                     && err.contains("Another save is writing the file"),
                 err.constData());
        QCOMPARE(ReadFile(target), old);
    }
    QCOMPARE(ReadFile(sandbox.path(u"site.js"_s)), ReadFile(target));
    QCOMPARE(sandbox.entries(), entries);
}

// Names of 255 bytes, new and with two names, are written like any other.
void TestCliFaults::longNames()
{
    QTemporaryDir dir;
    const QString menu = dir.filePath(u"menu.hmu"_s);
    QVERIFY(SaveMenuFile(menu, testsupport::ExampleMenu()));
    const QString markup = dir.filePath(QString(252, u'm') + u".js"_s);
    const QString style = dir.filePath(QString(251, u's') + u".css"_s);
    QVERIFY(WriteFile(style, OldBytes()));
    QCOMPARE(link(QFile::encodeName(style).constData(),
                  QFile::encodeName(dir.filePath(u"site.css"_s)).constData()),
             0);

    const ProcessRun run = RunCli(
        {u"generate"_s, menu, u"--markup"_s, markup, u"--style"_s, style});

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QVERIFY(ReadFile(markup).contains("document.write(sMenu1);"));
    QVERIFY(ReadFile(dir.filePath(u"site.css"_s)).contains("DIV.menus_1"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

QTEST_GUILESS_MAIN(TestCliFaults)
#include "tst_cli_faults.moc"

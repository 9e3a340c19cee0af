// "tessarin-cli generate --page" run as a process. The page's own text is
// tested in tests/generate, what it does in a browser in tests/browser.

#include "../common/testsupport.h"
#include "document/menufile.h"
#include "document/textlist.h"
#include "generate/previewpage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// What the tests check of a finished process. The exit code starts at -1, which matches none of
// the codes 0, 1 and 2 that they expect.
struct Run
{
    int exitCode = -1;
    QString err;
};

// Relative file names in the arguments are resolved by the child process against workingDir, so a
// test's outputs land in its own temporary folder.
Run RunCli(const QStringList &arguments, const QString &workingDir)
{
    const testsupport::ProcessRun run = testsupport::RunProgram(QStringLiteral(TESSARIN_CLI),
                                                                arguments, workingDir, {}, 60000);
    return {run.exitCode, QString::fromLocal8Bit(run.err)};
}

// The same document is saved as the command's input and handed to MenuPreviewPage for the expected
// page, so a change here reaches both sides of the comparison.
MenuDocument TwoElementMenu()
{
    MenuDocument document;
    document.LEFT = u"10"_s;
    document.TOP = u"20"_s;
    document.elements = {u"Home   {index.html}"_s, u"News   {news.html}"_s};
    return document;
}

} // namespace

class TestPage : public QObject
{
    Q_OBJECT

private slots:
    void cliWritesPageAndFiles_data();
    void cliWritesPageAndFiles();
    void cliUsageErrors_data();
    void cliUsageErrors();
    void cliPageWriteFailure();
};

// Names in "page" and "written" are relative to the folder the command runs in, while the three
// link columns are relative to the page's own folder, since that is how a browser resolves them.
void TestPage::cliWritesPageAndFiles_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("markupLink");
    QTest::addColumn<QString>("styleLink");
    QTest::addColumn<QString>("behaviourLink");

    // The default names take their stem from the menu file, Menu1.hmu.
    QTest::newRow("page alone: the three default files too")
        << QStringList{u"--page"_s, u"index.html"_s} << u"index.html"_s
        << QStringList{u"Menu1.js"_s, u"Menu1.css"_s, u"Menu1-behaviour.js"_s} << u"Menu1.js"_s
        << u"Menu1.css"_s << u"Menu1-behaviour.js"_s;
    // Moving the page does not move the default files, so each link has to climb out of pages with
    // "../".
    QTest::newRow("page in a folder of its own")
        << QStringList{u"--page"_s, u"pages/index.html"_s} << u"pages/index.html"_s
        << QStringList{u"Menu1.js"_s, u"Menu1.css"_s, u"Menu1-behaviour.js"_s} << u"../Menu1.js"_s
        << u"../Menu1.css"_s << u"../Menu1-behaviour.js"_s;
    // The options come in mixed order on purpose: their order must not matter. The blank in "site
    // style.css" stays in the file's name but becomes %20 in the link.
    QTest::newRow("named outputs, the rest at their default places")
        << QStringList{u"--style"_s,          u"css/site style.css"_s, u"--page"_s,
                       u"pages/index.html"_s, u"--markup"_s,           u"js/m.js"_s}
        << u"pages/index.html"_s
        << QStringList{u"js/m.js"_s, u"css/site style.css"_s, u"Menu1-behaviour.js"_s}
        << u"../js/m.js"_s << u"../css/site%20style.css"_s << u"../Menu1-behaviour.js"_s;
    // The page and its three files share a folder, so the links shrink to bare file names.
    QTest::newRow("all three named")
        << QStringList{u"--markup"_s,    u"pages/a.js"_s, u"--style"_s, u"pages/b.css"_s,
                       u"--behaviour"_s, u"pages/c.js"_s, u"--page"_s,  u"pages/p.html"_s}
        << u"pages/p.html"_s << QStringList{u"pages/a.js"_s, u"pages/b.css"_s, u"pages/c.js"_s}
        << u"a.js"_s << u"b.css"_s << u"c.js"_s;
}

void TestPage::cliWritesPageAndFiles()
{
    QFETCH(QStringList, options);
    QFETCH(QString, page);
    QFETCH(QStringList, written);
    QFETCH(QString, markupLink);
    QFETCH(QString, styleLink);
    QFETCH(QString, behaviourLink);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Rows that name outputs in subfolders need these to exist already; cliPageWriteFailure shows
    // the command failing on a folder that is not there.
    for (const char *folder : {"pages", "css", "js"})
        QVERIFY(QDir(dir.path()).mkdir(QString::fromLatin1(folder)));
    const MenuDocument document = TwoElementMenu();
    QVERIFY(SaveMenuFile(dir.filePath(u"Menu1.hmu"_s), document));

    const Run run = RunCli(QStringList{u"generate"_s, u"Menu1.hmu"_s} + options, dir.path());
    QCOMPARE(run.exitCode, 0);
    // A successful run writes nothing to standard error, not even a notice.
    QCOMPARE(run.err, QString());
    // QFileInfo gives size 0 for a file that does not exist, so this one check catches both a
    // missing and an empty output.
    for (const QString &file : written)
        QVERIFY2(QFileInfo(dir.filePath(file)).size() > 0, qPrintable(file));

    QStringList lines;
    QVERIFY(ReadTextList(dir.filePath(page), &lines));
    // The expected page is built in this process from the row's links, so a difference points to
    // the links the command worked out or to how it wrote the page, not to the page's wording.
    QCOMPARE(lines, MenuPreviewPage(document, markupLink, styleLink, behaviourLink));
}

// "message" is a piece of the first line on standard error, not the whole line.
void TestPage::cliUsageErrors_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty page name")
        << QStringList{u"--page"_s, QString()} << u"--page needs a file name"_s;
    QTest::newRow("page to standard output")
        << QStringList{u"--page"_s, u"-"_s} << u"--page cannot write to standard output"_s;
    QTest::newRow("markup to standard output")
        << QStringList{u"--page"_s, u"p.html"_s, u"--markup"_s, u"-"_s} << u"\"-\""_s;
    // The "-" comes before --page here, so the clash can be noticed only once the later option has
    // been read.
    QTest::newRow("behaviour to standard output")
        << QStringList{u"--behaviour"_s, u"-"_s, u"--page"_s, u"p.html"_s} << u"\"-\""_s;
    // No option names Menu1.css, yet it is where the style goes by default, so defaults have to be
    // filled in before the names are compared.
    QTest::newRow("page over a default output")
        << QStringList{u"--page"_s, u"Menu1.css"_s} << u"the same file"_s;
    // "x.html" and "./x.html" differ as text but are one file, so comparing the arguments as typed
    // would miss the clash.
    QTest::newRow("page over a named output")
        << QStringList{u"--page"_s, u"x.html"_s, u"--markup"_s, u"./x.html"_s}
        << u"the same file"_s;
}

void TestPage::cliUsageErrors()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(SaveMenuFile(dir.filePath(u"Menu1.hmu"_s), TwoElementMenu()));

    const Run run = RunCli(QStringList{u"generate"_s, u"Menu1.hmu"_s} + options, dir.path());
    // Code 2 stands for a wrong command line; a file that cannot be written gives 1, as in
    // cliPageWriteFailure.
    QCOMPARE(run.exitCode, 2);
    // The reason must stand on the first line, ahead of the usage text.
    QVERIFY2(run.err.section(u'\n', 0, 0).contains(message), qPrintable(run.err));
    QVERIFY2(run.err.contains(u"Usage:"_s), qPrintable(run.err));
    // The menu is still the only file, which proves that the options are checked before an output
    // is written.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"Menu1.hmu"_s});
}

void TestPage::cliPageWriteFailure()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(SaveMenuFile(dir.filePath(u"Menu1.hmu"_s), TwoElementMenu()));

    // The folder "missing" is never made, so the page cannot be written although the menu and the
    // options are in order.
    const Run run = RunCli({u"generate"_s, u"Menu1.hmu"_s, u"--page"_s, u"missing/index.html"_s},
                           dir.path());
    QCOMPARE(run.exitCode, 1);
    // One line end means the error alone: unlike a usage error, a failed write does not print the
    // usage text.
    QCOMPARE(run.err.count(u'\n'), 1);
    QVERIFY2(run.err.startsWith(u"tessarin-cli: cannot write "_s), qPrintable(run.err));
    QVERIFY2(run.err.contains(u"index.html"_s), qPrintable(run.err));
    // The page comes last: the three files it needs are already in place.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             QStringList({u"Menu1-behaviour.js"_s, u"Menu1.css"_s, u"Menu1.hmu"_s, u"Menu1.js"_s}));
}

QTEST_GUILESS_MAIN(TestPage)
#include "tst_page.moc"

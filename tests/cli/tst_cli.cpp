// tessarin-cli run as a process: what it writes and where, its usage
// errors, and what it makes of odd and large menu files. Files it cannot read
// or write are in tst_cli_faults.

#include "../common/cli.h"
#include "../common/goldens.h"
#include "../common/oddmenus.h"

#include "document/menufile.h"
#include "document/textlist.h"
#include "generate/behaviourscript.h"
#include "generate/markupscript.h"
#include "generate/modern/modernprofile.h"
#include "generate/previewpage.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

using testsupport::Golden;
using testsupport::ProcessRun;
using testsupport::ReadFile;
using testsupport::RunCli;
using testsupport::WriteFile;

// Copies the example menu (tests/cli/data/Menu1.hmu) into folder as name;
// the copy's path.
QString CopyExampleMenu(const QTemporaryDir &folder, const QString &name = u"Menu1.hmu"_s)
{
    const QString copy = folder.filePath(name);
    if (!QFile::copy(testsupport::FixturePath(u"cli/data/Menu1.hmu"_s), copy))
        qFatal("cannot copy the example menu");
    return copy;
}

// Every file below folder, relative to it.
QStringList FilesIn(const QTemporaryDir &folder)
{
    QStringList files;
    QDirIterator it(folder.path(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder.path()).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Runs generate on menu and compares the files it writes beside it with what
// the generators make of expected.
void GeneratesAsFrom(const QString &menu, const MenuDocument &expected)
{
    const ProcessRun run = RunCli({u"generate"_s, menu});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QString base = menu.chopped(4);
    // (A failed comparison of several megabytes would print them all.)
    QVERIFY(ReadFile(base + u".js"_s) == TextListBytes(MenuMarkupScript(expected)));
    QVERIFY(ReadFile(base + u"-behaviour.js"_s)
            == TextListBytes(MenuBehaviourScript(expected.NAME_ID)));
    QVERIFY(QFileInfo(base + u".css"_s).size() > 0);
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
    void writesPageAndFiles_data();
    void writesPageAndFiles();
    void severalMenus_data();
    void severalMenus();
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion();
    void generatesFromOddFiles_data();
    void generatesFromOddFiles();
    void generatesFromLargeFiles_data();
    void generatesFromLargeFiles();
    void warnsAboutClassicNames_data();
    void warnsAboutClassicNames();
};

void TestCli::writesAllThreeBesideTheMenu()
{
    QTemporaryDir dir;
    const QString menu = CopyExampleMenu(dir);

    const ProcessRun run = RunCli({u"generate"_s, menu});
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
    QCOMPARE(ReadFile(dir.filePath(u"site.menu.css"_s)), Golden(u"Menu1.css"_s));
    QCOMPARE(ReadFile(dir.filePath(u"site.menu-behaviour.js"_s)), Golden(u"Menu1-behaviour.js"_s));
}

// With output options exactly the named files are written: neither the
// markup script nor any file at a default place.
void TestCli::writesOnlyTheNamedFiles()
{
    QTemporaryDir dir;
    const QString menu = CopyExampleMenu(dir);
    QVERIFY(QDir(dir.path()).mkdir(u"out"_s));

    const ProcessRun run = RunCli({u"generate"_s, menu, u"--style"_s, dir.filePath(u"out/s.css"_s),
                                   u"--behaviour"_s, dir.filePath(u"b.js"_s)});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(ReadFile(dir.filePath(u"out/s.css"_s)), Golden(u"Menu1.css"_s));
    QCOMPARE(ReadFile(dir.filePath(u"b.js"_s)), Golden(u"Menu1-behaviour.js"_s));
    QCOMPARE(FilesIn(dir), QStringList({u"Menu1.hmu"_s, u"b.js"_s, u"out/s.css"_s}));
}

void TestCli::standardOutput()
{
    QTemporaryDir dir;
    const QString menu = CopyExampleMenu(dir);
    const ProcessRun run =
        RunCli({u"generate"_s, menu, u"--markup"_s, u"-"_s, u"--behaviour"_s, u"-"_s}, dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, Golden(u"Menu1.js"_s) + Golden(u"Menu1-behaviour.js"_s));
    QCOMPARE(FilesIn(dir), QStringList{u"Menu1.hmu"_s});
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

// --page writes the three files (those not named at their default places)
// and a page that includes them by their addresses relative to it.
void TestCli::writesPageAndFiles_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("markupLink");
    QTest::addColumn<QString>("styleLink");
    QTest::addColumn<QString>("behaviourLink");

    QTest::newRow("page alone: the three default files too")
        << QStringList{u"--page"_s, u"index.html"_s} << u"index.html"_s
        << QStringList{u"Menu1.js"_s, u"Menu1.css"_s, u"Menu1-behaviour.js"_s} << u"Menu1.js"_s
        << u"Menu1.css"_s << u"Menu1-behaviour.js"_s;
    QTest::newRow("page in a folder of its own")
        << QStringList{u"--page"_s, u"pages/index.html"_s} << u"pages/index.html"_s
        << QStringList{u"Menu1.js"_s, u"Menu1.css"_s, u"Menu1-behaviour.js"_s} << u"../Menu1.js"_s
        << u"../Menu1.css"_s << u"../Menu1-behaviour.js"_s;
    QTest::newRow("named outputs, the rest at their default places")
        << QStringList{u"--style"_s,          u"css/site style.css"_s, u"--page"_s,
                       u"pages/index.html"_s, u"--markup"_s,           u"js/m.js"_s}
        << u"pages/index.html"_s
        << QStringList{u"js/m.js"_s, u"css/site style.css"_s, u"Menu1-behaviour.js"_s}
        << u"../js/m.js"_s << u"../css/site%20style.css"_s << u"../Menu1-behaviour.js"_s;
    QTest::newRow("all three named")
        << QStringList{u"--markup"_s,    u"pages/a.js"_s, u"--style"_s, u"pages/b.css"_s,
                       u"--behaviour"_s, u"pages/c.js"_s, u"--page"_s,  u"pages/p.html"_s}
        << u"pages/p.html"_s << QStringList{u"pages/a.js"_s, u"pages/b.css"_s, u"pages/c.js"_s}
        << u"a.js"_s << u"b.css"_s << u"c.js"_s;
}

void TestCli::writesPageAndFiles()
{
    QFETCH(QStringList, options);
    QFETCH(QString, page);
    QFETCH(QStringList, written);
    QFETCH(QString, markupLink);
    QFETCH(QString, styleLink);
    QFETCH(QString, behaviourLink);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char *folder : {"pages", "css", "js"})
        QVERIFY(QDir(dir.path()).mkdir(QString::fromLatin1(folder)));
    const MenuDocument document = testsupport::ExampleMenu();
    QVERIFY(SaveMenuFile(dir.filePath(u"Menu1.hmu"_s), document));

    const ProcessRun run = RunCli(QStringList{u"generate"_s, u"Menu1.hmu"_s} + options, dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QStringList files = written;
    files << u"Menu1.hmu"_s << page;
    files.sort();
    QCOMPARE(FilesIn(dir), files);
    for (const QString &file : written)
        QVERIFY2(QFileInfo(dir.filePath(file)).size() > 0, qPrintable(file));

    QStringList lines;
    QVERIFY(ReadTextList(dir.filePath(page), &lines));
    QCOMPARE(lines, MenuPreviewPage(document, markupLink, styleLink, behaviourLink));
}

// Several menus in one run: each one's files beside it, from one process.
// A menu that fails is one line naming its file; the others are written all
// the same, and the run exits with 1. In a folder with a.hmu, b.hmu and
// sub/c.hmu (the example menu), empty.hmu (no menu) and no missing.hmu.
void TestCli::severalMenus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("obstacle"); // a folder where an output goes
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("failing"); // named by the error lines, in order
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<int>("openFiles"); // the limit of open files; 0: the usual

    const QStringList a{u"a-behaviour.js"_s, u"a.css"_s, u"a.js"_s};
    const QStringList b{u"b-behaviour.js"_s, u"b.css"_s, u"b.js"_s};
    const QStringList c{u"sub/c-behaviour.js"_s, u"sub/c.css"_s, u"sub/c.js"_s};
    QTest::newRow("three menus in two folders")
        << QStringList{u"a.hmu"_s, u"b.hmu"_s, u"sub/c.hmu"_s} << QString() << 0 << QStringList()
        << a + b + c << 0;
    QTest::newRow("modern, an absolute path")
        << QStringList{u"--profile"_s, u"modern"_s, u"a.hmu"_s, u"@/sub/c.hmu"_s} << QString() << 0
        << QStringList() << a + c << 0;
    QTest::newRow("a missing menu and one that is no menu among them")
        << QStringList{u"a.hmu"_s, u"missing.hmu"_s, u"empty.hmu"_s, u"b.hmu"_s} << QString() << 1
        << QStringList{u"missing.hmu"_s, u"empty.hmu"_s} << a + b << 0;
    // A menu stops at its first failure: its markup script stays written.
    QTest::newRow("a style sheet that cannot be written")
        << QStringList{u"a.hmu"_s, u"b.hmu"_s, u"sub/c.hmu"_s} << u"b.css"_s << 1
        << QStringList{u"b.css"_s} << a + QStringList{u"b.js"_s} + c << 0;
#ifdef Q_OS_UNIX
    // Files are put in place a group at a time, as many as the limit of
    // open files allows: here a menu or two. The failures still come in the
    // run's order, and each menu's files are as if it were written alone.
    QTest::newRow("in small groups, failures among them")
        << QStringList{u"a.hmu"_s, u"missing.hmu"_s, u"b.hmu"_s, u"sub/c.hmu"_s, u"empty.hmu"_s}
        << u"b.css"_s << 1 << QStringList{u"missing.hmu"_s, u"b.css"_s, u"empty.hmu"_s}
        << a + QStringList{u"b.js"_s} + c << 76;
#endif
}

void TestCli::severalMenus()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, obstacle);
    QFETCH(int, exitCode);
    QFETCH(QStringList, failing);
    QFETCH(QStringList, written);
    QFETCH(int, openFiles);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    const QStringList menus{u"a.hmu"_s, u"b.hmu"_s, u"sub/c.hmu"_s};
    for (const QString &menu : menus)
        CopyExampleMenu(dir, menu);
    QVERIFY(WriteFile(dir.filePath(u"empty.hmu"_s), QByteArray()));
    if (!obstacle.isEmpty())
        QVERIFY(QDir(dir.path()).mkdir(obstacle));
    arguments.replaceInStrings(u"@"_s, dir.path());

    const auto limitOpenFiles = [openFiles] {
#ifdef Q_OS_UNIX
        struct rlimit limit;
        if (openFiles > 0 && ::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
            limit.rlim_cur = rlim_t(openFiles);
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
#endif
    };
    const ProcessRun run = RunCli(QStringList{u"generate"_s} + arguments, dir.path(),
                                  limitOpenFiles);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    const QStringList lines = QString::fromLocal8Bit(run.err).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), failing.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QVERIFY2(lines.at(i).startsWith(u"tessarin-cli: cannot "_s)
                     && lines.at(i).contains(failing.at(i)),
                 qPrintable(lines.at(i)));

    QStringList files = written + menus + QStringList{u"empty.hmu"_s};
    files.sort();
    QStringList found = FilesIn(dir);
    QCOMPARE(found, files);
    // Each menu's files are those a run of its own writes.
    const bool modern = arguments.contains(u"modern"_s);
    for (const QString &file : written) {
        if (file.endsWith(u"-behaviour.js"_s) || file.endsWith(u".css"_s))
            continue;
        const QByteArray expected = modern ? ModernMarkupScriptBytes(testsupport::ExampleMenu())
                                           : Golden(u"Menu1.js"_s);
        QVERIFY2(ReadFile(dir.filePath(file)) == expected, qPrintable(file));
    }
}

// A usage error exits with 2, says why on the first line, shows the usage
// and writes nothing. Run in a folder holding Menu1.hmu, copy.js (a copy of
// it) and, on Unix, link.hmu (a symbolic link to it), menu.js (a hard link
// to it), a.js and b.css (one file by two names) and here (a link to the
// folder itself).
void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QString menu = u"Menu1.hmu"_s;
    const QString generate = u"generate"_s;
    QTest::newRow("nothing") << QStringList() << u"no command given"_s;
    QTest::newRow("unknown command") << QStringList{u"make"_s, menu} << u"unknown command"_s;
    QTest::newRow("no menu file") << QStringList{generate} << u"generate needs a menu file"_s;
    QTest::newRow("unknown option")
        << QStringList{generate, menu, u"--colour"_s} << u"Unknown option"_s;
    QTest::newRow("option without value")
        << QStringList{generate, menu, u"--markup"_s} << u"Missing value"_s;
    QTest::newRow("empty file name")
        << QStringList{generate, menu, u"--style="_s} << u"--style needs a file name"_s;
    // Outputs that would overwrite the menu or each other.
    QTest::newRow("two outputs, one file")
        << QStringList{generate, menu, u"--markup"_s, u"x.js"_s, u"--behaviour"_s, u"./x.js"_s}
        << u"two outputs name the same file"_s;
    QTest::newRow("output over the menu file")
        << QStringList{generate, menu, u"--style"_s, menu} << u"names the menu file"_s;
    QTest::newRow("output over the menu file, spelt another way")
        << QStringList{generate, menu, u"--style"_s, u"./sub/../Menu1.hmu"_s}
        << u"names the menu file"_s;
#ifdef Q_OS_UNIX // (QFile::link makes a shortcut elsewhere, not a link)
    QTest::newRow("output over the menu file, through a symbolic link")
        << QStringList{generate, menu, u"--style"_s, u"link.hmu"_s} << u"names the menu file"_s;
    // here is a symbolic link to the folder itself.
    QTest::newRow("two new outputs, one file through a folder link")
        << QStringList{generate, menu, u"--markup"_s, u"here/x.js"_s, u"--behaviour"_s, u"x.js"_s}
        << u"two outputs name the same file"_s;
#endif
    // Any menu file, not only the one read, is no place for a web file.
    QTest::newRow("output to another menu file")
        << QStringList{generate, menu, u"--markup"_s, u"other.hmu"_s} << u"a menu file (*.hmu)"_s;
    QTest::newRow("output to a menu file, the ending in capitals")
        << QStringList{generate, menu, u"--behaviour"_s, u"Other.HMU"_s}
        << u"a menu file (*.hmu)"_s;
    QTest::newRow("page to a menu file")
        << QStringList{generate, menu, u"--page"_s, u"page.Hmu"_s} << u"a menu file (*.hmu)"_s;
    // Nor is a file that holds a menu, whatever its name.
    QTest::newRow("output over a file that holds a menu")
        << QStringList{generate, menu, u"--behaviour"_s, u"copy.js"_s} << u"holds a menu"_s;
#ifdef Q_OS_UNIX
    // Hard links are one file. (menu.js is one to Menu1.hmu, b.css to a.js.)
    QTest::newRow("output over a hard link to the menu file")
        << QStringList{generate, menu, u"--markup"_s, u"menu.js"_s} << u"names the menu file"_s;
    QTest::newRow("two outputs, one file by two hard links")
        << QStringList{generate, menu, u"--markup"_s, u"a.js"_s, u"--style"_s, u"b.css"_s}
        << u"two outputs name the same file"_s;
#endif
    // --page needs files on disk, and its own.
    QTest::newRow("empty page name")
        << QStringList{generate, menu, u"--page"_s, QString()} << u"--page needs a file name"_s;
    QTest::newRow("page to standard output") << QStringList{generate, menu, u"--page"_s, u"-"_s}
                                             << u"--page cannot write to standard output"_s;
    QTest::newRow("markup to standard output with a page")
        << QStringList{generate, menu, u"--page"_s, u"p.html"_s, u"--markup"_s, u"-"_s}
        << u"\"-\""_s;
    QTest::newRow("behaviour to standard output with a page")
        << QStringList{generate, menu, u"--behaviour"_s, u"-"_s, u"--page"_s, u"p.html"_s}
        << u"\"-\""_s;
    QTest::newRow("page over a default output")
        << QStringList{generate, menu, u"--page"_s, u"Menu1.css"_s} << u"the same file"_s;
    QTest::newRow("page over a named output")
        << QStringList{generate, menu, u"--page"_s, u"x.html"_s, u"--markup"_s, u"./x.html"_s}
        << u"the same file"_s;
    // Several menus: each one's files beside it, none named, and no two
    // outputs of the whole run one file, nor one a menu file of the run.
    const QString other = u"other.hmu"_s;
    for (const char *option : {"--markup", "--style", "--behaviour", "--page"}) {
        QTest::addRow("several menus and %s", option)
            << QStringList{generate, menu, other, QString::fromLatin1(option), u"x"_s}
            << QString::fromLatin1(option) + u" names one menu's file"_s;
    }
    QTest::newRow("one menu twice") << QStringList{generate, menu, other, u"./Menu1.hmu"_s}
                                    << u"outputs of Menu1.hmu and ./Menu1.hmu name the same file"_s;
    QTest::newRow("one menu's behaviour script, another's markup script")
        << QStringList{generate, u"a.hmu"_s, u"a-behaviour.hmu"_s}
        << u"outputs of a.hmu and a-behaviour.hmu name the same file: ./a-behaviour.js"_s;
    QTest::newRow("an output over a menu file of the run")
        << QStringList{generate, menu, u"Menu1.js"_s}
        << u"an output of Menu1.hmu names the menu file Menu1.js of this run"_s;
#ifdef Q_OS_UNIX
    QTest::newRow("one menu twice, through a folder link")
        << QStringList{generate, u"here/Menu1.hmu"_s, menu} << u"name the same file"_s;
#endif
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString menu = CopyExampleMenu(dir);
    const QByteArray before = ReadFile(menu);
    QStringList files{u"Menu1.hmu"_s, u"copy.js"_s};
    QVERIFY(QFile::copy(menu, dir.filePath(u"copy.js"_s)));
#ifdef Q_OS_UNIX
    QVERIFY(QFile::link(menu, dir.filePath(u"link.hmu"_s)));
    QVERIFY(QFile::link(u"."_s, dir.filePath(u"here"_s)));
    QVERIFY(WriteFile(dir.filePath(u"a.js"_s), "var a = 1;\r\n"));
    for (const auto &[from, to] : {std::pair{menu, dir.filePath(u"menu.js"_s)},
                                   std::pair{dir.filePath(u"a.js"_s), dir.filePath(u"b.css"_s)}}) {
        QCOMPARE(link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
    }
    files << u"link.hmu"_s << u"menu.js"_s << u"a.js"_s << u"b.css"_s;
#endif
    files.sort();

    const ProcessRun run = RunCli(arguments, dir.path());
    QCOMPARE(run.exitCode, 2);
    const QString err = QString::fromLocal8Bit(run.err);
    QVERIFY2(err.section(u'\n', 0, 0).contains(message), qPrintable(err));
    QVERIFY2(err.contains(u"Usage:"_s), qPrintable(err));
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(FilesIn(dir), files);
    QCOMPARE(ReadFile(menu), before);
    QCOMPARE(ReadFile(dir.filePath(u"copy.js"_s)), before);
#ifdef Q_OS_UNIX
    QVERIFY(QFileInfo(dir.filePath(u"link.hmu"_s)).isSymLink());
    QCOMPARE(ReadFile(dir.filePath(u"b.css"_s)), QByteArray("var a = 1;\r\n"));
#endif
}

void TestCli::helpAndVersion()
{
    const ProcessRun help = RunCli({u"--help"_s});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains("Usage:"));
    QVERIFY(help.out.contains("--behaviour <FILE>"));

    const ProcessRun version = RunCli({u"--version"_s});
    QCOMPARE(version.exitCode, 0);
    QVERIFY(version.out.startsWith("tessarin-cli "));
}

// The files written from menu files that break the usual shape are what the
// generators make of the document the loader must read from them.
void TestCli::generatesFromOddFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<MenuDocument>("expected");
    for (const testsupport::OddInput &input : testsupport::OddInputs())
        QTest::newRow(input.name) << input.bytes << input.expected;
}

void TestCli::generatesFromOddFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(MenuDocument, expected);
    QTemporaryDir dir;
    const QString menu = dir.filePath(u"odd.hmu"_s);
    QVERIFY(WriteFile(menu, bytes));
    GeneratesAsFrom(menu, expected);
}

// Large files are read whole and written as the library reads them; long
// lines keep the generated script to about the input's size.
void TestCli::generatesFromLargeFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("50 MB file") << testsupport::LargeMenuFile(50 * 1024 * 1024, 2000);
    QTest::newRow("10 MB single line without line end")
        << "NAME_ID=" + QByteArray(10 * 1024 * 1024 - 8, 'n');
}

void TestCli::generatesFromLargeFiles()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString menu = dir.filePath(u"large.hmu"_s);
    QVERIFY(WriteFile(menu, bytes));
    bytes.clear();
    MenuDocument expected;
    FileError error;
    QVERIFY2(LoadMenuFile(menu, &expected, &error), qPrintable(error.systemText));
    GeneratesAsFrom(menu, expected);
}

// A name the classic scripts cannot carry is written all the same, with one
// warning line naming it and why; the modern files, and a style sheet
// alone, warn about nothing.
void TestCli::warnsAboutClassicNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("why"); // in the warning; empty: no warning

    const QStringList none;
    QTest::newRow("an identifier") << u"Menu1"_s << none << QString();
    QTest::newRow("not an identifier")
        << u"main-menu"_s << none << u"not a JavaScript identifier"_s;
    QTest::newRow("starts with a digit") << u"1menu"_s << none << u"not a JavaScript identifier"_s;
    QTest::newRow("a reserved word") << u"class"_s << none << u"\"class\" is a reserved word"_s;
    QTest::newRow("s + name, a reserved word")
        << u"uper"_s << none << u"\"super\", a reserved word"_s;
    QTest::newRow("a property of the window")
        << u"status"_s << none << u"\"status\" is already a property"_s;
    QTest::newRow("through --page too")
        << u"top"_s << QStringList{u"--page"_s, u"p.html"_s} << u"\"top\" is already a property"_s;
    QTest::newRow("a character reference standing for a letter")
        << u"Men&#252;"_s << none << QString();
    QTest::newRow("modern files") << u"main-menu"_s << QStringList{u"--profile"_s, u"modern"_s}
                                  << QString();
    QTest::newRow("the style sheet alone")
        << u"main-menu"_s << QStringList{u"--style"_s, u"s.css"_s} << QString();
}

void TestCli::warnsAboutClassicNames()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(QString, why);

    QTemporaryDir dir;
    const QString menu = dir.filePath(u"m.hmu"_s);
    MenuDocument document = testsupport::ExampleMenu();
    document.NAME_ID = name;
    QVERIFY(SaveMenuFile(menu, document));

    const ProcessRun run = RunCli(QStringList{u"generate"_s, menu} + options, dir.path());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    const QString err = QString::fromUtf8(run.err);
    if (why.isEmpty()) {
        QCOMPARE(err, QString());
    } else {
        QVERIFY2(err.startsWith(u"tessarin-cli: warning: "_s) && err.count(u'\n') == 1
                     && err.endsWith(u'\n') && err.contains(u'"' + name + u'"')
                     && err.contains(why),
                 qPrintable(err));
    }
    QVERIFY(QFileInfo(dir.filePath(u"m.css"_s)).size() > 0
            || QFileInfo(dir.filePath(u"s.css"_s)).size() > 0);
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"

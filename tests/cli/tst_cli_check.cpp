// "tessarin-cli check" run as a process: the lines it prints, its exit
// status, and its usage errors. Which link names which file is in
// tst_linkcheck.

#include "../common/cli.h"
#ifdef Q_OS_UNIX
#include "../common/faultfixtures.h"
#endif

#include "document/menufile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using testsupport::ProcessRun;
using testsupport::RunCli;

// A small site: site/index.html, site/about/team.html, site/menus/news.html,
// site/menus/my page.html and the menu site/menus/Main.hmu with elements.
struct Site
{
    // Removed with all it holds when the Site goes, so a Site must outlive the runs made in it.
    QTemporaryDir dir;
    // The menu's full path, for runs that are given no working folder; the other tests name it
    // relative to the folder above site.
    QString menu;

    // A failure ends the whole program through qFatal: a QVERIFY here would only leave the
    // constructor, and the test would go on with half a site.
    explicit Site(const QStringList &elements)
    {
        const QDir root(dir.path());
        if (!root.mkpath(u"site/about"_s) || !root.mkpath(u"site/menus"_s))
            qFatal("cannot make the site's folders");
        // The space in "my page.html" is there for the link my%20page.html, which names this file
        // only once it is percent-decoded.
        for (const QString &file : {u"site/index.html"_s, u"site/about/team.html"_s,
                                    u"site/menus/news.html"_s, u"site/menus/my page.html"_s})
            testsupport::WriteFile(root.filePath(file), "<p>");
        menu = root.filePath(u"site/menus/Main.hmu"_s);
        MenuDocument document;
        document.NAME_ID = u"Main"_s;
        // The number before each printed line is the element's place in this list, counted from 1.
        document.elements = elements;
        if (!SaveMenuFile(menu, document))
            qFatal("cannot write the menu file");
    }

    // An empty relative path gives the temporary folder itself, the one above site; the tests use
    // path({}) as the working folder.
    QString path(const QString &relative) const { return dir.filePath(relative); }
};

} // namespace

// Qt Test pairs each test with the _data function of the same name and runs it once for each row,
// so every row gets a fresh Site. A test without _data runs once.
class TestCliCheck : public QObject
{
    Q_OBJECT

private slots:
    void listsTheMissing_data();
    void listsTheMissing();
    void unreadableMenuFile();
    void asABrowserSeesIt_data();
    void asABrowserSeesIt();
    void usageErrors_data();
    void usageErrors();
};

void TestCliCheck::listsTheMissing_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<int>("exitCode");

    // With site as the root, /about/team.html and /index.html are found, which leaves 2 and 6. In
    // the next row the same links are sought below site/menus, so 5 and 7 are missing as well. A
    // link is printed as it was written, fragment included.
    QTest::newRow("--root: the site's folder") << QStringList{u"--root"_s, u"site"_s}
                                               << QByteArray("2: Архив -> archive.html#2024\n"
                                                             "6: Вакансии -> /about/jobs.html\n")
                                               << 1;
    // Without --root, "/" is the menu file's folder.
    QTest::newRow("no --root: the menu's folder") << QStringList()
                                                  << QByteArray("2: Архив -> archive.html#2024\n"
                                                                "5: Команда -> /about/team.html\n"
                                                                "6: Вакансии -> /about/jobs.html\n"
                                                                "7: Главная -> /index.html\n")
                                                  << 1;
}

// Links that leave the site, fragments and empty links are not looked up.
void TestCliCheck::listsTheMissing()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, out);
    QFETCH(int, exitCode);

    // The third link is found only if ?x=1 is dropped and %20 becomes a space. Links 4 and 8 to 10
    // must give no line under either root.
    const Site site({
        u"Новости   {news.html}"_s,
        u"Архив   {archive.html#2024}"_s,
        u"Страница   {my%20page.html?x=1}"_s,
        u"Наверх   {#top}"_s,
        u"Команда   {/about/team.html}"_s,
        u"Вакансии   {/about/jobs.html}"_s,
        u"Главная   {/index.html}"_s,
        u"Почта   {mailto:info@example.org}"_s,
        u"Сайт   {https://example.org/missing.html}"_s,
        u"Пусто   {}"_s,
    });
    // Both the menu's path and the folder after --root are relative to the working folder, the one
    // above site.
    const ProcessRun run = RunCli(QStringList{u"check"_s, u"site/menus/Main.hmu"_s} + options,
                                  site.path({}));
    QVERIFY(run.finished);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, exitCode);
}

// Every file there: nothing printed, 0. A menu that cannot be read: one line
// naming it on standard error, 1.
void TestCliCheck::unreadableMenuFile()
{
    // No --root is given, yet ../index.html must be found one level above the menu's folder. The
    // menu's folder stands for "/" then, but does not hold back relative links as a given root
    // does in asABrowserSeesIt.
    const Site site({u"Новости   {news.html}"_s, u"Главная   {../index.html}"_s});
    const ProcessRun clean = RunCli({u"check"_s, site.menu});
    QCOMPARE(clean.exitCode, 0);
    QCOMPARE(clean.out, QByteArray());
    QCOMPARE(clean.err, QByteArray());

    const QString missing = site.path(u"site/menus/Missing.hmu"_s);
    const ProcessRun run = RunCli({u"check"_s, missing});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(testsupport::ReportsOneLineNaming(run, missing), run.err.constData());
}

void TestCliCheck::asABrowserSeesIt_data()
{
    QTest::addColumn<bool>("otherUser"); // run by a user who may not open site/locked
    QTest::addColumn<QByteArray>("out");

    // The file secret/passwd does exist beside site, so a link that climbed out would be found and
    // its line would be absent here. From site/menus, ../../secret/passwd goes up to site, stays
    // there at the second "..", and ends at site/secret/passwd.
    const QByteArray outside = "1: Корень -> /../secret/passwd\n"
                               "2: Закодировано -> /%2e%2e/secret/passwd\n"
                               "3: Вверх -> /about/../../secret/passwd\n"
                               "4: Относительно -> ../../secret/passwd\n";
    const QByteArray bad = "6: Ноль -> a%00.html: bad link (a NUL character, %00, in its path)\n";
    QTest::newRow("as the site's owner") << false << outside + bad;
#ifdef Q_OS_UNIX
    QTest::newRow("as a user who may not open a folder") << true
                                                         << outside
            + "5: Закрыто -> /locked/page.html: cannot be checked (Permission denied)\n" + bad;
#endif
}

// A browser never leaves the site's root: links that would reach
// secret/passwd beside the site name site/secret/passwd, which is missing.
// A file in a folder the user may not open cannot be checked, and a %00 link
// is a bad one; each has a line of its own, and nothing else is said.
void TestCliCheck::asABrowserSeesIt()
{
    QFETCH(bool, otherUser);
    QFETCH(QByteArray, out);
    const Site site({
        u"Корень   {/../secret/passwd}"_s,
        u"Закодировано   {/%2e%2e/secret/passwd}"_s,
        u"Вверх   {/about/../../secret/passwd}"_s,
        u"Относительно   {../../secret/passwd}"_s,
        u"Закрыто   {/locked/page.html}"_s,
        u"Ноль   {a%00.html}"_s,
        u"Главная   {../index.html}"_s,
    });
    // This root is the folder above site, not the one given as --root.
    const QDir root(site.path({}));
    QVERIFY(root.mkpath(u"secret"_s) && root.mkpath(u"site/locked"_s));
    QVERIFY(testsupport::WriteFile(root.filePath(u"secret/passwd"_s), "x"));
    QVERIFY(testsupport::WriteFile(root.filePath(u"site/locked/page.html"_s), "<p>"));
    // Stays empty in the owner's row.
    std::function<void()> asUser;
#ifdef Q_OS_UNIX
    if (otherUser) {
        if (!faults::RunningAsRoot())
            QSKIP("acting as another user needs root");
        // A build folder closed to other users would keep the program from starting, which says
        // nothing about how it checks links.
        if (!faults::AsOtherUser([] { return access(TESSARIN_CLI, X_OK) == 0; }))
            QSKIP("the other user may not run the built program where it lies");
        // QTemporaryDir makes its folder for the owner alone; without this the other user could
        // not even reach the menu.
        QCOMPARE(chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
        // Without search permission on the folder, the other user cannot tell whether page.html
        // exists.
        QCOMPARE(chmod(QFile::encodeName(root.filePath(u"site/locked"_s)).constData(), 0700), 0);
        asUser = faults::BecomeOtherUser;
    }
#endif

    const ProcessRun run = RunCli({u"check"_s, u"site/menus/Main.hmu"_s, u"--root"_s, u"site"_s},
                                  site.path({}), asUser);
    QVERIFY(run.finished);
    QCOMPARE(run.out, out);
    // Links that are bad or cannot be checked are results, so they belong on standard output with
    // the missing ones.
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 1);
}

void TestCliCheck::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QString check = u"check"_s;
    const QString menu = u"site/menus/Main.hmu"_s;
    QTest::newRow("no menu file") << QStringList{check} << u"check takes exactly one menu file"_s;
    QTest::newRow("two menu files")
        << QStringList{check, menu, menu} << u"check takes exactly one menu file"_s;
    QTest::newRow("an output option")
        << QStringList{check, menu, u"--markup"_s, u"x.js"_s} << u"not an option of check"_s;
    QTest::newRow("a profile") << QStringList{check, menu, u"--profile"_s, u"modern"_s}
                               << u"not an option of check"_s;
    QTest::newRow("empty root") << QStringList{check, menu, u"--root="_s}
                                << u"--root needs a folder name"_s;
    // The menu file serves as a path that exists but is no folder.
    QTest::newRow("root is a file")
        << QStringList{check, menu, u"--root"_s, menu} << u"--root names no folder"_s;
    QTest::newRow("root is missing")
        << QStringList{check, menu, u"--root"_s, u"nowhere"_s} << u"--root names no folder"_s;
    // Repeating the option is refused even when both values agree.
    QTest::newRow("root twice") << QStringList{check,     menu,        u"--root"_s,
                                               u"site"_s, u"--root"_s, u"site"_s}
                                << u"--root is given more than once"_s;
    QTest::newRow("root for generate") << QStringList{u"generate"_s, menu, u"--root"_s, u"site"_s}
                                       << u"--root is an option of check"_s;
}

// Exit 2, the reason on the first line, the usage after it, nothing on
// standard output and nothing written.
void TestCliCheck::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    // The link is missing on purpose: if the check ran in spite of the error, it would print a
    // line and exit with 1 instead of 2.
    const Site site({u"Новости   {missing.html}"_s});
    const ProcessRun run = RunCli(arguments, site.path({}));
    QCOMPARE(run.exitCode, 2);
    const QString err = QString::fromLocal8Bit(run.err);
    QVERIFY2(err.section(u'\n', 0, 0).contains(message), qPrintable(err));
    QVERIFY2(err.contains(u"Usage:"_s), qPrintable(err));
    QCOMPARE(run.out, QByteArray());
    // entryList sorts by name, so the expected names stand in that order. The extra parentheses
    // keep the macro from splitting the list at its commas.
    QCOMPARE(QDir(site.path(u"site/menus"_s)).entryList(QDir::Files),
             (QStringList{u"Main.hmu"_s, u"my page.html"_s, u"news.html"_s}));
}

// Runs without a GUI application, so no display is needed. The .moc include below is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestCliCheck)
#include "tst_cli_check.moc"

// "tessarin-cli check" run as a process: the lines it prints, its exit
// status, and its usage errors. Which link names which file is in
// tst_linkcheck.

#include "../common/cli.h"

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
    QTemporaryDir dir;
    QString menu;

    explicit Site(const QStringList &elements)
    {
        const QDir root(dir.path());
        if (!root.mkpath(u"site/about"_s) || !root.mkpath(u"site/menus"_s))
            qFatal("cannot make the site's folders");
        for (const QString &file : {u"site/index.html"_s, u"site/about/team.html"_s,
                                    u"site/menus/news.html"_s, u"site/menus/my page.html"_s})
            testsupport::WriteFile(root.filePath(file), "<p>");
        menu = root.filePath(u"site/menus/Main.hmu"_s);
        MenuDocument document;
        document.NAME_ID = u"Main"_s;
        document.elements = elements;
        if (!SaveMenuFile(menu, document))
            qFatal("cannot write the menu file");
    }

    QString path(const QString &relative) const { return dir.filePath(relative); }
};

} // namespace

class TestCliCheck : public QObject
{
    Q_OBJECT

private slots:
    void listsTheMissing_data();
    void listsTheMissing();
    void unreadableMenuFile();
    void usageErrors_data();
    void usageErrors();
};

void TestCliCheck::listsTheMissing_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<int>("exitCode");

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
    QTest::newRow("root is a file")
        << QStringList{check, menu, u"--root"_s, menu} << u"--root names no folder"_s;
    QTest::newRow("root is missing")
        << QStringList{check, menu, u"--root"_s, u"nowhere"_s} << u"--root names no folder"_s;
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

    const Site site({u"Новости   {missing.html}"_s});
    const ProcessRun run = RunCli(arguments, site.path({}));
    QCOMPARE(run.exitCode, 2);
    const QString err = QString::fromLocal8Bit(run.err);
    QVERIFY2(err.section(u'\n', 0, 0).contains(message), qPrintable(err));
    QVERIFY2(err.contains(u"Usage:"_s), qPrintable(err));
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(QDir(site.path(u"site/menus"_s)).entryList(QDir::Files),
             (QStringList{u"Main.hmu"_s, u"my page.html"_s, u"news.html"_s}));
}

QTEST_GUILESS_MAIN(TestCliCheck)
#include "tst_cli_check.moc"

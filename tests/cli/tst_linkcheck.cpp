// Which file a menu link names for "tessarin-cli check", and which elements
// name files that are not there. The command as a process is in tst_cli.

#include "../common/testsupport.h"

#include "cli/checkcommand.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// A failed comparison prints the element as check does.
char *toString(const MissingLink &missing)
{
    // QTest takes over the returned buffer and frees it. The caption and the link go in through
    // one arg() call, so a caption that itself holds "%3" is printed as it is and does not swallow
    // the link.
    return QTest::toString(
        u"%1: %2 -> %3"_s.arg(missing.number).arg(missing.caption, missing.link));
}

// Qt Test runs a slot ending in _data first, then the slot of the same name without that ending
// once per row. The two table tests check paths as text; missingLinks has no table and works on
// real files.
class TestLinkCheck : public QObject
{
    Q_OBJECT

private slots:
    void localLinkTarget_data();
    void localLinkTarget();
    void asABrowserSeesIt_data();
    void asABrowserSeesIt();
    void missingLinks();
};

// Paths below the menu's folder M and the root R; "" when the link names no
// local file.
void TestLinkCheck::localLinkTarget_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");

    // Local files.
    QTest::newRow("relative") << u"index.html"_s << u"/M/index.html"_s;
    QTest::newRow("in a subfolder") << u"news/2024.html"_s << u"/M/news/2024.html"_s;
    // The menu's folder /M does not lie inside the root /R here, so the root does not hold this
    // link back: one step up from /M is the top of the disk.
    QTest::newRow("up a folder") << u"../up.html"_s << u"/up.html"_s;
    QTest::newRow("dot") << u"./a.html"_s << u"/M/a.html"_s;
    QTest::newRow("a folder") << u"news/"_s << u"/M/news"_s;
    QTest::newRow("from the root") << u"/about/team.html"_s << u"/R/about/team.html"_s;
    // The root's path comes back without a trailing slash, as the folder "news/" does above.
    QTest::newRow("the root itself") << u"/"_s << u"/R"_s;
    QTest::newRow("fragment cut off") << u"page.html#x"_s << u"/M/page.html"_s;
    QTest::newRow("query cut off") << u"find.html?q=a#b"_s << u"/M/find.html"_s;
    // The cut falls at whichever of ? and # comes first, so "a.html?x#y" must lose "?x#y" and not
    // just "#y".
    QTest::newRow("query before a #") << u"a.html?x#y"_s << u"/M/a.html"_s;
    QTest::newRow("blanks around") << u"  index.html "_s << u"/M/index.html"_s;
    QTest::newRow("percent-encoded") << u"my%20page.html"_s << u"/M/my page.html"_s;
    QTest::newRow("percent-encoded UTF-8")
        << u"%D0%BD%D0%BE%D0%B2%D0%BE%D1%81%D1%82%D0%B8.html"_s << u"/M/новости.html"_s;
    QTest::newRow("Cyrillic as written") << u"новости.html"_s << u"/M/новости.html"_s;
    // Cutting has to come before decoding. Decoded first, "a%23b.html" would become "a#b.html" and
    // be cut down to "a".
    QTest::newRow("encoded # is part of the name") << u"a%23b.html"_s << u"/M/a#b.html"_s;
    // Whether a link starts at the root is settled on the text as written. After decoding, the
    // leading slash merely separates folders, so the file is still looked for below /M.
    QTest::newRow("encoded slash at the start is no root") << u"%2Fa.html"_s << u"/M/a.html"_s;
    QTest::newRow("HTML text is not decoded") << u"a&amp;b.html"_s << u"/M/a&amp;b.html"_s;

    // Not local files.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks only") << u"   "_s << QString();
    QTest::newRow("fragment") << u"#top"_s << QString();
    QTest::newRow("query alone") << u"?page=2"_s << QString();
    QTest::newRow("http") << u"http://example.org/a.html"_s << QString();
    QTest::newRow("https, upper case") << u"HTTPS://example.org/"_s << QString();
    QTest::newRow("mailto") << u"mailto:someone@example.org"_s << QString();
    QTest::newRow("javascript") << u"javascript:ShowMenu1()"_s << QString();
    // A scheme may hold digits, "+", "." and "-" after its first letter, so a test for letters
    // alone would take this link for a file name.
    QTest::newRow("scheme with + . -") << u"svn+ssh.x-y:repo"_s << QString();
    // Two slashes introduce a host name, so this must be told apart from "/about/team.html", which
    // starts at the root.
    QTest::newRow("network path") << u"//cdn.example.org/a.js"_s << QString();
}

void TestLinkCheck::localLinkTarget()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    // The test creates neither /M nor /R, so the expected paths cannot depend on what is on the
    // disk.
    const LinkTarget found = LocalLinkTarget(link, u"/M"_s, u"/R"_s);
    QCOMPARE(found.path, target);
    // The kind must be Local exactly when a path is expected. Which other kind an empty target
    // gets is left open here; asABrowserSeesIt pins down Bad.
    QCOMPARE(found.kind == LinkTarget::Local, !target.isEmpty());
}

// A browser removes dot segments (also written %2e) and never leaves the
// site's root; a server decodes the rest once. Menu folder M, root R; ""
// as root: none given.
void TestLinkCheck::asABrowserSeesIt_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("menuFolder");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("target"); // "" for a bad link

    // The menu's folder lies one level below the root, so one ".." reaches the root and a second
    // one would leave it.
    const QString menus = u"/R/menus"_s;
    const QString root = u"/R"_s;
    QTest::newRow("/.. at the root")
        << u"/../secret/passwd"_s << menus << root << u"/R/secret/passwd"_s;
    QTest::newRow("/%2e%2e at the root")
        << u"/%2e%2e/secret/passwd"_s << menus << root << u"/R/secret/passwd"_s;
    QTest::newRow("/.%2E at the root")
        << u"/.%2E/secret/passwd"_s << menus << root << u"/R/secret/passwd"_s;
    // The first ".." takes back "sub"; the second finds nothing left to remove and is dropped,
    // which leaves /R/secret/passwd.
    QTest::newRow("more .. than folders")
        << u"/sub/../../secret/passwd"_s << menus << root << u"/R/secret/passwd"_s;
    QTest::newRow("relative, above the root")
        << u"../../secret/passwd"_s << menus << root << u"/R/secret/passwd"_s;
    QTest::newRow("relative, up to the root")
        << u"../index.html"_s << menus << root << u"/R/index.html"_s;
    QTest::newRow("dots inside") << u"./a/./b/../c.html"_s << menus << root
                                 << u"/R/menus/a/c.html"_s;
    // Decoded, this is "a/../../../secret". From /R/menus it enters a, leaves it, goes up to /R,
    // and the third ".." is dropped there, giving /R/secret.
    QTest::newRow("encoded slashes and dots, above the root")
        << u"a%2F..%2F..%2F..%2Fsecret"_s << menus << root << u"/R/secret"_s;
    // Only a whole segment made of dots is a step. Here %2e follows a letter, so it decodes to a
    // plain dot in front of ".html".
    QTest::newRow("an encoded dot in a name is part of it")
        << u"a%2e.html"_s << menus << root << u"/R/menus/a..html"_s;
    QTest::newRow("the menu's folder, a folder in the root")
        << u"../menus/.."_s << menus << root << u"/R"_s;
    // With no root given, the menu's folder takes its place for links that start with a slash, and
    // ".." cannot climb above it.
    QTest::newRow("no root: / stays in the menu's folder")
        << u"/../x.html"_s << u"/M"_s << QString() << u"/M/x.html"_s;
    QTest::newRow("no root: relative links go up the disk")
        << u"../x.html"_s << u"/M/menus"_s << QString() << u"/M/x.html"_s;
    QTest::newRow("%00") << u"%00"_s << menus << root << QString();
    QTest::newRow("%00 in a name") << u"/a%00.html?x=1"_s << menus << root << QString();
    // The fragment is cut off before decoding, so its NUL cannot make the link bad, unlike the NUL
    // in the path of the row above.
    QTest::newRow("%00 in the fragment is not looked up")
        << u"a.html#%00"_s << menus << root << u"/R/menus/a.html"_s;
}

void TestLinkCheck::asABrowserSeesIt()
{
    QFETCH(QString, link);
    QFETCH(QString, menuFolder);
    QFETCH(QString, root);
    QFETCH(QString, target);
    const LinkTarget found = LocalLinkTarget(link, menuFolder, root);
    // An empty target demands Bad itself, not just some kind other than Local, so rows for links
    // such as "#top" belong in localLinkTarget_data.
    QCOMPARE(found.kind, target.isEmpty() ? LinkTarget::Bad : LinkTarget::Local);
    QCOMPARE(found.path, target);
}

// On disk: what exists, in any form, counts; a broken symbolic link does
// not. The elements keep their numbers and their links as written.
void TestLinkCheck::missingLinks()
{
    QTemporaryDir site;
    const QDir dir(site.path());
    QVERIFY(dir.mkpath(u"menus/news"_s) && dir.mkpath(u"about"_s));
    for (const QString &file : {u"menus/index.html"_s, u"menus/my page.html"_s,
                                u"about/team.html"_s, u"menus/новости.html"_s})
        QVERIFY(testsupport::WriteFile(dir.filePath(file), "x"));
#ifdef Q_OS_UNIX
    // The test never makes gone.html, so the link exists while the file it points to does not.
    QVERIFY(QFile::link(dir.filePath(u"gone.html"_s), dir.filePath(u"menus/broken.html"_s)));
#endif

    // An element's number is its place in this list, counted from 1. Inserting one before another
    // shifts the expected 2, 6 and 11 below; the broken link stands last so that leaving it out
    // elsewhere moves no other number.
    MenuDocument document;
    document.elements = {
        u"Home   {index.html}"_s,
        u"Missing   {missing.html#top}"_s,
        u"Spaced   {my%20page.html}"_s,
        u"News   {news/}"_s,
        u"Team   {/about/team.html}"_s,
        u"Jobs   {/about/jobs.html?x=1}"_s,
        u"Новости   {новости.html}"_s,
        u"Site   {https://example.org/}"_s,
        u"No link"_s,
        u"Top   {#top}"_s,
#ifdef Q_OS_UNIX
        u"Broken   {broken.html}"_s,
#endif
    };
    const QList<MissingLink> expected = {
        {2, u"Missing"_s, u"missing.html#top"_s},
        {6, u"Jobs"_s, u"/about/jobs.html?x=1"_s},
#ifdef Q_OS_UNIX
        {11, u"Broken"_s, u"broken.html"_s},
#endif
    };
    // The site folder is the root and menus the menu's folder: "/about/team.html" is looked up in
    // about, "index.html" in menus.
    QCOMPARE(FindMissingLinks(document, dir.filePath(u"menus"_s), dir.path()), expected);
}

// The tests need no window, so this main sets up a core application and runs without a display.
QTEST_GUILESS_MAIN(TestLinkCheck)
#include "tst_linkcheck.moc"

// The preview page: its text and the addresses by which it refers to the
// three web files. tessarin-cli's --page is tested in tests/cli, what the
// page does in a browser in tests/browser.

#include "../common/testsupport.h"

#include "document/textlist.h"
#include "generate/previewpage.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QString PageText(const QStringList &page)
{
    return page.join(u'\n');
}

// The value of the first attribute `attribute` in the file's tags whose
// text matches `tag` (e.g. "<script", "<link").
QString AttributeOf(const QString &html, const QString &tag, const QString &attribute)
{
    const QRegularExpression pattern(QRegularExpression::escape(tag) + u"\\b[^>]*\\b"_s + attribute
                                     + u"=\"([^\"]*)\""_s);
    return pattern.match(html).captured(1);
}

QStringList ScriptSources(const QString &html)
{
    QStringList sources;
    const QRegularExpression pattern(u"<script\\b[^>]*\\bsrc=\"([^\"]*)\""_s);
    for (auto it = pattern.globalMatch(html); it.hasNext();)
        sources.append(it.next().captured(1));
    return sources;
}

} // namespace

class TestPreviewPage : public QObject
{
    Q_OBJECT

private slots:
    void pageStructure();
    void pageEscapesItsOwnHtml_data();
    void pageEscapesItsOwnHtml();
    void pageIsWindows1251WithCrLf();
    void pageLink_data();
    void pageLink();
};

void TestPreviewPage::pageStructure()
{
    const QStringList page = MenuPreviewPage(testsupport::ExampleMenu(), u"m.js"_s, u"s.css"_s,
                                             u"b.js"_s);
    const QString html = PageText(page);

    // No doctype: the menu's unitless LEFT and TOP need quirks mode.
    QCOMPARE(page.value(0), u"<html>"_s);
    QVERIFY(!html.contains(u"<!DOCTYPE"_s, Qt::CaseInsensitive));
    // The charset comes before anything else in the head.
    QCOMPARE(page.value(2), u"<meta charset=\"windows-1251\">"_s);

    // Style sheet and behaviour script in the head; the markup script, which
    // writes the menu where it stands, in the body and after the opener.
    const qsizetype headEnd = html.indexOf(u"</head>"_s);
    const qsizetype opener = html.indexOf(u">Показать меню</a>"_s);
    QCOMPARE(AttributeOf(html, u"<link"_s, u"href"_s), u"s.css"_s);
    QCOMPARE(ScriptSources(html), QStringList({u"b.js"_s, u"m.js"_s}));
    QVERIFY(html.indexOf(u"href=\"s.css\""_s) < headEnd);
    QVERIFY(html.indexOf(u"src=\"b.js\""_s) < headEnd);
    QVERIFY(headEnd < opener && opener < html.indexOf(u"src=\"m.js\""_s));
    // Included synchronously, in document order.
    QVERIFY(!html.contains(u"async"_s) && !html.contains(u"defer"_s));

    QCOMPARE(AttributeOf(html, u"<a"_s, u"onclick"_s), u"ShowMenu1(); return false;"_s);
    QVERIFY(html.contains(u"<h1>Меню «Menu1», элементов: 2</h1>"_s));
    QVERIFY(html.contains(u"<title>Просмотр меню Menu1</title>"_s));
}

void TestPreviewPage::pageEscapesItsOwnHtml_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("markupUrl");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("onclick");
    QTest::addColumn<QString>("markupAttribute");

    QTest::newRow("plain") << u"Menu1"_s << u"Menu1.js"_s << u"Меню «Menu1», элементов: 0"_s
                           << u"ShowMenu1(); return false;"_s << u"Menu1.js"_s;
    QTest::newRow("markup characters in the name")
        << u"a<b>&\"c"_s << u"x.js"_s << u"Меню «a&lt;b&gt;&amp;&quot;c», элементов: 0"_s
        << u"Showa&lt;b&gt;&amp;&quot;c(); return false;"_s << u"x.js"_s;
    QTest::newRow("quote and ampersand in an address")
        << u"M"_s << u"a\"b&c.js"_s << u"Меню «M», элементов: 0"_s << u"ShowM(); return false;"_s
        << u"a&quot;b&amp;c.js"_s;
    // The call is script code: a reference in the name stands for its
    // character, as in the behaviour script that defines the function.
    QTest::newRow("a name saved with a character reference")
        << u"Men&#252;"_s << u"m.js"_s << u"Меню «Men&amp;#252;», элементов: 0"_s
        << u"ShowMen\\u00fc(); return false;"_s << u"m.js"_s;
    QTest::newRow("empty name") << QString() << u"m.js"_s << u"Меню «», элементов: 0"_s
                                << u"Show(); return false;"_s << u"m.js"_s;
}

void TestPreviewPage::pageEscapesItsOwnHtml()
{
    QFETCH(QString, name);
    QFETCH(QString, markupUrl);
    QFETCH(QString, heading);
    QFETCH(QString, onclick);
    QFETCH(QString, markupAttribute);

    MenuDocument document;
    document.NAME_ID = name;
    const QString html = PageText(MenuPreviewPage(document, markupUrl, u"s.css"_s, u"b.js"_s));
    QVERIFY2(html.contains(u"<h1>"_s + heading + u"</h1>"_s), qPrintable(html));
    QVERIFY2(html.contains(u"onclick=\""_s + onclick + u'"'), qPrintable(html));
    QVERIFY2(html.contains(u"src=\""_s + markupAttribute + u'"'), qPrintable(html));
}

void TestPreviewPage::pageIsWindows1251WithCrLf()
{
    MenuDocument document;
    document.NAME_ID = u"中"_s;
    const QByteArray bytes = TextListBytes(
        MenuPreviewPage(document, u"m.js"_s, u"s.css"_s, u"b.js"_s));
    QVERIFY(bytes.startsWith("<html>\r\n<head>\r\n"));
    QVERIFY(bytes.endsWith("</body>\r\n</html>\r\n"));
    QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    // Cyrillic as single Windows-1251 bytes; a character the code page lacks
    // as a reference the browser shows as the character.
    QVERIFY(bytes.contains("\xcf\xee\xea\xe0\xe7\xe0\xf2\xfc \xec\xe5\xed\xfe"));
    QVERIFY(bytes.contains("\xab&#20013;\xbb"));
}

void TestPreviewPage::pageLink_data()
{
    QTest::addColumn<QString>("pageDir");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("link");

    const QString site = QDir::tempPath() + u"/site"_s;
    QTest::newRow("same folder") << site << site + u"/Menu1.js"_s << u"Menu1.js"_s;
    QTest::newRow("subfolder") << site << site + u"/js/menu.js"_s << u"js/menu.js"_s;
    QTest::newRow("sibling folder")
        << site + u"/pages"_s << site + u"/css/menu.css"_s << u"../css/menu.css"_s;
    QTest::newRow("parent folder") << site + u"/a/b"_s << site + u"/m.js"_s << u"../../m.js"_s;
    QTest::newRow("untidy paths") << site + u"/pages/./"_s << site + u"/pages/../js//m.js"_s
                                  << u"../js/m.js"_s;
    QTest::newRow("blank, hash, question mark, percent")
        << site << site + u"/my menu#1?%.js"_s << u"my%20menu%231%3F%25.js"_s;
    QTest::newRow("colon would read as a scheme") << site << site + u"/a:b.js"_s << u"a%3Ab.js"_s;
    QTest::newRow("Cyrillic as UTF-8")
        << site << site + u"/меню.js"_s << u"%D0%BC%D0%B5%D0%BD%D1%8E.js"_s;
    QTest::newRow("markup characters")
        << site << site + u"/a\"b&c<d>'.js"_s << u"a%22b%26c%3Cd%3E%27.js"_s;
}

void TestPreviewPage::pageLink()
{
    QFETCH(QString, pageDir);
    QFETCH(QString, file);
    QFETCH(QString, link);
    QCOMPARE(PreviewPageLink(pageDir, file), link);
}

QTEST_GUILESS_MAIN(TestPreviewPage)
#include "tst_previewpage.moc"

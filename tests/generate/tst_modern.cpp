/*
 * Checks the bytes that the modern generator functions return for the markup script, the style
 * sheet, the behaviour script and the preview page. Output for the example menu is compared with
 * stored files. Encoding, escaping and the splitting of elements are checked on small documents
 * made in the tests. For the markup script some tests cut off the banner and the call around the
 * object, then read the rest back as JSON, so they check the meaning as well as the spelling.
 */
#include "../common/testsupport.h"

#include "document/menudocument.h"
#include "generate/banner.h"
#include "generate/modern/modernprofile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using testsupport::Doc;
using testsupport::ExampleMenu;

// A file of the test tree, tests/ + path.
QByteArray Golden(const QString &path)
{
    return testsupport::ReadFile(testsupport::FixturePath(path));
}

// Converted to UTF-8 first, so that its size() is a count of bytes and can be used as an offset
// into a generated script.
QByteArray Banner()
{
    return GeneratorBannerLf().toUtf8();
}

// Has to match the generated text byte for byte. markupWithoutElements() spells the same opening
// out again, so a change to it belongs in both places.
const char MarkupOpening[] =
    "(self.TessarinMenus = Array.isArray(self.TessarinMenus) ? self.TessarinMenus : []).push(";

// The object a markup script queues, read back as JSON; an empty object if
// the script is not one call of that shape.
QJsonObject QueuedMenu(const QByteArray &script)
{
    // Callers see a wrong shape as a failed comparison, because the values missing from an empty
    // object read as empty strings and arrays. Even the "empty" row of jsonEscaping() then fails,
    // as its items should be [["",""]] and not [].
    if (!script.startsWith(Banner()))
        return {};
    const QByteArray code = script.mid(Banner().size());
    if (!code.startsWith(MarkupOpening) || !code.endsWith(");\n"))
        return {};
    // The 3 bytes chopped are ");\n", so the opening followed by {...});\n leaves {...}. A second
    // call after the first would stay in the remainder and make the parser report an error.
    const QByteArray object = code.mid(qstrlen(MarkupOpening)).chopped(3);
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(object, &error);
    return error.error == QJsonParseError::NoError ? json.object() : QJsonObject();
}

} // namespace

// Qt Test calls a slot named X_data before X and then runs X once for each row, so the two names
// must stay paired. Each QFETCH must use the name and type of a column added there.
class TestModern : public QObject
{
    Q_OBJECT

private slots:
    void bannerIsTheClassicOneWithLf();
    void exampleMenuMatchesGoldens_data();
    void exampleMenuMatchesGoldens();
    void filesAreUtf8WithLfOnly_data();
    void filesAreUtf8WithLfOnly();
    void jsonEscaping_data();
    void jsonEscaping();
    void elementsAsCaptionAndLink();
    void markupWithoutElements();
    void pageEscaping();
};

void TestModern::bannerIsTheClassicOneWithLf()
{
    // A copy that is not const, since replace() changes the string in place and returns a
    // reference to it.
    QString classic = GeneratorBanner();
    QCOMPARE(GeneratorBannerLf(), classic.replace(u"\r\n"_s, u"\n"_s));
}

void TestModern::exampleMenuMatchesGoldens_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("golden");
    // True where the bytes start with the banner, which is then cut off before comparing. The page
    // is compared from its first byte.
    QTest::addColumn<bool>("banner");

    // The style sheet and the behaviour script are the same for every menu:
    // the program writes its sources as they are, after the banner.
    QTest::newRow("markup script")
        << ModernMarkupScriptBytes(ExampleMenu()) << u"generate/data/modern/Menu1.js"_s << true;
    // The path climbs out of tests/ to the style sheet's own source, so there is no second copy to
    // update when that is edited.
    QTest::newRow("style sheet") << ModernStyleSheetBytes() << u"../generate/modern/menu.css"_s
                                 << true;
    QTest::newRow("behaviour script")
        << ModernBehaviourScriptBytes() << u"../generate/modern/menu-behaviour.js"_s << true;
    QTest::newRow("page") << ModernPreviewPageBytes(ExampleMenu(), u"Menu1.js"_s, u"Menu1.css"_s,
                                                    u"Menu1-behaviour.js"_s)
                          << u"generate/data/modern/Menu1.html"_s << false;
}

void TestModern::exampleMenuMatchesGoldens()
{
    // The goldens and sources hold what follows the banner, which carries
    // the build's copyright notice and help address.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, golden);
    QFETCH(bool, banner);
    if (banner) {
        // Checked before the cut, since remove() would drop that many bytes whatever they held. A
        // failed check leaves the function.
        QVERIFY2(bytes.startsWith(Banner()), bytes.left(200).constData());
        bytes.remove(0, Banner().size());
    }
    QCOMPARE(bytes, Golden(golden));
}

void TestModern::filesAreUtf8WithLfOnly_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Text that shows a wrong encoding: in Windows-1251 "Меню" would be cc e5 ed fe, and cc
    // followed by e5 is not valid UTF-8.
    const MenuDocument cyrillic = Doc(u"Меню"_s, u"10px"_s, u" 7"_s,
                                      {u"Главная   {главная.html}"_s, u"Цены в €   {цены.html}"_s});
    QTest::newRow("markup script") << ModernMarkupScriptBytes(cyrillic);
    QTest::newRow("style sheet") << ModernStyleSheetBytes();
    QTest::newRow("behaviour script") << ModernBehaviourScriptBytes();
    QTest::newRow("page") << ModernPreviewPageBytes(cyrillic, u"js/%D0%BC.js"_s, u"m.css"_s,
                                                    u"m-behaviour.js"_s);
}

void TestModern::filesAreUtf8WithLfOnly()
{
    QFETCH(QByteArray, bytes);
    // Looked for in the bytes, because the decoder below drops a byte order mark by default and
    // the text would not show it.
    QVERIFY(!bytes.startsWith("\xef\xbb\xbf"));
    QVERIFY(!bytes.contains('\r'));
    QVERIFY(bytes.endsWith('\n'));
    QVERIFY(!bytes.endsWith("\n\n"));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    // Means something only after the decoding above has run. A replacement character that was
    // itself written as valid UTF-8 raises no error, hence the separate check that follows.
    QVERIFY(!decoder.hasError());
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
}

void TestModern::jsonEscaping_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("json"); // as the markup script writes it

    QTest::newRow("plain") << u"Menu1"_s << QByteArray(R"("Menu1")");
    QTest::newRow("quotes and apostrophe")
        << u"Say \"hi\" it's"_s << QByteArray(R"("Say \"hi\" it's")");
    // The value ends in a backslash and the letter n, not a line feed, so the backslash is
    // doubled.
    QTest::newRow("backslashes") << u"C:\\Temp\\ \\n"_s << QByteArray(R"("C:\\Temp\\ \\n")");
    QTest::newRow("short escapes") << u"\b\f\n\r\t"_s << QByteArray(R"("\b\f\n\r\t")");
    // JSON requires escapes below U+0020, so U+007F stays a plain byte. The expected text is an
    // ordinary literal because a raw one cannot spell \x7f.
    QTest::newRow("other controls")
        << u"\u0001\u001f\u007f"_s << QByteArray("\"\\u0001\\u001f\x7f\"");
    QTest::newRow("NUL") << QString(QChar(0)) << QByteArray(R"("\u0000")");
    QTest::newRow("line and paragraph separators")
        << u"a\u2028b\u2029c"_s << QByteArray(R"("a\u2028b\u2029c")");
    QTest::newRow("script end and markup stay")
        << u"</script><b>&amp;"_s << QByteArray(R"("</script><b>&amp;")");
    QTest::newRow("Cyrillic") << u"Меню"_s << QByteArray("\"\xd0\x9c\xd0\xb5\xd0\xbd\xd1\x8e\"");
    QTest::newRow("outside Windows-1251") << u"中€"_s << QByteArray("\"\xe4\xb8\xad\xe2\x82\xac\"");
    // Held in the QString as the surrogate pair d83d de00 and written as one character of four
    // bytes. A surrogate without its partner has no UTF-8 form, so the next rows expect an escape.
    QTest::newRow("outside the BMP") << u"\U0001F600"_s << QByteArray("\"\xf0\x9f\x98\x80\"");
    QTest::newRow("lone high surrogate")
        << (u"a"_s + QChar(0xd800) + u"b"_s) << QByteArray(R"("a\ud800b")");
    QTest::newRow("lone low surrogate at the end")
        << (u"a"_s + QChar(0xdfff)) << QByteArray(R"("a\udfff")");
    QTest::newRow("low before high")
        << (QString(QChar(0xdc00)) + QChar(0xd800)) << QByteArray(R"("\udc00\ud800")");
    QTest::newRow("empty") << QString() << QByteArray(R"("")");
}

void TestModern::jsonEscaping()
{
    // The value stands in all five places, so each is written the same way.
    QFETCH(QString, value);
    QFETCH(QByteArray, json);
    // A value in the rows must not contain "   {" or "}", or the element would be split inside it
    // and the caption or link would come back shorter.
    const MenuDocument document = Doc(value, value, value, {value + u"   {"_s + value + u'}'});
    const QByteArray script = ModernMarkupScriptBytes(document);

    const QByteArray expected = "  \"name\": " + json + ",\n  \"left\": " + json
        + ",\n  \"top\": " + json + ",\n  \"items\": [\n    [" + json + ", " + json + "]\n  ]\n";
    QVERIFY2(script.contains(expected), script.constData());

    QByteArray alone;
    AppendJsonString(&alone, value);
    QCOMPARE(alone, json);

    // Read back by a JSON parser, lone surrogates included.
    const QJsonObject menu = QueuedMenu(script);
    QCOMPARE(menu.value(u"name"_s).toString(), value);
    QCOMPARE(menu.value(u"left"_s).toString(), value);
    QCOMPARE(menu.value(u"top"_s).toString(), value);
    QCOMPARE(menu.value(u"items"_s).toArray(), QJsonArray({QJsonArray({value, value})}));
}

void TestModern::elementsAsCaptionAndLink()
{
    // Split as the classic markup splits them: at the first "   {", up to
    // the first "}".
    const MenuDocument document = Doc(u"M"_s, u"0"_s, u"0"_s,
                                      {u"<b>Sale</b>   {a.html?x=1&amp;y=2}"_s,
                                       u"Two   {b.html}#c}"_s, u"   {only-link.html}"_s,
                                       u"No brace   {c.html"_s, u"No separator"_s});
    const QJsonArray items =
        QueuedMenu(ModernMarkupScriptBytes(document)).value(u"items"_s).toArray();
    // Every element keeps its place, even when nothing can be read from it. "Two   {b.html}#c}"
    // ends at the first brace and loses "#c}", a missing "}" costs the link but not the caption,
    // and without a separator both are empty.
    const QJsonArray expected = {
        QJsonArray({u"<b>Sale</b>"_s, u"a.html?x=1&amp;y=2"_s}),
        QJsonArray({u"Two"_s, u"b.html"_s}),
        QJsonArray({QString(), u"only-link.html"_s}),
        QJsonArray({u"No brace"_s, QString()}),
        QJsonArray({QString(), QString()}),
    };
    QCOMPARE(items, expected);
}

void TestModern::markupWithoutElements()
{
    // A null LEFT is written as "" and the empty list as [] on one line, unlike the indented rows
    // that jsonEscaping() expects.
    const QByteArray script = ModernMarkupScriptBytes(Doc(u"M"_s, QString(), u"5"_s));
    QCOMPARE(script.mid(Banner().size()),
             QByteArray("(self.TessarinMenus = Array.isArray(self.TessarinMenus) ? "
                        "self.TessarinMenus : []).push({\n"
                        "  \"name\": \"M\",\n"
                        "  \"left\": \"\",\n"
                        "  \"top\": \"5\",\n"
                        "  \"items\": []\n"
                        "});\n"));
}

void TestModern::pageEscaping()
{
    const QString page = QString::fromUtf8(
        ModernPreviewPageBytes(Doc(u"<M&\"Меню\">"_s, u"0"_s, u"0"_s,
                                   {u"<b>Sale</b> &#9733;   {say \"hi\".html?a=1&amp;b=2}"_s}),
                               u"js/a&b.js"_s, u"css/\"q\".css"_s, u"m%20b.js"_s));
    // contains() on the list compares whole lines, so the checks below also fail on added
    // indentation or on a tag that shares its line.
    const QStringList lines = page.split(u'\n');
    const QString name = u"&lt;M&amp;&quot;Меню&quot;&gt;"_s;
    QVERIFY(lines.contains(u"<title>Просмотр меню "_s + name + u"</title>"_s));
    QVERIFY(lines.contains(u"<link rel=\"stylesheet\" href=\"css/&quot;q&quot;.css\">"_s));
    // The address arrives already percent-encoded and keeps its %20; the page adds just the HTML
    // escaping, as "&" in the markup script's address shows.
    QVERIFY(lines.contains(u"<script src=\"m%20b.js\" defer></script>"_s));
    QVERIFY(lines.contains(u"<script src=\"js/a&amp;b.js\" defer></script>"_s));
    QVERIFY(lines.contains(u"<h1>Меню «"_s + name + u"», элементов: 1</h1>"_s));
    QVERIFY(lines.contains(u"<p><a href=\"#tessarin-sitemap\" data-tessarin-opens=\""_s + name
                           + u"\">Показать меню</a></p>"_s));
    // The list of links under the opener holds them as the menu does: the
    // caption as HTML, the link as an attribute value with only its quotes
    // escaped.
    QVERIFY(lines.contains(
        u"<li><a href=\"say &quot;hi&quot;.html?a=1&amp;b=2\"><b>Sale</b> &#9733;</a></li>"_s));
    // The behaviour script comes first, so that it is there when the markup
    // script's menu is queued.
    QVERIFY(page.indexOf(u"m%20b.js"_s) < page.indexOf(u"js/a&amp;b.js"_s));
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestModern)
#include "tst_modern.moc"

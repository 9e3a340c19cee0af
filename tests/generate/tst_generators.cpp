/*
 * Runs the classic generators for the markup script, the style sheet and the behaviour script on
 * small menus and compares what they write with golden files, exact sizes and single lines. The
 * script and style sheet generators return lists of strings, and TextListBytes turns a list into
 * the bytes of a file. Checks on characters look at those bytes, where it shows which letters the
 * code page holds and which were written as references or escapes. Each test builds its own input,
 * so the order they run in does not matter.
 */
#include "../common/goldens.h"

#include "document/menudocument.h"
#include "document/textlist.h"
#include "generate/banner.h"
#include "generate/behaviourscript.h"
#include "generate/markupscript.h"
#include "generate/stylesheet.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using testsupport::AfterBanner;
using testsupport::Doc;
using testsupport::ExampleMenu;
using testsupport::Golden;

// The decoded text of a generated file, for checks on single lines.
QStringList Lines(const QStringList &list)
{
    // An entry of the list can hold several lines, so it is joined to bytes and split again to get
    // one string a line. Latin-1 gives each byte the character of the same number, which would
    // turn the code page's Cyrillic letters into others.
    return SplitTextList(QString::fromLatin1(TextListBytes(list))); // ASCII rows only
}

} // namespace

class TestGenerators : public QObject
{
    Q_OBJECT

private slots:
    void settingsReachTheBanner();
    void exampleMenuMatchesGoldens();
    void markupWithoutElements();
    void markupShape();
    void markupEscaping_data();
    void markupEscaping();
    void emptyName();
    void cyrillicName();
    void charactersOutsideTheCodePage();
    void styleSheetIsConstant();
    void behaviourDependsOnlyOnName();
};

// The settings this build was configured with (TESSARIN_COPYRIGHT_NOTICE and
// the two addresses, see generate/CMakeLists.txt) are what the program
// shows and prints in every generated file's banner.
void TestGenerators::settingsReachTheBanner()
{
    QCOMPARE(CopyrightNotice(), QStringLiteral(CONFIGURED_COPYRIGHT_NOTICE));
    QCOMPARE(HelpPageAddress(), QStringLiteral(CONFIGURED_HELP_PAGE_ADDRESS));
    QCOMPARE(WebSiteAddress(), QStringLiteral(CONFIGURED_WEB_SITE_ADDRESS));

    // The empty last entry makes the blank line after the comment: join puts a line break between
    // entries, and the one added in the check below ends that empty line.
    const QStringList banner = {u"/*"_s,
                                u" * This file made with Brastow Tessarin"_s,
                                u" * "_s + CopyrightNotice(),
                                u" * "_s + HelpPageAddress(),
                                u" */"_s,
                                QString()};
    QCOMPARE(GeneratorBannerLines(), banner);
    QCOMPARE(GeneratorBanner(), banner.join(u"\r\n"_s) + u"\r\n"_s);
    for (const QByteArray &file :
         {TextListBytes(MenuMarkupScript(ExampleMenu())), TextListBytes(MenuStyleSheet()),
          TextListBytes(MenuBehaviourScript(u"Menu1"_s))}) {
        QVERIFY2(file.startsWith(TextListBytes(banner)), file.left(200).constData());
    }
}

void TestGenerators::exampleMenuMatchesGoldens()
{
    // The goldens are the documented example files, byte for byte after the
    // banner.
    const QByteArray markup = TextListBytes(MenuMarkupScript(ExampleMenu()));
    const QByteArray style = TextListBytes(MenuStyleSheet());
    const QByteArray behaviour = TextListBytes(MenuBehaviourScript(u"Menu1"_s));
    // The whole file is compared here, banner included. The sizes below leave the banner out, as
    // its length changes with the configured settings.
    QCOMPARE(markup, Golden(u"Menu1.js"_s));
    QCOMPARE(style, Golden(u"Menu1.css"_s));
    QCOMPARE(behaviour, Golden(u"Menu1-behaviour.js"_s));
    QCOMPARE(AfterBanner(markup).size(), 767);
    QCOMPARE(AfterBanner(style).size(), 600);
    QCOMPARE(AfterBanner(behaviour).size(), 1051);
}

void TestGenerators::markupWithoutElements()
{
    const QStringList script = MenuMarkupScript(Doc(u"Menu1"_s, u"10"_s, u"20"_s));
    // Eight entries come before the elements: the six banner lines, the DIV line and the TABLE
    // line. The closing entry is one string of four lines.
    QCOMPARE(script.size(), 8 + 0 + 1);
    const QByteArray bytes = TextListBytes(script);
    // With line breaks the lines take 112 (DIV), 74 (TABLE), 23, 10, 2 (the blank line) and 25
    // bytes, 246 together.
    QCOMPARE(AfterBanner(bytes).size(), 246);
    QVERIFY(bytes.endsWith(
        "'<TABLE CLASS=\"menus_2\" WIDTH=\"160\" ONMOUSEMOVE=\"KeepMenu()\"><TBODY>' + \r\n"
        "'</TBODY></TABLE>' + \r\n"
        "'</DIV>'\r\n"
        "\r\n"
        "document.write(sMenu1);\r\n"));
}

void TestGenerators::markupShape()
{
    // One seven-line entry per element, then the closing entry.
    const QStringList script = MenuMarkupScript(ExampleMenu());
    QCOMPARE(script.size(), 8 + 2 + 1);
    QCOMPARE(SplitTextList(script.at(8)).size(), 7);

    // Positions go into the style as typed: 100px keeps its unit, and an empty one leaves nothing
    // after the colon.
    const QStringList lines = Lines(MenuMarkupScript(Doc(u"M"_s, u"100px"_s, QString())));
    QCOMPARE(lines.at(6),
             u"sM = '<DIV ID=\"M\" NAME=\"M\" CLASS=\"menus_1\" ONMOUSEOUT=\"RequestHide()\" "
             u"STYLE=\"left:100px; top:\">' + "_s);
}

void TestGenerators::markupEscaping_data()
{
    QTest::addColumn<MenuDocument>("document");
    QTest::addColumn<QString>("expectedLine"); // a line the file must hold

    // %1 is the link and %2 the caption. Both are filled in by one call to arg, so a percent sign
    // in the link could not be taken for a marker.
    const QString anchor = u"'      <A HREF=\"%1\" ID=\"menus_link\">%2</A>' + "_s;
    QTest::newRow("apostrophe in caption")
        << Doc(u"M"_s, u"0"_s, u"0"_s, {u"What's new   {new.html}"_s})
        << anchor.arg(u"new.html"_s, u"What\\'s new"_s);
    // The link stands in a double-quoted attribute inside a single-quoted script string. The quote
    // becomes &quot; for the attribute; the apostrophe and the backslash each get a backslash for
    // the string.
    QTest::newRow("quote, apostrophe and backslash in link")
        << Doc(u"M"_s, u"0"_s, u"0"_s, {u"x   {a\"b'c\\d.html}"_s})
        << anchor.arg(u"a&quot;b\\'c\\\\d.html"_s, u"x"_s);
    // A caption is the content of the anchor, not an attribute, so its quotes need no reference
    // and its tags reach the page as markup.
    QTest::newRow("quote in caption stays, markup stays")
        << Doc(u"M"_s, u"0"_s, u"0"_s, {u"<b>\"Hot\"</b>   {h.html}"_s})
        << anchor.arg(u"h.html"_s, u"<b>\"Hot\"</b>"_s);
    QTest::newRow("backslash in caption") << Doc(u"M"_s, u"0"_s, u"0"_s, {u"C:\\   {c.html}"_s})
                                          << anchor.arg(u"c.html"_s, u"C:\\\\"_s);
    QTest::newRow("name and position in attributes")
        << Doc(u"M'\"\\"_s, u"1\""_s, u"2'"_s)
        << u"sM'\"\\ = '<DIV ID=\"M\\'&quot;\\\\\" NAME=\"M\\'&quot;\\\\\" CLASS=\"menus_1\" "
           u"ONMOUSEOUT=\"RequestHide()\" STYLE=\"left:1&quot;; top:2\\'\">' + "_s;
    QTest::newRow("name in the closing call stays as typed")
        << Doc(u"M'"_s, u"0"_s, u"0"_s) << u"document.write(sM');"_s;
    // In code, a character reference would be a syntax error; a \u escape
    // names the same variable.
    QTest::newRow("name outside the code page, in code")
        << Doc(u"Menü"_s, u"0"_s, u"0"_s) << u"document.write(sMen\\u00fc);"_s;
    // Both spellings mean U+00FC, which is 252 in decimal.
    QTest::newRow("name outside the code page, in attributes")
        << Doc(u"Menü"_s, u"0"_s, u"0"_s)
        << u"sMen\\u00fc = '<DIV ID=\"Men&#252;\" NAME=\"Men&#252;\" CLASS=\"menus_1\" "
           u"ONMOUSEOUT=\"RequestHide()\" STYLE=\"left:0; top:0\">' + "_s;
}

void TestGenerators::markupEscaping()
{
    QFETCH(MenuDocument, document);
    QFETCH(QString, expectedLine);
    const QStringList lines = Lines(MenuMarkupScript(document));
    // The whole line has to match, including the blank after the plus sign.
    QVERIFY2(lines.contains(expectedLine), qPrintable(lines.join(u'\n')));
}

void TestGenerators::emptyName()
{
    // The generators take an empty name like any other and leave the text around it unchanged: the
    // variable is just s and the function just Show. Refusing such a name is up to
    // ClassicNameProblemOf, which reports it as no identifier.
    const QStringList markup = Lines(MenuMarkupScript(Doc(QString(), QString(), u"0"_s)));
    QVERIFY(markup.at(6).startsWith(u"s = '<DIV ID=\"\" NAME=\"\" "_s));
    QVERIFY(markup.at(6).contains(u"STYLE=\"left:; top:0\""_s));
    QCOMPARE(markup.last(), u"document.write(s);"_s);

    const QStringList behaviour = SplitTextList(
        QString::fromLatin1(TextListBytes(MenuBehaviourScript(QString()))));
    QVERIFY(behaviour.contains(u"function Show() {"_s));
    QVERIFY(behaviour.contains(u"  .style.visibility = \"hidden\";"_s));
    QCOMPARE(behaviour.last(), u"}  // Show()"_s);
}

void TestGenerators::cyrillicName()
{
    // One byte a Cyrillic letter: "Меню" is one character shorter than
    // "Menu1" at each of the seven places the behaviour script names it.
    const QByteArray behaviour = TextListBytes(MenuBehaviourScript(u"Меню"_s));
    QCOMPARE(AfterBanner(behaviour).size(), 1051 - 7);
    QVERIFY(behaviour.endsWith("}  // Show\xcc\xe5\xed\xfe()\r\n"));

    const QByteArray markup = TextListBytes(
        MenuMarkupScript(Doc(u"Меню"_s, u"0"_s, u"0"_s, {u"Главная   {index.html}"_s})));
    // Letters the code page holds are single bytes in code and attributes alike, with neither
    // escape nor reference.
    QVERIFY(markup.contains("s\xcc\xe5\xed\xfe = '<DIV ID=\"\xcc\xe5\xed\xfe\""));
    QVERIFY(markup.contains("ID=\"menus_link\">\xc3\xeb\xe0\xe2\xed\xe0\xff</A>"));
}

void TestGenerators::charactersOutsideTheCodePage()
{
    const QByteArray markup = TextListBytes(
        MenuMarkupScript(Doc(u"M"_s, u"0"_s, u"0"_s, {u"中文 \U0001F600   {x.html#é}"_s})));
    // The emoji is two UTF-16 units but must give one reference, 128512 (0x1F600), not one for
    // each surrogate. The é is in Latin-1 but not in the Cyrillic code page, so it needs a
    // reference too.
    QVERIFY(markup.contains(
        "<A HREF=\"x.html#&#233;\" ID=\"menus_link\">&#20013;&#25991; &#128512;</A>"));
}

void TestGenerators::styleSheetIsConstant()
{
    const QByteArray bytes = TextListBytes(MenuStyleSheet());
    QCOMPARE(AfterBanner(bytes).size(), 600);
    QVERIFY(bytes.endsWith("  text-decoration  : underline;\r\n}\r\n"));
    QVERIFY(!bytes.contains(" \r\n")); // no trailing blanks
}

void TestGenerators::behaviourDependsOnlyOnName()
{
    const QByteArray bytes = TextListBytes(MenuBehaviourScript(u"Menu1"_s));
    // The toggle opens the menu on its first call: the DIV's inline style is
    // empty until a script sets it.
    QVERIFY(bytes.contains("  if ( Menu1.style.visibility != \"visible\" ) \r\n"
                           "    Menu1.style.visibility = \"visible\"\r\n"
                           "  else \r\n"
                           "    Menu1.style.visibility = \"hidden\";\r\n"));
    // Blanks at line ends are part of the script's expected bytes. Two of the seven are in the
    // lines checked above, after the condition and after else.
    QCOMPARE(bytes.count(" \r\n"), 7);

    const QByteArray escaped = TextListBytes(MenuBehaviourScript(u"Menü\U0001D49C"_s));
    QVERIFY(escaped.contains("function ShowMen\\u00fc\\u{1d49c}() {\r\n"));
    QVERIFY(escaped.contains("  Men\\u00fc\\u{1d49c}.style.visibility = \"hidden\";\r\n"));

    // The file's bytes, made without the list, are the list's: no name
    // brings a line break of its own into the text.
    for (const QString &name : {u"Menu1"_s, QString(), u"a\r\nb\rc\nd"_s, u"&#10;x&#13;"_s,
                                u"Мен\u0098ю \U0001F600\u2028"_s}) {
        // The names try typed line breaks, breaks spelt as references, an empty name, U+0098 and
        // characters outside the code page, so both ways of making the bytes have to treat each of
        // these alike.
        QCOMPARE(MenuBehaviourScriptBytes(name), TextListBytes(MenuBehaviourScript(name)));
    }
}

QTEST_GUILESS_MAIN(TestGenerators)
#include "tst_generators.moc"

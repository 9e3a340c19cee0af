/*
 * Checks the text form of a menu element, a caption and a link joined as "caption   {link}", where
 * three blanks and an opening brace are the separator. Parsing is tested on regular and malformed
 * lines, composing by comparing the line and parsing it back. The last test builds a list with
 * AppendElement() and reads entries from it by index. Throughout, outputs are preset where it
 * matters whether a function wrote them or left them alone.
 */
#include "document/elementline.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestElementLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void composeRoundTrip_data();
    void composeRoundTrip();
    void appendAndReadSelected();
};

void TestElementLine::parse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("caption"); // what the caption output holds afterwards
    QTest::addColumn<QString>("link");

    // Both outputs start as "keepC" / "keepL": an output that is not written
    // keeps that value.
    QTest::newRow("plain") << u"Home   {index.html}"_s << u"Home"_s << u"index.html"_s;
    // Parts that are present but empty are written as empty, unlike parts that are missing, which
    // keep the preset value.
    QTest::newRow("empty caption and link") << u"   {}"_s << QString() << QString();
    // The only closing brace is at index 1, before the link's start at index 7. The link is then
    // written as empty: it is neither "c" nor the preset value.
    QTest::newRow("brace in caption empties the link") << u"a}b   {c}"_s << u"a}b"_s << QString();
    QTest::newRow("link cut at the first brace") << u"A   {x}y}"_s << u"A"_s << u"x"_s;
    QTest::newRow("one blank is no separator")
        << u"Home {index.html}"_s << u"keepC"_s << u"keepL"_s;
    // The two outputs are independent: the separator is enough for the caption, while the link
    // also needs its closing brace.
    QTest::newRow("no closing brace keeps the link")
        << u"Home   {index.html"_s << u"Home"_s << u"keepL"_s;
    QTest::newRow("separator in caption cut at first")
        << u"a   {b   {c}"_s << u"a"_s << u"b   {c"_s;
    QTest::newRow("text after the brace ignored")
        << u"Home   {index.html} extra"_s << u"Home"_s << u"index.html"_s;
    // The separator is the three blanks right before the brace, so the first of the four belongs
    // to the caption.
    QTest::newRow("four blanks") << u"a    {b}"_s << u"a "_s << u"b"_s;
    QTest::newRow("empty line") << QString() << u"keepC"_s << u"keepL"_s;
    QTest::newRow("Cyrillic") << u"Главная   {главная.html}"_s << u"Главная"_s << u"главная.html"_s;
}

void TestElementLine::parse()
{
    QFETCH(QString, line);
    QFETCH(QString, caption);
    QFETCH(QString, link);
    QString gotCaption = u"keepC"_s;
    QString gotLink = u"keepL"_s;
    ParseElementLine(line, &gotCaption, &gotLink);
    QCOMPARE(gotCaption, caption);
    QCOMPARE(gotLink, link);
}

void TestElementLine::composeRoundTrip_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("line");

    QTest::newRow("plain") << u"Home"_s << u"index.html"_s << u"Home   {index.html}"_s;
    QTest::newRow("empty") << QString() << QString() << u"   {}"_s;
    // The caption ends in a blank, so the line has four before the brace, and parsing must give
    // that blank back.
    QTest::newRow("nothing trimmed or escaped") << u" What's \"new\" "_s << u"a b.html?x=1&y=2"_s
                                                << u" What's \"new\"    {a b.html?x=1&y=2}"_s;
}

void TestElementLine::composeRoundTrip()
{
    QFETCH(QString, caption);
    QFETCH(QString, link);
    QFETCH(QString, line);
    QCOMPARE(ComposeElementLine(caption, link), line);
    QString c, l;
    // In the "empty" row c and l would compare equal even if nothing was written; there only the
    // Complete result shows that both parts were found.
    QCOMPARE(ParseElementLine(line, &c, &l), ElementLineParse::Complete);
    QCOMPARE(c, caption);
    QCOMPARE(l, link);
}

void TestElementLine::appendAndReadSelected()
{
    QStringList list;
    AppendElement(&list, u"Home"_s, u"index.html"_s);
    AppendElement(&list, u"Home"_s, u"index.html"_s); // duplicates are fine
    AppendElement(&list, u"News"_s, u"news.html"_s);
    QCOMPARE(list,
             (QStringList{u"Home   {index.html}"_s, u"Home   {index.html}"_s,
                          u"News   {news.html}"_s}));

    QString caption, link;
    // Duplicates keep their own places at 0 and 1, so "News" is at index 2.
    QVERIFY(ReadSelectedElement(list, 2, &caption, &link));
    QCOMPARE(caption, u"News"_s);
    QCOMPARE(link, u"news.html"_s);

    // No selection, or an index past the end, writes nothing.
    for (int index : {-1, 3}) {
        // The presets are made anew for each index, so a write in one round cannot hide in the
        // next. The list has three entries, which makes 3 the first index past the end.
        QString c = u"c"_s, l = u"l"_s;
        QVERIFY(!ReadSelectedElement(list, index, &c, &l));
        QCOMPARE(c, u"c"_s);
        QCOMPARE(l, u"l"_s);
    }
}

QTEST_GUILESS_MAIN(TestElementLine)
#include "tst_elementline.moc"

// The rule that keeps the main window's edits on one line
// (app/singlelinetext), and the validator that applies it. That the window
// installs the validator on its five edits is tested in tst_mainwindow.

#include "app/singlelinetext.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// "ab|cd": the text "abcd" with the cursor after "ab".
struct Marked
{
    QString text;
    qsizetype cursor;
};

// The index of the bar in the marked string is also the cursor's index in the text without it,
// since nothing before the bar changes: "a\r|\nb" gives "a\r\nb" and 2. Each string needs exactly
// one bar: with none the cursor would be -1, and remove() takes out every bar.
Marked Unmark(const QString &marked)
{
    const qsizetype cursor = marked.indexOf(u'|');
    return {QString(marked).remove(u'|'), cursor};
}

// The inverse of Unmark, so that one string comparison checks text and cursor together and a
// failure shows both.
QString Mark(const QString &text, qsizetype cursor)
{
    return QString(text).insert(cursor, u'|');
}

} // namespace

class TestSingleLineText : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this first, then singleLine() once for each row it adds.
    void singleLine_data();
    void singleLine();
};

// '|' marks the cursor before and after.
void TestSingleLineText::singleLine_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");

    QTest::newRow("empty") << u"|"_s << u"|"_s;
    QTest::newRow("one line unchanged, blanks kept") << u" a  b |"_s << u" a  b |"_s;
    QTest::newRow("CR LF inside") << u"a\r\nb|"_s << u"a b|"_s;
    QTest::newRow("lone CR inside") << u"a\rb|"_s << u"a b|"_s;
    QTest::newRow("lone LF inside") << u"a\nb|"_s << u"a b|"_s;
    // Only CR followed by LF counts as one break; in this order each gives its own blank.
    QTest::newRow("LF CR is two breaks") << u"a\n\rb|"_s << u"a  b|"_s;
    QTest::newRow("a run of breaks, a blank for each") << u"a\r\n\r\n\nb|"_s << u"a   b|"_s;
    QTest::newRow("line separator inside") << u"a\u2028b|"_s << u"a b|"_s;
    QTest::newRow("paragraph separator inside") << u"a\u2029b|"_s << u"a b|"_s;
    QTest::newRow("separators at the ends dropped") << u"\u2029a\u2028|"_s << u"a|"_s;
    QTest::newRow("breaks at the ends dropped (a copied line)") << u"\r\n\na b\r\n|"_s << u"a b|"_s;
    QTest::newRow("only breaks") << u"\r\n\r\u2028|"_s << u"|"_s;
    // The _s literal carries its length, so the NUL stays inside the string instead of ending it.
    QTest::newRow("NUL removed") << QString(u"a\0b|"_s) << u"ab|"_s;
    QTest::newRow("NUL alone") << QString(u"\0|"_s) << u"|"_s;
    QTest::newRow("other control characters removed")
        << u"a\u0001\u001b\u007f\u0085b|"_s << u"ab|"_s;
    QTest::newRow("tabs kept, at the ends too") << u"\ta\tb\t|"_s << u"\ta\tb\t|"_s;
    QTest::newRow("a break between tabs") << u"\t\r\n\t|"_s << u"\t \t|"_s;
    // Where the cursor goes.
    QTest::newRow("cursor at the start") << u"|a\r\nb"_s << u"|a b"_s;
    QTest::newRow("cursor after a break") << u"a\r\n|b"_s << u"a |b"_s;
    QTest::newRow("cursor between CR and LF") << u"a\r|\nb"_s << u"a |b"_s;
    QTest::newRow("cursor inside a run of breaks") << u"a\n|\nb"_s << u"a | b"_s;
    QTest::newRow("cursor after a removed control character") << u"a\u0001|b"_s << u"a|b"_s;
    QTest::newRow("cursor before a removed control character") << u"a|\u0001b"_s << u"a|b"_s;
    // Dropped leading breaks pull the cursor back with them, here from 2 to 0.
    QTest::newRow("cursor in leading breaks") << u"\r\n|a"_s << u"|a"_s;
    QTest::newRow("cursor in trailing breaks") << u"a\r\n|\r\n"_s << u"a|"_s;
    QTest::newRow("cursor in the middle of pasted lines") << u"abx\ry|cd"_s << u"abx y|cd"_s;
}

void TestSingleLineText::singleLine()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    const Marked before = Unmark(input);
    const Marked after = Unmark(output);

    // A copy, because SingleLineText moves the cursor through the pointer.
    qsizetype cursor = before.cursor;
    const QString text = SingleLineText(before.text, &cursor);
    QCOMPARE(Mark(text, cursor), output);
    // Without a cursor the text must come out the same.
    QCOMPARE(SingleLineText(before.text), after.text);

    // The validator applies the rule to what an edit would hold and accepts
    // the result.
    SingleLineValidator validator;
    // validate() takes text and position by reference and rewrites both, so it too works on
    // copies.
    QString edited = before.text;
    int pos = int(before.cursor);
    QCOMPARE(validator.validate(edited, pos), QValidator::Acceptable);
    QCOMPARE(Mark(edited, pos), output);
}

QTEST_GUILESS_MAIN(TestSingleLineText)
#include "tst_singlelinetext.moc"

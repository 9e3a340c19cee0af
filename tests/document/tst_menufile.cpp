/*
 * Runs known bytes and documents through the menu file code and checks that both directions agree:
 * saving gives exact bytes, loading gives exact documents, and what was loaded survives another
 * save and load. A slot ending in _data fills a table, and the slot of the same name without that
 * ending runs once per row. The file tests work in a temporary directory that lasts for one row,
 * so rows share no files. The last pair needs no files and checks when the start of a file is
 * enough to rule out a menu.
 */
#include "../common/oddmenus.h"
#include "../common/testsupport.h"

#include "document/menufile.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using testsupport::Doc;
using testsupport::LargeMenuFile;
using testsupport::OddInput;
using testsupport::OddInputs;
using testsupport::ReadFile;
using testsupport::WriteFile;

} // namespace

// Qt Test finds the tests by their names as private slots. The column names and types that a _data
// slot adds must match those its partner fetches with QFETCH, or the row fails at run time.
class TestMenuFile : public QObject
{
    Q_OBJECT

private slots:
    void save_data();
    void save();
    void load_data();
    void load();
    void roundTrip_data();
    void roundTrip();
    void hostileInput_data();
    void hostileInput();
    void loadsOddFiles_data();
    void loadsOddFiles();
    void loadsLargeFiles_data();
    void loadsLargeFiles();
    void toldByTheStart_data();
    void toldByTheStart();
};

void TestMenuFile::save_data()
{
    QTest::addColumn<MenuDocument>("document");
    QTest::addColumn<QByteArray>("bytes");

    // The size adds up with two bytes per line end: 15 for the NAME_ID line, 8 for LEFT and 7 for
    // TOP.
    QTest::newRow("default document, 30 bytes")
        << DefaultMenuDocument() << QByteArray("NAME_ID=Menu1\r\nLEFT=0\r\nTOP=0\r\n");
    QTest::newRow("example menu, 73 bytes")
        << Doc(u"Menu1"_s, u"10"_s, u"20"_s, {u"Home   {index.html}"_s, u"News   {news.html}"_s})
        << QByteArray("NAME_ID=Menu1\r\nLEFT=10\r\nTOP=20\r\nHome   {index.html}\r\n"
                      "News   {news.html}\r\n");
    // Cyrillic letters become single Windows-1251 bytes, while a character the code page lacks
    // becomes a decimal reference: U+4E2D gives &#20013;. U+1F600 takes two UTF-16 units but must
    // give one reference, &#128512;. An empty LEFT still writes its key, so the three header lines
    // keep their places.
    QTest::newRow("Cyrillic and characters outside the code page")
        << Doc(u"Меню"_s, QString(), u"5px"_s, {u"Дом 中\U0001F600   {x}"_s})
        << QByteArray("NAME_ID=\xcc\xe5\xed\xfe\r\nLEFT=\r\nTOP=5px\r\n"
                      "\xc4\xee\xec &#20013;&#128512;   {x}\r\n");
    // Saving must not parse or re-compose an element, so the brace inside the caption goes out
    // unchanged.
    QTest::newRow("element lines written verbatim")
        << Doc(u"M"_s, u"0"_s, u"0"_s, {u"a}b   {c}"_s})
        << QByteArray("NAME_ID=M\r\nLEFT=0\r\nTOP=0\r\na}b   {c}\r\n");
}

void TestMenuFile::save()
{
    QFETCH(MenuDocument, document);
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"menu.hmu"_s);
    FileError error;
    QVERIFY2(SaveMenuFile(path, document, &error), qPrintable(error.systemText));
    QCOMPARE(ReadFile(path), bytes);

    // The device writer must give the same bytes as the file writer. A text-mode device could
    // alter the line ends, so the buffer is opened without that flag.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(WriteMenuFile(&buffer, document));
    QCOMPARE(buffer.data(), bytes);
}

void TestMenuFile::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<MenuDocument>("document");

    QTest::newRow("example menu") << QByteArray(
        "NAME_ID=Menu1\r\nLEFT=10\r\nTOP=20\r\nHome   {index.html}\r\nNews   {news.html}\r\n")
                                  << Doc(u"Menu1"_s, u"10"_s, u"20"_s,
                                         {u"Home   {index.html}"_s, u"News   {news.html}"_s});
    // A file may stop after any header. Absent keys give empty values, and the last line counts
    // without a line end.
    QTest::newRow("one line") << QByteArray("NAME_ID=X") << Doc(u"X"_s, QString(), QString());
    // Headers are found by key, not by position. Elements still start at the fourth line, whatever
    // the order of the first three.
    QTest::newRow("headers in another order")
        << QByteArray("TOP=5\r\nNAME_ID=A\r\nLEFT=7\r\nHome   {index.html}\r\n")
        << Doc(u"A"_s, u"7"_s, u"5"_s, {u"Home   {index.html}"_s});
    // Only the first = splits a line, so name_id=a=b gives the value a=b. The three lines also end
    // in LF, CR and LF, and all of these must work in one file.
    QTest::newRow("key case ignored, value keeps =")
        << QByteArray("name_id=a=b\nLeft=1\rtop=2\n") << Doc(u"a=b"_s, u"1"_s, u"2"_s);
    // An element is taken apart into caption and link and put together again. The link stops at
    // the first closing brace, so {x}y} becomes {x} and the text after it is lost.
    QTest::newRow("elements re-composed")
        << QByteArray("NAME_ID=M\r\nLEFT=0\r\nTOP=0\r\nHome   {index.html} extra\r\nA   {x}y}\r\n")
        << Doc(u"M"_s, u"0"_s, u"0"_s, {u"Home   {index.html}"_s, u"A   {x}"_s});
    // Lines b and c use up the header places, which makes the LEFT line the first element. It is
    // still searched as a header, so the same line gives both an element and the value "9   {x}",
    // everything after its =.
    QTest::newRow("header keys searched in element lines too")
        << QByteArray("NAME_ID=M\r\nb\r\nc\r\nLEFT=9   {x}\r\n")
        << Doc(u"M"_s, u"9   {x}"_s, QString(), {u"LEFT=9   {x}"_s});
    // Lines a person may leave in a hand-edited file: nothing is lost or
    // moved to another element.
    QTest::newRow("empty lines skipped") << QByteArray(
        "NAME_ID=M\r\nLEFT=0\r\nTOP=0\r\nHome   {index.html}\r\n\r\n\r\nNews   {news.html}\r\n\r\n")
                                         << Doc(u"M"_s, u"0"_s, u"0"_s,
                                                {u"Home   {index.html}"_s,
                                                 u"News   {news.html}"_s});
    // The caption gets the separator and an empty link, so the document holds every element in the
    // same composed form.
    QTest::newRow("line without separator is a caption")
        << QByteArray("NAME_ID=M\r\nLEFT=0\r\nTOP=0\r\nHome   {index.html}\r\nJust text\r\n")
        << Doc(u"M"_s, u"0"_s, u"0"_s, {u"Home   {index.html}"_s, u"Just text   {}"_s});
    QTest::newRow("separator without brace keeps the rest as link")
        << QByteArray(
               "NAME_ID=M\r\nLEFT=0\r\nTOP=0\r\nHome   {index.html}\r\nNews   {news.html\r\n")
        << Doc(u"M"_s, u"0"_s, u"0"_s, {u"Home   {index.html}"_s, u"News   {news.html}"_s});
    // Loading turns bytes into letters but leaves references as text. A character that was saved
    // as a reference therefore does not come back as itself.
    QTest::newRow("Cyrillic bytes, references not decoded")
        << QByteArray("NAME_ID=\xcc\xe5\xed\xfe\r\nLEFT=&#20013;\r\nTOP=0\r\n")
        << Doc(u"Меню"_s, u"&#20013;"_s, u"0"_s);
    // The NUL is appended as a single char because a QByteArray built from a string literal alone
    // ends at the first NUL. The link {b, NUL, } must load as {b}, with the third element still
    // present.
    QTest::newRow("NUL dropped, the rest kept")
        << QByteArray(QByteArray("NAME_ID=M\r\nLEFT=1\r\nTOP=2\r\nA   {a}\r\nB   {b") + '\0'
                      + "}\r\nC   {c}\r\n")
        << Doc(u"M"_s, u"1"_s, u"2"_s, {u"A   {a}"_s, u"B   {b}"_s, u"C   {c}"_s});
}

void TestMenuFile::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(MenuDocument, document);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"menu.hmu"_s);
    QVERIFY(WriteFile(path, bytes));
    // Loading replaces whatever the document held.
    MenuDocument loaded = Doc(u"old"_s, u"1"_s, u"2"_s, {u"Old   {old.html}"_s});
    FileError error;
    QVERIFY2(LoadMenuFile(path, &loaded, &error), qPrintable(error.systemText));
    QCOMPARE(loaded, document);
}

void TestMenuFile::roundTrip_data()
{
    QTest::addColumn<MenuDocument>("document");
    QTest::newRow("default") << DefaultMenuDocument();
    QTest::newRow("example") << Doc(u"Menu1"_s, u"10"_s, u"20"_s,
                                    {u"Home   {index.html}"_s, u"News   {news.html}"_s});
    // Blanks around a value, an element with neither caption nor link, and two equal elements must
    // all survive: nothing is trimmed, skipped or merged. The characters here are all in the code
    // page, since others would come back as references.
    QTest::newRow("odd but legal values")
        << Doc(u"a=b"_s, u" 100px "_s, QString(),
               {u"   {}"_s, u"Что нового?   {what's \"new\".html}"_s, u"Home   {index.html}"_s,
                u"Home   {index.html}"_s});
}

void TestMenuFile::roundTrip()
{
    QFETCH(MenuDocument, document);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"menu.hmu"_s);
    QVERIFY(SaveMenuFile(path, document));
    MenuDocument loaded;
    QVERIFY(LoadMenuFile(path, &loaded));
    QCOMPARE(loaded, document);
}

void TestMenuFile::hostileInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A negative count means that the number of elements is not checked.
    QTest::addColumn<int>("elements");

    // Text, not binary data (refused, see tst_fileaccess): no control
    // characters but line ends.
    QByteArray garbage = "NAME_ID=M\r\n";
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    QRandomGenerator random(20261215);
    // The upper bound is exclusive, so values run from 30 to 255. 30 and 31 stand in for CR and
    // LF, which leaves no other value below 32 in the data.
    for (int i = 0; i < 64 * 1024; ++i) {
        const int c = random.bounded(30, 256);
        garbage.append(c == 30 ? '\r' : c == 31 ? '\n' : char(c));
    }
    // Three header lines come first, so the long line is the fourth and must load as exactly one
    // element.
    const QByteArray longLine = "NAME_ID=M\r\nLEFT=0\r\nTOP=0\r\n"
        + QByteArray(10 * 1024 * 1024, 'x') + "   {" + QByteArray(1000, 'y') + "}\r\n";

    QTest::newRow("text garbage") << garbage << -1;
    QTest::newRow("10 MB line") << longLine << 1;
    // The first three lines are headers and the empty ones after them are skipped, so 100000 line
    // ends give no element.
    QTest::newRow("many empty lines") << "NAME_ID=M" + QByteArray(100000, '\n') << 0;
}

void TestMenuFile::hostileInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, elements);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"menu.hmu"_s);
    QVERIFY(WriteFile(path, bytes));
    MenuDocument document;
    QVERIFY(LoadMenuFile(path, &document));
    if (elements >= 0)
        QCOMPARE(document.elements.size(), elements);

    // Whatever was read saves and reads back the same.
    QVERIFY(SaveMenuFile(path, document));
    // Saved bytes may differ from the input, because loading re-composes elements and drops what
    // it can't keep. That is why the two documents are compared and not the files. The first load
    // must already give a form that a further round leaves unchanged.
    MenuDocument again;
    QVERIFY(LoadMenuFile(path, &again));
    QCOMPARE(again, document);
}

void TestMenuFile::loadsOddFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<MenuDocument>("expected");
    // The shared list brings its own names and expected documents, so an input added there becomes
    // a row here without further change.
    for (const OddInput &input : OddInputs())
        QTest::newRow(input.name) << input.bytes << input.expected;
}

void TestMenuFile::loadsOddFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(MenuDocument, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"odd.hmu"_s);
    QVERIFY(WriteFile(path, bytes));

    // The old values differ from an empty document, so a load that leaves a field untouched shows
    // up as a mismatch.
    MenuDocument loaded = Doc(u"Before"_s, u"1"_s, u"2"_s, {u"Old   {old.html}"_s});
    FileError error;
    QVERIFY2(LoadMenuFile(path, &loaded, &error), qPrintable(error.systemText));
    QCOMPARE(loaded, expected);

    // Whatever was read survives a save and a second load, every byte the
    // code page has included.
    const QString again = dir.filePath(u"again.hmu"_s);
    QVERIFY2(SaveMenuFile(again, loaded, &error), qPrintable(error.systemText));
    MenuDocument reloaded;
    QVERIFY(LoadMenuFile(again, &reloaded, &error));
    QCOMPARE(reloaded, loaded);
}

void TestMenuFile::loadsLargeFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("elementCount");
    QTest::addColumn<qsizetype>("nameSize");

    const QByteArray large = LargeMenuFile(50 * 1024 * 1024, 40);
    // Three line ends belong to the headers, and each remaining one must stand for one element.
    QTest::newRow("50 MB of short lines")
        << large << qsizetype(large.count("\r\n") - 3) << qsizetype(5);
    const qsizetype lineSize = 10 * 1024 * 1024;
    // The key and its = take 8 bytes, so a line of 10485760 bytes leaves a name of 10485752
    // characters. With no second line there are no elements.
    QTest::newRow("10 MB single line without line end")
        << "NAME_ID=" + QByteArray(lineSize - 8, 'n') << qsizetype(0) << lineSize - 8;
}

void TestMenuFile::loadsLargeFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, elementCount);
    QFETCH(qsizetype, nameSize);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"large.hmu"_s);
    QVERIFY(WriteFile(path, bytes));
    bytes.clear();

    MenuDocument loaded;
    FileError error;
    QVERIFY2(LoadMenuFile(path, &loaded, &error), qPrintable(error.systemText));
    QCOMPARE(loaded.NAME_ID.size(), nameSize);
    QCOMPARE(loaded.elements.size(), elementCount);
    if (elementCount > 0) {
        // The padding after each line's closing brace is dropped.
        QCOMPARE(loaded.elements.first(), u"Item 0   {page0.html}"_s);
        // Items are numbered from 0, so the last one carries the count minus one. Together with
        // the count, this shows that the file was read to its end.
        const QString last = QString::number(elementCount - 1);
        QCOMPARE(loaded.elements.last(), u"Item "_s + last + u"   {page"_s + last + u".html}"_s);
    }
}

// What the first bytes of a file tell of it: "no menu" only where no later
// byte could change its first three lines; a wrong "no menu" would let a web
// file replace a menu.
void TestMenuFile::toldByTheStart_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("noMenu");

    // The d after the third line end matters: it shows that the third line is over and that
    // further bytes can only add to later lines.
    QTest::newRow("three lines without a key") << QByteArray("a\r\nb\r\nc\r\nd") << true;
    QTest::newRow("a script's start") << QByteArray("// x\nvar a = 1;\nvar b = 2;\n\n") << true;
    QTest::newRow("a key in the third line") << QByteArray("a\r\nb\r\nTOP=1\r\nd") << false;
    // The next bytes could complete TO to TOP=, so the answer has to stay open.
    QTest::newRow("the third line runs to the end") << QByteArray("a\r\nb\r\nTO") << false;
    // A line end as the very last byte is not yet enough. The answer changes only when something
    // follows it, as in the first row.
    QTest::newRow("the third line's end is the last byte") << QByteArray("a\nb\nc\n") << false;
    QTest::newRow("a blank line, then one running to the end") << QByteArray("a\n\n   ") << false;
    QTest::newRow("fewer than three lines") << QByteArray("a\r\nb\r\n") << false;
    // An LF that comes later would still pair with the CR, since NULs are dropped, and so would
    // end the same third line. The explicit size keeps the NUL in the array.
    QTest::newRow("the third line's CR, then NULs to the end")
        << QByteArray("a\nb\nc\r\0\0", 7) << true;
    // Only two lines are over here, so a key could still arrive in the third.
    QTest::newRow("the second line's CR, then NULs to the end")
        << QByteArray("a\nb\r\0\0", 6) << false;
    // The encoder writes no byte-order mark by default, so the two mark bytes are put in front by
    // hand.
    const auto utf16 = [](const QString &text) -> QByteArray {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(encoder.encode(text));
    };
    QTest::newRow("UTF-16LE, three lines without a key") << utf16(u"a\nb\nc\nd"_s) << true;
    QTest::newRow("UTF-16LE, a key in the second line") << utf16(u"a\nLEFT=\nc\nd"_s) << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestMenuFile::toldByTheStart()
{
    QFETCH(QByteArray, start);
    QFETCH(bool, noMenu);

    QCOMPARE(StartRulesOutMenu(start), noMenu);
    // Whatever follows: a key, or a line end that would end the line
    // running to the start's end.
    if (noMenu) {
        // Added to the first row's start, the first ending puts TOP=1 on the fifth line and the
        // second turns d into d=1 on the fourth. Neither reaches the first three lines. Rows
        // expecting false are left out, because false only means that the start does not decide.
        for (const QByteArray &more : {QByteArray("\nTOP=1\r\n"), QByteArray("=1\r\n")})
            QVERIFY(!IsMenuText(QByteArray(start + more)));
    }
}

// The tests need no windows, so the main function is made without a GUI application. The moc file
// has to be included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestMenuFile)
#include "tst_menufile.moc"

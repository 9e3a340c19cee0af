/*
 * Checks the text list layer: splitting text into entries, decoding file bytes, encoding entries
 * and looking up KEY=value lines. Tables filled by the _data slots drive most tests, one run per
 * row, and these work in memory. The last test goes through a real file, writing entries and
 * reading them back. Reading and writing are not exact opposites: reading accepts several
 * encodings and line ends, while writing gives Windows-1251 with CR LF after every entry.
 */
#include "../common/testsupport.h"

#include "document/codepage.h"
#include "document/textlist.h"

#include <QBuffer>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using testsupport::ReadFile;

} // namespace

// Only lookupIgnoresTheLocale changes state outside its own function, the default locale, and it
// has to put that back for the tests that run after it.
class TestTextList : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void fromFileBytes_data();
    void fromFileBytes();
    void bytes_data();
    void bytes();
    void lookup_data();
    void lookup();
    void lookupIgnoresTheLocale();
    void saveAndReadBack();
};

void TestTextList::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");

    // A line end closes an entry and does not separate two. No text therefore gives no entries,
    // and a line end after the last entry adds none.
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("one line, no end") << u"abc"_s << QStringList{u"abc"_s};
    QTest::newRow("CR LF") << u"a\r\nb"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("lone CR") << u"a\rb"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("lone LF") << u"a\nb"_s << QStringList{u"a"_s, u"b"_s};
    // Only CR followed by LF forms a pair. In the other order each ends a line, which leaves an
    // empty entry between them.
    QTest::newRow("LF CR is two ends") << u"a\n\rb"_s << QStringList{u"a"_s, QString(), u"b"_s};
    QTest::newRow("final end adds nothing") << u"a\r\nb\r\n"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("final lone CR") << u"a\r"_s << QStringList{u"a"_s};
    QTest::newRow("only a line end") << u"\r\n"_s << QStringList{QString()};
    // The two LFs give two empty entries, the first CR ends a, and the CR LF after it ends one
    // more empty entry.
    QTest::newRow("empty lines kept")
        << u"\n\na\r\r\n"_s << QStringList{QString(), QString(), u"a"_s, QString()};
    QTest::newRow("mixed ends") << u"a\rb\nc\r\nd"_s << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    // The _s literal takes its length from the array, so the NUL is really part of the text and
    // does not cut it short.
    QTest::newRow("NUL dropped, the text goes on")
        << QString(u"ab\r\nc\0d\r\ne"_s) << QStringList{u"ab"_s, u"cd"_s, u"e"_s};
    QTest::newRow("NUL first") << QString(u"\0abc"_s) << QStringList{u"abc"_s};
    // The NUL must not part the pair: CR, NUL, LF is one line end. Counted as two, it would put an
    // empty entry between a and b.
    QTest::newRow("NUL between CR and LF") << QString(u"a\r\0\nb"_s) << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("blanks kept") << u"  a  \r\n\t"_s << QStringList{u"  a  "_s, u"\t"_s};
}

void TestTextList::split()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    QCOMPARE(SplitTextList(text), entries);
}

// A byte-order mark names the encoding; without one the bytes are
// Windows-1251. Control characters make binary data from one in ten on.
void TestTextList::fromFileBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("binary");

    QTest::newRow("Windows-1251") << QByteArray("\xcc\xe5\xed\xfe\r\nb")
                                  << QStringList{u"Меню"_s, u"b"_s} << false;
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF\xD0\x9C\r\n\xE4\xB8\xAD")
                                << QStringList{u"М"_s, u"中"_s} << false;
    // The literal is split because a hex escape takes in every hex digit that follows, and the a
    // would become part of \xBF. The lone lead byte D0 has no second byte and gives one U+FFFD.
    QTest::newRow("UTF-8 mark, a broken sequence") << QByteArray("\xEF\xBB\xBF"
                                                                 "a\xD0")
                                                   << QStringList{u"a\uFFFD"_s} << false;
    // The size is given because the zero high bytes would otherwise end the array early. 1C 04 is
    // U+041C with its low byte first.
    QTest::newRow("UTF-16LE mark")
        << QByteArray("\xFF\xFE\x1C\x04\r\0\n\0b\0", 10) << QStringList{u"М"_s, u"b"_s} << false;
    // Half a character is dropped, as a NUL is, not read as one.
    QTest::newRow("UTF-16BE mark, an odd byte at the end")
        << QByteArray("\xFE\xFF\x04\x1C\0\n\0b\0", 9) << QStringList{u"М"_s, u"b"_s} << false;
    // The z is half a character after a finished line. It is dropped and must not open a second
    // entry either.
    QTest::newRow("UTF-16LE mark, an odd byte after a line end") << QByteArray("\xFF\xFE"
                                                                               "a\0\r\0\n\0z",
                                                                               9)
                                                                 << QStringList{u"a"_s} << false;
    // Only the first mark is taken off. The second is kept as the character U+FEFF at the start of
    // the entry.
    QTest::newRow("a second mark is text")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QStringList{u"\uFEFFx"_s} << false;
    // The control characters are counted in the decoded text: one NUL among three characters is
    // more than one in ten. The zero high bytes of a and b do not count, or ordinary UTF-16 text
    // would look binary.
    QTest::newRow("NUL dropped after the mark too") << QByteArray("\xFF\xFE"
                                                                  "a\0\0\0b\0",
                                                                  8)
                                                    << QStringList{u"ab"_s} << true;
    // Nine letters and one control character make exactly one in ten, the lowest share that counts
    // as binary. The next row has ten letters, so one in eleven, and stays text.
    QTest::newRow("one control character in ten: binary")
        << QByteArray("abcdefghi\x01") << QStringList{u"abcdefghi\x01"_s} << true;
    QTest::newRow("one in eleven: text")
        << QByteArray("abcdefghij\x01") << QStringList{u"abcdefghij\x01"_s} << false;
    QTest::newRow("tabs and line ends are text")
        << QByteArray("\t\t\r\n\t\n") << QStringList{u"\t\t"_s, u"\t"_s} << false;
    QTest::newRow("a form feed is text")
        << QByteArray("\fNAME_ID=M") << QStringList{u"\fNAME_ID=M"_s} << false;
    // Two of four characters are NULs. The share is taken before they are dropped, since the
    // remaining ab would pass as text. The entries are returned even when the flag is set.
    QTest::newRow("NULs count, though dropped")
        << QByteArray("ab\0\0", 4) << QStringList{u"ab"_s} << true;
}

void TestTextList::fromFileBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QFETCH(bool, binary);
    // Starting from the opposite of the expected answer makes the test fail if the call leaves the
    // flag unset.
    bool looksBinary = !binary;
    QCOMPARE(TextListFromFileBytes(bytes, &looksBinary), entries);
    QCOMPARE(looksBinary, binary);
}

void TestTextList::bytes_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty list") << QStringList() << QByteArray();
    // An empty entry still gets its line end, which keeps a list of one empty entry apart from an
    // empty list.
    QTest::newRow("one empty entry") << QStringList{QString()} << QByteArray("\r\n");
    QTest::newRow("CR LF after every entry")
        << QStringList{u"a"_s, u"b"_s} << QByteArray("a\r\nb\r\n");
    // A line end inside an entry is written as it is. These bytes equal those of the row above, so
    // reading them back gives two entries, not one.
    QTest::newRow("entry with its own CR LF")
        << QStringList{u"a\r\nb"_s} << QByteArray("a\r\nb\r\n");
    QTest::newRow("Cyrillic is one byte a letter")
        << QStringList{u"Меню ёЁ"_s} << QByteArray("\xcc\xe5\xed\xfe \xb8\xa8\r\n");
    QTest::newRow("code page punctuation") << QStringList{u"€ №"_s} << QByteArray("\x88 \xb9\r\n");
    QTest::newRow("outside the code page")
        << QStringList{u"a中b"_s} << QByteArray("a&#20013;b\r\n");
    // The two UTF-16 units are joined before the number is written: 0x1F600 is 128512.
    QTest::newRow("outside the BMP, one reference")
        << QStringList{u"x\U0001F600y"_s} << QByteArray("x&#128512;y\r\n");
    QTest::newRow("Latin letter not in the code page")
        << QStringList{u"café"_s} << QByteArray("caf&#233;\r\n");
    // Only characters outside the code page turn into references. Escaping the ampersand would
    // change text the user typed.
    QTest::newRow("ampersand stays as typed") << QStringList{u"a&b"_s} << QByteArray("a&b\r\n");
}

void TestTextList::bytes()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, bytes);
    QCOMPARE(TextListBytes(entries), bytes);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(WriteTextList(&buffer, entries));
    QCOMPARE(buffer.data(), bytes);
}

void TestTextList::lookup_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // The same three header lines serve a key that is there and one that is not.
    const QStringList header{u"NAME_ID=Menu1"_s, u"LEFT=10"_s, u"TOP=20"_s};
    QTest::newRow("found") << header << u"LEFT"_s << u"10"_s;
    QTest::newRow("letter case ignored")
        << QStringList{u"name_id=abc"_s} << u"NAME_ID"_s << u"abc"_s;
    QTest::newRow("first entry wins") << QStringList{u"TOP=1"_s, u"top=2"_s} << u"TOP"_s << u"1"_s;
    QTest::newRow("value keeps further =")
        << QStringList{u"NAME_ID=a=b"_s} << u"NAME_ID"_s << u"a=b"_s;
    QTest::newRow("value untrimmed") << QStringList{u"LEFT= 5 "_s} << u"LEFT"_s << u" 5 "_s;
    // The text before the = is compared whole and untrimmed, so neither a longer key nor a leading
    // blank matches LEFT.
    QTest::newRow("key must match whole")
        << QStringList{u"LEFTX=1"_s, u" LEFT=2"_s} << u"LEFT"_s << QString();
    QTest::newRow("entries without = passed over")
        << QStringList{u"LEFT"_s, u"LEFT=3"_s} << u"LEFT"_s << u"3"_s;
    // A missing key gives an empty string, so a caller can't tell it from a key with an empty
    // value.
    QTest::newRow("missing key") << header << u"WIDTH"_s << QString();
    // An empty key is not refused: it matches an entry with nothing before its =.
    QTest::newRow("empty key") << QStringList{u"=x"_s} << QString() << u"x"_s;
    QTest::newRow("Cyrillic key, case folded") << QStringList{u"имя=1"_s} << u"ИМЯ"_s << u"1"_s;
}

void TestTextList::lookup()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(LookupTextListValue(entries, key), value);
}

void TestTextList::lookupIgnoresTheLocale()
{
    // In a Turkish locale, upper-casing "i" gives a dotted capital; the
    // look-up must still find NAME_ID written in lower case.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QString value = LookupTextListValue({u"name_id=abc"_s, u"left=1"_s}, u"NAME_ID");
    // The locale is restored before the comparison, because a failing QCOMPARE returns at once and
    // would leave the Turkish locale set for later tests.
    QLocale::setDefault(previous);
    QCOMPARE(value, u"abc"_s);
}

void TestTextList::saveAndReadBack()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"list.txt"_s);
    // The empty entry and the trailing blanks would be lost if either direction skipped empty
    // lines or trimmed.
    const QStringList entries{u"Пункт"_s, QString(), u"tail  "_s};
    FileError error;
    QVERIFY2(SaveTextList(path, entries, &error), qPrintable(error.systemText));
    QCOMPARE(ReadFile(path), QByteArray("\xcf\xf3\xed\xea\xf2\r\n\r\ntail  \r\n"));

    // The old entry must be gone afterwards: reading replaces the list and does not append to it.
    QStringList read{u"old"_s};
    QVERIFY2(ReadTextList(path, &read, &error), qPrintable(error.systemText));
    QCOMPARE(read, entries);

    // An empty list writes an empty file.
    QVERIFY(SaveTextList(path, {}, &error));
    // The path held three entries until now, so this also shows that saving replaces the old
    // contents.
    QCOMPARE(ReadFile(path), QByteArray());
}

QTEST_GUILESS_MAIN(TestTextList)
#include "tst_textlist.moc"

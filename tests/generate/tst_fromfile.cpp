// The web files made straight from a menu file's bytes, as tessarin-cli
// makes them (MenuFileText, never a document), against the same files made
// from the document the loader reads from those bytes; every byte of the
// code page; the chunks the bytes are handed on in.

#include "../common/oddmenus.h"

#include "document/codepage.h"
#include "document/menufile.h"
#include "document/menureader.h"
#include "document/textlist.h"
#include "generate/markupscript.h"
#include "generate/modern/modernprofile.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

enum class Profile { Classic, Modern };

QByteArray FromFile(const QByteArray &bytes, Profile profile, qsizetype chunkSize)
{
    MenuFileText menu;
    FileError error;
    if (!menu.read(bytes, &error))
        return "<refused: " + error.systemText.toUtf8() + '>';
    QByteArray written;
    const ByteChunkWriter collect = [&written](QByteArrayView chunk) {
        written.append(chunk);
        return true;
    };
    const bool ok = profile == Profile::Classic ? WriteMenuMarkupScript(menu, collect, chunkSize)
                                                : WriteModernMarkupScript(menu, collect, chunkSize);
    return ok ? written : QByteArray("<failed>");
}

QByteArray FromDocument(const QByteArray &bytes, Profile profile)
{
    const MenuDocument document = MenuDocumentFromLines(TextListFromFileBytes(bytes));
    return profile == Profile::Classic ? MenuMarkupScriptBytes(document)
                                       : ModernMarkupScriptBytes(document);
}

QByteArray Header()
{
    return "NAME_ID=M\r\nLEFT=0\r\nTOP=0\r\n";
}

QByteArray Encoded(QStringConverter::Encoding encoding, const QString &text)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// The bytes between the markup's anchor tags (classic) or of the first
// item's caption string (modern), for a one-element menu.
QByteArray CaptionIn(const QByteArray &script, Profile profile)
{
    if (profile == Profile::Classic) {
        const qsizetype start = script.indexOf("ID=\"menus_link\">") + 16;
        return script.mid(start, script.indexOf("</A>' + \r\n'    </TD>", start) - start);
    }
    const qsizetype start = script.indexOf("\n    [\"") + 7;
    return script.mid(start, script.indexOf("\", \"", start) - start);
}

} // namespace

Q_DECLARE_METATYPE(Profile)

namespace {

// A row for each profile.
void ProfileRows()
{
    QTest::addColumn<Profile>("profile");
    QTest::newRow("classic") << Profile::Classic;
    QTest::newRow("modern") << Profile::Modern;
}

} // namespace

class TestFromFile : public QObject
{
    Q_OBJECT

private slots:
    void sameAsFromTheDocument_data();
    void sameAsFromTheDocument();
    void everyByteOfTheCodePage_data();
    void everyByteOfTheCodePage();
    void chunks_data();
    void chunks();
};

void TestFromFile::sameAsFromTheDocument_data()
{
    QTest::addColumn<QByteArray>("bytes");

    for (const testsupport::OddInput &input : testsupport::OddInputs())
        QTest::newRow(input.name) << input.bytes;
    QTest::newRow("example menu") << QByteArray(
        "NAME_ID=Menu1\r\nLEFT=10\r\nTOP=20\r\nHome   {index.html}\r\n"
        "News   {news.html}\r\n");
    QTest::newRow("no elements") << QByteArray("NAME_ID=M\r\nLEFT=0");
    QTest::newRow("escapes everywhere")
        << QByteArray("NAME_ID=a'b\\\"c\r\nLEFT=\"1'\r\nTOP=\\\r\nWhat's \"new\"   {a\"b'c\\d.html}"
                      "\r\n<b>x</b>   {}\r\n");
    QTest::newRow("lines the loader mends")
        << Header() + "\r\n\r\nJust text\r\nNo brace   {x\r\na}b   {c}\r\nA   {x}y}\r\n   {}\r\n";
    QTest::newRow("keys among the elements, the first of each counts")
        << QByteArray("a\r\nb\r\nTOP=1\r\nLEFT=2   {x}\r\nNAME_ID=3\r\nTOP=4\r\n");
    QTest::newRow("NULs between CR and LF and at the end") << Header() + "Home   {index.html}\r"
            + QByteArray(3, '\0') + "\nNews   {news.html}\r\n" + "Contacts   {contacts.html}\r\n"
            + QByteArray(2, '\0');
    QTest::newRow("NULs inside the separator")
        << Header() + "A " + QByteArray(1, '\0') + "  {a}\r\n";
    const QString text =
        u"NAME_ID=Меню\r\nLEFT=1\r\nTOP=2\r\nДом   {а.html}\r\n中 😀 \u2028   {x\"y.html}\r\n"_s;
    QTest::newRow("UTF-8") << "\xEF\xBB\xBF" + text.toUtf8();
    QTest::newRow("UTF-8, a broken sequence before the separator")
        << "\xEF\xBB\xBF" + Header() + "a\xE2\x82   {\xF0\x9F}\r\n";
    QTest::newRow("UTF-16LE") << "\xFF\xFE" + Encoded(QStringConverter::Utf16LE, text);
    QTest::newRow("UTF-16BE, a lone surrogate")
        << "\xFE\xFF" + Encoded(QStringConverter::Utf16BE, text) + QByteArray("\xD8\x00\0a", 4);
    // Long values go in pieces; a piece never ends inside a surrogate pair.
    const QString pair = u"😀"_s;
    QTest::newRow("UTF-16, a pair across a piece of a long caption") << "\xFF\xFE"
            + Encoded(QStringConverter::Utf16LE,
                      u"NAME_ID=M\r\nLEFT=0\r\nTOP=0\r\n"_s + QString(65535, u'x') + pair
                          + QString(70000, u'\'') + u"   {"_s + QString(140000, u'"') + u"}"_s);
    QTest::newRow("a 300 kB caption of escapes") << Header() + QByteArray(100000, '\'')
            + QByteArray(100000, '\\') + QByteArray(100000, '\xe9') + "   {"
            + QByteArray(200000, '"') + "}\r\n";
}

// Both profiles, and chunks from one byte to the usual size: the file's own
// path writes exactly what the document's does.
void TestFromFile::sameAsFromTheDocument()
{
    QFETCH(QByteArray, bytes);
    for (Profile profile : {Profile::Classic, Profile::Modern}) {
        const QByteArray expected = FromDocument(bytes, profile);
        for (qsizetype chunkSize : {qsizetype(1), qsizetype(4096), MarkupScriptChunkSize}) {
            const QByteArray written = FromFile(bytes, profile, chunkSize);
            QVERIFY2(written == expected,
                     qPrintable(u"profile %1, chunks of %2: %3 bytes against %4"_s.arg(int(profile))
                                    .arg(chunkSize)
                                    .arg(written.size())
                                    .arg(expected.size())));
        }
    }
}

// Each byte a caption can hold is written as the code page has it: in the
// classic file the byte itself (0x98, which the code page leaves
// unassigned, included: read as U+0098, it is written back as 0x98), in
// the modern file the character the platform's converter reads in it, as
// UTF-8.
void TestFromFile::everyByteOfTheCodePage_data()
{
    ProfileRows();
}

void TestFromFile::everyByteOfTheCodePage()
{
    QFETCH(Profile, profile);
    QStringDecoder platform("windows-1251");
    for (int value = 1; value < 256; ++value) {
        const char byte = char(value);
        if (byte == '\r' || byte == '\n')
            continue;
        const QByteArray bytes = Header() + QByteArray(1, byte) + "   {x}\r\n";
        const QByteArray written = FromFile(bytes, profile, MarkupScriptChunkSize);
        QByteArray expected;
        if (profile == Profile::Classic) {
            expected = byte == '\'' ? "\\'" : byte == '\\' ? "\\\\" : QByteArray(1, byte);
        } else {
            AppendJsonString(&expected, QString(platform.decode(QByteArrayView(&byte, 1))));
            expected = expected.mid(1).chopped(1);
        }
        QVERIFY2(CaptionIn(written, profile) == expected,
                 qPrintable(u"byte 0x"_s + QString::number(value, 16) + u": "_s
                            + QString::fromLatin1(CaptionIn(written, profile).toHex())));
        QCOMPARE(written, FromDocument(bytes, profile));
    }
}

// The bytes come in chunks of about the chunk size (the last may be
// shorter), which add up to the file; a writer that fails is not called
// again and the write fails.
void TestFromFile::chunks_data()
{
    ProfileRows();
}

void TestFromFile::chunks()
{
    QFETCH(Profile, profile);
    const QByteArray bytes = testsupport::LargeMenuFile(3 * 1024 * 1024, 60);
    MenuFileText menu;
    QVERIFY(menu.read(bytes));
    const auto write = [&](const ByteChunkWriter &writer) {
        return profile == Profile::Classic ? WriteMenuMarkupScript(menu, writer, 100000)
                                           : WriteModernMarkupScript(menu, writer, 100000);
    };

    QList<qsizetype> sizes;
    QByteArray whole;
    QVERIFY(write([&](QByteArrayView chunk) {
        sizes << chunk.size();
        whole.append(chunk);
        return true;
    }));
    QCOMPARE(whole, FromDocument(bytes, profile));
    QVERIFY(sizes.size() > 5);
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        QVERIFY(sizes.at(i) <= 100000 + ChunkedOutput::MaxReserve);
        QVERIFY(i == sizes.size() - 1 || sizes.at(i) >= 100000);
    }

    int calls = 0;
    QVERIFY(!write([&calls](QByteArrayView) { return ++calls < 2; }));
    QCOMPARE(calls, 2);
}

QTEST_GUILESS_MAIN(TestFromFile)
#include "tst_fromfile.moc"

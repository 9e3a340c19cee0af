// The text-list cutting rules on arbitrary text, checked against a second,
// simpler reading of the same rules, and the text list's trip through the
// file bytes.

#include "fuzzcheck.h"

#include "document/codepage.h"
#include "document/textlist.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The rules restated the slow way: every NUL is dropped; CR LF and a lone CR
// become LF; cut at every LF; a final line end adds no entry.
QStringList ReferenceSplit(QString text)
{
    text.remove(QChar(u'\0'));
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    if (text.isEmpty())
        return {};
    QStringList entries = text.split(u'\n');
    if (text.endsWith(u'\n'))
        entries.removeLast();
    return entries;
}

// Asks the platform's converter itself, not our tables: a code point the
// code page holds encodes to one byte that decodes back to it.
bool ReferenceEncodable(char32_t codePoint)
{
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder.encode(QString::fromUcs4(&codePoint, 1));
    if (encoder.hasError() || bytes.size() != 1)
        return false;
    QStringDecoder decoder("windows-1251");
    const QString back = decoder.decode(bytes);
    return back.size() == 1 && back.at(0).unicode() == codePoint;
}

// Every code point EncodeCp1251 cannot write as one byte becomes "&#N;";
// half a surrogate pair stands for U+FFFD.
QString ReferenceCp1251RoundTrip(QStringView text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t cp = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()
            && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        } else if (text.at(i).isSurrogate()) {
            cp = QChar::ReplacementCharacter;
        }
        if (cp < 0x80 || ReferenceEncodable(cp))
            out += QString::fromUcs4(&cp, 1);
        else
            out += u"&#"_s + QString::number(uint(cp)) + u';';
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses how the rest becomes text: as a file's
    // Windows-1251 bytes, or as raw UTF-16 (which reaches characters, lone
    // surrogates included, that no file can hold).
    const bool fromFile = (data[0] & 1) == 0;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    QString text;
    if (fromFile) {
        text = DecodeCp1251(bytes);
    } else {
        text.resize(bytes.size() / 2);
        std::memcpy(text.data(), bytes.data(), size_t(text.size()) * sizeof(QChar));
    }

    const QStringList entries = SplitTextList(text);
    FUZZ_CHECK(entries == ReferenceSplit(text), "cutting agrees with the reference reading");
    if (fromFile) {
        // A file's bytes: after a byte-order mark in its encoding, as the
        // platform's converter reads it, else Windows-1251.
        QString fileText = text;
        const std::pair<QByteArrayView, QStringConverter::Encoding> marks[] = {
            {"\xEF\xBB\xBF", QStringConverter::Utf8},
            {"\xFF\xFE", QStringConverter::Utf16LE},
            {"\xFE\xFF", QStringConverter::Utf16BE}};
        for (const auto &[mark, encoding] : marks) {
            if (bytes.startsWith(mark)) {
                QStringDecoder decoder(encoding,
                                       QStringConverter::Flag::ConvertInitialBom
                                           | QStringConverter::Flag::Stateless);
                QByteArrayView body = bytes.sliced(mark.size());
                // UTF-16's odd last byte is half a character: dropped.
                if (encoding != QStringConverter::Utf8)
                    body = body.first(body.size() & ~qsizetype(1));
                fileText = decoder.decode(body);
                break;
            }
        }
        FUZZ_CHECK(TextListFromFileBytes(bytes) == ReferenceSplit(fileText),
                   "a file's bytes give the entries of the text they hold");
    }
    for (const QString &entry : entries) {
        FUZZ_CHECK(!entry.contains(u'\r') && !entry.contains(u'\n')
                       && !entry.contains(QChar(u'\0')),
                   "no entry holds a line end or a NUL");
    }

    // Written and read back, the list keeps its entries; text the code page
    // holds comes back exactly, anything else as character references.
    const QByteArray written = TextListBytes(entries);
    FUZZ_CHECK(entries.isEmpty() == written.isEmpty(), "an empty list and only it gives no bytes");
    FUZZ_CHECK(written.isEmpty() || written.endsWith("\r\n"), "the last entry ends with CR LF");
    const QStringList reread = SplitTextList(DecodeCp1251(written));
    FUZZ_CHECK(reread.size() == entries.size(), "writing adds or loses no line");
    for (qsizetype i = 0; i < entries.size(); ++i)
        FUZZ_CHECK(reread.at(i) == ReferenceCp1251RoundTrip(entries.at(i)),
                   "entry survives the file");
    if (fromFile)
        FUZZ_CHECK(reread == entries, "text read from a file is written back unchanged");
    return 0;
}

#include "codepage.h"

#include <QStringDecoder>

#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr const char *CodePageName = "windows-1251";

// Both directions of the code page as plain tables, filled once from the
// platform's decoder (so the mapping is Qt's, not one of ours). Encoding and
// decoding then cost a table look-up per character: every file the program
// reads or writes passes through here.
struct CodePageTables
{
    std::array<char16_t, 256> toUnicode{};
    // The byte for each BMP character the code page holds; 0 for the rest
    // (U+0000 itself is ASCII and never looked up).
    std::array<unsigned char, 0x10000> fromUnicode{};
};

const CodePageTables &Tables()
{
    static const CodePageTables tables = [] {
        CodePageTables result;
        QStringDecoder decoder(CodePageName);
        // Without the code page every file would be read as empty and written
        // without its text: better not to run at all.
        if (!decoder.isValid())
            qFatal("The Windows-1251 text converter is not available in this Qt build");
        for (int byte = 0; byte < 256; ++byte) {
            const char c = char(byte);
            const QString decoded = decoder.decode(QByteArrayView(&c, 1));
            const bool mapped = decoded.size() == 1 && decoded.at(0) != QChar::ReplacementCharacter;
            result.toUnicode[byte] = mapped ? decoded.at(0).unicode()
                                            : char16_t(QChar::ReplacementCharacter);
            if (mapped && byte >= 0x80 && result.fromUnicode[decoded.at(0).unicode()] == 0)
                result.fromUnicode[decoded.at(0).unicode()] = static_cast<unsigned char>(byte);
        }
        return result;
    }();
    return tables;
}

} // namespace

bool IsCp1251Encodable(char32_t codePoint)
{
    // The code page's lower half is ASCII.
    return codePoint < 0x80 || (codePoint < 0x10000 && Tables().fromUnicode[codePoint] != 0);
}

char *WriteCp1251(char *out, const char16_t *begin, const char16_t *end)
{
    const CodePageTables &tables = Tables();
    for (const char16_t *unit = begin; unit != end; ++unit) {
        // Scripts are mostly ASCII: take it four units at a time.
        while (end - unit >= 4) {
            quint64 four;
            std::memcpy(&four, unit, sizeof four);
            if (four & Q_UINT64_C(0xFF80FF80FF80FF80))
                break;
            for (int k = 0; k < 4; ++k)
                out[k] = char(unit[k]);
            out += 4;
            unit += 4;
        }
        if (unit == end)
            break;
        if (*unit < 0x80) {
            *out++ = char(*unit);
            continue;
        }
        if (const unsigned char byte = tables.fromUnicode[*unit]; byte != 0) {
            *out++ = char(byte);
            continue;
        }
        char32_t codePoint = *unit;
        if (QChar::isHighSurrogate(*unit) && end - unit > 1 && QChar::isLowSurrogate(unit[1])) {
            codePoint = QChar::surrogateToUcs4(unit[0], unit[1]);
            ++unit;
        } else if (QChar::isSurrogate(*unit)) {
            codePoint = QChar::ReplacementCharacter; // half a character stands for nothing
        }
        // "&#" decimal ";": at most 7 digits, written from the back.
        char digits[8];
        char *first = digits + sizeof digits;
        do {
            *--first = char('0' + codePoint % 10);
            codePoint /= 10;
        } while (codePoint != 0);
        *out++ = '&';
        *out++ = '#';
        const size_t count = size_t(digits + sizeof digits - first);
        std::memcpy(out, first, count);
        out += count;
        *out++ = ';';
    }
    return out;
}

void AppendCp1251(QByteArray *out, QStringView text)
{
    // In pieces, so that the room made ahead stays small; a piece never
    // ends between the halves of a surrogate pair.
    constexpr qsizetype Piece = 64 * 1024;
    const char16_t *unit = text.utf16();
    const char16_t *const end = unit + text.size();
    while (unit != end) {
        const char16_t *pieceEnd = end - unit > Piece ? unit + Piece : end;
        if (pieceEnd != end && QChar::isHighSurrogate(pieceEnd[-1]))
            ++pieceEnd;
        const qsizetype at = out->size();
        out->resize(at + (pieceEnd - unit) * Cp1251MaxBytesPerUnit);
        out->truncate(WriteCp1251(out->data() + at, unit, pieceEnd) - out->constData());
        unit = pieceEnd;
    }
}

QChar Cp1251Character(unsigned char byte)
{
    return QChar(Tables().toUnicode[byte]);
}

QByteArray EncodeCp1251(QStringView text)
{
    QByteArray out;
    AppendCp1251(&out, text);
    return out;
}

QString DecodeCp1251(QByteArrayView bytes)
{
    const CodePageTables &tables = Tables();
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *units = text.data();
    const unsigned char *data = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        units[i] = QChar(tables.toUnicode[data[i]]);
    return text;
}

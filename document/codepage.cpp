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

void AppendCp1251(QByteArray &out, QStringView text)
{
    const CodePageTables &tables = Tables();
    // One byte per UTF-16 unit, unless a character reference needs more.
    qsizetype written = out.size();
    out.resize(written + text.size());
    char *bytes = out.data();
    const QChar *units = text.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        // Scripts are mostly ASCII: take it four units at a time.
        while (i + 4 <= size) {
            quint64 four;
            std::memcpy(&four, units + i, sizeof four);
            if (four & Q_UINT64_C(0xFF80FF80FF80FF80))
                break;
            for (int k = 0; k < 4; ++k)
                bytes[written + k] = char(units[i + k].unicode());
            written += 4;
            i += 4;
        }
        if (i == size)
            break;
        const char16_t unit = units[i].unicode();
        if (unit < 0x80) {
            bytes[written++] = char(unit);
            continue;
        }
        const unsigned char byte = tables.fromUnicode[unit];
        if (byte != 0) {
            bytes[written++] = char(byte);
            continue;
        }
        char32_t codePoint = unit;
        qsizetype width = 1;
        if (QChar::isHighSurrogate(unit) && i + 1 < size && units[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(unit, units[i + 1].unicode());
            width = 2;
        } else if (QChar::isSurrogate(unit)) {
            codePoint = QChar::ReplacementCharacter; // half a character stands for nothing
        }
        const QByteArray reference = "&#" + QByteArray::number(uint(codePoint)) + ';';
        out.resize(out.size() + reference.size() - width);
        bytes = out.data();
        std::memcpy(bytes + written, reference.constData(), size_t(reference.size()));
        written += reference.size();
        i += width - 1;
    }
    out.resize(written);
}

QByteArray EncodeCp1251(QStringView text)
{
    QByteArray out;
    AppendCp1251(out, text);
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

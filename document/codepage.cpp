#include "codepage.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace {

constexpr const char *CodePageName = "windows-1251";

// The set of characters the code page holds, taken from the decoder itself
// (so it is the platform's table, not one of ours). A character outside this
// set is written as a character reference rather than passed to the encoder,
// which would otherwise substitute a best-fit or a replacement byte.
const QHash<char32_t, char> &EncodableCharacters()
{
    static const QHash<char32_t, char> table = [] {
        QHash<char32_t, char> result;
        QStringDecoder decoder(CodePageName);
        // Without the code page every file would be read as empty and written
        // without its text: better not to run at all.
        if (!decoder.isValid())
            qFatal("The Windows-1251 text converter is not available in this Qt build");
        for (int byte = 1; byte < 256; ++byte) {
            const char c = char(byte);
            const QString decoded = decoder.decode(QByteArrayView(&c, 1));
            if (decoded.size() == 1 && decoded.at(0) != QChar::ReplacementCharacter)
                result.insert(decoded.at(0).unicode(), c);
        }
        return result;
    }();
    return table;
}

} // namespace

bool IsCp1251Encodable(char32_t codePoint)
{
    // The code page's lower half is ASCII.
    return codePoint < 0x80 || EncodableCharacters().contains(codePoint);
}

QByteArray EncodeCp1251(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    QStringEncoder encoder(CodePageName);
    qsizetype runStart = 0;
    qsizetype i = 0;
    auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            out += QByteArray(encoder.encode(text.mid(runStart, end - runStart)));
    };
    while (i < text.size()) {
        char32_t cp = text.at(i).unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size()
            && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            width = 2;
        } else if (QChar::isSurrogate(cp)) {
            cp = QChar::ReplacementCharacter; // half a character stands for nothing
        }
        if (!IsCp1251Encodable(cp)) {
            flushRun(i);
            out += "&#" + QByteArray::number(uint(cp)) + ';';
            runStart = i + width;
        }
        i += width;
    }
    flushRun(text.size());
    return out;
}

QString DecodeCp1251(QByteArrayView bytes)
{
    QStringDecoder decoder(CodePageName);
    if (!decoder.isValid())
        qFatal("The Windows-1251 text converter is not available in this Qt build");
    return decoder.decode(bytes);
}

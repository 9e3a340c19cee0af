#include "modernprofile.h"

#include "document/codepage.h"
#include "document/elementline.h"
#include "document/menufile.h"
#include "generate/banner.h"

#include "modern_behaviour.h"
#include "modern_style.h"

#include <QtAlgorithms>

#include <array>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TESSARIN_SSE2 1
#endif

using namespace Qt::StringLiterals;

namespace {

// The most bytes one UTF-16 unit becomes in a JSON string: "\u2028".
constexpr qsizetype JsonMaxBytesPerUnit = 6;

char *WriteHexEscape(char *out, char16_t unit)
{
    static constexpr char digits[] = "0123456789abcdef";
    const char escape[] = {'\\',
                           'u',
                           digits[(unit >> 12) & 0xf],
                           digits[(unit >> 8) & 0xf],
                           digits[(unit >> 4) & 0xf],
                           digits[unit & 0xf]};
    std::memcpy(out, escape, sizeof escape);
    return out + sizeof escape;
}

// The characters of AppendJsonString's string (without its quotes) written
// at out, which has room for JsonMaxBytesPerUnit bytes per unit; returns the
// end of what was written.
char *WriteJsonText(char *out, QStringView value)
{
    const char16_t *unit = value.utf16();
    const char16_t *const end = unit + value.size();
    for (; unit != end; ++unit) {
        const char16_t c = *unit;
        if (c < 0x80) {
            if (c >= 0x20 && c != u'"' && c != u'\\') {
                *out++ = char(c);
                continue;
            }
            switch (c) {
            case u'"':
                *out++ = '\\';
                *out++ = '"';
                break;
            case u'\\':
                *out++ = '\\';
                *out++ = '\\';
                break;
            case u'\b':
                *out++ = '\\';
                *out++ = 'b';
                break;
            case u'\f':
                *out++ = '\\';
                *out++ = 'f';
                break;
            case u'\n':
                *out++ = '\\';
                *out++ = 'n';
                break;
            case u'\r':
                *out++ = '\\';
                *out++ = 'r';
                break;
            case u'\t':
                *out++ = '\\';
                *out++ = 't';
                break;
            default:
                out = WriteHexEscape(out, c);
            }
        } else if (c < 0x800) {
            *out++ = char(0xc0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3f));
        } else if (QChar::isHighSurrogate(c) && end - unit > 1 && QChar::isLowSurrogate(unit[1])) {
            const char32_t point = QChar::surrogateToUcs4(c, *++unit);
            *out++ = char(0xf0 | (point >> 18));
            *out++ = char(0x80 | ((point >> 12) & 0x3f));
            *out++ = char(0x80 | ((point >> 6) & 0x3f));
            *out++ = char(0x80 | (point & 0x3f));
        } else if (QChar::isSurrogate(c) || c == 0x2028 || c == 0x2029) {
            // A lone surrogate has no UTF-8 form; the two separators end a
            // line in older script engines.
            out = WriteHexEscape(out, c);
        } else {
            *out++ = char(0xe0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3f));
            *out++ = char(0x80 | (c & 0x3f));
        }
    }
    return out;
}

// What each Windows-1251 byte becomes in a JSON string, made once by
// writing the character it stands for through WriteJsonText.
struct JsonByteTable
{
    struct Entry
    {
        char bytes[8];
        qsizetype size;
    };
    std::array<Entry, 256> entries;
};

const JsonByteTable &JsonBytes()
{
    static const JsonByteTable table = [] {
        JsonByteTable result;
        for (int byte = 0; byte < 256; ++byte) {
            const QChar c = Cp1251Character(static_cast<unsigned char>(byte));
            JsonByteTable::Entry &entry = result.entries[byte];
            entry.size = WriteJsonText(entry.bytes, QStringView(&c, 1)) - entry.bytes;
        }
        return result;
    }();
    return table;
}

// WriteJsonText for a value given as Windows-1251 bytes (no NUL among them).
char *WriteJsonText(char *out, QByteArrayView cp1251)
{
    const JsonByteTable::Entry *entries = JsonBytes().entries.data();
    const unsigned char *byte = reinterpret_cast<const unsigned char *>(cp1251.data());
    const unsigned char *const end = byte + cp1251.size();
    while (byte != end) {
#ifdef TESSARIN_SSE2
        // Printable ASCII but '"' and '\' stands as it is: sixteen bytes at
        // a time while they last (stored whole: the room holds them).
        if (end - byte >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(byte));
            const __m128i printable =
                _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                              _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
                                 _mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F))); // signed: 0x20 to 0x7F
            const uint plain = uint(_mm_movemask_epi8(printable));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), v);
            if (plain == 0xFFFF) {
                byte += 16;
                out += 16;
                continue;
            }
            const int run = qCountTrailingZeroBits(~plain);
            byte += run;
            out += run;
        }
#endif
        // The rest through the table, up to the next printable ASCII byte.
        do {
            const JsonByteTable::Entry &entry = entries[*byte++];
            std::memcpy(out, entry.bytes, sizeof entry.bytes);
            out += entry.size;
        } while (byte != end && (*byte >= 0x80 || *byte < 0x20 || *byte == '"' || *byte == '\\'));
    }
    return out;
}

// The modern markup script, made straight into a chunked output.
class ModernMarkupWriter : public MenuElementSink
{
public:
    explicit ModernMarkupWriter(ChunkedOutput &out)
        : m_out(out)
    {
    }

    template <typename Text>
    void string(Text value)
    {
        m_out.append("\"");
        WriteInPieces(m_out, value, JsonMaxBytesPerUnit,
                      [](char *at, Text piece) { return WriteJsonText(at, piece); });
        m_out.append("\"");
    }

    bool element(const Cp1251Element &element) override
    {
        item(QByteArrayView(element.caption(), element.captionSize),
             QByteArrayView(element.link(), element.linkSize));
        return !m_out.failed();
    }
    bool element(const Utf16Element &element) override
    {
        item(QStringView(element.caption(), element.captionSize),
             QStringView(element.link(), element.linkSize));
        return !m_out.failed();
    }

    bool anyItem() const { return m_items > 0; }

private:
    template <typename Text>
    void item(Text caption, Text link)
    {
        if (m_items++ == 0)
            m_out.append("\n    [");
        else
            m_out.append(",\n    [");
        string(caption);
        m_out.append(", ");
        string(link);
        m_out.append("]");
        m_out.pieceDone();
    }

    ChunkedOutput &m_out;
    qsizetype m_items = 0;
};

QByteArray Embedded(const unsigned char *bytes, qsizetype size)
{
    return GeneratorBannerLf().toUtf8() + QByteArray(reinterpret_cast<const char *>(bytes), size);
}

} // namespace

void AppendJsonString(QByteArray &out, QStringView value)
{
    const qsizetype at = out.size();
    out.resize(at + 2 + JsonMaxBytesPerUnit * value.size());
    char *end = out.data() + at;
    *end++ = '"';
    end = WriteJsonText(end, value);
    *end++ = '"';
    out.truncate(end - out.constData());
}

bool WriteModernMarkupScript(const MenuSource &menu, const ByteChunkWriter &write,
                             qsizetype chunkSize)
{
    ChunkedOutput out(write, chunkSize);
    ModernMarkupWriter writer(out);
    out.appendLarge(GeneratorBannerLf().toUtf8());
    out.append("(self.TessarinMenus = self.TessarinMenus || []).push({\n  \"name\": ");
    writer.string(QStringView(menu.name()));
    out.append(",\n  \"left\": ");
    writer.string(QStringView(menu.left()));
    out.append(",\n  \"top\": ");
    writer.string(QStringView(menu.top()));
    out.append(",\n  \"items\": [");
    if (out.failed() || !menu.readElements(writer))
        return false;
    if (writer.anyItem())
        out.append("\n  ]\n});\n");
    else
        out.append("]\n});\n");
    return out.finish();
}

QByteArray ModernMarkupScriptBytes(const MenuDocument &document)
{
    QByteArray bytes;
    WriteModernMarkupScript(DocumentMenu(document), [&bytes](QByteArrayView chunk) {
        bytes.append(chunk);
        return true;
    });
    return bytes;
}

QByteArray ModernStyleSheetBytes()
{
    return Embedded(ModernStyleSource, sizeof ModernStyleSource);
}

QByteArray ModernBehaviourScriptBytes()
{
    return Embedded(ModernBehaviourSource, sizeof ModernBehaviourSource);
}

QByteArray ModernPreviewPageBytes(const MenuDocument &document, const QString &markupUrl,
                                  const QString &styleUrl, const QString &behaviourUrl)
{
    const QString name = document.NAME_ID.toHtmlEscaped();
    const QString page =
        u"<!DOCTYPE html>\n"
        u"<html lang=\"ru\">\n"
        u"<head>\n"
        u"<meta charset=\"utf-8\">\n"
        u"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        u"<title>Просмотр меню "_s
        + name
        + u"</title>\n"
          u"<link rel=\"stylesheet\" href=\""_s
        + styleUrl.toHtmlEscaped()
        + u"\">\n"
          u"<script src=\""_s
        + behaviourUrl.toHtmlEscaped()
        + u"\" defer></script>\n"
          u"<script src=\""_s
        + markupUrl.toHtmlEscaped()
        + u"\" defer></script>\n"
          u"</head>\n"
          u"<body>\n"
          u"<main>\n"
          u"<h1>Меню «"_s
        + name + u"», элементов: "_s + QString::number(document.elements.size())
        + u"</h1>\n"
          u"<p><button type=\"button\" data-tessarin-opens=\""_s
        + name
        + u"\">Показать меню</button></p>\n"
          u"</main>\n"
          u"</body>\n"
          u"</html>\n"_s;
    return page.toUtf8();
}

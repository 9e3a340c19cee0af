/*
 * Makes the modern web files as UTF-8. The markup script is streamed: the menu source pushes
 * elements into ModernMarkupWriter, which writes each as a JSON pair to a chunked output. The
 * style sheet and behaviour script are byte arrays built into the program with the banner put
 * before them, and the preview page is composed as one QString and converted at the end. All JSON
 * escaping comes down to WriteJsonText, which checks no bounds, so its callers must provide room
 * for the worst case first.
 */
#include "modernprofile.h"

#include "document/codepage.h"
#include "document/elementline.h"
#include "document/menufile.h"
#include "generate/banner.h"
#include "generate/byteescapes.h"

#include "modern_behaviour.h"
#include "modern_style.h"

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// The most bytes one UTF-16 unit becomes in a JSON string ("\u2028"), or
// one byte of a Windows-1251 value.
constexpr qsizetype JsonMaxBytesPerUnit = qMax<qsizetype>(6, ByteEscapes::MaxBytesPerByte);

// Writes exactly six bytes, one hex digit for each four bits from the top down: 0x2028 gives the
// digits 2, 0, 2, 8. The array is no C string, so sizeof counts no terminating NUL.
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
        // Three ranges follow the UTF-8 lengths: one byte below 0x80, two below 0x800, three
        // above, with surrogates and the two separators taken out before the last.
        if (c < 0x80) {
            // Most text leaves the loop body here, copied unchanged. U+007F also passes, since
            // JSON requires escapes only below U+0020.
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
            // The increment steps onto the low surrogate, and the loop's own increment then passes
            // it, so a pair is used up once. U+1F600 arrives as D83D DE00 and leaves as F0 9F 98
            // 80: four bytes for two units, within the room allowed.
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

// WriteJsonText for a value given as Windows-1251 bytes (no NUL among them).
char *WriteJsonText(char *out, const Cp1251Value &cp1251)
{
    // Built on the first call and shared by later ones. It is filled by the UTF-16 version above,
    // so a value escapes the same way from either source. One character at a time is enough, as no
    // Windows-1251 character needs a surrogate pair.
    static const ByteEscapes json(
        [](char *at, QChar c) { return WriteJsonText(at, QStringView(&c, 1)); });
    return json.write(out, cp1251);
}

// The modern markup script, made straight into a chunked output.
class ModernMarkupWriter : public MenuElementSink
{
public:
    explicit ModernMarkupWriter(ChunkedOutput &out)
        : m_out(out)
    {
    }

    // A JSON string's characters, without its quotes.
    template <typename Text>
    void characters(Text value)
    {
        // JsonMaxBytesPerUnit has to cover both kinds of Text, which is why it is the larger of
        // the two limits.
        WriteInPieces(m_out, value, JsonMaxBytesPerUnit,
                      [](char *at, Text piece) { return WriteJsonText(at, piece); });
    }

    bool element(const Cp1251Element &element) override
    {
        item(Cp1251Value{element.caption(), element.captionSize, element.readable},
             Cp1251Value{element.link(), element.linkSize, element.readable});
        // The result stops the source early when the output has failed, so a long menu is not read
        // for nothing.
        return !m_out.failed();
    }
    bool element(const Utf16Element &element) override
    {
        item(QStringView(element.caption(), element.captionSize),
             QStringView(element.link(), element.linkSize));
        return !m_out.failed();
    }

    // Meaningful only after the elements have been read; it decides how the list is closed.
    bool anyItem() const { return m_items > 0; }

private:
    template <typename Text>
    void item(Text caption, Text link)
    {
        // The separator goes before an item, not after it, because the writer does not know which
        // item is the last. The first gets only a line break, each later one a comma as well, so
        // no trailing comma is left.
        if (m_items++ == 0)
            m_out.append("\n    [\"");
        else
            m_out.append(",\n    [\"");
        characters(caption);
        m_out.append("\", \"");
        characters(link);
        m_out.append("\"]");
        // Reported once per item, after its closing bracket, and not after each string.
        m_out.pieceDone();
    }

    ChunkedOutput &m_out;
    qsizetype m_items = 0;
};

// The size is passed in because the bytes are not treated as a C string: exactly that many are
// copied after the banner.
QByteArray Embedded(const unsigned char *bytes, qsizetype size)
{
    return GeneratorBannerLf().toUtf8() + QByteArray(reinterpret_cast<const char *>(bytes), size);
}

} // namespace

void AppendJsonString(QByteArray *out, QStringView value)
{
    // Remembers where the old content ends, since the string is added after it.
    const qsizetype at = out->size();
    // Grows to the worst case first: two quotes plus the limit for every unit. For "ab" that is at
    // least 2 + 6 * 2 = 14 bytes, of which only 4 are used.
    out->resize(at + 2 + JsonMaxBytesPerUnit * value.size());
    // The pointer is taken after the resize, which may have moved the buffer.
    char *end = out->data() + at;
    *end++ = '"';
    end = WriteJsonText(end, value);
    *end++ = '"';
    // Cuts off the unused room, leaving the old content and the new string.
    out->truncate(end - out->constData());
}

bool WriteModernMarkupScript(const MenuSource &menu, const ByteChunkWriter &write,
                             qsizetype chunkSize)
{
    ChunkedOutput out(write, chunkSize);
    ModernMarkupWriter writer(out);
    out.appendLarge(GeneratorBannerLf().toUtf8());
    // The text ends inside an open quote. characters() writes no quotes, so each fixed piece below
    // closes one string and opens the next.
    out.append("(self.TessarinMenus = Array.isArray(self.TessarinMenus) ? self.TessarinMenus : "
               "[]).push({\n  \"name\": \"");
    writer.characters(QStringView(menu.name()));
    out.append("\",\n  \"left\": \"");
    writer.characters(QStringView(menu.left()));
    out.append("\",\n  \"top\": \"");
    writer.characters(QStringView(menu.top()));
    out.append("\",\n  \"items\": [");
    // As long as elements are coming the list stays open, so a false return here leaves an
    // unfinished script behind.
    if (out.failed() || !menu.readElements(writer))
        return false;
    // With items the bracket goes on a line of its own; without any, it directly follows the
    // opening one and gives [].
    if (writer.anyItem())
        out.append("\n  ]\n});\n");
    else
        out.append("]\n});\n");
    return out.finish();
}

QByteArray ModernMarkupScriptBytes(const MenuDocument &document)
{
    QByteArray bytes;
    // The chunks are joined in the order they arrive, and none is refused.
    WriteModernMarkupScript(DocumentMenu(document), [&bytes](QByteArrayView chunk) {
        bytes.append(chunk);
        return true;
    });
    return bytes;
}

QByteArray ModernStyleSheetBytes()
{
    // sizeof gives the full length because ModernStyleSource is an array; through a pointer it
    // would give only the pointer's size.
    return Embedded(ModernStyleSource, sizeof ModernStyleSource);
}

QByteArray ModernBehaviourScriptBytes()
{
    return Embedded(ModernBehaviourSource, sizeof ModernBehaviourSource);
}

QByteArray ModernPreviewPageBytes(const MenuDocument &document, const QString &markupUrl,
                                  const QString &styleUrl, const QString &behaviourUrl)
{
    // Escaped once and used in the title, the heading and the opener's attribute. toHtmlEscaped
    // also replaces double quotes, which the attribute needs.
    const QString name = document.NAME_ID.toHtmlEscaped();
    QString page = u"<!DOCTYPE html>\n"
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
          u"<p><a href=\"#tessarin-sitemap\" data-tessarin-opens=\""_s
        + name
        + u"\">Показать меню</a></p>\n"
          u"</main>\n"
          u"<footer id=\"tessarin-sitemap\">\n"
          u"<h2>Карта сайта</h2>\n"
          u"<ul>\n"_s;
    // Without scripts the opener is a link to this list of the menu's links,
    // written as the behaviour script writes the menu: the caption as HTML,
    // the link as an href attribute.
    QString caption;
    QString link;
    // Every element line gives one list item, in document order, which matches the count in the
    // heading.
    for (const QString &line : document.elements) {
        // The two strings are reused from line to line, so they are emptied before each parse and
        // no text is carried over.
        caption.clear();
        link.clear();
        ParseElementLine(line, &caption, &link);
        // Only the double quote is replaced in the link, since it would end the attribute: a"b
        // becomes a&quot;b. An "&" stays as typed, so a character reference already in the link
        // keeps its meaning.
        page += u"<li><a href=\""_s + link.replace(u'"', u"&quot;"_s) + u"\">"_s + caption
            + u"</a></li>\n"_s;
    }
    page += u"</ul>\n"
            u"</footer>\n"
            u"</body>\n"
            u"</html>\n"_s;
    // The encoding has to match the charset the page declares in its head.
    return page.toUtf8();
}

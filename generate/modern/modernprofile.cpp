#include "modernprofile.h"

#include "document/elementline.h"
#include "generate/banner.h"

#include "modern_behaviour.h"
#include "modern_style.h"

using namespace Qt::StringLiterals;

namespace {

void AppendHexEscape(QByteArray &out, char16_t unit)
{
    static constexpr char digits[] = "0123456789abcdef";
    const char escape[] = {'\\',
                           'u',
                           digits[(unit >> 12) & 0xf],
                           digits[(unit >> 8) & 0xf],
                           digits[(unit >> 4) & 0xf],
                           digits[unit & 0xf]};
    out.append(escape, sizeof escape);
}

QByteArray Embedded(const unsigned char *bytes, qsizetype size)
{
    return GeneratorBannerLf().toUtf8() + QByteArray(reinterpret_cast<const char *>(bytes), size);
}

} // namespace

void AppendJsonString(QByteArray &out, QStringView value)
{
    out.append('"');
    const qsizetype size = value.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = value[i].unicode();
        if (unit < 0x80) {
            switch (unit) {
            case u'"':
                out.append("\\\"", 2);
                break;
            case u'\\':
                out.append("\\\\", 2);
                break;
            case u'\b':
                out.append("\\b", 2);
                break;
            case u'\f':
                out.append("\\f", 2);
                break;
            case u'\n':
                out.append("\\n", 2);
                break;
            case u'\r':
                out.append("\\r", 2);
                break;
            case u'\t':
                out.append("\\t", 2);
                break;
            default:
                if (unit < 0x20)
                    AppendHexEscape(out, unit);
                else
                    out.append(char(unit));
            }
        } else if (unit < 0x800) {
            out.append(char(0xc0 | (unit >> 6)));
            out.append(char(0x80 | (unit & 0x3f)));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size
                   && QChar::isLowSurrogate(value[i + 1].unicode())) {
            const char32_t point = QChar::surrogateToUcs4(unit, value[++i].unicode());
            out.append(char(0xf0 | (point >> 18)));
            out.append(char(0x80 | ((point >> 12) & 0x3f)));
            out.append(char(0x80 | ((point >> 6) & 0x3f)));
            out.append(char(0x80 | (point & 0x3f)));
        } else if (QChar::isSurrogate(unit) || unit == 0x2028 || unit == 0x2029) {
            // A lone surrogate has no UTF-8 form; the two separators end a
            // line in older script engines.
            AppendHexEscape(out, unit);
        } else {
            out.append(char(0xe0 | (unit >> 12)));
            out.append(char(0x80 | ((unit >> 6) & 0x3f)));
            out.append(char(0x80 | (unit & 0x3f)));
        }
    }
    out.append('"');
}

QByteArray ModernMarkupScriptBytes(const MenuDocument &document)
{
    // Most text is ASCII or two-byte Cyrillic; the buffer grows if not.
    qsizetype estimate = 512
        + 2 * (document.NAME_ID.size() + document.LEFT.size() + document.TOP.size());
    for (const QString &line : document.elements)
        estimate += 2 * line.size() + 16;
    QByteArray out;
    out.reserve(estimate);

    out += GeneratorBannerLf().toUtf8();
    out += "(self.TessarinMenus = Array.isArray(self.TessarinMenus) ? self.TessarinMenus : "
           "[]).push({\n  \"name\": ";
    AppendJsonString(out, document.NAME_ID);
    out += ",\n  \"left\": ";
    AppendJsonString(out, document.LEFT);
    out += ",\n  \"top\": ";
    AppendJsonString(out, document.TOP);
    out += ",\n  \"items\": [";
    QString caption;
    QString link;
    for (qsizetype i = 0; i < document.elements.size(); ++i) {
        caption.clear();
        link.clear();
        ParseElementLine(document.elements.at(i), caption, link);
        out += i == 0 ? "\n    [" : ",\n    [";
        AppendJsonString(out, caption);
        out += ", ";
        AppendJsonString(out, link);
        out += ']';
    }
    out += document.elements.isEmpty() ? "]\n});\n" : "\n  ]\n});\n";
    return out;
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
    for (const QString &line : document.elements) {
        caption.clear();
        link.clear();
        ParseElementLine(line, caption, link);
        page += u"<li><a href=\""_s + link.replace(u'"', u"&quot;"_s) + u"\">"_s + caption
            + u"</a></li>\n"_s;
    }
    page += u"</ul>\n"
            u"</footer>\n"
            u"</body>\n"
            u"</html>\n"_s;
    return page.toUtf8();
}

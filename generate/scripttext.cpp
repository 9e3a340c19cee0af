#include "scripttext.h"

#include "byteescapes.h"
#include "document/codepage.h"

#include <cstring>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The escape for a character inside a script string (and, when attribute,
// inside a double-quoted attribute within it), or nothing when the
// character stands as it is.
constexpr QLatin1StringView EscapeOf(char16_t c, bool attribute)
{
    switch (c) {
    case u'\\':
        return QLatin1StringView("\\\\");
    case u'\'':
        return QLatin1StringView("\\'");
    case u'"':
        return attribute ? QLatin1StringView("&quot;") : QLatin1StringView();
    default:
        return QLatin1StringView();
    }
}

// Hands value to out in one pass: runs that stand as they are through
// run(view), each escape through escape(QLatin1StringView).
template <typename Run, typename Escape>
void Escaped(QStringView value, bool attribute, Run &&run, Escape &&escape)
{
    const char16_t *const begin = value.utf16();
    const char16_t *const end = begin + value.size();
    const char16_t *start = begin;
    for (const char16_t *c = begin; c != end; ++c) {
        // Most characters need nothing: one test lets them through.
        if (*c > u'\\' || (*c != u'\\' && *c != u'\'' && *c != u'"'))
            continue;
        if (const QLatin1StringView replacement = EscapeOf(*c, attribute); !replacement.isNull()) {
            if (c > start)
                run(QStringView(start, c));
            escape(replacement);
            start = c + 1;
        }
    }
    if (start < end)
        run(QStringView(start, end));
}

QString EscapedText(QStringView value, bool attribute)
{
    QString result;
    result.reserve(value.size() + 16);
    Escaped(
        value, attribute, [&result](QStringView run) { result += run; },
        [&result](QLatin1StringView escape) { result += escape; });
    return result;
}

} // namespace

QString ScriptString(QStringView value)
{
    return EscapedText(value, false);
}

QString AttributeInScriptString(QStringView value)
{
    return EscapedText(value, true);
}

char *WriteScriptText(char *out, QStringView value, bool attribute)
{
    Escaped(
        value, attribute,
        [&out](QStringView run) { out = WriteCp1251(out, run.utf16(), run.utf16() + run.size()); },
        [&out](QLatin1StringView escape) {
            std::memcpy(out, escape.data(), size_t(escape.size()));
            out += escape.size();
        });
    return out;
}

char *WriteScriptText(char *out, const Cp1251Value &cp1251, bool attribute)
{
    static const ByteEscapes script(
        [](char *at, QChar c) { return WriteScriptText(at, QStringView(&c, 1), false); });
    static const ByteEscapes inAttribute(
        [](char *at, QChar c) { return WriteScriptText(at, QStringView(&c, 1), true); });
    return (attribute ? inAttribute : script).write(out, cp1251);
}

namespace {

// The code point of the well-formed numeric character reference that starts
// at text[at] ("&#" decimal digits ";" or "&#x" hex digits ";", standing for
// a Unicode scalar value other than NUL), and its length; nothing otherwise.
std::optional<std::pair<char32_t, qsizetype>> ReferenceAt(QStringView text, qsizetype at)
{
    if (!text.sliced(at).startsWith(u"&#"))
        return std::nullopt;
    qsizetype i = at + 2;
    int base = 10;
    if (i < text.size() && (text.at(i) == u'x' || text.at(i) == u'X')) {
        base = 16;
        ++i;
    }
    const qsizetype digitsStart = i;
    char32_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            break;
        value = value * char32_t(base) + char32_t(digit);
        if (value > 0x10FFFF)
            return std::nullopt;
    }
    if (i == digitsStart || i >= text.size() || text.at(i) != u';')
        return std::nullopt;
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return std::pair{value, i + 1 - at};
}

} // namespace

QString ResolveNumericReferences(QStringView text)
{
    QString result;
    result.reserve(text.size());
    qsizetype start = 0;
    for (qsizetype i = text.indexOf(u'&'); i >= 0; i = text.indexOf(u'&', i + 1)) {
        const auto reference = ReferenceAt(text, i);
        if (!reference)
            continue;
        result += text.sliced(start, i - start);
        const char32_t codePoint = reference->first;
        result += QStringView(QChar::fromUcs4(codePoint));
        i += reference->second - 1;
        start = i + 1;
    }
    result += text.sliced(start);
    return result;
}

QString ScriptIdentifier(const QString &name)
{
    const QString resolved = name.contains(u"&#") ? ResolveNumericReferences(name) : name;
    QString result;
    result.reserve(resolved.size());
    for (qsizetype i = 0; i < resolved.size(); ++i) {
        char32_t cp = resolved.at(i).unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < resolved.size()
            && QChar::isLowSurrogate(resolved.at(i + 1).unicode())) {
            cp = QChar::surrogateToUcs4(resolved.at(i), resolved.at(i + 1));
            ++i;
        }
        // A control character stays on its line as an escape: a line feed
        // or carriage return, typed or given as "&#10;", would end the
        // statement in the middle of the name.
        const bool control = cp < 0x20 || cp == 0x7F;
        if (IsCp1251Encodable(cp) && !QChar::isSurrogate(cp) && !control) {
            result += QChar(char16_t(cp));
        } else if (cp < 0x10000) {
            result += u"\\u"_s + QString::number(uint(cp), 16).rightJustified(4, u'0');
        } else {
            result += u"\\u{"_s + QString::number(uint(cp), 16) + u'}';
        }
    }
    return result;
}

#include "scripttext.h"

#include "document/codepage.h"

using namespace Qt::StringLiterals;

namespace {

// The escape for a character inside a script string (and, when attribute,
// inside a double-quoted attribute within it), or nothing when the
// character stands as it is.
constexpr const char *EscapeOf(char16_t c, bool attribute)
{
    switch (c) {
    case u'\\':
        return "\\\\";
    case u'\'':
        return "\\'";
    case u'"':
        return attribute ? "&quot;" : nullptr;
    default:
        return nullptr;
    }
}

// Hands value to out in one pass: runs that stand as they are through
// run(view), each escape through escape(const char *).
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
        if (const char *replacement = EscapeOf(*c, attribute)) {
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
        [&result](const char *escape) { result += QLatin1StringView(escape); });
    return result;
}

void AppendEscaped(QByteArray &out, QStringView value, bool attribute)
{
    Escaped(
        value, attribute, [&out](QStringView run) { AppendCp1251(out, run); },
        [&out](const char *escape) { out += escape; });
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

void AppendScriptString(QByteArray &out, QStringView value)
{
    AppendEscaped(out, value, false);
}

void AppendAttributeInScriptString(QByteArray &out, QStringView value)
{
    AppendEscaped(out, value, true);
}

QString ScriptIdentifier(const QString &name)
{
    QString result;
    result.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t cp = name.at(i).unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < name.size()
            && QChar::isLowSurrogate(name.at(i + 1).unicode())) {
            cp = QChar::surrogateToUcs4(name.at(i), name.at(i + 1));
            ++i;
        }
        if (IsCp1251Encodable(cp) && !QChar::isSurrogate(cp)) {
            result += QChar(char16_t(cp));
        } else if (cp < 0x10000) {
            result += u"\\u"_s + QString::number(uint(cp), 16).rightJustified(4, u'0');
        } else {
            result += u"\\u{"_s + QString::number(uint(cp), 16) + u'}';
        }
    }
    return result;
}

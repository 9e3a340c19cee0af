/*
 * Checks a generated script in one pass from left to right: an assignment of joined strings, then
 * a document.write of the same variable. ReadMarkupScript asks a Reader for one token after
 * another, and since each token taken moves the Reader's position on, the calls must follow the
 * order of the text. The first mismatch ends the pass with a reason and an offset, and the result
 * becomes valid only once the whole text is used up. The character tests serve both the Reader and
 * IsScriptIdentifier, which judges a name on its own.
 */
#include "markupsyntax.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// The language's identifier classes, by Unicode's properties: ID_Start is
// the letters (Lu Ll Lt Lm Lo), the letter numbers (Nl) and Other_ID_Start;
// ID_Continue adds the marks (Mn Mc), the decimal digits (Nd), the
// connectors (Pc) and Other_ID_Continue; neither takes a character of
// Pattern_Syntax. Other_ID_Start and Other_ID_Continue (Unicode 15.0) hold
// the characters kept in those classes after their category changed.
constexpr char32_t OtherIdStart[] = {0x1885, 0x1886, 0x2118, 0x212E, 0x309B, 0x309C};
constexpr char32_t OtherIdContinue[] = {0x00B7, 0x0387, 0x1369, 0x136A, 0x136B, 0x136C,
                                        0x136D, 0x136E, 0x136F, 0x1370, 0x1371, 0x19DA};
// The one letter that is pattern syntax: U+2E2F VERTICAL TILDE (Lm).
constexpr char32_t PatternSyntaxLetter = 0x2E2F;

template <std::size_t N>
bool In(const char32_t (&set)[N], char32_t c)
{
    return std::find(std::begin(set), std::end(set), c) != std::end(set);
}

bool IsIdStart(char32_t c)
{
    // Tested first because the character is a letter by category, so isLetter() below would let it
    // through.
    if (c == PatternSyntaxLetter)
        return false;
    return QChar::isLetter(c) || QChar::category(c) == QChar::Number_Letter || In(OtherIdStart, c);
}

bool IsIdContinue(char32_t c)
{
    // The pattern syntax letter fails here and falls through to the categories below, which don't
    // include modifier letters, so it is refused in this place too.
    if (IsIdStart(c) || In(OtherIdContinue, c))
        return true;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Number_DecimalDigit || category == QChar::Punctuation_Connector;
}

// IdentifierStart and IdentifierPart of the language.
bool IsIdentifierStart(char32_t c)
{
    return c == u'$' || c == u'_' || IsIdStart(c);
}

bool IsIdentifierPart(char32_t c)
{
    return c == u'$' || c == 0x200C || c == 0x200D || IsIdContinue(c); // (ZWNJ, ZWJ)
}

bool IsLineTerminator(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

// Words that can never name a variable in a non-strict script.
bool IsReservedWord(QStringView word)
{
    // Words reserved only in strict mode, such as "let" and "yield", are left out on purpose: a
    // classic script may use them as names.
    static const QStringList words = {
        u"break"_s,    u"case"_s,    u"catch"_s,  u"class"_s,      u"const"_s, u"continue"_s,
        u"debugger"_s, u"default"_s, u"delete"_s, u"do"_s,         u"else"_s,  u"enum"_s,
        u"export"_s,   u"extends"_s, u"false"_s,  u"finally"_s,    u"for"_s,   u"function"_s,
        u"if"_s,       u"import"_s,  u"in"_s,     u"instanceof"_s, u"new"_s,   u"null"_s,
        u"return"_s,   u"super"_s,   u"switch"_s, u"this"_s,       u"throw"_s, u"true"_s,
        u"try"_s,      u"typeof"_s,  u"var"_s,    u"void"_s,       u"while"_s, u"with"_s,
    };
    for (const QString &reserved : words) {
        if (word == reserved)
            return true;
    }
    return false;
}

// A cursor over text it does not own, so the text must outlive it. m_pos stays between 0 and the
// text's size, and the methods that read leave it just after what they accepted.
class Reader
{
public:
    explicit Reader(QStringView text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }

    // Skips blanks and line ends; tells whether a line end was among them.
    bool skipSpace()
    {
        bool lineEnd = false;
        while (!atEnd()) {
            const QChar c = peek();
            if (IsLineTerminator(c))
                lineEnd = true;
            else if (c != u' ' && c != u'\t')
                break;
            ++m_pos;
        }
        return lineEnd;
    }

    bool skipComment()
    {
        if (!m_text.mid(m_pos).startsWith(u"/*"))
            return true;
        const qsizetype end = m_text.indexOf(u"*/", m_pos + 2);
        if (end < 0)
            return false;
        m_pos = end + 2;
        return true;
    }

    // A failed take() leaves the position alone, so the caller can try something else. At the end
    // of the text peek() gives a null character, which matches none of the characters asked for.
    bool take(QChar expected)
    {
        if (peek() != expected)
            return false;
        ++m_pos;
        return true;
    }

    // Takes the longest run that forms an identifier and returns an empty string, without moving,
    // if there is none: "a-b" gives "a" and stops at the hyphen. Reserved words are not refused
    // here.
    QString identifier()
    {
        const qsizetype start = m_pos;
        while (!atEnd()) {
            // A character beyond U+FFFF takes two units and must be classed as a whole, since half
            // a pair belongs to no identifier class.
            const bool pair = m_pos + 1 < m_text.size() && m_text.at(m_pos).isHighSurrogate()
                && m_text.at(m_pos + 1).isLowSurrogate();
            const char32_t c = pair ? QChar::surrogateToUcs4(m_text.at(m_pos), m_text.at(m_pos + 1))
                                    : m_text.at(m_pos).unicode();
            if (!(m_pos == start ? IsIdentifierStart(c) : IsIdentifierPart(c)))
                break;
            m_pos += pair ? 2 : 1;
        }
        return m_text.mid(start, m_pos - start).toString();
    }

    // Appends to value rather than replacing it, so the pieces of a joined string add up. On
    // failure value keeps what was read so far.
    bool string(QString *value, QString *error)
    {
        if (!take(u'\'')) {
            *error = u"expected a string at "_s + QString::number(m_pos);
            return false;
        }
        while (!atEnd()) {
            const QChar c = m_text.at(m_pos++);
            if (c == u'\'')
                return true;
            if (IsLineTerminator(c)) {
                *error = u"line end inside a string at "_s + QString::number(m_pos - 1);
                return false;
            }
            if (c == u'\\') {
                // For 'a\'b' the apostrophe after the backslash is taken here and never reaches
                // the closing test, giving a'b. A backslash that ends the text meets a null
                // character and is refused as stray.
                const QChar escaped = peek();
                if (escaped != u'\\' && escaped != u'\'') {
                    *error = u"stray escape inside a string at "_s + QString::number(m_pos - 1);
                    return false;
                }
                ++m_pos;
                value->append(escaped);
                continue;
            }
            value->append(c);
        }
        *error = u"unterminated string"_s;
        return false;
    }

    qsizetype position() const { return m_pos; }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace

bool IsScriptIdentifier(QStringView text)
{
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.isEmpty() || !IsIdentifierStart(codePoints.front()))
        return false;
    for (qsizetype i = 1; i < codePoints.size(); ++i) {
        if (!IsIdentifierPart(codePoints.at(i)))
            return false;
    }
    // Comes last because a word like "if" passes both character tests.
    return !IsReservedWord(text);
}

MarkupScriptSyntax ReadMarkupScript(QStringView script)
{
    MarkupScriptSyntax result;
    Reader reader(script);
    // Returns a copy of result with valid still false; the offset is where the reader stopped,
    // which may lie past the offending character.
    auto fail = [&result, &reader](const QString &why) {
        result.error = why + u" (offset "_s + QString::number(reader.position()) + u')';
        return result;
    };

    reader.skipSpace();
    if (!reader.skipComment())
        return fail(u"unterminated comment"_s);
    reader.skipSpace();
    result.variable = reader.identifier();
    if (!IsScriptIdentifier(result.variable))
        return fail(u"no variable name"_s);
    reader.skipSpace();
    if (!reader.take(u'='))
        return fail(u"expected ="_s);

    bool lineEndAfterValue = false;
    for (;;) {
        reader.skipSpace();
        QString error;
        if (!reader.string(&result.value, &error))
            return fail(error);
        // Overwritten on each round, so after the loop it tells only about the last string. A line
        // end before a plus sign does not end the statement, as the expression goes on.
        lineEndAfterValue = reader.skipSpace();
        if (!reader.take(u'+'))
            break;
    }
    // No semicolon ends the assignment: the line end must (automatic
    // semicolon insertion), unless there is one.
    if (reader.take(u';'))
        reader.skipSpace();
    else if (!lineEndAfterValue)
        return fail(u"statement not ended after the string"_s);

    // The operands run from left to right and each consumes its token, so their order is the order
    // of the text. No blanks are skipped between them.
    if (reader.identifier() != u"document"_s || !reader.take(u'.')
        || reader.identifier() != u"write"_s || !reader.take(u'('))
        return fail(u"expected document.write("_s);
    const QString written = reader.identifier();
    if (written != result.variable)
        return fail(u"document.write of another name: "_s + written);
    if (!reader.take(u')') || !reader.take(u';'))
        return fail(u"expected );"_s);
    reader.skipSpace();
    if (!reader.atEnd())
        return fail(u"text after the last statement"_s);
    result.valid = true;
    return result;
}

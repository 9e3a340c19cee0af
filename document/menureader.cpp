#include "menureader.h"

#include "codepage.h"
#include "elementline.h"
#include "textlist.h"

#include <QStringDecoder>
#include <QtAlgorithms>
#include <QtEndian>

#include <cstring>
#include <optional>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TESSARIN_SSE2 1
#endif

using namespace Qt::StringLiterals;

FileText FileText::of(QByteArrayView fileBytes)
{
    if (fileBytes.startsWith("\xEF\xBB\xBF"))
        return {TextEncoding::Utf8, fileBytes.sliced(3)};
    // UTF-16 comes in pairs of bytes: an odd last byte is half a character,
    // dropped as a NUL is, not read as one that is not there.
    const auto utf16 = [fileBytes] {
        const QByteArrayView body = fileBytes.sliced(2);
        return body.first(body.size() & ~qsizetype(1));
    };
    if (fileBytes.startsWith("\xFF\xFE"))
        return {TextEncoding::Utf16LE, utf16()};
    if (fileBytes.startsWith("\xFE\xFF"))
        return {TextEncoding::Utf16BE, utf16()};
    return {TextEncoding::Cp1251, fileBytes};
}

namespace {

// ---- Units of each encoding -------------------------------------------------
//
// The line rules look only at CR, LF and NUL, which every encoding writes
// as one unit of its own: Windows-1251 and UTF-8 as one byte that no other
// character contains (UTF-8's decoder reads a broken sequence up to such a
// byte and the byte as itself), UTF-16 as one 16-bit unit.

// Control characters of the binary test (see menureader.h).
template <typename Unit>
constexpr bool IsControl(Unit c)
{
    return (c < Unit(0x20) && c != Unit('\t') && c != Unit('\n') && c != Unit('\f')
            && c != Unit('\r'))
        || c == Unit(0x7F);
}

template <typename Unit>
constexpr bool IsLineEnd(Unit c)
{
    return c == Unit('\r') || c == Unit('\n');
}

// The first CR or LF in text[from, size), or size.
qsizetype FindLineEnd(const char *text, qsizetype from, qsizetype size)
{
    qsizetype i = from;
#ifdef TESSARIN_SSE2
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const int mask = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        if (mask != 0)
            return i + qCountTrailingZeroBits(uint(mask));
    }
#endif
    for (; i < size; ++i) {
        if (IsLineEnd(text[i]))
            return i;
    }
    return size;
}

// Windows-1251: a line is its bytes, NULs dropped.
struct Cp1251Lines
{
    using Unit = char; // of a line as handed on
    static constexpr qsizetype UnitSize = 1;

    static char at(const char *text, qsizetype i) { return text[i]; }
    static qsizetype findLineEnd(const char *text, qsizetype from, qsizetype size)
    {
        return FindLineEnd(text, from, size);
    }

    // text[start, end) without its NULs: a view of the file's bytes, or of
    // a copy when the file holds NULs.
    QByteArrayView line(const char *text, qsizetype start, qsizetype end, bool hasNul)
    {
        const QByteArrayView raw(text + start, end - start);
        if (!hasNul || !raw.contains('\0'))
            return raw;
        m_scratch.resize(0);
        m_scratch.reserve(raw.size());
        for (char c : raw) {
            if (c != '\0')
                m_scratch.append(c);
        }
        return m_scratch;
    }

    QByteArray m_scratch;
};

QString WithoutNul(QString text)
{
    if (text.contains(QChar(u'\0')))
        text.remove(QChar(u'\0'));
    return text;
}

// UTF-8: a line is decoded, and then its NULs dropped (dropping them first
// could join the two halves of a broken sequence into a character).
struct Utf8Lines
{
    using Unit = char16_t;
    static constexpr qsizetype UnitSize = 1;

    static char at(const char *text, qsizetype i) { return text[i]; }
    static qsizetype findLineEnd(const char *text, qsizetype from, qsizetype size)
    {
        return FindLineEnd(text, from, size);
    }

    QStringView line(const char *text, qsizetype start, qsizetype end, bool)
    {
        // ConvertInitialBom: a second mark at a line's start is text.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::ConvertInitialBom
                                   | QStringConverter::Flag::Stateless);
        m_line = WithoutNul(decoder.decode(QByteArrayView(text + start, end - start)));
        return m_line;
    }

    QString m_line;
};

// UTF-16: every unit stands for itself (a lone surrogate included).
enum class ByteOrder { Little, Big, Native };

template <ByteOrder Order>
struct Utf16Lines
{
    using Unit = char16_t;
    static constexpr qsizetype UnitSize = 2;

    // (The bytes need not be aligned for 16-bit units.)
    static char16_t at(const char *text, qsizetype i)
    {
        char16_t unit;
        std::memcpy(&unit, text + 2 * i, sizeof unit);
        switch (Order) {
        case ByteOrder::Little:
            return qFromLittleEndian(unit);
        case ByteOrder::Big:
            return qFromBigEndian(unit);
        case ByteOrder::Native:
            break;
        }
        return unit;
    }
    static qsizetype findLineEnd(const char *text, qsizetype from, qsizetype size)
    {
        for (qsizetype i = from; i < size; ++i) {
            if (IsLineEnd(at(text, i)))
                return i;
        }
        return size;
    }

    QStringView line(const char *text, qsizetype start, qsizetype end, bool hasNul)
    {
        // Text in the machine's own order, aligned and without NULs, is its
        // own line.
        constexpr bool native = Order == ByteOrder::Native
            || (Order == ByteOrder::Little && Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
            || (Order == ByteOrder::Big && Q_BYTE_ORDER == Q_BIG_ENDIAN);
        if (native && !hasNul && quintptr(text) % alignof(char16_t) == 0)
            return QStringView(reinterpret_cast<const char16_t *>(text) + start, end - start);
        m_line.resize(end - start);
        char16_t *units = reinterpret_cast<char16_t *>(m_line.data());
        qsizetype kept = 0;
        for (qsizetype i = start; i < end; ++i) {
            const char16_t unit = at(text, i);
            if (unit != 0)
                units[kept++] = unit;
        }
        m_line.truncate(kept);
        return m_line;
    }

    QString m_line;
};

// Calls f(line, next) for each line of the text from the byte fromByte on,
// line being its text without NULs and next the byte where the line after
// it starts, until f returns false. Returns false when f stopped it.
template <typename Lines, typename F>
bool ForEachLine(const FileText &text, qsizetype fromByte, bool hasNul, F &&f)
{
    Lines lines;
    const char *data = text.body.data();
    const qsizetype size = text.body.size() / Lines::UnitSize;
    qsizetype position = fromByte / Lines::UnitSize;
    while (position < size) {
        const qsizetype end = Lines::findLineEnd(data, position, size);
        qsizetype next = end + 1;
        if (end == size) {
            // Text after the last line end is a line, unless only NULs.
            if (hasNul) {
                bool any = false;
                for (qsizetype i = position; i < end && !any; ++i)
                    any = Lines::at(data, i) != 0;
                if (!any)
                    return true;
            }
            next = size;
        } else if (Lines::at(data, end) == '\r') {
            // CR LF is one line end, also with NULs between them.
            qsizetype lf = next;
            while (hasNul && lf < size && Lines::at(data, lf) == 0)
                ++lf;
            if (lf < size && Lines::at(data, lf) == '\n')
                next = lf + 1;
        }
        if (!f(lines.line(data, position, end, hasNul), next * Lines::UnitSize))
            return false;
        position = next;
    }
    return true;
}

// Calls f(Lines()) with the line reader for the text's encoding.
template <typename F>
auto WithLinesOf(TextEncoding encoding, F &&f)
{
    switch (encoding) {
    case TextEncoding::Cp1251:
        break;
    case TextEncoding::Utf8:
        return f(Utf8Lines());
    case TextEncoding::Utf16LE:
        return f(Utf16Lines<ByteOrder::Little>());
    case TextEncoding::Utf16BE:
        return f(Utf16Lines<ByteOrder::Big>());
    }
    return f(Cp1251Lines());
}

template <typename Unit>
bool HoldsNul(const char *text, qsizetype size)
{
    if constexpr (sizeof(Unit) == 1) {
        return size > 0 && std::memchr(text, 0, size_t(size)) != nullptr;
    } else {
        for (qsizetype i = 0; i + 1 < size; i += 2) {
            if (text[i] == 0 && text[i + 1] == 0)
                return true;
        }
        return false;
    }
}

bool HoldsNul(const FileText &text)
{
    return text.encoding == TextEncoding::Utf16LE || text.encoding == TextEncoding::Utf16BE
        ? HoldsNul<char16_t>(text.body.data(), text.body.size())
        : HoldsNul<char>(text.body.data(), text.body.size());
}

// ---- The binary test --------------------------------------------------------

struct ControlCount
{
    qsizetype characters = 0; // UTF-16 units of the decoded text
    qsizetype controls = 0;

    void add(QStringView text)
    {
        characters += text.size();
        for (QChar c : text)
            controls += IsControl(c.unicode()) ? 1 : 0;
    }
};

qsizetype CountCp1251Controls(const unsigned char *bytes, qsizetype size)
{
    qsizetype controls = 0;
    qsizetype i = 0;
#ifdef TESSARIN_SSE2
    // Thirty-two bytes at a time: below 0x20 but not tab, LF, FF or CR (9 to
    // 13 but 11); or DEL.
    const __m128i below = _mm_set1_epi8(0x1F);
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i four = _mm_set1_epi8(4);
    const __m128i vt = _mm_set1_epi8('\v');
    const __m128i del = _mm_set1_epi8(0x7F);
    const __m128i zero = _mm_setzero_si128();
    const auto control = [&](__m128i v) {
        const __m128i fromTab = _mm_sub_epi8(v, tab);
        const __m128i text = _mm_andnot_si128(_mm_cmpeq_epi8(v, vt),
                                              _mm_cmpeq_epi8(_mm_min_epu8(fromTab, four), fromTab));
        return _mm_or_si128(_mm_andnot_si128(text, _mm_cmpeq_epi8(_mm_min_epu8(v, below), v)),
                            _mm_cmpeq_epi8(v, del));
    };
    while (i + 32 <= size) {
        // Counted per byte lane for at most 127 rounds of two, then summed.
        __m128i lanes = zero;
        for (int round = 0; round < 127 && i + 32 <= size; ++round, i += 32) {
            const __m128i *block = reinterpret_cast<const __m128i *>(bytes + i);
            lanes = _mm_sub_epi8(lanes, control(_mm_loadu_si128(block)));
            lanes = _mm_sub_epi8(lanes, control(_mm_loadu_si128(block + 1)));
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        controls += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
#endif
    for (; i < size; ++i)
        controls += IsControl(bytes[i]) ? 1 : 0;
    return controls;
}

ControlCount CountControls(const FileText &text)
{
    ControlCount count;
    const QByteArrayView body = text.body;
    switch (text.encoding) {
    case TextEncoding::Cp1251:
        count.characters = body.size();
        count.controls = CountCp1251Controls(reinterpret_cast<const unsigned char *>(body.data()),
                                             body.size());
        break;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        count.characters = body.size() / 2;
        const bool big = text.encoding == TextEncoding::Utf16BE;
        for (qsizetype i = 0; i < count.characters; ++i) {
            const char16_t unit = big ? Utf16Lines<ByteOrder::Big>::at(body.data(), i)
                                      : Utf16Lines<ByteOrder::Little>::at(body.data(), i);
            count.controls += IsControl(unit) ? 1 : 0;
        }
        break;
    }
    case TextEncoding::Utf8: {
        // Decoded in pieces that end after an ASCII byte, where the decoder
        // stands between characters: the same characters as the whole text.
        constexpr qsizetype Piece = 64 * 1024;
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::ConvertInitialBom
                                   | QStringConverter::Flag::Stateless);
        qsizetype start = 0;
        while (start < body.size()) {
            qsizetype end = qMin(start + Piece, body.size());
            if (end < body.size()) {
                qsizetype cut = end;
                while (cut > start && static_cast<unsigned char>(body[cut - 1]) >= 0x80)
                    --cut;
                if (cut == start) {
                    while (end < body.size() && static_cast<unsigned char>(body[end - 1]) >= 0x80)
                        ++end;
                } else {
                    end = cut;
                }
            }
            count.add(QString(decoder.decode(body.sliced(start, end - start))));
            start = end;
        }
        break;
    }
    }
    return count;
}

// ---- Header lines -----------------------------------------------------------

constexpr QStringView MenuKeys[] = {u"NAME_ID", u"LEFT", u"TOP"};

QString TextOf(QByteArrayView cp1251)
{
    return DecodeCp1251(cp1251);
}

QString TextOf(QStringView text)
{
    return text.toString();
}

template <typename Unit>
constexpr bool IsBlank(Unit c)
{
    return c == Unit(' ') || c == Unit('\t') || c == Unit('\f') || c == Unit('\v');
}

qsizetype IndexOfEquals(QByteArrayView line)
{
    return line.indexOf('=');
}

qsizetype IndexOfEquals(QStringView line)
{
    return line.indexOf(u'=');
}

char UnitAt(QByteArrayView line, qsizetype i)
{
    return line[i];
}

char16_t UnitAt(QStringView line, qsizetype i)
{
    return line[i].unicode();
}

// Whether line[0, size) is a header line; see IsMenuHeaderLine.
template <typename Line>
bool IsHeaderLine(Line line)
{
    const qsizetype equals = IndexOfEquals(line);
    if (equals < 0)
        return false;
    qsizetype begin = 0;
    qsizetype end = equals;
    while (begin < end && IsBlank(UnitAt(line, begin)))
        ++begin;
    while (end > begin && IsBlank(UnitAt(line, end - 1)))
        --end;
    // No key is longer, and none can match more characters.
    if (end - begin > MenuKeys[0].size())
        return false;
    const QString key = TextOf(line.sliced(begin, end - begin)) + u'=';
    for (QStringView menuKey : MenuKeys) {
        if (TextListEntryHasKey(key, menuKey))
            return true;
    }
    return false;
}

// The value line holds for key (TextListEntryHasKey), or nothing. Only
// the key is decoded to find out, not the whole line.
template <typename Line>
std::optional<QString> ValueFor(Line line, QStringView key)
{
    const qsizetype equals = IndexOfEquals(line);
    if (equals != key.size())
        return std::nullopt;
    if (!TextListEntryHasKey(TextOf(line.first(equals + 1)), key))
        return std::nullopt;
    return TextOf(line.sliced(equals + 1));
}

FileError NotAMenu(const QString &why)
{
    return FileError{FileErrorKind::NotAMenu, u"Not a menu file: "_s + why};
}

// The header's part of MenuFileText::read for one encoding.
struct Header
{
    QString values[3];
    bool found[3] = {false, false, false};
    qsizetype lines = 0; // read so far (enough to know all values)
    qsizetype elementsStart = 0;
};

// Whether a text has lines, and a header line among its first three: what
// tells most files that are no menu, without reading them whole.
struct Start
{
    qsizetype lines = 0; // up to three
    bool keyed = false;
    qsizetype next = 0; // the byte after the last of them and its line end
};

Start StartOf(const FileText &text)
{
    return WithLinesOf(text.encoding, [&text](auto reader) {
        Start start;
        // (NULs are looked for line by line: the file is not searched.)
        ForEachLine<decltype(reader)>(text, 0, true, [&start](auto line, qsizetype next) {
            start.keyed = start.keyed || IsHeaderLine(line);
            start.next = next;
            return ++start.lines < 3;
        });
        return start;
    });
}

template <typename Lines>
Header ReadHeader(const FileText &text, bool hasNul)
{
    Header header;
    header.elementsStart = text.body.size();
    ForEachLine<Lines>(text, 0, hasNul, [&header](auto line, qsizetype next) {
        bool all = true;
        for (int k = 0; k < 3; ++k) {
            if (!header.found[k]) {
                if (std::optional<QString> value = ValueFor(line, MenuKeys[k])) {
                    header.values[k] = std::move(*value);
                    header.found[k] = true;
                }
            }
            all = all && header.found[k];
        }
        if (++header.lines == 3)
            header.elementsStart = next;
        return header.lines < 3 || !all;
    });
    return header;
}

template <typename Unit>
ElementText<Unit> ElementOf(const Unit *line, qsizetype size, const Unit *readable)
{
    const LoadedElementSpans spans = LoadedElementUnits(line, size);
    ElementText<Unit> element;
    element.line = line;
    element.size = size;
    element.captionSize = spans.parts.captionSize;
    element.linkStart = spans.parts.linkStart;
    element.linkSize = spans.parts.linkSize;
    element.composed = spans.composed;
    element.readable = readable;
    return element;
}

} // namespace

QStringList TextLinesOf(const FileText &text)
{
    const bool hasNul = HoldsNul(text);
    QStringList lines;
    WithLinesOf(text.encoding, [&](auto reader) {
        using Lines = decltype(reader);
        ForEachLine<Lines>(text, 0, hasNul, [&lines](auto line, qsizetype) {
            lines.append(TextOf(line));
            return true;
        });
        return true;
    });
    return lines;
}

bool LooksBinary(const FileText &text)
{
    const ControlCount count = CountControls(text);
    return count.characters > 0 && count.controls * 10 >= count.characters;
}

bool IsMenuHeaderLine(QStringView line)
{
    return IsHeaderLine(line);
}

QStringList SplitTextLines(QStringView text)
{
    const FileText native{TextEncoding::Utf16LE,
                          QByteArrayView(reinterpret_cast<const char *>(text.utf16()),
                                         text.size() * 2)};
    QStringList lines;
    ForEachLine<Utf16Lines<ByteOrder::Native>>(native, 0, text.contains(QChar(u'\0')),
                                               [&lines](QStringView line, qsizetype) {
                                                   lines.append(line.toString());
                                                   return true;
                                               });
    return lines;
}

bool IsMenuText(QByteArrayView fileBytes)
{
    const FileText text = FileText::of(fileBytes);
    return StartOf(text).keyed && !LooksBinary(text);
}

bool StartRulesOutMenu(QByteArrayView fileStart)
{
    // A line ends at its first CR or LF, the first in the whole file too:
    // three lines that end before the start does are the file's first three,
    // whatever follows. (One that runs to the start's end may go on.)
    const FileText text = FileText::of(fileStart);
    const Start start = StartOf(text);
    return start.lines == 3 && !start.keyed && start.next < text.body.size();
}

bool MenuFileText::read(QByteArrayView fileBytes, FileError *error)
{
    const FileText text = FileText::of(fileBytes);
    const Start start = StartOf(text);
    if (LooksBinary(text))
        return FailWith(error, NotAMenu(u"the file holds binary data, not text"_s));
    if (start.lines == 0)
        return FailWith(error, NotAMenu(u"the file is empty"_s));
    if (!start.keyed)
        return FailWith(error,
                        NotAMenu(u"none of NAME_ID=, LEFT= and TOP= in its first three lines"_s));
    const bool hasNul = HoldsNul(text);
    const Header header = WithLinesOf(text.encoding, [&](auto reader) {
        return ReadHeader<decltype(reader)>(text, hasNul);
    });
    m_text = text;
    m_hasNul = hasNul;
    m_elementsStart = header.elementsStart;
    m_name = header.values[0];
    m_left = header.values[1];
    m_top = header.values[2];
    return true;
}

bool MenuFileText::readElements(MenuElementSink &sink) const
{
    const char *const bodyEnd = m_text.body.data() + m_text.body.size();
    return WithLinesOf(m_text.encoding, [&](auto reader) {
        using Lines = decltype(reader);
        using Unit = typename Lines::Unit;
        return ForEachLine<Lines>(m_text, m_elementsStart, m_hasNul, [&](auto line, qsizetype) {
            if (line.isEmpty())
                return true;
            const Unit *units = reinterpret_cast<const Unit *>(line.data());
            // A line of the file's own bytes may be read on to the end of
            // the file; a copy (without NULs, or decoded) to its own end.
            const quintptr at = quintptr(units);
            const Unit *readable = at >= quintptr(m_text.body.data()) && at <= quintptr(bodyEnd)
                ? reinterpret_cast<const Unit *>(bodyEnd)
                : units + line.size();
            return sink.element(ElementOf(units, line.size(), readable));
        });
    });
}

#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstring>

// A menu element is kept everywhere as one line of text:
// caption + ElementSeparator + link + "}", e.g. "Home   {index.html}".
inline constexpr QStringView ElementSeparator = u"   {";

// caption + "   {" + link + "}". Nothing is escaped or trimmed.
QString ComposeElementLine(const QString &caption, const QString &link);

// Which outputs ParseElementLine wrote.
enum class ElementLineParse {
    NoSeparator,    // neither output written
    NoClosingBrace, // caption written, link left untouched
    Complete,       // both written
};

// The two parts of an element line as views into it, found as
// ParseElementLine finds them; parts it would not write are empty.
struct ElementLineParts
{
    ElementLineParse found = ElementLineParse::NoSeparator;
    QStringView caption;
    QStringView link;
};
ElementLineParts SplitElementLine(QStringView line);

// The parts of a line as positions in it: the caption is [0, captionSize),
// the link [linkStart, linkStart + linkSize).
struct ElementLineSpans
{
    ElementLineParse found = ElementLineParse::NoSeparator;
    qsizetype captionSize = 0;
    qsizetype linkStart = 0;
    qsizetype linkSize = 0;
};

namespace elementline_detail {

inline qsizetype IndexOf(const char *line, qsizetype size, char c, qsizetype from)
{
    if (from >= size)
        return -1;
    const void *found = std::memchr(line + from, c, size_t(size - from));
    return found ? static_cast<const char *>(found) - line : -1;
}

inline qsizetype IndexOf(const char16_t *line, qsizetype size, char16_t c, qsizetype from)
{
    return QStringView(line, size).indexOf(QChar(c), from);
}

} // namespace elementline_detail

// SplitElementLine on a line of units: UTF-16, or Windows-1251 bytes (whose
// blanks and braces are the ASCII bytes, which no other character contains).
// The separator is found by its brace: the first "{" with three blanks
// before it ends the first separator, and a character search is several
// times faster than a general substring search, which matters to every
// line of a large menu.
template <typename Unit>
ElementLineSpans SplitElementUnits(const Unit *line, qsizetype size)
{
    using elementline_detail::IndexOf;
    ElementLineSpans spans;
    constexpr qsizetype blanks = 3; // ElementSeparator is three blanks and "{"
    qsizetype separator = -1;
    for (qsizetype brace = IndexOf(line, size, Unit('{'), blanks); brace >= 0;
         brace = IndexOf(line, size, Unit('{'), brace + 1)) {
        if (line[brace - 1] == Unit(' ') && line[brace - 2] == Unit(' ')
            && line[brace - 3] == Unit(' ')) {
            separator = brace - blanks;
            break;
        }
    }
    if (separator < 0)
        return spans;
    spans.found = ElementLineParse::NoClosingBrace;
    spans.captionSize = separator;
    spans.linkStart = separator + blanks + 1;
    const qsizetype brace = IndexOf(line, size, Unit('}'), 0);
    if (brace < 0)
        return spans;
    spans.found = ElementLineParse::Complete;
    if (brace > spans.linkStart)
        spans.linkSize = brace - spans.linkStart;
    return spans;
}

// The element the menu file's loader makes of a line from the 4th on (an
// empty line makes none): the parts ParseElementLine writes into an empty
// caption and link, except that a line without the separator is a caption
// as a whole, and a line with the separator but no closing brace keeps the
// rest of the line as its link. composed tells whether the line already is
// ComposeElementLine of those parts.
struct LoadedElementSpans
{
    ElementLineSpans parts;
    bool composed = false;
};

template <typename Unit>
LoadedElementSpans LoadedElementUnits(const Unit *line, qsizetype size)
{
    LoadedElementSpans element{SplitElementUnits(line, size), false};
    ElementLineSpans &parts = element.parts;
    switch (parts.found) {
    case ElementLineParse::NoSeparator:
        parts.captionSize = size;
        parts.linkStart = size;
        break;
    case ElementLineParse::NoClosingBrace:
        parts.linkSize = size - parts.linkStart;
        break;
    case ElementLineParse::Complete:
        element.composed = line[size - 1] == Unit('}')
            && parts.captionSize + ElementSeparator.size() + parts.linkSize + 1 == size;
        break;
    }
    return element;
}

// Splits an element line. caption := the text before the first "   {". If the
// line has a "}" anywhere (searched from the line's start), link := the text
// between the separator and that brace, or empty when the brace stands before
// the end of the separator. Outputs that are not written keep their values.
ElementLineParse ParseElementLine(QStringView line, QString *caption, QString *link);

// Appends ComposeElementLine(caption, link) as the last row.
void AppendElement(QStringList *list, const QString &caption, const QString &link);

// ParseElementLine on the row at the selected index; an index outside the list
// (no selection is -1) writes nothing and returns false.
bool ReadSelectedElement(const QStringList &list, int selectedIndex, QString *caption,
                         QString *link);

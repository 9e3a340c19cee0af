#include "elementline.h"

QString ComposeElementLine(const QString &caption, const QString &link)
{
    return caption + ElementSeparator + link + u'}';
}

namespace {

// line.indexOf(ElementSeparator), found by its brace: the first "{" with
// three blanks before it ends the first separator. A character search is
// several times faster than a general substring search, which matters to
// every line of a large menu, read or written.
qsizetype FindSeparator(QStringView line)
{
    const qsizetype blanks = ElementSeparator.size() - 1;
    for (qsizetype brace = line.indexOf(u'{', blanks); brace >= 0;
         brace = line.indexOf(u'{', brace + 1)) {
        if (line.sliced(brace - blanks, blanks) == ElementSeparator.first(blanks))
            return brace - blanks;
    }
    return -1;
}

} // namespace

ElementLineParts SplitElementLine(QStringView line)
{
    ElementLineParts parts;
    const qsizetype separator = FindSeparator(line);
    if (separator < 0)
        return parts;
    parts.caption = line.left(separator);
    parts.found = ElementLineParse::NoClosingBrace;

    const qsizetype brace = line.indexOf(u'}');
    if (brace < 0)
        return parts;
    const qsizetype linkStart = separator + ElementSeparator.size();
    if (brace > linkStart)
        parts.link = line.mid(linkStart, brace - linkStart);
    parts.found = ElementLineParse::Complete;
    return parts;
}

ElementLineParse ParseElementLine(QStringView line, QString &caption, QString &link)
{
    const ElementLineParts parts = SplitElementLine(line);
    if (parts.found != ElementLineParse::NoSeparator)
        caption = parts.caption.toString();
    if (parts.found == ElementLineParse::Complete)
        link = parts.link.toString();
    return parts.found;
}

void AppendElement(QStringList &list, const QString &caption, const QString &link)
{
    list.append(ComposeElementLine(caption, link));
}

bool ReadSelectedElement(const QStringList &list, int selectedIndex, QString &caption,
                         QString &link)
{
    if (selectedIndex < 0 || selectedIndex >= list.size())
        return false;
    ParseElementLine(list.at(selectedIndex), caption, link);
    return true;
}

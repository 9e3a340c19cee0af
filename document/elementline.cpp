#include "elementline.h"

QString ComposeElementLine(const QString &caption, const QString &link)
{
    return caption + ElementSeparator + link + u'}';
}

ElementLineParts SplitElementLine(QStringView line)
{
    ElementLineParts parts;
    const qsizetype separator = line.indexOf(ElementSeparator);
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

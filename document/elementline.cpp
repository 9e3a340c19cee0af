/*
 * Builds element lines and takes them apart again, every split running through SplitElementUnits,
 * whose positions become views in SplitElementLine and string copies in ParseElementLine.
 */
#include "elementline.h"

QString ComposeElementLine(const QString &caption, const QString &link)
{
    return caption + ElementSeparator + link + u'}';
}

// The views point into the text behind line, so that text must outlive them. "Home   {index.html}"
// gives captionSize 4, linkStart 8 and linkSize 10.
ElementLineParts SplitElementLine(QStringView line)
{
    const ElementLineSpans spans = SplitElementUnits(line.utf16(), line.size());
    ElementLineParts parts;
    parts.found = spans.found;
    if (spans.found != ElementLineParse::NoSeparator)
        parts.caption = line.first(spans.captionSize);
    if (spans.found == ElementLineParse::Complete)
        parts.link = line.sliced(spans.linkStart, spans.linkSize);
    return parts;
}

ElementLineParse ParseElementLine(QStringView line, QString *caption, QString *link)
{
    const ElementLineParts parts = SplitElementLine(line);
    if (parts.found != ElementLineParse::NoSeparator)
        *caption = parts.caption.toString();
    if (parts.found == ElementLineParse::Complete)
        *link = parts.link.toString();
    return parts.found;
}

void AppendElement(QStringList *list, const QString &caption, const QString &link)
{
    list->append(ComposeElementLine(caption, link));
}

bool ReadSelectedElement(const QStringList &list, int selectedIndex, QString *caption,
                         QString *link)
{
    if (selectedIndex < 0 || selectedIndex >= list.size())
        return false;
    // The outcome is dropped: a row without the separator still returns true, with both outputs as
    // the caller left them.
    ParseElementLine(list.at(selectedIndex), caption, link);
    return true;
}

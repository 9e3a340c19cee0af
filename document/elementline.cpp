#include "elementline.h"

QString ComposeElementLine(const QString &caption, const QString &link)
{
    return caption + ElementSeparator + link + u'}';
}

ElementLineParse ParseElementLine(QStringView line, QString &caption, QString &link)
{
    const qsizetype separator = line.indexOf(ElementSeparator);
    if (separator < 0)
        return ElementLineParse::NoSeparator;
    caption = line.left(separator).toString();

    const qsizetype brace = line.indexOf(u'}');
    if (brace < 0)
        return ElementLineParse::NoClosingBrace;
    const qsizetype linkStart = separator + ElementSeparator.size();
    link = brace > linkStart ? line.mid(linkStart, brace - linkStart).toString() : QString();
    return ElementLineParse::Complete;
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

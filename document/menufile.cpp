#include "menufile.h"

#include "elementline.h"
#include "textlist.h"

using namespace Qt::StringLiterals;

QStringList MenuFileLines(const MenuDocument &document)
{
    QStringList lines;
    lines.reserve(3 + document.elements.size());
    lines << u"NAME_ID="_s + document.NAME_ID << u"LEFT="_s + document.LEFT
          << u"TOP="_s + document.TOP;
    lines += document.elements;
    return lines;
}

MenuDocument MenuDocumentFromLines(const QStringList &lines)
{
    MenuDocument document;
    document.NAME_ID = LookupTextListValue(lines, u"NAME_ID");
    document.LEFT = LookupTextListValue(lines, u"LEFT");
    document.TOP = LookupTextListValue(lines, u"TOP");
    if (lines.size() > 3)
        document.elements.reserve(lines.size() - 3);
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.isEmpty())
            continue;
        // Most lines are already what parsing and composing would make of
        // them (the separator, and the first "}" as the last character): keep
        // those as they are, sharing their text instead of copying it thrice.
        if (line.endsWith(u'}') && line.indexOf(u'}') == line.size() - 1
            && line.indexOf(ElementSeparator) >= 0) {
            document.elements.append(line);
            continue;
        }
        QString caption;
        QString link;
        switch (ParseElementLine(line, caption, link)) {
        case ElementLineParse::NoSeparator:
            caption = line;
            break;
        case ElementLineParse::NoClosingBrace:
            link = line.mid(caption.size() + ElementSeparator.size());
            break;
        case ElementLineParse::Complete:
            break;
        }
        AppendElement(document.elements, caption, link);
    }
    return document;
}

bool WriteMenuFile(QIODevice *device, const MenuDocument &document, QString *errorString)
{
    return WriteTextList(device, MenuFileLines(document), errorString);
}

bool SaveMenuFile(const QString &path, const MenuDocument &document, QString *errorString)
{
    return SaveTextList(path, MenuFileLines(document), errorString);
}

bool LoadMenuFile(const QString &path, MenuDocument *document, QString *errorString)
{
    QStringList lines;
    if (!ReadTextList(path, &lines, errorString))
        return false;
    *document = MenuDocumentFromLines(lines);
    return true;
}

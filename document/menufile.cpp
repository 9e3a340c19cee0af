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
        const ElementLineParts parts = SplitElementLine(line);
        // Most lines are already what composing their parts makes of them:
        // keep those as they are, sharing their text instead of copying it.
        if (parts.found == ElementLineParse::Complete && line.endsWith(u'}')
            && parts.caption.size() + ElementSeparator.size() + parts.link.size() + 1
                == line.size()) {
            document.elements.append(line);
            continue;
        }
        switch (parts.found) {
        case ElementLineParse::NoSeparator:
            AppendElement(document.elements, line, QString());
            break;
        case ElementLineParse::NoClosingBrace:
            AppendElement(document.elements, parts.caption.toString(),
                          line.mid(parts.caption.size() + ElementSeparator.size()));
            break;
        case ElementLineParse::Complete:
            AppendElement(document.elements, parts.caption.toString(), parts.link.toString());
            break;
        }
    }
    return document;
}

bool WriteMenuFile(QIODevice *device, const MenuDocument &document, QString *errorString)
{
    return WriteTextList(device, MenuFileLines(document), errorString);
}

bool SaveMenuFile(const QString &path, const MenuDocument &document, FileError *error)
{
    return SaveTextList(path, MenuFileLines(document), error);
}

bool LoadMenuFile(const QString &path, MenuDocument *document, FileError *error)
{
    QStringList lines;
    if (!ReadTextList(path, &lines, error))
        return false;
    *document = MenuDocumentFromLines(lines);
    return true;
}

#include "menufile.h"

#include "elementline.h"
#include "readfile.h"
#include "textlist.h"

#include <new>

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
    try {
        return SaveTextList(path, MenuFileLines(document), error);
    } catch (const std::bad_alloc &) {
        return FailWith(error, MakeFileError(FileErrorKind::OutOfMemory));
    }
}

namespace {

bool HasMenuKey(QStringView line)
{
    for (QStringView key : {u"NAME_ID", u"LEFT", u"TOP"}) {
        if (TextListEntryHasKey(line, key))
            return true;
    }
    return false;
}

FileError NotAMenu(const QString &why)
{
    return FileError{FileErrorKind::NotAMenu, u"Not a menu file: "_s + why};
}

// Why the lines of a file are no menu, or no error.
FileError RefusalOf(const QStringList &lines, bool binary)
{
    if (binary)
        return NotAMenu(u"the file holds binary data, not text"_s);
    if (lines.isEmpty())
        return NotAMenu(u"the file is empty"_s);
    for (qsizetype i = 0; i < qMin<qsizetype>(3, lines.size()); ++i) {
        if (HasMenuKey(lines.at(i)))
            return {};
    }
    return NotAMenu(u"none of NAME_ID=, LEFT= and TOP= in its first three lines"_s);
}

} // namespace

bool LoadMenuFile(const QString &path, MenuDocument *document, FileError *error)
{
    try {
        QByteArray bytes;
        if (!ReadFileBytes(path, &bytes, error, MenuFileSizeLimit))
            return false;
        bool binary = false;
        const QStringList lines = TextListFromFileBytes(bytes, &binary);
        if (const FileError refusal = RefusalOf(lines, binary); refusal.isError())
            return FailWith(error, refusal);
        bytes.clear();
        *document = MenuDocumentFromLines(lines);
        return true;
    } catch (const std::bad_alloc &) {
        return FailWith(error, MakeFileError(FileErrorKind::OutOfMemory));
    }
}

bool ReadsAsMenuFile(const QByteArray &bytes)
{
    if (bytes.size() > MenuFileSizeLimit)
        return false;
    // Without a key in its first three lines a file is no menu, whatever
    // follows, so a long file is told by its start first (of which more than
    // three lines are whole lines of the file).
    constexpr qsizetype Start = 64 * 1024;
    bool binary = false;
    if (bytes.size() > Start) {
        const QStringList first = TextListFromFileBytes(bytes.first(Start), &binary);
        if (first.size() > 3 && RefusalOf(first.mid(0, 3), false).isError())
            return false;
    }
    const QStringList lines = TextListFromFileBytes(bytes, &binary);
    return !RefusalOf(lines, binary).isError();
}

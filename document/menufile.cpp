/*
 * Turns menu files into documents and back. Saving makes lines of a document and hands them to the
 * text list writer; loading reads the bytes, lets MenuFileText test them and read the header, then
 * has MenuDocumentFrom collect the elements through a sink. DocumentMenu feeds a document's lines
 * to the same sink interface, so a consumer need not know whether a file or a document lies behind
 * it. Loading, saving to a path and opening report exhausted memory as a FileError.
 */
#include "menufile.h"

#include "codepage.h"
#include "elementline.h"
#include "readfile.h"
#include "textlist.h"

#include <new>

using namespace Qt::StringLiterals;

QStringList MenuFileLines(const MenuDocument &document)
{
    QStringList lines;
    lines.reserve(3 + document.elements.size());
    // The header lines must come first, as loading takes elements by position, from the 4th line
    // on. A default document gives NAME_ID=Menu1, LEFT=0, TOP=0 and nothing more.
    lines << u"NAME_ID="_s + document.NAME_ID << u"LEFT="_s + document.LEFT
          << u"TOP="_s + document.TOP;
    lines += document.elements;
    return lines;
}

namespace {

// The loader's element for a line, as ComposeElementLine makes it: the
// line itself (its text shared) when it already is that.
template <typename Unit, typename Decode>
void AppendLoadedElement(QStringList *elements, const ElementText<Unit> &element, Decode decode)
{
    if (element.composed) {
        elements->append(decode(element.line, element.size));
        return;
    }
    AppendElement(elements, decode(element.caption(), element.captionSize),
                  decode(element.link(), element.linkSize));
}

QString DecodeUnits(const char *bytes, qsizetype size)
{
    return DecodeCp1251(QByteArrayView(bytes, size));
}

QString DecodeUnits(const char16_t *units, qsizetype size)
{
    // Copies the units, so the element does not depend on the buffer they were read from.
    return QStringView(units, size).toString();
}

// Collects the elements a reader hands over.
class ElementCollector : public MenuElementSink
{
public:
    explicit ElementCollector(QStringList *elements)
        : m_elements(elements)
    {
    }

    bool element(const Cp1251Element &element) override
    {
        AppendLoadedElement(m_elements, element, [](const char *bytes, qsizetype size) {
            return DecodeUnits(bytes, size);
        });
        return true;
    }
    bool element(const Utf16Element &element) override
    {
        AppendLoadedElement(m_elements, element, [](const char16_t *units, qsizetype size) {
            return DecodeUnits(units, size);
        });
        return true;
    }

private:
    QStringList *m_elements;
};

} // namespace

MenuDocument MenuDocumentFromLines(const QStringList &lines)
{
    MenuDocument document;
    document.NAME_ID = LookupTextListValue(lines, u"NAME_ID");
    document.LEFT = LookupTextListValue(lines, u"LEFT");
    document.TOP = LookupTextListValue(lines, u"TOP");
    // Fewer than three lines would make the difference negative; five lines reserve room for two
    // elements.
    if (lines.size() > 3)
        document.elements.reserve(lines.size() - 3);
    // Goes by position alone: a header line standing 4th or later becomes an element as well.
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.isEmpty())
            continue;
        const char16_t *units = QStringView(line).utf16();
        const LoadedElementSpans spans = LoadedElementUnits(units, line.size());
        // The last value bounds what may be read: here the end of this line's own text.
        const Utf16Element element{units,
                                   line.size(),
                                   spans.parts.captionSize,
                                   spans.parts.linkStart,
                                   spans.parts.linkSize,
                                   spans.composed,
                                   units + line.size()};
        if (element.composed)
            document.elements.append(line); // shares its text
        else
            AppendLoadedElement(&document.elements, element,
                                [](const char16_t *text, qsizetype size) {
                                    return DecodeUnits(text, size);
                                });
    }
    return document;
}

bool DocumentMenu::readElements(MenuElementSink &sink) const
{
    // Empty lines are handed on too, unlike in loading. With composed false, an ElementCollector
    // rebuilds each line from its caption and link.
    for (const QString &line : m_document.elements) {
        const char16_t *units = QStringView(line).utf16();
        const ElementLineSpans spans = SplitElementUnits(units, line.size());
        const Utf16Element element{units,          line.size(), spans.captionSize,  spans.linkStart,
                                   spans.linkSize, false,       units + line.size()};
        if (!sink.element(element))
            return false;
    }
    return true;
}

MenuDocument MenuDocumentFrom(const MenuSource &menu)
{
    MenuDocument document;
    document.NAME_ID = menu.name();
    document.LEFT = menu.left();
    document.TOP = menu.top();
    ElementCollector collector(&document.elements);
    // The result can be ignored, as ElementCollector returns true for every element and so never
    // stops the reading.
    menu.readElements(collector);
    return document;
}

bool WriteMenuFile(QIODevice *device, const MenuDocument &document, QString *errorString)
{
    return WriteTextList(device, MenuFileLines(document), errorString);
}

bool SaveMenuFile(const QString &path, const MenuDocument &document, FileError *error)
{
    try {
        // Making the lines allocates as well, so it belongs inside the try.
        return SaveTextList(path, MenuFileLines(document), error);
    } catch (const std::bad_alloc &) {
        return FailWith(error, MakeFileError(FileErrorKind::OutOfMemory));
    }
}

bool LoadMenuFile(const QString &path, MenuDocument *document, FileError *error)
{
    try {
        QByteArray bytes;
        if (!ReadFileBytes(path, &bytes, error, MenuFileSizeLimit))
            return false;
        // Keeps a view of bytes, which is declared before it and so outlives it. *document is
        // assigned only once the new document is complete, so a failure before that leaves it
        // alone.
        MenuFileText menu;
        if (!menu.read(bytes, error))
            return false;
        *document = MenuDocumentFrom(menu);
        return true;
    } catch (const std::bad_alloc &) {
        return FailWith(error, MakeFileError(FileErrorKind::OutOfMemory));
    }
}

bool MappedMenuFile::open(const QString &path, FileError *error, Hold hold)
{
    try {
        const bool held = hold == Hold::Mapped
            ? MapFileBytes(path, &m_bytes, error, MenuFileSizeLimit)
            : ReadFileBytes(path, &m_bytes, error, MenuFileSizeLimit);
        // m_text views the bytes m_bytes holds, so they must stay held as long as elements are
        // read.
        return held && m_text.read(m_bytes.bytes(), error);
    } catch (const std::bad_alloc &) {
        return FailWith(error, MakeFileError(FileErrorKind::OutOfMemory));
    }
}

bool ReadsAsMenuFile(const QByteArray &bytes)
{
    // The size goes first, so an oversized array is not scanned; exactly MenuFileSizeLimit bytes
    // still pass.
    return bytes.size() <= MenuFileSizeLimit && IsMenuText(bytes);
}

bool ReadsAsMenuFile(const QByteArray &start, const std::function<QByteArray()> &whole)
{
    // A start under 65536 bytes is the whole file, so whole() is not needed.
    if (start.size() < MenuTestStart)
        return ReadsAsMenuFile(start);
    // whole() is called only when the start leaves the question open; an empty result has no
    // header line and gives false.
    return !StartRulesOutMenu(start) && ReadsAsMenuFile(whole());
}

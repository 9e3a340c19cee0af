/*
 * Makes the classic markup script through one template, MakeMenuMarkupScript, which sends the same
 * sequence of pieces to either of two sinks: one gathers a list of strings, the other writes file
 * bytes to a chunked output. The elements are not fetched in a loop here; the menu source pushes
 * them one at a time into ElementsInto, which formats each for the sink. Failure travels back as a
 * bool, tested after the opening lines, after each element and at the end. The byte route must
 * also finish its chunked output once the script is complete.
 */
#include "markupscript.h"

#include "banner.h"
#include "document/codepage.h"
#include "document/menufile.h"
#include "scripttext.h"

using namespace Qt::StringLiterals;

namespace {

// The script is made once, by MakeMenuMarkupScript, and handed to a sink
// piece by piece: fixed ASCII text, text as it is, the user's values in
// their escaping (as text, or as the Windows-1251 bytes of a menu file),
// and the end of each text-list entry.

// Collects the text list.
class TextSink
{
public:
    void literal(QLatin1StringView text) { m_current += text; }
    void text(QStringView text) { m_current += text; }
    void scriptString(QStringView value) { m_current += ScriptString(value); }
    // Bytes are decoded first and then take the same escaping as UTF-16 text, so both kinds of
    // element give the same entry.
    void scriptString(const Cp1251Value &cp1251) { scriptString(DecodeCp1251(cp1251.bytes())); }
    void attribute(QStringView value) { m_current += AttributeInScriptString(value); }
    void attribute(const Cp1251Value &cp1251) { attribute(DecodeCp1251(cp1251.bytes())); }
    void endEntry()
    {
        // An entry is stored without a final CR LF, though it may hold line breaks inside. Pieces
        // sent after the last endEntry() stay in m_current and never reach the list.
        m_entries.append(m_current);
        m_current.clear();
    }
    // Present because the shared template asks every sink; a list in memory has no writer that
    // could stop it.
    bool failed() const { return false; }

    // Moves the list out, so it is to be called once, after the last entry.
    QStringList take() { return std::move(m_entries); }

private:
    QStringList m_entries;
    QString m_current;
};

// Makes the file's bytes straight into a chunked output.
class ByteSink
{
public:
    explicit ByteSink(ChunkedOutput &out)
        : m_out(out)
    {
    }

    // The fixed text is ASCII, which has the same bytes in Windows-1251, so it needs no
    // conversion.
    void literal(QLatin1StringView text) { m_out.append(text.data(), text.size()); }
    void text(QStringView text)
    {
        WriteInPieces(m_out, text, Cp1251MaxBytesPerUnit, [](char *at, QStringView piece) {
            return WriteCp1251(at, piece.utf16(), piece.utf16() + piece.size());
        });
    }
    template <typename Text>
    void scriptString(Text value)
    {
        // The last argument chooses the escaping: false for plain script text, true in attribute()
        // below, where a double quote would also end the HTML attribute.
        WriteInPieces(m_out, value, ScriptTextMaxBytesPerUnit,
                      [](char *at, Text piece) { return WriteScriptText(at, piece, false); });
    }
    template <typename Text>
    void attribute(Text value)
    {
        WriteInPieces(m_out, value, ScriptTextMaxBytesPerUnit,
                      [](char *at, Text piece) { return WriteScriptText(at, piece, true); });
    }
    void endEntry()
    {
        // The line end that TextSink leaves out is written here, after every entry, the last
        // included.
        m_out.append("\r\n");
        m_out.pieceDone();
    }
    bool failed() const { return m_out.failed(); }

private:
    ChunkedOutput &m_out;
};

// One element's entry: seven lines, with the link in an attribute and the
// caption in the script string.
template <typename Sink, typename Text>
void MakeElement(Sink &sink, Text caption, Text link)
{
    // Each line is a quoted script string followed by +, the entry's last line too. The expression
    // therefore stays open after any element and relies on the closing entry to end it.
    sink.literal("'  <TR CLASS=\"menus_3\">' + \r\n"
                 "'    <TD CLASS=\"menuItem\"' + \r\n"
                 "'        ONMOUSEMOVE=\"menuItem_OnMouseMove(this)\"' + \r\n"
                 "'        ONMOUSEOUT=\"menuItem_OnMouseLeave(this)\">' + \r\n"
                 "'      <A HREF=\""_L1);
    // The link is written before the caption, the reverse of the parameter order. Both have the
    // same type, so swapped arguments would still compile.
    sink.attribute(link);
    sink.literal("\" ID=\"menus_link\">"_L1);
    sink.scriptString(caption);
    sink.literal("</A>' + \r\n"
                 "'    </TD>' + \r\n"
                 "'  </TR>' + \r\n"_L1);
    sink.endEntry();
}

// Makes each element the menu hands over into sink.
template <typename Sink>
class ElementsInto : public MenuElementSink
{
public:
    explicit ElementsInto(Sink &sink)
        : m_sink(sink)
    {
    }

    bool element(const Cp1251Element &element) override
    {
        MakeElement(m_sink, Cp1251Value{element.caption(), element.captionSize, element.readable},
                    Cp1251Value{element.link(), element.linkSize, element.readable});
        // Returning false asks the source to hand over no more elements once the output has
        // failed.
        return !m_sink.failed();
    }
    bool element(const Utf16Element &element) override
    {
        MakeElement(m_sink, QStringView(element.caption(), element.captionSize),
                    QStringView(element.link(), element.linkSize));
        return !m_sink.failed();
    }

private:
    Sink &m_sink;
};

// Makes the script into sink; false when the sink stopped it.
template <typename Sink>
bool MakeMenuMarkupScript(const MenuSource &menu, Sink &sink)
{
    for (const QString &line : GeneratorBannerLines()) {
        sink.text(line);
        sink.endEntry();
    }
    // The name is used in two forms: as an identifier for the variable, and escaped as an
    // attribute for ID and NAME. The identifier is kept because the assignment and the
    // document.write at the end must agree: "Menu1" gives sMenu1 in both places.
    const QString identifier = ScriptIdentifier(menu.name());
    sink.literal("s"_L1);
    sink.text(identifier);
    sink.literal(" = '<DIV ID=\""_L1);
    sink.attribute(QStringView(menu.name()));
    sink.literal("\" NAME=\""_L1);
    sink.attribute(QStringView(menu.name()));
    sink.literal("\" CLASS=\"menus_1\" ONMOUSEOUT=\"RequestHide()\" STYLE=\"left:"_L1);
    sink.attribute(QStringView(menu.left()));
    sink.literal("; top:"_L1);
    sink.attribute(QStringView(menu.top()));
    sink.literal("\">' + "_L1);
    sink.endEntry();
    sink.literal(
        "'<TABLE CLASS=\"menus_2\" WIDTH=\"160\" ONMOUSEMOVE=\"KeepMenu()\"><TBODY>' + "_L1);
    sink.endEntry();

    ElementsInto<Sink> elements(sink);
    // No element is read if the opening lines could not be written. On this return the script
    // lacks its closing entry, so whatever was already written is incomplete.
    if (sink.failed() || !menu.readElements(elements))
        return false;

    sink.literal("'</TBODY></TABLE>' + \r\n"
                 "'</DIV>'\r\n"
                 "\r\n"
                 "document.write(s"_L1);
    sink.text(identifier);
    sink.literal(");"_L1);
    sink.endEntry();
    return !sink.failed();
}

} // namespace

QStringList MenuMarkupScript(const MenuDocument &document)
{
    TextSink sink;
    MakeMenuMarkupScript(DocumentMenu(document), sink);
    return sink.take();
}

QByteArray MenuMarkupScriptBytes(const MenuDocument &document)
{
    QByteArray bytes;
    // The writer accepts every chunk, so this route holds the whole script in memory.
    WriteMenuMarkupScript(document, [&bytes](QByteArrayView chunk) {
        bytes.append(chunk);
        return true;
    });
    return bytes;
}

bool WriteMenuMarkupScript(const MenuSource &menu, const ByteChunkWriter &write,
                           qsizetype chunkSize)
{
    // The sink keeps a reference to the output, so the output is declared first and outlives it.
    ChunkedOutput out(write, chunkSize);
    ByteSink sink(out);
    // finish() runs only after a complete script; its own result counts as well, since the last
    // chunk can fail too.
    return MakeMenuMarkupScript(menu, sink) && out.finish();
}

bool WriteMenuMarkupScript(const MenuDocument &document, const ByteChunkWriter &write,
                           qsizetype chunkSize)
{
    // The temporary DocumentMenu lives until the call returns, which is as long as the reference
    // is used.
    return WriteMenuMarkupScript(DocumentMenu(document), write, chunkSize);
}

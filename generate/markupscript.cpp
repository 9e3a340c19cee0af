#include "markupscript.h"

#include "banner.h"
#include "scripttext.h"
#include "document/codepage.h"
#include "document/elementline.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The script is made once, by MakeMenuMarkupScript, and handed to a sink
// piece by piece: fixed ASCII text, the user's values in their escaping, and
// the end of each text-list entry.

// Collects the text list.
class TextSink
{
public:
    explicit TextSink(qsizetype entries) { m_entries.reserve(entries); }

    void literal(QLatin1StringView text) { m_current += text; }
    void text(QStringView text) { m_current += text; }
    void scriptString(QStringView value) { m_current += ScriptString(value); }
    void attribute(QStringView value) { m_current += AttributeInScriptString(value); }
    bool endEntry()
    {
        m_entries.append(m_current);
        m_current.clear();
        return true;
    }

    QStringList take() { return std::move(m_entries); }

private:
    QStringList m_entries;
    QString m_current;
};

// Makes the file's bytes straight away and hands them on in chunks.
class ByteSink
{
public:
    ByteSink(const ByteChunkWriter &write, qsizetype chunkSize, qsizetype estimate)
        : m_write(write)
        , m_chunkSize(chunkSize)
    {
        m_bytes.reserve(write ? chunkSize + chunkSize / 4 : estimate);
    }

    void literal(QLatin1StringView text) { m_bytes.append(text.data(), text.size()); }
    void text(QStringView text) { AppendCp1251(m_bytes, text); }
    void scriptString(QStringView value) { AppendScriptString(m_bytes, value); }
    void attribute(QStringView value) { AppendAttributeInScriptString(m_bytes, value); }
    bool endEntry()
    {
        m_bytes.append("\r\n", 2);
        return m_bytes.size() < m_chunkSize || flush();
    }

    // Hands on what is held; false when the writer failed.
    bool flush()
    {
        if (!m_write || m_bytes.isEmpty())
            return true;
        const bool written = m_write(m_bytes);
        m_bytes.resize(0); // keeps the buffer
        return written;
    }

    QByteArray take() { return std::move(m_bytes); }

private:
    const ByteChunkWriter &m_write;
    qsizetype m_chunkSize;
    QByteArray m_bytes;
};

// Makes the script into sink; false when the sink stopped it.
template <typename Sink>
bool MakeMenuMarkupScript(const MenuDocument &document, Sink &sink)
{
    for (const QString &line : GeneratorBannerLines()) {
        sink.text(line);
        sink.endEntry();
    }
    const QString identifier = ScriptIdentifier(document.NAME_ID);
    sink.literal("s"_L1);
    sink.text(identifier);
    sink.literal(" = '<DIV ID=\""_L1);
    sink.attribute(document.NAME_ID);
    sink.literal("\" NAME=\""_L1);
    sink.attribute(document.NAME_ID);
    sink.literal("\" CLASS=\"menus_1\" ONMOUSEOUT=\"RequestHide()\" STYLE=\"left:"_L1);
    sink.attribute(document.LEFT);
    sink.literal("; top:"_L1);
    sink.attribute(document.TOP);
    sink.literal("\">' + "_L1);
    sink.endEntry();
    sink.literal("'<TABLE CLASS=\"menus_2\" WIDTH=\"160\" ONMOUSEMOVE=\"KeepMenu()\"><TBODY>' + "_L1);
    if (!sink.endEntry())
        return false;

    for (const QString &line : document.elements) {
        // The parts ParseElementLine would write into an empty caption and link.
        const ElementLineParts element = SplitElementLine(line);
        sink.literal("'  <TR CLASS=\"menus_3\">' + \r\n"
                     "'    <TD CLASS=\"menuItem\"' + \r\n"
                     "'        ONMOUSEMOVE=\"menuItem_OnMouseMove(this)\"' + \r\n"
                     "'        ONMOUSEOUT=\"menuItem_OnMouseLeave(this)\">' + \r\n"
                     "'      <A HREF=\""_L1);
        sink.attribute(element.link);
        sink.literal("\" ID=\"menus_link\">"_L1);
        sink.scriptString(element.caption);
        sink.literal("</A>' + \r\n"
                     "'    </TD>' + \r\n"
                     "'  </TR>' + \r\n"_L1);
        if (!sink.endEntry())
            return false;
    }

    sink.literal("'</TBODY></TABLE>' + \r\n"
                 "'</DIV>'\r\n"
                 "\r\n"
                 "document.write(s"_L1);
    sink.text(identifier);
    sink.literal(");"_L1);
    return sink.endEntry();
}

} // namespace

QStringList MenuMarkupScript(const MenuDocument &document)
{
    TextSink sink(8 + document.elements.size() + 1);
    MakeMenuMarkupScript(document, sink);
    return sink.take();
}

QByteArray MenuMarkupScriptBytes(const MenuDocument &document)
{
    // Each element block is about 270 bytes besides its caption and link.
    qsizetype estimate = 1024;
    for (const QString &line : document.elements)
        estimate += line.size() + 270;
    const ByteChunkWriter none;
    ByteSink sink(none, std::numeric_limits<qsizetype>::max(), estimate);
    MakeMenuMarkupScript(document, sink);
    return sink.take();
}

bool WriteMenuMarkupScript(const MenuDocument &document, const ByteChunkWriter &write,
                           qsizetype chunkSize)
{
    ByteSink sink(write, chunkSize, 0);
    return MakeMenuMarkupScript(document, sink) && sink.flush();
}

#include "markupscript.h"

#include "banner.h"
#include "document/elementline.h"
#include "document/textlist.h"
#include "scripttext.h"

using namespace Qt::StringLiterals;

namespace {

QString ElementBlock(const QString &caption, const QString &link)
{
    return u"'  <TR CLASS=\"menus_3\">' + \r\n"
           u"'    <TD CLASS=\"menuItem\"' + \r\n"
           u"'        ONMOUSEMOVE=\"menuItem_OnMouseMove(this)\"' + \r\n"
           u"'        ONMOUSEOUT=\"menuItem_OnMouseLeave(this)\">' + \r\n"
           u"'      <A HREF=\""_s
        + AttributeInScriptString(link) + u"\" ID=\"menus_link\">"_s + ScriptString(caption)
        + u"</A>' + \r\n"
          u"'    </TD>' + \r\n"
          u"'  </TR>' + \r\n"_s;
}

// Hands every entry of the script, in order, to add.
template <typename Add>
void MakeMenuMarkupScript(const MenuDocument &document, Add &&add)
{
    const QString name = AttributeInScriptString(document.NAME_ID);
    const QString identifier = ScriptIdentifier(document.NAME_ID);
    const QString opening = GeneratorBanner() + u's' + identifier + u" = '<DIV ID=\""_s + name
        + u"\" NAME=\""_s + name
        + u"\" CLASS=\"menus_1\" ONMOUSEOUT=\"RequestHide()\" STYLE=\"left:"_s
        + AttributeInScriptString(document.LEFT) + u"; top:"_s
        + AttributeInScriptString(document.TOP)
        + u"\">' + \r\n"
          u"'<TABLE CLASS=\"menus_2\" WIDTH=\"160\" ONMOUSEMOVE=\"KeepMenu()\"><TBODY>' + "_s;

    for (const QString &entry : SplitTextList(opening))
        add(entry);
    for (const QString &line : document.elements) {
        QString caption;
        QString link;
        ParseElementLine(line, caption, link);
        add(ElementBlock(caption, link));
    }
    add(u"'</TBODY></TABLE>' + \r\n"
        u"'</DIV>'\r\n"
        u"\r\n"
        u"document.write(s"_s
        + identifier + u");"_s);
}

} // namespace

QStringList MenuMarkupScript(const MenuDocument &document)
{
    QStringList script;
    script.reserve(8 + document.elements.size() + 1);
    MakeMenuMarkupScript(document, [&script](const QString &entry) { script.append(entry); });
    return script;
}

QByteArray MenuMarkupScriptBytes(const MenuDocument &document)
{
    // Each element block is about 270 bytes besides its caption and link.
    qsizetype estimate = 1024;
    for (const QString &line : document.elements)
        estimate += line.size() + 270;
    QByteArray bytes;
    bytes.reserve(estimate);
    MakeMenuMarkupScript(document,
                         [&bytes](const QString &entry) { AppendTextListEntry(bytes, entry); });
    return bytes;
}

#include "markupscript.h"

#include "banner.h"
#include "document/elementline.h"
#include "document/textlist.h"

using namespace Qt::StringLiterals;

namespace {

// Text inside the script's single-quoted string literal.
QString ScriptString(const QString &value)
{
    if (!value.contains(u'\\') && !value.contains(u'\''))
        return value;
    QString result = value;
    result.replace(u'\\', u"\\\\"_s);
    result.replace(u'\'', u"\\'"_s);
    return result;
}

// Text inside a double-quoted HTML attribute that itself stands inside the
// script's string literal.
QString AttributeInScriptString(const QString &value)
{
    QString result = ScriptString(value);
    if (result.contains(u'"'))
        result.replace(u'"', u"&quot;"_s);
    return result;
}

QString ElementBlock(const QString &caption, const QString &link)
{
    return u"'  <TR CLASS=\"menus_3\">' + \r\n"
           u"'    <TD CLASS=\"menuItem\"' + \r\n"
           u"'        ONMOUSEMOVE=\"menuItem_OnMouseMove(this)\"' + \r\n"
           u"'        ONMOUSEOUT=\"menuItem_OnMouseLeave(this)\">' + \r\n"
           u"'      <A HREF=\""_s + AttributeInScriptString(link) + u"\" ID=\"menus_link\">"_s
        + ScriptString(caption) + u"</A>' + \r\n"
           u"'    </TD>' + \r\n"
           u"'  </TR>' + \r\n"_s;
}

} // namespace

QStringList MenuMarkupScript(const MenuDocument &document)
{
    const QString name = AttributeInScriptString(document.NAME_ID);
    const QString opening = GeneratorBanner()
        + u's' + document.NAME_ID + u" = '<DIV ID=\""_s + name + u"\" NAME=\""_s + name
        + u"\" CLASS=\"menus_1\" ONMOUSEOUT=\"RequestHide()\" STYLE=\"left:"_s
        + AttributeInScriptString(document.LEFT) + u"; top:"_s + AttributeInScriptString(document.TOP)
        + u"\">' + \r\n"
          u"'<TABLE CLASS=\"menus_2\" WIDTH=\"160\" ONMOUSEMOVE=\"KeepMenu()\"><TBODY>' + "_s;

    QStringList script = SplitTextList(opening);
    script.reserve(script.size() + document.elements.size() + 1);
    for (const QString &line : document.elements) {
        QString caption;
        QString link;
        ParseElementLine(line, caption, link);
        script.append(ElementBlock(caption, link));
    }
    script.append(u"'</TBODY></TABLE>' + \r\n"
                  u"'</DIV>'\r\n"
                  u"\r\n"
                  u"document.write(s"_s
                  + document.NAME_ID + u");"_s);
    return script;
}

#include "behaviourscript.h"

#include "banner.h"
#include "document/codepage.h"
#include "document/textlist.h"
#include "scripttext.h"

using namespace Qt::StringLiterals;

namespace {

// The script as one text, CR LF between its lines.
QString ScriptText(const QString &menuName)
{
    const QString name = ScriptIdentifier(menuName);
    // Several lines end in a blank on purpose; the file keeps them.
    // The toggle tests for "not visible" rather than "hidden": the DIV's
    // inline style is empty until a script sets it (the style sheet is what
    // hides it), and the first call must open the menu.
    const QString text = GeneratorBanner()
        + u"var timer;\r\n"
          u"\r\n"
          u"// Убираем все пункты меню\r\n"
          u"function HideAll() {\r\n"
          u"  "_s
        + name
        + u".style.visibility = \"hidden\";\r\n"
          u"}  // HideAll()\r\n"
          u"\r\n"
          u"// Убираем все пункты меню, если курсор мыши не был \r\n"
          u"// на любом из пунктов меню более 1\\4 секунды\r\n"
          u"function RequestHide() {\r\n"
          u"  timer = setTimeout(\"HideAll()\", 250);\r\n"
          u"}  // RequestHide()\r\n"
          u"\r\n"
          u"// Показывает меню. Эта функция убирает таймер, скрывающий \r\n"
          u"// меню с помощью функции RequestHide()\r\n"
          u"function KeepMenu() {\r\n"
          u"  clearTimeout(timer);\r\n"
          u"}  // KeepMenu()\r\n"
          u"\r\n"
          u"// Изменяет стиль при наведении курсора мыши на пункт меню \r\n"
          u"function menuItem_OnMouseMove(elem) {\r\n"
          u"  elem.className = \"menuItemOn\";\r\n"
          u"  KeepMenu();\r\n"
          u"}  // menuItem_OnMouseMove()\r\n"
          u"\r\n"
          u"// Возвращает стиль при покидании курсора мыши с пункта меню \r\n"
          u"function menuItem_OnMouseLeave(elem) {\r\n"
          u"  elem.className = \"menuItem\";\r\n"
          u"}  // menuItem_OnMouseLeave()\r\n"
          u"\r\n"
          u"// Показывает меню "_s
        + name
        + u" \r\n"
          u"function Show"_s
        + name
        + u"() {\r\n"
          u"  if ( "_s
        + name
        + u".style.visibility != \"visible\" ) \r\n"
          u"    "_s
        + name
        + u".style.visibility = \"visible\"\r\n"
          u"  else \r\n"
          u"    "_s
        + name
        + u".style.visibility = \"hidden\";\r\n"
          u"  KeepMenu();\r\n"
          u"}  // Show"_s
        + name + u"()"_s;
    return text;
}

} // namespace

QStringList MenuBehaviourScript(const QString &name)
{
    return SplitTextList(ScriptText(name));
}

QByteArray MenuBehaviourScriptBytes(const QString &name)
{
    // The name goes in as an identifier, which writes any line break or
    // other control character as an escape.
    QByteArray bytes = EncodeCp1251(ScriptText(name));
    bytes += "\r\n";
    return bytes;
}

/*
 * Joins the banner and a constant block of CSS rules and splits the result into lines. No menu's
 * data goes in, and FilesOf relies on that: it keeps the resulting bytes in a static for later
 * menus.
 */
#include "stylesheet.h"

#include "banner.h"
#include "document/textlist.h"

using namespace Qt::StringLiterals;

QStringList MenuStyleSheet()
{
    // The DIV starts hidden and out of the page's flow. Both item classes carry the same padding,
    // so a cell switched between them keeps its spacing.
    const QString text = GeneratorBanner()
        + u"DIV.menus_1 {\r\n"
          u"  position         : absolute;\r\n"
          u"  background-color : #cfcfcf;\r\n"
          u"  border-style     : solid;\r\n"
          u"  border-width     : 1px;\r\n"
          u"  border-color     : #EFEFEF #505050 #505050 #EFEFEF;\r\n"
          u"  visibility       : hidden;\r\n"
          u"}\r\n"
          u"TABLE.menus_2 {\r\n"
          u"  background-color : #cfcfcf;\r\n"
          u"}\r\n"
          u"TR.menus_3 { }\r\n"
          u"menus_link { }\r\n"
          u"TD.menuItem {\r\n"
          u"  color            : navy;\r\n"
          u"  padding-left     : 5px;\r\n"
          u"  padding-right    : 5px;\r\n"
          u"  background-color : #cfcfcf;\r\n"
          u"}\r\n"
          u"TD.menuItemOn {\r\n"
          u"  padding-left     : 5px;\r\n"
          u"  padding-right    : 5px;\r\n"
          u"  color            : red;\r\n"
          u"  background-color : yellow;\r\n"
          u"  text-decoration  : underline;\r\n"
          u"}"_s;
    return SplitTextList(text);
}

#pragma once

#include "document/menudocument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The menu markup script: JavaScript that holds the menu's DIV and TABLE in
// the string variable "s" + name and writes it into the page with
// document.write. The result is a text list of 8 + n + 1 entries for n
// elements: the banner and the two opening lines, one seven-line entry per
// element and one closing entry; written with CR LF after every entry.
//
// Values are inserted as typed, except that inside the single-quoted script
// string every backslash becomes \\ and every apostrophe \', and inside a
// double-quoted HTML attribute every double quote becomes &quot;, so that no
// caption or link can break the script. The name where it is part of an
// identifier, and HTML markup in a caption, stay as typed.
QStringList MenuMarkupScript(const MenuDocument &document);

// TextListBytes(MenuMarkupScript(document)), the bytes of the script's file,
// made entry by entry without holding the whole script as text (which for a
// large menu is twice the size of the bytes).
QByteArray MenuMarkupScriptBytes(const MenuDocument &document);

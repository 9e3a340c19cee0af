#pragma once

#include "chunkedoutput.h"
#include "document/menudocument.h"
#include "document/menureader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The menu markup script: JavaScript that holds the menu's DIV and TABLE in
// the string variable "s" + name and writes it into the page with
// document.write. As a text list it has 8 + n + 1 entries for n elements:
// the banner and the two opening lines, one seven-line entry per element and
// one closing entry; its file holds every entry followed by CR LF.
//
// Values are inserted as typed, except that inside the single-quoted script
// string every backslash becomes \\ and every apostrophe \', and inside a
// double-quoted HTML attribute every double quote becomes &quot;, so that no
// caption or link can break the script. The name where it is part of an
// identifier, and HTML markup in a caption, stay as typed.
QStringList MenuMarkupScript(const MenuDocument &document);

// The bytes of the script's file: TextListBytes(MenuMarkupScript(document)),
// made straight as bytes without the text list.
QByteArray MenuMarkupScriptBytes(const MenuDocument &document);

// The same bytes handed to write in chunks of about chunkSize bytes, so
// that a large menu's script is never held whole; from a document, or
// straight from a menu file's lines as they are read (MappedMenuFile), in
// which case no list of the elements is held either. Stops and returns
// false as soon as write does.
inline constexpr qsizetype MarkupScriptChunkSize = ChunkedOutput::DefaultChunkSize;
bool WriteMenuMarkupScript(const MenuSource &menu, const ByteChunkWriter &write,
                           qsizetype chunkSize = MarkupScriptChunkSize);
bool WriteMenuMarkupScript(const MenuDocument &document, const ByteChunkWriter &write,
                           qsizetype chunkSize = MarkupScriptChunkSize);

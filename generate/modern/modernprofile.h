#pragma once

#include "document/menudocument.h"
#include "document/menureader.h"
#include "generate/chunkedoutput.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

// The modern profile: the three web files for pages written today, from the
// same document as the classic ones. Every file is UTF-8 without a
// byte-order mark, every line ended by LF, and (the page aside) opens with
// GeneratorBannerLf(). The page includes the files as
//   <link rel="stylesheet" href="Menu1.css">
//   <script src="Menu1-behaviour.js" defer></script>
//   <script src="Menu1.js" defer></script>
// (blocking, defer or async, in any order) and opens the menu with any
// element that has data-tessarin-opens="Menu1".

// The markup script: the menu as data, queued for the behaviour script:
//   (self.TessarinMenus = Array.isArray(self.TessarinMenus) ? self.TessarinMenus : []).push({
//     "name": "Menu1",
//     "left": "10",
//     "top": "20",
//     "items": [
//       ["Home", "index.html"],
//       ["News", "news.html"]
//     ]
//   });
// with "items": [] on one line for a menu without elements. The queue is
// taken only when it is an array, not an element of the page that happens to
// have the id TessarinMenus. Every value is
// the document's text as a JSON string (AppendJsonString); captions and
// links are split from the element lines by ParseElementLine.
QByteArray ModernMarkupScriptBytes(const MenuDocument &document);

// The same bytes handed to write in chunks of about chunkSize bytes, from a
// document or straight from a menu file's lines (see WriteMenuMarkupScript).
// Stops and returns false as soon as write does.
bool WriteModernMarkupScript(const MenuSource &menu, const ByteChunkWriter &write,
                             qsizetype chunkSize = ChunkedOutput::DefaultChunkSize);

// The style sheet (generate/modern/menu.css), the same for every menu.
QByteArray ModernStyleSheetBytes();

// The behaviour script (generate/modern/menu-behaviour.js), the same for
// every menu.
QByteArray ModernBehaviourScriptBytes();

// A page that shows the menu, a starting point for a web page: a doctype,
// lang="ru", the style sheet and both scripts (behaviour first, defer) in the
// head, a heading with the name and the number of elements, an opener
// "Показать меню" and at the foot the menu's links as a list, "Карта сайта".
// The opener is a link to that list, which the behaviour script turns into a
// button that opens the menu; without scripts it still leads to the links.
// No banner. The addresses are used as given (relative ones already
// percent-encoded); the page's own text and attribute values have & < > "
// escaped, the list holds captions as HTML and links as href values, as the
// menu does.
QByteArray ModernPreviewPageBytes(const MenuDocument &document, const QString &markupUrl,
                                  const QString &styleUrl, const QString &behaviourUrl);

// Appends value as a double-quoted JSON string, which is also a JavaScript
// string literal: '"' and '\' escaped with a backslash, control characters
// below U+0020 as \b \f \n \r \t or \u00XX, U+2028, U+2029 and any lone
// surrogate as \uXXXX (lower-case hex), everything else as UTF-8.
void AppendJsonString(QByteArray *out, QStringView value);

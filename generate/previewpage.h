#pragma once

#include "document/menudocument.h"

#include <QString>
#include <QStringList>

// A small web page that shows a menu the way a web author would use it: no
// doctype (LEFT and TOP carry no unit, which only quirks mode accepts),
// "windows-1251" as its charset, the style sheet and the behaviour script
// included in the head, the markup script in the body where the menu's DIV
// is written, a link "Показать меню" that calls Show + the menu's name, and
// a heading with the name and the number of elements.
//
// The three addresses are used as given, relative to the page; only what an
// HTML attribute needs escaped is escaped (see PreviewPageLink for turning a
// file path into such an address). The page's file is the result's
// TextListBytes, as the classic files are theirs.
QStringList MenuPreviewPage(const MenuDocument &document, const QString &markupUrl,
                            const QString &styleUrl, const QString &behaviourUrl);

// The address by which a page in the folder pageDir refers to the file at
// filePath (both relative paths taken from the current folder): the
// relative path with '/' separators, every character other than letters,
// digits, "-._~" and '/' percent-encoded (non-ASCII as UTF-8), so blanks,
// '#', '?', '%' and ':' in file names are safe. A file that has no relative
// path from pageDir (another drive) gets a file: URL.
QString PreviewPageLink(const QString &pageDir, const QString &filePath);

#pragma once

#include "fileerror.h"
#include "menudocument.h"

#include <QString>
#include <QStringList>

class QIODevice;

// The menu file ("hmu"): Windows-1251 text, CR LF after every line.
//   NAME_ID=<name>
//   LEFT=<left>
//   TOP=<top>
//   <one element line per element, in list order>

// The lines of the file for a document.
QStringList MenuFileLines(const MenuDocument &document);

// The document held by the lines of a menu file. The three header values are
// found by key (letter case ignored) anywhere in the file; the elements are
// the lines from the 4th on. Every element line is parsed from an empty
// caption and link: an empty line is skipped, a line without the separator
// becomes an element captioned with the whole line, a line with the
// separator but no closing brace keeps the rest of the line as its link.
MenuDocument MenuDocumentFromLines(const QStringList &lines);

bool WriteMenuFile(QIODevice *device, const MenuDocument &document, QString *errorString = nullptr);

// Creates or replaces the file. A failed write leaves an existing file as it
// was and returns false with a reason.
bool SaveMenuFile(const QString &path, const MenuDocument &document, FileError *error = nullptr);

// Reads the file into *document. A file that cannot be opened or read returns
// false with a reason and leaves *document untouched.
bool LoadMenuFile(const QString &path, MenuDocument *document, FileError *error = nullptr);

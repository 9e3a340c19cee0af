#pragma once

#include "fileerror.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

class QIODevice;

// A text list is an ordered list of text entries (a QStringList), with the
// rules by which the program cuts text into lines, writes files and reads
// them back.

// Cuts text into entries: CR LF, a lone CR and a lone LF each end an entry
// (LF followed by CR is two line ends, with an empty entry between them); a
// line end at the very end adds no empty entry; text after the last line end
// is an entry of its own; an empty text gives no entries; a NUL character is
// dropped (the text goes on after it).
QStringList SplitTextList(QStringView text);

// The entries of a file's bytes, read by the rules of document/menureader.h:
// after a byte-order mark in the mark's encoding (UTF-8, UTF-16LE or
// UTF-16BE; bytes the encoding cannot read become U+FFFD, a UTF-16 text's
// odd last byte is dropped), else Windows-1251; cut by SplitTextList's rules.
//
// With binary given, it tells whether the text looks like binary data
// rather than text (LooksBinary).
QStringList TextListFromFileBytes(QByteArrayView bytes, bool *binary = nullptr);

// The bytes of a text list as a file holds them: every entry in Windows-1251
// followed by CR LF, the last one included. An entry that itself holds line
// breaks is written verbatim. An empty list gives no bytes.
QByteArray TextListBytes(const QStringList &list);

// Appends one entry as TextListBytes writes it: the entry, then CR LF. For a
// writer that makes its entries one at a time and need not hold them all.
void AppendTextListEntry(QByteArray *bytes, QStringView entry);

// Writes TextListBytes(list) to an open device.
bool WriteTextList(QIODevice *device, const QStringList &list, QString *errorString = nullptr);

// Creates or replaces the file at path with TextListBytes(list), through
// the program's one safe writer (document/savefile.h).
bool SaveTextList(const QString &path, const QStringList &list, FileError *error = nullptr);

// Reads the whole file at path and makes its entries with
// TextListFromFileBytes. On failure (see ReadFileBytes) returns false, leaves *list
// untouched and gives the reason.
bool ReadTextList(const QString &path, QStringList *list, FileError *error = nullptr);

// Whether entry's text before its first '=' equals key regardless of letter
// case, folded the same in every locale. An entry without '=' has no key.
bool TextListEntryHasKey(QStringView entry, QStringView key);

// The value of the first entry, in list order, that has key (as
// TextListEntryHasKey tells): everything after its first '=', untrimmed. No
// such entry gives an empty value.
QString LookupTextListValue(const QStringList &list, QStringView key);

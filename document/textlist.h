#pragma once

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
// is an entry of its own; an empty text gives no entries; a NUL character
// ends the text.
QStringList SplitTextList(QStringView text);

// The bytes of a text list as a file holds them: every entry in Windows-1251
// followed by CR LF, the last one included. An entry that itself holds line
// breaks is written verbatim. An empty list gives no bytes.
QByteArray TextListBytes(const QStringList &list);

// Appends one entry as TextListBytes writes it: the entry, then CR LF. For a
// writer that makes its entries one at a time and need not hold them all.
void AppendTextListEntry(QByteArray &bytes, QStringView entry);

// Writes TextListBytes(list) to an open device.
bool WriteTextList(QIODevice *device, const QStringList &list, QString *errorString = nullptr);

// Creates or replaces the file at path with TextListBytes(list). The write
// goes through a temporary file that replaces the target only once complete,
// so a failed write leaves an existing file exactly as it was. A target that
// exists but is not a regular file (a folder, a device, a FIFO) is refused.
// On failure returns false and, if errorString is given, a readable reason.
bool SaveTextList(const QString &path, const QStringList &list, QString *errorString = nullptr);

// Same contract as SaveTextList, for bytes already encoded.
bool SaveFileBytes(const QString &path, const QByteArray &bytes, QString *errorString = nullptr);

// Reads the whole file at path as Windows-1251 and cuts it with
// SplitTextList. On failure (missing, unreadable, not a regular file)
// returns false, leaves *list untouched and gives a reason.
bool ReadTextList(const QString &path, QStringList *list, QString *errorString = nullptr);

// The value of the first entry, in list order, whose text before its first
// '=' equals key regardless of letter case: everything after that '=',
// untrimmed. Entries without '=' are passed over. Case folding is the same in
// every locale. No such entry gives an empty value.
QString LookupTextListValue(const QStringList &list, QStringView key);

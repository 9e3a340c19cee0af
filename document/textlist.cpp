/*
 * Turns text or file bytes into lists of entries and back, and looks up values in "key=value"
 * entries. Both list writers, to a device and to a path, take their bytes from TextListBytes, so
 * they write the same content.
 */
#include "textlist.h"

#include "codepage.h"
#include "menureader.h"
#include "readfile.h"
#include "savefile.h"

#include <QIODevice>

using namespace Qt::StringLiterals;

QStringList SplitTextList(QStringView text)
{
    return SplitTextLines(text);
}

QStringList TextListFromFileBytes(QByteArrayView bytes, bool *binary)
{
    const FileText text = FileText::of(bytes);
    if (binary)
        *binary = LooksBinary(text);
    return TextLinesOf(text);
}

QByteArray TextListBytes(const QStringList &list)
{
    // Two extra per entry for CR LF: "ab" and "c" reserve 4 + 3 = 7 bytes. A character the code
    // page lacks takes more, and the array then grows.
    qsizetype estimate = 0;
    for (const QString &entry : list)
        estimate += entry.size() + 2;
    QByteArray bytes;
    bytes.reserve(estimate);
    for (const QString &entry : list)
        AppendTextListEntry(&bytes, entry);
    return bytes;
}

void AppendTextListEntry(QByteArray *bytes, QStringView entry)
{
    AppendCp1251(bytes, entry);
    *bytes += "\r\n";
}

bool WriteTextList(QIODevice *device, const QStringList &list, QString *errorString)
{
    const QByteArray bytes = TextListBytes(list);
    // A partial write fails too; what the device already took is not undone.
    if (device->write(bytes) != bytes.size()) {
        if (errorString)
            *errorString = device->errorString();
        return false;
    }
    return true;
}

bool SaveTextList(const QString &path, const QStringList &list, FileError *error)
{
    return SaveFileBytes(path, TextListBytes(list), error);
}

bool ReadTextList(const QString &path, QStringList *list, FileError *error)
{
    QByteArray bytes;
    if (!ReadFileBytes(path, &bytes, error))
        return false;
    *list = TextListFromFileBytes(bytes);
    return true;
}

bool TextListEntryHasKey(QStringView entry, QStringView key)
{
    // The sign is tested first because first() needs a non-negative length. "=5" has an empty key.
    const qsizetype eq = entry.indexOf(u'=');
    // QString's case-insensitive comparison folds case by Unicode rules,
    // independent of the locale (a Turkish locale still finds "left").
    return eq >= 0 && entry.first(eq).compare(key, Qt::CaseInsensitive) == 0;
}

QString LookupTextListValue(const QStringList &list, QStringView key)
{
    for (const QString &entry : list) {
        // A match guarantees an '=', so "LEFT=a=b" gives "a=b".
        if (TextListEntryHasKey(entry, key))
            return entry.mid(entry.indexOf(u'=') + 1);
    }
    // By isEmpty() alone, a missing key looks like "LEFT=".
    return QString();
}

#include "textlist.h"

#include "codepage.h"

#include "readfile.h"
#include "savefile.h"

#include <QIODevice>

using namespace Qt::StringLiterals;

namespace {

// The cutting rules on text whose line ends are single code units, given
// without the NUL that ends it: UTF-16 text, or Windows-1251 bytes (where CR
// and LF are the ASCII bytes and no other byte stands for them).
// entry(start, length) makes the entry for a stretch of it.
template <typename Unit, typename MakeEntry>
QStringList CutIntoEntries(const Unit *text, qsizetype size, MakeEntry entry)
{
    QStringList entries;
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const Unit c = text[i];
        if (c == Unit('\r') || c == Unit('\n')) {
            entries.append(entry(start, i - start));
            if (c == Unit('\r') && i + 1 < size && text[i + 1] == Unit('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < size)
        entries.append(entry(start, size - start));
    return entries;
}

} // namespace

QStringList SplitTextList(QStringView text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text = text.left(nul);
    return CutIntoEntries(text.utf16(), text.size(), [text](qsizetype start, qsizetype length) {
        return text.mid(start, length).toString();
    });
}

QByteArray TextListBytes(const QStringList &list)
{
    qsizetype estimate = 0;
    for (const QString &entry : list)
        estimate += entry.size() + 2;
    QByteArray bytes;
    bytes.reserve(estimate);
    for (const QString &entry : list)
        AppendTextListEntry(bytes, entry);
    return bytes;
}

void AppendTextListEntry(QByteArray &bytes, QStringView entry)
{
    AppendCp1251(bytes, entry);
    bytes += "\r\n";
}

bool WriteTextList(QIODevice *device, const QStringList &list, QString *errorString)
{
    const QByteArray bytes = TextListBytes(list);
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
    // Cut as bytes and decode each line: the same entries as SplitTextList on
    // the decoded text, without holding that text whole.
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArrayView text = QByteArrayView(bytes).first(nul >= 0 ? nul : bytes.size());
    *list = CutIntoEntries(reinterpret_cast<const unsigned char *>(text.data()), text.size(),
                           [text](qsizetype start, qsizetype length) {
                               return DecodeCp1251(text.sliced(start, length));
                           });
    return true;
}

QString LookupTextListValue(const QStringList &list, QStringView key)
{
    for (const QString &entry : list) {
        const qsizetype eq = entry.indexOf(u'=');
        if (eq < 0)
            continue;
        // QString's case-insensitive comparison folds case by Unicode rules,
        // independent of the locale (a Turkish locale still finds "left").
        if (QStringView(entry).left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return entry.mid(eq + 1);
    }
    return QString();
}

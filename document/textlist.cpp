#include "textlist.h"

#include "codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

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

bool SaveFileBytes(const QString &path, const QByteArray &bytes, QString *errorString)
{
    auto fail = [errorString](const QString &reason) {
        if (errorString)
            *errorString = reason;
        return false;
    };
    if (path.isEmpty())
        return fail(u"No file name given"_s);
    // QSaveFile would put a regular file in place of a device node or a FIFO.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return fail(info.isDir() ? u"Is a folder"_s : u"Not a regular file"_s);
    // A file nobody may write is read-only by its owner's choice, even for an
    // administrator whom the system would let replace it.
    // (WriteUser would ask the system whether we may write, which for an
    // administrator is always yes.)
    constexpr QFile::Permissions AnyWrite = QFile::WriteOwner | QFile::WriteGroup
        | QFile::WriteOther;
    if (info.exists() && !(info.permissions() & AnyWrite))
        return fail(u"The file is read-only"_s);

    // Unbuffered, so that a short write (a full disk) shows up here: a write
    // error met while QSaveFile flushes its own buffer on commit() can go
    // unreported, and commit() would then put a truncated file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const int writeErrno = errno;
        const QString reason = file.error() != QFileDevice::NoError
            ? file.errorString()
            : u"Could not write the whole file: "_s + qt_error_string(writeErrno);
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool SaveTextList(const QString &path, const QStringList &list, QString *errorString)
{
    return SaveFileBytes(path, TextListBytes(list), errorString);
}

bool ReadTextList(const QString &path, QStringList *list, QString *errorString)
{
    auto fail = [errorString](const QString &reason) {
        if (errorString)
            *errorString = reason;
        return false;
    };
    const QFileInfo info(path);
    if (!info.exists())
        return fail(u"No such file"_s);
    // Reading a FIFO or a device could block for ever or never end.
    if (!info.isFile())
        return fail(info.isDir() ? u"Is a folder"_s : u"Not a regular file"_s);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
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

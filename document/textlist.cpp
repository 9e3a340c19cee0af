#include "textlist.h"

#include "codepage.h"

#include "readfile.h"
#include "savefile.h"

#include <QIODevice>
#include <QStringDecoder>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The cutting rules on text whose line ends are single code units, given
// without its NULs: UTF-16 text, or Windows-1251 bytes (where CR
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

// Characters no text holds: the C0 controls other than tab, line feed and
// carriage return (NUL among them), and DEL.
template <typename Unit>
bool IsControl(Unit c)
{
    return (c < Unit(0x20) && c != Unit('\t') && c != Unit('\n') && c != Unit('\r'))
        || c == Unit(0x7F);
}

// The binary test (see TextListFromFileBytes): at least one character in ten
// is a control character.
template <typename Unit>
bool LooksBinary(const Unit *text, qsizetype size)
{
    qsizetype controls = 0;
    for (qsizetype i = 0; i < size; ++i)
        controls += IsControl(text[i]) ? 1 : 0;
    return size > 0 && controls * 10 >= size;
}

// The encoding a byte-order mark at the start of a file names, and the
// mark's length; Windows-1251 (and 0) without one.
struct FileEncoding
{
    std::optional<QStringConverter::Encoding> encoding; // none: Windows-1251
    qsizetype markSize = 0;
};

FileEncoding EncodingOf(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {QStringConverter::Utf8, 3};
    if (bytes.startsWith("\xFF\xFE"))
        return {QStringConverter::Utf16LE, 2};
    if (bytes.startsWith("\xFE\xFF"))
        return {QStringConverter::Utf16BE, 2};
    return {};
}

} // namespace

QStringList SplitTextList(QStringView text)
{
    QString withoutNul;
    if (text.contains(QChar(u'\0'))) {
        withoutNul = text.toString();
        withoutNul.remove(QChar(u'\0'));
        text = withoutNul;
    }
    return CutIntoEntries(text.utf16(), text.size(), [text](qsizetype start, qsizetype length) {
        return text.mid(start, length).toString();
    });
}

QStringList TextListFromFileBytes(QByteArrayView bytes, bool *binary)
{
    const FileEncoding encoding = EncodingOf(bytes);
    if (encoding.encoding) {
        QStringDecoder decoder(*encoding.encoding,
                               QStringConverter::Flag::ConvertInitialBom
                                   | QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(bytes.sliced(encoding.markSize));
        if (binary)
            *binary = LooksBinary(text.utf16(), text.size());
        return SplitTextList(text);
    }
    const unsigned char *data = reinterpret_cast<const unsigned char *>(bytes.data());
    if (binary)
        *binary = LooksBinary(data, bytes.size());
    // Cut as bytes and decode each line: the same entries as SplitTextList on
    // the decoded text, without holding that text whole.
    QByteArray withoutNul;
    if (bytes.contains('\0')) {
        withoutNul = bytes.toByteArray();
        withoutNul.removeIf([](char c) { return c == '\0'; });
        bytes = withoutNul;
    }
    return CutIntoEntries(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
                          [bytes](qsizetype start, qsizetype length) {
                              return DecodeCp1251(bytes.sliced(start, length));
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
    *list = TextListFromFileBytes(bytes);
    return true;
}

bool TextListEntryHasKey(QStringView entry, QStringView key)
{
    const qsizetype eq = entry.indexOf(u'=');
    // QString's case-insensitive comparison folds case by Unicode rules,
    // independent of the locale (a Turkish locale still finds "left").
    return eq >= 0 && entry.first(eq).compare(key, Qt::CaseInsensitive) == 0;
}

QString LookupTextListValue(const QStringList &list, QStringView key)
{
    for (const QString &entry : list) {
        if (TextListEntryHasKey(entry, key))
            return entry.mid(entry.indexOf(u'=') + 1);
    }
    return QString();
}

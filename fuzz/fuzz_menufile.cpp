// The menu file loader on arbitrary bytes, through the real file reader: a
// document loaded from any bytes, saved and loaded again, is unchanged (but
// for characters the code page lacks, which come back as references), and
// the markup scripts made straight from the bytes are the document's.

#include "fuzzcheck.h"

#include "document/codepage.h"
#include "document/elementline.h"
#include "document/menufile.h"
#include "document/menureader.h"
#include "document/textlist.h"
#include "generate/markupscript.h"
#include "generate/modern/modernprofile.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

MenuDocument LoadFromBytes(const QByteArray &bytes)
{
    return MenuDocumentFromLines(TextListFromFileBytes(bytes));
}

// Whether the loader must refuse the bytes, restated: no text, binary data
// (one control character in ten), or no key (blanks around it allowed)
// before the 4th line.
bool IsNoMenu(const QByteArray &bytes)
{
    bool binary = false;
    const QStringList lines = TextListFromFileBytes(bytes, &binary);
    if (binary || lines.isEmpty())
        return true;
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\f' || c == u'\v'; };
    for (const QString &line : lines.first(qMin<qsizetype>(3, lines.size()))) {
        QString key = line.section(u'=', 0, 0);
        while (!key.isEmpty() && blank(key.front()))
            key.remove(0, 1);
        while (!key.isEmpty() && blank(key.back()))
            key.chop(1);
        for (const QString &menuKey : {u"NAME_ID"_s, u"LEFT"_s, u"TOP"_s}) {
            if (line.contains(u'=') && key.compare(menuKey, Qt::CaseInsensitive) == 0)
                return false;
        }
    }
    return true;
}

// A markup script made straight from the file's bytes, as tessarin-cli makes
// it, in chunks of the given size.
QByteArray FromFile(const QByteArray &bytes, bool modern, qsizetype chunkSize)
{
    MenuFileText menu;
    FUZZ_CHECK(menu.read(bytes), "a file the loader reads is read from its bytes too");
    QByteArray written;
    const ByteChunkWriter collect = [&written](QByteArrayView chunk) {
        written.append(chunk);
        return true;
    };
    FUZZ_CHECK(modern ? WriteModernMarkupScript(menu, collect, chunkSize)
                      : WriteMenuMarkupScript(menu, collect, chunkSize),
               "writing to memory succeeds");
    return written;
}

QByteArray SavedBytes(const MenuDocument &document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FUZZ_CHECK(WriteMenuFile(&buffer, document), "writing to memory succeeds");
    return buffer.data();
}

// The document as its file holds it: a character the code page lacks (which
// a file with a byte-order mark can bring in) as its character reference.
MenuDocument AsSaved(const MenuDocument &document)
{
    const auto saved = [](const QString &text) { return DecodeCp1251(EncodeCp1251(text)); };
    MenuDocument result{saved(document.NAME_ID), saved(document.LEFT), saved(document.TOP), {}};
    for (const QString &line : document.elements)
        result.elements << saved(line);
    return result;
}

const QString &ScratchFile()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(u"input.hmu"_s);
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    QFile file(ScratchFile());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                   && file.write(bytes) == bytes.size(),
               "scratch file written");
    file.close();
    MenuDocument loaded;
    loaded.NAME_ID = u"untouched"_s;
    FileError error;
    const bool read = LoadMenuFile(ScratchFile(), &loaded, &error);
    FUZZ_CHECK(read != IsNoMenu(bytes), "a file is read exactly when it is a menu");
    if (!read) {
        FUZZ_CHECK(error.kind == FileErrorKind::NotAMenu && loaded.NAME_ID == u"untouched"_s,
                   "a file that is no menu is refused and changes nothing");
        return 0;
    }
    FUZZ_CHECK(loaded == LoadFromBytes(bytes), "the file reader and the in-memory path agree");

    for (const QString *value : {&loaded.NAME_ID, &loaded.LEFT, &loaded.TOP}) {
        FUZZ_CHECK(!value->contains(u'\r') && !value->contains(u'\n')
                       && !value->contains(QChar(u'\0')),
                   "a header value is one line");
    }
    for (const QString &line : loaded.elements) {
        QString caption;
        QString link;
        FUZZ_CHECK(ParseElementLine(line, &caption, &link) == ElementLineParse::Complete,
                   "every loaded element is a complete element line");
        FUZZ_CHECK(ComposeElementLine(caption, link) == line, "loaded elements are composed lines");
    }

    // Generated straight from the file, the scripts are what the document
    // makes (the chunk size from the input, so chunks of every size come).
    const qsizetype chunkSize = 1 + qsizetype(size % 97);
    FUZZ_CHECK(FromFile(bytes, false, chunkSize) == MenuMarkupScriptBytes(loaded),
               "the classic markup script from the file is the document's");
    FUZZ_CHECK(FromFile(bytes, true, chunkSize) == ModernMarkupScriptBytes(loaded),
               "the modern markup script from the file is the document's");

    const QByteArray saved = SavedBytes(loaded);
    FUZZ_CHECK(saved == TextListBytes(MenuFileLines(loaded)), "device and byte writers agree");
    const MenuDocument reloaded = LoadFromBytes(saved);
    FUZZ_CHECK(reloaded == AsSaved(loaded),
               "saved and loaded again, the document is unchanged but for references");
    FUZZ_CHECK(SavedBytes(reloaded) == saved, "saving again gives the same bytes");
    return 0;
}

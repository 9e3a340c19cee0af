#pragma once

#include "fileerror.h"
#include "menudocument.h"
#include "menureader.h"
#include "readfile.h"

#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

// The menu file ("hmu"): Windows-1251 text, CR LF after every line (read
// also as UTF-8 or UTF-16 after a byte-order mark, see
// document/menureader.h; always written as Windows-1251).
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

// A document as the generators read it: its element lines split as
// ParseElementLine splits each into an empty caption and link. The
// document must outlive it.
class DocumentMenu : public MenuSource
{
public:
    explicit DocumentMenu(const MenuDocument &document)
        : m_document(document)
    {
    }

    const QString &name() const override { return m_document.NAME_ID; }
    const QString &left() const override { return m_document.LEFT; }
    const QString &top() const override { return m_document.TOP; }
    bool readElements(MenuElementSink &sink) const override;

private:
    const MenuDocument &m_document;
};

// The document a menu source holds: its header values and every element,
// each as ComposeElementLine of its caption and link.
MenuDocument MenuDocumentFrom(const MenuSource &menu);

bool WriteMenuFile(QIODevice *device, const MenuDocument &document, QString *errorString = nullptr);

// Creates or replaces the file. A failed write leaves an existing file as it
// was (see SaveFile for a file with several names) and returns false with a
// reason, OutOfMemory among them.
bool SaveMenuFile(const QString &path, const MenuDocument &document, FileError *error = nullptr);

// Real menus are kilobytes: a larger file is refused before it is read.
inline constexpr qint64 MenuFileSizeLimit = qint64(64) * 1024 * 1024;

// Reads the file into *document. A file that cannot be opened or read returns
// false with a reason and leaves *document untouched, and so does a file
// that is no menu:
//   MenuTooLarge  over MenuFileSizeLimit (nothing is read);
//   NotAMenu      empty (a byte-order mark alone included), binary data (see
//                 document/menureader.h), or a text none of whose first three
//                 lines is a header line (IsMenuHeaderLine: NAME_ID=, LEFT=
//                 or TOP=, blanks allowed around the key; a file with some
//                 of them is read);
//   OutOfMemory   the file, or the document made of it, does not fit.
bool LoadMenuFile(const QString &path, MenuDocument *document, FileError *error = nullptr);

// A menu file held open for generating its web files straight from it: its
// bytes mapped into memory (MapFileBytes) and its header read, its elements
// read from the file each time they are asked for. Memory stays at the
// file's size whatever the menu's; the document is never made.
class MappedMenuFile : public MenuSource
{
public:
    MappedMenuFile() = default;
    MappedMenuFile(const MappedMenuFile &) = delete;
    MappedMenuFile &operator=(const MappedMenuFile &) = delete;

    // How the bytes are held while the file is open: mapped (MapFileBytes:
    // no copy, but a file another program shortens meanwhile raises
    // SIGBUS), or read into memory.
    enum class Hold { Mapped, Read };

    // Fails as LoadMenuFile does, leaving the object empty.
    bool open(const QString &path, FileError *error = nullptr, Hold hold = Hold::Mapped);

    const QString &name() const override { return m_text.name(); }
    const QString &left() const override { return m_text.left(); }
    const QString &top() const override { return m_text.top(); }
    bool readElements(MenuElementSink &sink) const override { return m_text.readElements(sink); }

private:
    FileBytes m_bytes;
    MenuFileText m_text;
};

// Whether LoadMenuFile would take a file holding bytes as a menu (the same
// test, without making the document).
bool ReadsAsMenuFile(const QByteArray &bytes);

// How much of a file the test below reads first: the first three lines of
// most files that are no menu, every web file the program writes among
// them, whatever the file's size.
inline constexpr qint64 MenuTestStart = qint64(64) * 1024;

// The same test, told by the file's first MenuTestStart bytes (start: fewer
// when that is the whole file) where they tell (StartRulesOutMenu), else by
// every byte of it, which whole() reads (nothing when the file cannot be
// read or is over MenuFileSizeLimit).
bool ReadsAsMenuFile(const QByteArray &start, const std::function<QByteArray()> &whole);

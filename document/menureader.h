#pragma once

#include "fileerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// The one reader of menu files (and of text lists from files). It works on
// the file's bytes as they are, line by line, so that a menu can be read
// into a document (LoadMenuFile) or turned into web files straight from the
// file (the generators, through MenuSource) by the same rules:
//
// - The text: after a byte-order mark, UTF-8, UTF-16LE or UTF-16BE (the mark
//   is not part of the text; a UTF-16 text's odd last byte is dropped); any
//   other file is Windows-1251.
// - Lines: CR LF, a lone CR and a lone LF each end a line (LF followed by CR
//   is two line ends, with an empty line between); a line end at the very
//   end adds no empty line; text after the last line end is a line of its
//   own. A NUL is dropped wherever it stands, as if the file did not hold it.
// - Binary data: control characters other than tab, line feed, form feed
//   and carriage return (NUL among them) and DEL make up at least one in ten
//   of the text's characters. Compressed data and images hold about one in
//   nine, programs far more; no written text comes near.

// How a file's text is encoded.
enum class TextEncoding { Cp1251, Utf8, Utf16LE, Utf16BE };

// A file's text: its encoding, read from a byte-order mark, and the bytes
// that hold it (without the mark).
struct FileText
{
    TextEncoding encoding = TextEncoding::Cp1251;
    QByteArrayView body;

    static FileText of(QByteArrayView fileBytes);
};

// Every line of the text, each decoded to text without its NULs.
QStringList TextLinesOf(const FileText &text);

// The lines of text that is already decoded, by the same rules.
QStringList SplitTextLines(QStringView text);

// Whether the text looks like binary data rather than text (see above).
bool LooksBinary(const FileText &text);

// One element of a menu as its file holds it, handed to a MenuElementSink:
// its line (NULs dropped) and where the loader finds its caption and link in
// it (LoadedElementUnits). Text is const char (Windows-1251 bytes) or
// char16_t (UTF-16).
template <typename Unit>
struct ElementText
{
    const Unit *line = nullptr;
    qsizetype size = 0;
    qsizetype captionSize = 0;
    qsizetype linkStart = 0;
    qsizetype linkSize = 0;
    bool composed = false; // the line is ComposeElementLine(caption, link)
    // How far the bytes after the line may be read (the end of the text it
    // is in): a writer may read ahead in blocks, but never past this.
    const Unit *readable = nullptr;

    const Unit *caption() const { return line; }
    const Unit *link() const { return line + linkStart; }
};
using Cp1251Element = ElementText<char>;
using Utf16Element = ElementText<char16_t>;

// Receives a menu's elements in list order; returning false stops the
// reading.
class MenuElementSink
{
public:
    virtual ~MenuElementSink() = default;
    // From a Windows-1251 file: its bytes, each of which stands for one
    // character the code page holds.
    virtual bool element(const Cp1251Element &element) = 0;
    // From a file in another encoding, or from a document's element line.
    virtual bool element(const Utf16Element &element) = 0;
};

// A menu as the generators read it: its three header values, and its
// elements handed over one at a time. The elements of a document are its
// element lines (split as ParseElementLine splits them); those of a menu
// file are read from its lines as the generators go, so that no list of
// them is ever held.
class MenuSource
{
public:
    virtual ~MenuSource() = default;
    virtual const QString &name() const = 0;
    virtual const QString &left() const = 0;
    virtual const QString &top() const = 0;
    // Hands every element to sink in list order; false when sink stopped it.
    virtual bool readElements(MenuElementSink &sink) const = 0;
};

// The menu held by a menu file's bytes, read by the rules of LoadMenuFile
// (document/menufile.h): the header values found by key in the whole file,
// the elements from its 4th line on, an empty line skipped. The bytes must
// outlive the object; they are read again each time the elements are.
class MenuFileText : public MenuSource
{
public:
    // Reads the header values. A file that is no menu (empty, binary data,
    // or none of the keys in its first three lines) returns false with
    // NotAMenu and why.
    bool read(QByteArrayView fileBytes, FileError *error = nullptr);

    const QString &name() const override { return m_name; }
    const QString &left() const override { return m_left; }
    const QString &top() const override { return m_top; }
    bool readElements(MenuElementSink &sink) const override;

private:
    FileText m_text;
    qsizetype m_elementsStart = 0; // where the 4th line starts, in bytes
    bool m_hasNul = false;
    QString m_name;
    QString m_left;
    QString m_top;
};

// Whether MenuFileText::read takes the bytes as a menu, told by the first
// lines where they tell (a file without a header line there is no menu,
// however long) before the binary test reads the rest.
bool IsMenuText(QByteArrayView fileBytes);

// Whether the first bytes of a file already show that IsMenuText is false
// for the whole file, whatever follows them: they hold its first three lines
// whole, and none of them is a header line. False when they cannot tell (a
// header line among them, or fewer than three whole lines).
bool StartRulesOutMenu(QByteArrayView fileStart);

// Whether a line is one a menu holds in its first three lines: a key of the
// menu (NAME_ID, LEFT or TOP, letter case ignored), an equals sign and a
// value, where blanks (a form feed among them) may stand around the key.
bool IsMenuHeaderLine(QStringView line);

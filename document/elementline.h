#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// A menu element is kept everywhere as one line of text:
// caption + ElementSeparator + link + "}", e.g. "Home   {index.html}".
inline constexpr QStringView ElementSeparator = u"   {";

// caption + "   {" + link + "}". Nothing is escaped or trimmed.
QString ComposeElementLine(const QString &caption, const QString &link);

// Which outputs ParseElementLine wrote.
enum class ElementLineParse {
    NoSeparator,    // neither output written
    NoClosingBrace, // caption written, link left untouched
    Complete,       // both written
};

// The two parts of an element line as views into it, found as
// ParseElementLine finds them; parts it would not write are empty.
struct ElementLineParts
{
    ElementLineParse found = ElementLineParse::NoSeparator;
    QStringView caption;
    QStringView link;
};
ElementLineParts SplitElementLine(QStringView line);

// Splits an element line. caption := the text before the first "   {". If the
// line has a "}" anywhere (searched from the line's start), link := the text
// between the separator and that brace, or empty when the brace stands before
// the end of the separator. Outputs that are not written keep their values.
ElementLineParse ParseElementLine(QStringView line, QString &caption, QString &link);

// Appends ComposeElementLine(caption, link) as the last row.
void AppendElement(QStringList &list, const QString &caption, const QString &link);

// ParseElementLine on the row at the selected index; an index outside the list
// (no selection is -1) writes nothing and returns false.
bool ReadSelectedElement(const QStringList &list, int selectedIndex, QString &caption,
                         QString &link);

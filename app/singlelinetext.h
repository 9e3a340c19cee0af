#pragma once

#include <QString>
#include <QStringView>
#include <QValidator>

// The rule that keeps every edit of the main window on one line, however
// its text got there: typed, pasted, dropped or set by the program. A line
// break in the menu file would split a header value or an element in two,
// and a NUL would end the file's text early.
//
// A line break (CR LF, CR, LF, or a Unicode line or paragraph separator)
// inside the text becomes one blank; breaks at either end are dropped, as a
// copied line usually ends with one. Other control characters are removed.
// Tabs stay: they break no line of the menu file and are plain white space
// in the web files.
//
// *cursor, when given, is a position in text and is moved to the same place
// in the result.
QString SingleLineText(QStringView text, qsizetype *cursor = nullptr);

// Applies SingleLineText to an edit's text as it changes. The edit applies
// a changed text by setting it anew, which empties its undo history; that
// happens only when a change brought such characters in.
class SingleLineValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;
};

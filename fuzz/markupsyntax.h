#pragma once

#include <QString>
#include <QStringView>

// An independent reader for the one shape of JavaScript the markup script
// has, used by the fuzz harness to decide whether a generated script would
// run in a browser:
//
//   [block comment]  Ident = 'text' + 'text' + ... + 'text'  <line end or ;>
//   document.write(Ident);
//
// Inside the strings only the escapes \\ and \' are accepted: the generator
// doubles every backslash of user text, so any other escape means a user's
// backslash reached the script raw. A line end inside a string, an unescaped
// apostrophe or any stray token makes the script invalid.
struct MarkupScriptSyntax
{
    bool valid = false;
    QString error;    // why not, when not valid
    QString variable; // the identifier assigned
    QString value;    // the string it is assigned, escapes resolved
};

MarkupScriptSyntax ReadMarkupScript(QStringView script);

// True when text can stand as a variable name in a classic (non-strict)
// browser script: an identifier by the language's rules (Unicode's ID_Start
// and ID_Continue, with "$", "_", ZWNJ and ZWJ), and not a reserved word.
bool IsScriptIdentifier(QStringView text);

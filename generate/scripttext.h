#pragma once

#include "byteescapes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// How a user's value is written into the generated scripts. Each rule is
// one pass over the value, so its cost is linear in its length whatever it
// holds.

// Inside a single-quoted script string: every backslash becomes \\ and every
// apostrophe \'.
QString ScriptString(QStringView value);

// Inside a double-quoted HTML attribute that itself stands inside a
// single-quoted script string: as ScriptString, and every double quote
// becomes &quot;.
QString AttributeInScriptString(QStringView value);

// ScriptString (attribute false) or AttributeInScriptString (attribute
// true) of value, written at out as the file's Windows-1251 bytes (see
// WriteCp1251) without a string of its own. out has room for
// ScriptTextMaxBytesPerUnit bytes per unit of value and ScriptTextSlack
// more; returns the end of what was written.
inline constexpr qsizetype ScriptTextMaxBytesPerUnit = 8; // "&#65533;"; "&quot;" is 6
inline constexpr qsizetype ScriptTextSlack = 16;
char *WriteScriptText(char *out, QStringView value, bool attribute);

// The same for a value given as Windows-1251 bytes (no NUL among them), as
// the characters the bytes stand for (see generate/byteescapes.h). Every
// character the code page holds is written as its own byte, so this goes
// from byte to byte.
char *WriteScriptText(char *out, const Cp1251Value &cp1251, bool attribute);

// Where the menu's name is part of script code (a variable or function name,
// the element's global name): as typed, except that a character the file's
// code page cannot hold, or a control character, is written as a \u escape,
// which the script reads as that character and which keeps the code on its
// line. (The file's character reference would be a syntax error in code.)
// A numeric character reference in the name stands for its character (see
// ResolveNumericReferences): a name typed as "Menü" is saved in the menu file
// as "Men&#252;", and the attributes that hold it show "Menü" in the page,
// so the code names "Menü" too, whichever of the two it is given.
QString ScriptIdentifier(const QString &name);

// text with every well-formed numeric character reference replaced by its
// character: "&#" decimal digits ";" or "&#x" (or "&#X") hex digits ";",
// standing for a Unicode scalar value other than U+0000. Anything else,
// named references and malformed or out-of-range ones among them, stays as
// it is.
QString ResolveNumericReferences(QStringView text);

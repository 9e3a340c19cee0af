#pragma once

#include <QString>

// How a user's value is written into the generated scripts.

// Inside a single-quoted script string: every backslash becomes \\ and every
// apostrophe \'.
QString ScriptString(const QString &value);

// Inside a double-quoted HTML attribute that itself stands inside a
// single-quoted script string: as ScriptString, and every double quote
// becomes &quot;.
QString AttributeInScriptString(const QString &value);

// Where the menu's name is part of script code (a variable or function name,
// the element's global name): as typed, except that a character the file's
// code page cannot hold is written as a \u escape, which the script reads as
// that character. (The file's character reference would be a syntax error in
// code.)
QString ScriptIdentifier(const QString &name);

#pragma once

#include "document/fileerror.h"

#include <QString>

// Why a file could not be read or written, in the window's words: the third
// line of its error boxes. Worded from the failure's kind alone, never from
// the system's English text, in the language of the program's translation.
// writing tells which way the file was used, for the kinds whose words
// depend on it. A kind without words of its own, and a failure that is none,
// give "Неизвестная ошибка".
QString ReasonText(const FileError &error, bool writing);

// The error box's text when no program could open a web address: the
// failure message, CR LF and the address.
QString WebLaunchFailureText(const QString &address);

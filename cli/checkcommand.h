#pragma once

#include <QString>

class QTextStream;

// "tessarin-cli check": the menu's links to local files that are not there
// (linkcheck/linkcheck.h), one line each.

// Reads the menu file and writes one line for each missing link to out:
// "N: caption -> link" for a missing file, with ": cannot be checked
// (REASON)" or ": bad link (...)" after it for the others. rootFolder empty:
// none given. Returns the exit code: 0 when every local link's file exists,
// 1 when some do not or cannot be checked, and 1 after a one-line message on
// errors when the menu file cannot be read.
int RunCheck(const QString &menuPath, const QString &rootFolder, QTextStream &out,
             QTextStream &errors);

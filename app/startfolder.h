#pragma once

#include <QString>

// Where a file dialog starts while it has no path of its own yet, with a
// trailing separator:
//   1. the folder of lastMenuFile, the menu file last read or written (the
//      one named on the command line counts), while that folder exists;
//   2. else programDir, the program's folder, when the user may write there
//      (the system's answer for this user: on Linux access(W_OK), so a
//      read-only mount counts too; an administrator may write anywhere);
//   3. else the user's documents folder, when it exists;
//   4. else the home folder.
// Asked afresh each time such a dialog is shown, so it follows the files the
// user works with.
QString DialogStartFolder(const QString &lastMenuFile, const QString &programDir);

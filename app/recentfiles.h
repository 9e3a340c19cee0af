#pragma once

#include <QString>
#include <QStringList>

// The menu files last read or written, newest first, kept in the program's
// settings (QSettings, the key "recent-files/paths") between runs and
// between windows.
namespace RecentFiles {

inline constexpr int Capacity = 8;

// The list with path put first: taken out from further down if it was
// there already, the oldest dropped beyond Capacity.
QStringList WithFile(QStringList files, const QString &path);

// The stored list.
QStringList Load();
// Puts path first in the stored list.
void Add(const QString &path);
// The stored list without the files that are no longer there, which are
// taken out of the store too.
QStringList LoadExisting();

} // namespace RecentFiles

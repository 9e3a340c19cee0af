/*
 * Reads the whole list from the settings, changes it in memory and writes it back; no copy is kept
 * between calls.
 */
#include "recentfiles.h"

#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

const QString Key = u"recent-files/paths"_s;

void Store(const QStringList &files)
{
    QSettings().setValue(Key, files);
}

} // namespace

QStringList RecentFiles::WithFile(QStringList files, const QString &path)
{
    // Removing before prepending keeps a path unique: adding C to A, B, C gives C, A, B.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > Capacity)
        files.removeLast();
    return files;
}

QStringList RecentFiles::Load()
{
    QStringList files = QSettings().value(Key).toStringList();
    files.removeAll(QString());
    while (files.size() > Capacity)
        files.removeLast();
    return files;
}

void RecentFiles::Add(const QString &path)
{
    Store(WithFile(Load(), path));
}

QStringList RecentFiles::LoadExisting()
{
    const QStringList stored = Load();
    QStringList existing;
    for (const QString &path : stored) {
        if (QFileInfo(path).isFile())
            existing << path;
    }
    // Looking at the list writes to the settings only when a file has dropped out.
    if (existing != stored)
        Store(existing);
    return existing;
}

/*
 * Takes snapshots of a file's metadata and compares them to tell whether the document's file
 * changed since it was read or written. The transitions keep the shown path and its snapshot in
 * step, and the two queries compare that snapshot with a fresh one from the caller without
 * altering any state.
 */
#include "filestate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

DiskStamp DiskStamp::of(const QString &path)
{
    DiskStamp stamp;
    if (path.isEmpty())
        return stamp;
#ifdef Q_OS_UNIX
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = qint64(info.st_size);
    // Widened to 64 bits before scaling; 2 s and 5 ns give 2000000005.
    stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec);
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    // Milliseconds scaled to the same unit. Device and inode stay zero here, so sameFileAs is
    // false for these stamps.
    stamp.modified = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return stamp;
}

bool DiskStamp::sameFileAs(const DiskStamp &other) const
{
    return exists && other.exists && (device != 0 || inode != 0) && device == other.device
        && inode == other.inode;
}

namespace {

// Two names of one place: the same absolute path once "." and ".." and
// symbolic links are resolved as far as the files exist.
bool SamePath(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const auto resolved = [](const QString &path) {
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        // The canonical path is empty when the file does not exist, so the absolute path is only
        // tidied textually.
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    return a == b || resolved(a) == resolved(b);
}

} // namespace

void DocumentFileState::newDocument()
{
    // m_lastFile is kept, so it outlives the document it came from.
    m_documentPath.clear();
    m_shownFile.clear();
    m_disk = DiskStamp();
    m_modified = false;
}

void DocumentFileState::opened(const QString &path, const DiskStamp &disk)
{
    m_documentPath.clear();
    m_shownFile = m_lastFile = path;
    m_disk = disk;
    m_modified = false;
}

void DocumentFileState::reloaded(const DiskStamp &disk)
{
    m_lastFile = m_shownFile;
    m_disk = disk;
    m_modified = false;
}

void DocumentFileState::named(const QString &path)
{
    // The shown file and its stamp stay as they were until saved(), so a failed write does not
    // disturb later comparisons.
    m_documentPath = path;
}

void DocumentFileState::saved(const QString &path, const DiskStamp &disk)
{
    m_documentPath = m_shownFile = m_lastFile = path;
    m_disk = disk;
    m_modified = false;
}

void DocumentFileState::changed()
{
    m_modified = true;
}

void DocumentFileState::returnedToSaved()
{
    m_modified = false;
}

void DocumentFileState::changesDropped()
{
    m_modified = false;
}

DocumentFileState::DiskChange DocumentFileState::compareWithDisk(const DiskStamp &now) const
{
    if (m_shownFile.isEmpty() || now == m_disk)
        return DiskChange::None;
    return now.exists ? DiskChange::Changed : DiskChange::Gone;
}

bool DocumentFileState::wouldReplaceOthersChanges(const QString &path, const DiskStamp &now) const
{
    if (m_shownFile.isEmpty() || !now.exists || now == m_disk)
        return false;
    // The path test catches a file replaced under the same name; the identity test catches a hard
    // link to the file.
    return SamePath(path, m_shownFile) || now.sameFileAs(m_disk);
}

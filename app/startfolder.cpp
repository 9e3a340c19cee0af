#include "startfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

#ifdef Q_OS_WIN
// Without it QFileInfo takes only the read-only attribute into account on
// NTFS, which a folder such as Program Files does not carry.
extern Q_CORE_EXPORT int qt_ntfs_permission_lookup;
#endif

namespace {

QString WithSeparator(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool IsFolder(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

// Whether the user may create files in the folder.
bool MayWriteInFolder(const QString &folder)
{
#ifdef Q_OS_WIN
    ++qt_ntfs_permission_lookup;
#endif
    const QFileInfo info(folder);
    const bool writable = !folder.isEmpty() && info.isDir() && info.isWritable();
#ifdef Q_OS_WIN
    --qt_ntfs_permission_lookup;
#endif
    return writable;
}

} // namespace

QString DialogStartFolder(const QString &lastMenuFile, const QString &programDir)
{
    if (!lastMenuFile.isEmpty()) {
        const QString folder = QFileInfo(lastMenuFile).absolutePath();
        if (IsFolder(folder))
            return WithSeparator(folder);
    }
    if (MayWriteInFolder(programDir))
        return WithSeparator(programDir);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (IsFolder(documents))
        return WithSeparator(documents);
    return WithSeparator(QDir::homePath());
}

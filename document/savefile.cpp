#include "savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

using namespace Qt::StringLiterals;

namespace {

// The file a path leads to once its symbolic links are followed; the path
// itself when it is no link. A link to a file not there yet leads to that
// file, which the write creates, and stays a link; only a loop of links
// (or one too long) is taken as it stands.
QString FollowLinks(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 64 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// A refusal that needs no system call: see the class comment.
FileError CheckTarget(const QFileInfo &target)
{
    if (!target.exists())
        return {};
    if (target.isDir())
        return MakeFileError(FileErrorKind::IsFolder);
    if (!target.isFile())
        return MakeFileError(FileErrorKind::NotRegularFile);
    // (QFileInfo::isWritable would ask the system whether we may write,
    // which for an administrator is always yes.)
    constexpr QFile::Permissions AnyWrite =
        QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (!(target.permissions() & AnyWrite))
        return MakeFileError(FileErrorKind::ReadOnly);
    return {};
}

} // namespace

SaveFile::SaveFile(const QString &path)
    : m_path(path)
{
}

SaveFile::~SaveFile()
{
    cancel();
}

bool SaveFile::fail(const FileError &error)
{
    if (!m_error.isError())
        m_error = error;
    cancel();
    return false;
}

#ifdef Q_OS_UNIX

bool SaveFile::open()
{
    if (m_path.isEmpty())
        return fail(MakeFileError(FileErrorKind::NoFileName));
    m_target = FollowLinks(m_path);
    const QFileInfo target(m_target);
    if (const FileError refusal = CheckTarget(target); refusal.isError())
        return fail(refusal);

    struct stat old;
    const QByteArray targetName = QFile::encodeName(m_target);
    const bool replacing = ::stat(targetName.constData(), &old) == 0;

    // A hidden name beside the target: the rename that replaces the target
    // must not cross file systems.
    const QString prefix = target.absolutePath() + u"/."_s + target.fileName() + u'.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            prefix + QString::number(QRandomGenerator::global()->generate(), 36) + u".tmp"_s;
        m_fd = ::open(QFile::encodeName(candidate).constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_temporary = candidate;
            break;
        }
        if (errno != EEXIST)
            return fail(FileErrorFromErrno(errno, true));
    }
    if (m_fd < 0)
        return fail(FileErrorFromErrno(EEXIST, true));
    if (replacing && ::fchmod(m_fd, old.st_mode & 0777) != 0)
        return fail(FileErrorFromErrno(errno, true));
    return true;
}

bool SaveFile::write(QByteArrayView bytes)
{
    if (m_fd < 0)
        return fail(m_error.isError() ? m_error : MakeFileError(FileErrorKind::Other));
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(FileErrorFromErrno(errno, true));
        }
        if (written == 0)
            return fail(FileErrorFromErrno(ENOSPC, true));
        data += written;
        left -= written;
    }
    return true;
}

bool SaveFile::commit()
{
    if (m_fd < 0)
        return fail(m_error.isError() ? m_error : MakeFileError(FileErrorKind::Other));
    // On the disk before it replaces anything: a crash after the rename must
    // not leave an empty file where the old one was.
    if (::fdatasync(m_fd) != 0)
        return fail(FileErrorFromErrno(errno, true));
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        m_fd = -1;
        return fail(FileErrorFromErrno(errno, true));
    }
    if (::rename(QFile::encodeName(m_temporary).constData(),
                 QFile::encodeName(m_target).constData())
        != 0) {
        return fail(FileErrorFromErrno(errno, true));
    }
    m_temporary.clear();
    return true;
}

void SaveFile::cancel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporary).constData());
        m_temporary.clear();
    }
}

#else // not Q_OS_UNIX: Qt's own safe writer, with less precise reasons

namespace {

FileError FromSaveFile(const QSaveFile &file)
{
    const FileErrorKind kind = file.error() == QFileDevice::PermissionsError
        ? FileErrorKind::PermissionDenied
        : FileErrorKind::Other;
    return FileError{kind, file.errorString()};
}

} // namespace

bool SaveFile::open()
{
    if (m_path.isEmpty())
        return fail(MakeFileError(FileErrorKind::NoFileName));
    m_target = FollowLinks(m_path);
    if (const FileError refusal = CheckTarget(QFileInfo(m_target)); refusal.isError())
        return fail(refusal);
    m_file = new QSaveFile(m_target);
    // Unbuffered, so that a short write (a full disk) shows up in write().
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(FromSaveFile(*m_file));
    return true;
}

bool SaveFile::write(QByteArrayView bytes)
{
    if (!m_file)
        return fail(m_error.isError() ? m_error : MakeFileError(FileErrorKind::Other));
    if (m_file->write(bytes.data(), bytes.size()) != bytes.size())
        return fail(m_file->error() != QFileDevice::NoError
                        ? FromSaveFile(*m_file)
                        : MakeFileError(FileErrorKind::NoSpace));
    return true;
}

bool SaveFile::commit()
{
    if (!m_file)
        return fail(m_error.isError() ? m_error : MakeFileError(FileErrorKind::Other));
    if (!m_file->commit())
        return fail(FromSaveFile(*m_file));
    delete m_file;
    m_file = nullptr;
    return true;
}

void SaveFile::cancel()
{
    if (m_file) {
        m_file->cancelWriting();
        delete m_file;
        m_file = nullptr;
    }
}

#endif

bool SaveFileBytes(const QString &path, QByteArrayView bytes, FileError *error)
{
    SaveFile file(path);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    return FailWith(error, file.error());
}

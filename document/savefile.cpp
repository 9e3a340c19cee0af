#include "savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_UNIX
#include <QScopeGuard>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <utility>
#include <vector>
#else
#include <QSaveFile>

#include <cstdio>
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
    constexpr QFile::Permissions AnyWrite = QFile::WriteOwner | QFile::WriteGroup
        | QFile::WriteOther;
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

// What a replaced file was, beyond its bytes: given to the file that takes
// its place.
struct ReplacedFile
{
    struct stat info;
    // Every extended attribute, the access ACL (system.posix_acl_access)
    // among them.
    std::vector<std::pair<QByteArray, QByteArray>> attributes;
};

namespace {

// The attributes of the file at path. One that cannot be read is left out,
// as a file system without attributes has none.
void ReadAttributes(const QByteArray &path, ReplacedFile *metadata)
{
    QByteArray names;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::listxattr(path.constData(), nullptr, 0);
        if (size <= 0)
            return;
        names.resize(size);
        const ssize_t listed = ::listxattr(path.constData(), names.data(), size_t(names.size()));
        if (listed >= 0) {
            names.truncate(listed);
            break;
        }
        if (errno != ERANGE) // (ERANGE: the list grew meanwhile)
            return;
        names.clear();
    }
    for (const QByteArray &name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        const ssize_t size = ::getxattr(path.constData(), name.constData(), nullptr, 0);
        if (size < 0)
            continue;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t read = ::getxattr(path.constData(), name.constData(), value.data(),
                                        size_t(value.size()));
        if (read < 0)
            continue;
        value.truncate(read);
        metadata->attributes.emplace_back(name, value);
    }
}

// Owner and group, extended attributes and the mode with its special bits,
// in that order: a change of owner clears the set-user-ID and set-group-ID
// bits, and the mode is what the ACL's mask follows. Returns 0 or the
// error number of the step that failed. What the saver may not do is left
// out: a user who is not root cannot give a file to another user (the file
// stays theirs, with the old group when they are in it), nor can root where
// the file system will not let it (a network share that maps root to
// nobody, a file system without owners), and the kernel may refuse
// attributes outside the user's reach (trusted.*, a security module's
// label). The new content matters more than its owner.
int ApplyMetadata(int fd, const ReplacedFile &metadata)
{
    const struct stat &old = metadata.info;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        if (errno != EPERM && errno != EINVAL)
            return errno;
        (void)::fchown(fd, uid_t(-1), old.st_gid);
    }
    for (const auto &[name, value] : metadata.attributes) {
        if (::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0) != 0) {
            switch (errno) {
            case EPERM:
            case EACCES:
            case ENOTSUP:
#if defined(EOPNOTSUPP) && EOPNOTSUPP != ENOTSUP
            case EOPNOTSUPP:
#endif
            case EINVAL:
                continue;
            default:
                return errno;
            }
        }
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        return errno;
    return 0;
}

bool ReadMetadata(const QByteArray &path, ReplacedFile *metadata)
{
    if (::stat(path.constData(), &metadata->info) != 0)
        return false;
    ReadAttributes(path, metadata);
    return true;
}

// Writes all of bytes, at offset or, without one, where the file stands;
// 0 or the error number.
int WriteAll(int fd, const char *data, qsizetype size, off_t offset = -1)
{
    while (size > 0) {
        const ssize_t written = offset < 0 ? ::write(fd, data, size_t(size))
                                           : ::pwrite(fd, data, size_t(size), offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= written;
        if (offset >= 0)
            offset += written;
    }
    return 0;
}

// Copies the whole of from into to, from their starts; 0 or the error number.
int CopyContent(int from, int to)
{
    std::vector<char> buffer(1 << 16);
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(from, buffer.data(), buffer.size(), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return 0;
        if (const int failed = WriteAll(to, buffer.data(), n, offset))
            return failed;
        offset += n;
    }
}

void SyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// Whether size bytes may be written to one file under the process's file
// size limit.
bool WithinFileSizeLimit(off_t size)
{
    struct rlimit limit;
    return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || rlim_t(size) <= limit.rlim_cur;
}

void IgnoreFileSizeSignal()
{
    // Only when nobody chose another handler.
    struct sigaction current;
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
}

} // namespace

bool WriteStandardOutput(QByteArrayView bytes, FileError *error)
{
    IgnoreFileSizeSignal(); // standard output may be a file under ulimit -f
    if (const int failed = WriteAll(STDOUT_FILENO, bytes.data(), bytes.size()))
        return FailWith(error, FileErrorFromErrno(failed, true));
    return true;
}

bool SaveFile::open()
{
    IgnoreFileSizeSignal();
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
        const QString candidate = prefix
            + QString::number(QRandomGenerator::global()->generate(), 36) + u".tmp"_s;
        m_fd = ::open(QFile::encodeName(candidate).constData(),
                      O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_temporary = candidate;
            break;
        }
        if (errno != EEXIST)
            return fail(FileErrorFromErrno(errno, true));
    }
    if (m_fd < 0)
        return fail(FileErrorFromErrno(EEXIST, true));
    // No more readable while it is written than the file it replaces; the
    // rest of what the old file was follows in commit().
    if (replacing && ::fchmod(m_fd, old.st_mode & 0777) != 0)
        return fail(FileErrorFromErrno(errno, true));
    return true;
}

bool SaveFile::write(QByteArrayView bytes)
{
    if (m_fd < 0)
        return fail(m_error.isError() ? m_error : MakeFileError(FileErrorKind::Other));
    if (const int failed = WriteAll(m_fd, bytes.data(), bytes.size()))
        return fail(FileErrorFromErrno(failed, true));
    m_size += bytes.size();
    return true;
}

bool SaveFile::commit()
{
    if (m_fd < 0)
        return fail(m_error.isError() ? m_error : MakeFileError(FileErrorKind::Other));
    ReplacedFile old;
    const bool replacing = ReadMetadata(QFile::encodeName(m_target), &old);
    if (replacing && S_ISREG(old.info.st_mode) && old.info.st_nlink > 1)
        return commitInPlace(old);
    // The metadata goes on last: writing clears the set-user-ID bit and
    // file capabilities.
    if (replacing) {
        if (const int failed = ApplyMetadata(m_fd, old))
            return fail(FileErrorFromErrno(failed, true));
    }
    // On the disk before it replaces anything: a crash after the rename must
    // not leave an empty file where the old one was.
    if ((replacing ? ::fsync(m_fd) : ::fdatasync(m_fd)) != 0)
        return fail(FileErrorFromErrno(errno, true));
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(FileErrorFromErrno(errno, true));
    if (::rename(QFile::encodeName(m_temporary).constData(),
                 QFile::encodeName(m_target).constData())
        != 0) {
        return fail(FileErrorFromErrno(errno, true));
    }
    m_temporary.clear();
    return true;
}

// A file with several names (hard links) is one file: replacing it under one
// name would leave the others with the old bytes. So the new bytes, complete
// in the temporary file, are copied into it, after a copy of its old content
// is on the disk beside it. A failure before the file is touched leaves it as
// it was and removes the copy; one after names the copy in the error.
bool SaveFile::commitInPlace(const ReplacedFile &old)
{
    const QFileInfo target(m_target);
    // What could fail before the file is touched, checked first: the size
    // limit (a write past it would stop halfway) ...
    if (!WithinFileSizeLimit(off_t(m_size)))
        return fail(FileErrorFromErrno(EFBIG, true));
    const QByteArray targetName = QFile::encodeName(m_target);
    const int targetFd = ::open(targetName.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (targetFd < 0)
        return fail(FileErrorFromErrno(errno, true));
    const auto closeTarget = qScopeGuard([targetFd] { ::close(targetFd); });

    // The copy of the old content.
    QString backup;
    int backupFd = -1;
    for (int attempt = 1; attempt <= 100 && backupFd < 0; ++attempt) {
        backup = target.absolutePath() + u'/' + target.fileName()
            + (attempt == 1 ? u".backup"_s : u".backup-"_s + QString::number(attempt));
        backupFd = ::open(QFile::encodeName(backup).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (backupFd < 0 && errno != EEXIST)
            return fail(FileErrorFromErrno(errno, true));
    }
    if (backupFd < 0)
        return fail(FileErrorFromErrno(EEXIST, true));
    const QByteArray backupName = QFile::encodeName(backup);
    int failed = CopyContent(targetFd, backupFd);
    if (!failed) {
        (void)ApplyMetadata(backupFd, old); // its owner's, as far as may be
        if (::fsync(backupFd) != 0)
            failed = errno;
    }
    if (::close(backupFd) != 0 && !failed)
        failed = errno;
    if (failed) {
        ::unlink(backupName.constData());
        return fail(FileErrorFromErrno(failed, true));
    }
    SyncFolder(target.absolutePath());

    // ... and the room for the new bytes, where the file system can reserve
    // it without changing the file.
#ifdef Q_OS_LINUX
    if (m_size > qint64(old.info.st_size)
        && ::fallocate(targetFd, FALLOC_FL_KEEP_SIZE, old.info.st_size, off_t(m_size - old.info.st_size)) != 0
        && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
        const int code = errno;
        ::unlink(backupName.constData());
        return fail(FileErrorFromErrno(code, true));
    }
#endif

    failed = CopyContent(m_fd, targetFd);
    if (!failed && ::ftruncate(targetFd, off_t(m_size)) != 0)
        failed = errno;
    if (!failed) {
        // Writing may have cleared the set-user-ID bit or file capabilities.
        (void)ApplyMetadata(targetFd, old);
        if (::fsync(targetFd) != 0)
            failed = errno;
    }
    if (failed) {
        FileError error = FileErrorFromErrno(failed, true);
        error.backupPath = backup;
        error.systemText += u" (the old content is in "_s + backup + u')';
        return fail(error);
    }
    ::unlink(backupName.constData());
    cancel(); // drops the temporary file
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

bool WriteStandardOutput(QByteArrayView bytes, FileError *error)
{
    if (std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
        || std::fflush(stdout) != 0) {
        return FailWith(error, MakeFileError(FileErrorKind::Other));
    }
    return true;
}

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

#include "readfile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

FileError CheckSource(const QFileInfo &info)
{
    if (!info.exists())
        return MakeFileError(FileErrorKind::NoSuchFile);
    if (info.isDir())
        return MakeFileError(FileErrorKind::IsFolder);
    if (!info.isFile())
        return MakeFileError(FileErrorKind::NotRegularFile);
    return {};
}

} // namespace

#ifdef Q_OS_UNIX

bool ReadFileBytes(const QString &path, QByteArray *bytes, FileError *error)
{
    if (path.isEmpty())
        return FailWith(error, MakeFileError(FileErrorKind::NoFileName));
    if (const FileError refusal = CheckSource(QFileInfo(path)); refusal.isError())
        return FailWith(error, refusal);

    // Non-blocking, so that a FIFO put in the file's place since the check
    // cannot hold the open; fstat then sees what was opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return FailWith(error, FileErrorFromErrno(errno, false));
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int code = errno;
        ::close(fd);
        return FailWith(error, FileErrorFromErrno(code, false));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return FailWith(error, MakeFileError(FileErrorKind::NotRegularFile));
    }
    QByteArray content;
    // One byte more than the file holds, so the read that finds its end
    // needs no larger buffer.
    content.resize(qsizetype(info.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == content.size())
            content.resize(filled + qMax<qsizetype>(4096, filled / 2)); // the file grew
        const ssize_t n = ::read(fd, content.data() + filled, size_t(content.size() - filled));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            ::close(fd);
            return FailWith(error, FileErrorFromErrno(code, false));
        }
        if (n == 0)
            break;
        filled += n;
    }
    ::close(fd);
    content.truncate(filled);
    *bytes = std::move(content);
    return true;
}

#else

bool ReadFileBytes(const QString &path, QByteArray *bytes, FileError *error)
{
    if (path.isEmpty())
        return FailWith(error, MakeFileError(FileErrorKind::NoFileName));
    if (const FileError refusal = CheckSource(QFileInfo(path)); refusal.isError())
        return FailWith(error, refusal);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FailWith(error, FileError{FileErrorKind::PermissionDenied, file.errorString()});
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return FailWith(error, FileError{FileErrorKind::Other, file.errorString()});
    *bytes = std::move(content);
    return true;
}

#endif

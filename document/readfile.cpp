#include "readfile.h"

#include <QFile>
#include <QFileInfo>

#include <new>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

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

FileError TooLargeToRead(qint64 sizeLimit)
{
    return FileError{FileErrorKind::MenuTooLarge,
                     u"The file is larger than %1 MiB, far more than any menu"_s.arg(
                         sizeLimit / (1024 * 1024))};
}

} // namespace

#ifdef Q_OS_UNIX

namespace {

// Closes the file however the read ends.
struct FileDescriptor
{
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool ReadOpenFile(int fd, qint64 sizeLimit, QByteArray *bytes, FileError *error)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return FailWith(error, FileErrorFromErrno(errno, false));
    if (!S_ISREG(info.st_mode))
        return FailWith(error, MakeFileError(FileErrorKind::NotRegularFile));
    if (sizeLimit >= 0 && qint64(info.st_size) > sizeLimit)
        return FailWith(error, TooLargeToRead(sizeLimit));
    QByteArray content;
    // One byte more than the file holds, so the read that finds its end
    // needs no larger buffer.
    content.resize(qsizetype(info.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == content.size()) {
            // The file grew while it was read.
            if (sizeLimit >= 0 && filled > sizeLimit)
                return FailWith(error, TooLargeToRead(sizeLimit));
            content.resize(filled + qMax<qsizetype>(4096, filled / 2));
        }
        const ssize_t n = ::read(fd, content.data() + filled, size_t(content.size() - filled));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return FailWith(error, FileErrorFromErrno(errno, false));
        }
        if (n == 0)
            break;
        filled += n;
    }
    if (sizeLimit >= 0 && filled > sizeLimit)
        return FailWith(error, TooLargeToRead(sizeLimit));
    content.truncate(filled);
    *bytes = std::move(content);
    return true;
}

} // namespace

bool ReadFileBytes(const QString &path, QByteArray *bytes, FileError *error, qint64 sizeLimit)
{
    if (path.isEmpty())
        return FailWith(error, MakeFileError(FileErrorKind::NoFileName));
    if (const FileError refusal = CheckSource(QFileInfo(path)); refusal.isError())
        return FailWith(error, refusal);

    // Non-blocking, so that a FIFO put in the file's place since the check
    // cannot hold the open; fstat then sees what was opened.
    FileDescriptor file{
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0)
        return FailWith(error, FileErrorFromErrno(errno, false));
    try {
        return ReadOpenFile(file.fd, sizeLimit, bytes, error);
    } catch (const std::bad_alloc &) {
        return FailWith(error, MakeFileError(FileErrorKind::OutOfMemory));
    }
}

#else

bool ReadFileBytes(const QString &path, QByteArray *bytes, FileError *error, qint64 sizeLimit)
{
    if (path.isEmpty())
        return FailWith(error, MakeFileError(FileErrorKind::NoFileName));
    const QFileInfo info(path);
    if (const FileError refusal = CheckSource(info); refusal.isError())
        return FailWith(error, refusal);
    if (sizeLimit >= 0 && info.size() > sizeLimit)
        return FailWith(error, TooLargeToRead(sizeLimit));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FailWith(error, FileError{FileErrorKind::PermissionDenied, file.errorString()});
    QByteArray content;
    try {
        content = file.readAll();
    } catch (const std::bad_alloc &) {
        return FailWith(error, MakeFileError(FileErrorKind::OutOfMemory));
    }
    if (file.error() != QFileDevice::NoError)
        return FailWith(error, FileError{FileErrorKind::Other, file.errorString()});
    if (sizeLimit >= 0 && content.size() > sizeLimit)
        return FailWith(error, TooLargeToRead(sizeLimit));
    *bytes = std::move(content);
    return true;
}

#endif

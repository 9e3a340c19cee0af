/*
 * Gives a caller a regular file's bytes, either copied into memory or, on Unix, mapped. On Unix
 * both ways start in OpenForReading, which checks the path, opens it and checks again what was
 * opened; ReadOpenFile then copies through that descriptor, or mmap maps it with ReadOpenFile as
 * the fallback. Elsewhere QFile does the reading and a mapping request becomes a plain read.
 * Results are built in a local object and moved out only on success. FileBytes owns either a
 * mapping or a byte array, and m_map tells which.
 */
#include "readfile.h"

#include <QFile>
#include <QFileInfo>

#include <new>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

#ifndef Q_OS_UNIX
FileError CheckSource(const QFileInfo &info)
{
    // Tested first because isFile() is also false for a missing path, which would otherwise be
    // refused as NotRegularFile.
    if (!info.exists())
        return MakeFileError(FileErrorKind::NoSuchFile);
    if (info.isDir())
        return MakeFileError(FileErrorKind::IsFolder);
    if (!info.isFile())
        return MakeFileError(FileErrorKind::NotRegularFile);
    return {};
}
#endif

// The limit is shown in whole MiB, rounded down: 16777216 bytes gives 16.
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
        // 0 is a valid descriptor, so -1 stands for none.
        if (fd >= 0)
            ::close(fd);
    }
};

// Reads until read() returns 0 rather than trusting st_size, since the file may change size after
// fstat. A 10-byte file gets an 11-byte buffer: one read fills 10, the next finds the end in the
// spare byte. If 11 bytes arrive, the buffer grows to 11 + 4096 = 4107 and reading goes on.
bool ReadOpenFile(int fd, const struct stat &info, qint64 sizeLimit, QByteArray *bytes,
                  FileError *error)
{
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
            // A signal came before any byte was read; the same read is tried again.
            if (errno == EINTR)
                continue;
            return FailWith(error, FileErrorFromErrno(errno, false));
        }
        if (n == 0)
            break;
        filled += n;
    }
    // The test in the loop runs only when the buffer is full. With a limit of 100, a file that
    // grows from 10 to 150 bytes passes it at 11, ends inside the 4107-byte buffer and is refused
    // here.
    if (sizeLimit >= 0 && filled > sizeLimit)
        return FailWith(error, TooLargeToRead(sizeLimit));
    // Cuts off the unfilled tail, which is longer than the spare byte if the file shrank.
    content.truncate(filled);
    *bytes = std::move(content);
    return true;
}

// What is at path, for reading: refused unless a regular file. A folder on
// the way that may not be entered is the system's refusal (permission
// denied), not a missing file.
FileError CheckSource(const QByteArray &path)
{
    struct stat info;
    if (::stat(path.constData(), &info) != 0) {
        const int code = errno;
        // ENOTDIR means that a part of the path used as a folder is not one, so nothing can exist
        // there.
        if (code == ENOENT || code == ENOTDIR)
            return MakeFileError(FileErrorKind::NoSuchFile);
        return FileErrorFromErrno(code, false);
    }
    if (S_ISDIR(info.st_mode))
        return MakeFileError(FileErrorKind::IsFolder);
    if (!S_ISREG(info.st_mode))
        return MakeFileError(FileErrorKind::NotRegularFile);
    return {};
}

// Opens the regular file at path for reading; *info is what was opened.
bool OpenForReading(const QString &path, FileDescriptor *file, struct stat *info, qint64 sizeLimit,
                    FileError *error)
{
    if (path.isEmpty())
        return FailWith(error, MakeFileError(FileErrorKind::NoFileName));
    const QByteArray name = QFile::encodeName(path);
    if (const FileError refusal = CheckSource(name); refusal.isError())
        return FailWith(error, refusal);

    // Non-blocking, so that a FIFO put in the file's place since the check
    // cannot hold the open; fstat then sees what was opened.
    file->fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file->fd < 0)
        return FailWith(error, FileErrorFromErrno(errno, false));
    // From here on a refusal leaves the descriptor open in *file; the caller's FileDescriptor
    // closes it.
    if (::fstat(file->fd, info) != 0)
        return FailWith(error, FileErrorFromErrno(errno, false));
    if (!S_ISREG(info->st_mode))
        return FailWith(error, MakeFileError(FileErrorKind::NotRegularFile));
    if (sizeLimit >= 0 && qint64(info->st_size) > sizeLimit)
        return FailWith(error, TooLargeToRead(sizeLimit));
    return true;
}

} // namespace

bool ReadFileBytes(const QString &path, QByteArray *bytes, FileError *error, qint64 sizeLimit)
{
    FileDescriptor file;
    struct stat info;
    if (!OpenForReading(path, &file, &info, sizeLimit, error))
        return false;
    try {
        return ReadOpenFile(file.fd, info, sizeLimit, bytes, error);
    } catch (const std::bad_alloc &) {
        return FailWith(error, MakeFileError(FileErrorKind::OutOfMemory));
    }
}

bool MapFileBytes(const QString &path, FileBytes *bytes, FileError *error, qint64 sizeLimit)
{
    FileDescriptor file;
    struct stat info;
    if (!OpenForReading(path, &file, &info, sizeLimit, error))
        return false;
    FileBytes mapped;
    // mmap fails for a length of 0, so an empty file skips it and bytes() gives the empty m_read.
    if (info.st_size > 0) {
        int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
        flags |= MAP_POPULATE; // one call instead of a page fault per page
#endif
        // The mapping outlives the descriptor, which is closed on return.
        void *map = ::mmap(nullptr, size_t(info.st_size), PROT_READ, flags, file.fd, 0);
        // MAP_FAILED is not a null pointer, so m_map is set only after this test; release() would
        // otherwise try to unmap it.
        if (map != MAP_FAILED) {
            mapped.m_map = map;
            mapped.m_mapSize = qsizetype(info.st_size);
        } else {
            try {
                if (!ReadOpenFile(file.fd, info, sizeLimit, &mapped.m_read, error))
                    return false;
            } catch (const std::bad_alloc &) {
                return FailWith(error, MakeFileError(FileErrorKind::OutOfMemory));
            }
        }
    }
    *bytes = std::move(mapped);
    return true;
}

// Leaves the object empty, so a second call does nothing. Views taken from bytes() must not be
// used after it.
void FileBytes::release()
{
    if (m_map)
        ::munmap(m_map, size_t(m_mapSize));
    m_map = nullptr;
    m_mapSize = 0;
    m_read.clear();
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
    // CheckSource has already ruled out a missing file and a folder, so a failed open is reported
    // as PermissionDenied with Qt's own text.
    if (!file.open(QIODevice::ReadOnly))
        return FailWith(error, FileError{FileErrorKind::PermissionDenied, file.errorString()});
    QByteArray content;
    try {
        content = file.readAll();
    } catch (const std::bad_alloc &) {
        return FailWith(error, MakeFileError(FileErrorKind::OutOfMemory));
    }
    // readAll() has no way to report a failure in its result, so the file's error state is asked
    // before the content is accepted.
    if (file.error() != QFileDevice::NoError)
        return FailWith(error, FileError{FileErrorKind::Other, file.errorString()});
    // Checked again on what was read, as the file may have grown since info.size().
    if (sizeLimit >= 0 && content.size() > sizeLimit)
        return FailWith(error, TooLargeToRead(sizeLimit));
    *bytes = std::move(content);
    return true;
}

bool MapFileBytes(const QString &path, FileBytes *bytes, FileError *error, qint64 sizeLimit)
{
    return ReadFileBytes(path, bytes, error, sizeLimit);
}

void FileBytes::release()
{
    // Nothing in this branch sets m_map, so there is no mapping to undo.
    m_map = nullptr;
    m_mapSize = 0;
    m_read.clear();
}

#endif

bool ReadFileBytes(const QString &path, FileBytes *bytes, FileError *error, qint64 sizeLimit)
{
    FileBytes read;
    // The QByteArray pointer selects the other overload, so this is no recursion.
    if (!ReadFileBytes(path, &read.m_read, error, sizeLimit))
        return false;
    *bytes = std::move(read);
    return true;
}

FileBytes::~FileBytes()
{
    release();
}

// Emptying other's pointer leaves one owner, so the mapping is unmapped once.
FileBytes::FileBytes(FileBytes &&other) noexcept
    : m_map(std::exchange(other.m_map, nullptr))
    , m_mapSize(std::exchange(other.m_mapSize, 0))
    , m_read(std::move(other.m_read))
{
}

FileBytes &FileBytes::operator=(FileBytes &&other) noexcept
{
    // Without this test, moving an object onto itself would release its own bytes first.
    if (this != &other) {
        release();
        m_map = std::exchange(other.m_map, nullptr);
        m_mapSize = std::exchange(other.m_mapSize, 0);
        m_read = std::move(other.m_read);
    }
    return *this;
}

QByteArrayView FileBytes::bytes() const
{
    if (m_map)
        return QByteArrayView(static_cast<const char *>(m_map), m_mapSize);
    return m_read;
}

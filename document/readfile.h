#pragma once

#include "fileerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Reads every byte of the regular file at path into *bytes. Anything else at
// the path (nothing, a folder, a FIFO or a device, where reading could block
// for ever or never end) is refused. On failure returns false, leaves *bytes
// untouched and gives the reason in *error.
//
// With a sizeLimit (in bytes; negative: none) a larger file is refused as
// MenuTooLarge before anything is read: the one reader with a limit is the
// menu file's. A file that does not fit in memory is OutOfMemory.
bool ReadFileBytes(const QString &path, QByteArray *bytes, FileError *error = nullptr,
                   qint64 sizeLimit = -1);

// A file's bytes held for reading: mapped into memory where the system can
// map it (read-only and private: nothing is ever written through it), else
// read whole. Move-only; the bytes stay where they are when it moves.
class FileBytes
{
public:
    FileBytes() = default;
    ~FileBytes();
    FileBytes(FileBytes &&other) noexcept;
    FileBytes &operator=(FileBytes &&other) noexcept;
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;

    QByteArrayView bytes() const;

private:
    friend bool MapFileBytes(const QString &, FileBytes *, FileError *, qint64);
    friend bool ReadFileBytes(const QString &, FileBytes *, FileError *, qint64);
    void release();

    void *m_map = nullptr;
    qsizetype m_mapSize = 0;
    QByteArray m_read;
};

// ReadFileBytes's checks, refusals and limit, then the file's bytes mapped
// (or read, where it cannot be mapped). Mapping costs no copy and no memory
// of the program's own, but a file that another program shortens while it
// is mapped makes reading past its new end raise SIGBUS: a program that
// maps must be ready for that. On failure *bytes is left as it was.
bool MapFileBytes(const QString &path, FileBytes *bytes, FileError *error = nullptr,
                  qint64 sizeLimit = -1);

// The same, the bytes read whole, never mapped: a copy, which no other
// program can shorten while it is read.
bool ReadFileBytes(const QString &path, FileBytes *bytes, FileError *error = nullptr,
                   qint64 sizeLimit = -1);

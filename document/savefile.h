#pragma once

#include "fileerror.h"

#include <QByteArrayView>
#include <QString>

#ifdef Q_OS_UNIX
struct ReplacedFile; // what a file being replaced was (savefile.cpp)
#endif

// The one way the program writes a file. The bytes go into a new file beside
// the target, which is flushed to the disk and only then takes the target's
// place, so a failed or interrupted write leaves an existing file exactly as
// it was and leaves no stray file behind.
//
// Refused before anything is written: an empty path, a target that exists
// but is not a regular file (a folder, a device, a FIFO: replacing it would
// put a regular file in its place), and a file nobody may write, which is
// read-only by its owner's choice even for an administrator whom the system
// would let replace it. A symbolic link is followed: the file it leads to is
// replaced and the link stays.
//
// On Unix a replaced file keeps what it was (as far as the saver may give
// it): its owner and group, its mode with the set-user-ID, set-group-ID and
// sticky bits, its extended attributes and with them its ACL. A file with
// more than one name (hard links) is written in place, so that every name
// shows the new bytes: first a copy of its old content is put beside it as
// NAME.backup (NAME.backup-2 and on when taken) and synced to the disk, and
// removed once the new bytes are. A failure after the file was touched
// keeps that copy and names it (FileError::backupPath and its text).
//
// The writer makes SIGXFSZ ignored for the whole process (once, unless a
// handler was set), so a write past the process's file size limit (ulimit -f)
// fails as TooLarge instead of killing the process.
class SaveFile
{
public:
    explicit SaveFile(const QString &path);
    ~SaveFile(); // an uncommitted write is cancelled
    SaveFile(const SaveFile &) = delete;
    SaveFile &operator=(const SaveFile &) = delete;

    // Checks the target and starts the new file.
    bool open();
    // Appends bytes to the new file. Every failure sticks: once a call has
    // failed, later ones fail too, and commit() replaces nothing.
    bool write(QByteArrayView bytes);
    // Puts the complete new file in the target's place.
    bool commit();
    // Drops the new file; the target stays as it was.
    void cancel();

    const FileError &error() const { return m_error; }

private:
    bool fail(const FileError &error);
#ifdef Q_OS_UNIX
    bool commitInPlace(const ReplacedFile &old);
#endif

    QString m_path;
    QString m_target; // m_path with symbolic links followed
    QString m_temporary;
    FileError m_error;
#ifdef Q_OS_UNIX
    int m_fd = -1;
    qint64 m_size = 0; // bytes written so far
#else
    class QSaveFile *m_file = nullptr;
#endif
};

// Writes all of bytes to standard output, with the writer's limits and
// failures (a full disk, the file size limit when it is a file).
bool WriteStandardOutput(QByteArrayView bytes, FileError *error = nullptr);

// Creates or replaces the file at path with bytes through SaveFile.
bool SaveFileBytes(const QString &path, QByteArrayView bytes, FileError *error = nullptr);

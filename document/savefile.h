#pragma once

#include "fileerror.h"

#include <QByteArrayView>
#include <QString>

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
// replaced and the link stays. The new file keeps the old one's permissions.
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

    QString m_path;
    QString m_target; // m_path with symbolic links followed
    QString m_temporary;
    FileError m_error;
#ifdef Q_OS_UNIX
    int m_fd = -1;
#else
    class QSaveFile *m_file = nullptr;
#endif
};

// Creates or replaces the file at path with bytes through SaveFile.
bool SaveFileBytes(const QString &path, QByteArrayView bytes, FileError *error = nullptr);

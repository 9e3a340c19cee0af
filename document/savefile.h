#pragma once

#include "fileerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

// A file as the writer finds it: the same for every spelling, symbolic link
// or hard link that leads to it. On Unix it comes from the kernel: the
// device and inode of the file, or, for a file not there yet, of the folder
// it would be made in, together with its name there.
struct FileIdentity
{
    enum Kind {
        Unknown,  // the path leads nowhere the writer would write
        Existing, // device and inode are the file's
        New,      // device and inode are the folder's; name completes them
    };

    Kind kind = Unknown;
    quint64 device = 0;
    quint64 inode = 0;
    QString name; // the file's own name in its folder, once links are followed

    friend bool operator==(const FileIdentity &a, const FileIdentity &b)
    {
        return a.kind == b.kind && a.kind != Unknown && a.device == b.device && a.inode == b.inode
            && (a.kind == Existing || a.name == b.name);
    }
    friend bool operator!=(const FileIdentity &a, const FileIdentity &b) { return !(a == b); }
};

// The one way the program writes a file. The bytes go into a new file beside
// the target, which is flushed to the disk and only then takes the target's
// place, so a failed or interrupted write leaves an existing file exactly as
// it was and leaves no stray file behind. Many files can share their flushes
// (SaveBatch, document/savebatch.h).
//
// Refused before anything is written: an empty path, a target that exists
// but is not a regular file (a folder, a device, a FIFO: replacing it would
// put a regular file in its place), and a file nobody may write, which is
// read-only by its owner's choice even for an administrator whom the system
// would let replace it.
//
// Symbolic links are followed the way the kernel follows them: the folders
// of the path by the kernel itself, and a link in the file's place (and the
// links it leads to) read in the folder that holds it, its text walked by
// the kernel from there. The file the links lead to is replaced and the
// links stay; a loop of links fails as the kernel fails it. A link in a sticky folder that everyone may write (a shared
// upload folder, the system's temporary folder) is followed only when it
// belongs to the saver or to the folder's owner, whatever the machine's
// fs.protected_symlinks says; any other is refused as SharedFolderLink, and
// nothing is made where a dangling one points.
//
// On Unix a replaced file keeps what it was (as far as the saver may give
// it): its owner and group, its mode with the set-user-ID, set-group-ID and
// sticky bits, its extended attributes and with them its ACL. A file with
// more than one name (hard links) is written in place, so that every name
// shows the new bytes: under a lock that keeps other saves of the same file
// waiting (SaveFileLockWait at most, then Busy), a copy of its old content is
// made, synced to the disk and only then named NAME.backup (NAME.backup-2 and
// on when taken; a shortened name with a hash when NAME is too long for
// that), the file is sized for the new bytes and they are written; the copy
// is removed once they are on the disk. A failure after the file was touched
// keeps that copy and names it (FileError::backupPath and its text).
//
// The new file has no name until it takes the target's place (an unnamed
// temporary file, where the file system has them), so a killed save leaves
// nothing. Elsewhere it is a short hidden name of the writer's own
// (".tessarin-HASH-N.tmp", whatever the length of the target's name), and a
// later save of the same file removes such a file that no save holds.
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

    // After open(): the file the write replaces or creates.
    const FileIdentity &target() const { return m_target; }
    // After open(): the bytes of the file the write replaces, read from the
    // file open() found (its first count bytes, where count is not
    // negative); false when there is none, it cannot be read or it holds
    // more than sizeLimit bytes.
    bool readTarget(QByteArray *bytes, qint64 sizeLimit, qint64 count = -1) const;

private:
    friend class SaveBatch;

    // commit() in two steps, so that several files can be made complete
    // first and put in place after: prepare() leaves the new file complete
    // (and, with sync, on the disk) but not yet in the target's place;
    // putInPlace() puts it there once its bytes are on the disk, and with
    // syncFolder flushes the folder's new entry too (a batch flushes each
    // folder once, at its end).
    bool prepare(bool sync);
    bool putInPlace(bool syncFolder);
    bool fail(const FileError &error);
    // A step taken out of turn (a write after a failure, a commit without
    // open()): fails with the failure that ended the write, or as Other.
    bool failOutOfTurn();

    struct Work; // a write under way, as each platform does it
    QString m_path;
    FileIdentity m_target;
    FileError m_error;
    std::unique_ptr<Work> m_work;
};

// How long a save waits for another save of the same file (in place, see
// SaveFile) to finish before it fails as Busy.
inline constexpr int SaveFileLockWait = 10000; // milliseconds

// Writes all of bytes to standard output, with the writer's limits and
// failures (a full disk, the file size limit when it is a file).
bool WriteStandardOutput(QByteArrayView bytes, FileError *error = nullptr);

// Creates or replaces the file at path with bytes through SaveFile.
bool SaveFileBytes(const QString &path, QByteArrayView bytes, FileError *error = nullptr);

// The file a save of path would replace or create, found as SaveFile::open
// finds it; Unknown where it would refuse. *content, when given, gets the
// bytes of an existing regular file of at most contentLimit bytes (its first
// contentCount bytes, where that is not negative), and is empty otherwise.
FileIdentity WriteTargetOf(const QString &path, QByteArray *content = nullptr,
                           qint64 contentLimit = 0, qint64 contentCount = -1);

// The file at path as a reader opens it (every link followed); Unknown when
// there is none.
FileIdentity FileIdentityOf(const QString &path);

// For tests of what a killed save leaves behind; the programs leave these
// alone.
enum class SaveStep {
    NewFileReady,   // the new file complete and synced, not yet in the target's place
    BackupBegun,    // in place: the copy of the old content made, nothing copied into it yet
    InPlaceStarted, // in place: the file sized for the new bytes, which are not yet written
};
struct SaveFileTestHooks
{
    void (*atStep)(SaveStep step) = nullptr;
    bool namedTemporaries = false; // as on a file system without unnamed temporary files
};
void SetSaveFileTestHooks(const SaveFileTestHooks &hooks);

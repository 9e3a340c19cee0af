#pragma once

#include <QString>

// Why reading or writing a file failed. The kind is what each front end
// words in its own language (the window in Russian, tessarin-cli in
// English); the system's text is kept for the command line and for kinds
// that have no words of their own.
enum class FileErrorKind {
    None,
    NoFileName,       // an empty path
    NoSuchFile,       // reading: nothing at the path
    NoSuchFolder,     // writing: the folder the file would go into is missing
    PermissionDenied, // the system refused access (the folder, or the file for reading)
    ReadOnly,         // the file, or the file system, is read-only
    IsFolder,         // the path names a folder
    NotRegularFile,   // a device, a FIFO, a socket
    NoSpace,          // the disk or the user's quota is full
    TooLarge,         // writing: over the process's file size limit
    OutOfMemory,      // the file, or what is made of it, does not fit in memory
    MenuTooLarge,     // reading: a menu file over MenuFileSizeLimit, refused unread
    NotAMenu,         // reading: empty, binary, or none of the menu's keys where they belong
    MenuFileTarget, // writing: a web file's target is a menu file (*.hmu, or one that holds a menu)
    SharedFolderLink, // writing: a symbolic link that another user put in a shared folder
    Busy,             // writing: another save is writing the file and did not finish in time
    Other,
};

struct FileError
{
    FileError() = default;
    FileError(FileErrorKind kind, const QString &systemText, const QString &backupPath = {})
        : kind(kind)
        , systemText(systemText)
        , backupPath(backupPath)
    {
    }

    FileErrorKind kind = FileErrorKind::None;
    QString systemText; // a one-line English reason, the system's where it gave one
    // Set when a failed write may have left the file itself damaged (a file
    // with several names is written in place): a copy of its old content,
    // which systemText names too. Empty otherwise: the file is as it was.
    QString backupPath;

    bool isError() const { return kind != FileErrorKind::None; }
};

// The failure for a system error number met while reading or writing.
// ENOENT means a missing folder when writing and a missing file when reading.
FileError FileErrorFromErrno(int error, bool writing);

// A failure of our own making (a refusal before the system was asked).
FileError MakeFileError(FileErrorKind kind);

// Sets *error (when given) and returns false: the usual tail of a failing
// file function.
bool FailWith(FileError *error, const FileError &failure);

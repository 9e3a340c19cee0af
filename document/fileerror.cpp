/*
 * Makes the FileError values that failing file functions hand back. A system error number passes
 * through KindOf and keeps the system's own text, while a refusal made without asking the system
 * gets a fixed English text chosen by its kind. FailWith stores either one for the caller and
 * supplies the false result.
 */
#include "fileerror.h"

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

FileErrorKind KindOf(int error, bool writing)
{
    switch (error) {
    case ENOENT:
    // ENOTDIR, where a parent in the path is no folder, counts as ENOENT does: NoSuchFolder for a
    // write, NoSuchFile for a read.
    case ENOTDIR:
        return writing ? FileErrorKind::NoSuchFolder : FileErrorKind::NoSuchFile;
    case EACCES:
    case EPERM:
        return FileErrorKind::PermissionDenied;
#ifdef EROFS
    // Guarded because not every platform defines this number; EDQUOT below is treated likewise.
    case EROFS:
        return FileErrorKind::ReadOnly;
#endif
    case EISDIR:
        return FileErrorKind::IsFolder;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return FileErrorKind::NoSpace;
    case EFBIG:
        return FileErrorKind::TooLarge;
    case ENOMEM:
        return FileErrorKind::OutOfMemory;
    // Any other number, 0 included, still makes an error; the system's text then carries the
    // reason.
    default:
        return FileErrorKind::Other;
    }
}

} // namespace

FileError FileErrorFromErrno(int error, bool writing)
{
    return FileError{KindOf(error, writing), qt_error_string(error)};
}

FileError MakeFileError(FileErrorKind kind)
{
    QString text;
    // There is no default label, so a compiler can warn when a new kind has no case here; its text
    // would stay empty.
    switch (kind) {
    case FileErrorKind::None:
        break;
    case FileErrorKind::NoFileName:
        text = u"No file name given"_s;
        break;
    case FileErrorKind::NoSuchFile:
        text = u"No such file"_s;
        break;
    case FileErrorKind::NoSuchFolder:
        text = u"No such folder"_s;
        break;
    case FileErrorKind::PermissionDenied:
        text = u"Permission denied"_s;
        break;
    case FileErrorKind::ReadOnly:
        text = u"The file is read-only"_s;
        break;
    case FileErrorKind::IsFolder:
        text = u"Is a folder"_s;
        break;
    case FileErrorKind::NotRegularFile:
        text = u"Not a regular file"_s;
        break;
    case FileErrorKind::NoSpace:
        text = u"No space left on the disk"_s;
        break;
    case FileErrorKind::TooLarge:
        text = u"The file is too large"_s;
        break;
    case FileErrorKind::OutOfMemory:
        text = u"Not enough memory"_s;
        break;
    case FileErrorKind::MenuTooLarge:
        text = u"The file is too large to be a menu file"_s;
        break;
    case FileErrorKind::NotAMenu:
        text = u"Not a menu file"_s;
        break;
    case FileErrorKind::MenuFileTarget:
        text = u"A web file may not replace a menu file (*.hmu)"_s;
        break;
    case FileErrorKind::SharedFolderLink:
        text = u"A symbolic link owned by another user in a shared folder"_s;
        break;
    case FileErrorKind::Busy:
        text = u"Another save is writing the file; try again when it is done"_s;
        break;
    case FileErrorKind::Other:
        text = u"Unknown error"_s;
        break;
    }
    return FileError{kind, text};
}

bool FailWith(FileError *error, const FileError &failure)
{
    // A caller that wants no details passes null and still gets false.
    if (error)
        *error = failure;
    return false;
}

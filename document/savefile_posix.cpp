// The writer on POSIX systems: the kernel's own calls, so that links, shared
// folders, hard links and what a file was are handled as savefile.h says.

#include "savebatch.h"
#include "savefile.h"
#include "savefile_p.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

#ifdef O_PATH
constexpr int LookupOnly = O_PATH; // a descriptor to look up with, not to read or write
#else
constexpr int LookupOnly = O_RDONLY;
#endif

void AtStep(SaveStep step)
{
    if (CurrentSaveFileTestHooks().atStep)
        CurrentSaveFileTestHooks().atStep(step);
}

// An open file descriptor, closed when it goes.
class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd)
        : m_fd(fd)
    {
    }
    ~Fd() { reset(); }
    Fd(Fd &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    Fd &operator=(Fd &&other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_fd, -1));
        return *this;
    }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

// The name the kernel gives an open descriptor under /proc: a path to the
// file it holds, for calls that take no descriptor.
QByteArray ProcPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

// ---- Following links as the kernel does --------------------------------------

// Where a write lands: a file's name in the folder that holds it, once every
// link is followed.
struct Place
{
    Fd folder; // looked up by the kernel
    QByteArray name;
    bool exists = false;
    struct stat info = {}; // what is at name (not following a link), when it exists
};

// A path cut at its last slash.
struct PathParts
{
    QByteArray folder; // "." for none, "/" for the root
    QByteArray name;
};

PathParts SplitPath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), path};
    return {slash == 0 ? QByteArrayLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

// A last part that names a folder, not a file in it ("dir/", "..").
bool NamesAFolder(const QByteArray &name)
{
    return name.isEmpty() || name == "." || name == "..";
}

int OpenFolder(int at, const QByteArray &path)
{
    return ::openat(at, path.constData(), LookupOnly | O_DIRECTORY | O_CLOEXEC);
}

// What a write to a path that names a folder meets.
FileError FolderRefusal(int at, const QByteArray &path)
{
    const Fd folder(OpenFolder(at, path));
    return folder.valid() ? MakeFileError(FileErrorKind::IsFolder)
                          : FileErrorFromErrno(errno, true);
}

// The kernel's rule for links in shared folders (fs.protected_symlinks): in
// a sticky folder that everyone may write, a link is followed only by its
// owner, or when the folder's owner owns it too.
bool MayFollow(const struct stat &link, const struct stat &folder)
{
    constexpr mode_t Shared = S_ISVTX | S_IWOTH;
    return link.st_uid == ::geteuid() || (folder.st_mode & Shared) != Shared
        || link.st_uid == folder.st_uid;
}

// The text of the link name in folder; false with errno set.
bool ReadLink(int folder, const QByteArray &name, QByteArray *text)
{
    QByteArray buffer(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlinkat(folder, name.constData(), buffer.data(),
                                       size_t(buffer.size()));
        if (n < 0)
            return false;
        if (n < buffer.size()) {
            buffer.truncate(n);
            *text = buffer;
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Follows the link at place, whose lstat is link: checks the shared-folder
// rule, then moves place to where the link's text leads, the text walked by
// the kernel from the link's folder (so ".." after a folder link goes where
// the kernel goes).
FileError FollowLink(Place *place, const struct stat &link)
{
    struct stat folder;
    if (::fstat(place->folder.get(), &folder) != 0)
        return FileErrorFromErrno(errno, true);
    if (!MayFollow(link, folder))
        return MakeFileError(FileErrorKind::SharedFolderLink);
    QByteArray text;
    if (!ReadLink(place->folder.get(), place->name, &text))
        return errno == EINVAL ? FileError()
                               : FileErrorFromErrno(errno, true); // (EINVAL: no longer a link)
    if (text.isEmpty())
        return FileErrorFromErrno(ENOENT, true);
    const PathParts parts = SplitPath(text);
    if (NamesAFolder(parts.name))
        return FolderRefusal(place->folder.get(), text);
    Fd next(OpenFolder(place->folder.get(), parts.folder));
    if (!next.valid())
        return FileErrorFromErrno(errno, true);
    place->folder = std::move(next);
    place->name = parts.name;
    return {};
}

constexpr int MaxLinks = 40; // as many as the kernel follows in one lookup

// Finds where a write to path lands. The folders of the path are the
// kernel's to walk; links in the file's place are followed here, one by
// one, as the kernel follows a path's last link.
FileError FindPlace(const QByteArray &path, Place *place)
{
    const PathParts parts = SplitPath(path);
    if (NamesAFolder(parts.name))
        return FolderRefusal(AT_FDCWD, path);
    place->folder = Fd(OpenFolder(AT_FDCWD, parts.folder));
    if (!place->folder.valid())
        return FileErrorFromErrno(errno, true);
    place->name = parts.name;
    for (int links = 0; links <= MaxLinks; ++links) {
        if (::fstatat(place->folder.get(), place->name.constData(), &place->info,
                      AT_SYMLINK_NOFOLLOW)
            != 0) {
            place->exists = false;
            return errno == ENOENT ? FileError() : FileErrorFromErrno(errno, true);
        }
        if (!S_ISLNK(place->info.st_mode)) {
            place->exists = true;
            return {};
        }
        if (const FileError refusal = FollowLink(place, place->info); refusal.isError())
            return refusal;
    }
    return FileErrorFromErrno(ELOOP, true);
}

FileIdentity IdentityOf(const Place &place)
{
    FileIdentity identity;
    struct stat folder;
    if (!place.exists && ::fstat(place.folder.get(), &folder) != 0)
        return identity;
    const struct stat &info = place.exists ? place.info : folder;
    identity.kind = place.exists ? FileIdentity::Existing : FileIdentity::New;
    identity.device = quint64(info.st_dev);
    identity.inode = quint64(info.st_ino);
    identity.name = QFile::decodeName(place.name);
    return identity;
}

// A refusal of what stands at the target: see the class comment.
FileError CheckExisting(const struct stat &info)
{
    if (S_ISDIR(info.st_mode))
        return MakeFileError(FileErrorKind::IsFolder);
    if (!S_ISREG(info.st_mode))
        return MakeFileError(FileErrorKind::NotRegularFile);
    // (Asking the system whether we may write would, for an administrator,
    // always say yes.)
    if (!(info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        return MakeFileError(FileErrorKind::ReadOnly);
    return {};
}

// Opens the file found at place: not through a link, not blocking on a FIFO
// put there since, and only while it is the file found. One replaced in the
// meantime was replaced by another save: the file is busy.
FileError OpenFound(const Place &place, int flags, Fd *file)
{
    Fd fd(::openat(place.folder.get(), place.name.constData(),
                   flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid())
        return FileErrorFromErrno(errno, true);
    struct stat info;
    if (::fstat(fd.get(), &info) != 0)
        return FileErrorFromErrno(errno, true);
    if (info.st_dev != place.info.st_dev || info.st_ino != place.info.st_ino)
        return MakeFileError(FileErrorKind::Busy);
    *file = std::move(fd);
    return {};
}

// ---- Reading and writing -----------------------------------------------------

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

// Every byte of the open file (its first count, where count is not
// negative), when it holds at most limit.
bool ReadAll(int fd, qint64 limit, QByteArray *bytes, qint64 count = -1)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || qint64(info.st_size) > limit)
        return false;
    const qint64 size = count < 0 ? qint64(info.st_size) : qMin(count, qint64(info.st_size));
    QByteArray content(qsizetype(size), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < content.size()) {
        const ssize_t n = ::pread(fd, content.data() + filled, size_t(content.size() - filled),
                                  off_t(filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        filled += n;
    }
    content.truncate(filled);
    *bytes = std::move(content);
    return true;
}

void SyncFolder(int folder)
{
    const Fd fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        (void)::fsync(fd.get());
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

// ---- What a replaced file was ------------------------------------------------

// What a replaced file was, beyond its bytes: given to the file that takes
// its place.
struct ReplacedFile
{
    struct stat info = {};
    // Every extended attribute, the access ACL (system.posix_acl_access)
    // among them.
    std::vector<std::pair<QByteArray, QByteArray>> attributes;
};

// The attributes list() names and get() reads. One that cannot be read is
// left out, as a file system without attributes has none.
template <typename List, typename Get>
void ReadAttributesWith(const List &list, const Get &get, ReplacedFile *metadata)
{
    QByteArray names;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = list(nullptr, 0);
        if (size <= 0)
            return;
        names.resize(size);
        const ssize_t listed = list(names.data(), size_t(names.size()));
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
        const ssize_t size = get(name.constData(), nullptr, 0);
        if (size < 0)
            continue;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t read = get(name.constData(), value.data(), size_t(value.size()));
        if (read < 0)
            continue;
        value.truncate(read);
        metadata->attributes.emplace_back(name, value);
    }
}

// The attributes of the open file: through its /proc name, which needs no
// read permission (a lookup descriptor has none), else through the
// descriptor.
void ReadAttributes(int fd, ReplacedFile *metadata)
{
    const QByteArray path = ProcPath(fd);
    if (::listxattr(path.constData(), nullptr, 0) >= 0 || errno != ENOENT) {
        ReadAttributesWith(
            [&path](char *list, size_t size) { return ::listxattr(path.constData(), list, size); },
            [&path](const char *name, void *value, size_t size) {
                return ::getxattr(path.constData(), name, value, size);
            },
            metadata);
        return;
    }
    ReadAttributesWith([fd](char *list, size_t size) { return ::flistxattr(fd, list, size); },
                       [fd](const char *name, void *value, size_t size) {
                           return ::fgetxattr(fd, name, value, size);
                       },
                       metadata);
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

// What stands at place now (another save may have replaced it since it was
// found) and what it is, for the file that replaces it. *replacing stays
// false when nothing is there, or a link now stands there (the rename
// replaces the link itself).
FileError ReadReplaced(Place *place, ReplacedFile *old, bool *replacing)
{
    *replacing = false;
    struct stat info;
    if (::fstatat(place->folder.get(), place->name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? FileError() : FileErrorFromErrno(errno, true);
    if (S_ISLNK(info.st_mode))
        return {};
    if (const FileError refusal = CheckExisting(info); refusal.isError())
        return refusal;
    place->info = info;
    place->exists = true;
    old->info = info;
    Fd fd;
    if (!OpenFound(*place, LookupOnly, &fd).isError())
        ReadAttributes(fd.get(), old);
    *replacing = true;
    return {};
}

// ---- Temporary files ---------------------------------------------------------

// A new file under way: unnamed until it is linked in where the file system
// allows, else in a slot, a hidden name of the writer's own.
struct Temporary
{
    Fd fd;           // locked (flock) for as long as the save holds it
    QByteArray name; // empty while it has none
};

constexpr int SlotCount = 100;
// A save takes the lowest free slot, so a file a killed save left in a
// higher one would stay: the first few are looked at on every save.
constexpr int SweptSlots = 4;

// The slots of the file called target: ".tessarin-" + 16 hex digits of a hash
// of target + "-N.tmp", short whatever the length of target.
QByteArray SlotName(const QByteArray &target, int slot)
{
    const QByteArray hash =
        QCryptographicHash::hash(target, QCryptographicHash::Sha1).toHex().left(16);
    return ".tessarin-" + hash + '-' + QByteArray::number(slot) + ".tmp";
}

// Removes the file called name in folder when no save holds it any more: a
// regular file of this user that nobody has locked. The lock is taken
// before the name is checked again, so a file that a save has just made
// (and locks next) is left to it, and that save finds it gone.
bool RemoveIfStale(int folder, const QByteArray &name)
{
    const Fd fd(::openat(folder, name.constData(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info;
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)
        || info.st_uid != ::geteuid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        return false;
    }
    struct stat named;
    return ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && named.st_dev == info.st_dev && named.st_ino == info.st_ino
        && ::unlinkat(folder, name.constData(), 0) == 0;
}

void SweepSlots(int folder, const QByteArray &target)
{
    for (int slot = 0; slot < SweptSlots; ++slot)
        (void)RemoveIfStale(folder, SlotName(target, slot));
}

// Gives a file the first free slot of target's: make(name) makes it there and
// returns 0, or an error number. A stale file in a slot is removed; a slot
// another save holds is passed by.
int ClaimSlot(int folder, const QByteArray &target,
              const std::function<int(const QByteArray &name)> &make, QByteArray *claimed)
{
    for (int slot = 0; slot < SlotCount; ++slot) {
        const QByteArray name = SlotName(target, slot);
        int failed = make(name);
        if (failed == EEXIST && RemoveIfStale(folder, name))
            failed = make(name);
        if (failed == 0) {
            *claimed = name;
            return 0;
        }
        if (failed != EEXIST)
            return failed;
    }
    return EEXIST;
}

// A new file in the slot name, locked. EEXIST when the slot is taken, also
// when another save removed the file as stale before it was locked.
int MakeNamed(int folder, const QByteArray &name, Fd *file)
{
    Fd fd(::openat(folder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   0666));
    if (!fd.valid())
        return errno;
    (void)::flock(fd.get(), LOCK_EX); // (a file system without locks: a slot is never stale)
    struct stat info;
    struct stat named;
    if (::fstat(fd.get(), &info) != 0
        || ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || named.st_dev != info.st_dev || named.st_ino != info.st_ino) {
        return EEXIST;
    }
    *file = std::move(fd);
    return 0;
}

// Links the unnamed file fd into folder as name.
int LinkUnnamed(int fd, int folder, const QByteArray &name)
{
    if (::linkat(AT_FDCWD, ProcPath(fd).constData(), folder, name.constData(), AT_SYMLINK_FOLLOW)
        == 0) {
        return 0;
    }
#ifdef AT_EMPTY_PATH
    // Without /proc, a privileged save may link the descriptor itself.
    if (errno == ENOENT && ::linkat(fd, "", folder, name.constData(), AT_EMPTY_PATH) == 0) {
        return 0;
    }
#endif
    return errno;
}

bool NoUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == ENOTSUP || error == EISDIR || error == EINVAL;
}

// Whether an unnamed file can be linked in: through /proc, or (without it) by
// a process that may link a descriptor itself.
bool CanLinkUnnamed()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0 || ::geteuid() == 0;
    return can;
}

// Starts a new file in folder beside target: unnamed, so that a kill leaves
// nothing, where the file system has such files; else in a slot.
int CreateTemporary(int folder, const QByteArray &target, Temporary *temporary)
{
#ifdef O_TMPFILE
    if (!CurrentSaveFileTestHooks().namedTemporaries && CanLinkUnnamed()) {
        Fd fd(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
        if (fd.valid()) {
            (void)::flock(fd.get(), LOCK_EX); // held on into the slot it is linked to
            temporary->fd = std::move(fd);
            return 0;
        }
        if (!NoUnnamedFiles(errno))
            return errno;
    }
#endif
    return ClaimSlot(
        folder, target,
        [folder, temporary](const QByteArray &name) {
            return MakeNamed(folder, name, &temporary->fd);
        },
        &temporary->name);
}

// Gives an unnamed temporary file a slot, so that a rename can put it in
// the target's place.
int NameTemporary(int folder, const QByteArray &target, Temporary *temporary)
{
    if (!temporary->name.isEmpty())
        return 0;
    const int fd = temporary->fd.get();
    return ClaimSlot(
        folder, target,
        [fd, folder](const QByteArray &name) { return LinkUnnamed(fd, folder, name); },
        &temporary->name);
}

void DropTemporary(int folder, Temporary *temporary)
{
    if (!temporary->name.isEmpty())
        (void)::unlinkat(folder, temporary->name.constData(), 0);
    temporary->name.clear();
    temporary->fd.reset();
}

// ---- Writing a file in place -------------------------------------------------

long NameMax(int folder)
{
    const long max = ::fpathconf(folder, _PC_NAME_MAX);
    return max > 0 ? max : 255;
}

// NAME.backup, or NAME.backup-N for the Nth try. Where that is longer than
// the folder allows, NAME is cut (at the start of a character) and a hash of
// it added: "NAME-CUT~HASH.backup".
QByteArray BackupName(const QByteArray &name, int attempt, long nameMax)
{
    const QByteArray suffix = attempt == 1 ? QByteArray(".backup")
                                           : ".backup-" + QByteArray::number(attempt);
    if (name.size() + suffix.size() <= nameMax)
        return name + suffix;
    const QByteArray hash = '~'
        + QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex().left(8);
    qsizetype keep = qMax<qsizetype>(0, qsizetype(nameMax) - suffix.size() - hash.size());
    while (keep > 0 && (uchar(name.at(keep)) & 0xC0) == 0x80)
        --keep;
    return name.left(keep) + hash + suffix;
}

// Gives the complete copy its backup name, never replacing a file there (an
// earlier failed save's copy, which may be the only whole one).
int NameBackup(int folder, const QByteArray &target, const Temporary &copy, QByteArray *name)
{
    const long nameMax = NameMax(folder);
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QByteArray candidate = BackupName(target, attempt, nameMax);
        const int failed = copy.name.isEmpty()
            ? LinkUnnamed(copy.fd.get(), folder, candidate)
            : (::linkat(folder, copy.name.constData(), folder, candidate.constData(), 0) == 0
                   ? 0
                   : errno);
        if (failed == 0) {
            *name = candidate;
            return 0;
        }
        if (failed != EEXIST)
            return failed;
    }
    return EEXIST;
}

// Puts a copy of the open file beside it: written, synced and only then
// named, so that a backup name always holds a whole copy. Its name in *name.
FileError MakeBackup(const Place &place, int from, const ReplacedFile &old, QByteArray *name)
{
    const int folder = place.folder.get();
    Temporary copy;
    if (const int failed = CreateTemporary(folder, place.name, &copy))
        return FileErrorFromErrno(failed, true);
    AtStep(SaveStep::BackupBegun);
    int failed = CopyContent(from, copy.fd.get());
    if (!failed) {
        (void)ApplyMetadata(copy.fd.get(), old); // its owner's, as far as may be
        if (::fsync(copy.fd.get()) != 0)
            failed = errno;
    }
    if (!failed)
        failed = NameBackup(folder, place.name, copy, name);
    DropTemporary(folder, &copy);
    if (failed)
        return FileErrorFromErrno(failed, true);
    SyncFolder(folder);
    return {};
}

// Waits up to waitMs for the lock every in-place save of a file takes; 0, or
// EWOULDBLOCK when another save still holds it. A file system without locks
// is written unlocked.
int LockForWriting(int fd, int waitMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return 0;
        if (waited.hasExpired(waitMs))
            return EWOULDBLOCK;
        const struct timespec pause = {0, 20 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

// Reserves room for size bytes where the file system can do so without
// changing the file, so that a full disk shows before the file is touched.
FileError ReserveRoom(int fd, off_t oldSize, qint64 size)
{
#ifdef Q_OS_LINUX
    if (size > qint64(oldSize)
        && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, oldSize, off_t(size - oldSize)) != 0
        && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
        return FileErrorFromErrno(errno, true);
    }
#else
    Q_UNUSED(fd);
    Q_UNUSED(oldSize);
    Q_UNUSED(size);
#endif
    return {};
}

// Sizes the file for the new bytes first (so that nothing of a longer old
// content can follow them), then writes them and what the file was.
int WriteOver(int target, int from, qint64 size, const ReplacedFile &old)
{
    if (::ftruncate(target, off_t(size)) != 0)
        return errno;
    AtStep(SaveStep::InPlaceStarted);
    if (const int failed = CopyContent(from, target))
        return failed;
    // Writing may have cleared the set-user-ID bit or file capabilities.
    (void)ApplyMetadata(target, old);
    return ::fsync(target) != 0 ? errno : 0;
}

// A file with several names (hard links) is one file: replacing it under one
// name would leave the others with the old bytes. So the new bytes, complete
// in the temporary file, are copied into it, after a copy of its old content
// is on the disk beside it. A failure before the file is touched leaves it as
// it was and removes the copy; one after leaves the copy, named in *backup.
FileError ReplaceInPlace(const Place &place, const Temporary &from, qint64 size,
                         const ReplacedFile &old, QByteArray *backup)
{
    if (!WithinFileSizeLimit(off_t(size))) // (a write past it would stop halfway)
        return FileErrorFromErrno(EFBIG, true);
    Fd target;
    if (const FileError failure = OpenFound(place, O_RDWR, &target); failure.isError())
        return failure;
    if (LockForWriting(target.get(), SaveFileLockWait) != 0)
        return MakeFileError(FileErrorKind::Busy);
    struct stat now;
    if (::fstat(target.get(), &now) != 0)
        return FileErrorFromErrno(errno, true);
    QByteArray copy;
    if (const FileError failure = MakeBackup(place, target.get(), old, &copy); failure.isError())
        return failure;
    FileError failure = ReserveRoom(target.get(), now.st_size, size);
    if (!failure.isError()) {
        if (const int failed = WriteOver(target.get(), from.fd.get(), size, old)) {
            *backup = copy;
            return FileErrorFromErrno(failed, true);
        }
    }
    (void)::unlinkat(place.folder.get(), copy.constData(), 0);
    return failure;
}

// Puts the new file fd's bytes on the disk; 0 or the error number. Only
// the bytes (and the size, which finds them) need to be there before the
// file takes the target's place, unless it was given what the replaced file
// was (old: owner, mode, attributes) and that differs from what it was made
// with (made): a crash must not leave the new content with the wrong owner,
// or with a mode that lets others read it.
int SyncNewFile(int fd, const struct stat &made, const ReplacedFile *old)
{
    const bool given = old
        && (old->info.st_uid != made.st_uid || old->info.st_gid != made.st_gid
            || (old->info.st_mode & 07777) != (made.st_mode & 07777) || !old->attributes.empty());
    return (given ? ::fsync(fd) : ::fdatasync(fd)) != 0 ? errno : 0;
}

// The folder's path for a message, as the kernel knows it.
QString FolderPath(int folder, const QString &fallback)
{
    QByteArray path(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(ProcPath(folder).constData(), path.data(), size_t(path.size()));
    if (n <= 0 || n >= path.size() || path.at(0) != '/')
        return fallback;
    path.truncate(n);
    return QFile::decodeName(path);
}

} // namespace

struct SaveFile::Work
{
    enum class Stage { Open, Prepared };

    Place place;
    Temporary temporary;
    quint64 serial = 0;    // the order in which saves started their new files
    struct stat made = {}; // the new file as it was made, before anything was given to it
    qint64 size = 0;       // bytes written so far
    Stage stage = Stage::Open;
    bool replacing = false; // from prepare() on
    bool inPlace = false;
    bool durable = false; // its bytes on the disk, or (in place) nothing to put there
    ReplacedFile old;
};

// Beside Work, which they make and destroy.
SaveFile::SaveFile(const QString &path)
    : m_path(path)
{
}

SaveFile::~SaveFile()
{
    cancel();
}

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
    cancel();
    if (m_path.isEmpty())
        return fail(MakeFileError(FileErrorKind::NoFileName));
    m_work = std::make_unique<Work>();
    Place &place = m_work->place;
    if (const FileError refusal = FindPlace(QFile::encodeName(m_path), &place); refusal.isError())
        return fail(refusal);
    if (place.exists) {
        if (const FileError refusal = CheckExisting(place.info); refusal.isError())
            return fail(refusal);
    }
    m_target = IdentityOf(place);
    SweepSlots(place.folder.get(), place.name);
    if (const int failed = CreateTemporary(place.folder.get(), place.name, &m_work->temporary))
        return fail(FileErrorFromErrno(failed, true));
    static std::atomic<quint64> serials{0};
    m_work->serial = ++serials;
    if (::fstat(m_work->temporary.fd.get(), &m_work->made) != 0)
        return fail(FileErrorFromErrno(errno, true));
    // No more readable while it is written than the file it replaces; the
    // rest of what the old file was follows in commit().
    if (place.exists && ::fchmod(m_work->temporary.fd.get(), place.info.st_mode & 0777) != 0)
        return fail(FileErrorFromErrno(errno, true));
    return true;
}

bool SaveFile::write(QByteArrayView bytes)
{
    if (!m_work || m_work->stage != Work::Stage::Open)
        return failOutOfTurn();
    if (const int failed = WriteAll(m_work->temporary.fd.get(), bytes.data(), bytes.size()))
        return fail(FileErrorFromErrno(failed, true));
    m_work->size += bytes.size();
    return true;
}

bool SaveFile::prepare(bool sync)
{
    if (!m_work || m_work->stage != Work::Stage::Open)
        return failOutOfTurn();
    Work &work = *m_work;
    if (const FileError failure = ReadReplaced(&work.place, &work.old, &work.replacing);
        failure.isError()) {
        return fail(failure);
    }
    // In place, the temporary file only holds the bytes to copy.
    work.inPlace = work.replacing && work.old.info.st_nlink > 1;
    const int fd = work.temporary.fd.get();
    // The metadata goes on last: writing clears the set-user-ID bit and file
    // capabilities.
    if (!work.inPlace && work.replacing) {
        if (const int failed = ApplyMetadata(fd, work.old))
            return fail(FileErrorFromErrno(failed, true));
    }
    // On the disk before it replaces anything: a crash after the rename must
    // not leave an empty file where the old one was. (A batch puts many on
    // the disk at once.)
    work.stage = Work::Stage::Prepared;
    work.durable = work.inPlace;
    if (sync && !work.durable) {
        if (const int failed = SyncNewFile(fd, work.made, work.replacing ? &work.old : nullptr))
            return fail(FileErrorFromErrno(failed, true));
        work.durable = true;
    }
    if (work.durable)
        AtStep(SaveStep::NewFileReady);
    return true;
}

bool SaveFile::putInPlace(bool syncFolder)
{
    if (!m_work || m_work->stage != Work::Stage::Prepared || !m_work->durable)
        return failOutOfTurn();
    Work &work = *m_work;
    const int folder = work.place.folder.get();
    if (work.inPlace) {
        QByteArray backup;
        FileError failure = ReplaceInPlace(work.place, work.temporary, work.size, work.old,
                                           &backup);
        if (!failure.isError()) {
            cancel(); // drops the temporary file
            return true;
        }
        if (!backup.isEmpty()) {
            failure.backupPath = FolderPath(folder, QFileInfo(m_path).absolutePath()) + u'/'
                + QFile::decodeName(backup);
            failure.systemText += u" (the old content is in "_s + failure.backupPath + u')';
        }
        return fail(failure);
    }
    if (const int failed = NameTemporary(folder, work.place.name, &work.temporary))
        return fail(FileErrorFromErrno(failed, true));
    if (::renameat(folder, work.temporary.name.constData(), folder, work.place.name.constData())
        != 0) {
        return fail(FileErrorFromErrno(errno, true));
    }
    work.temporary.name.clear(); // it is the target's now
    // Without this, a crash soon after could bring the old file back under
    // the name the save reported written.
    if (syncFolder)
        SyncFolder(folder);
    m_work.reset();
    return true;
}

void SaveFile::cancel()
{
    if (!m_work)
        return;
    DropTemporary(m_work->place.folder.get(), &m_work->temporary);
    m_work.reset();
}

bool SaveFile::readTarget(QByteArray *bytes, qint64 sizeLimit, qint64 count) const
{
    if (!m_work || !m_work->place.exists)
        return false;
    Fd fd;
    return !OpenFound(m_work->place, O_RDONLY, &fd).isError()
        && ReadAll(fd.get(), sizeLimit, bytes, count);
}

FileIdentity WriteTargetOf(const QString &path, QByteArray *content, qint64 contentLimit,
                           qint64 contentCount)
{
    if (content)
        content->clear();
    Place place;
    if (path.isEmpty() || FindPlace(QFile::encodeName(path), &place).isError())
        return {};
    Fd fd;
    if (content && place.exists && S_ISREG(place.info.st_mode)
        && !OpenFound(place, O_RDONLY, &fd).isError()
        && !ReadAll(fd.get(), contentLimit, content, contentCount)) {
        content->clear();
    }
    return IdentityOf(place);
}

FileIdentity FileIdentityOf(const QString &path)
{
    FileIdentity identity;
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return identity;
    identity.kind = FileIdentity::Existing;
    identity.device = quint64(info.st_dev);
    identity.inode = quint64(info.st_ino);
    identity.name = QFileInfo(path).fileName();
    return identity;
}

// ---- Many files with few flushes ---------------------------------------------

namespace {

// Whether a flush of a whole file system reports the failure to write any
// file of it back (syncfs since Linux 5.8; before, it failed only to start).
bool FileSystemFlushReports()
{
#ifdef Q_OS_LINUX
    static const bool reports = [] {
        struct utsname system;
        int major = 0;
        int minor = 0;
        return ::uname(&system) == 0 && std::sscanf(system.release, "%d.%d", &major, &minor) == 2
            && (major > 5 || (major == 5 && minor >= 8));
    }();
    return reports;
#else
    return false;
#endif
}

int FlushFileSystem(int fd)
{
#ifdef Q_OS_LINUX
    return ::syncfs(fd) == 0 ? 0 : errno;
#else
    Q_UNUSED(fd);
    return ENOSYS;
#endif
}

} // namespace

struct SaveBatch::Work
{
    std::vector<SaveFile *> added; // complete, their bytes not yet on the disk

    // The folders of the files put in place, one open for each file system.
    struct Folders
    {
        dev_t device = 0;
        ino_t inode = 0;      // of the first
        Fd first;             // open for flushing it
        bool several = false; // more than one on the file system
    };
    std::vector<Folders> folders;
};

SaveBatch::SaveBatch()
    : m_work(std::make_unique<Work>())
{
}

SaveBatch::~SaveBatch()
{
    finish();
}

bool SaveBatch::add(SaveFile &file)
{
    if (!file.prepare(false))
        return false;
    if (!file.m_work->durable)
        m_work->added.push_back(&file);
    return true;
}

void SaveBatch::flush()
{
    std::vector<SaveFile *> waiting;
    for (SaveFile *file : std::exchange(m_work->added, {})) {
        if (file->m_work && file->m_work->stage == SaveFile::Work::Stage::Prepared)
            waiting.push_back(file);
    }
    while (!waiting.empty()) {
        const dev_t device = waiting.front()->m_work->made.st_dev;
        std::vector<SaveFile *> here;
        std::vector<SaveFile *> elsewhere;
        for (SaveFile *file : waiting)
            (file->m_work->made.st_dev == device ? here : elsewhere).push_back(file);
        waiting = std::move(elsewhere);
        // One flush of the file system, through the file made first: the
        // system reports a failure to write back anything on it since that
        // file was opened, and every other file here was written after.
        // Where it fails (perhaps for another program's file), or cannot
        // tell, each file is flushed on its own and fails on its own.
        const SaveFile *first = here.front();
        for (const SaveFile *file : here) {
            if (file->m_work->serial < first->m_work->serial)
                first = file;
        }
        const bool flushed = FileSystemFlushReports()
            && FlushFileSystem(first->m_work->temporary.fd.get()) == 0;
        for (SaveFile *file : here) {
            SaveFile::Work &work = *file->m_work;
            if (!flushed) {
                if (const int failed = SyncNewFile(work.temporary.fd.get(), work.made,
                                                   work.replacing ? &work.old : nullptr)) {
                    file->fail(FileErrorFromErrno(failed, true));
                    continue;
                }
            }
            work.durable = true;
            AtStep(SaveStep::NewFileReady);
        }
    }
}

bool SaveBatch::putInPlace(SaveFile &file)
{
    if (file.m_work && file.m_work->stage == SaveFile::Work::Stage::Prepared) {
        const int folder = file.m_work->place.folder.get();
        struct stat info;
        if (::fstat(folder, &info) == 0) {
            const auto known = std::find_if(m_work->folders.begin(), m_work->folders.end(),
                                            [&info](const Work::Folders &folders) {
                                                return folders.device == info.st_dev;
                                            });
            if (known == m_work->folders.end()) {
                Work::Folders folders;
                folders.device = info.st_dev;
                folders.inode = info.st_ino;
                folders.first = Fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                m_work->folders.push_back(std::move(folders));
            } else if (known->inode != info.st_ino) {
                known->several = true;
            }
        }
    }
    return file.putInPlace(false);
}

void SaveBatch::finish()
{
    // A folder is flushed on its own; several on one file system, with it.
    for (const Work::Folders &folders : std::exchange(m_work->folders, {})) {
        if (!folders.first.valid())
            continue;
        if (folders.several && FlushFileSystem(folders.first.get()) == 0)
            continue;
        (void)::fsync(folders.first.get());
    }
}

int SaveBatchCapacity()
{
    // A file held by a batch keeps two open: its folder and its new file.
    constexpr rlim_t Kept = 64; // for the program's other files
    constexpr rlim_t Most = 1024;
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 256;
    const rlim_t open = limit.rlim_cur == RLIM_INFINITY ? 2 * Most + Kept : limit.rlim_cur;
    return int(qBound<rlim_t>(1, open > Kept ? (open - Kept) / 2 : 1, Most));
}

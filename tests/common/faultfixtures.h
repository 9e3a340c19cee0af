#pragma once

// Fixtures for the read- and write-fault tests of the library and of
// tessarin-cli: unreadable inputs, unwritable targets, nodes that are not
// regular files, and a full disk. Everything is made inside a FaultSandbox
// folder and undone when it goes.
//
// They need a POSIX system (permission bits, FIFOs, device nodes, fork and
// file size limits); CMake builds the tests that use them only there. Making
// a file unwritable for root needs Linux's immutable flag: elsewhere, and on
// file systems without it, the rows that need it are skipped with a reason.

#include "testsupport.h"

#include "document/fileerror.h"
#include "document/menufile.h"
#include "document/textlist.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QtGlobal>

#ifndef Q_OS_UNIX
#error "faultfixtures.h needs a POSIX system; CMake builds the fault tests only on Unix"
#endif

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#endif

#include <functional>

namespace faults {

using namespace Qt::StringLiterals;
using testsupport::ReadFile;
using testsupport::WriteFile;

inline bool RunningAsRoot()
{
    return geteuid() == 0;
}

// What a path is, as far as a failed write must leave it alone.
struct PathState
{
    bool exists = false;
    mode_t mode = 0; // type and permission bits
    dev_t device = 0;
    QByteArray bytes; // a regular file's content

    friend bool operator==(const PathState &a, const PathState &b)
    {
        return a.exists == b.exists && a.mode == b.mode && a.device == b.device
            && a.bytes == b.bytes;
    }
};

inline PathState StateOf(const QString &path)
{
    PathState state;
    struct stat info;
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return state;
    state.exists = true;
    state.mode = info.st_mode;
    state.device = S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? info.st_rdev : 0;
    if (S_ISREG(info.st_mode) && (info.st_mode & S_IRUSR))
        state.bytes = ReadFile(path);
    return state;
}

// Sets or clears the immutable flag (what chattr +i does). Even root cannot
// replace, rename or delete an immutable file, nor add to an immutable
// folder. False where the system or the file system has no such flag.
inline bool SetImmutable(const QString &path, bool on)
{
#ifdef Q_OS_LINUX
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
#else
    Q_UNUSED(path);
    Q_UNUSED(on);
    return false;
#endif
}

// A temporary folder for one test row. Whatever was made read-only in it is
// made writable again before it is removed.
class FaultSandbox
{
public:
    FaultSandbox() = default;
    ~FaultSandbox()
    {
        for (const QString &path : std::as_const(m_readOnly)) {
            SetImmutable(path, false);
            chmod(QFile::encodeName(path).constData(), 0700);
        }
    }
    FaultSandbox(const FaultSandbox &) = delete;
    FaultSandbox &operator=(const FaultSandbox &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    // Lets other users reach what is made in the sandbox.
    bool openToOthers() const
    {
        return chmod(QFile::encodeName(m_dir.path()).constData(), 0755) == 0;
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Makes a file or folder unwritable. Permission bits stop everyone but
    // root; for root the immutable flag is needed. Returns why it could not,
    // or an empty text.
    QString makeReadOnly(const QString &path)
    {
        m_readOnly << path;
        const bool folder = QFileInfo(path).isDir();
        if (chmod(QFile::encodeName(path).constData(), folder ? 0500 : 0400) != 0)
            return u"cannot change permissions of "_s + path;
        if (RunningAsRoot() && !SetImmutable(path, true))
            return u"running as root, and this system or file system has no immutable flag "
                   u"to stop root writing"_s;
        return QString();
    }

    // A folder with the file name in it that nobody but root may enter (and
    // root not either, when it reads as OtherUser: see ReadAsTheOtherUser).
    QString makeClosedFolderWith(const QString &folder, const QString &name,
                                 const QByteArray &bytes)
    {
        if (!QDir().mkdir(folder) || !WriteFile(folder + u'/' + name, bytes))
            return u"cannot make the folder"_s;
        m_readOnly << folder;
        if (chmod(QFile::encodeName(folder).constData(), 0) != 0)
            return u"cannot change permissions of "_s + folder;
        return QString();
    }

    // A character device (the null device's numbers on Linux), made in the
    // sandbox: a writer that replaced it would leave a regular file behind.
    QString makeCharDevice(const QString &path)
    {
        if (mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            return u"cannot make a device node here (needs root or CAP_MKNOD)"_s;
        return QString();
    }

    QString makeFifo(const QString &path)
    {
        if (mkfifo(QFile::encodeName(path).constData(), 0666) != 0)
            return u"cannot make a FIFO here"_s;
        return QString();
    }

    // The folder's entries, to prove a failed write left no temporary file.
    QStringList entries() const
    {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

private:
    QTemporaryDir m_dir;
    QStringList m_readOnly;
};

// Runs make, one of the Make... functions below, and skips the test row with
// the reason it gives when the fixture cannot be made here.
#define MAKE_OR_SKIP(make)                                                                         \
    do {                                                                                           \
        const QString reasonToSkip = (make);                                                       \
        if (!reasonToSkip.isEmpty())                                                               \
            QSKIP(qPrintable(reasonToSkip));                                                       \
    } while (false)

// ---- Reading ---------------------------------------------------------------

// Paths a reader must refuse (or, for root, read despite its permission
// bits).
enum class Unreadable { Missing, Folder, NoReadPermission, Fifo, Device, EmptyPath };

struct UnreadableCase
{
    const char *name;
    Unreadable kind;
    FileErrorKind error; // what the library reports; None: it reads the file
};

// Every unreadable input, with what the library makes of it when run by the
// current user.
inline QList<UnreadableCase> UnreadableCases()
{
    return {
        {"missing", Unreadable::Missing, FileErrorKind::NoSuchFile},
        {"a folder", Unreadable::Folder, FileErrorKind::IsFolder},
        // Root reads a file whatever its permission bits say.
        {RunningAsRoot() ? "no read permission (root reads it anyway)" : "no read permission",
         Unreadable::NoReadPermission,
         RunningAsRoot() ? FileErrorKind::None : FileErrorKind::PermissionDenied},
        {"a FIFO (reading would block)", Unreadable::Fifo, FileErrorKind::NotRegularFile},
        {"a character device", Unreadable::Device, FileErrorKind::NotRegularFile},
        {"an empty path", Unreadable::EmptyPath, FileErrorKind::NoFileName},
    };
}

// What the file without read permission holds.
inline QByteArray SecretBytes()
{
    return "NAME_ID=Secret\r\nLEFT=1\r\nTOP=2\r\n";
}

// Builds the input in the sandbox; gives its path in *path and returns why it
// could not be built here, or an empty text.
inline QString MakeUnreadable(FaultSandbox &sandbox, Unreadable kind, QString *path)
{
    *path = sandbox.path(u"input.hmu"_s);
    switch (kind) {
    case Unreadable::Missing:
        return QString();
    case Unreadable::Folder:
        return QDir().mkdir(*path) ? QString() : u"cannot make a folder"_s;
    case Unreadable::NoReadPermission:
        if (!WriteFile(*path, SecretBytes()))
            return u"cannot write the file"_s;
        return chmod(QFile::encodeName(*path).constData(), 0) == 0 ? QString() : u"cannot chmod"_s;
    case Unreadable::Fifo:
        return sandbox.makeFifo(*path);
    case Unreadable::Device:
        return sandbox.makeCharDevice(*path);
    case Unreadable::EmptyPath:
        path->clear();
        return QString();
    }
    return u"unknown kind"_s;
}

// ---- Writing ---------------------------------------------------------------

enum class WriteFault {
    ExistingFile, // no fault: a writable file, for writes that are cancelled
    ReadOnlyFile,
    FullDiskHardLink, // a file with a second name, on a full disk
    ReadOnlyFolder,
    MissingFolder,
    FullDisk,
    Folder,
    Fifo,
    Device,
    LinkLoop,
    EmptyPath,
};

struct WriteFaultCase
{
    const char *name;
    WriteFault fault;
    FileErrorKind error; // what the library reports
};

// Every fault a write can meet.
inline QList<WriteFaultCase> WriteFaultCases()
{
    return {
        {"read-only file, even for root", WriteFault::ReadOnlyFile, FileErrorKind::ReadOnly},
        {"read-only folder", WriteFault::ReadOnlyFolder, FileErrorKind::PermissionDenied},
        {"missing folder", WriteFault::MissingFolder, FileErrorKind::NoSuchFolder},
        // A file size limit stands in for the full disk, which the system
        // reports as a file too large.
        {"full disk", WriteFault::FullDisk, FileErrorKind::TooLarge},
        // Written in place, it must fail before it touches the file.
        {"full disk, a file with two names", WriteFault::FullDiskHardLink, FileErrorKind::TooLarge},
        {"a folder", WriteFault::Folder, FileErrorKind::IsFolder},
        {"a FIFO", WriteFault::Fifo, FileErrorKind::NotRegularFile},
        {"a character device", WriteFault::Device, FileErrorKind::NotRegularFile},
        // Fails as the system fails it (too many levels of links); the links stay.
        {"a loop of symbolic links", WriteFault::LinkLoop, FileErrorKind::Other},
        {"an empty path", WriteFault::EmptyPath, FileErrorKind::NoFileName},
    };
}

// The bytes every target that is a regular file holds before the write: an
// earlier run's script (a web file is never written over a file that holds a
// menu).
inline QByteArray OldBytes()
{
    return "/* an earlier run */\r\nvar sOld = '<a href=\"me.html\">Keep</a>';\r\n";
}

// A file size limit a little above the old file and far below a new one.
// Pick what is written so that it outgrows the limit but stays below a write
// buffer (16 KiB): then the disk fills only when the last bytes are flushed,
// the case a writer most easily misses.
constexpr rlim_t FullDiskLimit = 4096;

// Builds the target for a fault; gives its path in *path and returns why it
// could not be built here, or an empty text. The full disk's target is an
// ordinary file: the write is made under FullDiskLimit (see OnTheDisk and
// ChildSetupFor).
inline QString MakeWriteFault(FaultSandbox &sandbox, WriteFault fault, QString *path)
{
    switch (fault) {
    case WriteFault::ExistingFile:
        *path = sandbox.path(u"existing.js"_s);
        return WriteFile(*path, OldBytes()) ? QString() : u"cannot write the old file"_s;
    case WriteFault::ReadOnlyFile:
        *path = sandbox.path(u"readonly.js"_s);
        if (!WriteFile(*path, OldBytes()))
            return u"cannot write the old file"_s;
        return sandbox.makeReadOnly(*path);
    case WriteFault::ReadOnlyFolder: {
        const QString folder = sandbox.path(u"locked"_s);
        *path = folder + u"/menu.js"_s;
        if (!QDir().mkdir(folder) || !WriteFile(*path, OldBytes()))
            return u"cannot make the folder"_s;
        return sandbox.makeReadOnly(folder);
    }
    case WriteFault::MissingFolder:
        *path = sandbox.path(u"missing/menu.js"_s);
        return QString();
    case WriteFault::FullDisk:
        *path = sandbox.path(u"full.js"_s);
        return WriteFile(*path, OldBytes()) ? QString() : u"cannot write the old file"_s;
    case WriteFault::FullDiskHardLink:
        *path = sandbox.path(u"linked.js"_s);
        if (!WriteFile(*path, OldBytes()))
            return u"cannot write the old file"_s;
        return link(QFile::encodeName(*path).constData(),
                    QFile::encodeName(sandbox.path(u"other name.js"_s)).constData())
                == 0
            ? QString()
            : u"cannot make a hard link"_s;
    case WriteFault::Folder:
        *path = sandbox.path(u"folder.js"_s);
        return QDir().mkdir(*path) ? QString() : u"cannot make the folder"_s;
    case WriteFault::Fifo:
        *path = sandbox.path(u"fifo.js"_s);
        return sandbox.makeFifo(*path);
    case WriteFault::Device:
        *path = sandbox.path(u"device.js"_s);
        return sandbox.makeCharDevice(*path);
    case WriteFault::LinkLoop:
        *path = sandbox.path(u"loop.js"_s);
        return QFile::link(u"loop2.js"_s, *path)
                && QFile::link(u"loop.js"_s, sandbox.path(u"loop2.js"_s))
            ? QString()
            : u"cannot make the links"_s;
    case WriteFault::EmptyPath:
        path->clear();
        return QString();
    }
    return u"unknown fault"_s;
}

// Lets a process write at most limit bytes to any one file, as on a full
// disk or under "ulimit -f". SIGXFSZ keeps its default action, which kills
// the process: the writer must ignore it so that the write fails with EFBIG
// and is reported.
inline void LimitFileSize(rlim_t limit)
{
    signal(SIGXFSZ, SIG_DFL);
    const struct rlimit rl = {limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
}

// What this process takes now, in bytes: its address space (field 1 of
// statm) or its writable data (field 6).
inline rlim_t MemoryInUse(int field)
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return rlim_t(statm.readAll().split(' ').value(field - 1).toULongLong())
        * rlim_t(sysconf(_SC_PAGESIZE));
}

inline rlim_t AddressSpaceInUse()
{
    return MemoryInUse(1);
}

// Lets a process take at most limit bytes of address space in all (for a
// program started under the limit).
inline void LimitAddressSpace(rlim_t limit)
{
    const struct rlimit rl = {limit, limit};
    setrlimit(RLIMIT_AS, &rl);
}

// Lets a process take at most extra bytes beyond what it takes now: past it
// every allocation fails, as on a machine out of memory. Both limits count:
// an allocator arena reserves its address space ahead and makes it writable
// as it grows, which only the data limit sees.
inline void LimitMemoryTo(rlim_t extra)
{
    const struct rlimit space = {AddressSpaceInUse() + extra, AddressSpaceInUse() + extra};
    setrlimit(RLIMIT_AS, &space);
    const rlim_t data = MemoryInUse(6) + extra;
    const struct rlimit writable = {data, data};
    setrlimit(RLIMIT_DATA, &writable);
}

// AddressSanitizer reserves terabytes of address space for itself: a process
// built with it cannot run under an address-space limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitized = true;
#else
constexpr bool AddressSanitized = false;
#endif
#else
constexpr bool AddressSanitized = false;
#endif

// For a process started under the fault: the full disk's limit, else
// nothing.
inline bool OnFullDisk(WriteFault fault)
{
    return fault == WriteFault::FullDisk || fault == WriteFault::FullDiskHardLink;
}

inline std::function<void()> ChildSetupFor(WriteFault fault)
{
    if (!OnFullDisk(fault))
        return {};
    return [] { LimitFileSize(FullDiskLimit); };
}

// What a write in the library came to.
struct WriteOutcome
{
    bool ran = true;   // false: the child process that made it was lost
    bool done = false; // the writer reported the file written
    FileError error;
};

// A child process at work (StartInAChild), to be waited for with
// FinishChild.
struct ChildWork
{
    pid_t pid = -1;
    int report = -1; // the read end of the pipe the child reports on
};

// Starts work in a child process after limit (a resource limit, another
// user), so that what the limit does to the process cannot touch the test.
inline ChildWork StartInAChild(const std::function<void()> &limit,
                               const std::function<WriteOutcome()> &work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t pid = fork();
    if (pid < 0) {
        close(channel[0]);
        close(channel[1]);
        return {};
    }
    if (pid == 0) {
        close(channel[0]);
        limit();
        const WriteOutcome outcome = work();
        const QByteArray report = QByteArray::number(outcome.done) + ' '
            + QByteArray::number(int(outcome.error.kind)) + ' ' + outcome.error.systemText.toUtf8();
        const ssize_t written = ::write(channel[1], report.constData(), size_t(report.size()));
        _exit(written == report.size() ? 0 : 1);
    }
    close(channel[1]);
    return {pid, channel[0]};
}

// Whether the child is still at work (it has not ended).
inline bool StillWorking(const ChildWork &child)
{
    siginfo_t info = {};
    // (WNOWAIT: an ended child stays there for FinishChild.)
    return child.pid > 0 && waitid(P_PID, id_t(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0
        && info.si_pid == 0;
}

// Waits for the child and takes its outcome: a crash or a kill shows as an
// outcome that did not run, with the child's wait status in *status.
inline WriteOutcome FinishChild(const ChildWork &child, int *status = nullptr)
{
    WriteOutcome lost;
    lost.ran = false;
    if (child.pid < 0)
        return lost;
    QByteArray report;
    char buffer[512];
    ssize_t n;
    while ((n = read(child.report, buffer, sizeof buffer)) > 0)
        report.append(buffer, n);
    close(child.report);
    int waited = 0;
    waitpid(child.pid, &waited, 0);
    if (status)
        *status = waited;
    const QList<QByteArray> fields = report.split(' ');
    WriteOutcome outcome;
    outcome.ran = WIFEXITED(waited) && WEXITSTATUS(waited) == 0 && fields.size() >= 3;
    if (outcome.ran) {
        outcome.done = fields.at(0) == "1";
        outcome.error.kind = FileErrorKind(fields.at(1).toInt());
        outcome.error.systemText = QString::fromUtf8(
            report.mid(fields.at(0).size() + 1 + fields.at(1).size() + 1));
    }
    return outcome;
}

// Runs work in a child process after limit, and waits for it.
inline WriteOutcome InAChild(const std::function<void()> &limit,
                             const std::function<WriteOutcome()> &work)
{
    return FinishChild(StartInAChild(limit, work));
}

// Runs write in a child process under the full disk's file size limit.
inline WriteOutcome OnAFullDisk(const std::function<WriteOutcome()> &write)
{
    return InAChild([] { LimitFileSize(FullDiskLimit); }, write);
}

// Runs work in a child process that may take extra bytes of address space
// beyond what it holds when it starts.
inline WriteOutcome WithLittleMemory(rlim_t extra, const std::function<WriteOutcome()> &work)
{
    return InAChild(
        [extra] {
#ifdef __GLIBC__
            // Memory the allocator keeps free would be room beyond extra.
            malloc_trim(0);
#endif
            LimitMemoryTo(extra);
        },
        work);
}

// Runs write under the fault: on a full disk in a child process, else here.
inline WriteOutcome OnTheDisk(WriteFault fault, const std::function<WriteOutcome()> &write)
{
    return OnFullDisk(fault) ? OnAFullDisk(write) : write();
}

// Everything a failed write must leave as it was: the target itself, the
// entries of its folder (no temporary file left behind) and of the sandbox
// (no missing folder made).
class WriteWitness
{
public:
    WriteWitness(const FaultSandbox &sandbox, const QString &target)
        : m_sandbox(sandbox)
        , m_target(target)
        , m_folder(QFileInfo(target).dir())
        , m_state(StateOf(target))
        , m_folderEntries(folderEntries())
        , m_sandboxEntries(sandbox.entries())
    {
    }

    // Empty when nothing changed, else what did.
    QString changes() const
    {
        if (!(StateOf(m_target) == m_state))
            return u"the target changed"_s;
        if (folderEntries() != m_folderEntries)
            return u"the target's folder now holds: "_s + folderEntries().join(u", "_s);
        if (m_sandbox.entries() != m_sandboxEntries)
            return u"the sandbox now holds: "_s + m_sandbox.entries().join(u", "_s);
        return QString();
    }

private:
    QStringList folderEntries() const
    {
        return m_folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                  | QDir::NoDotAndDotDot);
    }

    const FaultSandbox &m_sandbox;
    QString m_target;
    QDir m_folder;
    PathState m_state;
    QStringList m_folderEntries;
    QStringList m_sandboxEntries;
};

// ---- What a menu file holds ------------------------------------------------

// Menu files read or refused for what they hold, whoever reads them.
struct MenuContentCase
{
    const char *name;
    QByteArray bytes;
    qint64 size;           // the file's length: bytes, then NULs up to it
    FileErrorKind error;   // None: the file is read
    MenuDocument expected; // when read
};

inline QByteArray WithMark(const char *mark, QStringConverter::Encoding encoding,
                           const QString &text)
{
    QStringEncoder encoder(encoding);
    return QByteArray(mark) + QByteArray(encoder.encode(text));
}

inline QList<MenuContentCase> MenuContentCases()
{
    using testsupport::Doc;
    const QString text =
        u"NAME_ID=Меню\r\nLEFT=1\r\nTOP=2\r\nДом   {а.html}\r\n中 €   {x.html}\r\n"_s;
    const MenuDocument fromText = Doc(u"Меню"_s, u"1"_s, u"2"_s,
                                      {u"Дом   {а.html}"_s, u"中 €   {x.html}"_s});
    const QByteArray header = "NAME_ID=X\r\nLEFT=0\r\nTOP=0\r\n";
    QByteArray binary = header;
    QRandomGenerator random(20261215);
    for (int i = 0; i < 4096; ++i)
        binary.append(char(random.bounded(256)));
    const MenuDocument none;
    const auto read = [](const char *name, const QByteArray &bytes, const MenuDocument &expected) {
        return MenuContentCase{name, bytes, bytes.size(), FileErrorKind::None, expected};
    };
    const auto refused = [&none](const char *name, const QByteArray &bytes, qint64 size = -1,
                                 FileErrorKind error = FileErrorKind::NotAMenu) {
        return MenuContentCase{name, bytes, size < 0 ? bytes.size() : size, error, none};
    };
    return {
        read("UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + text.toUtf8(), fromText),
        read("UTF-16LE with a byte-order mark",
             WithMark("\xFF\xFE", QStringConverter::Utf16LE, text), fromText),
        read("UTF-16BE with a byte-order mark",
             WithMark("\xFE\xFF", QStringConverter::Utf16BE, text), fromText),
        read("NUL bytes dropped, nothing after them lost",
             QByteArray("NAME_ID=A") + '\0' + "B\r\nLEFT=1\r\nTOP=2\r\nHo" + '\0'
                 + "me   {index.html}\r\nNews   {news.html}\r\n",
             Doc(u"AB"_s, u"1"_s, u"2"_s, {u"Home   {index.html}"_s, u"News   {news.html}"_s})),
        read("one of the keys", "a\r\nb\r\ntop=7\r\nx\r\n",
             Doc(QString(), QString(), u"7"_s, {u"x   {}"_s})),
        read("a stray control character", "NAME_ID=A\x01\r\nLEFT=1\r\nTOP=2\r\n",
             Doc(u"A\x01"_s, u"1"_s, u"2"_s)),
        // A hand-edited menu is a menu: a page break, blanks around a key.
        // (A value is still found only by its key as it stands.)
        read("a form feed on a line of its own", "\f\r\nTOP=2\r\n",
             Doc(QString(), QString(), u"2"_s)),
        read("a form feed before the first key", "\fNAME_ID=M\r\n\fTOP=2\r\n",
             Doc(QString(), QString(), QString())),
        read("blanks around the equals signs", "NAME_ID = M\r\nLEFT =1\r\n\tTOP= 2\r\nA   {a}\r\n",
             Doc(QString(), QString(), QString(), {u"A   {a}"_s})),
        read("UTF-16LE with an odd last byte",
             WithMark("\xFF\xFE", QStringConverter::Utf16LE, text) + 'x', fromText),
        refused("empty", QByteArray()),
        refused("a byte-order mark alone", "\xEF\xBB\xBF"),
        refused("only line ends", "\r\n\r\n\n\r"),
        refused("text without the keys in its first three lines",
                "Home   {index.html}\r\nNews   {news.html}\r\n\r\nNAME_ID=Late\r\n"),
        refused("binary data, though it starts with the keys", binary),
        refused("NUL bytes only", QByteArray(4096, '\0')),
        refused("form feeds only", QByteArray(64, '\f')),
        refused("a blank where a key's letters are", "NAME ID=M\r\nLE FT=1\r\nTOP_=2\r\n"),
        refused("UTF-16 without a byte-order mark", WithMark("", QStringConverter::Utf16LE, text)),
        refused("over the size limit", header, MenuFileSizeLimit + 1, FileErrorKind::MenuTooLarge),
        // Longer than the start a file is first told by.
        read("a long menu", TextListBytes(MenuFileLines(testsupport::MenuOf(4000))),
             testsupport::MenuOf(4000)),
        refused("a long text without the keys in its first three lines",
                QByteArray("Home   {index.html}\r\n").repeated(4000) + "NAME_ID=Late\r\n"),
        // Told only by bytes beyond the start a target is first tested by
        // (MenuTestStart): a first line longer than it, a key after it,
        // binary data after a whole header.
        read("a key after a first line longer than the start",
             QByteArray(70000, 'x') + "\r\nTOP=2\r\n", Doc(QString(), QString(), u"2"_s)),
        read("a key after blanks longer than the start", QByteArray(70000, ' ') + "TOP=2\r\n",
             Doc(QString(), QString(), QString())),
        refused("a third line without a key, longer than the start",
                "a\r\nb\r\n" + QByteArray(70000, 'x') + "\r\nNAME_ID=Late\r\n"),
        refused("binary data after a header and more text than the start",
                header + QByteArray(70000, 'a') + QByteArray(700000, '\x01')),
    };
}

// Writes the case's file at path.
inline bool MakeMenuContent(const MenuContentCase &input, const QString &path)
{
    return WriteFile(path, input.bytes)
        && (input.size == input.bytes.size()
            || truncate(QFile::encodeName(path).constData(), off_t(input.size)) == 0);
}

// ---- What a replaced file was ----------------------------------------------

// What a save must keep of the file it replaces, as flags.
enum KeptMetadata {
    AnotherOwner = 1,  // owned by another user and group (root only)
    SpecialBits = 2,   // set-user-ID, set-group-ID and sticky bits
    AclEntry = 4,      // an ACL entry for another user (setfacl)
    UserAttribute = 8, // a user. extended attribute (setfattr)
    HardLink = 16,     // a second name
};

struct MetadataCase
{
    const char *name;
    int kept;
};

inline QList<MetadataCase> MetadataCases()
{
    return {
        {"another owner and group", AnotherOwner},
        {"set-user-ID, set-group-ID and sticky bits", SpecialBits},
        {"an ACL entry", AclEntry},
        {"a user. extended attribute", UserAttribute},
        {"all of these", AnotherOwner | SpecialBits | AclEntry | UserAttribute},
        {"a hard link", HardLink},
        {"a hard link, and all the rest",
         AnotherOwner | SpecialBits | AclEntry | UserAttribute | HardLink},
    };
}

// The other user and group: nobody's numbers on Debian.
constexpr uid_t OtherUser = 65534;
constexpr gid_t OtherGroup = 65534;

// In a child process run as root: becomes the other user, for whom
// permission bits hold (root passes them all). Elsewhere nothing.
inline void ReadAsTheOtherUser()
{
    if (RunningAsRoot()
        && (setgroups(0, nullptr) != 0 || setgid(OtherGroup) != 0 || setuid(OtherUser) != 0))
        _exit(3);
}

inline QString RunTool(const QString &tool, const QStringList &arguments)
{
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return tool + u" is missing: install it (tools/deps.sh lists it for the tests)"_s;
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished() || process.exitCode() != 0)
        return tool + u" failed: "_s + QString::fromLocal8Bit(process.readAllStandardError());
    return QString();
}

// Gives the file at path what kept names; its second name, for HardLink, is
// path + ".other". Returns why it could not, or an empty text.
inline QString GiveMetadata(const QString &path, int kept)
{
    const QByteArray name = QFile::encodeName(path);
    if ((kept & AnotherOwner)
        && (!RunningAsRoot() || chown(name.constData(), OtherUser, OtherGroup) != 0))
        return u"giving a file to another user needs root"_s;
    if ((kept & SpecialBits) && chmod(name.constData(), 07755) != 0)
        return u"cannot chmod"_s;
    if (kept & AclEntry) {
        if (const QString failed = RunTool(u"setfacl"_s,
                                           {u"-m"_s, u"u:%1:r"_s.arg(OtherUser), path});
            !failed.isEmpty())
            return failed;
    }
    if (kept & UserAttribute) {
        if (const QString failed =
                RunTool(u"setfattr"_s,
                        {u"-n"_s, u"user.tessarin.origin"_s, u"-v"_s, u"site"_s, path});
            !failed.isEmpty())
            return failed;
    }
    if ((kept & HardLink)
        && link(name.constData(), QFile::encodeName(path + u".other"_s).constData()) != 0)
        return u"cannot make a hard link"_s;
    return QString();
}

// What a file is besides its bytes.
struct FileMetadata
{
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0; // permission and special bits
    ino_t inode = 0;
    QMap<QByteArray, QByteArray> attributes; // system.posix_acl_access among them

    friend bool operator==(const FileMetadata &a, const FileMetadata &b)
    {
        return a.owner == b.owner && a.group == b.group && a.mode == b.mode
            && a.attributes == b.attributes;
    }
};

inline FileMetadata MetadataOf(const QString &path)
{
    FileMetadata metadata;
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (stat(name.constData(), &info) != 0)
        return metadata;
    metadata.owner = info.st_uid;
    metadata.group = info.st_gid;
    metadata.mode = info.st_mode & 07777;
    metadata.inode = info.st_ino;
    QByteArray names(65536, '\0');
    const ssize_t size = listxattr(name.constData(), names.data(), size_t(names.size()));
    names.truncate(qMax<ssize_t>(0, size));
    for (const QByteArray &attribute : names.split('\0')) {
        if (attribute.isEmpty())
            continue;
        QByteArray value(65536, '\0');
        const ssize_t length = getxattr(name.constData(), attribute.constData(), value.data(),
                                        size_t(value.size()));
        value.truncate(qMax<ssize_t>(0, length));
        metadata.attributes.insert(attribute, value);
    }
    return metadata;
}

inline QString Describe(const FileMetadata &metadata)
{
    QStringList attributes;
    for (auto it = metadata.attributes.cbegin(); it != metadata.attributes.cend(); ++it)
        attributes << QString::fromLatin1(it.key());
    return u"owner %1, group %2, mode %3, attributes: %4"_s.arg(metadata.owner)
        .arg(metadata.group)
        .arg(metadata.mode, 4, 8, QChar(u'0'))
        .arg(attributes.join(u", "_s));
}

// ---- Another user and shared folders ---------------------------------------

// For a child process: becomes the other user (OtherUser, OtherGroup), or
// ends with status 3 when it cannot.
inline void BecomeOtherUser()
{
    if (setgroups(0, nullptr) != 0 || setresgid(OtherGroup, OtherGroup, OtherGroup) != 0
        || setresuid(OtherUser, OtherUser, OtherUser) != 0) {
        _exit(3);
    }
}

// Does work as the other user, in a child process; true when it did.
inline bool AsOtherUser(const std::function<bool()> &work)
{
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        BecomeOtherUser();
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The kernel's guard for links in shared folders (fs.protected_symlinks),
// set while this lives and put back after; -1 leaves it as it is.
class ProtectedSymlinksSetting
{
public:
    explicit ProtectedSymlinksSetting(int value)
    {
        if (value < 0)
            return;
        const QByteArray old = read();
        if (old.isEmpty()) {
            m_reasonToSkip = u"this system has no fs.protected_symlinks"_s;
        } else if (old != QByteArray::number(value)) {
            if (write(QByteArray::number(value)))
                m_old = old;
            else
                m_reasonToSkip = u"fs.protected_symlinks cannot be set here (/proc/sys is "
                                 u"read-only, or this is not root)"_s;
        }
    }
    ~ProtectedSymlinksSetting()
    {
        if (!m_old.isEmpty())
            write(m_old);
    }
    ProtectedSymlinksSetting(const ProtectedSymlinksSetting &) = delete;
    ProtectedSymlinksSetting &operator=(const ProtectedSymlinksSetting &) = delete;

    QString reasonToSkip() const { return m_reasonToSkip; }

private:
    static QString path() { return u"/proc/sys/fs/protected_symlinks"_s; }
    static QByteArray read()
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    }
    static bool write(const QByteArray &value)
    {
        QFile file(path());
        return file.open(QIODevice::WriteOnly) && file.write(value + '\n') == value.size() + 1
            && file.flush();
    }

    QByteArray m_old;
    QString m_reasonToSkip;
};

// Who made a folder or a link: the saver (this process, root) or the other
// user.
enum class Maker { Saver, OtherUser };

// A symbolic link in a folder that others may write, as a save meets it.
struct SharedLinkCase
{
    const char *name;
    mode_t folderMode; // 01777: sticky, everyone may write; 0777: not sticky
    Maker folderOwner;
    Maker linkOwner;
    bool dangling;         // the link points where no file is
    bool chained;          // the saver writes through a link of its own to it
    int protectedSymlinks; // the machine's setting during the save; -1: as it is
    FileErrorKind error;   // None: the save writes the file the link points to
};

// The kernel's rule, whatever the machine's setting: in a sticky folder that
// everyone may write, only the saver's and the folder owner's links are
// followed.
inline QList<SharedLinkCase> SharedLinkCases()
{
    constexpr FileErrorKind Refused = FileErrorKind::SharedFolderLink;
    constexpr FileErrorKind Written = FileErrorKind::None;
    constexpr mode_t Sticky = 01777;
    constexpr Maker Saver = Maker::Saver;
    constexpr Maker Other = Maker::OtherUser;
    return {
        {"another user's link in a shared folder, kernel guard off", Sticky, Saver, Other, false,
         false, 0, Refused},
        {"another user's link in a shared folder, kernel guard on", Sticky, Saver, Other, false,
         false, 1, Refused},
        {"another user's dangling link in a shared folder, kernel guard off", Sticky, Saver, Other,
         true, false, 0, Refused},
        {"another user's dangling link in a shared folder, kernel guard on", Sticky, Saver, Other,
         true, false, 1, Refused},
        {"the saver's own link to another user's link there", Sticky, Saver, Other, false, true, -1,
         Refused},
        {"the saver's own link in a shared folder", Sticky, Saver, Saver, false, false, -1,
         Written},
        {"the saver's own dangling link in a shared folder", Sticky, Saver, Saver, true, false, -1,
         Written},
        {"the folder owner's link in its shared folder", Sticky, Other, Other, false, false, -1,
         Written},
        {"another user's link in a folder that is not sticky", 0777, Saver, Other, false, false, -1,
         Written},
    };
}

// What MakeSharedLink made.
struct SharedLink
{
    QString path;     // to save to: the link, or (chained) the saver's link to it
    QString pointsTo; // the file the link in the shared folder points to
    QString folder;   // the shared folder
    QString link;     // the link in it
};

// Builds the case in the sandbox: outside/NAME, the file the link points to
// (holding OldBytes unless the link dangles), the folder shared holding the
// link NAME and, chained, the saver's link mine/NAME to that link. Returns
// why it could not, or an empty text.
inline QString MakeSharedLink(FaultSandbox &sandbox, const SharedLinkCase &input,
                              const QString &name, SharedLink *made)
{
    if (!RunningAsRoot())
        return u"acting as another user needs root"_s;
    if (!sandbox.openToOthers() || !QDir().mkdir(sandbox.path(u"outside"_s))
        || !QDir().mkdir(sandbox.path(u"shared"_s))) {
        return u"cannot make the folders"_s;
    }
    made->pointsTo = sandbox.path(u"outside/"_s + name);
    made->folder = sandbox.path(u"shared"_s);
    made->link = made->folder + u'/' + name;
    made->path = made->link;
    if (!input.dangling && !WriteFile(made->pointsTo, OldBytes()))
        return u"cannot write the file outside"_s;
    const QByteArray folder = QFile::encodeName(made->folder);
    if ((input.folderOwner == Maker::OtherUser
         && chown(folder.constData(), OtherUser, OtherGroup) != 0)
        || chmod(folder.constData(), input.folderMode) != 0) {
        return u"cannot give the shared folder its owner and mode"_s;
    }
    const QByteArray from = QFile::encodeName(made->pointsTo);
    const QByteArray link = QFile::encodeName(made->link);
    const auto makeLink = [&] { return symlink(from.constData(), link.constData()) == 0; };
    if (!(input.linkOwner == Maker::OtherUser ? AsOtherUser(makeLink) : makeLink()))
        return u"cannot make the link as its owner"_s;
    if (input.chained) {
        made->path = sandbox.path(u"mine/"_s + name);
        if (!QDir().mkdir(sandbox.path(u"mine"_s)) || !QFile::link(made->link, made->path))
            return u"cannot make the saver's own link"_s;
    }
    return QString();
}

// Empty when a save through made left what the case expects, else what is
// wrong. Refused: the file pointed to as it was (none, for a dangling link).
// Written: written holds the bytes it got (any new bytes, when empty). Either
// way the links stand and the shared folder holds nothing else.
inline QString SharedLinkOutcome(const SharedLink &made, const SharedLinkCase &input,
                                 const QByteArray &written = QByteArray())
{
    const bool refused = input.error != FileErrorKind::None;
    const QByteArray bytes = ReadFile(made.pointsTo);
    if (refused && input.dangling && QFileInfo::exists(made.pointsTo))
        return u"a file was made where the dangling link points"_s;
    if (refused && !input.dangling && bytes != OldBytes())
        return u"the file the link points to changed"_s;
    if (!refused
        && (bytes == OldBytes() || bytes == "<unreadable>"
            || (!written.isEmpty() && bytes != written))) {
        return u"the file the link points to did not get the new bytes"_s;
    }
    if (QFileInfo(made.link).symLinkTarget() != made.pointsTo
        || QFileInfo(made.path).symLinkTarget().isEmpty()) {
        return u"a link was replaced"_s;
    }
    const QStringList entries = QDir(made.folder)
                                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                               | QDir::NoDotAndDotDot);
    if (entries != QStringList{QFileInfo(made.link).fileName()})
        return u"the shared folder holds: "_s + entries.join(u", "_s);
    return QString();
}

// ---- Links that text would resolve elsewhere -------------------------------

// Links whose text, joined to the link's path and cleaned as text, leads
// elsewhere than the kernel goes. site/sub is a link to the folder real/sub,
// which holds
//   out.js -> ../l2    the kernel: real/l2 -> harmless.js; as text: site/l2 -> other.hmu
//   menu.js -> ../l3   the kernel: real/l3 -> menu.hmu;    as text: site/l3 -> harmless.js
// real/harmless.js and site/harmless.js hold OldBytes, real/menu.hmu and
// site/other.hmu LinkWalkMenu(). Returns why it could not be made, or an
// empty text.
inline QByteArray LinkWalkMenu()
{
    return "NAME_ID=Keep\r\nLEFT=1\r\nTOP=2\r\nHome   {index.html}\r\n";
}

inline QString MakeLinkWalk(const FaultSandbox &sandbox)
{
    const QDir root(sandbox.path(QString()));
    if (!root.mkpath(u"real/sub"_s) || !root.mkpath(u"site"_s))
        return u"cannot make the folders"_s;
    const std::pair<const char *, const char *> links[] = {
        {"real/l2", "harmless.js"},    {"real/l3", "menu.hmu"},     {"site/l2", "other.hmu"},
        {"site/l3", "harmless.js"},    {"site/sub", "../real/sub"}, {"real/sub/out.js", "../l2"},
        {"real/sub/menu.js", "../l3"},
    };
    bool made = WriteFile(root.filePath(u"real/harmless.js"_s), OldBytes())
        && WriteFile(root.filePath(u"site/harmless.js"_s), OldBytes())
        && WriteFile(root.filePath(u"real/menu.hmu"_s), LinkWalkMenu())
        && WriteFile(root.filePath(u"site/other.hmu"_s), LinkWalkMenu());
    for (const auto &[link, target] : links) {
        made = made
            && symlink(target,
                       QFile::encodeName(root.filePath(QString::fromLatin1(link))).constData())
                == 0;
    }
    return made ? QString() : u"cannot make the files and links"_s;
}

// Where a save through a link of MakeLinkWalk's lands, and what it spares.
struct LinkWalkCase
{
    const char *name;
    const char *path;
    const char *reaches; // the file the kernel reaches
    const char *spared;  // the file the link's text reaches as text
    bool reachesAMenu;   // the kernel reaches a menu file
};

inline QList<LinkWalkCase> LinkWalkCases()
{
    return {
        {"to a script, where text leads to a menu file", "site/sub/out.js", "real/harmless.js",
         "site/other.hmu", false},
        {"to a menu file, where text leads to a script", "site/sub/menu.js", "real/menu.hmu",
         "site/harmless.js", true},
    };
}

// One row for each case, named after it, with its index in the column
// "index".
template <typename Case>
void AddCaseRows(const QList<Case> &cases)
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << i;
}

// ---- Another save at work ----------------------------------------------------

// The lock a save writing a file in place holds, taken here as another save
// would, until released. A child process of the test must drop its copy
// (dropInChild) or the lock stays with it.
class HeldLock
{
public:
    explicit HeldLock(const QString &path)
        : m_fd(open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC))
    {
        if (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0)
            release();
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;

    bool held() const { return m_fd >= 0; }
    void release()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }
    void dropInChild() const
    {
        if (m_fd >= 0)
            close(m_fd);
    }

private:
    int m_fd = -1;
};

} // namespace faults

Q_DECLARE_METATYPE(faults::Unreadable)
Q_DECLARE_METATYPE(faults::WriteFault)

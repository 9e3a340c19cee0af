#pragma once

// Fixtures for the bad-input and write-fault tests of the loader, the writers
// and tessarin-cli: odd files, unwritable targets, nodes that are not regular
// files, and a full disk. Everything is made inside a FaultSandbox folder and
// undone when it goes.

#include "testsupport.h"

#include "document/menudocument.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace faults {

using namespace Qt::StringLiterals;

inline bool RunningAsRoot()
{
    return geteuid() == 0;
}

using testsupport::ReadFile;
using testsupport::WriteFile;

// What a path is, as far as a failed write must leave it alone.
struct PathState
{
    bool exists = false;
    mode_t type = 0;
    dev_t device = 0;
    QByteArray bytes; // a regular file's content

    friend bool operator==(const PathState &a, const PathState &b)
    {
        return a.exists == b.exists && a.type == b.type && a.device == b.device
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
    state.type = info.st_mode & S_IFMT;
    state.device = S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? info.st_rdev : 0;
    if (S_ISREG(info.st_mode))
        state.bytes = ReadFile(path);
    return state;
}

// Sets or clears the immutable flag (what chattr +i does). Even root cannot
// replace, rename or delete an immutable file, nor add to an immutable folder.
inline bool SetImmutable(const QString &path, bool on)
{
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
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Makes a file or folder unwritable. Permission bits stop everyone but
    // root; for root the immutable flag is needed, which not every file
    // system has. Returns why it could not, or an empty text.
    QString makeReadOnly(const QString &path)
    {
        m_readOnly << path;
        const bool folder = QFileInfo(path).isDir();
        if (chmod(QFile::encodeName(path).constData(), folder ? 0500 : 0400) != 0)
            return u"cannot change permissions of "_s + path;
        if (RunningAsRoot() && !SetImmutable(path, true))
            return u"running as root, and this file system has no immutable flag to stop root writing"_s;
        return QString();
    }

    // A character device with the numbers of the null device, made in the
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

// Runs work in a child process that may write at most limit bytes to any one
// file, as on a full disk: past the limit a write fails with EFBIG (SIGXFSZ is
// ignored so the child is not killed). Gives work's result and its error text.
struct ChildResult
{
    bool ran = false;
    bool ok = false;
    QString error;
};

inline void LimitFileSize(rlim_t limit)
{
    signal(SIGXFSZ, SIG_IGN);
    const struct rlimit rl = {limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
}

inline ChildResult RunWithFileSizeLimit(rlim_t limit, const std::function<bool(QString *)> &work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t pid = fork();
    if (pid < 0)
        return {};
    if (pid == 0) {
        close(channel[0]);
        LimitFileSize(limit);
        QString error;
        const bool ok = work(&error);
        const QByteArray report = (ok ? "1" : "0") + error.toUtf8();
        const ssize_t written = write(channel[1], report.constData(), size_t(report.size()));
        _exit(written == report.size() ? 0 : 1);
    }
    close(channel[1]);
    QByteArray report;
    char buffer[512];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, n);
    close(channel[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ChildResult result;
    result.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !report.isEmpty();
    result.ok = report.startsWith('1');
    result.error = QString::fromUtf8(report.mid(1));
    return result;
}

// ---- Inputs ----------------------------------------------------------------

// Small menu files that break the usual shape, with the document the loader
// must make of each.
struct OddInput
{
    const char *name;
    QByteArray bytes;
    MenuDocument expected;
};

template <qsizetype N>
QByteArray Bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

inline QList<OddInput> OddInputs()
{
    const MenuDocument blank{QString(), QString(), QString(), {}};
    QByteArray highBytes;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        highBytes.append(char(byte));
    return {
        {"empty file", QByteArray(), blank},
        {"only CR", QByteArray(7, '\r'), blank},
        {"only LF", QByteArray(7, '\n'), blank},
        // LF CR is two line ends, so "LEFT=1" and "TOP=2" take lines 2 and
        // 4 and the line between them is the empty 3rd; line 4 is then an
        // element line too, without separator.
        {"mixed line ends",
         QByteArray("NAME_ID=A\nLEFT=1\n\rTOP=2\rHome   {index.html}\r\n\rNews   {news.html}"),
         MenuDocument{u"A"_s,
                      u"1"_s,
                      u"2"_s,
                      {u"TOP=2   {}"_s, u"Home   {index.html}"_s, u"News   {news.html}"_s}}},
        // The text ends at the NUL: the TOP line after it is not read.
        {"NUL in the middle",
         Bytes("NAME_ID=A\r\nLEFT=1\r\nHome   {index.html}\r\nNe\0ws   {news.html}\r\nTOP=9\r\n"),
         MenuDocument{u"A"_s, u"1"_s, QString(), {u"Ne   {}"_s}}},
        {"Windows-1251 letters",
         QByteArray("NAME_ID=\xcc\xe5\xed\xfe\r\nLEFT=\xa8\xb8\r\nTOP=\x88\x98\xb9\r\n"
                    "\xc3\xeb\xe0\xe2\xed\xe0\xff   {\xe0.html}\r\n"),
         MenuDocument{u"Меню"_s, u"Ёё"_s, u"€\u0098№"_s, {u"Главная   {а.html}"_s}}},
        {"every byte from 0x80 to 0xFF", "NAME_ID=H\r\nLEFT=0\r\nTOP=0\r\n" + highBytes + "\r\n",
         MenuDocument{u"H"_s,
                      u"0"_s,
                      u"0"_s,
                      {u"\u0402\u0403\u201a\u0453\u201e\u2026\u2020\u2021\u20ac\u2030\u0409\u2039"
                       u"\u040a\u040c\u040b\u040f"
                       u"\u0452\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u0098\u2122\u0459\u203a"
                       u"\u045a\u045c\u045b\u045f"
                       u"\u00a0\u040e\u045e\u0408\u00a4\u0490\u00a6\u00a7\u0401\u00a9\u0404\u00ab"
                       u"\u00ac\u00ad\u00ae\u0407"
                       u"\u00b0\u00b1\u0406\u0456\u0491\u00b5\u00b6\u00b7\u0451\u2116\u0454\u00bb"
                       u"\u0458\u0405\u0455\u0457"
                       u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя   {}"_s}}},
    };
}

// A file of about size bytes of element lines, each lineLength bytes long
// with its CR LF, after the three header lines.
inline QByteArray LargeMenuFile(qsizetype size, qsizetype lineLength)
{
    QByteArray bytes = "NAME_ID=Large\r\nLEFT=0\r\nTOP=0\r\n";
    bytes.reserve(size + lineLength);
    const QByteArray pad(lineLength, 'x');
    for (qsizetype i = 0; bytes.size() < size; ++i) {
        QByteArray line = "Item " + QByteArray::number(i) + "   {page" + QByteArray::number(i)
            + ".html}";
        line.append(pad.left(qMax<qsizetype>(0, lineLength - 2 - line.size())));
        bytes += line + "\r\n";
    }
    return bytes;
}

// Paths the loader must refuse (or, for root, read despite its permission
// bits). make() builds one in the sandbox and returns why it could not.
enum class Unreadable { Folder, Missing, NoReadPermission, Fifo, Device };

inline QString MakeUnreadable(FaultSandbox &sandbox, Unreadable kind, const QString &path)
{
    switch (kind) {
    case Unreadable::Folder:
        return QDir().mkdir(path) ? QString() : u"cannot make a folder"_s;
    case Unreadable::Missing:
        return QString();
    case Unreadable::NoReadPermission:
        if (!WriteFile(path, "NAME_ID=Secret\r\nLEFT=1\r\nTOP=2\r\n"))
            return u"cannot write the file"_s;
        return chmod(QFile::encodeName(path).constData(), 0) == 0 ? QString() : u"cannot chmod"_s;
    case Unreadable::Fifo:
        return sandbox.makeFifo(path);
    case Unreadable::Device:
        return sandbox.makeCharDevice(path);
    }
    return u"unknown kind"_s;
}

// ---- Write targets ---------------------------------------------------------

enum class WriteFault {
    ReadOnlyFile,
    ReadOnlyFolder,
    MissingFolder,
    FullDisk,
    Folder,
    Fifo,
    Device
};

// The bytes every target that is a regular file holds before the write.
inline QByteArray OldBytes()
{
    return "NAME_ID=Old\r\nLEFT=1\r\nTOP=2\r\nKeep   {me.html}\r\n";
}

// Builds the target for a fault; gives its path in *path and returns why it
// could not be built here, or an empty text. The full disk is not built: the
// caller runs its write under LimitFileSize with a limit above OldBytes().
inline QString MakeWriteFault(FaultSandbox &sandbox, WriteFault kind, QString *path)
{
    switch (kind) {
    case WriteFault::ReadOnlyFile:
        *path = sandbox.path(u"readonly.hmu"_s);
        if (!WriteFile(*path, OldBytes()))
            return u"cannot write the old file"_s;
        return sandbox.makeReadOnly(*path);
    case WriteFault::ReadOnlyFolder: {
        const QString folder = sandbox.path(u"locked"_s);
        *path = folder + u"/menu.hmu"_s;
        if (!QDir().mkdir(folder) || !WriteFile(*path, OldBytes()))
            return u"cannot make the folder"_s;
        return sandbox.makeReadOnly(folder);
    }
    case WriteFault::MissingFolder:
        *path = sandbox.path(u"missing/menu.hmu"_s);
        return QString();
    case WriteFault::FullDisk:
        *path = sandbox.path(u"full.hmu"_s);
        return WriteFile(*path, OldBytes()) ? QString() : u"cannot write the old file"_s;
    case WriteFault::Folder:
        *path = sandbox.path(u"folder.hmu"_s);
        return QDir().mkdir(*path) ? QString() : u"cannot make the folder"_s;
    case WriteFault::Fifo:
        *path = sandbox.path(u"fifo.hmu"_s);
        return sandbox.makeFifo(*path);
    case WriteFault::Device:
        *path = sandbox.path(u"device.hmu"_s);
        return sandbox.makeCharDevice(*path);
    }
    return u"unknown kind"_s;
}

// A file size limit a little above the old file and far below a new one.
constexpr rlim_t FullDiskLimit = 4096;

// A menu of count elements. Pick count so that the file written outgrows
// FullDiskLimit but stays below a write buffer (16 KiB): then the disk fills
// only when the last bytes are flushed, the case a writer most easily misses.
inline MenuDocument MenuOf(int count)
{
    MenuDocument document{u"Big"_s, u"10"_s, u"20"_s, {}};
    for (int i = 0; i < count; ++i)
        document.elements << u"Item %1   {page%1.html}"_s.arg(i);
    return document;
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

// ---- Test rows shared by the loader's and tessarin-cli's tests -------------

inline void AddUnreadableRows()
{
    QTest::addColumn<Unreadable>("kind");
    QTest::newRow("a folder") << Unreadable::Folder;
    QTest::newRow("a missing file") << Unreadable::Missing;
    QTest::newRow("a file without read permission") << Unreadable::NoReadPermission;
    QTest::newRow("a FIFO (reading would block)") << Unreadable::Fifo;
    QTest::newRow("a character device") << Unreadable::Device;
}

inline void AddWriteFaultRows()
{
    QTest::addColumn<WriteFault>("fault");
    QTest::newRow("read-only file") << WriteFault::ReadOnlyFile;
    QTest::newRow("read-only folder") << WriteFault::ReadOnlyFolder;
    QTest::newRow("missing folder") << WriteFault::MissingFolder;
    QTest::newRow("full disk") << WriteFault::FullDisk;
    QTest::newRow("a folder") << WriteFault::Folder;
    QTest::newRow("a FIFO") << WriteFault::Fifo;
    QTest::newRow("a character device") << WriteFault::Device;
}

} // namespace faults

Q_DECLARE_METATYPE(MenuDocument)
Q_DECLARE_METATYPE(faults::Unreadable)
Q_DECLARE_METATYPE(faults::WriteFault)

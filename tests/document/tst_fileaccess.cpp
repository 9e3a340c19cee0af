// The program's one safe writer and its whole-file reader
// (document/savefile, document/readfile), and the file functions built on
// them, against every fault a file can meet: each failure is reported with
// its kind and leaves the target, its folder and the caller's data exactly
// as they were.

#include "../common/faultfixtures.h"
#include "../common/oddmenus.h"

#include "document/menufile.h"
#include "document/readfile.h"
#include "document/savefile.h"
#include "document/textlist.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <QtTest>
#include <grp.h>

using namespace Qt::StringLiterals;
using namespace faults;

namespace {

using testsupport::MenuOf;

// ---- Writers ---------------------------------------------------------------

// Writes a file of 5.3 KB (more than FullDiskLimit) at path.
using Writer = std::function<WriteOutcome(const QString &path)>;

MenuDocument NewMenu()
{
    return MenuOf(200);
}

QByteArray NewBytes()
{
    return TextListBytes(MenuFileLines(NewMenu()));
}

WriteOutcome WholeBytes(const QString &path)
{
    FileError error;
    const bool done = SaveFileBytes(path, NewBytes(), &error);
    return {true, done, error};
}

WriteOutcome AsMenuFile(const QString &path)
{
    FileError error;
    const bool done = SaveMenuFile(path, NewMenu(), &error);
    return {true, done, error};
}

WriteOutcome AsTextList(const QString &path)
{
    FileError error;
    const bool done = SaveTextList(path, MenuFileLines(NewMenu()), &error);
    return {true, done, error};
}

// In chunks of 1000 bytes through SaveFile, going on after a failure: every
// call after a failed one must fail too, and commit() must replace nothing.
// A call that succeeds after a failure counts as a file written.
WriteOutcome InChunks(const QString &path)
{
    SaveFile file(path);
    bool failed = !file.open();
    bool succeededAfterFailure = false;
    const QByteArray bytes = NewBytes();
    for (qsizetype offset = 0; offset < bytes.size(); offset += 1000) {
        const bool written = file.write(QByteArrayView(bytes).sliced(offset).first(
            qMin<qsizetype>(1000, bytes.size() - offset)));
        succeededAfterFailure = succeededAfterFailure || (failed && written);
        failed = failed || !written;
    }
    const bool committed = file.commit();
    return {true, committed || succeededAfterFailure, file.error()};
}

// Opened and written, then cancelled: nothing is written, and nothing
// failed (a failed start shows as its error).
WriteOutcome Cancelled(const QString &path)
{
    SaveFile file(path);
    if (file.open())
        file.write(NewBytes());
    file.cancel();
    return {true, false, file.error()};
}

// Opened and written, then dropped without commit().
WriteOutcome Dropped(const QString &path)
{
    FileError error;
    {
        SaveFile file(path);
        if (file.open())
            file.write(NewBytes());
        error = file.error();
    }
    return {true, false, error};
}

// ---- Readers ---------------------------------------------------------------

struct ReadOutcome
{
    bool ok = false;
    FileError error;
    bool outputKept = false; // the caller's variable still holds what it held
    QByteArray read;         // what the caller's variable holds afterwards
};

using Reader = std::function<ReadOutcome(const QString &path)>;

ReadOutcome BytesRead(const QString &path)
{
    const QByteArray before = "untouched";
    QByteArray bytes = before;
    ReadOutcome outcome;
    outcome.ok = ReadFileBytes(path, &bytes, &outcome.error);
    outcome.outputKept = bytes == before;
    outcome.read = bytes;
    return outcome;
}

ReadOutcome MenuFileRead(const QString &path)
{
    const MenuDocument before{u"Before"_s, u"1"_s, u"2"_s, {u"Old   {old.html}"_s}};
    MenuDocument document = before;
    ReadOutcome outcome;
    outcome.ok = LoadMenuFile(path, &document, &outcome.error);
    outcome.outputKept = document == before;
    outcome.read = document.NAME_ID.toUtf8();
    return outcome;
}

ReadOutcome TextListRead(const QString &path)
{
    const QStringList before{u"untouched"_s};
    QStringList list = before;
    ReadOutcome outcome;
    outcome.ok = ReadTextList(path, &list, &outcome.error);
    outcome.outputKept = list == before;
    outcome.read = list.join(u'\n').toUtf8();
    return outcome;
}

mode_t ModeOf(const QString &path)
{
    struct stat info;
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Every entry below folder, folders included, relative to it.
QStringList Tree(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

// A name of length bytes ending in ".js": Latin letters, or Cyrillic ones
// (two bytes each in UTF-8, so the length may come out one byte short).
QString LongName(int length, bool cyrillic)
{
    const int letters = cyrillic ? (length - 3) / 2 : length - 3;
    return QString(letters, cyrillic ? u'м' : u'a') + u".js"_s;
}

// The writer's own hidden names: what a killed save may leave where the file
// system has no unnamed files, and the next save of the file removes.
bool IsTemporaryName(const QString &name)
{
    static const QRegularExpression temporary(u"^\\.tessarin-[0-9a-f]{16}-[0-9]+\\.tmp$"_s);
    return temporary.match(name).hasMatch();
}

// The step at which a child process's save kills itself.
SaveStep KillAt = SaveStep::NewFileReady;

void KillHere(SaveStep step)
{
    if (step == KillAt)
        raise(SIGKILL);
}

} // namespace

Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Reader)
Q_DECLARE_METATYPE(SaveStep)

class TestFileAccess : public QObject
{
    Q_OBJECT

private slots:
    void writeFaults_data();
    void writeFaults();
    void writesAndKeepsWhatTheFileWas_data();
    void writesAndKeepsWhatTheFileWas();
    void chunksMakeTheFile();

    void replacingKeepsMetadata_data();
    void replacingKeepsMetadata();
    void userReplacesAnotherUsersFile();

    void sharedFolderLinks_data();
    void sharedFolderLinks();
    void linksWalkedAsTheKernelDoes_data();
    void linksWalkedAsTheKernelDoes();
    void waitsForAnotherSave_data();
    void waitsForAnotherSave();
    void longNames_data();
    void longNames();
    void killedSave_data();
    void killedSave();

    void readFaults_data();
    void readFaults();
    void closedFolder_data();
    void closedFolder();
    void readsWholeFiles_data();
    void readsWholeFiles();
    void readsOrRefusesMenuContent_data();
    void readsOrRefusesMenuContent();

    void outOfMemory_data();
    void outOfMemory();
};

void TestFileAccess::writeFaults_data()
{
    QTest::addColumn<WriteFault>("fault");
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<FileErrorKind>("kind");

    const std::pair<const char *, Writer> writers[] = {{"bytes", WholeBytes},
                                                       {"menu file", AsMenuFile},
                                                       {"text list", AsTextList}};
    for (const auto &[name, writer] : writers) {
        for (const WriteFaultCase &fault : WriteFaultCases())
            QTest::addRow("%s: %s", name, fault.name) << fault.fault << writer << fault.error;
    }
    QTest::newRow("chunks: full disk, then the remaining chunks and commit")
        << WriteFault::FullDisk << Writer(InChunks) << FileErrorKind::TooLarge;
    QTest::newRow("chunks: missing folder, then every chunk and commit")
        << WriteFault::MissingFolder << Writer(InChunks) << FileErrorKind::NoSuchFolder;
    QTest::newRow("cancelled over an existing file")
        << WriteFault::ExistingFile << Writer(Cancelled) << FileErrorKind::None;
    QTest::newRow("dropped without commit over an existing file")
        << WriteFault::ExistingFile << Writer(Dropped) << FileErrorKind::None;
}

void TestFileAccess::writeFaults()
{
    QFETCH(WriteFault, fault);
    QFETCH(Writer, writer);
    QFETCH(FileErrorKind, kind);

    FaultSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QString path;
    MAKE_OR_SKIP(MakeWriteFault(sandbox, fault, &path));
    const WriteWitness witness(sandbox, path);

    const WriteOutcome outcome = OnTheDisk(fault, [&] { return writer(path); });

    QVERIFY(outcome.ran);
    QVERIFY2(!outcome.done, "the write should have failed");
    QCOMPARE(outcome.error.kind, kind);
    QCOMPARE(outcome.error.systemText.isEmpty(), kind == FileErrorKind::None);
    const QString changes = witness.changes();
    QVERIFY2(changes.isEmpty(), qPrintable(changes));
}

// A write that succeeds: the new bytes in place of the old file, which keeps
// its permission bits; a symbolic link stays a link and the file it leads to
// gets the bytes. No temporary file is left anywhere.
void TestFileAccess::writesAndKeepsWhatTheFileWas_data()
{
    QTest::addColumn<QString>("path");       // the path written, in a fresh folder
    QTest::addColumn<QString>("linkTarget"); // when path is a symbolic link: what it holds
    QTest::addColumn<QString>("file");       // the regular file that gets the bytes
    QTest::addColumn<int>("oldMode");        // the old file's permission bits; -1: none
    QTest::addColumn<int>("mode");           // the written file's permission bits

    const mode_t mask = umask(0);
    umask(mask);
    QTest::newRow("a new file") << u"new.js"_s << QString() << u"new.js"_s << -1
                                << int(0666 & ~mask);
    QTest::newRow("an existing file") << u"old.js"_s << QString() << u"old.js"_s << 0640 << 0640;
    QTest::newRow("an executable file stays executable")
        << u"run.js"_s << QString() << u"run.js"_s << 0755 << 0755;
    QTest::newRow("a symbolic link")
        << u"link.js"_s << u"real.js"_s << u"real.js"_s << 0604 << 0604;
    QTest::newRow("a symbolic link to a file not there yet")
        << u"link.js"_s << u"real.js"_s << u"real.js"_s << -1 << int(0666 & ~mask);
    QTest::newRow("a relative link into another folder")
        << u"a/link.js"_s << u"../b/real.js"_s << u"b/real.js"_s << 0640 << 0640;
}

void TestFileAccess::writesAndKeepsWhatTheFileWas()
{
    QFETCH(QString, path);
    QFETCH(QString, linkTarget);
    QFETCH(QString, file);
    QFETCH(int, oldMode);
    QFETCH(int, mode);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    QVERIFY(root.mkpath(QFileInfo(path).path()));
    QVERIFY(root.mkpath(QFileInfo(file).path()));
    if (oldMode >= 0) {
        QVERIFY(WriteFile(root.filePath(file), OldBytes()));
        QCOMPARE(chmod(QFile::encodeName(root.filePath(file)).constData(), mode_t(oldMode)), 0);
    }
    if (!linkTarget.isEmpty()) {
        QCOMPARE(symlink(QFile::encodeName(linkTarget).constData(),
                         QFile::encodeName(root.filePath(path)).constData()),
                 0);
    }
    const QString leadsTo = QFileInfo(root.filePath(path)).symLinkTarget();
    QStringList tree = Tree(dir.path());
    if (oldMode < 0)
        tree << file;
    tree.sort();

    FileError error;
    QVERIFY2(SaveFileBytes(root.filePath(path), NewBytes(), &error), qPrintable(error.systemText));
    QCOMPARE(error.kind, FileErrorKind::None);

    QCOMPARE(ReadFile(root.filePath(file)), NewBytes());
    QCOMPARE(int(ModeOf(root.filePath(file))), mode);
    QCOMPARE(QFileInfo(root.filePath(path)).isSymLink(), !linkTarget.isEmpty());
    QCOMPARE(QFileInfo(root.filePath(path)).symLinkTarget(), leadsTo);
    QCOMPARE(Tree(dir.path()), tree);
}

// A save over a file keeps what the file was besides its bytes; a file
// with a second name is written in place, so that both names show the new
// bytes. Nothing is left beside it (no temporary file, no backup).
void TestFileAccess::replacingKeepsMetadata_data()
{
    QTest::addColumn<int>("kept");
    for (const MetadataCase &input : MetadataCases())
        QTest::newRow(input.name) << input.kept;
}

void TestFileAccess::replacingKeepsMetadata()
{
    QFETCH(int, kept);

    FaultSandbox sandbox;
    QVERIFY(sandbox.isValid());
    const QString path = sandbox.path(u"menu.js"_s);
    QVERIFY(WriteFile(path, OldBytes()));
    MAKE_OR_SKIP(GiveMetadata(path, kept));
    const FileMetadata before = MetadataOf(path);
    const QStringList entries = sandbox.entries();

    FileError error;
    QVERIFY2(SaveFileBytes(path, NewBytes(), &error), qPrintable(error.systemText));

    const FileMetadata after = MetadataOf(path);
    QVERIFY2(after == before, qPrintable(Describe(before) + u" became "_s + Describe(after)));
    QCOMPARE(ReadFile(path), NewBytes());
    if (kept & HardLink) {
        QCOMPARE(ReadFile(path + u".other"_s), NewBytes());
        QCOMPARE(after.inode, before.inode);
    }
    QCOMPARE(sandbox.entries(), entries);
}

// A user who is not root may replace a file they may write but cannot give
// it to its owner: the save succeeds and the new file is theirs, with the
// old permissions.
void TestFileAccess::userReplacesAnotherUsersFile()
{
    if (!RunningAsRoot())
        QSKIP("making another user's file needs root");
    FaultSandbox sandbox;
    QVERIFY(sandbox.isValid());
    const QString folder = sandbox.path(QString());
    const QString path = sandbox.path(u"shared.js"_s);
    QVERIFY(WriteFile(path, OldBytes()));
    QCOMPARE(chmod(QFile::encodeName(path).constData(), 0666), 0);
    QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0777), 0);

    const WriteOutcome outcome = InAChild(
        [] {
            if (setgroups(0, nullptr) != 0 || setgid(OtherGroup) != 0 || setuid(OtherUser) != 0)
                _exit(3);
        },
        [&] { return WholeBytes(path); });

    QVERIFY2(outcome.ran, "the child process was lost");
    QVERIFY2(outcome.done, qPrintable(outcome.error.systemText));
    const FileMetadata after = MetadataOf(path);
    QCOMPARE(after.owner, OtherUser);
    QCOMPARE(after.group, OtherGroup);
    QCOMPARE(int(after.mode), 0666);
    QCOMPARE(ReadFile(path), NewBytes());
}

// A link another user put in a shared folder is never followed, whatever
// the kernel's own guard is set to; the saver's own links, and links the
// kernel would follow there, are written through.
void TestFileAccess::sharedFolderLinks_data()
{
    AddCaseRows(SharedLinkCases());
}

void TestFileAccess::sharedFolderLinks()
{
    QFETCH(int, index);
    const SharedLinkCase input = SharedLinkCases().at(index);
    FaultSandbox sandbox;
    QVERIFY(sandbox.isValid());
    SharedLink made;
    MAKE_OR_SKIP(MakeSharedLink(sandbox, input, u"x.js"_s, &made));
    const ProtectedSymlinksSetting setting(input.protectedSymlinks);
    MAKE_OR_SKIP(setting.reasonToSkip());

    const WriteOutcome outcome = WholeBytes(made.path);

    QCOMPARE(outcome.error.kind, input.error);
    QCOMPARE(outcome.done, input.error == FileErrorKind::None);
    const QString wrong = SharedLinkOutcome(made, input, NewBytes());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// A link's text is walked by the kernel from the link's folder: ".." after a
// folder link leads to the parent of the folder it points to, not back to
// where the path came from.
void TestFileAccess::linksWalkedAsTheKernelDoes_data()
{
    AddCaseRows(LinkWalkCases());
}

void TestFileAccess::linksWalkedAsTheKernelDoes()
{
    QFETCH(int, index);
    const LinkWalkCase input = LinkWalkCases().at(index);
    const QString reaches = QString::fromLatin1(input.reaches);
    const QString spared = QString::fromLatin1(input.spared);
    FaultSandbox sandbox;
    QVERIFY(sandbox.isValid());
    MAKE_OR_SKIP(MakeLinkWalk(sandbox));
    const QByteArray sparedBytes = ReadFile(sandbox.path(spared));
    const QStringList tree = Tree(sandbox.path(QString()));
    const QString path = sandbox.path(QString::fromLatin1(input.path));

    FileError error;
    QVERIFY2(SaveFileBytes(path, NewBytes(), &error), qPrintable(error.systemText));

    QCOMPARE(ReadFile(sandbox.path(reaches)), NewBytes());
    QCOMPARE(ReadFile(sandbox.path(spared)), sparedBytes);
    QVERIFY(QFileInfo(path).isSymLink());
    QCOMPARE(Tree(sandbox.path(QString())), tree);
}

// Two saves of one file with several names (written in place) never
// overlap: the later waits for the lock the other holds (taken here) and
// goes on once it is released, or fails as Busy after SaveFileLockWait and
// leaves the file as it was. The file is sized before it is written, so a
// shorter new content leaves nothing of the old after it.
void TestFileAccess::waitsForAnotherSave_data()
{
    QTest::addColumn<bool>("released");
    QTest::newRow("released: the save goes on") << true;
    QTest::newRow("held: the save fails as busy") << false;
}

void TestFileAccess::waitsForAnotherSave()
{
    QFETCH(bool, released);
    FaultSandbox sandbox;
    QVERIFY(sandbox.isValid());
    const QString path = sandbox.path(u"linked.js"_s);
    const QString other = sandbox.path(u"other name.js"_s);
    const QByteArray old(4 * NewBytes().size(), 'o');
    QVERIFY(WriteFile(path, old));
    QCOMPARE(link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    const QStringList entries = sandbox.entries();
    HeldLock lock(path);
    QVERIFY(lock.held());

    const ChildWork save = StartInAChild([&lock] { lock.dropInChild(); },
                                         [&path] { return WholeBytes(path); });
    QTest::qSleep(500);
    QVERIFY2(StillWorking(save), "the save did not wait for the lock");
    QCOMPARE(ReadFile(path), old);
    if (released)
        lock.release();
    const WriteOutcome outcome = FinishChild(save);

    QVERIFY2(outcome.ran, "the child process was lost");
    QCOMPARE(outcome.done, released);
    QCOMPARE(outcome.error.kind, released ? FileErrorKind::None : FileErrorKind::Busy);
    QCOMPARE(ReadFile(path), released ? NewBytes() : old);
    QCOMPARE(ReadFile(other), ReadFile(path));
    QCOMPARE(sandbox.entries(), entries);
}

// Any name the file system takes can be saved: the writer's own hidden
// names, and the backup's, fit beside it.
void TestFileAccess::longNames_data()
{
    QTest::addColumn<int>("length"); // bytes
    QTest::addColumn<bool>("cyrillic");
    QTest::addColumn<int>("names"); // 0: a new file; 1, 2: an existing file with so many names

    QTest::newRow("243 bytes, a new file") << 243 << false << 0;
    QTest::newRow("255 bytes, a new file") << 255 << false << 0;
    QTest::newRow("250 bytes, an existing file") << 250 << false << 1;
    QTest::newRow("255 bytes, a file with two names") << 255 << false << 2;
    QTest::newRow("255 bytes of Cyrillic, a new file") << 255 << true << 0;
    QTest::newRow("255 bytes of Cyrillic, a file with two names") << 255 << true << 2;
}

void TestFileAccess::longNames()
{
    QFETCH(int, length);
    QFETCH(bool, cyrillic);
    QFETCH(int, names);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = LongName(length, cyrillic);
    const QString path = dir.filePath(name);
    QStringList entries{name};
    if (names > 0)
        QVERIFY(WriteFile(path, OldBytes()));
    if (names > 1) {
        entries << u"other.js"_s;
        QCOMPARE(link(QFile::encodeName(path).constData(),
                      QFile::encodeName(dir.filePath(u"other.js"_s)).constData()),
                 0);
    }
    entries.sort();

    FileError error;
    QVERIFY2(SaveFileBytes(path, NewBytes(), &error), qPrintable(error.systemText));
    QCOMPARE(ReadFile(path), NewBytes());
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             entries);
}

// A save killed at any step leaves the old content whole, in the file or in
// its backup copy (which, when there, is whole, and fits the folder), and
// nothing else but, where the file system has no unnamed files, a hidden
// file of the writer's own, which the next save of the file removes.
void TestFileAccess::killedSave_data()
{
    QTest::addColumn<SaveStep>("step");
    QTest::addColumn<bool>("named"); // as on a file system without unnamed files
    QTest::addColumn<bool>("twoNames");
    QTest::addColumn<int>("length"); // of the file's name, in bytes

    for (const bool named : {false, true}) {
        const char *temporaries = named ? "named temporary files" : "unnamed temporary files";
        QTest::addRow("%s: killed before the new file takes the old one's place", temporaries)
            << SaveStep::NewFileReady << named << false << 8;
        QTest::addRow("%s: two names, killed as the old content is being copied", temporaries)
            << SaveStep::BackupBegun << named << true << 8;
        QTest::addRow("%s: two names, killed while the file is written", temporaries)
            << SaveStep::InPlaceStarted << named << true << 8;
    }
    QTest::newRow("a name of 255 bytes with two names, killed while the file is written")
        << SaveStep::InPlaceStarted << false << true << 255;
}

void TestFileAccess::killedSave()
{
    QFETCH(SaveStep, step);
    QFETCH(bool, named);
    QFETCH(bool, twoNames);
    QFETCH(int, length);
    FaultSandbox sandbox;
    QVERIFY(sandbox.isValid());
    const QString path = sandbox.path(LongName(length, false));
    QVERIFY(WriteFile(path, OldBytes()));
    if (twoNames) {
        QCOMPARE(link(QFile::encodeName(path).constData(),
                      QFile::encodeName(sandbox.path(u"other name.js"_s)).constData()),
                 0);
    }
    const QStringList before = sandbox.entries();

    int status = 0;
    const WriteOutcome outcome = FinishChild(StartInAChild(
                                                 [step, named] {
                                                     KillAt = step;
                                                     SetSaveFileTestHooks({KillHere, named});
                                                 },
                                                 [&path] { return WholeBytes(path); }),
                                             &status);
    QVERIFY2(!outcome.ran && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
             "the save was not killed");

    QStringList backups;
    QStringList temporaries;
    for (const QString &entry : sandbox.entries()) {
        if (before.contains(entry))
            continue;
        if (IsTemporaryName(entry) && named)
            temporaries << entry;
        else if (entry.endsWith(u".backup"_s))
            backups << entry;
        else
            QFAIL(qPrintable(u"the killed save left "_s + entry));
    }
    QVERIFY2(backups.size() <= 1, qPrintable(backups.join(u", "_s)));
    if (ReadFile(path) != OldBytes())
        QCOMPARE(backups.size(), 1);
    for (const QString &backup : std::as_const(backups)) {
        QCOMPARE(ReadFile(sandbox.path(backup)), OldBytes());
        QVERIFY(QFile::encodeName(backup).size() <= 255);
    }

    SetSaveFileTestHooks({nullptr, named});
    FileError error;
    const bool saved = SaveFileBytes(path, NewBytes(), &error);
    SetSaveFileTestHooks({});
    QVERIFY2(saved, qPrintable(error.systemText));
    QCOMPARE(ReadFile(path), NewBytes());
    // The copy a kill left stays for the user; a copy of this save's is gone.
    QStringList after = before + backups;
    after.sort();
    QCOMPARE(sandbox.entries(), after);
}

// Chunks of any size, empty ones and one larger than a write buffer, add up
// to the file.
void TestFileAccess::chunksMakeTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"chunks.js"_s);
    const QByteArray large(3 * 1024 * 1024 + 7, 'x');
    SaveFile file(path);
    QVERIFY(file.open());
    QVERIFY(file.write("ab"));
    QVERIFY(file.write(QByteArrayView()));
    QVERIFY(file.write(large));
    QVERIFY(file.write("cd"));
    QVERIFY(file.commit());
    QCOMPARE(file.error().kind, FileErrorKind::None);
    QCOMPARE(ReadFile(path), "ab" + large + "cd");
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"chunks.js"_s});
}

void TestFileAccess::readFaults_data()
{
    QTest::addColumn<Unreadable>("input");
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<FileErrorKind>("kind"); // None: the file is read

    const std::pair<const char *, Reader> readers[] = {{"bytes", BytesRead},
                                                       {"menu file", MenuFileRead},
                                                       {"text list", TextListRead}};
    for (const auto &[name, reader] : readers) {
        for (const UnreadableCase &input : UnreadableCases())
            QTest::addRow("%s: %s", name, input.name) << input.kind << reader << input.error;
    }
}

// A refused read leaves the caller's variable as it was; a file that is read
// (one without read permission, by root) replaces it.
void TestFileAccess::readFaults()
{
    QFETCH(Unreadable, input);
    QFETCH(Reader, reader);
    QFETCH(FileErrorKind, kind);

    FaultSandbox sandbox;
    QVERIFY(sandbox.isValid());
    QString path;
    MAKE_OR_SKIP(MakeUnreadable(sandbox, input, &path));

    const ReadOutcome outcome = reader(path);

    QCOMPARE(outcome.ok, kind == FileErrorKind::None);
    QCOMPARE(outcome.error.kind, kind);
    QCOMPARE(outcome.error.systemText.isEmpty(), kind == FileErrorKind::None);
    QCOMPARE(outcome.outputKept, kind != FileErrorKind::None);
    QCOMPARE(outcome.read.contains("Secret"), kind == FileErrorKind::None);
}

// A file in a folder the reader may not enter is refused as the system
// refuses it, "permission denied", not as a file that is not there.
void TestFileAccess::closedFolder_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::newRow("bytes") << Reader(BytesRead);
    QTest::newRow("menu file") << Reader(MenuFileRead);
    QTest::newRow("text list") << Reader(TextListRead);
}

void TestFileAccess::closedFolder()
{
    QFETCH(Reader, reader);
    FaultSandbox sandbox;
    QVERIFY(sandbox.isValid());
    const QString folder = sandbox.path(u"closed"_s);
    MAKE_OR_SKIP(sandbox.makeClosedFolderWith(folder, u"menu.hmu"_s, SecretBytes()));

    const WriteOutcome outcome = InAChild(ReadAsTheOtherUser, [&] {
        const ReadOutcome read = reader(folder + u"/menu.hmu"_s);
        return WriteOutcome{true, !read.ok && read.outputKept, read.error};
    });
    QVERIFY2(outcome.ran, "the child process was lost");
    QVERIFY(outcome.done);
    QCOMPARE(outcome.error.kind, FileErrorKind::PermissionDenied);
}

void TestFileAccess::readsWholeFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("an empty file replaces what the variable held") << QByteArray();
    QTest::newRow("a few bytes") << QByteArray("NAME_ID=A\r\n");
    QTest::newRow("more than a read buffer") << QByteArray(3 * 1024 * 1024 + 7, 'r');
}

void TestFileAccess::readsWholeFiles()
{
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"file.hmu"_s);
    QVERIFY(WriteFile(path, bytes));

    QByteArray read = "untouched";
    FileError error;
    QVERIFY2(ReadFileBytes(path, &read, &error), qPrintable(error.systemText));
    QCOMPARE(error.kind, FileErrorKind::None);
    QCOMPARE(read, bytes);
}

// A menu file is read, or refused for what it holds, by its loader; a
// refusal leaves the caller's document as it was (the window keeps it).
void TestFileAccess::readsOrRefusesMenuContent_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<FileErrorKind>("kind");
    const QList<MenuContentCase> cases = MenuContentCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << i << cases.at(i).error;
}

void TestFileAccess::readsOrRefusesMenuContent()
{
    QFETCH(int, index);
    QFETCH(FileErrorKind, kind);
    const MenuContentCase input = MenuContentCases().at(index);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"menu.hmu"_s);
    QVERIFY(MakeMenuContent(input, path));
    const MenuDocument before{u"Before"_s, u"1"_s, u"2"_s, {u"Old   {old.html}"_s}};
    MenuDocument document = before;
    FileError error;
    const bool read = LoadMenuFile(path, &document, &error);

    QCOMPARE(error.kind, kind);
    QCOMPARE(read, kind == FileErrorKind::None);
    QCOMPARE(error.systemText.isEmpty(), read);
    QCOMPARE(document, read ? input.expected : before);
    // The test a web file's target is put to is the same, also when it reads
    // the file's start first and the rest only where the start cannot tell.
    const QByteArray bytes = ReadFile(path);
    QCOMPARE(ReadsAsMenuFile(bytes), read);
    QCOMPARE(ReadsAsMenuFile(bytes.first(qMin(bytes.size(), qsizetype(MenuTestStart))),
                             [&bytes] { return bytes; }),
             read);
    if (read) {
        // Saved again, it is Windows-1251 (a character the code page lacks
        // as a reference) and reads back as the same file.
        QVERIFY(SaveMenuFile(path, document, &error));
        const QByteArray saved = ReadFile(path);
        QCOMPARE(saved, TextListBytes(MenuFileLines(document)));
        MenuDocument again;
        QVERIFY(LoadMenuFile(path, &again, &error));
        QCOMPARE(TextListBytes(MenuFileLines(again)), saved);
    }
}

// Out of memory (a tight address-space limit, in a child process) the file
// functions report OutOfMemory instead of ending the process.
void TestFileAccess::outOfMemory_data()
{
    QTest::addColumn<int>("fileSize"); // of the menu file read; 0: none
    QTest::addColumn<int>("extraMiB"); // the address space the child may add
    QTest::addColumn<bool>("saving");  // save a 96 MB menu file instead

    QTest::newRow("reading: the file's bytes do not fit") << 48 << 16 << false;
    QTest::newRow("reading: its lines do not fit") << 48 << 96 << false;
    QTest::newRow("saving: the file's bytes do not fit") << 0 << 8 << true;
}

void TestFileAccess::outOfMemory()
{
    QFETCH(int, fileSize);
    QFETCH(int, extraMiB);
    QFETCH(bool, saving);
    if (AddressSanitized)
        QSKIP("AddressSanitizer cannot run under an address-space limit");

    QTemporaryDir dir;
    const QString path = dir.filePath(u"large.hmu"_s);
    MenuDocument large;
    // (More than the freed memory the process may still hold, which the
    // child could take without new address space.)
    if (saving)
        large.elements << QString(96 * 1024 * 1024, u'x');
    else
        QVERIFY(WriteFile(path, testsupport::LargeMenuFile(fileSize * 1024 * 1024, 40)));

    const WriteOutcome outcome = WithLittleMemory(rlim_t(extraMiB) * 1024 * 1024, [&] {
        FileError error;
        MenuDocument document;
        const bool done = saving ? SaveMenuFile(path, large, &error)
                                 : LoadMenuFile(path, &document, &error);
        return WriteOutcome{true, done, error};
    });

    QVERIFY2(outcome.ran, "the child process was lost");
    QVERIFY(!outcome.done);
    QCOMPARE(outcome.error.kind, FileErrorKind::OutOfMemory);
    if (saving)
        QVERIFY(!QFileInfo::exists(path));
}

QTEST_GUILESS_MAIN(TestFileAccess)
#include "tst_fileaccess.moc"

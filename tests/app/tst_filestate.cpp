// The main window's file state without the window: each event's transition,
// what counts as the file changed on disk, and the recent files' order.

#include "app/filestate.h"
#include "app/recentfiles.h"

#include "../common/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using testsupport::WriteFile;

namespace {

using DiskAction = std::function<void(const QString &file)>;

// Applies events given as words: "new", "opened PATH", "named PATH",
// "saved PATH", "changed", "returned" (undone to the saved state),
// "dropped" (the save-changes question answered No), "reloaded".
void Apply(DocumentFileState *state, const QStringList &events)
{
    for (const QString &event : events) {
        const QString path = event.section(u' ', 1);
        const QString what = event.section(u' ', 0, 0);
        if (what == u"new")
            state->newDocument();
        else if (what == u"opened")
            state->opened(path, DiskStamp());
        else if (what == u"named")
            state->named(path);
        else if (what == u"saved")
            state->saved(path, DiskStamp());
        else if (what == u"changed")
            state->changed();
        else if (what == u"returned")
            state->returnedToSaved();
        else if (what == u"dropped")
            state->changesDropped();
        else if (what == u"reloaded")
            state->reloaded(DiskStamp());
        else
            QFAIL(qPrintable(u"unknown event "_s + event));
    }
}

// Waits until the file system gives a file written now another time than
// one written before (some keep whole seconds only).
void NextModificationTime(const QString &file)
{
    const DiskStamp before = DiskStamp::of(file);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QTemporaryDir probe;
            const QString path = probe.filePath(u"probe"_s);
            WriteFile(path, "x");
            return DiskStamp::of(path).modified > before.modified;
        }(),
        3000);
}

} // namespace

Q_DECLARE_METATYPE(DiskAction)

class TestFileState : public QObject
{
    Q_OBJECT

private slots:
    void transitions_data();
    void transitions();
    void changesOnDisk_data();
    void changesOnDisk();
    void recentFilesOrder_data();
    void recentFilesOrder();
};

void TestFileState::transitions_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("documentPath"); // where Save writes without asking
    QTest::addColumn<QString>("shownFile");
    QTest::addColumn<QString>("lastFile");
    QTest::addColumn<bool>("modified");

    QTest::newRow("start") << QStringList{u"new"_s} << QString() << QString() << QString() << false;
    QTest::newRow("edit") << QStringList{u"new"_s, u"changed"_s} << QString() << QString()
                          << QString() << true;
    // Save after Open asks for a name: Open leaves no document path.
    QTest::newRow("open after save as")
        << QStringList{u"saved /a.hmu"_s, u"changed"_s, u"opened /b.hmu"_s} << QString()
        << u"/b.hmu"_s << u"/b.hmu"_s << false;
    QTest::newRow("save as") << QStringList{u"changed"_s, u"named /a.hmu"_s, u"saved /a.hmu"_s}
                             << u"/a.hmu"_s << u"/a.hmu"_s << u"/a.hmu"_s << false;
    // A Save As whose write failed: Save tries that name again, the changes
    // stay unsaved, and the document still belongs to the file it came from.
    QTest::newRow("save as failed")
        << QStringList{u"opened /a.hmu"_s, u"changed"_s, u"named /b.hmu"_s} << u"/b.hmu"_s
        << u"/a.hmu"_s << u"/a.hmu"_s << true;
    // New keeps the file last read or written, where the dialogs start.
    QTest::newRow("new after save") << QStringList{u"saved /a.hmu"_s, u"changed"_s, u"new"_s}
                                    << QString() << QString() << u"/a.hmu"_s << false;
    // The question answered No, then the open dialog cancelled: the document
    // stays as it is, and counts as unchanged.
    QTest::newRow("open cancelled after no")
        << QStringList{u"saved /a.hmu"_s, u"changed"_s, u"dropped"_s} << u"/a.hmu"_s << u"/a.hmu"_s
        << u"/a.hmu"_s << false;
    QTest::newRow("undone to the saved state")
        << QStringList{u"saved /a.hmu"_s, u"changed"_s, u"returned"_s} << u"/a.hmu"_s << u"/a.hmu"_s
        << u"/a.hmu"_s << false;
    // Reading the same file again keeps where Save writes.
    QTest::newRow("reloaded after save")
        << QStringList{u"saved /a.hmu"_s, u"changed"_s, u"reloaded"_s} << u"/a.hmu"_s << u"/a.hmu"_s
        << u"/a.hmu"_s << false;
    QTest::newRow("reloaded after open") << QStringList{u"opened /a.hmu"_s, u"reloaded"_s}
                                         << QString() << u"/a.hmu"_s << u"/a.hmu"_s << false;
}

void TestFileState::transitions()
{
    QFETCH(QStringList, events);
    QFETCH(QString, documentPath);
    QFETCH(QString, shownFile);
    QFETCH(QString, lastFile);
    QFETCH(bool, modified);

    DocumentFileState state;
    Apply(&state, events);
    QCOMPARE(state.documentPath(), documentPath);
    QCOMPARE(state.shownFile(), shownFile);
    QCOMPARE(state.lastFile(), lastFile);
    QCOMPARE(state.isModified(), modified);
}

// A file read at one moment, then touched by another program (or not): what
// the window finds when it looks, and whether writing to the same file, or
// to another name of it, or to another file, would replace that program's
// work.
void TestFileState::changesOnDisk_data()
{
    QTest::addColumn<DiskAction>("meanwhile");
    QTest::addColumn<QString>("writeTo"); // "menu.hmu" is the file read
    QTest::addColumn<int>("change");      // DocumentFileState::DiskChange
    QTest::addColumn<bool>("wouldReplace");

    using Change = DocumentFileState::DiskChange;
    const DiskAction nothing = [](const QString &) {};
    const DiskAction rewrite = [](const QString &file) {
        NextModificationTime(file);
        QVERIFY(WriteFile(file, "NAME_ID=Other\r\n"));
    };
    // The same size, so that only the time tells.
    const DiskAction rewriteSameSize = [](const QString &file) {
        const QByteArray bytes = testsupport::ReadFile(file);
        NextModificationTime(file);
        QVERIFY(WriteFile(file, QByteArray(bytes).replace("Menu", "Unem")));
    };
    // As a program that saves safely does: a new file renamed over the old.
    const DiskAction replace = [](const QString &file) {
        const QString fresh = file + u".new"_s;
        QVERIFY(WriteFile(fresh, testsupport::ReadFile(file)));
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::rename(fresh, file));
    };
    const DiskAction remove = [](const QString &file) { QVERIFY(QFile::remove(file)); };

    QTest::newRow("untouched") << nothing << u"menu.hmu"_s << int(Change::None) << false;
    QTest::newRow("rewritten") << rewrite << u"menu.hmu"_s << int(Change::Changed) << true;
    QTest::newRow("rewritten, same size")
        << rewriteSameSize << u"menu.hmu"_s << int(Change::Changed) << true;
    QTest::newRow("replaced") << replace << u"menu.hmu"_s << int(Change::Changed) << true;
    QTest::newRow("removed") << remove << u"menu.hmu"_s << int(Change::Gone) << false;
    QTest::newRow("rewritten, another file written")
        << rewrite << u"other.hmu"_s << int(Change::Changed) << false;
    QTest::newRow("rewritten, written by another path")
        << rewrite << u"sub/../menu.hmu"_s << int(Change::Changed) << true;
#ifdef Q_OS_UNIX
    QTest::newRow("rewritten, written by a second name")
        << DiskAction([rewrite](const QString &file) {
               QVERIFY(::link(QFile::encodeName(file).constData(),
                              QFile::encodeName(file + u".link"_s).constData())
                       == 0);
               rewrite(file);
           })
        << u"menu.hmu.link"_s << int(Change::Changed) << true;
#endif
}

void TestFileState::changesOnDisk()
{
    QFETCH(DiskAction, meanwhile);
    QFETCH(QString, writeTo);
    QFETCH(int, change);
    QFETCH(bool, wouldReplace);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    const QString file = dir.filePath(u"menu.hmu"_s);
    QVERIFY(WriteFile(file, "NAME_ID=Menu1\r\nLEFT=0\r\nTOP=0\r\n"));
    QVERIFY(WriteFile(dir.filePath(u"other.hmu"_s), "NAME_ID=Menu2\r\n"));
    DocumentFileState state;
    state.opened(file, DiskStamp::of(file));
    QCOMPARE(state.compareWithDisk(DiskStamp::of(file)), DocumentFileState::DiskChange::None);

    meanwhile(file);

    QCOMPARE(int(state.compareWithDisk(DiskStamp::of(file))), change);
    const QString target = dir.filePath(writeTo);
    QCOMPARE(state.wouldReplaceOthersChanges(target, DiskStamp::of(target)), wouldReplace);
}

void TestFileState::recentFilesOrder_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QStringList>("after");

    const QStringList eight = {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s};
    QTest::newRow("first") << QStringList() << u"a"_s << QStringList{u"a"_s};
    QTest::newRow("newest first") << QStringList{u"a"_s} << u"b"_s << QStringList{u"b"_s, u"a"_s};
    QTest::newRow("again moves to the top")
        << QStringList{u"a"_s, u"b"_s, u"c"_s} << u"c"_s << QStringList{u"c"_s, u"a"_s, u"b"_s};
    QTest::newRow("the oldest goes beyond eight")
        << eight << u"9"_s
        << QStringList{u"9"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s};
    QTest::newRow("again, when full")
        << eight << u"8"_s
        << QStringList{u"8"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s};
}

void TestFileState::recentFilesOrder()
{
    QFETCH(QStringList, before);
    QFETCH(QString, added);
    QFETCH(QStringList, after);
    QCOMPARE(RecentFiles::WithFile(before, added), after);
}

QTEST_GUILESS_MAIN(TestFileState)
#include "tst_filestate.moc"

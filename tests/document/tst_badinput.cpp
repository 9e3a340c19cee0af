// Odd and broken files through the real loader, and write faults through the
// real writer: each either loads as the rules say or reports its error, and a
// failed write leaves what was there exactly as it was.

#include "../common/faultfixtures.h"

#include "document/menufile.h"

#include <QFileInfo>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace faults;

namespace {

// What a load that must fail may not touch.
MenuDocument Sentinel()
{
    // Each field is filled, so a loader that clears or partly fills its output before failing
    // gives a document that no longer equals this one.
    return MenuDocument{u"Before"_s, u"1"_s, u"2"_s, {u"Old   {old.html}"_s}};
}

} // namespace

// The slots come in pairs: Qt Test runs the _data slot first to fill the table, then its partner
// once for each row. QFETCH finds a column by its name, so the names in a pair must agree.
class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void loadsOddFiles_data();
    void loadsOddFiles();
    void loadsLargeFiles_data();
    void loadsLargeFiles();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void failedWriteKeepsTheTarget_data();
    void failedWriteKeepsTheTarget();
};

void TestBadInput::loadsOddFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<MenuDocument>("expected");
    for (const OddInput &input : OddInputs())
        QTest::newRow(input.name) << input.bytes << input.expected;
}

void TestBadInput::loadsOddFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(MenuDocument, expected);
    FaultSandbox sandbox;
    const QString path = sandbox.path(u"odd.hmu"_s);
    QVERIFY(WriteFile(path, bytes));

    // The document starts out filled, so the load has to replace what it held: an "Old" element
    // left in the list would fail the comparison of elements.
    MenuDocument loaded = Sentinel();
    FileError error;
    QVERIFY2(LoadMenuFile(path, &loaded, &error), qPrintable(error.systemText));
    // The fields are compared one by one so that a failure names the field that differs.
    QCOMPARE(loaded.NAME_ID, expected.NAME_ID);
    QCOMPARE(loaded.LEFT, expected.LEFT);
    QCOMPARE(loaded.TOP, expected.TOP);
    QCOMPARE(loaded.elements, expected.elements);

    // Whatever was read survives a save and a second load, every byte the
    // code page has included.
    const QString again = sandbox.path(u"again.hmu"_s);
    QVERIFY2(SaveMenuFile(again, loaded, &error), qPrintable(error.systemText));
    MenuDocument reloaded;
    QVERIFY(LoadMenuFile(again, &reloaded, &error));
    QVERIFY(reloaded == loaded);
}

void TestBadInput::loadsLargeFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("elementCount");
    QTest::addColumn<qsizetype>("nameSize");

    // Each line is 38 bytes and its CR LF: "Item 0   {page0.html}" has 21 bytes and gets 17 of
    // padding. After the 30 bytes of header this takes 1310720 lines to reach 50 MiB. The three
    // header lines are not elements, hence the minus 3, and the name size of 5 is that of "Large".
    const QByteArray large = LargeMenuFile(50 * 1024 * 1024, 40);
    QTest::newRow("50 MB of short lines")
        << large << qsizetype(large.count("\r\n") - 3) << qsizetype(5);
    // "NAME_ID=" takes 8 bytes, so the file is exactly 10 MiB and its name 10485752 letters. There
    // is no LEFT or TOP line, and the load must still succeed.
    const qsizetype lineSize = 10 * 1024 * 1024;
    QTest::newRow("10 MB single line without line end")
        << "NAME_ID=" + QByteArray(lineSize - 8, 'n') << qsizetype(0) << lineSize - 8;
}

void TestBadInput::loadsLargeFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, elementCount);
    QFETCH(qsizetype, nameSize);
    FaultSandbox sandbox;
    const QString path = sandbox.path(u"large.hmu"_s);
    QVERIFY(WriteFile(path, bytes));
    bytes.clear();

    MenuDocument loaded;
    FileError error;
    QVERIFY2(LoadMenuFile(path, &loaded, &error), qPrintable(error.systemText));
    QCOMPARE(loaded.NAME_ID.size(), nameSize);
    QCOMPARE(loaded.elements.size(), elementCount);
    // The single-line row has no elements, and first() and last() must not be called on an empty
    // list.
    if (elementCount > 0) {
        // The padding after each line's closing brace is dropped.
        QCOMPARE(loaded.elements.first(), u"Item 0   {page0.html}"_s);
        // Items are numbered from 0, so the last one carries the count minus 1; with the size
        // check this shows that the end of the file was read too.
        const QString last = QString::number(elementCount - 1);
        QCOMPARE(loaded.elements.last(), u"Item "_s + last + u"   {page"_s + last + u".html}"_s);
    }
}

void TestBadInput::refusesWhatItCannotRead_data()
{
    AddUnreadableRows();
}

void TestBadInput::refusesWhatItCannotRead()
{
    QFETCH(Unreadable, kind);
    FaultSandbox sandbox;
    const QString path = sandbox.path(u"input.hmu"_s);
    // A text that is not empty says why this machine cannot set up the case; the row is then
    // skipped, not failed.
    const QString skip = MakeUnreadable(sandbox, kind, path);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));

    MenuDocument document = Sentinel();
    FileError error;
    const bool loaded = LoadMenuFile(path, &document, &error);
    if (kind == Unreadable::NoReadPermission && RunningAsRoot()) {
        // Root reads a file whatever its permission bits say.
        QVERIFY2(loaded, qPrintable(error.systemText));
        QCOMPARE(document.NAME_ID, u"Secret"_s);
        return;
    }
    // A refusal has three parts: the return value, an error that is set, and the caller's document
    // left as it was.
    QVERIFY(!loaded);
    QVERIFY(error.isError());
    QVERIFY(document == Sentinel());
}

void TestBadInput::failedWriteKeepsTheTarget_data()
{
    AddWriteFaultRows();
}

void TestBadInput::failedWriteKeepsTheTarget()
{
    QFETCH(WriteFault, fault);
    FaultSandbox sandbox;
    QString path;
    const QString skip = MakeWriteFault(sandbox, fault, &path);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    // The witness is made after the fault is set up and before the save, so that the setup itself
    // does not count as a change.
    const WriteWitness witness(sandbox, path);

    const MenuDocument document = MenuOf(200); // a menu file of 5.3 KB
    bool saved = false;
    FileError error;
    if (fault == WriteFault::FullDisk) {
        // The size limit applies to a child process, so the test process can go on writing. Only
        // the result and the error's text come back from it, which is why the kind is filled in
        // below and not checked here.
        const ChildResult child = RunWithFileSizeLimit(FullDiskLimit, [&](QString *reason) {
            FileError failure;
            const bool ok = SaveMenuFile(path, document, &failure);
            *reason = failure.systemText;
            return ok;
        });
        // Without this check a child that was lost would pass for a save that failed.
        QVERIFY(child.ran);
        saved = child.ok;
        // With no text, error stays as constructed, so a save that failed without a reason is
        // caught by the isError() check below.
        if (!child.error.isEmpty())
            error = FileError{FileErrorKind::TooLarge, child.error};
    } else {
        saved = SaveMenuFile(path, document, &error);
    }

    QVERIFY2(!saved, "the write should have failed");
    QVERIFY(error.isError());
    const QString changes = witness.changes();
    QVERIFY2(changes.isEmpty(), qPrintable(changes));
}

QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_badinput.moc"

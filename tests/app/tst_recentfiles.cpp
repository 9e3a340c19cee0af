// File > "Последние файлы": the menu files last read or written, newest
// first, eight at most, kept between runs; files gone are dropped when the
// list opens, and choosing one opens it as Open does.

#include "windowfixture.h"

#include "document/menufile.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The list's entries as the submenu shows them when it opens.
QStringList Entries(Window &w)
{
    QMenu *recent = w.get<QMenu>(u"mnuFile_Recent"_s);
    emit recent->aboutToShow();
    QStringList entries;
    for (const QAction *entry : recent->actions())
        entries << (entry->isEnabled() ? entry->text() : u"("_s + entry->text() + u")"_s);
    return entries;
}

QAction *Entry(Window &w, int index)
{
    QMenu *recent = w.get<QMenu>(u"mnuFile_Recent"_s);
    emit recent->aboutToShow();
    return recent->actions().value(index);
}

QString Menu(const QTemporaryDir &dir, int number)
{
    const QString path = dir.filePath(u"menu%1.hmu"_s.arg(number));
    if (!QFile::exists(path))
        SaveMenuFile(path, testsupport::Doc(u"Menu%1"_s.arg(number), u"0"_s, u"0"_s));
    return path;
}

} // namespace

class TestRecentFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QSettings().remove(u"recent-files"_s); }

    void emptyAtFirst();
    void lastEightReadOrWrittenNewestFirst();
    void filesGoneAreDropped();
    void keptBetweenRuns();
    void choosingOneOpensIt_data();
    void choosingOneOpensIt();
};

void TestRecentFiles::emptyAtFirst()
{
    Window w;
    QCOMPARE(Entries(w), QStringList{u"(Нет файлов)"_s});
}

// Ten files opened, one of them saved again and one saved as a new file:
// the eight last, numbered for the keyboard.
void TestRecentFiles::lastEightReadOrWrittenNewestFirst()
{
    QTemporaryDir dir;
    Window w;
    for (int i = 1; i <= 10; ++i)
        QVERIFY(w.main->openMenuFile(Menu(dir, i)));
    w.dialogs.fileAnswers = {Menu(dir, 4), dir.filePath(u"new.hmu"_s)};
    w.press(Qt::Key_F12);
    w.press(Qt::Key_F12);

    QStringList expected = {u"&1 "_s + dir.filePath(u"new.hmu"_s), u"&2 "_s + Menu(dir, 4)};
    for (int i = 10, n = 3; n <= 8; --i, ++n)
        expected << u"&%1 "_s.arg(n) + Menu(dir, i);
    QCOMPARE(Entries(w), expected);
}

void TestRecentFiles::filesGoneAreDropped()
{
    QTemporaryDir dir;
    Window w;
    for (int i = 1; i <= 3; ++i)
        QVERIFY(w.main->openMenuFile(Menu(dir, i)));
    QVERIFY(QFile::remove(Menu(dir, 2)));
    QVERIFY(QFile::remove(Menu(dir, 1)));
    QCOMPARE(Entries(w), QStringList{u"&1 "_s + Menu(dir, 3)});
    QCOMPARE(QSettings().value(u"recent-files/paths"_s).toStringList(), QStringList{Menu(dir, 3)});
}

void TestRecentFiles::keptBetweenRuns()
{
    QTemporaryDir dir;
    {
        Window w;
        QVERIFY(w.main->openMenuFile(Menu(dir, 1)));
    }
    Window w;
    QCOMPARE(Entries(w), QStringList{u"&1 "_s + Menu(dir, 1)});
}

// With unsaved changes, choosing a file asks first, as Open does; the file
// then opens as by Open, and the open dialog shows it next.
void TestRecentFiles::choosingOneOpensIt_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("opens");

    QTest::newRow("nothing to save") << false << QMessageBox::Cancel << true;
    QTest::newRow("changes dropped") << true << QMessageBox::No << true;
    QTest::newRow("cancelled") << true << QMessageBox::Cancel << false;
}

void TestRecentFiles::choosingOneOpensIt()
{
    QFETCH(bool, modified);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, opens);

    QTemporaryDir dir;
    Window w;
    QVERIFY(w.main->openMenuFile(Menu(dir, 1)));
    QVERIFY(w.main->openMenuFile(Menu(dir, 2)));
    if (modified)
        QTest::keyClicks(w.edit(u"t_MenuNAME_ID"_s), u"X"_s);
    w.dialogs.confirmAnswers = {answer};

    Entry(w, 1)->trigger();

    QCOMPARE(w.dialogs.questions.size(), modified ? 1 : 0);
    QCOMPARE(w.edit(u"t_MenuNAME_ID"_s)->text(),
             opens ? u"Menu1"_s : u"Menu2"_s + (modified ? u"X"_s : QString()));
    QCOMPARE(w.main->isModified(), !opens);
    QVERIFY(w.dialogs.fileRequests.isEmpty());
    if (opens) {
        QCOMPARE(w.main->documentPath(), QString());
        w.press(QKeyCombination(Qt::ControlModifier, Qt::Key_O));
        QCOMPARE(w.dialogs.fileRequests.value(0).fileName, Menu(dir, 1));
    }
    w.main->setModified(false);
}

QTEST_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"

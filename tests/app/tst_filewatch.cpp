// The document's file changed on disk by another program: the window asks
// before a save would replace that program's work, and tells of the change
// while it waits, offering to read the file again.

#include "windowfixture.h"

#include "app/filenotice.h"
#include "document/menufile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using WindowAction = std::function<void(Window &w, const QString &file)>;
using DiskAction = std::function<void(const QString &file)>;

MenuDocument Theirs()
{
    return testsupport::Doc(u"Theirs"_s, u"5"_s, u"5"_s,
                            {u"Their page   {theirs.html}"_s, u"Another   {another.html}"_s});
}

QString ReplaceQuestion(const QString &file)
{
    return u"Файл изменен другой программой после того, как был открыт или сохранен здесь:\r\n"_s
        + file + u"\r\nЕсли сохранить, эти изменения будут заменены. Сохранить?"_s;
}

QString NameIn(const QString &file)
{
    MenuDocument document;
    return LoadMenuFile(file, &document) ? document.NAME_ID : u"<unreadable>"_s;
}

// Another program writes the file in place, as a plain editor does. (Their
// menu is longer than any the tests save, so the size tells even where the
// file system's clock is coarse.)
void Rewrite(const QString &file)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(u"theirs.hmu"_s);
    QVERIFY(SaveMenuFile(fresh, Theirs()));
    QVERIFY(testsupport::WriteFile(file, testsupport::ReadFile(fresh)));
}

// Another program saves safely: a new file renamed over the old one.
void Replace(const QString &file)
{
    const QString fresh = file + u".new"_s;
    QVERIFY(SaveMenuFile(fresh, Theirs()));
    QVERIFY(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(file).constData())
            == 0);
}

FileNotice *Notice(const Window &w)
{
    return w.main->findChild<FileNotice *>();
}

bool NoticeShown(const Window &w)
{
    return Notice(w) && Notice(w)->isVisible();
}

// A window whose document was saved as menu.hmu (so Save writes there).
struct SavedWindow
{
    QTemporaryDir dir;
    QString file = dir.filePath(u"menu.hmu"_s);
    Window w;

    SavedWindow()
    {
        w.addElement(u"Home"_s, u"index.html"_s);
        w.dialogs.fileAnswers = {file};
        w.press(Qt::Key_F12);
    }
};

} // namespace

Q_DECLARE_METATYPE(WindowAction)
Q_DECLARE_METATYPE(DiskAction)

class TestFileWatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void saveAsksBeforeReplacingOthersWork_data();
    void saveAsksBeforeReplacingOthersWork();
    void noticeWhileIdle_data();
    void noticeWhileIdle();
    void noticeOncePerChange();
    void readAgain_data();
    void readAgain();
    void ownSavesAreNoChange();
};

// The file was saved here, then changed by another program, then the
// document edited and written again: each way of writing it asks first.
// Yes writes; No writes nothing and keeps the changes unsaved.
void TestFileWatch::saveAsksBeforeReplacingOthersWork_data()
{
    QTest::addColumn<DiskAction>("meanwhile");
    QTest::addColumn<WindowAction>("save");
    QTest::addColumn<bool>("answer");

    const WindowAction save = [](Window &w, const QString &) {
        w.press(QKeyCombination(Qt::ControlModifier, Qt::Key_S));
    };
    const WindowAction saveAs = [](Window &w, const QString &file) {
        w.dialogs.fileAnswers = {file};
        w.press(Qt::Key_F12);
    };
    const WindowAction close = [](Window &w, const QString &) {
        w.dialogs.confirmAnswers = {QMessageBox::Yes};
        w.main->close();
    };
    QTest::newRow("Save, rewritten, yes") << DiskAction(Rewrite) << save << true;
    QTest::newRow("Save, rewritten, no") << DiskAction(Rewrite) << save << false;
    QTest::newRow("Save As the same file, replaced, yes") << DiskAction(Replace) << saveAs << true;
    QTest::newRow("Save As the same file, replaced, no") << DiskAction(Replace) << saveAs << false;
    QTest::newRow("closing, Yes to saving, replaced, yes") << DiskAction(Replace) << close << true;
    QTest::newRow("closing, Yes to saving, rewritten, no") << DiskAction(Rewrite) << close << false;
}

void TestFileWatch::saveAsksBeforeReplacingOthersWork()
{
    QFETCH(DiskAction, meanwhile);
    QFETCH(WindowAction, save);
    QFETCH(bool, answer);

    SavedWindow saved;
    Window &w = saved.w;
    meanwhile(saved.file);
    QTest::keyClicks(w.edit(u"t_MenuNAME_ID"_s), u"X"_s);
    w.dialogs.questions.clear();
    w.dialogs.askAnswers = {answer};

    save(w, saved.file);

    QVERIFY(w.dialogs.questions.contains(ReplaceQuestion(saved.file)));
    QCOMPARE(NameIn(saved.file), answer ? u"Menu1X"_s : u"Theirs"_s);
    QCOMPARE(w.main->isModified(), !answer);
    QVERIFY(w.dialogs.errors.isEmpty());
    w.main->setModified(false);
}

// Changed on disk while the window waits: a bar says so, with the file's
// name, and offers to read it again where there is a file to read.
void TestFileWatch::noticeWhileIdle_data()
{
    QTest::addColumn<DiskAction>("meanwhile");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("canReload");

    QTest::newRow("rewritten") << DiskAction(Rewrite)
                               << u"Файл «menu.hmu» изменен другой программой."_s << true;
    QTest::newRow("replaced") << DiskAction(Replace)
                              << u"Файл «menu.hmu» изменен другой программой."_s << true;
    QTest::newRow("removed") << DiskAction([](const QString &file) {
        QVERIFY(QFile::remove(file));
    }) << u"Файл «menu.hmu» удален или перемещен другой программой."_s
                             << false;
}

void TestFileWatch::noticeWhileIdle()
{
    QFETCH(DiskAction, meanwhile);
    QFETCH(QString, text);
    QFETCH(bool, canReload);

    SavedWindow saved;
    Window &w = saved.w;
    QVERIFY(!NoticeShown(w));
    meanwhile(saved.file);
    QTRY_VERIFY(NoticeShown(w));
    QCOMPARE(Notice(w)->text(), text);
    QCOMPARE(w.get<QPushButton>(u"FileNoticeReload"_s)->isVisible(), canReload);
    // It never takes the focus from what the user was doing.
    QVERIFY(!Notice(w)->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(w.dialogs.questions.isEmpty());
    // The window's controls keep their size below it.
    QCOMPARE(w.get<QWidget>(u"centralwidget"_s)->size(), QSize(360, 344));
}

// Hidden, it stays hidden until the file changes again.
void TestFileWatch::noticeOncePerChange()
{
    SavedWindow saved;
    Window &w = saved.w;
    Rewrite(saved.file);
    QTRY_VERIFY(NoticeShown(w));
    w.click(u"FileNoticeHide"_s);
    QVERIFY(!NoticeShown(w));
    w.main->checkFileOnDisk();
    QTest::qWait(300);
    QVERIFY(!NoticeShown(w));

    Replace(saved.file);
    QTRY_VERIFY(NoticeShown(w));
}

// "Прочитать снова" shows the file as it is now, with Save still writing
// there; over unsaved changes only after asking.
void TestFileWatch::readAgain_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("read");

    QTest::newRow("no changes") << false << QList<bool>() << true;
    QTest::newRow("unsaved changes, yes") << true << QList<bool>{true} << true;
    QTest::newRow("unsaved changes, no") << true << QList<bool>{false} << false;
}

void TestFileWatch::readAgain()
{
    QFETCH(bool, modified);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, read);

    SavedWindow saved;
    Window &w = saved.w;
    if (modified)
        QTest::keyClicks(w.edit(u"t_LEFT"_s), u"1"_s);
    Replace(saved.file);
    QTRY_VERIFY(NoticeShown(w));
    w.dialogs.askAnswers = answers;

    w.click(u"FileNoticeReload"_s);

    QCOMPARE(w.dialogs.questions.size(), answers.size());
    QCOMPARE(w.edit(u"t_MenuNAME_ID"_s)->text(), read ? u"Theirs"_s : u"Menu1"_s);
    QCOMPARE(w.main->isModified(), !read);
    QCOMPARE(NoticeShown(w), !read);
    QCOMPARE(w.main->documentPath(), saved.file);
    if (read) {
        QVERIFY(!w.action(u"mnuEdit_Undo"_s)->isEnabled());
        // What was read is what is on disk: Save asks nothing.
        QTest::keyClicks(w.edit(u"t_LEFT"_s), u"2"_s);
        w.dialogs.questions.clear();
        w.press(QKeyCombination(Qt::ControlModifier, Qt::Key_S));
        QVERIFY(w.dialogs.questions.isEmpty());
        QCOMPARE(NameIn(saved.file), u"Theirs"_s);
    }
    w.main->setModified(false);
}

// The window's own writes of the file, in place or renamed into it, are no
// change by another program.
void TestFileWatch::ownSavesAreNoChange()
{
    SavedWindow saved;
    Window &w = saved.w;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClicks(w.edit(u"t_TOP"_s), u"1"_s);
        w.press(QKeyCombination(Qt::ControlModifier, Qt::Key_S));
    }
    w.dialogs.fileAnswers = {saved.file};
    w.press(Qt::Key_F12);
    QTest::qWait(300);
    QVERIFY(!NoticeShown(w));
    QVERIFY(w.dialogs.questions.isEmpty());
    QCOMPARE(NameIn(saved.file), u"Menu1"_s);
}

QTEST_MAIN(TestFileWatch)
#include "tst_filewatch.moc"

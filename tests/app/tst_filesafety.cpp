// The window's side of never losing a user's work: Create-menu refuses to
// write a web file over a menu file, the classic files are not written for a
// name they cannot carry unless the user says so, a file that is no menu is
// refused with its reason, limits are reported in the error box, and so are
// another user's links in shared folders and a file another save is writing.

#include "windowfixture.h"
#ifdef Q_OS_UNIX
#include "../common/faultfixtures.h"
#endif

#include "document/menufile.h"
#include "shell/shelllaunch.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace Qt::StringLiterals;

class TestFileSafety : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void createMenuRefusesAMenuFileTarget_data();
    void createMenuRefusesAMenuFileTarget();
    void classicNamesAreQuestioned_data();
    void classicNamesAreQuestioned();
    void openRefusesWhatIsNoMenu_data();
    void openRefusesWhatIsNoMenu();
    void saveOverTheFileSizeLimit();
    void sharedFolderLinks_data();
    void sharedFolderLinks();
    void saveWhileAnotherSaveWrites();
};

void TestFileSafety::createMenuRefusesAMenuFileTarget_data()
{
    QTest::addColumn<QString>("target"); // in the document's folder

    QTest::newRow("the document's own file") << u"site.hmu"_s;
    QTest::newRow("another menu file") << u"other.HMU"_s;
    QTest::newRow("a script that holds a menu") << u"copy.js"_s;
#ifdef Q_OS_UNIX
    QTest::newRow("a hard link to the document's own file") << u"linked.js"_s;
#endif
}

// Refused as Create-menu's write failure: the box names the file and why,
// the file keeps its bytes, and the dialogs after it are not shown.
void TestFileSafety::createMenuRefusesAMenuFileTarget()
{
    QFETCH(QString, target);
    QTemporaryDir dir;
    const QString menu = dir.filePath(u"site.hmu"_s);
    const QString other = dir.filePath(u"other.HMU"_s);
    QVERIFY(SaveMenuFile(menu, testsupport::ExampleMenu()));
    QVERIFY(SaveMenuFile(other, testsupport::ExampleMenu()));
    QVERIFY(QFile::copy(other, dir.filePath(u"copy.js"_s)));
#ifdef Q_OS_UNIX
    QCOMPARE(link(QFile::encodeName(menu).constData(),
                  QFile::encodeName(dir.filePath(u"linked.js"_s)).constData()),
             0);
#endif
    const QByteArray before = testsupport::ReadFile(dir.filePath(target));

    Window w;
    QVERIFY(w.main->openMenuFile(menu));
    w.dialogs.fileAnswers = {dir.filePath(target), dir.filePath(u"site.css"_s)};
    w.press(Qt::Key_F9);
    QCOMPARE(w.dialogs.errors,
             QStringList{u"Невозможно записать файл\r\n"_s
                         + QDir::toNativeSeparators(dir.filePath(target))
                         + u"\r\nВеб-файл не может заменить файл меню"_s});
    QCOMPARE(w.dialogs.fileRequests.size(), 1);
    QCOMPARE(testsupport::ReadFile(dir.filePath(target)), before);
    QVERIFY(!QFileInfo::exists(dir.filePath(u"site.css"_s)));
}

void TestFileSafety::classicNamesAreQuestioned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("modern");
    QTest::addColumn<QString>("why"); // empty: no question

    QTest::newRow("an identifier") << u"Menu1"_s << false << QString();
    QTest::newRow("not an identifier")
        << u"main-menu"_s << false << u"не может быть именем в сценарии JavaScript"_s;
    QTest::newRow("a reserved word")
        << u"class"_s << false << u"— зарезервированное слово JavaScript"_s;
    QTest::newRow("s + name a reserved word")
        << u"uper"_s << false << u"даёт зарезервированное слово «super»"_s;
    QTest::newRow("a property of the window") << u"top"_s << false << u"совпадает с именем «top»"_s;
    QTest::newRow("any name in the modern files") << u"main-menu"_s << true << QString();
}

// Asked before anything is written, for Create-menu and for the preview; "No"
// writes nothing, "Yes" goes on as before.
void TestFileSafety::classicNamesAreQuestioned()
{
    QFETCH(QString, name);
    QFETCH(bool, modern);
    QFETCH(QString, why);
    QSettings().clear();
    QTemporaryDir dir;
    QStringList opened;
    SetUrlLauncher([&opened](const QUrl &url, const LaunchDone &done) {
        opened << url.toString();
        if (done)
            done(true);
    });
    Window w;
    if (modern)
        w.action(u"mnuFile_ModernProfile"_s)->trigger();
    w.edit(u"t_MenuNAME_ID"_s)->setText(name);
    w.addElement(u"Home"_s, u"index.html"_s);

    for (const bool answer : {false, true}) {
        w.dialogs.questions.clear();
        w.dialogs.askAnswers = {answer, answer};
        w.dialogs.fileAnswers = {dir.filePath(u"m.js"_s)};
        w.press(Qt::Key_F9);
        w.press(Qt::Key_F5);
        const bool asked = !why.isEmpty();
        const bool writes = !asked || answer;
        if (asked) {
            QCOMPARE(w.dialogs.questions.size(), 2);
            QVERIFY2(w.dialogs.questions.first().startsWith(u"Имя меню «"_s + name + u"» "_s),
                     qPrintable(w.dialogs.questions.first()));
            QVERIFY2(w.dialogs.questions.first().contains(why),
                     qPrintable(w.dialogs.questions.first()));
            QVERIFY(w.dialogs.questions.first().contains(u"не будет работать в браузере"_s));
        } else {
            QVERIFY(w.dialogs.questions.isEmpty());
        }
        QCOMPARE(QFileInfo::exists(dir.filePath(u"m.js"_s)), writes);
        QCOMPARE(opened.size(), writes ? 1 : 0);
        opened.clear();
        QFile::remove(dir.filePath(u"m.js"_s));
        w.dialogs.fileAnswers.clear();
    }
    QCOMPARE(w.dialogs.errors, QStringList());
    SetUrlLauncher({});
    w.main->setModified(false);
}

void TestFileSafety::openRefusesWhatIsNoMenu_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size"); // grown to this size (sparse) when larger
    QTest::addColumn<QString>("reason");

    QTest::newRow("an empty file") << QByteArray() << qint64(0) << u"Это не файл меню"_s;
    QTest::newRow("binary data") << QByteArray("\x7f"
                                               "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                                               16)
                                 << qint64(0) << u"Это не файл меню"_s;
    QTest::newRow("text without the keys")
        << QByteArray("Dear diary,\r\ntoday I wrote no menu.\r\n") << qint64(0)
        << u"Это не файл меню"_s;
    QTest::newRow("over the size limit")
        << QByteArray("NAME_ID=Huge\r\nLEFT=0\r\nTOP=0\r\n") << MenuFileSizeLimit + 1
        << u"Файл слишком большой для файла меню"_s;
}

// The open error box with its reason; the document on screen stays as it
// was, unsaved changes included.
void TestFileSafety::openRefusesWhatIsNoMenu()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"odd.hmu"_s);
    QVERIFY(testsupport::WriteFile(path, bytes));
    if (size > bytes.size())
        QVERIFY(QFile(path).resize(size));

    Window w;
    w.addElement(u"Home"_s, u"index.html"_s);
    w.dialogs.confirmAnswers = {QMessageBox::No};
    w.dialogs.fileAnswers = {path};
    w.press(QKeyCombination(Qt::ControlModifier, Qt::Key_O));
    QCOMPARE(w.dialogs.errors,
             QStringList{u"Невозможно открыть файл\r\n"_s + QDir::toNativeSeparators(path)
                         + u"\r\n"_s + reason});
    QCOMPARE(w.rows(), QStringList{u"Home   {index.html}"_s});
    QCOMPARE(w.edit(u"t_MenuNAME_ID"_s)->text(), u"Menu1"_s);
}

// A save beyond the process's file size limit is a failed save with its
// reason, not the end of the program; the changes still count as unsaved.
void TestFileSafety::saveOverTheFileSizeLimit()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString path = dir.filePath(u"big.hmu"_s);
    Window w;
    for (int i = 0; i < 200; ++i)
        w.addElement(u"Item "_s + QString::number(i), u"page.html"_s);

    struct rlimit saved;
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    struct rlimit tight = saved;
    tight.rlim_cur = 1024;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &tight) == 0);
    w.dialogs.fileAnswers = {path};
    w.press(Qt::Key_F12);
    setrlimit(RLIMIT_FSIZE, &saved);

    QCOMPARE(w.dialogs.errors,
             QStringList{u"Невозможно сохранить файл\r\n"_s + QDir::toNativeSeparators(path)
                         + u"\r\nФайл слишком большой"_s});
    QVERIFY(w.main->isModified());
    QVERIFY(!QFileInfo::exists(path));
    w.main->setModified(false);
#else
    QSKIP("file size limits are a Unix facility");
#endif
}

void TestFileSafety::sharedFolderLinks_data()
{
    QTest::addColumn<bool>("saving"); // Save As, else Create-menu
    QTest::addColumn<bool>("dangling");

    QTest::newRow("Save As through another user's link") << true << false;
    QTest::newRow("Save As through another user's dangling link") << true << true;
    QTest::newRow("Create-menu through another user's link") << false << false;
}

// Another user's link in a shared folder is refused with its reason, and the
// file it points to is left alone (none is made for a dangling one). A save
// that failed leaves the changes unsaved.
void TestFileSafety::sharedFolderLinks()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, saving);
    QFETCH(bool, dangling);
    faults::SharedLinkCase input = faults::SharedLinkCases().at(dangling ? 2 : 0);
    input.protectedSymlinks = -1;
    faults::FaultSandbox sandbox;
    QVERIFY(sandbox.isValid());
    faults::SharedLink made;
    MAKE_OR_SKIP(faults::MakeSharedLink(sandbox, input, saving ? u"x.hmu"_s : u"x.js"_s, &made));

    Window w;
    w.addElement(u"Home"_s, u"index.html"_s);
    w.dialogs.fileAnswers = {made.path};
    w.press(saving ? QKeyCombination(Qt::Key_F12) : QKeyCombination(Qt::Key_F9));

    QCOMPARE(w.dialogs.errors,
             QStringList{
                 (saving ? u"Невозможно сохранить файл\r\n"_s : u"Невозможно записать файл\r\n"_s)
                 + QDir::toNativeSeparators(made.path)
                 + u"\r\nСимволическая ссылка другого пользователя в общей папке"_s});
    QCOMPARE(w.main->isModified(), true);
    const QString wrong = faults::SharedLinkOutcome(made, input);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    w.main->setModified(false);
#else
    QSKIP("shared folders with sticky bits are a Unix facility");
#endif
}

// Saving a menu file with two names while another save holds it: after a
// bounded wait the save fails with its reason and the file keeps its bytes.
void TestFileSafety::saveWhileAnotherSaveWrites()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString path = dir.filePath(u"site.hmu"_s);
    QVERIFY(SaveMenuFile(path, testsupport::ExampleMenu()));
    QCOMPARE(link(QFile::encodeName(path).constData(),
                  QFile::encodeName(dir.filePath(u"copy.hmu"_s)).constData()),
             0);
    const QByteArray before = testsupport::ReadFile(path);
    Window w;
    QVERIFY(w.main->openMenuFile(path));
    w.addElement(u"About"_s, u"about.html"_s);
    const faults::HeldLock lock(path);
    QVERIFY(lock.held());

    w.dialogs.fileAnswers = {path}; // (Save after Open asks for the name)
    w.press(QKeyCombination(Qt::ControlModifier, Qt::Key_S));

    QCOMPARE(w.dialogs.errors,
             QStringList{u"Невозможно сохранить файл\r\n"_s + QDir::toNativeSeparators(path)
                         + u"\r\nФайл сейчас записывается другой программой; повторите позже"_s});
    QVERIFY(w.main->isModified());
    QCOMPARE(testsupport::ReadFile(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{u"copy.hmu"_s, u"site.hmu"_s}));
    w.main->setModified(false);
#else
    QSKIP("needs a POSIX system");
#endif
}

QTEST_MAIN(TestFileSafety)
#include "tst_filesafety.moc"

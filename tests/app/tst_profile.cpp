// The web files' profile in the window: the File menu's choice decides what
// Create-menu and the preview write, and is kept between runs.

#include "windowfixture.h"

#include "generate/modern/modernprofile.h"
#include "shell/shelllaunch.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

using namespace Qt::StringLiterals;

// Drives the File menu's checkable profile item in a real window and checks three effects: the
// item's state, the bytes of the written files and the stored setting. The tests share no fields;
// what could pass between them is the settings store and the URL launcher, so init() empties the
// first and cleanup() resets the second. Triggering the item toggles it, so each test relies on
// starting from cleared settings.
class TestProfile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // previewFollowsTheProfile() ends with the item switched on; without this a later run could
    // start from that choice.
    void init() { QSettings().clear(); }
    // Runs even after a failed check, dropping the launcher that refers to a test's local
    // variable.
    void cleanup() { SetUrlLauncher({}); }

    void classicUntilChosen();
    void chosenProfileWritesItsFilesAndIsKept();
    void previewFollowsTheProfile();
};

void TestProfile::classicUntilChosen()
{
    Window w;
    QVERIFY(!w.action(u"mnuFile_ModernProfile"_s)->isChecked());
    const QStringList items = [&w] {
        QStringList texts;
        for (const QAction *item : w.get<QMenu>(u"mnuFile"_s)->actions())
            texts << item->objectName();
        return texts;
    }();
    // Right under the command it changes.
    QCOMPARE(items.indexOf(u"mnuFile_ModernProfile"_s), items.indexOf(u"mnuFile_CreateMenu"_s) + 1);
}

void TestProfile::chosenProfileWritesItsFilesAndIsKept()
{
    QTemporaryDir dir;
    {
        // This window is destroyed at the closing brace, so the choice has to outlive it to reach
        // the next one.
        Window w;
        w.action(u"mnuFile_ModernProfile"_s)->trigger();
        QVERIFY(w.action(u"mnuFile_ModernProfile"_s)->isChecked());
        w.main->setModified(false);
    }

    Window w;
    QVERIFY2(w.action(u"mnuFile_ModernProfile"_s)->isChecked(), "the choice was not kept");
    w.addElement(u"Home"_s, u"index.html"_s);
    // The order matters: markup, style sheet, behaviour.
    w.dialogs.fileAnswers = {dir.filePath(u"m.js"_s), dir.filePath(u"m.css"_s),
                             dir.filePath(u"m-behaviour.js"_s)};
    w.press(Qt::Key_F9);
    QCOMPARE(w.dialogs.errors, QStringList());
    MenuDocument document;
    document.elements = w.rows();
    QCOMPARE(testsupport::ReadFile(dir.filePath(u"m.js"_s)), ModernMarkupScriptBytes(document));
    QCOMPARE(testsupport::ReadFile(dir.filePath(u"m.css"_s)), ModernStyleSheetBytes());
    QCOMPARE(testsupport::ReadFile(dir.filePath(u"m-behaviour.js"_s)),
             ModernBehaviourScriptBytes());
    // The menu file knows nothing of it.
    QVERIFY(w.main->isModified());

    // Back to classic, also for the next run.
    w.action(u"mnuFile_ModernProfile"_s)->trigger();
    QCOMPARE(QSettings().value(u"web-files/profile"_s).toString(), u"classic"_s);
    w.main->setModified(false);
}

void TestProfile::previewFollowsTheProfile()
{
    QString opened;
    SetUrlLauncher([&opened](const QUrl &url, const LaunchDone &done) {
        opened = url.toLocalFile();
        done(true);
    });
    Window w;
    w.action(u"mnuFile_ModernProfile"_s)->trigger();
    w.addElement(u"Home"_s, u"index.html"_s);
    w.press(Qt::Key_F5);
    QVERIFY(!opened.isEmpty());
    QVERIFY2(testsupport::ReadFile(opened).startsWith("<!DOCTYPE html>"),
             testsupport::ReadFile(opened).constData());
    w.main->setModified(false);
}

QTEST_MAIN(TestProfile)
#include "tst_profile.moc"

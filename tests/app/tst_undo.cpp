// Undo and redo of the document's edits in the main window: each command,
// typing in the header edits, the keys, the Edit menu's state, and Modified
// following the history back to the saved state.

#include "windowfixture.h"

#include "document/menufile.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using WindowAction = std::function<void(Window &w)>;

const QString Undo = u"mnuEdit_Undo"_s;
const QString Redo = u"mnuEdit_Redo"_s;

// What the document shows, for comparing before and after.
QStringList Shown(const Window &w)
{
    return w.rows() << u"NAME_ID="_s + w.edit(u"t_MenuNAME_ID"_s)->text()
                    << u"LEFT="_s + w.edit(u"t_LEFT"_s)->text()
                    << u"TOP="_s + w.edit(u"t_TOP"_s)->text();
}

// A window showing A, B, C read from a file: a history of its own, empty.
struct OpenedWindow
{
    QTemporaryDir dir;
    Window w;

    OpenedWindow()
    {
        const QString path = dir.filePath(u"menu.hmu"_s);
        SaveMenuFile(path,
                     testsupport::Doc(u"Menu1"_s, u"0"_s, u"0"_s,
                                      {u"A   {a}"_s, u"B   {b}"_s, u"C   {c}"_s}));
        w.main->openMenuFile(path);
    }
};

void Type(Window &w, const QString &editName, const QString &text)
{
    QLineEdit *edit = w.edit(editName);
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->end(false);
    TypeText(edit, text);
}

} // namespace

Q_DECLARE_METATYPE(WindowAction)

class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    void editMenu();
    void eachCommand_data();
    void eachCommand();
    void typingIsOneStepPerEdit();
    void undoKeysInTheEdits();
    void newAndOpenStartANewHistory();
    void deleteWithNothingSelectedHasNothingToUndo();
    void modifiedFollowsTheSavedState();
};

// "Правка" after "Файл", its two items with their keys, both disabled while
// there is nothing to undo or redo.
void TestUndo::editMenu()
{
    Window w;
    const QList<QAction *> bar = w.get<QMenuBar>(u"MainMenu1"_s)->actions();
    QCOMPARE(bar.size(), 2);
    QCOMPARE(bar.at(0)->menu(), w.get<QMenu>(u"mnuFile"_s));
    QCOMPARE(bar.at(1)->menu(), w.get<QMenu>(u"mnuEdit"_s));
    QCOMPARE(bar.at(1)->text(), u"Правка"_s);
    QCOMPARE(w.get<QMenu>(u"mnuEdit"_s)->actions(),
             (QList<QAction *>{w.action(Undo), w.action(Redo)}));
    QCOMPARE(w.action(Undo)->text(), u"Отменить"_s);
    QCOMPARE(w.action(Undo)->shortcuts(), QList<QKeySequence>{QKeySequence(u"Ctrl+Z"_s)});
    QCOMPARE(w.action(Redo)->text(), u"Повторить"_s);
    QCOMPARE(w.action(Redo)->shortcuts(),
             (QList<QKeySequence>{QKeySequence(u"Ctrl+Shift+Z"_s), QKeySequence(u"Ctrl+Y"_s)}));
    QVERIFY(!w.action(Undo)->isEnabled());
    QVERIFY(!w.action(Redo)->isEnabled());
}

// Each edit of the document on a freshly opened menu: undone with Ctrl+Z
// back to the file's state, unmodified, then redone with a redo key. Neither
// picks an element into the entry edits.
void TestUndo::eachCommand_data()
{
    QTest::addColumn<WindowAction>("edit");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QKeySequence>("redoKey");

    const QString a = u"A   {a}"_s, b = u"B   {b}"_s, c = u"C   {c}"_s;
    const QStringList header = {u"NAME_ID=Menu1"_s, u"LEFT=0"_s, u"TOP=0"_s};
    const QKeySequence shiftZ(u"Ctrl+Shift+Z"_s);
    const QKeySequence y(u"Ctrl+Y"_s);

    QTest::newRow("add") << WindowAction([](Window &w) { w.addElement(u"D"_s, u"d"_s); })
                         << (QStringList{a, b, c, u"D   {d}"_s} + header) << shiftZ;
    QTest::newRow("change") << WindowAction([](Window &w) {
        w.clickRow(1);
        w.edit(u"t_Menu"_s)->setText(u"Start"_s);
        w.click(u"btn_Modify"_s);
    }) << (QStringList{a, u"Start   {b}"_s, c} + header)
                            << y;
    QTest::newRow("move up") << WindowAction([](Window &w) {
        w.clickRow(2);
        w.click(u"btn_Upper"_s);
    }) << (QStringList{a, c, b} + header)
                             << shiftZ;
    QTest::newRow("move down") << WindowAction([](Window &w) {
        w.clickRow(0);
        w.click(u"btn_Downer"_s);
    }) << (QStringList{b, a, c} + header)
                               << y;
    QTest::newRow("delete") << WindowAction([](Window &w) {
        w.clickRow(1);
        w.click(u"btn_Delete"_s);
    }) << (QStringList{a, c} + header)
                            << shiftZ;
    QTest::newRow("name") << WindowAction([](Window &w) { Type(w, u"t_MenuNAME_ID"_s, u"Top"_s); })
                          << QStringList{a, b, c, u"NAME_ID=Menu1Top"_s, u"LEFT=0"_s, u"TOP=0"_s}
                          << y;
    QTest::newRow("LEFT") << WindowAction([](Window &w) { Type(w, u"t_LEFT"_s, u"px"_s); })
                          << QStringList{a, b, c, u"NAME_ID=Menu1"_s, u"LEFT=0px"_s, u"TOP=0"_s}
                          << shiftZ;
    QTest::newRow("TOP set by the program")
        << WindowAction([](Window &w) { w.edit(u"t_TOP"_s)->setText(u"20"_s); })
        << QStringList{a, b, c, u"NAME_ID=Menu1"_s, u"LEFT=0"_s, u"TOP=20"_s} << y;
}

void TestUndo::eachCommand()
{
    QFETCH(WindowAction, edit);
    QFETCH(QStringList, after);
    QFETCH(QKeySequence, redoKey);

    OpenedWindow opened;
    Window &w = opened.w;
    const QStringList before = Shown(w);
    QVERIFY(!w.action(Undo)->isEnabled());

    edit(w);
    QCOMPARE(Shown(w), after);
    QVERIFY(w.main->isModified());
    QVERIFY(w.action(Undo)->isEnabled());
    QVERIFY(!w.action(Redo)->isEnabled());
    const QString caption = w.edit(u"t_Menu"_s)->text();
    const QString link = w.edit(u"t_Link"_s)->text();

    w.press(QKeyCombination(Qt::ControlModifier, Qt::Key_Z));
    QCOMPARE(Shown(w), before);
    QVERIFY(!w.main->isModified());
    QVERIFY(!w.action(Undo)->isEnabled());
    QVERIFY(w.action(Redo)->isEnabled());

    QTest::keySequence(QApplication::focusWidget(), redoKey);
    QCOMPARE(Shown(w), after);
    QVERIFY(w.main->isModified());
    QVERIFY(!w.action(Redo)->isEnabled());

    QCOMPARE(w.edit(u"t_Menu"_s)->text(), caption);
    QCOMPARE(w.edit(u"t_Link"_s)->text(), link);
    QVERIFY(w.dialogs.questions.isEmpty());
    w.main->setModified(false);
}

// Typing in one header edit is one step, until the focus leaves it.
void TestUndo::typingIsOneStepPerEdit()
{
    OpenedWindow opened;
    Window &w = opened.w;
    QLineEdit *name = w.edit(u"t_MenuNAME_ID"_s);
    QLineEdit *left = w.edit(u"t_LEFT"_s);

    Type(w, u"t_MenuNAME_ID"_s, u"ab"_s);
    QTest::keyClick(name, Qt::Key_Backspace);
    QCOMPARE(name->text(), u"Menu1a"_s);
    w.action(Undo)->trigger();
    QCOMPARE(name->text(), u"Menu1"_s);
    QVERIFY(!w.action(Undo)->isEnabled());

    Type(w, u"t_MenuNAME_ID"_s, u"x"_s);
    QTest::keyClick(name, Qt::Key_Tab);
    QTRY_VERIFY(left->hasFocus());
    Type(w, u"t_LEFT"_s, u"1"_s);
    Type(w, u"t_MenuNAME_ID"_s, u"y"_s);
    QCOMPARE(name->text(), u"Menu1xy"_s);
    QCOMPARE(left->text(), u"01"_s);

    w.action(Undo)->trigger();
    QCOMPARE(name->text(), u"Menu1x"_s);
    w.action(Undo)->trigger();
    QCOMPARE(left->text(), u"0"_s);
    QCOMPARE(name->text(), u"Menu1x"_s);
    w.action(Undo)->trigger();
    QCOMPARE(name->text(), u"Menu1"_s);
    QVERIFY(!w.action(Undo)->isEnabled());
    QVERIFY(!w.main->isModified());
}

// In a header edit, whose text is part of the document, the undo and redo
// keys take back the document's steps. In the caption and link edits they
// take back the edit's own typing first, then the document's steps.
void TestUndo::undoKeysInTheEdits()
{
    OpenedWindow opened;
    Window &w = opened.w;
    w.addElement(u"D"_s, u"d"_s);
    Type(w, u"t_TOP"_s, u"5"_s);

    QLineEdit *top = w.edit(u"t_TOP"_s);
    QTest::keyClick(top, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(top->text(), u"0"_s);
    QTest::keyClick(top, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.rows().size(), 3);
    QTest::keyClick(top, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w.rows().size(), 4);
    QTest::keyClick(top, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(top->text(), u"05"_s);

    QLineEdit *caption = w.edit(u"t_Menu"_s);
    Type(w, u"t_Menu"_s, u"Ho"_s);
    QTest::keyClick(caption, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(caption->text() != u"DHo"_s);
    QCOMPARE(top->text(), u"05"_s);
    while (caption->isUndoAvailable())
        QTest::keyClick(caption, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(top->text(), u"05"_s);
    QTest::keyClick(caption, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(top->text(), u"0"_s);
    w.main->setModified(false);
}

void TestUndo::newAndOpenStartANewHistory()
{
    OpenedWindow opened;
    Window &w = opened.w;
    w.addElement(u"D"_s, u"d"_s);
    w.dialogs.confirmAnswers = {QMessageBox::No};
    w.action(u"mnuFile_New"_s)->trigger();
    QVERIFY(!w.action(Undo)->isEnabled());
    QVERIFY(!w.action(Redo)->isEnabled());

    w.addElement(u"E"_s, u"e"_s);
    w.action(Undo)->trigger();
    QVERIFY(w.action(Redo)->isEnabled());
    QVERIFY(w.main->openMenuFile(opened.dir.filePath(u"menu.hmu"_s)));
    QVERIFY(!w.action(Undo)->isEnabled());
    QVERIFY(!w.action(Redo)->isEnabled());
}

// It still marks the document modified, as the list box's command did.
void TestUndo::deleteWithNothingSelectedHasNothingToUndo()
{
    OpenedWindow opened;
    Window &w = opened.w;
    w.click(u"btn_Delete"_s);
    QVERIFY(w.main->isModified());
    QVERIFY(!w.action(Undo)->isEnabled());
    w.main->setModified(false);
}

// Undo and redo to the last saved state make the document unmodified, and
// the save-changes question follows: none when closing there.
void TestUndo::modifiedFollowsTheSavedState()
{
    OpenedWindow opened;
    Window &w = opened.w;
    w.addElement(u"D"_s, u"d"_s);
    w.dialogs.fileAnswers = {opened.dir.filePath(u"saved.hmu"_s)};
    w.press(Qt::Key_F12);
    QVERIFY(!w.main->isModified());

    w.action(Undo)->trigger();
    QVERIFY(w.main->isModified());
    w.action(Redo)->trigger();
    QVERIFY(!w.main->isModified());
    w.addElement(u"E"_s, u"e"_s);
    QVERIFY(w.main->isModified());
    w.action(Undo)->trigger();
    QVERIFY(!w.main->isModified());

    w.main->close();
    QVERIFY(!w.main->isVisible());
    QVERIFY(w.dialogs.questions.isEmpty());
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"

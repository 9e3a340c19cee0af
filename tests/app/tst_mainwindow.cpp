// The main window driven as a user drives it: keys and clicks on the real
// widgets, modal dialogs answered by a script (and, in one test, Qt's real
// dialogs driven).

#include "windowfixture.h"

#include "document/menudocument.h"
#include "document/menufile.h"
#include "document/textlist.h"
#include "generate/behaviourscript.h"
#include "generate/markupscript.h"
#include "generate/stylesheet.h"

#include <QClipboard>
#include <QFileDialog>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// What a row does to the window, to one of its edits or puts into one.
using ListAction = std::function<void(Window &w)>;
using EditAction = std::function<void(QLineEdit *edit)>;
using TextAction = std::function<void(QLineEdit *edit, const QString &text)>;

} // namespace

Q_DECLARE_METATYPE(ListAction)
Q_DECLARE_METATYPE(EditAction)
Q_DECLARE_METATYPE(TextAction)

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts the way the program does.

    void startsWithTheDefaultDocument();
    void fileMenuItemsAndShortcuts();
    void tabOrder();
    void typicalRoad();

    void elementCommands_data();
    void elementCommands();
    void userSelectionPicksTheElement_data();
    void userSelectionPicksTheElement();
    void headerEditsMarkModified_data();
    void headerEditsMarkModified();
    void editsStaySingleLine_data();
    void editsStaySingleLine();
    void headerChangeIgnoresWhatTheEditDrops_data();
    void headerChangeIgnoresWhatTheEditDrops();

    void createMenuEnabledWhenTheMenuOpensOrAShortcutIsPressed();
    void createMenuDialogs_data();
    void createMenuDialogs();
    void createMenuRemembersPaths();
    void createMenuStopsAtAFailedWrite_data();
    void createMenuStopsAtAFailedWrite();
    void dialogsStartBesideTheMenuFile();

    void realFileDialogsAndErrorBox();
    void realDialogsSuggestTheWebFilesBesideTheMenu();
};

void TestMainWindow::startsWithTheDefaultDocument()
{
    Window w;
    QCOMPARE(w.edit(u"t_MenuNAME_ID"_s)->text(), u"Menu1"_s);
    QCOMPARE(w.edit(u"t_LEFT"_s)->text(), u"0"_s);
    QCOMPARE(w.edit(u"t_TOP"_s)->text(), u"0"_s);
    QCOMPARE(w.edit(u"t_Menu"_s)->text(), QString());
    QCOMPARE(w.edit(u"t_Link"_s)->text(), QString());
    QCOMPARE(w.list()->model()->rowCount(), 0);
    QVERIFY(!w.main->isModified());
    QVERIFY(w.dialogs.questions.isEmpty());
    QCOMPARE(w.main->documentPath(), QString());
    QCOMPARE(w.main->programDirectory(), QCoreApplication::applicationDirPath() + u'/');
    QVERIFY(!w.action(u"mnuFile_CreateMenu"_s)->isEnabled());

    // A fixed client area below the menu bar, no resizing, no min/max buttons.
    QCOMPARE(w.main->windowTitle(), u"Tessarin"_s);
    QCOMPARE(w.main->centralWidget()->size(), QSize(360, 344));
    QCOMPARE(w.main->minimumSize(), w.main->maximumSize());
    const Qt::WindowFlags flags = w.main->windowFlags();
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QCOMPARE(w.main->font().pointSize(), 8);
}

void TestMainWindow::fileMenuItemsAndShortcuts()
{
    Window w;
    QStringList items;
    for (const QAction *item : w.get<QMenu>(u"mnuFile"_s)->actions()) {
        // A submenu's item is named by its menu.
        const QString name = item->menu() ? item->menu()->objectName() : item->objectName();
        items << (item->isSeparator()
                      ? u"-"_s
                      : name + u' ' + item->text() + u' ' + item->shortcut().toString());
    }
    const QStringList expected = {
        u"mnuFile_New Новый "_s,
        u"mnuFile_Open Открыть... Ctrl+O"_s,
        u"mnuFile_Recent Последние файлы "_s,
        u"mnuFile_Save Сохранить Ctrl+S"_s,
        u"mnuFile_SaveAs Сохранить как... F12"_s,
        u"-"_s,
        u"mnuFile_CreateMenu Создать меню... F9"_s,
        u"mnuFile_ModernProfile Современный формат веб-файлов "_s,
        u"mnuFile_Preview Просмотр в браузере F5"_s,
        u"-"_s,
        u"mnuFile_OnLineHelp Справка (online) F1"_s,
        u"mnuFile_About О программе... "_s,
        u"-"_s,
        u"mnuFile_Exit Выход "_s,
    };
    QCOMPARE(items, expected);
    QCOMPARE(w.get<QMenu>(u"mnuFile"_s)->title(), u"Файл"_s);
}

void TestMainWindow::tabOrder()
{
    Window w;
    const QStringList expected = {u"t_Menu"_s,     u"t_Link"_s,     u"lb_Elements"_s,
                                  u"btn_Add"_s,    u"btn_Modify"_s, u"btn_Upper"_s,
                                  u"btn_Downer"_s, u"btn_Delete"_s, u"t_MenuNAME_ID"_s,
                                  u"t_LEFT"_s,     u"t_TOP"_s,      u"t_Menu"_s};
    QTRY_COMPARE(QApplication::focusWidget(), w.edit(u"t_Menu"_s));
    QStringList visited = {QApplication::focusWidget()->objectName()};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

// Start, type Home / index.html, "Добавить", F9: three files, byte for byte
// what the generators make, and the document untouched by the command.
void TestMainWindow::typicalRoad()
{
    QTemporaryDir dir;
    Window w;
    w.addElement(u"Home"_s, u"index.html"_s);
    QCOMPARE(w.rows(), QStringList{u"Home   {index.html}"_s});
    QVERIFY(w.main->isModified());

    const QString markup = dir.filePath(u"menu.js"_s);
    const QString style = dir.filePath(u"menu.css"_s);
    const QString behaviour = dir.filePath(u"behaviour.js"_s);
    w.dialogs.fileAnswers = {markup, style, behaviour};
    w.press(Qt::Key_F9);

    MenuDocument expected;
    expected.elements = {u"Home   {index.html}"_s};
    QCOMPARE(ReadFile(markup), TextListBytes(MenuMarkupScript(expected)));
    QCOMPARE(ReadFile(style), TextListBytes(MenuStyleSheet()));
    QCOMPARE(ReadFile(behaviour), TextListBytes(MenuBehaviourScript(u"Menu1"_s)));

    QCOMPARE(w.dialogs.fileRequests.size(), 3);
    const struct
    {
        QString filter;
        QString ext;
    } designed[] = {{u"Сценарий JavaScript (*.js)"_s, u"js"_s},
                    {u"Таблица стилей (*.css)"_s, u"css"_s},
                    {u"Сценарий JavaScript (*.js)"_s, u"js"_s}};
    for (int i = 0; i < 3; ++i) {
        const FileDialog &asked = w.dialogs.fileRequests.at(i);
        QCOMPARE(asked.kind, FileDialog::Save);
        QCOMPARE(asked.filter, designed[i].filter);
        QCOMPARE(asked.defaultExt, designed[i].ext);
        QVERIFY(!asked.overwritePrompt);
        QCOMPARE(asked.initialDir, w.main->programDirectory());
        QCOMPARE(asked.fileName, QString());
    }
    QVERIFY(w.dialogs.errors.isEmpty());
    QVERIFY(w.main->isModified());
    QCOMPARE(w.rows(), QStringList{u"Home   {index.html}"_s});
    QCOMPARE(w.edit(u"t_Menu"_s)->text(), u"Home"_s);
}

// Each row: the list (built with "Добавить"), the row the user clicks (-1:
// none), what stands in the edits when the button is pressed, the button;
// then the list, the selection and Modified afterwards, and a button that,
// pressed once more, must then do nothing. The edits must keep their texts:
// no program change of the list may run the pick.
void TestMainWindow::elementCommands_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("clickedRow");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("rowsAfter");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("again"); // pressed once more: must do nothing

    const QStringList abc = {u"A"_s, u"B"_s, u"C"_s};
    const QString a = u"A   {a}"_s, b = u"B   {b}"_s, c = u"C   {c}"_s;

    QTest::newRow("add keeps the selection")
        << abc << 1 << u"D"_s << u"d"_s << u"btn_Add"_s << QStringList{a, b, c, u"D   {d}"_s} << 1
        << true << QString();
    QTest::newRow("add empty element")
        << QStringList{} << -1 << QString() << QString() << u"btn_Add"_s << QStringList{u"   {}"_s}
        << -1 << true << QString();
    QTest::newRow("add duplicate") << QStringList{u"A"_s} << -1 << u"A"_s << u"a"_s << u"btn_Add"_s
                                   << QStringList{a, a} << -1 << true << QString();
    QTest::newRow("modify selected")
        << abc << 1 << u"Start"_s << u"start.html"_s << u"btn_Modify"_s
        << QStringList{a, u"Start   {start.html}"_s, c} << 1 << true << QString();
    QTest::newRow("modify unselected")
        << abc << -1 << u"Start"_s << u"start.html"_s << u"btn_Modify"_s << QStringList{a, b, c}
        << -1 << false << u"btn_Modify"_s;
    QTest::newRow("up second") << abc << 1 << u"x"_s << u"y"_s << u"btn_Upper"_s
                               << QStringList{b, a, c} << -1 << true << u"btn_Upper"_s;
    QTest::newRow("up last") << abc << 2 << u"x"_s << u"y"_s << u"btn_Upper"_s
                             << QStringList{a, c, b} << -1 << true << u"btn_Upper"_s;
    QTest::newRow("up first") << abc << 0 << u"x"_s << u"y"_s << u"btn_Upper"_s
                              << QStringList{a, b, c} << 0 << false << QString();
    QTest::newRow("up unselected") << abc << -1 << u"x"_s << u"y"_s << u"btn_Upper"_s
                                   << QStringList{a, b, c} << -1 << false << u"btn_Upper"_s;
    QTest::newRow("up empty list") << QStringList{} << -1 << u"x"_s << u"y"_s << u"btn_Upper"_s
                                   << QStringList{} << -1 << false << u"btn_Upper"_s;
    QTest::newRow("down first") << abc << 0 << u"x"_s << u"y"_s << u"btn_Downer"_s
                                << QStringList{b, a, c} << -1 << true << u"btn_Downer"_s;
    QTest::newRow("down last") << abc << 2 << u"x"_s << u"y"_s << u"btn_Downer"_s
                               << QStringList{a, b, c} << 2 << false << QString();
    QTest::newRow("down unselected") << abc << -1 << u"x"_s << u"y"_s << u"btn_Downer"_s
                                     << QStringList{a, b, c} << -1 << false << u"btn_Downer"_s;
    QTest::newRow("delete middle") << abc << 1 << u"x"_s << u"y"_s << u"btn_Delete"_s
                                   << QStringList{a, c} << -1 << true << u"btn_Upper"_s;
    QTest::newRow("delete last") << abc << 2 << u"x"_s << u"y"_s << u"btn_Delete"_s
                                 << QStringList{a, b} << -1 << true << u"btn_Upper"_s;
    QTest::newRow("delete only row")
        << QStringList{u"A"_s} << 0 << u"x"_s << u"y"_s << u"btn_Delete"_s << QStringList{} << -1
        << true << u"btn_Upper"_s;
    QTest::newRow("delete unselected") << abc << -1 << u"x"_s << u"y"_s << u"btn_Delete"_s
                                       << QStringList{a, b, c} << -1 << true << u"btn_Upper"_s;
}

void TestMainWindow::elementCommands()
{
    QFETCH(QStringList, captions);
    QFETCH(int, clickedRow);
    QFETCH(QString, caption);
    QFETCH(QString, link);
    QFETCH(QString, button);
    QFETCH(QStringList, rowsAfter);
    QFETCH(int, selectedAfter);
    QFETCH(bool, modified);
    QFETCH(QString, again);

    Window w;
    for (const QString &name : captions)
        w.addElement(name, name.toLower());
    if (clickedRow >= 0)
        w.clickRow(clickedRow);
    QCOMPARE(w.selectedRow(), clickedRow);
    w.edit(u"t_Menu"_s)->setText(caption);
    w.edit(u"t_Link"_s)->setText(link);
    w.main->setModified(false);

    w.click(button);

    QCOMPARE(w.rows(), rowsAfter);
    QCOMPARE(w.selectedRow(), selectedAfter);
    QCOMPARE(w.main->isModified(), modified);
    QCOMPARE(w.edit(u"t_Menu"_s)->text(), caption);
    QCOMPARE(w.edit(u"t_Link"_s)->text(), link);

    // A moved or deleted row leaves nothing selected: pressing again does
    // nothing until the user picks a row.
    if (!again.isEmpty()) {
        w.main->setModified(false);
        w.click(again);
        QCOMPARE(w.rows(), rowsAfter);
        QVERIFY(!w.main->isModified());
    }
}

void TestMainWindow::userSelectionPicksTheElement_data()
{
    QTest::addColumn<ListAction>("select");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("link");

    // Each key starts from the first row, picked with the mouse.
    const auto fromFirstRow = [](std::function<void(QListView *)> key) {
        return ListAction([key](Window &w) {
            w.clickRow(0);
            QCOMPARE(w.edit(u"t_Menu"_s)->text(), u"Home"_s);
            key(w.list());
        });
    };
    QTest::newRow("mouse") << ListAction([](Window &w) { w.clickRow(1); }) << u"News"_s
                           << u"news.html"_s;
    QTest::newRow("arrow key") << fromFirstRow([](QListView *list) {
        QTest::keyClick(list, Qt::Key_Down);
    }) << u"News"_s << u"news.html"_s;
    QTest::newRow("page key") << fromFirstRow([](QListView *list) {
        QTest::keyClick(list, Qt::Key_PageDown);
    }) << u"Contacts"_s << u"contacts.html"_s;
    QTest::newRow("type-ahead") << fromFirstRow([](QListView *list) {
        QTest::keyClicks(list, u"C"_s);
    }) << u"Contacts"_s << u"contacts.html"_s;
}

void TestMainWindow::userSelectionPicksTheElement()
{
    QFETCH(ListAction, select);
    QFETCH(QString, caption);
    QFETCH(QString, link);

    Window w;
    w.addElement(u"Home"_s, u"index.html"_s);
    w.addElement(u"News"_s, u"news.html"_s);
    w.addElement(u"Contacts"_s, u"contacts.html"_s);
    w.edit(u"t_Menu"_s)->clear();
    w.edit(u"t_Link"_s)->clear();
    w.main->setModified(false);

    select(w);
    QCOMPARE(w.edit(u"t_Menu"_s)->text(), caption);
    QCOMPARE(w.edit(u"t_Link"_s)->text(), link);
    QVERIFY(!w.main->isModified());
}

void TestMainWindow::headerEditsMarkModified_data()
{
    QTest::addColumn<QString>("editName");
    QTest::addColumn<EditAction>("change");
    QTest::addColumn<bool>("modified");

    const EditAction type = [](QLineEdit *edit) { QTest::keyClick(edit, Qt::Key_X); };
    const EditAction setNew = [](QLineEdit *edit) { edit->setText(edit->text() + u"1"_s); };
    const EditAction setSame = [](QLineEdit *edit) { edit->setText(edit->text()); };
    for (const QString &header : {u"t_MenuNAME_ID"_s, u"t_LEFT"_s, u"t_TOP"_s}) {
        const QByteArray name = header.toLatin1();
        QTest::addRow("%s first keystroke", name.constData()) << header << type << true;
        QTest::addRow("%s set to new text", name.constData()) << header << setNew << true;
        QTest::addRow("%s set to same text", name.constData()) << header << setSame << false;
    }
    QTest::newRow("t_Menu typed") << u"t_Menu"_s << type << false;
    QTest::newRow("t_Link typed") << u"t_Link"_s << type << false;
}

// Every change of a header edit, and only a change, marks the document
// modified; the entry edits never do.
void TestMainWindow::headerEditsMarkModified()
{
    QFETCH(QString, editName);
    QFETCH(EditAction, change);
    QFETCH(bool, modified);

    Window w;
    QLineEdit *edit = w.edit(editName);
    const QString before = edit->text();
    QSignalSpy changes(edit, &QLineEdit::textChanged);
    QVERIFY(!w.main->isModified());
    change(edit);
    QCOMPARE(w.main->isModified(), modified);
    QCOMPARE(changes.size(), edit->text() == before ? 0 : 1);
}

namespace {

// Puts the clipboard's text in at the cursor as the user does, with Ctrl+V.
void Paste(QLineEdit *edit, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

void PasteOverTheBlank(QLineEdit *edit, const QString &text)
{
    edit->setSelection(1, 1);
    Paste(edit, text);
}

void SetText(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
}

// "ab|cd": the text "abcd" with the cursor after "ab".
void SetTextAndCursor(QLineEdit *edit, const QString &marked)
{
    QString text = marked;
    const qsizetype cursor = text.indexOf(u'|');
    text.remove(u'|');
    edit->setText(text);
    edit->setCursorPosition(int(cursor < 0 ? text.size() : cursor));
}

QString TextAndCursor(const QLineEdit *edit)
{
    return QString(edit->text()).insert(edit->cursorPosition(), u'|');
}

} // namespace

// No edit ever holds a line break or NUL, whether pasted or set by the
// program: a line break inside the text becomes a blank, one at either end
// (a copied line's last) goes, and control characters other than tab go.
// '|' marks the cursor.
void TestMainWindow::editsStaySingleLine_data()
{
    QTest::addColumn<QString>("editName");
    QTest::addColumn<QString>("before");
    QTest::addColumn<TextAction>("put");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("after");

    QTest::newRow("paste two lines (CR LF)")
        << u"t_Menu"_s << u"|"_s << TextAction(Paste) << u"Home\r\nNews"_s << u"Home News|"_s;
    QTest::newRow("paste a copied line")
        << u"t_Link"_s << u"|"_s << TextAction(Paste) << u"index.html\n"_s << u"index.html|"_s;
    QTest::newRow("paste inside the text")
        << u"t_MenuNAME_ID"_s << u"ab|cd"_s << TextAction(Paste) << u"x\ry"_s << u"abx y|cd"_s;
    QTest::newRow("paste NUL and controls, tab kept")
        << u"t_LEFT"_s << u"1|"_s << TextAction(Paste) << u"2\u00003\t4\u0001\u001b5"_s
        << u"123\t45|"_s;
    QTest::newRow("set lines of every kind") << u"t_TOP"_s << u"|"_s << TextAction(SetText)
                                             << u"\r\n1\r2\n\n3\u20284\r\n"_s << u"1 2  3 4|"_s;
    QTest::newRow("set a NUL, which would end the file's text")
        << u"t_Link"_s << u"|"_s << TextAction(SetText) << u"a\u0000b"_s << u"ab|"_s;
    QTest::newRow("set a name with a line break")
        << u"t_MenuNAME_ID"_s << u"|"_s << TextAction(SetText) << u"Top\nMenu"_s << u"Top Menu|"_s;
}

void TestMainWindow::editsStaySingleLine()
{
    QFETCH(QString, editName);
    QFETCH(QString, before);
    QFETCH(TextAction, put);
    QFETCH(QString, input);
    QFETCH(QString, after);

    Window w;
    QLineEdit *edit = w.edit(editName);
    SetTextAndCursor(edit, before);
    put(edit, input);
    QCOMPARE(TextAndCursor(edit), after);
}

// The change event follows what the edit shows: text whose one-line form is
// what it already holds is no change.
void TestMainWindow::headerChangeIgnoresWhatTheEditDrops_data()
{
    QTest::addColumn<TextAction>("put");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("modified");

    QTest::newRow("set a line break for the blank")
        << TextAction(SetText) << u"a\r\nb"_s << u"a b"_s << false;
    QTest::newRow("set a NUL at the end")
        << TextAction(SetText) << u"a b\u0000"_s << u"a b"_s << false;
    QTest::newRow("set a trailing line break")
        << TextAction(SetText) << u"a b\n"_s << u"a b"_s << false;
    QTest::newRow("paste a line break over the blank")
        << TextAction(PasteOverTheBlank) << u"\n"_s << u"a b"_s << false;
    QTest::newRow("set a new text with a line break")
        << TextAction(SetText) << u"a\nc"_s << u"a c"_s << true;
    QTest::newRow("paste a NUL over the blank")
        << TextAction(PasteOverTheBlank) << u"\u0000"_s << u"ab"_s << true;
}

void TestMainWindow::headerChangeIgnoresWhatTheEditDrops()
{
    QFETCH(TextAction, put);
    QFETCH(QString, input);
    QFETCH(QString, after);
    QFETCH(bool, modified);

    Window w;
    QLineEdit *edit = w.edit(u"t_MenuNAME_ID"_s);
    edit->setText(u"a b"_s);
    w.main->setModified(false);
    QSignalSpy changes(edit, &QLineEdit::textChanged);
    put(edit, input);
    QCOMPARE(edit->text(), after);
    QCOMPARE(w.main->isModified(), modified);
    if (modified)
        QCOMPARE(changes.size(), 1);
}

// What the user can see of the item: its state whenever the File menu is
// open, and whether F9 runs the command.
void TestMainWindow::createMenuEnabledWhenTheMenuOpensOrAShortcutIsPressed()
{
    QTemporaryDir dir;
    Window w;
    QAction *createMenu = w.action(u"mnuFile_CreateMenu"_s);

    w.press(Qt::Key_F9);
    QVERIFY(w.dialogs.fileRequests.isEmpty());

    w.addElement(u"Home"_s, u"index.html"_s);
    w.openFileMenu();
    QVERIFY(createMenu->isEnabled());

    w.clickRow(0);
    w.click(u"btn_Delete"_s);
    w.openFileMenu();
    QVERIFY(!createMenu->isEnabled());

    // F9 straight after adding, without opening the menu.
    w.addElement(u"Home"_s, u"index.html"_s);
    w.press(Qt::Key_F9);
    QCOMPARE(w.dialogs.fileRequests.size(), 3);

    // And F9 straight after deleting the last element does nothing.
    w.clickRow(0);
    w.click(u"btn_Delete"_s);
    w.press(Qt::Key_F9);
    QCOMPARE(w.dialogs.fileRequests.size(), 3);
    w.openFileMenu();
    QVERIFY(!createMenu->isEnabled());
}

// The answers to the three dialogs (empty: cancel) and which file ends up
// holding which text: m markup, s style sheet, b behaviour script.
void TestMainWindow::createMenuDialogs_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("expected"); // "file=m|s|b"

    QTest::newRow("all cancelled") << QStringList{QString(), QString(), QString()} << QStringList{};
    QTest::newRow("style sheet cancelled")
        << QStringList{u"1.js"_s, QString(), u"3.js"_s} << QStringList{u"1.js=m"_s, u"3.js=b"_s};
    QTest::newRow("same file twice keeps the later text")
        << QStringList{u"x.js"_s, u"y.css"_s, u"x.js"_s} << QStringList{u"x.js=b"_s, u"y.css=s"_s};
}

void TestMainWindow::createMenuDialogs()
{
    QFETCH(QStringList, answers);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    Window w;
    w.addElement(u"Home"_s, u"index.html"_s);
    w.clickRow(0);
    w.edit(u"t_MenuNAME_ID"_s)->setText(u"Top"_s);
    w.main->setModified(false);

    for (const QString &answer : answers)
        w.dialogs.fileAnswers << (answer.isEmpty() ? QString() : dir.filePath(answer));
    w.press(Qt::Key_F9);
    QCOMPARE(w.dialogs.fileRequests.size(), 3);

    MenuDocument document;
    document.NAME_ID = u"Top"_s;
    document.elements = w.rows();
    const QHash<QString, QByteArray> texts = {
        {u"m"_s, TextListBytes(MenuMarkupScript(document))},
        {u"s"_s, TextListBytes(MenuStyleSheet())},
        {u"b"_s, TextListBytes(MenuBehaviourScript(u"Top"_s))},
    };
    QStringList written = QDir(dir.path()).entryList(QDir::Files);
    QCOMPARE(written.size(), expected.size());
    for (const QString &entry : expected) {
        const QString file = entry.section(u'=', 0, 0);
        QCOMPARE(ReadFile(dir.filePath(file)), texts.value(entry.section(u'=', 1)));
    }
    QVERIFY(!w.main->isModified());
    QCOMPARE(w.selectedRow(), 0);
    QVERIFY(w.dialogs.errors.isEmpty());
}

// Each dialog shows the path confirmed last in it; a cancelled dialog keeps
// its previous path. A second run replaces the files without a question.
void TestMainWindow::createMenuRemembersPaths()
{
    QTemporaryDir dir;
    Window w;
    w.addElement(u"Home"_s, u"index.html"_s);
    const QStringList first = {dir.filePath(u"a.js"_s), dir.filePath(u"a.css"_s),
                               dir.filePath(u"b.js"_s)};
    w.dialogs.fileAnswers = first;
    w.press(Qt::Key_F9);

    w.addElement(u"News"_s, u"news.html"_s);
    w.dialogs.fileAnswers = {first.at(0), QString(), first.at(2)};
    w.press(Qt::Key_F9);
    w.dialogs.fileAnswers = {QString(), QString(), QString()};
    w.press(Qt::Key_F9);

    QCOMPARE(w.dialogs.fileRequests.size(), 9);
    for (int i = 3; i < 9; ++i)
        QCOMPARE(w.dialogs.fileRequests.at(i).fileName, first.at(i % 3));
    MenuDocument document;
    document.elements = w.rows();
    QCOMPARE(ReadFile(first.at(0)), TextListBytes(MenuMarkupScript(document)));
}

void TestMainWindow::createMenuStopsAtAFailedWrite_data()
{
    QTest::addColumn<int>("failing");
    QTest::newRow("markup script") << 0;
    QTest::newRow("style sheet") << 1;
    QTest::newRow("behaviour script") << 2;
}

// A file that cannot be written is reported and ends the command: the later
// dialogs do not appear, files written before stay.
void TestMainWindow::createMenuStopsAtAFailedWrite()
{
    QFETCH(int, failing);

    QTemporaryDir dir;
    Window w;
    w.addElement(u"Home"_s, u"index.html"_s);
    QStringList answers = {dir.filePath(u"m.js"_s), dir.filePath(u"s.css"_s),
                           dir.filePath(u"b.js"_s)};
    const QString unwritable = dir.filePath(u"no such folder/file.js"_s);
    answers[failing] = unwritable;
    w.dialogs.fileAnswers = answers;
    w.main->setModified(false);

    w.press(Qt::Key_F9);

    QCOMPARE(w.dialogs.fileRequests.size(), failing + 1);
    QCOMPARE(w.dialogs.errors,
             QStringList{u"Невозможно записать файл\r\n"_s + unwritable
                         + u"\r\nПапка не найдена"_s});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), failing);
    QVERIFY(!w.main->isModified());
}

namespace {

// The start of each file dialog shown since from: "title|folder|name", the
// folder relative to base.
QStringList Starts(const Window &w, const QString &base, qsizetype from)
{
    QStringList starts;
    for (const FileDialog &asked : w.dialogs.fileRequests.mid(from)) {
        starts << asked.title + u'|' + QDir(base).relativeFilePath(asked.initialDir) + u'|'
                + asked.suggestedName;
    }
    return starts;
}

} // namespace

// A dialog without a path of its own starts in the folder of the menu file
// last opened or saved, asked afresh each time; before there is one, in the
// program's folder (writable here). Create-menu's dialogs suggest the names
// tessarin-cli gives the files beside the shown document's menu file, and
// none for a new document.
void TestMainWindow::dialogsStartBesideTheMenuFile()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"a"_s) && QDir(dir.path()).mkpath(u"b"_s));
    const QString opened = dir.filePath(u"a/site.hmu"_s);
    QVERIFY(SaveMenuFile(opened, testsupport::ExampleMenu()));
    Window w;
    const QString program = QDir(dir.path()).relativeFilePath(w.main->programDirectory());
    const auto createMenu = [&w] {
        w.dialogs.fileAnswers = {QString(), QString(), QString()};
        w.press(Qt::Key_F9);
    };

    w.addElement(u"Home"_s, u"index.html"_s);
    createMenu();
    QCOMPARE(Starts(w, dir.path(), 0),
             (QStringList{u"Сценарий меню|"_s + program + u'|',
                          u"Таблица стилей меню|"_s + program + u'|',
                          u"Сценарий поведения меню|"_s + program + u'|'}));

    w.main->setModified(false);
    QVERIFY(w.main->openMenuFile(opened));
    createMenu();
    QCOMPARE(Starts(w, dir.path(), 3),
             (QStringList{u"Сценарий меню|a|site.js"_s, u"Таблица стилей меню|a|site.css"_s,
                          u"Сценарий поведения меню|a|site-behaviour.js"_s}));

    // Save As starts there too; once saved elsewhere, the names follow.
    w.dialogs.fileAnswers = {dir.filePath(u"b/other.hmu"_s)};
    w.press(Qt::Key_F12);
    QCOMPARE(Starts(w, dir.path(), 6), QStringList{u"|a|"_s});
    createMenu();
    QCOMPARE(Starts(w, dir.path(), 7),
             (QStringList{u"Сценарий меню|b|other.js"_s, u"Таблица стилей меню|b|other.css"_s,
                          u"Сценарий поведения меню|b|other-behaviour.js"_s}));

    // A new document: the folder stays, the names go.
    w.action(u"mnuFile_New"_s)->trigger();
    w.addElement(u"Home"_s, u"index.html"_s);
    createMenu();
    QCOMPARE(Starts(w, dir.path(), 10),
             (QStringList{u"Сценарий меню|b|"_s, u"Таблица стилей меню|b|"_s,
                          u"Сценарий поведения меню|b|"_s}));
    w.main->setModified(false);
}

// Qt's own dialogs, as the user gets them: captions, filters, suffixes, the
// starting folder, the prefilled path and the error box.
void TestMainWindow::realFileDialogsAndErrorBox()
{
    QTemporaryDir dir;
    StandardDialogs dialogs;
    Window w(&dialogs);
    TMain &main = *w.main;
    w.addElement(u"Home"_s, QString());

    QStringList seen;
    const auto describe = [&seen](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        seen << dialog->windowTitle() + u'|' + dialog->nameFilters().join(u';') + u'|'
                + dialog->defaultSuffix() + u'|'
                + (dialog->testOption(QFileDialog::DontConfirmOverwrite) ? u"no"_s : u"ask"_s)
                + u'|' + dialog->directory().absolutePath() + u'/' + u'|'
                + dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->text();
    };
    // The name is put in without typing: the completer's list, which would
    // pop up over it, is Qt's business, not ours.
    const auto type = [](QWidget *modal, const QString &path) {
        modal->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(path);
        QTest::keyClick(modal->findChild<QLineEdit *>(u"fileNameEdit"_s), Qt::Key_Return);
    };
    const auto cancel = [](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); };

    // Names typed without an extension get the dialog's default one.
    {
        ModalScript script({
            [&](QWidget *m) {
                describe(m);
                type(m, dir.filePath(u"markup"_s));
            },
            [&](QWidget *m) {
                describe(m);
                cancel(m);
            },
            [&](QWidget *m) {
                describe(m);
                type(m, dir.filePath(u"behaviour"_s));
            },
        });
        main.mnuFile_CreateMenuClick();
        QVERIFY(script.finished());
    }
    const QString start = QCoreApplication::applicationDirPath() + u'/';
    QCOMPARE(seen,
             (QStringList{
                 u"Сценарий меню|Сценарий JavaScript (*.js)|js|no|"_s + start + u'|',
                 u"Таблица стилей меню|Таблица стилей (*.css)|css|no|"_s + start + u'|',
                 u"Сценарий поведения меню|Сценарий JavaScript (*.js)|js|no|"_s + start + u'|',
             }));
    QVERIFY(QFile::exists(dir.filePath(u"markup.js"_s)));
    QVERIFY(QFile::exists(dir.filePath(u"behaviour.js"_s)));

    // The next time the markup dialog opens where its file is, with its name
    // filled in; a write that fails shows the error box and ends the command.
    seen.clear();
    QString error;
    {
        const QString blocked = dir.filePath(u"markup.js/x.js"_s);
        ModalScript script({
            [&](QWidget *m) {
                describe(m);
                type(m, blocked);
            },
            [&](QWidget *m) {
                auto *box = qobject_cast<QMessageBox *>(m);
                QVERIFY(box);
                QCOMPARE(box->windowTitle(), u"Error"_s);
                QCOMPARE(box->icon(), QMessageBox::Critical);
                QCOMPARE(box->text(),
                         u"Невозможно записать файл\r\n"_s + blocked + u"\r\nПапка не найдена"_s);
                QCOMPARE(box->buttons().size(), 1);
                QCOMPARE(box->button(QMessageBox::Ok)->text(), u"OK"_s);
                error = box->text();
                QTest::keyClick(box, Qt::Key_Return);
            },
        });
        main.mnuFile_CreateMenuClick();
        QVERIFY(script.finished());
    }
    QCOMPARE(seen,
             QStringList{u"Сценарий меню|Сценарий JavaScript (*.js)|js|no|"_s + dir.path()
                         + u"/|markup.js"_s});
    QVERIFY(!error.isEmpty());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// The user opens a menu file, presses F9 and Enter in each dialog: the web
// files land beside the menu file under tessarin-cli's names.
void TestMainWindow::realDialogsSuggestTheWebFilesBesideTheMenu()
{
    QTemporaryDir dir;
    const QString menu = dir.filePath(u"site.hmu"_s);
    QVERIFY(SaveMenuFile(menu, testsupport::ExampleMenu()));
    StandardDialogs dialogs;
    Window w(&dialogs);
    QVERIFY(w.main->openMenuFile(menu));

    QStringList seen;
    const auto enter = [&seen](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        seen << dialog->windowTitle() + u'|' + dialog->directory().absolutePath() + u'|'
                + name->text();
        QTest::keyClick(name, Qt::Key_Return);
    };
    ModalScript script({enter, enter, enter});
    w.main->mnuFile_CreateMenuClick();
    QVERIFY(script.finished());

    QCOMPARE(seen,
             (QStringList{u"Сценарий меню|"_s + dir.path() + u"|site.js"_s,
                          u"Таблица стилей меню|"_s + dir.path() + u"|site.css"_s,
                          u"Сценарий поведения меню|"_s + dir.path() + u"|site-behaviour.js"_s}));
    const WebFilePaths beside = WebFilePathsBeside(menu);
    for (const QString &file : {beside.markup, beside.style, beside.behaviour})
        QVERIFY2(QFileInfo(file).size() > 0, qPrintable(file));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

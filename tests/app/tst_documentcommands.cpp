// New, Open, Save, Save As and closing, guarded by the save-changes prompt:
// nothing the user typed is lost without being asked.

#include "windowfixture.h"

#include "document/menudocument.h"
#include "document/menufile.h"

#include <QFileDialog>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const QString SaveChanges = u"Данный файл изменен. Сохранить изменения?"_s;

MenuDocument Loaded(const QString &path)
{
    MenuDocument document;
    document.NAME_ID = u"<unread>"_s;
    LoadMenuFile(path, &document);
    return document;
}

MenuDocument Document(const QString &name, const QStringList &elements = {})
{
    return testsupport::Doc(name, u"0"_s, u"0"_s, elements);
}

// What ChangeAndScriptAnswers leaves in the window.
MenuDocument Changed()
{
    return Document(u"Menu1X"_s, {u"A   {a}"_s});
}

// The rows of the prompt tests: the answer to the prompt and, after "Yes",
// to the Save As dialog: confirmed, cancelled or confirmed on a place that
// cannot be written.
void PromptRows()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QStringList>("saveAs"); // the Save As answers: "" cancels
    QTest::addColumn<bool>("goesOn");        // the command goes on
    QTest::addColumn<QString>("savedTo");    // "" nothing saved
    QTest::addColumn<QString>("failedTo");   // "" no failure

    QTest::newRow("yes, saved") << QMessageBox::Yes << QStringList{u"changed.hmu"_s} << true
                                << u"changed.hmu"_s << QString();
    QTest::newRow("yes, save as cancelled")
        << QMessageBox::Yes << QStringList{QString()} << false << QString() << QString();
    QTest::newRow("yes, save failed") << QMessageBox::Yes << QStringList{u"none/changed.hmu"_s}
                                      << false << QString() << u"none/changed.hmu"_s;
    QTest::newRow("no") << QMessageBox::No << QStringList() << true << QString() << QString();
    QTest::newRow("cancel") << QMessageBox::Cancel << QStringList() << false << QString()
                            << QString();
}

// Adds an element and changes the name, then scripts the current row's
// answers to the prompt and the Save As dialog.
void ChangeAndScriptAnswers(Window &w, const QTemporaryDir &dir)
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QStringList, saveAs);
    w.addElement(u"A"_s, u"a"_s);
    QTest::keyClicks(w.edit(u"t_MenuNAME_ID"_s), u"X"_s);
    QVERIFY(w.main->isModified());
    w.dialogs.confirmAnswers = {answer};
    for (const QString &name : saveAs)
        w.dialogs.fileAnswers << (name.isEmpty() ? QString() : dir.filePath(name));
}

// The prompt came once, every dialog scripted came, and the document was
// saved or its failure reported as the row says.
void CheckPromptAndSave(const Window &w, const QTemporaryDir &dir)
{
    QFETCH(QString, savedTo);
    QFETCH(QString, failedTo);
    QCOMPARE(w.dialogs.questions, QStringList{SaveChanges});
    QCOMPARE(w.dialogs.fileAnswers, QStringList{});
    QCOMPARE(QFile::exists(dir.filePath(u"changed.hmu"_s)), !savedTo.isEmpty());
    if (!savedTo.isEmpty())
        QCOMPARE(Loaded(dir.filePath(savedTo)), Changed());
    QCOMPARE(w.dialogs.errors,
             failedTo.isEmpty()
                 ? QStringList{}
                 : QStringList{u"Невозможно сохранить файл\r\n"_s + dir.filePath(failedTo)
                               + u"\r\nПапка не найдена"_s});
}

// The window shows document, with Modified as given; a command that went on
// leaves no document path.
void CheckShown(const Window &w, const MenuDocument &document, bool goneOn)
{
    QCOMPARE(w.edit(u"t_MenuNAME_ID"_s)->text(), document.NAME_ID);
    QCOMPARE(w.rows(), document.elements);
    QCOMPARE(w.main->isModified(), !goneOn);
    if (goneOn)
        QCOMPARE(w.main->documentPath(), QString());
}

} // namespace

class TestDocumentCommands : public QObject
{
    Q_OBJECT

private slots:

    void promptGuardsNew_data() { PromptRows(); }
    void promptGuardsNew();
    void promptGuardsOpen_data() { PromptRows(); }
    void promptGuardsOpen();
    void promptGuardsClose_data() { PromptRows(); }
    void promptGuardsClose();
    void saveAsThenOpenThenSave();
    void openReplacesTheDocument();
    void changesToTheEntryEditsNeverPrompt();
    void unreadableFileOnOpen_data();
    void unreadableFileOnOpen();
    void openFromTheCommandLine();
    void failedSaveKeepsTheChanges();
    void realDocumentDialogsAndConfirmBox();
};

// New, Open and closing with unsaved changes, for every answer to the
// prompt (PromptRows).
void TestDocumentCommands::promptGuardsNew()
{
    QFETCH(bool, goesOn);
    QTemporaryDir dir;
    Window w;
    ChangeAndScriptAnswers(w, dir);

    w.action(u"mnuFile_New"_s)->trigger();

    CheckPromptAndSave(w, dir);
    CheckShown(w, goesOn ? DefaultMenuDocument() : Changed(), goesOn);
}

void TestDocumentCommands::promptGuardsOpen()
{
    QFETCH(bool, goesOn);
    QTemporaryDir dir;
    const MenuDocument other = Document(u"Other"_s, {u"B   {b}"_s});
    QVERIFY(SaveMenuFile(dir.filePath(u"other.hmu"_s), other));
    Window w;
    ChangeAndScriptAnswers(w, dir);
    if (goesOn)
        w.dialogs.fileAnswers << dir.filePath(u"other.hmu"_s); // the open dialog

    w.press(QKeyCombination(Qt::ControlModifier, Qt::Key_O));

    CheckPromptAndSave(w, dir);
    CheckShown(w, goesOn ? other : Changed(), goesOn);
}

void TestDocumentCommands::promptGuardsClose()
{
    QFETCH(bool, goesOn);
    QTemporaryDir dir;
    Window w;
    ChangeAndScriptAnswers(w, dir);

    w.main->close();

    CheckPromptAndSave(w, dir);
    QCOMPARE(w.main->isVisible(), !goesOn);
    QVERIFY(goesOn || w.main->isModified());
}

// Save As to A, Open B, Ctrl+S: the Save As dialog opens and A is not
// touched. Along the way each dialog shows what it last confirmed.
void TestDocumentCommands::saveAsThenOpenThenSave()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(u"a.hmu"_s);
    const QString b = dir.filePath(u"b.hmu"_s);
    QVERIFY(SaveMenuFile(b, Document(u"B"_s)));

    Window w;
    QTest::keyClicks(w.edit(u"t_MenuNAME_ID"_s), u"1"_s);
    w.dialogs.fileAnswers = {a};
    w.press(Qt::Key_F12);
    QCOMPARE(w.main->documentPath(), a);
    QVERIFY(!w.main->isModified());
    const FileDialog &saveAs = w.dialogs.fileRequests.at(0);
    QCOMPARE(saveAs.kind, FileDialog::Save);
    QCOMPARE(saveAs.filter, u"HTML Menus (*.hmu)"_s);
    QCOMPARE(saveAs.defaultExt, u"hmu"_s);
    QVERIFY(saveAs.overwritePrompt);
    QCOMPARE(saveAs.initialDir, w.main->programDirectory());

    // With a path, Save writes there without a dialog.
    QTest::keyClicks(w.edit(u"t_MenuNAME_ID"_s), u"2"_s);
    w.press(QKeyCombination(Qt::ControlModifier, Qt::Key_S));
    QCOMPARE(w.dialogs.fileRequests.size(), 1);
    QCOMPARE(Loaded(a).NAME_ID, u"Menu112"_s);
    QVERIFY(!w.main->isModified());
    const QByteArray savedA = ReadFile(a);

    w.dialogs.fileAnswers = {b};
    w.press(QKeyCombination(Qt::ControlModifier, Qt::Key_O));
    QCOMPARE(w.edit(u"t_MenuNAME_ID"_s)->text(), u"B"_s);
    QCOMPARE(w.main->documentPath(), QString());
    const FileDialog &open = w.dialogs.fileRequests.at(1);
    QCOMPARE(open.kind, FileDialog::Open);
    QCOMPARE(open.filter, u"HTML Menus (*.hmu)"_s);
    QCOMPARE(open.defaultExt, u"hmu"_s);
    QCOMPARE(open.fileName, QString());

    QTest::keyClicks(w.edit(u"t_LEFT"_s), u"5"_s);
    w.press(QKeyCombination(Qt::ControlModifier, Qt::Key_S));
    QCOMPARE(w.dialogs.fileRequests.size(), 3);
    QCOMPARE(w.dialogs.fileRequests.at(2).kind, FileDialog::Save);
    QCOMPARE(w.dialogs.fileRequests.at(2).fileName, QString());
    QCOMPARE(ReadFile(a), savedA);
    QVERIFY(w.main->isModified());

    // "No" drops the changes as far as Modified goes, even when the open
    // dialog is then cancelled; the open dialog keeps its own last name.
    w.dialogs.confirmAnswers = {QMessageBox::No};
    w.press(QKeyCombination(Qt::ControlModifier, Qt::Key_O));
    QCOMPARE(w.dialogs.fileRequests.at(3).fileName, b);
    QCOMPARE(w.edit(u"t_LEFT"_s)->text(), u"05"_s);
    QVERIFY(!w.main->isModified());
}

// Open replaces the header and the list, keeps what the entry edits hold,
// and leaves a clean document that closes without a question. New clears
// the entry edits.
void TestDocumentCommands::openReplacesTheDocument()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"menu.hmu"_s);
    MenuDocument file = Document(u"Site"_s, {u"Home   {index.html}"_s, u"News   {news.html}"_s});
    file.LEFT = u"10"_s;
    file.TOP = u"20"_s;
    QVERIFY(SaveMenuFile(path, file));

    Window w;
    w.addElement(u"Old"_s, u"old.html"_s);
    w.dialogs.confirmAnswers = {QMessageBox::No};
    w.dialogs.fileAnswers = {path};
    w.press(QKeyCombination(Qt::ControlModifier, Qt::Key_O));

    QCOMPARE(w.rows(), file.elements);
    QCOMPARE(w.edit(u"t_MenuNAME_ID"_s)->text(), u"Site"_s);
    QCOMPARE(w.edit(u"t_LEFT"_s)->text(), u"10"_s);
    QCOMPARE(w.edit(u"t_TOP"_s)->text(), u"20"_s);
    QCOMPARE(w.edit(u"t_Menu"_s)->text(), u"Old"_s);
    QCOMPARE(w.edit(u"t_Link"_s)->text(), u"old.html"_s);
    QCOMPARE(w.selectedRow(), -1);
    QVERIFY(!w.main->isModified());

    w.action(u"mnuFile_New"_s)->trigger();
    QCOMPARE(w.edit(u"t_Menu"_s)->text(), QString());
    QCOMPARE(w.edit(u"t_Link"_s)->text(), QString());
    QCOMPARE(w.rows(), QStringList{});

    w.action(u"mnuFile_Exit"_s)->trigger();
    QVERIFY(!w.main->isVisible());
    QCOMPARE(w.dialogs.questions.size(), 1);
}

void TestDocumentCommands::changesToTheEntryEditsNeverPrompt()
{
    Window w;
    QTest::keyClicks(w.edit(u"t_Menu"_s), u"Home"_s);
    QTest::keyClicks(w.edit(u"t_Link"_s), u"index.html"_s);
    w.action(u"mnuFile_New"_s)->trigger();
    QTest::keyClicks(w.edit(u"t_Menu"_s), u"Home"_s);
    w.dialogs.fileAnswers = {QString()};
    w.press(QKeyCombination(Qt::ControlModifier, Qt::Key_O));
    w.main->close();
    QVERIFY(w.dialogs.questions.isEmpty());
    QVERIFY(!w.main->isVisible());
}

void TestDocumentCommands::unreadableFileOnOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << u"missing.hmu"_s << u"Файл не найден"_s;
    QTest::newRow("a folder") << u"folder.hmu"_s << u"Это папка"_s;
}

// The document, its path and Modified stay as they were; the user is told.
void TestDocumentCommands::unreadableFileOnOpen()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"folder.hmu"_s));
    const QString saved = dir.filePath(u"saved.hmu"_s);
    const QString bad = dir.filePath(name);

    Window w;
    w.addElement(u"Home"_s, u"index.html"_s);
    w.dialogs.fileAnswers = {saved, bad};
    w.press(Qt::Key_F12);
    QVERIFY(!w.main->isModified());
    w.press(QKeyCombination(Qt::ControlModifier, Qt::Key_O));

    QCOMPARE(w.dialogs.errors,
             QStringList{u"Невозможно открыть файл\r\n"_s + bad + u"\r\n"_s + reason});
    QCOMPARE(w.rows(), QStringList{u"Home   {index.html}"_s});
    QCOMPARE(w.edit(u"t_MenuNAME_ID"_s)->text(), u"Menu1"_s);
    QCOMPARE(w.main->documentPath(), saved);
    QVERIFY(!w.main->isModified());
}

// "tessarin MENU.hmu": the file opens as with Open, and the open dialog
// shows it next time; a file that cannot be read is reported.
void TestDocumentCommands::openFromTheCommandLine()
{
    QTemporaryDir dir;
    const QString menu = dir.filePath(u"site.hmu"_s);
    MenuDocument document;
    document.NAME_ID = u"Site"_s;
    document.elements = QStringList{u"Home   {index.html}"_s};
    QVERIFY(SaveMenuFile(menu, document));

    Window w;
    QVERIFY(w.main->openMenuFile(menu));
    QCOMPARE(w.edit(u"t_MenuNAME_ID"_s)->text(), u"Site"_s);
    QCOMPARE(w.rows(), QStringList{u"Home   {index.html}"_s});
    QVERIFY(w.main->documentPath().isEmpty());
    QVERIFY(!w.main->isModified());
    QVERIFY(w.dialogs.questions.isEmpty());
    QVERIFY(w.dialogs.errors.isEmpty());

    w.press(QKeyCombination(Qt::ControlModifier, Qt::Key_O)); // cancelled
    QCOMPARE(w.dialogs.fileRequests.size(), 1);
    QCOMPARE(w.dialogs.fileRequests.first().fileName, menu);

    const QString missing = dir.filePath(u"missing.hmu"_s);
    QVERIFY(!w.main->openMenuFile(missing));
    QCOMPARE(w.dialogs.errors,
             QStringList{u"Невозможно открыть файл\r\n"_s + missing + u"\r\nФайл не найден"_s});
    QCOMPARE(w.edit(u"t_MenuNAME_ID"_s)->text(), u"Site"_s);
}

// A save that fails keeps Modified, so closing still asks, and cancelling
// the second Save As keeps the window open.
void TestDocumentCommands::failedSaveKeepsTheChanges()
{
    QTemporaryDir dir;
    const QString unwritable = dir.filePath(u"none/menu.hmu"_s);
    Window w;
    w.addElement(u"Home"_s, u"index.html"_s);
    w.dialogs.fileAnswers = {unwritable};
    w.press(QKeyCombination(Qt::ControlModifier, Qt::Key_S));
    QCOMPARE(w.dialogs.errors,
             QStringList{u"Невозможно сохранить файл\r\n"_s + unwritable
                         + u"\r\nПапка не найдена"_s});
    QVERIFY(w.main->isModified());

    // Save now retries the chosen path; the user can pick another with Save As.
    w.dialogs.confirmAnswers = {QMessageBox::Yes};
    w.main->close();
    QCOMPARE(w.dialogs.questions.size(), 1);
    QCOMPARE(w.dialogs.errors.size(), 2);
    QVERIFY(w.main->isVisible());
    QVERIFY(w.main->isModified());
}

// Qt's own dialogs as the user gets them: the Confirm box (caption, icon,
// buttons, Enter = Yes, Esc = Cancel), the document's Save As (default
// extension, replace question) and Open (accepts a name that does not exist).
void TestDocumentCommands::realDocumentDialogsAndConfirmBox()
{
    QTemporaryDir dir;
    StandardDialogs dialogs;
    Window w(&dialogs);
    TMain &main = *w.main;
    QTest::keyClicks(w.edit(u"t_MenuNAME_ID"_s), u"X"_s);

    QStringList seen;
    const auto confirmBox = [&seen](QWidget *modal, Qt::Key key) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QStringList buttons;
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        buttons.sort();
        seen << box->windowTitle() + u'|' + box->text() + u'|' + buttons.join(u',') + u'|'
                + box->defaultButton()->text() + u'|' + box->escapeButton()->text();
        QCOMPARE(box->icon(), QMessageBox::Question);
        QTest::keyClick(box, key);
    };
    const auto fileDialog = [&seen](QWidget *modal, const QString &name, Qt::Key key) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        seen << dialog->windowTitle() + u'|' + dialog->nameFilters().join(u';') + u'|'
                + dialog->defaultSuffix();
        auto *edit = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        if (!name.isNull())
            edit->setText(name);
        QTest::keyClick(key == Qt::Key_Escape ? static_cast<QWidget *>(dialog) : edit, key);
    };

    // Esc cancels; Enter says Yes, which runs Save As; a name without an
    // extension gets ".hmu".
    {
        ModalScript script({
            [&](QWidget *m) { confirmBox(m, Qt::Key_Escape); },
        });
        main.mnuFile_NewClick();
        QVERIFY(script.finished());
    }
    QCOMPARE(w.edit(u"t_MenuNAME_ID"_s)->text(), u"Menu1X"_s);
    {
        ModalScript script({
            [&](QWidget *m) { confirmBox(m, Qt::Key_Return); },
            [&](QWidget *m) { fileDialog(m, dir.filePath(u"doc"_s), Qt::Key_Return); },
        });
        main.mnuFile_NewClick();
        QVERIFY(script.finished());
    }
    const QString confirm = u"Confirm|"_s + u"Данный файл изменен. Сохранить изменения?"_s
        + u"|&No,&Yes,Cancel|&Yes|Cancel"_s;
    QCOMPARE(seen, (QStringList{confirm, confirm, u"Save As|HTML Menus (*.hmu)|hmu"_s}));
    QCOMPARE(Loaded(dir.filePath(u"doc.hmu"_s)).NAME_ID, u"Menu1X"_s);
    QCOMPARE(w.edit(u"t_MenuNAME_ID"_s)->text(), u"Menu1"_s);

    // Save As on an existing file asks before replacing it.
    seen.clear();
    bool askedToReplace = false;
    {
        ModalScript script({
            [&](QWidget *m) { fileDialog(m, dir.filePath(u"doc.hmu"_s), Qt::Key_Return); },
            [&](QWidget *m) {
                askedToReplace = qobject_cast<QMessageBox *>(m) != nullptr;
                QTest::keyClick(m, Qt::Key_Escape);
            },
            [&](QWidget *m) { fileDialog(m, QString(), Qt::Key_Escape); },
        });
        main.mnuFile_SaveAsClick();
        QVERIFY(script.finished());
    }
    QVERIFY(askedToReplace);
    QCOMPARE(Loaded(dir.filePath(u"doc.hmu"_s)).NAME_ID, u"Menu1X"_s);

    // Open takes a name that does not exist and then reports it.
    seen.clear();
    QString error;
    {
        ModalScript script({
            [&](QWidget *m) { fileDialog(m, dir.filePath(u"nothing"_s), Qt::Key_Return); },
            [&](QWidget *m) {
                auto *box = qobject_cast<QMessageBox *>(m);
                QVERIFY(box);
                QCOMPARE(box->windowTitle(), u"Error"_s);
                error = box->text();
                QTest::keyClick(box, Qt::Key_Escape);
            },
        });
        main.mnuFile_OpenClick();
        QVERIFY(script.finished());
    }
    QCOMPARE(seen, QStringList{u"Open|HTML Menus (*.hmu)|hmu"_s});
    QCOMPARE(error,
             u"Невозможно открыть файл\r\n"_s + dir.filePath(u"nothing.hmu"_s)
                 + u"\r\nФайл не найден"_s);
}

QTEST_MAIN(TestDocumentCommands)
#include "tst_documentcommands.moc"

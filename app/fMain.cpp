#include "fMain.h"

#include "ui_fMain.h"

#include "designfont.h"
#include "elementlistmodel.h"
#include "fAbout.h"
#include "filenotice.h"
#include "filereasons.h"
#include "namequestion.h"
#include "recentfiles.h"
#include "singlelinetext.h"
#include "startfolder.h"

#include "document/elementline.h"
#include "document/menudocument.h"
#include "document/menufile.h"
#include "generate/banner.h"
#include "output/webfiles.h"
#include "shell/shelllaunch.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QLayout>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>
#include <utility>
#if QT_CONFIG(sessionmanager)
#include <QGuiApplication>
#include <QSessionManager>
#endif

using namespace Qt::StringLiterals;

namespace {

// The texts are translated where they are shown (TMain::tr).
const char *const SaveChangesQuestion =
    QT_TRANSLATE_NOOP("TMain", "Данный файл изменен. Сохранить изменения?");
const char *const WriteFailed = QT_TRANSLATE_NOOP("TMain", "Невозможно записать файл");

// Where the window keeps the web-file profile between runs.
const QString ProfileSetting = u"web-files/profile"_s;

// The failure texts name the file on a line of their own and give the
// reason on the next.
QString FileFailureText(const QString &what, const QString &path, const FileError &error,
                        bool writing)
{
    QString text = what + u"\r\n"_s + QDir::toNativeSeparators(path) + u"\r\n"_s
        + ReasonText(error, writing);
    // A failed write in place keeps the old content beside the file.
    if (!error.backupPath.isEmpty())
        text += u"\r\n"_s
            + QCoreApplication::translate("TMain", "Прежнее содержимое файла сохранено в %1")
                  .arg(QDir::toNativeSeparators(error.backupPath));
    return text;
}

// Why a folder could not be made, from the error number the failing call
// left (0 when it left none).
FileError FolderFailure(int error)
{
    return error != 0 ? FileErrorFromErrno(error, true) : MakeFileError(FileErrorKind::Other);
}

} // namespace

TMain::TMain(Dialogs *dialogs, QWidget *parent)
    : QMainWindow(parent)
    , m_form(std::make_unique<Ui::TMain>())
    , m_modals(dialogs)
{
    createFormsAndDialogs();
    createActions();
    createConnections();
    FormCreate();
}

// The undo history clears itself as it goes, after the window is no longer
// one.
TMain::~TMain()
{
    disconnect(m_undo, nullptr, this, nullptr);
}

// The designed form, the element list's model, the window's fixed size and
// place, and the five file dialogs.
void TMain::createFormsAndDialogs()
{
    SubstituteDesignFont();
    m_form->setupUi(this);
    m_elements = new ElementListModel(this);
    m_form->lb_Elements->setModel(m_elements);

    // Above the designed form, a bar tells of a file changed on disk (made
    // when first needed); the form keeps its designed size below it.
    m_formArea = new QWidget(this);
    auto *formLayout = new QVBoxLayout(m_formArea);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    formLayout->addWidget(takeCentralWidget());
    setCentralWidget(m_formArea);

    // A fixed dialog-like window: the client area below the menu bar keeps
    // its designed size (the form fixes it), and the title bar offers only
    // the system menu and the close box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    // The five file dialogs. Filters are in Qt's "description (pattern)" form.
    // The document's two keep the toolkit's titles; Create-menu's three say
    // which file each asks for, since they come one after another.
    dOpen = FileDialog::designed(FileDialog::Open, u"HTML Menus (*.hmu)"_s, u"hmu"_s, false);
    dSave = FileDialog::designed(FileDialog::Save, u"HTML Menus (*.hmu)"_s, u"hmu"_s, true);
    dSaveJS = FileDialog::designed(FileDialog::Save, tr("Сценарий JavaScript (*.js)"), u"js"_s,
                                   false, tr("Сценарий меню"));
    dSaveCSS = FileDialog::designed(FileDialog::Save, tr("Таблица стилей (*.css)"), u"css"_s, false,
                                    tr("Таблица стилей меню"));
    dSaveScriptMechanism = FileDialog::designed(FileDialog::Save, tr("Сценарий JavaScript (*.js)"),
                                                u"js"_s, false, tr("Сценарий поведения меню"));
}

// What the form cannot say about the menus' items: the undo history behind
// Edit, redo's second shortcut, and the recent files' list, filled each time
// it opens.
void TMain::createActions()
{
    m_undo = new QUndoStack(this);
    m_form->mnuEdit_Redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    m_form->mnuFile_Recent->addAction(tr("Нет файлов"))->setEnabled(false);
}

void TMain::createConnections()
{
    connect(m_form->mnuFile, &QMenu::aboutToShow, this, &TMain::mnuFileClick);
    connect(m_form->mnuFile_New, &QAction::triggered, this, &TMain::mnuFile_NewClick);
    connect(m_form->mnuFile_Open, &QAction::triggered, this, &TMain::mnuFile_OpenClick);
    connect(m_form->mnuFile_Recent, &QMenu::aboutToShow, this, &TMain::mnuFile_RecentShow);
    connect(m_form->mnuFile_Save, &QAction::triggered, this, &TMain::mnuFile_SaveClick);
    connect(m_form->mnuFile_SaveAs, &QAction::triggered, this, &TMain::mnuFile_SaveAsClick);
    connect(m_form->mnuFile_CreateMenu, &QAction::triggered, this, &TMain::mnuFile_CreateMenuClick);
    connect(m_form->mnuFile_ModernProfile, &QAction::triggered, this,
            &TMain::mnuFile_ModernProfileClick);
    connect(m_form->mnuFile_Preview, &QAction::triggered, this, &TMain::mnuFile_PreviewClick);
    connect(m_form->mnuFile_OnLineHelp, &QAction::triggered, this, &TMain::mnuFile_OnLineHelpClick);
    connect(m_form->mnuFile_About, &QAction::triggered, this, &TMain::mnuFile_AboutClick);
    connect(m_form->mnuFile_Exit, &QAction::triggered, this, &TMain::mnuFile_ExitClick);

    connect(m_form->mnuEdit_Undo, &QAction::triggered, this, &TMain::mnuEdit_UndoClick);
    connect(m_form->mnuEdit_Redo, &QAction::triggered, this, &TMain::mnuEdit_RedoClick);
    connect(m_undo, &QUndoStack::canUndoChanged, m_form->mnuEdit_Undo, &QAction::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, m_form->mnuEdit_Redo, &QAction::setEnabled);
    connect(m_undo, &QUndoStack::indexChanged, this, &TMain::followUndoHistory);

    connect(m_form->btn_Add, &QPushButton::clicked, this, &TMain::btn_AddClick);
    connect(m_form->btn_Modify, &QPushButton::clicked, this, &TMain::btn_ModifyClick);
    connect(m_form->btn_Upper, &QPushButton::clicked, this, &TMain::btn_UpperClick);
    connect(m_form->btn_Downer, &QPushButton::clicked, this, &TMain::btn_DownerClick);
    connect(m_form->btn_Delete, &QPushButton::clicked, this, &TMain::btn_DeleteClick);
    // Only the user's selection changes reach the handler: every program
    // change of the list runs with the selection's signals blocked.
    connect(m_form->lb_Elements->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMain::lb_ElementsClick);

    // The File menu's commands that need an element follow the list as it
    // changes.
    connect(m_elements, &QAbstractItemModel::rowsInserted, this, &TMain::mnuFileClick);
    connect(m_elements, &QAbstractItemModel::rowsRemoved, this, &TMain::mnuFileClick);
    connect(m_elements, &QAbstractItemModel::modelReset, this, &TMain::mnuFileClick);

    auto *singleLine = new SingleLineValidator(this);
    for (QLineEdit *edit :
         {m_form->t_Menu, m_form->t_Link, m_form->t_MenuNAME_ID, m_form->t_LEFT, m_form->t_TOP})
        edit->setValidator(singleLine);
    // The change event runs once per actual change, typed or set by the
    // program, and not when an edit is set to the text it already holds.
    // textChanged alone would also report text whose one-line form is the
    // text already shown (a line break set over a blank), so each edit's
    // last reported text is kept to compare.
    for (QLineEdit *edit : {m_form->t_MenuNAME_ID, m_form->t_LEFT, m_form->t_TOP}) {
        connect(edit, &QLineEdit::textChanged, this,
                [this, edit, shown = edit->text()](const QString &text) mutable {
                    if (text == shown)
                        return;
                    const QString before = std::exchange(shown, text);
                    t_MenuNAME_IDChange(edit, before, text);
                });
        // Leaving a header edit ends a typing step.
        edit->installEventFilter(this);
    }
    // The undo and redo keys in the edits (eventFilter).
    for (QLineEdit *edit : {m_form->t_Menu, m_form->t_Link})
        edit->installEventFilter(this);

#if QT_CONFIG(sessionmanager)
    // The session ending is one more way of closing the window.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        if (!isVisible() || !manager.allowsInteraction())
            return;
        const bool canClose = FormCloseQuery();
        manager.release();
        if (!canClose)
            manager.cancel();
    });
#endif
}

void TMain::setAbout(TAbout *about)
{
    m_about = about;
}

QString TMain::documentPath() const
{
    return m_file.documentPath();
}

void TMain::FormCreate()
{
    ProgramDir = QCoreApplication::applicationDirPath();
    if (!ProgramDir.endsWith(u'/'))
        ProgramDir += u'/';
    // The profile the user chose last time; the classic one until then.
    const QString profile = QSettings().value(ProfileSetting).toString();
    m_form->mnuFile_ModernProfile->setChecked(OutputProfileFromName(profile)
                                              == OutputProfile::Modern);
    mnuFile_NewClick();
    mnuFileClick();
}

// The two commands that turn the document into web files are offered once
// the menu has an element.
void TMain::mnuFileClick()
{
    const bool hasElements = m_elements->rowCount() > 0;
    m_form->mnuFile_CreateMenu->setEnabled(hasElements);
    m_form->mnuFile_Preview->setEnabled(hasElements);
}

void TMain::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
        UseInstalledDesignFont(this);
        break;
    case QEvent::ActivationChange:
        // Back from another program, which may have written the file.
        if (isActiveWindow())
            checkFileOnDisk();
        break;
    default:
        break;
    }
    QMainWindow::changeEvent(event);
}

// The undo and redo keys in the window's edits. The header edits' text is
// part of the document, so there they undo and redo the document. The
// caption and link edits hold no part of it: there they undo the edit's own
// typing first, and the document once the edit has none left.
bool TMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        ++m_typingSession;
    } else if (event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        const bool undo = m_form->mnuEdit_Undo->shortcuts().contains(pressed);
        const bool redo = m_form->mnuEdit_Redo->shortcuts().contains(pressed);
        auto *edit = qobject_cast<QLineEdit *>(watched);
        const bool entry = edit == m_form->t_Menu || edit == m_form->t_Link;
        if ((undo && !(entry && edit->isUndoAvailable()))
            || (redo && !(entry && edit->isRedoAvailable()))) {
            // Not taken by the edit: the shortcut goes to Edit's item.
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Document commands ------------------------------------------------------

// The save-changes question that guards New, Open and closing: true when the
// command may go on, that is when there are no unsaved changes, the user had
// them saved, or chose to drop them. "Yes" runs the Save command, which may
// show the Save As dialog; a cancelled or failed save stops the command.
bool TMain::maybeSave()
{
    if (!m_file.isModified())
        return true;
    switch (m_modals->confirm(this, tr(SaveChangesQuestion))) {
    case QMessageBox::Yes:
        return mnuFile_SaveClick();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

// New and Open count the changes as dropped once the question let them go
// on, even if the open dialog is then cancelled: the document shown then
// counts as unchanged, and undo leads away from it.
bool TMain::maybeDropChanges()
{
    if (!maybeSave())
        return false;
    if (m_file.isModified()) {
        m_file.changesDropped();
        m_undo->setClean();
    }
    return true;
}

void TMain::mnuFile_NewClick()
{
    if (!maybeDropChanges())
        return;
    m_form->t_Menu->clear();
    m_form->t_Link->clear();
    showDocument(DefaultMenuDocument());
    m_file.newDocument();
    startHistory(QString());
}

void TMain::mnuFile_OpenClick()
{
    if (!maybeDropChanges())
        return;
    if (executeDialog(&dOpen))
        loadDocumentFrom(dOpen.fileName);
}

// Fills the recent files' submenu as it opens, newest first; files that are
// no longer there are left out, and out of the list.
void TMain::mnuFile_RecentShow()
{
    QMenu *menu = m_form->mnuFile_Recent;
    menu->clear();
    const QStringList files = RecentFiles::LoadExisting();
    if (files.isEmpty())
        menu->addAction(tr("Нет файлов"))->setEnabled(false);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString path = files.at(i);
        QString shown = QDir::toNativeSeparators(path);
        shown.replace(u'&', u"&&"_s);
        connect(menu->addAction(u"&%1 %2"_s.arg(i + 1).arg(shown)), &QAction::triggered, this,
                [this, path] { mnuFile_RecentClick(path); });
    }
}

// As Open, with the file chosen from the list instead of the open dialog
// (which shows it next time).
void TMain::mnuFile_RecentClick(const QString &path)
{
    if (!maybeDropChanges())
        return;
    dOpen.fileName = path;
    loadDocumentFrom(path);
}

bool TMain::openMenuFile(const QString &path)
{
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    dOpen.fileName = fullPath;
    return loadDocumentFrom(fullPath);
}

// Reads the menu file, noting first what it is on disk, so that a change
// made while it is read counts as made after. A file that cannot be read is
// reported.
bool TMain::readDocument(const QString &path, MenuDocument *document, DiskStamp *disk)
{
    *disk = DiskStamp::of(path);
    FileError error;
    if (!LoadMenuFile(path, document, &error)) {
        m_modals->showError(this,
                            FileFailureText(tr("Невозможно открыть файл"), path, error, false));
        return false;
    }
    return true;
}

// A file that cannot be read changes nothing: the document, its path and
// Modified stay as they were.
bool TMain::loadDocumentFrom(const QString &path)
{
    MenuDocument document;
    DiskStamp disk;
    if (!readDocument(path, &document, &disk))
        return false;
    showDocument(document);
    m_file.opened(path, disk);
    startHistory(path);
    return true;
}

// The shown document came from a file or is new: it starts a history of its
// own, and the window watches its file (if any), which joins the recent
// files.
void TMain::startHistory(const QString &readOrWritten)
{
    m_undo->clear();
    ++m_typingSession;
    watchShownFile();
    if (!readOrWritten.isEmpty())
        RecentFiles::Add(readOrWritten);
}

bool TMain::mnuFile_SaveClick()
{
    if (m_file.documentPath().isEmpty())
        return mnuFile_SaveAsClick();
    return saveDocumentTo(m_file.documentPath());
}

// The path confirmed in the dialog becomes the document path even if the
// write then fails: Save tries it again.
bool TMain::mnuFile_SaveAsClick()
{
    dSave.fileName = m_file.documentPath();
    if (!executeDialog(&dSave))
        return false;
    m_file.named(dSave.fileName);
    return saveDocumentTo(dSave.fileName);
}

// A save that fails is not counted as saved: Modified stays as it was, so
// the commands that asked for the save stop instead of dropping the changes.
// So does a save the user stops because another program changed the file.
bool TMain::saveDocumentTo(const QString &path)
{
    if (!mayReplace(path))
        return false;
    FileError error;
    if (!SaveMenuFile(path, shownDocument(), &error)) {
        m_modals->showError(this,
                            FileFailureText(tr("Невозможно сохранить файл"), path, error, true));
        return false;
    }
    const bool sameFile = path == m_file.shownFile();
    m_file.saved(path, DiskStamp::of(path));
    m_undo->setClean();
    ++m_typingSession;
    if (sameFile)
        hideFileNotice();
    else
        watchShownFile();
    RecentFiles::Add(path);
    return true;
}

// Before the document's file is written again: if another program wrote or
// replaced it since the window read or wrote it, writing would lose that
// program's work without a word. Asks first; true when the write may go on.
bool TMain::mayReplace(const QString &path)
{
    if (!m_file.wouldReplaceOthersChanges(path, DiskStamp::of(path)))
        return true;
    return m_modals->ask(this,
                         tr("Файл изменен другой программой после того, как был открыт или "
                            "сохранен здесь:\r\n%1\r\nЕсли сохранить, эти изменения будут "
                            "заменены. Сохранить?")
                             .arg(QDir::toNativeSeparators(path)));
}

// Shows one of the five file dialogs. One that has no path of its own yet
// starts in the folder DialogStartFolder gives, or, when a suggestion is
// given and its folder exists, there with the suggested name filled in.
bool TMain::executeDialog(FileDialog *dialog, const QString &suggestedPath)
{
    if (dialog->fileName.isEmpty()) {
        const QFileInfo suggested(suggestedPath);
        if (!suggestedPath.isEmpty() && suggested.dir().exists()) {
            dialog->initialDir = suggested.absolutePath() + u'/';
            dialog->suggestedName = suggested.fileName();
        } else {
            dialog->initialDir = DialogStartFolder(m_file.lastFile(), ProgramDir);
            dialog->suggestedName.clear();
        }
    }
    return ExecuteFileDialog(*m_modals, this, dialog);
}

void TMain::mnuFile_ExitClick()
{
    close();
}

// "No" closes without saving and leaves Modified as it is.
bool TMain::FormCloseQuery()
{
    return maybeSave();
}

void TMain::closeEvent(QCloseEvent *event)
{
    event->setAccepted(FormCloseQuery());
}

// --- The file on disk ---------------------------------------------------------

// Watches the shown document's file, and its folder: a program that saves
// safely puts a new file in the old one's place, which only the folder
// shows.
void TMain::watchShownFile()
{
    hideFileNotice();
    const QString file = m_file.shownFile();
    if (!m_watcher) {
        if (file.isEmpty())
            return;
        m_watcher = new QFileSystemWatcher(this);
        // One look at the file after a burst of changes.
        m_diskCheck = new QTimer(this);
        m_diskCheck->setSingleShot(true);
        m_diskCheck->setInterval(100);
        connect(m_diskCheck, &QTimer::timeout, this, &TMain::checkFileOnDisk);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, m_diskCheck,
                qOverload<>(&QTimer::start));
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_diskCheck,
                qOverload<>(&QTimer::start));
    }
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    if (!file.isEmpty())
        m_watcher->addPaths({file, QFileInfo(file).absolutePath()});
}

void TMain::checkFileOnDisk()
{
    const QString file = m_file.shownFile();
    if (file.isEmpty())
        return;
    const DiskStamp now = DiskStamp::of(file);
    // A file put in the old one's place is watched anew.
    if (m_watcher && now.exists && !m_watcher->files().contains(file))
        m_watcher->addPath(file);
    const DocumentFileState::DiskChange change = m_file.compareWithDisk(now);
    if (change == DocumentFileState::DiskChange::None) {
        hideFileNotice();
        return;
    }
    if (m_noticedDisk == now)
        return;
    m_noticedDisk = now;
    const QString name = QFileInfo(file).fileName();
    if (change == DocumentFileState::DiskChange::Changed)
        showFileNotice(tr("Файл «%1» изменен другой программой.").arg(name), true);
    else
        showFileNotice(tr("Файл «%1» удален или перемещен другой программой.").arg(name), false);
}

void TMain::showFileNotice(const QString &text, bool canReload)
{
    if (!m_notice) {
        m_notice = new FileNotice(m_formArea);
        static_cast<QVBoxLayout *>(m_formArea->layout())->insertWidget(0, m_notice);
        connect(m_notice, &FileNotice::reloadClicked, this, &TMain::FileNotice_ReloadClick);
    }
    m_notice->showMessage(text, canReload);
}

void TMain::hideFileNotice()
{
    m_noticedDisk.reset();
    if (m_notice)
        m_notice->hide();
}

// Reading the file again keeps where Save writes: it is the same file.
void TMain::FileNotice_ReloadClick()
{
    const QString file = m_file.shownFile();
    if (file.isEmpty())
        return;
    if (m_file.isModified()
        && !m_modals->ask(this,
                          tr("Несохраненные изменения будут потеряны. Прочитать файл "
                             "снова?")))
        return;
    MenuDocument document;
    DiskStamp disk;
    if (!readDocument(file, &document, &disk))
        return;
    showDocument(document);
    m_file.reloaded(disk);
    startHistory(file);
}

// --- Create menu --------------------------------------------------------------

// Asks for each file's place in its own dialog, each after the previous file
// was written; cancelling skips that file. A dialog that has no path of its
// own yet suggests the name tessarin-cli gives the file beside the menu file
// the shown document was read from or saved to (none for a new document). A
// failed write is reported and ends the command.
void TMain::mnuFile_CreateMenuClick()
{
    if (!classicNameAccepted())
        return;
    const WebFilePaths beside = m_file.shownFile().isEmpty()
        ? WebFilePaths{}
        : WebFilePathsBeside(m_file.shownFile());
    const auto choose = [this, &beside](WebFile file) {
        FileDialog *dialog = nullptr;
        QString suggested;
        switch (file) {
        case WebFile::Markup:
            dialog = &dSaveJS;
            suggested = beside.markup;
            break;
        case WebFile::Style:
            dialog = &dSaveCSS;
            suggested = beside.style;
            break;
        case WebFile::Behaviour:
            dialog = &dSaveScriptMechanism;
            suggested = beside.behaviour;
            break;
        case WebFile::Page:
            break;
        }
        if (!dialog || !executeDialog(dialog, suggested))
            return WebFileTarget::skipped();
        return WebFileTarget::file(dialog->fileName);
    };
    // Any *.hmu, and the menu file the document came from, is refused as a
    // target: a script in its place would lose the menu.
    const WebFilesResult result = WriteWebFiles(shownDocument(), chosenProfile(), choose,
                                                m_file.shownFile());
    if (!result.ok())
        m_modals->showError(this,
                            FileFailureText(tr(WriteFailed), result.failedPath, result.error,
                                            true));
}

// The web files' profile for Create-menu and the preview, kept between runs.
// It is no part of the document: the menu file stays the same either way.
void TMain::mnuFile_ModernProfileClick(bool checked)
{
    QSettings().setValue(ProfileSetting,
                         OutputProfileName(checked ? OutputProfile::Modern
                                                   : OutputProfile::Classic));
}

// In the classic files the menu's name is script code; a name that cannot
// serve there makes a menu that never opens. Asks before such files are
// written; true when they may be.
bool TMain::classicNameAccepted()
{
    if (chosenProfile() != OutputProfile::Classic)
        return true;
    const QString name = m_form->t_MenuNAME_ID->text();
    const std::optional<ClassicNameProblem> problem = ClassicNameProblemOf(name);
    return !problem || m_modals->ask(this, ClassicNameQuestion(name, *problem));
}

OutputProfile TMain::chosenProfile() const
{
    return m_form->mnuFile_ModernProfile->isChecked() ? OutputProfile::Modern
                                                      : OutputProfile::Classic;
}

// --- Preview --------------------------------------------------------------------

// Shows the current document in the default web browser: the three web files
// and a page that includes them, in a new folder of the preview's own. Asks
// nothing and changes nothing: not the document, not Modified, not the paths
// the dialogs remember. A new folder each time keeps a browser tab that
// still shows an earlier preview working, and keeps the browser from
// showing cached files of an earlier one.
void TMain::mnuFile_PreviewClick()
{
    if (!classicNameAccepted())
        return;
    const QString folder = newPreviewFolder();
    if (folder.isEmpty())
        return;
    const WebFilePaths files = WebFilePathsIn(folder, u"menu"_s);
    const QString page = QDir(folder).filePath(u"index.html"_s);
    const WebFilesResult result = WriteWebFiles(shownDocument(), chosenProfile(),
                                                WebFileTargets{WebFileTarget::file(files.markup),
                                                               WebFileTarget::file(files.style),
                                                               WebFileTarget::file(files.behaviour),
                                                               WebFileTarget::file(page)});
    if (!result.ok()) {
        m_modals->showError(this,
                            FileFailureText(tr(WriteFailed), result.failedPath, result.error,
                                            true));
        return;
    }
    openWebAddress(QUrl::fromLocalFile(page).toString());
}

// A new empty folder for one preview, inside the preview folder (made on
// first use, and again if it went missing); an empty string after telling
// the user that it could not be made.
QString TMain::newPreviewFolder()
{
    errno = 0;
    if (!m_previewFolder || !m_previewFolder->isValid()
        || !QFileInfo(m_previewFolder->path()).isDir()) {
        m_previewFolder = std::make_unique<QTemporaryDir>(QDir::tempPath()
                                                          + u"/tessarin-preview-XXXXXX"_s);
    }
    int failure = errno;
    QString folder = QDir::tempPath();
    if (m_previewFolder->isValid()) {
        folder = m_previewFolder->filePath(QString::number(++m_previewCount));
        errno = 0;
        if (QDir().mkdir(folder))
            return folder;
        failure = errno;
    }
    m_modals->showError(this,
                        FileFailureText(tr(WriteFailed), folder, FolderFailure(failure), true));
    return {};
}

// --- Help and About -----------------------------------------------------------

void TMain::mnuFile_OnLineHelpClick()
{
    openWebAddress(HelpPageAddress());
}

// Hands the address to the desktop; a failure is shown in the error box.
void TMain::openWebAddress(const QString &address)
{
    OpenWebResource(address, this,
                    [this, address] { m_modals->showError(this, WebLaunchFailureText(address)); });
}

void TMain::mnuFile_AboutClick()
{
    if (!m_about) {
        m_ownAbout = std::make_unique<TAbout>(m_modals, this);
        m_about = m_ownAbout.get();
    }
    m_about->exec();
}

// --- Edit ---------------------------------------------------------------------

void TMain::mnuEdit_UndoClick()
{
    ++m_typingSession;
    m_undo->undo();
}

void TMain::mnuEdit_RedoClick()
{
    ++m_typingSession;
    m_undo->redo();
}

// The document is unmodified exactly when its history stands where it was
// last saved (or where its changes were dropped); every other step is a
// change.
void TMain::followUndoHistory()
{
    if (m_undo->isClean())
        m_file.returnedToSaved();
    else
        m_file.changed();
}

// --- Element list -------------------------------------------------------------

void TMain::btn_AddClick()
{
    const QString line = ComposeElementLine(m_form->t_Menu->text(), m_form->t_Link->text());
    m_undo->push(
        new ElementRowCommand(*this, ElementRowCommand::Add, m_elements->rowCount(), line));
}

void TMain::lb_ElementsClick()
{
    QString caption;
    QString link;
    if (!ReadSelectedElement(m_elements->lines(), selectedIndex(), &caption, &link))
        return;
    m_form->t_Menu->setText(caption);
    m_form->t_Link->setText(link);
}

// With no row selected there is nothing to change.
void TMain::btn_ModifyClick()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    m_undo->push(new ModifyElementCommand(*this, index, m_elements->line(index),
                                          ComposeElementLine(m_form->t_Menu->text(),
                                                             m_form->t_Link->text())));
}

void TMain::btn_UpperClick()
{
    moveSelectedRow(-1);
}

void TMain::btn_DownerClick()
{
    moveSelectedRow(+1);
}

// Moves the selected row by offset; leaves nothing selected. At the ends of
// the list, or with no row selected, the list and Modified stay as they are.
void TMain::moveSelectedRow(int offset)
{
    const int from = selectedIndex();
    const int to = from + offset;
    if (from < 0 || to < 0 || to >= m_elements->rowCount())
        return;
    m_undo->push(new MoveElementCommand(*this, from, to));
}

// Deleting with no row selected removes nothing yet still counts as a
// change, one there is nothing to undo of.
void TMain::btn_DeleteClick()
{
    const int index = selectedIndex();
    if (index < 0) {
        m_file.changed();
        return;
    }
    m_undo->push(
        new ElementRowCommand(*this, ElementRowCommand::Delete, index, m_elements->line(index)));
}

// A change the window makes itself (a document shown, an undone or redone
// step) is no edit of its own.
void TMain::t_MenuNAME_IDChange(QLineEdit *edit, const QString &before, const QString &after)
{
    if (m_applyingEdits)
        return;
    const Header header = edit == m_form->t_MenuNAME_ID ? Header::Name
        : edit == m_form->t_LEFT                        ? Header::Left
                                                        : Header::Top;
    m_undo->push(new HeaderEditCommand(*this, header, before, after, m_typingSession));
}

int TMain::selectedIndex() const
{
    const QModelIndexList selected = m_form->lb_Elements->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// Qt's list selects a neighbour when the selected row leaves; the program
// leaves nothing selected instead. Callers block the selection's signals.
void TMain::forgetListSelection()
{
    m_form->lb_Elements->selectionModel()->clear();
}

// --- The undo history's changes -------------------------------------------------

// Each runs with the selection's signals blocked, as the commands do: no
// change of the list picks an element into the entry edits.

void TMain::insertRow(int row, const QString &line)
{
    const QSignalBlocker quiet(m_form->lb_Elements->selectionModel());
    m_elements->insert(row, line);
}

void TMain::replaceRow(int row, const QString &line)
{
    m_elements->replace(row, line);
}

// A moved row leaves nothing selected.
void TMain::moveRow(int from, int to)
{
    const QSignalBlocker quiet(m_form->lb_Elements->selectionModel());
    m_elements->move(from, to);
    forgetListSelection();
}

// A removed row that was selected leaves nothing selected.
void TMain::removeRow(int row)
{
    const QSignalBlocker quiet(m_form->lb_Elements->selectionModel());
    const bool selected = selectedIndex() == row;
    m_elements->remove(row);
    if (selected)
        forgetListSelection();
}

void TMain::setHeader(Header header, const QString &text)
{
    const QScopedValueRollback<bool> applying(m_applyingEdits, true);
    headerEdit(header)->setText(text);
}

void TMain::revealRow(int row)
{
    const int rows = m_elements->rowCount();
    if (rows > 0)
        m_form->lb_Elements->scrollTo(m_elements->index(qBound(0, row, rows - 1)));
}

QLineEdit *TMain::headerEdit(Header header) const
{
    switch (header) {
    case Header::Name:
        return m_form->t_MenuNAME_ID;
    case Header::Left:
        return m_form->t_LEFT;
    case Header::Top:
        break;
    }
    return m_form->t_TOP;
}

// --- Document <-> controls ----------------------------------------------------

// Puts a document into the header edits and the list. The header edits'
// change events are no edits here: callers say what the file state becomes.
void TMain::showDocument(const MenuDocument &document)
{
    const QScopedValueRollback<bool> applying(m_applyingEdits, true);
    {
        const QSignalBlocker quiet(m_form->lb_Elements->selectionModel());
        m_elements->setLines(document.elements);
        forgetListSelection();
    }
    m_form->t_MenuNAME_ID->setText(document.NAME_ID);
    m_form->t_LEFT->setText(document.LEFT);
    m_form->t_TOP->setText(document.TOP);
}

MenuDocument TMain::shownDocument() const
{
    MenuDocument document;
    document.NAME_ID = m_form->t_MenuNAME_ID->text();
    document.LEFT = m_form->t_LEFT->text();
    document.TOP = m_form->t_TOP->text();
    document.elements = m_elements->lines();
    return document;
}

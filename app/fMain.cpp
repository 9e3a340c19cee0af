#include "fMain.h"

#include "ui_fMain.h"

#include "designfont.h"
#include "elementlistmodel.h"
#include "fAbout.h"
#include "filereasons.h"
#include "namequestion.h"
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
#include <QLayout>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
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
    , Form(std::make_unique<Ui::TMain>())
    , Modals(dialogs)
{
    SubstituteDesignFont();
    Form->setupUi(this);
    Elements = new ElementListModel(this);
    Form->lb_Elements->setModel(Elements);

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
    dOpen = FileDialog::Designed(FileDialog::Open, u"HTML Menus (*.hmu)"_s, u"hmu"_s, false);
    dSave = FileDialog::Designed(FileDialog::Save, u"HTML Menus (*.hmu)"_s, u"hmu"_s, true);
    dSaveJS = FileDialog::Designed(FileDialog::Save, tr("Сценарий JavaScript (*.js)"), u"js"_s,
                                   false, tr("Сценарий меню"));
    dSaveCSS = FileDialog::Designed(FileDialog::Save, tr("Таблица стилей (*.css)"), u"css"_s, false,
                                    tr("Таблица стилей меню"));
    dSaveScriptMechanism = FileDialog::Designed(FileDialog::Save, tr("Сценарий JavaScript (*.js)"),
                                                u"js"_s, false, tr("Сценарий поведения меню"));

    connect(Form->mnuFile, &QMenu::aboutToShow, this, &TMain::mnuFileClick);
    connect(Form->mnuFile_New, &QAction::triggered, this, &TMain::mnuFile_NewClick);
    connect(Form->mnuFile_Open, &QAction::triggered, this, &TMain::mnuFile_OpenClick);
    connect(Form->mnuFile_Save, &QAction::triggered, this, &TMain::mnuFile_SaveClick);
    connect(Form->mnuFile_SaveAs, &QAction::triggered, this, &TMain::mnuFile_SaveAsClick);
    connect(Form->mnuFile_CreateMenu, &QAction::triggered, this, &TMain::mnuFile_CreateMenuClick);
    connect(Form->mnuFile_ModernProfile, &QAction::triggered, this,
            &TMain::mnuFile_ModernProfileClick);
    connect(Form->mnuFile_Preview, &QAction::triggered, this, &TMain::mnuFile_PreviewClick);
    connect(Form->mnuFile_OnLineHelp, &QAction::triggered, this, &TMain::mnuFile_OnLineHelpClick);
    connect(Form->mnuFile_About, &QAction::triggered, this, &TMain::mnuFile_AboutClick);
    connect(Form->mnuFile_Exit, &QAction::triggered, this, &TMain::mnuFile_ExitClick);

    connect(Form->btn_Add, &QPushButton::clicked, this, &TMain::btn_AddClick);
    connect(Form->btn_Modify, &QPushButton::clicked, this, &TMain::btn_ModifyClick);
    connect(Form->btn_Upper, &QPushButton::clicked, this, &TMain::btn_UpperClick);
    connect(Form->btn_Downer, &QPushButton::clicked, this, &TMain::btn_DownerClick);
    connect(Form->btn_Delete, &QPushButton::clicked, this, &TMain::btn_DeleteClick);
    // Only the user's selection changes reach the handler: every program
    // change of the list runs with the selection's signals blocked.
    connect(Form->lb_Elements->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMain::lb_ElementsClick);

    // The File menu's commands that need an element follow the list as it
    // changes.
    connect(Elements, &QAbstractItemModel::rowsInserted, this, &TMain::mnuFileClick);
    connect(Elements, &QAbstractItemModel::rowsRemoved, this, &TMain::mnuFileClick);
    connect(Elements, &QAbstractItemModel::modelReset, this, &TMain::mnuFileClick);

    auto *singleLine = new SingleLineValidator(this);
    for (QLineEdit *edit :
         {Form->t_Menu, Form->t_Link, Form->t_MenuNAME_ID, Form->t_LEFT, Form->t_TOP})
        edit->setValidator(singleLine);
    // The change event runs once per actual change, typed or set by the
    // program, and not when an edit is set to the text it already holds.
    // textChanged alone would also report text whose one-line form is the
    // text already shown (a line break set over a blank), so each edit's
    // last reported text is kept to compare.
    for (QLineEdit *edit : {Form->t_MenuNAME_ID, Form->t_LEFT, Form->t_TOP}) {
        connect(edit, &QLineEdit::textChanged, this,
                [this, shown = edit->text()](const QString &text) mutable {
                    if (text == shown)
                        return;
                    shown = text;
                    t_MenuNAME_IDChange();
                });
    }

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

    FormCreate();
}

TMain::~TMain() = default;

void TMain::SetAbout(TAbout *about)
{
    About = about;
}

QString TMain::DocumentPath() const
{
    return dSave.FileName;
}

void TMain::FormCreate()
{
    ProgramDir = QCoreApplication::applicationDirPath();
    if (!ProgramDir.endsWith(u'/'))
        ProgramDir += u'/';
    // The profile the user chose last time; the classic one until then.
    const QString profile = QSettings().value(ProfileSetting).toString();
    Form->mnuFile_ModernProfile->setChecked(OutputProfileFromName(profile)
                                            == OutputProfile::Modern);
    mnuFile_NewClick();
    mnuFileClick();
}

// The two commands that turn the document into web files are offered once
// the menu has an element.
void TMain::mnuFileClick()
{
    const bool hasElements = Elements->rowCount() > 0;
    Form->mnuFile_CreateMenu->setEnabled(hasElements);
    Form->mnuFile_Preview->setEnabled(hasElements);
}

// --- Document commands ------------------------------------------------------

// The save-changes question that guards New, Open and closing: true when the
// command may go on, that is when there are no unsaved changes, the user had
// them saved, or chose to drop them. "Yes" runs the Save command, which may
// show the Save As dialog; a cancelled or failed save stops the command.
bool TMain::MaybeSave()
{
    if (!Modified)
        return true;
    switch (Modals->Confirm(this, tr(SaveChangesQuestion))) {
    case QMessageBox::Yes:
        return mnuFile_SaveClick();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

// New and Open count the changes as dropped once the question let them go
// on, even if the open dialog is then cancelled.
void TMain::mnuFile_NewClick()
{
    if (!MaybeSave())
        return;
    Form->t_Menu->clear();
    Form->t_Link->clear();
    ShowDocument(DefaultMenuDocument());
    dSave.FileName.clear();
    ShownMenuFile.clear();
    Modified = false;
}

void TMain::mnuFile_OpenClick()
{
    if (!MaybeSave())
        return;
    Modified = false;
    if (ExecuteDialog(dOpen))
        LoadDocumentFrom(dOpen.FileName);
}

bool TMain::OpenMenuFile(const QString &path)
{
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    dOpen.FileName = fullPath;
    return LoadDocumentFrom(fullPath);
}

// A file that cannot be read is reported and changes nothing: the document,
// its path and Modified stay as they were.
bool TMain::LoadDocumentFrom(const QString &path)
{
    MenuDocument document;
    FileError error;
    if (!LoadMenuFile(path, &document, &error)) {
        Modals->ShowError(this, FileFailureText(tr("Невозможно открыть файл"), path, error, false));
        return false;
    }
    ShowDocument(document);
    dSave.FileName.clear();
    LastMenuFile = ShownMenuFile = path;
    Modified = false;
    return true;
}

bool TMain::mnuFile_SaveClick()
{
    if (dSave.FileName.isEmpty())
        return mnuFile_SaveAsClick();
    return SaveDocumentTo(dSave.FileName);
}

bool TMain::mnuFile_SaveAsClick()
{
    return ExecuteDialog(dSave) && SaveDocumentTo(dSave.FileName);
}

// A save that fails is not counted as saved: Modified stays as it was, so
// the commands that asked for the save stop instead of dropping the changes.
bool TMain::SaveDocumentTo(const QString &path)
{
    FileError error;
    if (!SaveMenuFile(path, ShownDocument(), &error)) {
        Modals->ShowError(this,
                          FileFailureText(tr("Невозможно сохранить файл"), path, error, true));
        return false;
    }
    LastMenuFile = ShownMenuFile = path;
    Modified = false;
    return true;
}

// Shows one of the five file dialogs. One that has no path of its own yet
// starts in the folder DialogStartFolder gives, or, when a suggestion is
// given and its folder exists, there with the suggested name filled in.
bool TMain::ExecuteDialog(FileDialog &dialog, const QString &suggestedPath)
{
    if (dialog.FileName.isEmpty()) {
        const QFileInfo suggested(suggestedPath);
        if (!suggestedPath.isEmpty() && suggested.dir().exists()) {
            dialog.InitialDir = suggested.absolutePath() + u'/';
            dialog.SuggestedName = suggested.fileName();
        } else {
            dialog.InitialDir = DialogStartFolder(LastMenuFile, ProgramDir);
            dialog.SuggestedName.clear();
        }
    }
    return ExecuteFileDialog(*Modals, this, dialog);
}

void TMain::mnuFile_ExitClick()
{
    close();
}

// "No" closes without saving and leaves Modified as it is.
bool TMain::FormCloseQuery()
{
    return MaybeSave();
}

void TMain::closeEvent(QCloseEvent *event)
{
    event->setAccepted(FormCloseQuery());
}

// --- Create menu --------------------------------------------------------------

// Asks for each file's place in its own dialog, each after the previous file
// was written; cancelling skips that file. A dialog that has no path of its
// own yet suggests the name tessarin-cli gives the file beside the menu file
// the shown document was read from or saved to (none for a new document). A
// failed write is reported and ends the command.
void TMain::mnuFile_CreateMenuClick()
{
    if (!ClassicNameAccepted())
        return;
    const WebFilePaths beside = ShownMenuFile.isEmpty() ? WebFilePaths{}
                                                        : WebFilePathsBeside(ShownMenuFile);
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
        if (!dialog || !ExecuteDialog(*dialog, suggested))
            return WebFileTarget::skipped();
        return WebFileTarget::file(dialog->FileName);
    };
    // Any *.hmu, and the menu file the document came from, is refused as a
    // target: a script in its place would lose the menu.
    const WebFilesResult result = WriteWebFiles(ShownDocument(), ChosenProfile(), choose,
                                                ShownMenuFile);
    if (!result.ok())
        Modals->ShowError(this,
                          FileFailureText(tr(WriteFailed), result.failedPath, result.error, true));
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
bool TMain::ClassicNameAccepted()
{
    if (ChosenProfile() != OutputProfile::Classic)
        return true;
    const QString name = Form->t_MenuNAME_ID->text();
    const std::optional<ClassicNameProblem> problem = ClassicNameProblemOf(name);
    return !problem || Modals->Ask(this, ClassicNameQuestion(name, *problem));
}

OutputProfile TMain::ChosenProfile() const
{
    return Form->mnuFile_ModernProfile->isChecked() ? OutputProfile::Modern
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
    if (!ClassicNameAccepted())
        return;
    const QString folder = NewPreviewFolder();
    if (folder.isEmpty())
        return;
    const WebFilePaths files = WebFilePathsIn(folder, u"menu"_s);
    const QString page = QDir(folder).filePath(u"index.html"_s);
    const WebFilesResult result = WriteWebFiles(ShownDocument(), ChosenProfile(),
                                                WebFileTargets{WebFileTarget::file(files.markup),
                                                               WebFileTarget::file(files.style),
                                                               WebFileTarget::file(files.behaviour),
                                                               WebFileTarget::file(page)});
    if (!result.ok()) {
        Modals->ShowError(this,
                          FileFailureText(tr(WriteFailed), result.failedPath, result.error, true));
        return;
    }
    OpenWebAddress(QUrl::fromLocalFile(page).toString());
}

// A new empty folder for one preview, inside the preview folder (made on
// first use, and again if it went missing); an empty string after telling
// the user that it could not be made.
QString TMain::NewPreviewFolder()
{
    errno = 0;
    if (!PreviewFolder || !PreviewFolder->isValid() || !QFileInfo(PreviewFolder->path()).isDir()) {
        PreviewFolder = std::make_unique<QTemporaryDir>(QDir::tempPath()
                                                        + u"/tessarin-preview-XXXXXX"_s);
    }
    int failure = errno;
    QString folder = QDir::tempPath();
    if (PreviewFolder->isValid()) {
        folder = PreviewFolder->filePath(QString::number(++PreviewCount));
        errno = 0;
        if (QDir().mkdir(folder))
            return folder;
        failure = errno;
    }
    Modals->ShowError(this, FileFailureText(tr(WriteFailed), folder, FolderFailure(failure), true));
    return {};
}

// --- Help and About -----------------------------------------------------------

void TMain::mnuFile_OnLineHelpClick()
{
    OpenWebAddress(HelpPageAddress());
}

// Hands the address to the desktop; a failure is shown in the error box.
void TMain::OpenWebAddress(const QString &address)
{
    OpenWebResource(address, this,
                    [this, address] { Modals->ShowError(this, WebLaunchFailureText(address)); });
}

void TMain::mnuFile_AboutClick()
{
    if (!About) {
        OwnAbout = std::make_unique<TAbout>(Modals, this);
        About = OwnAbout.get();
    }
    About->exec();
}

// --- Element list -------------------------------------------------------------

void TMain::btn_AddClick()
{
    {
        const QSignalBlocker quiet(Form->lb_Elements->selectionModel());
        Elements->append(ComposeElementLine(Form->t_Menu->text(), Form->t_Link->text()));
    }
    Modified = true;
}

void TMain::lb_ElementsClick()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    QString caption;
    QString link;
    ParseElementLine(Elements->line(index), caption, link);
    Form->t_Menu->setText(caption);
    Form->t_Link->setText(link);
}

// With no row selected there is nothing to change.
void TMain::btn_ModifyClick()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    Elements->replace(index, ComposeElementLine(Form->t_Menu->text(), Form->t_Link->text()));
    Modified = true;
}

void TMain::btn_UpperClick()
{
    MoveSelectedRow(-1);
}

void TMain::btn_DownerClick()
{
    MoveSelectedRow(+1);
}

// Moves the selected row by offset; leaves nothing selected. At the ends of
// the list, or with no row selected, the list and Modified stay as they are.
void TMain::MoveSelectedRow(int offset)
{
    const int from = SelectedIndex();
    const int to = from + offset;
    if (from < 0 || to < 0 || to >= Elements->rowCount())
        return;
    {
        const QSignalBlocker quiet(Form->lb_Elements->selectionModel());
        Elements->move(from, to);
        ForgetListSelection();
    }
    Modified = true;
}

// Deleting with no row selected removes nothing yet still counts as a change.
void TMain::btn_DeleteClick()
{
    const int index = SelectedIndex();
    if (index >= 0) {
        const QSignalBlocker quiet(Form->lb_Elements->selectionModel());
        Elements->remove(index);
        ForgetListSelection();
    }
    Modified = true;
}

void TMain::t_MenuNAME_IDChange()
{
    Modified = true;
}

int TMain::SelectedIndex() const
{
    const QModelIndexList selected = Form->lb_Elements->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// Qt's list selects a neighbour when the selected row leaves; the program
// leaves nothing selected instead. Callers block the selection's signals.
void TMain::ForgetListSelection()
{
    Form->lb_Elements->selectionModel()->clear();
}

// --- Document <-> controls ----------------------------------------------------

// Puts a document into the header edits and the list. Setting a header edit
// to new text marks the document modified; callers decide what Modified
// ends up as.
void TMain::ShowDocument(const MenuDocument &document)
{
    {
        const QSignalBlocker quiet(Form->lb_Elements->selectionModel());
        Elements->setLines(document.elements);
        ForgetListSelection();
    }
    Form->t_MenuNAME_ID->setText(document.NAME_ID);
    Form->t_LEFT->setText(document.LEFT);
    Form->t_TOP->setText(document.TOP);
}

MenuDocument TMain::ShownDocument() const
{
    MenuDocument document;
    document.NAME_ID = Form->t_MenuNAME_ID->text();
    document.LEFT = Form->t_LEFT->text();
    document.TOP = Form->t_TOP->text();
    document.elements = Elements->lines();
    return document;
}

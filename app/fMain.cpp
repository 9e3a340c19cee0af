#include "fMain.h"

#include "ui_fMain.h"

#include "fAbout.h"

#include "document/elementline.h"
#include "document/menudocument.h"
#include "document/menufile.h"
#include "document/textlist.h"
#include "generate/banner.h"
#include "generate/behaviourscript.h"
#include "generate/markupscript.h"
#include "generate/previewpage.h"
#include "generate/stylesheet.h"
#include "shell/shelllaunch.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QUrl>
#include <QValidator>
#include <QWindow>
#if QT_CONFIG(sessionmanager)
#include <QGuiApplication>
#include <QSessionManager>
#endif

using namespace Qt::StringLiterals;

QString ProgramDir;
bool Modified = false;

namespace {

const QString SaveChangesQuestion = u"Данный файл изменен. Сохранить изменения?"_s;
const QString WriteFailed = u"Невозможно записать файл"_s;

// The failure texts name the file on a line of its own.
QString FileFailureText(const QString &what, const QString &path)
{
    return what + u"\r\n"_s + QDir::toNativeSeparators(path);
}

// Keeps an edit's text on one line, however it got there: typed, pasted,
// dropped or set by the program. A line break in the menu file would split
// a header value or an element in two, and a NUL would end the file's text
// early. A line break (CR LF, CR, LF or a Unicode line or paragraph
// separator) inside the text becomes one blank; one at either end is dropped,
// as a copied line usually ends with one. Other control characters are
// removed. Tabs stay: they break no line of the menu file and are plain white
// space in the web files.
//
// The edit applies the changed text by setting it anew, which empties its
// undo history; that happens only when a change brought such characters in.
class TSingleLineText : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        QString text;
        text.reserve(input.size());
        qsizetype cursor = -1;
        int breaks = 0; // line breaks since the last character kept
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (i == pos)
                cursor = text.size() + (text.isEmpty() ? 0 : breaks);
            const QChar c = input.at(i);
            if (c == u'\n' && i > 0 && input.at(i - 1) == u'\r')
                continue;
            if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator
                || c == QChar::ParagraphSeparator) {
                ++breaks;
                continue;
            }
            if (c != u'\t' && c.category() == QChar::Other_Control)
                continue;
            if (!text.isEmpty())
                text += QString(breaks, u' ');
            breaks = 0;
            text += c;
        }
        if (cursor < 0 || cursor > text.size())
            cursor = text.size();
        input = text;
        pos = int(cursor);
        return Acceptable;
    }
};

} // namespace

void SubstituteDesignFont()
{
    QFont::insertSubstitutions(u"MS Sans Serif"_s,
                               {u"DejaVu Sans Condensed"_s, u"Liberation Sans"_s, u"Arimo"_s,
                                u"Arial"_s, u"Nimbus Sans"_s});
}

TMain::TMain(TDialogs *dialogs, QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TMain>())
    , dialogs(dialogs)
{
    SubstituteDesignFont();
    ui->setupUi(this);

    // A fixed dialog-like window: the client area below the menu bar keeps
    // its designed size, and the title bar offers only the system menu and the
    // close box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ui->centralwidget->setFixedSize(360, 344);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    // The five file dialogs. Filters are in Qt's "description (pattern)" form.
    dOpen = {TFileDialog::Open, u"HTML Menus (*.hmu)"_s, u"hmu"_s, false, {}, {}};
    dSave = {TFileDialog::Save, u"HTML Menus (*.hmu)"_s, u"hmu"_s, true, {}, {}};
    dSaveJS = {TFileDialog::Save, u"Сценарий JavaScript (*.js)"_s, u"js"_s, false, {}, {}};
    dSaveCSS = {TFileDialog::Save, u"Таблица стилей (*.css)"_s, u"css"_s, false, {}, {}};
    dSaveScriptMechanism = {
        TFileDialog::Save, u"Сценарий JavaScript (*.js)"_s, u"js"_s, false, {}, {}};

    connect(ui->mnuFile, &QMenu::aboutToShow, this, &TMain::mnuFileClick);
    connect(ui->mnuFile_New, &QAction::triggered, this, &TMain::mnuFile_NewClick);
    connect(ui->mnuFile_Open, &QAction::triggered, this, &TMain::mnuFile_OpenClick);
    connect(ui->mnuFile_Save, &QAction::triggered, this, &TMain::mnuFile_SaveClick);
    connect(ui->mnuFile_SaveAs, &QAction::triggered, this, &TMain::mnuFile_SaveAsClick);
    connect(ui->mnuFile_CreateMenu, &QAction::triggered, this, &TMain::mnuFile_CreateMenuClick);
    connect(ui->mnuFile_Preview, &QAction::triggered, this, &TMain::mnuFile_PreviewClick);
    connect(ui->mnuFile_OnLineHelp, &QAction::triggered, this, &TMain::mnuFile_OnLineHelpClick);
    connect(ui->mnuFile_About, &QAction::triggered, this, &TMain::mnuFile_AboutClick);
    connect(ui->mnuFile_Exit, &QAction::triggered, this, &TMain::mnuFile_ExitClick);

    connect(ui->btn_Add, &QPushButton::clicked, this, &TMain::btn_AddClick);
    connect(ui->btn_Modify, &QPushButton::clicked, this, &TMain::btn_ModifyClick);
    connect(ui->btn_Upper, &QPushButton::clicked, this, &TMain::btn_UpperClick);
    connect(ui->btn_Downer, &QPushButton::clicked, this, &TMain::btn_DownerClick);
    connect(ui->btn_Delete, &QPushButton::clicked, this, &TMain::btn_DeleteClick);
    // Only the user's selection changes reach the handler: every program
    // change of the list runs with the list's signals blocked.
    connect(ui->lb_Elements, &QListWidget::itemSelectionChanged, this, &TMain::lb_ElementsClick);

    auto *singleLine = new TSingleLineText(this);
    for (QLineEdit *edit : {ui->t_Menu, ui->t_Link, ui->t_MenuNAME_ID, ui->t_LEFT, ui->t_TOP})
        edit->setValidator(singleLine);
    // The change event runs once per actual change, typed or set by the
    // program, and not when an edit is set to the text it already holds.
    // textChanged alone would also report text whose one-line form is the
    // text already shown (a line break set over a blank), so each edit's
    // last reported text is kept to compare.
    for (QLineEdit *edit : {ui->t_MenuNAME_ID, ui->t_LEFT, ui->t_TOP}) {
        connect(edit, &QLineEdit::textChanged, this,
                [this, shown = edit->text()](const QString &text) mutable {
                    if (text == shown)
                        return;
                    shown = text;
                    t_MenuNAME_IDChange();
                });
    }

    // A File-menu shortcut refreshes the menu's items before it is matched,
    // as opening the menu does (see eventFilter).
    qApp->installEventFilter(this);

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
    for (TFileDialog *dialog : {&dSaveJS, &dSaveCSS, &dSaveScriptMechanism, &dSave, &dOpen})
        dialog->InitialDir = ProgramDir;
    mnuFile_NewClick();
    mnuFileClick();
}

// The two commands that turn the document into web files are offered once
// the menu has an element.
void TMain::mnuFileClick()
{
    const bool hasElements = ui->lb_Elements->count() > 0;
    ui->mnuFile_CreateMenu->setEnabled(hasElements);
    ui->mnuFile_Preview->setEnabled(hasElements);
}

// --- Document commands ------------------------------------------------------

// Asks whether to save the unsaved changes; "Yes" runs the Save command
// (which may show the Save As dialog) before the answer is returned.
QMessageBox::StandardButton TMain::AskToSaveChanges()
{
    const QMessageBox::StandardButton answer = dialogs->Confirm(this, SaveChangesQuestion);
    if (answer == QMessageBox::Yes)
        mnuFile_SaveClick();
    return answer;
}

// The first part of New and Open: true when the command may go on, that is
// when no unsaved changes are left or the user chose to drop them.
bool TMain::ConfirmSaveChanges()
{
    if (Modified) {
        const QMessageBox::StandardButton answer = AskToSaveChanges();
        if (answer == QMessageBox::Cancel)
            return false;
        if (answer == QMessageBox::No)
            Modified = false;
    }
    return !Modified;
}

void TMain::mnuFile_NewClick()
{
    if (!ConfirmSaveChanges())
        return;
    ui->t_Menu->clear();
    ui->t_Link->clear();
    ShowDocument(DefaultMenuDocument());
    dSave.FileName.clear();
    Modified = false;
}

void TMain::mnuFile_OpenClick()
{
    if (!ConfirmSaveChanges())
        return;
    if (!ExecuteFileDialog(*dialogs, this, dOpen))
        return;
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
    if (!LoadMenuFile(path, &document)) {
        dialogs->ShowError(this, FileFailureText(u"Невозможно открыть файл"_s, path));
        return false;
    }
    ShowDocument(document);
    dSave.FileName.clear();
    Modified = false;
    return true;
}

void TMain::mnuFile_SaveClick()
{
    if (dSave.FileName.isEmpty())
        mnuFile_SaveAsClick();
    else
        SaveDocumentTo(dSave.FileName);
}

void TMain::mnuFile_SaveAsClick()
{
    if (ExecuteFileDialog(*dialogs, this, dSave))
        SaveDocumentTo(dSave.FileName);
}

// A save that fails is not counted as saved: Modified stays as it was, so
// the commands that asked for the save stop instead of dropping the changes.
void TMain::SaveDocumentTo(const QString &path)
{
    if (SaveMenuFile(path, ShownDocument()))
        Modified = false;
    else
        dialogs->ShowError(this, FileFailureText(u"Невозможно сохранить файл"_s, path));
}

void TMain::mnuFile_ExitClick()
{
    close();
}

bool TMain::FormCloseQuery()
{
    if (!Modified)
        return true;
    // "No" closes without saving and leaves Modified as it is.
    const QMessageBox::StandardButton answer = AskToSaveChanges();
    if (answer == QMessageBox::Cancel)
        return false;
    return answer == QMessageBox::No || !Modified;
}

void TMain::closeEvent(QCloseEvent *event)
{
    event->setAccepted(FormCloseQuery());
}

// --- Create menu --------------------------------------------------------------

void TMain::mnuFile_CreateMenuClick()
{
    const MenuDocument document = ShownDocument();
    if (!WriteGeneratedFile(dSaveJS, MenuMarkupScript(document)))
        return;
    if (!WriteGeneratedFile(dSaveCSS, MenuStyleSheet()))
        return;
    WriteGeneratedFile(dSaveScriptMechanism, MenuBehaviourScript(document.NAME_ID));
}

// Asks for the file's place and writes it there. Cancelling skips the file
// and is no failure; false only when the write failed, which the user is
// told about and which ends the command.
bool TMain::WriteGeneratedFile(TFileDialog &dialog, const QStringList &text)
{
    if (!ExecuteFileDialog(*dialogs, this, dialog))
        return true;
    return WriteFile(dialog.FileName, text);
}

// Writes a generated file; false after telling the user it failed.
bool TMain::WriteFile(const QString &path, const QStringList &text)
{
    if (SaveTextList(path, text))
        return true;
    dialogs->ShowError(this, FileFailureText(WriteFailed, path));
    return false;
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
    const QString folder = NewPreviewFolder();
    if (folder.isEmpty())
        return;
    const MenuDocument document = ShownDocument();
    const QString markup = folder + u"/menu.js"_s;
    const QString style = folder + u"/menu.css"_s;
    const QString behaviour = folder + u"/menu-behaviour.js"_s;
    const QString page = folder + u"/index.html"_s;
    const QStringList pageText = MenuPreviewPage(document, PreviewPageLink(folder, markup),
                                                 PreviewPageLink(folder, style),
                                                 PreviewPageLink(folder, behaviour));
    if (WriteFile(markup, MenuMarkupScript(document)) && WriteFile(style, MenuStyleSheet())
        && WriteFile(behaviour, MenuBehaviourScript(document.NAME_ID))
        && WriteFile(page, pageText)) {
        OpenWebAddress(QUrl::fromLocalFile(page).toString());
    }
}

// A new empty folder for one preview, inside the preview folder (made on
// first use, and again if it went missing); an empty string after telling
// the user that it could not be made.
QString TMain::NewPreviewFolder()
{
    if (!PreviewFolder || !PreviewFolder->isValid() || !QFileInfo(PreviewFolder->path()).isDir()) {
        PreviewFolder = std::make_unique<QTemporaryDir>(QDir::tempPath()
                                                        + u"/tessarin-preview-XXXXXX"_s);
    }
    const QString folder = PreviewFolder->isValid()
        ? PreviewFolder->filePath(QString::number(++PreviewCount))
        : QDir::tempPath();
    if (PreviewFolder->isValid() && QDir().mkdir(folder))
        return folder;
    dialogs->ShowError(this, FileFailureText(WriteFailed, folder));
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
    OpenWebResource(address, WebResourceLoadFailed.toString(),
                    [this](const QString &text) { dialogs->ShowError(this, text); });
}

void TMain::mnuFile_AboutClick()
{
    if (About)
        About->exec();
}

// --- Element list -------------------------------------------------------------

void TMain::btn_AddClick()
{
    {
        const QSignalBlocker quiet(ui->lb_Elements);
        ui->lb_Elements->addItem(ComposeElementLine(ui->t_Menu->text(), ui->t_Link->text()));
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
    ParseElementLine(ui->lb_Elements->item(index)->text(), caption, link);
    ui->t_Menu->setText(caption);
    ui->t_Link->setText(link);
}

// With no row selected there is nothing to change.
void TMain::btn_ModifyClick()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    ui->lb_Elements->item(index)->setText(
        ComposeElementLine(ui->t_Menu->text(), ui->t_Link->text()));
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
    if (from < 0 || to < 0 || to >= ui->lb_Elements->count())
        return;
    {
        const QSignalBlocker quiet(ui->lb_Elements);
        QListWidgetItem *row = ui->lb_Elements->takeItem(from);
        ui->lb_Elements->insertItem(to, row);
        ForgetListSelection();
    }
    Modified = true;
}

// Deleting with no row selected removes nothing yet still counts as a change.
void TMain::btn_DeleteClick()
{
    const int index = SelectedIndex();
    if (index >= 0) {
        const QSignalBlocker quiet(ui->lb_Elements);
        delete ui->lb_Elements->takeItem(index);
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
    const QList<QListWidgetItem *> selected = ui->lb_Elements->selectedItems();
    return selected.isEmpty() ? -1 : ui->lb_Elements->row(selected.first());
}

// Qt's list selects a neighbour when the selected row leaves; the program
// leaves nothing selected instead. Callers block the list's signals.
void TMain::ForgetListSelection()
{
    ui->lb_Elements->selectionModel()->clear();
}

// --- Document <-> controls ----------------------------------------------------

// Puts a document into the header edits and the list. Setting a header edit
// to new text marks the document modified; callers decide what Modified
// ends up as.
void TMain::ShowDocument(const MenuDocument &document)
{
    {
        const QSignalBlocker quiet(ui->lb_Elements);
        ui->lb_Elements->clear();
        ui->lb_Elements->addItems(document.elements);
        ForgetListSelection();
    }
    ui->t_MenuNAME_ID->setText(document.NAME_ID);
    ui->t_LEFT->setText(document.LEFT);
    ui->t_TOP->setText(document.TOP);
}

MenuDocument TMain::ShownDocument() const
{
    MenuDocument document;
    document.NAME_ID = ui->t_MenuNAME_ID->text();
    document.LEFT = ui->t_LEFT->text();
    document.TOP = ui->t_TOP->text();
    const int count = ui->lb_Elements->count();
    document.elements.reserve(count);
    for (int row = 0; row < count; ++row)
        document.elements << ui->lb_Elements->item(row)->text();
    return document;
}

// --- File-menu shortcuts --------------------------------------------------------

// Qt matches a shortcut only against enabled actions, without opening the
// menu. The ShortcutOverride event reaches the window's focus widget just
// before the match, so refreshing the File menu there lets F9 work right
// after the first element was added.
bool TMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *widget = qobject_cast<const QWidget *>(watched);
        const bool inThisWindow = widget ? widget->window() == this : watched == windowHandle();
        if (inThisWindow && IsFileMenuShortcut(event))
            mnuFileClick();
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMain::IsFileMenuShortcut(const QEvent *event) const
{
    const QKeySequence pressed(static_cast<const QKeyEvent *>(event)->keyCombination());
    const QList<QAction *> items = ui->mnuFile->actions();
    return std::any_of(items.cbegin(), items.cend(), [&pressed](const QAction *item) {
        return !item->isSeparator() && !item->shortcut().isEmpty() && item->shortcut() == pressed;
    });
}

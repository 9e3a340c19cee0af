#pragma once

#include "dialogs.h"
#include "documentcommands.h"
#include "filestate.h"

#include "output/webfiles.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <optional>

struct MenuDocument;
class ElementListModel;
class FileNotice;
class QFileSystemWatcher;
class QLineEdit;
class QTemporaryDir;
class QTimer;
class QUndoStack;
class TAbout;

namespace Ui {
class TMain;
}

// The main window. It owns the document: the header edits, the element list,
// its file state (where Save writes, the file it was read from or saved to
// and what that file was on disk, whether there are unsaved changes) and its
// undo history. Every command is one of its handlers; the rules they apply
// live in document/, generate/ and output/.
class TMain
    : public QMainWindow
    , private DocumentEditor
{
    Q_OBJECT

public:
    // dialogs answers every modal question; it must outlive the window.
    explicit TMain(Dialogs *dialogs, QWidget *parent = nullptr);
    ~TMain() override;

    // The About window the About command shows. Without one set, the window
    // makes its own the first time the command runs and keeps it.
    void setAbout(TAbout *about);

    // The document path; empty until a Save As is confirmed, and again after
    // New and Open.
    QString documentPath() const;

    // True while the document has changes that were not saved.
    bool isModified() const { return m_file.isModified(); }
    void setModified(bool modified) { m_file.setModified(modified); }

    // The folder of the program's executable, with a trailing separator. A
    // file dialog may start there (DialogStartFolder).
    QString programDirectory() const { return ProgramDir; }

    // Whether the window may close; asks to save unsaved changes first.
    bool FormCloseQuery();

    // Opens the menu file named on the program's command line, as the Open
    // command opens a chosen file (without the save-changes question, since
    // nothing was edited yet); the open dialog will show it. A file that
    // cannot be read is reported; returns whether it was read.
    bool openMenuFile(const QString &path);

public slots:
    void FormCreate();
    void mnuFileClick();

    void mnuFile_NewClick();
    void mnuFile_OpenClick();
    void mnuFile_RecentShow();
    void mnuFile_RecentClick(const QString &path);
    // Both return whether the document was written.
    bool mnuFile_SaveClick();
    bool mnuFile_SaveAsClick();
    void mnuFile_CreateMenuClick();
    void mnuFile_ModernProfileClick(bool checked);
    void mnuFile_PreviewClick();
    void mnuFile_OnLineHelpClick();
    void mnuFile_AboutClick();
    void mnuFile_ExitClick();

    void mnuEdit_UndoClick();
    void mnuEdit_RedoClick();

    void btn_AddClick();
    void lb_ElementsClick();
    void btn_ModifyClick();
    void btn_UpperClick();
    void btn_DownerClick();
    void btn_DeleteClick();
    // A header edit's text changed from before to after, typed or set.
    void t_MenuNAME_IDChange(QLineEdit *edit, const QString &before, const QString &after);

    // Looks at the document's file on disk: when another program changed,
    // replaced or removed it since the window read or wrote it, says so (once
    // for each new state of the file). The window does this itself when the
    // file or its folder changes and when it is activated.
    void checkFileOnDisk();
    // The file-changed notice's "read again": reads the document's file
    // again, after asking when that would drop unsaved changes.
    void FileNotice_ReloadClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The steps of construction.
    void createFormsAndDialogs();
    void createActions();
    void createConnections();

    bool maybeSave();
    bool maybeDropChanges();
    bool saveDocumentTo(const QString &path);
    bool mayReplace(const QString &path);
    bool readDocument(const QString &path, MenuDocument *document, DiskStamp *disk);
    bool loadDocumentFrom(const QString &path);
    void startHistory(const QString &readOrWritten);
    bool executeDialog(FileDialog *dialog, const QString &suggestedPath = {});
    OutputProfile chosenProfile() const;
    bool classicNameAccepted();
    QString newPreviewFolder();
    void openWebAddress(const QString &address);
    void showDocument(const MenuDocument &document);
    MenuDocument shownDocument() const;
    int selectedIndex() const;
    void moveSelectedRow(int offset);
    void forgetListSelection();
    void followUndoHistory();
    void watchShownFile();
    void showFileNotice(const QString &text, bool canReload);
    void hideFileNotice();
    QLineEdit *headerEdit(Header header) const;

    // DocumentEditor: the undo history's changes.
    void insertRow(int row, const QString &line) override;
    void replaceRow(int row, const QString &line) override;
    void moveRow(int from, int to) override;
    void removeRow(int row) override;
    void setHeader(Header header, const QString &text) override;
    void revealRow(int row) override;

    std::unique_ptr<Ui::TMain> m_form;
    ElementListModel *m_elements = nullptr; // the rows of lb_Elements
    QUndoStack *m_undo = nullptr;           // the document's undo history
    Dialogs *m_modals;
    TAbout *m_about = nullptr;
    std::unique_ptr<TAbout> m_ownAbout;

    QString ProgramDir;
    DocumentFileState m_file;
    // Set while the window puts a document or an undone or redone change
    // into its controls: their change events are then no new edits.
    bool m_applyingEdits = false;
    // Changes of a header edit merge into one undo step until the focus
    // leaves the header edits or an undo or redo intervenes.
    int m_typingSession = 0;

    // Made when a document first comes from a file.
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_diskCheck = nullptr;
    QWidget *m_formArea = nullptr; // the notice above the designed form
    FileNotice *m_notice = nullptr;
    // The state of the file on disk the notice last told of.
    std::optional<DiskStamp> m_noticedDisk;

    FileDialog dOpen;
    FileDialog dSave;
    FileDialog dSaveJS;
    FileDialog dSaveCSS;
    FileDialog dSaveScriptMechanism;

    // The preview command's own folder, removed with the window; each
    // preview writes into a fresh numbered subfolder of it.
    std::unique_ptr<QTemporaryDir> m_previewFolder;
    int m_previewCount = 0;
};

#pragma once

#include "dialogs.h"

#include "output/webfiles.h"

#include <QMainWindow>
#include <QString>

#include <memory>

struct MenuDocument;
class ElementListModel;
class TAbout;
class QTemporaryDir;

namespace Ui {
class TMain;
}

// The main window. It owns the document: the header edits, the element list,
// the document path (the file name held by dSave) and whether there are
// unsaved changes. Every command is one of its handlers; the rules they
// apply live in document/, generate/ and output/.
class TMain : public QMainWindow
{
    Q_OBJECT

public:
    // dialogs answers every modal question; it must outlive the window.
    explicit TMain(Dialogs *dialogs, QWidget *parent = nullptr);
    ~TMain() override;

    // The About window the About command shows. Without one set, the window
    // makes its own the first time the command runs and keeps it.
    void SetAbout(TAbout *about);

    // The document path; empty until a Save As is confirmed, and again after
    // New and Open.
    QString DocumentPath() const;

    // True while the document has changes that were not saved.
    bool IsModified() const { return Modified; }
    void SetModified(bool modified) { Modified = modified; }

    // The folder of the program's executable, with a trailing separator. A
    // file dialog may start there (DialogStartFolder).
    QString ProgramDirectory() const { return ProgramDir; }

    // Whether the window may close; asks to save unsaved changes first.
    bool FormCloseQuery();

    // Opens the menu file named on the program's command line, as the Open
    // command opens a chosen file (without the save-changes question, since
    // nothing was edited yet); the open dialog will show it. A file that
    // cannot be read is reported; returns whether it was read.
    bool OpenMenuFile(const QString &path);

public slots:
    void FormCreate();
    void mnuFileClick();

    void mnuFile_NewClick();
    void mnuFile_OpenClick();
    // Both return whether the document was written.
    bool mnuFile_SaveClick();
    bool mnuFile_SaveAsClick();
    void mnuFile_CreateMenuClick();
    void mnuFile_ModernProfileClick(bool checked);
    void mnuFile_PreviewClick();
    void mnuFile_OnLineHelpClick();
    void mnuFile_AboutClick();
    void mnuFile_ExitClick();

    void btn_AddClick();
    void lb_ElementsClick();
    void btn_ModifyClick();
    void btn_UpperClick();
    void btn_DownerClick();
    void btn_DeleteClick();
    void t_MenuNAME_IDChange();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool MaybeSave();
    bool SaveDocumentTo(const QString &path);
    bool LoadDocumentFrom(const QString &path);
    bool ExecuteDialog(FileDialog &dialog, const QString &suggestedPath = {});
    OutputProfile ChosenProfile() const;
    bool ClassicNameAccepted();
    QString NewPreviewFolder();
    void OpenWebAddress(const QString &address);
    void ShowDocument(const MenuDocument &document);
    MenuDocument ShownDocument() const;
    int SelectedIndex() const;
    void MoveSelectedRow(int offset);
    void ForgetListSelection();

    std::unique_ptr<Ui::TMain> Form;
    ElementListModel *Elements; // the rows of lb_Elements
    Dialogs *Modals;
    TAbout *About = nullptr;
    std::unique_ptr<TAbout> OwnAbout;

    QString ProgramDir;
    bool Modified = false;
    // The menu file last read or written, whatever the document became
    // since: the dialogs start in its folder.
    QString LastMenuFile;
    // The menu file the shown document was read from or saved to; empty for
    // a new document. Create-menu suggests the web files' names beside it.
    QString ShownMenuFile;

    FileDialog dOpen;
    FileDialog dSave;
    FileDialog dSaveJS;
    FileDialog dSaveCSS;
    FileDialog dSaveScriptMechanism;

    // The preview command's own folder, removed with the window; each
    // preview writes into a fresh numbered subfolder of it.
    std::unique_ptr<QTemporaryDir> PreviewFolder;
    int PreviewCount = 0;
};

#pragma once

#include "dialogs.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <memory>

struct MenuDocument;
class TAbout;
class QTemporaryDir;

namespace Ui {
class TMain;
}

// The directory of the program's executable, with a trailing separator; set
// when the main window is created. All five file dialogs start there.
extern QString ProgramDir;

// True while the document has changes that were not saved.
extern bool Modified;

// The windows are designed in "MS Sans Serif" 8 pt. Where that family is
// missing, this names the narrow sans families that keep every caption inside
// its control, before Qt's general fallback. Call before the first window.
void SubstituteDesignFont();

// The main window. It owns the document: the header edits, the element list
// and the document path (the file name held by dSave). Every command is one
// of its handlers; the rules they apply live in document/ and generate/.
class TMain : public QMainWindow
{
    Q_OBJECT

public:
    // dialogs answers every modal question; it must outlive the window.
    explicit TMain(TDialogs *dialogs, QWidget *parent = nullptr);
    ~TMain() override;

    // The About window, created once by the program's entry.
    void SetAbout(TAbout *about);

    // The document path; empty until a Save As is confirmed, and again after
    // New and Open.
    QString DocumentPath() const;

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
    void mnuFile_SaveClick();
    void mnuFile_SaveAsClick();
    void mnuFile_CreateMenuClick();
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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMessageBox::StandardButton AskToSaveChanges();
    bool ConfirmSaveChanges();
    void SaveDocumentTo(const QString &path);
    bool LoadDocumentFrom(const QString &path);
    bool WriteGeneratedFile(TFileDialog &dialog, const QStringList &text);
    bool WriteFile(const QString &path, const QStringList &text);
    QString NewPreviewFolder();
    void OpenWebAddress(const QString &address);
    void ShowDocument(const MenuDocument &document);
    MenuDocument ShownDocument() const;
    int SelectedIndex() const;
    void MoveSelectedRow(int offset);
    void ForgetListSelection();
    bool IsFileMenuShortcut(const QEvent *event) const;

    std::unique_ptr<Ui::TMain> ui;
    TDialogs *dialogs;
    TAbout *About = nullptr;

    TFileDialog dOpen;
    TFileDialog dSave;
    TFileDialog dSaveJS;
    TFileDialog dSaveCSS;
    TFileDialog dSaveScriptMechanism;

    // The preview command's own folder, removed with the window; each
    // preview writes into a fresh numbered subfolder of it.
    std::unique_ptr<QTemporaryDir> PreviewFolder;
    int PreviewCount = 0;
};

#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// A file dialog of the main window: what the form designs (kind, filter,
// default extension, overwrite question, title), where it starts and what
// it suggests while it has no path of its own, and the full path confirmed
// last in it, which it shows prefilled the next time.
struct FileDialog
{
    enum Kind { Open, Save };

    Kind kind = Open;
    QString filter;               // one "description (pattern)" entry
    QString defaultExt;           // added to a name typed without an extension
    bool overwritePrompt = false; // ask before replacing an existing file
    QString title;                // empty: the toolkit's own ("Open", "Save As")
    QString initialDir;           // where the dialog starts while fileName is empty
    QString suggestedName;        // a file name in initialDir, shown while fileName is empty
    QString fileName;             // empty until the user confirms a path

    // What the form designs, the rest empty.
    static FileDialog designed(Kind kind, const QString &filter, const QString &defaultExt,
                               bool overwritePrompt, const QString &title = QString())
    {
        FileDialog dialog;
        dialog.kind = kind;
        dialog.filter = filter;
        dialog.defaultExt = defaultExt;
        dialog.overwritePrompt = overwritePrompt;
        dialog.title = title;
        return dialog;
    }
};

// The program's modal dialogs. The windows never open a dialog themselves:
// they ask this interface, so that tests can answer in the user's place.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // Shows the file dialog modally. Returns the full path the user confirmed,
    // or an empty string when the dialog was cancelled. A name typed without an
    // extension comes back with dialog.defaultExt added; an open dialog accepts
    // the name of a file that does not exist.
    virtual QString chooseFile(QWidget *parent, const FileDialog &dialog) = 0;

    // The question box: caption "Confirm", question icon, "&Yes", "&No" and
    // "Cancel". Enter chooses Yes; Esc and the close box choose Cancel.
    // Returns QMessageBox::Yes, No or Cancel.
    virtual QMessageBox::StandardButton confirm(QWidget *parent, const QString &text) = 0;

    // The question box with "&Yes" and "&No" only. Enter chooses Yes; Esc and
    // the close box choose No. True for Yes.
    virtual bool ask(QWidget *parent, const QString &text) = 0;

    // The error box: caption "Error", stop icon and one "OK" button.
    virtual void showError(QWidget *parent, const QString &text) = 0;
};

// Shows the dialog; when the user confirms a path it becomes dialog->fileName
// and true is returned. Cancelling keeps the previous fileName.
bool ExecuteFileDialog(Dialogs &dialogs, QWidget *parent, FileDialog *dialog);

// Qt's own file dialog (the same on every desktop, and the one tests can
// drive) and QMessageBox with the English captions and button texts whatever
// the desktop theme would choose.
class StandardDialogs : public Dialogs
{
public:
    QString chooseFile(QWidget *parent, const FileDialog &dialog) override;
    QMessageBox::StandardButton confirm(QWidget *parent, const QString &text) override;
    bool ask(QWidget *parent, const QString &text) override;
    void showError(QWidget *parent, const QString &text) override;
};

/*
 * Builds the modal file dialog and message boxes, runs them and reduces each outcome to a plain
 * answer: a path, a button or a bool. ExecuteFileDialog goes through the Dialogs interface and
 * stores a confirmed path in the caller's FileDialog, from which the next call is prefilled. The
 * message boxes get their default button, escape button and texts before exec() shows them.
 */
#include "dialogs.h"

#include <QAbstractButton>
#include <QFileDialog>

using namespace Qt::StringLiterals;

namespace {

// Some desktop themes rename the standard buttons ("&OK", "&Cancel"); the
// program keeps the plain English texts everywhere.
void SetButtonTexts(QMessageBox *box)
{
    const struct
    {
        QMessageBox::StandardButton button;
        QString text;
    } texts[] = {
        {QMessageBox::Yes, u"&Yes"_s},
        {QMessageBox::No, u"&No"_s},
        {QMessageBox::Ok, u"OK"_s},
        {QMessageBox::Cancel, u"Cancel"_s},
    };
    for (const auto &entry : texts) {
        // button() gives null for a standard button the box was not built with, so one table
        // serves boxes with different sets of buttons.
        if (QAbstractButton *button = box->button(entry.button))
            button->setText(entry.text);
    }
}

} // namespace

bool ExecuteFileDialog(Dialogs &dialogs, QWidget *parent, FileDialog *dialog)
{
    const QString path = dialogs.chooseFile(parent, *dialog);
    if (path.isEmpty())
        return false;
    dialog->fileName = path;
    return true;
}

QString StandardDialogs::chooseFile(QWidget *parent, const FileDialog &settings)
{
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(settings.kind == FileDialog::Save ? QFileDialog::AcceptSave
                                                           : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The toolkit's option is the negative one, hence the inversion: overwritePrompt true clears
    // it and the question is asked.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.overwritePrompt);
    dialog.setNameFilter(settings.filter);
    dialog.setDefaultSuffix(settings.defaultExt);
    if (!settings.title.isEmpty())
        dialog.setWindowTitle(settings.title);
    // Must come before selectFile(): a full path in fileName then moves the dialog on to its own
    // directory, while a bare suggestedName is taken in this one.
    dialog.setDirectory(settings.initialDir);
    if (!settings.fileName.isEmpty())
        dialog.selectFile(settings.fileName);
    else if (!settings.suggestedName.isEmpty())
        dialog.selectFile(settings.suggestedName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QMessageBox::StandardButton StandardDialogs::confirm(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, u"Confirm"_s, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    SetButtonTexts(&box);
    const int result = box.exec();
    // Whatever else exec() returns is folded into Cancel, so callers have just three answers to
    // handle.
    if (result == QMessageBox::Yes || result == QMessageBox::No)
        return QMessageBox::StandardButton(result);
    return QMessageBox::Cancel;
}

bool StandardDialogs::ask(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, u"Confirm"_s, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    SetButtonTexts(&box);
    return box.exec() == QMessageBox::Yes;
}

void StandardDialogs::showError(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, u"Error"_s, text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    // With a single button, Enter, Esc and the close box all end in OK.
    box.setEscapeButton(QMessageBox::Ok);
    SetButtonTexts(&box);
    box.exec();
}

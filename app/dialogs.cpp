#include "dialogs.h"

#include <QAbstractButton>
#include <QFileDialog>

using namespace Qt::StringLiterals;

namespace {

// Some desktop themes rename the standard buttons ("&OK", "&Cancel"); the
// program keeps the plain English texts everywhere.
void SetButtonTexts(QMessageBox &box)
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
        if (QAbstractButton *button = box.button(entry.button))
            button->setText(entry.text);
    }
}

} // namespace

bool ExecuteFileDialog(Dialogs &dialogs, QWidget *parent, FileDialog &dialog)
{
    const QString path = dialogs.ChooseFile(parent, dialog);
    if (path.isEmpty())
        return false;
    dialog.FileName = path;
    return true;
}

QString StandardDialogs::ChooseFile(QWidget *parent, const FileDialog &settings)
{
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(settings.Kind == FileDialog::Save ? QFileDialog::AcceptSave
                                                           : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.OverwritePrompt);
    dialog.setNameFilter(settings.Filter);
    dialog.setDefaultSuffix(settings.DefaultExt);
    if (!settings.Title.isEmpty())
        dialog.setWindowTitle(settings.Title);
    dialog.setDirectory(settings.InitialDir);
    if (!settings.FileName.isEmpty())
        dialog.selectFile(settings.FileName);
    else if (!settings.SuggestedName.isEmpty())
        dialog.selectFile(settings.SuggestedName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QMessageBox::StandardButton StandardDialogs::Confirm(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, u"Confirm"_s, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    SetButtonTexts(box);
    const int result = box.exec();
    if (result == QMessageBox::Yes || result == QMessageBox::No)
        return QMessageBox::StandardButton(result);
    return QMessageBox::Cancel;
}

bool StandardDialogs::Ask(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, u"Confirm"_s, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    SetButtonTexts(box);
    return box.exec() == QMessageBox::Yes;
}

void StandardDialogs::ShowError(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, u"Error"_s, text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    SetButtonTexts(box);
    box.exec();
}

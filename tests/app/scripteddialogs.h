#pragma once

#include "app/dialogs.h"

#include <QList>
#include <QStringList>

// Answers the windows' modal dialogs from a script and records what they
// asked. A file dialog with no scripted answer left, or answered with an
// empty path, counts as cancelled; a question with no answer left, as Cancel.
class TScriptedDialogs : public TDialogs
{
public:
    QStringList fileAnswers;
    QList<QMessageBox::StandardButton> confirmAnswers;

    QList<TFileDialog> fileRequests;
    QStringList questions;
    QStringList errors;

    QString ChooseFile(QWidget *, const TFileDialog &dialog) override
    {
        fileRequests << dialog;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }

    QMessageBox::StandardButton Confirm(QWidget *, const QString &text) override
    {
        questions << text;
        return confirmAnswers.isEmpty() ? QMessageBox::Cancel : confirmAnswers.takeFirst();
    }

    void ShowError(QWidget *, const QString &text) override { errors << text; }
};

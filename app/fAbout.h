#pragma once

#include <QDialog>

// The About window: created once at start-up, shown modally from the File
// menu.
class TAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TAbout(QWidget *parent = nullptr);
};

#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// The bar over the main window's controls that says the document's file was
// changed on disk by another program, and offers to read it again. It takes
// no focus from the control being used; a screen reader hears it as an
// alert.
class FileNotice : public QFrame
{
    Q_OBJECT

public:
    explicit FileNotice(QWidget *parent = nullptr);

    // Shows text; the button that reads the file again only with canReload.
    void showMessage(const QString &text, bool canReload);

    QString text() const;

signals:
    void reloadClicked();

private:
    QLabel *m_message;
    QPushButton *m_reload;
};

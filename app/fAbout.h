#pragma once

#include <QDialog>

#include <memory>

class Dialogs;

namespace Ui {
class TAbout;
}

// The About window: the program's picture, name, copyright notice and web
// site. Created once at start-up and shown modally from the File menu; Esc
// and Enter close it, and its title bar has no close box.
class TAbout : public QDialog
{
    Q_OBJECT

public:
    // dialogs shows the error of a failed web launch; it must outlive the window.
    explicit TAbout(Dialogs *dialogs, QWidget *parent = nullptr);
    ~TAbout() override;

public slots:
    void l_WebSiteClick();
    void btn_CloseClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showWebSiteReadably();

    std::unique_ptr<Ui::TAbout> m_form;
    Dialogs *m_modals;
};

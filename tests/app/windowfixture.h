#pragma once

// What the window tests share: scripted answers to the modal dialogs, a main
// window ready for keys and clicks, and a driver for Qt's real dialogs.

#include "../common/testsupport.h"

#include "app/dialogs.h"
#include "app/fMain.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QList>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using testsupport::ReadFile;

// Types the text into the widget key by key. Unlike QTest::keyClicks it takes
// letters of any script: those outside ASCII arrive as a keyboard layout
// sends them, a key event with the letter as its text.
inline void TypeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Answers the windows' modal dialogs from a script and records what they
// asked. A file dialog with no scripted answer left, or answered with an
// empty path, counts as cancelled; a question with no answer left, as Cancel.
class ScriptedDialogs : public Dialogs
{
public:
    QStringList fileAnswers;
    QList<QMessageBox::StandardButton> confirmAnswers;
    QList<bool> askAnswers; // Yes/No questions; none left counts as No

    QList<FileDialog> fileRequests;
    QStringList questions;
    QStringList errors;

    QString chooseFile(QWidget *, const FileDialog &dialog) override
    {
        fileRequests << dialog;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }

    QMessageBox::StandardButton confirm(QWidget *, const QString &text) override
    {
        questions << text;
        return confirmAnswers.isEmpty() ? QMessageBox::Cancel : confirmAnswers.takeFirst();
    }

    bool ask(QWidget *, const QString &text) override
    {
        questions << text;
        return !askAnswers.isEmpty() && askAnswers.takeFirst();
    }

    void showError(QWidget *, const QString &text) override { errors << text; }
};

// A main window with scripted dialogs, shown and active so that shortcuts
// and keys reach it.
struct Window
{
    ScriptedDialogs dialogs;
    std::unique_ptr<TMain> main;

    // Answered by the script unless other dialogs (Qt's real ones) are given.
    // Settings the window keeps go to a test location, never the user's.
    explicit Window(Dialogs *answering = nullptr)
        : main((QStandardPaths::setTestModeEnabled(true),
                std::make_unique<TMain>(answering ? answering : &dialogs)))
    {
        main->show();
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main.get()))
            qWarning("main window did not become active");
    }

    template <class T>
    T *get(const QString &name) const
    {
        T *child = main->findChild<T *>(name);
        if (!child)
            qFatal("no control %s", qPrintable(name));
        return child;
    }
    QLineEdit *edit(const QString &name) const { return get<QLineEdit>(name); }
    QListView *list() const { return get<QListView>(u"lb_Elements"_s); }
    QAction *action(const QString &name) const { return get<QAction>(name); }

    void click(const QString &button) const
    {
        QTest::mouseClick(get<QPushButton>(button), Qt::LeftButton);
    }

    QStringList rows() const
    {
        QStringList result;
        const QAbstractItemModel *model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            result << model->index(row, 0).data().toString();
        return result;
    }

    int selectedRow() const
    {
        const QModelIndexList selected = list()->selectionModel()->selectedRows();
        return selected.isEmpty() ? -1 : selected.first().row();
    }

    // Types a caption and a link and presses "Добавить", as a user does.
    void addElement(const QString &caption, const QString &link) const
    {
        edit(u"t_Menu"_s)->clear();
        edit(u"t_Link"_s)->clear();
        TypeText(edit(u"t_Menu"_s), caption);
        TypeText(edit(u"t_Link"_s), link);
        click(u"btn_Add"_s);
    }

    void clickRow(int row) const
    {
        QListView *box = list();
        const QRect rect = box->visualRect(box->model()->index(row, 0));
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, rect.center());
    }

    void press(QKeyCombination key) const
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : main.get(), key.key(), key.keyboardModifiers());
    }

    // Opens the File menu with the mouse, as a user does, and closes it again.
    void openFileMenu() const
    {
        QMenuBar *bar = get<QMenuBar>(u"MainMenu1"_s);
        QMenu *file = get<QMenu>(u"mnuFile"_s);
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(file->menuAction()).center());
        QTRY_VERIFY(file->isVisible());
        file->close();
    }
};

// Runs one action on each modal window that appears, in order, while the
// code under test waits in the modal's event loop. Gives up (rejecting
// whatever is modal) after a few seconds so that a missing dialog fails the
// test instead of hanging it.
class ModalScript : public QObject
{
public:
    explicit ModalScript(QList<std::function<void(QWidget *)>> actions)
        : m_actions(std::move(actions))
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalScript::tick);
        m_timer.start(20);
    }

    bool finished() const { return m_actions.isEmpty(); }

private:
    // A modal counts as new once the one last handled has been hidden: the
    // same window shown again gets the next action.
    void tick()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_handled || !modal->isVisible())
            return giveUpLater(modal);
        if (m_handled)
            m_handled->removeEventFilter(this);
        m_handled = modal;
        m_handled->installEventFilter(this);
        m_waited = 0;
        // Run outside this timer's slot: Qt does not fire a timer again while
        // its slot runs, and an action may open a further modal of its own.
        if (!m_actions.isEmpty()) {
            QTimer::singleShot(0, this, [action = m_actions.takeFirst(), target = QPointer(modal)] {
                if (target)
                    action(target);
            });
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_handled && event->type() == QEvent::Hide) {
            m_handled->removeEventFilter(this);
            m_handled = nullptr;
        }
        return false;
    }

    void giveUpLater(QWidget *modal)
    {
        if (++m_waited < 250 || !modal)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    }

    QList<std::function<void(QWidget *)>> m_actions;
    QTimer m_timer;
    QPointer<QWidget> m_handled;
    int m_waited = 0;
};

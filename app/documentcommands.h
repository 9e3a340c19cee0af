#pragma once

#include <QString>
#include <QUndoCommand>

#include <utility>

// What the document's commands change: the main window's element list and
// header edits. The window applies each change as its own command would,
// without taking it as a new edit.
class DocumentEditor
{
public:
    enum class Header { Name, Left, Top };

    virtual void insertRow(int row, const QString &line) = 0;
    virtual void replaceRow(int row, const QString &line) = 0;
    virtual void moveRow(int from, int to) = 0;
    virtual void removeRow(int row) = 0;
    virtual void setHeader(Header header, const QString &text) = 0;
    // Brings the row (or the list's last, past its end) into sight: an
    // undone or redone change is shown where it happened.
    virtual void revealRow(int row) = 0;

protected:
    ~DocumentEditor() = default;
};

// The edits of the document as steps of the window's undo history. Each is
// pushed as the user gives it; the first redo, which QUndoStack runs on the
// push, is the user's own command, made where the user is looking.
class DocumentCommand : public QUndoCommand
{
protected:
    explicit DocumentCommand(DocumentEditor &editor)
        : m_editor(editor)
    {
    }

    // True the first time only.
    bool firstRun() { return !std::exchange(m_ran, true); }

    DocumentEditor &m_editor;

private:
    bool m_ran = false;
};

// "Добавить" (a row put in) or "Удалить" (a row taken out).
class ElementRowCommand : public DocumentCommand
{
public:
    enum Kind { Add, Delete };

    ElementRowCommand(DocumentEditor &editor, Kind kind, int row, const QString &line);
    void redo() override;
    void undo() override;

private:
    void apply(bool insert);

    Kind m_kind;
    int m_row;
    QString m_line;
};

// "Изменить": the row's line replaced.
class ModifyElementCommand : public DocumentCommand
{
public:
    ModifyElementCommand(DocumentEditor &editor, int row, const QString &before,
                         const QString &after);
    void redo() override;
    void undo() override;

private:
    int m_row;
    QString m_before;
    QString m_after;
};

// "Наверх" and "Вниз": the row taken out at from and put in at to (counted
// without it).
class MoveElementCommand : public DocumentCommand
{
public:
    MoveElementCommand(DocumentEditor &editor, int from, int to);
    void redo() override;
    void undo() override;

private:
    int m_from;
    int m_to;
};

// A change of a header edit's text. The edit already holds the new text
// when the command is pushed. Changes of one edit in one typing session (the
// window starts a new one whenever a header edit loses the focus) merge
// into one step: typing a word is undone at once, not letter by letter.
class HeaderEditCommand : public DocumentCommand
{
public:
    HeaderEditCommand(DocumentEditor &editor, DocumentEditor::Header header, const QString &before,
                      const QString &after, int session);
    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

private:
    DocumentEditor::Header m_header;
    QString m_before;
    QString m_after;
    int m_session;
};

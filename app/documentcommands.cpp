/*
 * Carries out the document's edits and takes them back by calling the DocumentEditor with stored
 * rows and texts. The row numbers hold because the undo stack runs its commands strictly in order,
 * so each one finds the list as it was when the command was made.
 */
#include "documentcommands.h"

ElementRowCommand::ElementRowCommand(DocumentEditor &editor, Kind kind, int row,
                                     const QString &line)
    : DocumentCommand(editor)
    , m_kind(kind)
    , m_row(row)
    , m_line(line)
{
}

void ElementRowCommand::apply(bool insert)
{
    // Adding and deleting undo each other, so both kinds share this: redoing an Add or undoing a
    // Delete inserts, the other two remove.
    if (insert)
        m_editor.insertRow(m_row, m_line);
    else
        m_editor.removeRow(m_row);
}

void ElementRowCommand::redo()
{
    apply(m_kind == Add);
    // firstRun() changes its flag as it answers, so it may be asked only once in a redo().
    if (!firstRun())
        m_editor.revealRow(m_row);
}

void ElementRowCommand::undo()
{
    apply(m_kind == Delete);
    m_editor.revealRow(m_row);
}

ModifyElementCommand::ModifyElementCommand(DocumentEditor &editor, int row, const QString &before,
                                           const QString &after)
    : DocumentCommand(editor)
    , m_row(row)
    , m_before(before)
    , m_after(after)
{
}

void ModifyElementCommand::redo()
{
    m_editor.replaceRow(m_row, m_after);
    if (!firstRun())
        m_editor.revealRow(m_row);
}

void ModifyElementCommand::undo()
{
    m_editor.replaceRow(m_row, m_before);
    m_editor.revealRow(m_row);
}

MoveElementCommand::MoveElementCommand(DocumentEditor &editor, int from, int to)
    : DocumentCommand(editor)
    , m_from(from)
    , m_to(to)
{
}

void MoveElementCommand::redo()
{
    m_editor.moveRow(m_from, m_to);
    if (!firstRun())
        m_editor.revealRow(m_to);
}

void MoveElementCommand::undo()
{
    // Swapping the rows is the exact inverse. In A B C D, moving 1 to 3 gives A C D B, and 3 to 1
    // restores it.
    m_editor.moveRow(m_to, m_from);
    m_editor.revealRow(m_from);
}

HeaderEditCommand::HeaderEditCommand(DocumentEditor &editor, DocumentEditor::Header header,
                                     const QString &before, const QString &after, int session)
    : DocumentCommand(editor)
    , m_header(header)
    , m_before(before)
    , m_after(after)
    , m_session(session)
{
}

// The first time, the edit holds the text already: setting it again would
// move the cursor.
void HeaderEditCommand::redo()
{
    if (!firstRun())
        m_editor.setHeader(m_header, m_after);
}

void HeaderEditCommand::undo()
{
    m_editor.setHeader(m_header, m_before);
}

int HeaderEditCommand::id() const
{
    // QUndoStack offers a merge only between commands with the same id other than -1, the default.
    // That also makes the cast in mergeWith() valid.
    return 1;
}

bool HeaderEditCommand::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const HeaderEditCommand *>(other);
    if (next->m_header != m_header || next->m_session != m_session)
        return false;
    // m_before stays: "" to "M" merged with "M" to "Ma" becomes one step from "" to "Ma".
    m_after = next->m_after;
    return true;
}

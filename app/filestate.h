#pragma once

#include <QString>
#include <QtGlobal>

// What a file on disk was at one moment: enough to tell that another
// program wrote it, or put another file in its place, since.
struct DiskStamp
{
    bool exists = false;
    qint64 size = -1;
    qint64 modified = 0; // modification time, nanoseconds since the epoch
    // The file's identity (device and inode number); a file renamed over
    // the name has another one. Zero where the system gives none.
    quint64 device = 0;
    quint64 inode = 0;

    // The file at path now; symbolic links are followed. A path where
    // nothing is (or nothing that can be looked at) gives exists false.
    static DiskStamp of(const QString &path);

    // The same file (by identity, where there is one).
    bool sameFileAs(const DiskStamp &other) const;

    friend bool operator==(const DiskStamp &a, const DiskStamp &b)
    {
        return a.exists == b.exists && a.size == b.size && a.modified == b.modified
            && a.device == b.device && a.inode == b.inode;
    }
    friend bool operator!=(const DiskStamp &a, const DiskStamp &b) { return !(a == b); }
};

// The main window's document and its file: where Save writes, which menu
// file the shown document was read from or saved to and what that file was
// on disk then, the menu file the dialogs start beside, and whether there
// are unsaved changes. Each event the window meets is one transition.
class DocumentFileState
{
public:
    enum class DiskChange {
        None,    // the file is as it was read or written, or there is none
        Changed, // written, or replaced by another file, since
        Gone,    // no longer there
    };

    // A new document: no path, no file, nothing to save.
    void newDocument();
    // The document was read from path, which was disk before it was read.
    // Save asks for a name afterwards: the path is the Save As dialog's to
    // give.
    void opened(const QString &path, const DiskStamp &disk);
    // The document's file was read again; Save still writes where it did.
    void reloaded(const DiskStamp &disk);
    // The Save As dialog gave the document path: Save writes there from now
    // on, even if this first write fails.
    void named(const QString &path);
    // The document was written to path, which is disk now.
    void saved(const QString &path, const DiskStamp &disk);
    // The document was edited.
    void changed();
    // Undo or redo brought the document back to what was last saved (or
    // last counted as such).
    void returnedToSaved();
    // The user chose not to save the changes (the save-changes question's
    // "No"): they no longer count as unsaved, whatever the command that
    // asked then does.
    void changesDropped();

    // Where Save writes without asking; empty until a Save As.
    const QString &documentPath() const { return m_documentPath; }
    // The menu file the shown document was read from or saved to; empty for
    // a new document.
    const QString &shownFile() const { return m_shownFile; }
    // The menu file last read or written, whatever the document became since.
    const QString &lastFile() const { return m_lastFile; }
    // What shownFile() was on disk when it was read or written.
    const DiskStamp &disk() const { return m_disk; }
    bool isModified() const { return m_modified; }
    // Only for tests and benchmarks that drop a window's changes.
    void setModified(bool modified) { m_modified = modified; }

    // How the shown file, found as now on disk, differs from what it was.
    DiskChange compareWithDisk(const DiskStamp &now) const;
    // Whether writing to path, found as now on disk, would replace a shown
    // file that another program changed or replaced since: the same path,
    // or another name for the file that was read or written.
    bool wouldReplaceOthersChanges(const QString &path, const DiskStamp &now) const;

private:
    QString m_documentPath;
    QString m_shownFile;
    QString m_lastFile;
    DiskStamp m_disk;
    bool m_modified = false;
};

#pragma once

#include "document/fileerror.h"
#include "document/menudocument.h"
#include "document/menureader.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

// Writing a menu's web files: the one way the window (Create-menu, preview)
// and tessarin-cli (generate, --page) turn a document into files.

// Which set of web files is written.
enum class OutputProfile {
    Classic, // Windows-1251, for pages without a doctype, written with document.write
    Modern,  // UTF-8, for pages written today (generate/modern/modernprofile.h)
};

// "classic", "modern"; and back, nothing for an unknown name.
QString OutputProfileName(OutputProfile profile);
std::optional<OutputProfile> OutputProfileFromName(QStringView name);

// The files, in the order they are written.
enum class WebFile { Markup, Style, Behaviour, Page };

// Where one file goes.
struct WebFileTarget
{
    enum Kind { Skipped, File, StandardOutput };

    Kind kind = Skipped;
    QString path; // for File

    static WebFileTarget skipped() { return {}; }
    static WebFileTarget file(const QString &path) { return {File, path}; }
    static WebFileTarget standardOutput() { return {StandardOutput, {}}; }
};

struct WebFileTargets
{
    WebFileTarget markup;
    WebFileTarget style;
    WebFileTarget behaviour;
    // The page includes the three files by their addresses relative to it,
    // so it needs all three written to files.
    WebFileTarget page;

    WebFileTarget &operator[](WebFile file);
    const WebFileTarget &operator[](WebFile file) const;
};

// The names the program gives the three files: BASE.js (markup script),
// BASE.css (style sheet) and BASE-behaviour.js (behaviour script).
struct WebFilePaths
{
    QString markup;
    QString style;
    QString behaviour;
};
WebFilePaths WebFilePathsIn(const QString &folder, const QString &base);
// In the menu file's folder, BASE being its name without ".hmu".
WebFilePaths WebFilePathsBeside(const QString &menuPath);

// Whether a web file written to path would replace a menu file: path (or the
// file it leads to through symbolic links) ends in ".hmu" in any letter
// case, the file there holds a menu (LoadMenuFile would read it as one,
// whatever its name), or it is the same file as documentPath (when given),
// by whatever spelling, symbolic link or hard link. Files are told apart as
// the writer finds them (WriteTargetOf), by device and inode.
bool IsMenuFileTarget(const QString &path, const QString &documentPath);

// A plan that would write one file over another or over a menu file, found
// before anything is written: the same file reached by another spelling,
// through a symbolic link or by another hard link counts as the same file,
// also for files not there yet whose folders are one folder reached through
// a link.
struct TargetClash
{
    enum Kind {
        None,
        MenuFile,      // an output is the menu file itself
        OtherMenuFile, // an output is another menu file (*.hmu)
        MenuContent,   // an output is a file that holds a menu, whatever its name
        SameFile,      // two outputs are one file
    };

    Kind kind = None;
    QString path; // the later of the two targets, as given
};
TargetClash FindTargetClash(const QString &menuPath, const WebFileTargets &targets);

// One menu of a run that writes many menus' web files, and where its files
// go.
struct MenuTargets
{
    QString menuPath;
    WebFileTargets targets;
};

// A plan for a whole run that would write one file over another or over a
// menu file.
struct RunTargetClash
{
    enum Kind {
        None,
        WithinMenu,  // one menu's own targets clash: see clash
        RunMenuFile, // an output is the menu file of another menu of the run
        AcrossMenus, // outputs of two menus are one file
    };

    Kind kind = None;
    TargetClash clash;     // for WithinMenu: what FindTargetClash found
    QString path;          // the later of the two targets, as given
    QString menuPath;      // the menu whose output path is
    QString otherMenuPath; // the menu of the other target (or the menu file it is)
};

// The clash rules of FindTargetClash over a whole run: each menu's own
// targets as FindTargetClash finds them, and across the menus no two
// outputs may be one file and no output may be a menu file of the run (by
// any spelling or link, compared as FindTargetClash compares: the files the
// writer would write and a reader would open). Checked before anything is
// written; the first clash in the run's order.
RunTargetClash FindRunTargetClash(const QList<MenuTargets> &run);

struct WebFilesResult
{
    bool ok() const { return !error.isError(); }

    // When not ok: the file that could not be written, its path as given
    // (empty for standard output) and why.
    WebFile failedFile = WebFile::Markup;
    QString failedPath;
    FileError error;
};

// Writes the document's web files in the profile, in the order markup
// script, style sheet, behaviour script, page, each through the program's
// safe writer (or to standard output). Stops at the first failure; files
// written before it stay. A target that is a menu file as IsMenuFileTarget
// tells (any *.hmu, a file that holds a menu, or the file at menuPath, the
// document's own, when given), checked on the file the writer opened, fails
// as MenuFileTarget without being touched.
WebFilesResult WriteWebFiles(const MenuDocument &document, OutputProfile profile,
                             const WebFileTargets &targets, const QString &menuPath = QString());

// The same from a menu source: a menu file held open (MappedMenuFile) is
// generated straight from its lines, never made into a document (but for a
// page, which shows the number of elements).
WebFilesResult WriteWebFiles(const MenuSource &menu, OutputProfile profile,
                             const WebFileTargets &targets, const QString &menuPath = QString());

// The same, asking choose for each file's target just before that file is
// written, so that a question about the next file follows the previous
// file's write (and does not come after a failure).
using WebFileChooser = std::function<WebFileTarget(WebFile file)>;
WebFilesResult WriteWebFiles(const MenuDocument &document, OutputProfile profile,
                             const WebFileChooser &choose, const QString &menuPath = QString());

// Writes the web files of many menus, each as WriteWebFiles(MenuSource)
// writes it, but puts them in their targets' places a group at a time, with
// one flush of the disk for the group instead of one a file (SaveBatch). A
// menu's files still take their places in its order and stop at its first
// failure, leaving the files before it in place. Each menu's result comes to
// its done in the order the menus were written, once its files are in place
// (or one failed): in finish(), which the caller calls when there is no room
// for another menu, and at the end.
class WebFilesBatch
{
public:
    using Done = std::function<void(const WebFilesResult &result)>;

    WebFilesBatch();
    ~WebFilesBatch(); // finish()
    WebFilesBatch(const WebFilesBatch &) = delete;
    WebFilesBatch &operator=(const WebFilesBatch &) = delete;

    // Whether another menu's files fit in the group (SaveBatchCapacity).
    bool hasRoom() const;
    // Writes the menu's files, not yet in place. The menu may go once this
    // returns.
    void write(const MenuSource &menu, OutputProfile profile, const WebFileTargets &targets,
               const QString &menuPath, Done done);
    // Puts every file written in place and hands each menu its result.
    void finish();

private:
    struct Work;
    std::unique_ptr<Work> m_work;
};

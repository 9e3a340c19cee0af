#pragma once

#include "document/menudocument.h"

#include <QList>
#include <QString>

class QTextStream;

// "tessarin-cli check": the menu's links to local files that are not there.

// What a link names on this disk.
struct LinkTarget
{
    enum Kind {
        NotLocal, // an address elsewhere or into the page itself: not looked up
        Local,    // the file or folder at path
        Bad,      // a path no server looks up: it holds a NUL character (%00)
    };

    Kind kind = NotLocal;
    QString path; // for Local
};

// The file or folder a link names. Not local:
// - an empty link (the page itself), a fragment ("#top") or a query alone;
// - an absolute address: any scheme ("http:", "https:", "mailto:",
//   "javascript:" ...) and a network path ("//host/...").
// Leading and trailing blanks are dropped and a query or fragment after the
// path is cut off. The rest is taken as a browser takes it: its dot segments
// ("." and "..", also written "%2e") removed, never above the site's root,
// and then as a server looks it up: each segment percent-decoded as UTF-8
// (an encoded slash parts segments too). A path starting with "/" is looked
// up in rootFolder. Any other is resolved from menuFolder, as a page in it
// would resolve it: when menuFolder lies in rootFolder, it never leaves
// rootFolder either; otherwise (also without a rootFolder) it is resolved
// on the disk, as a page opened from menuFolder as a file would. Without a
// rootFolder, menuFolder serves as the root for paths starting with "/".
LinkTarget LocalLinkTarget(const QString &link, const QString &menuFolder,
                           const QString &rootFolder);

// An element whose link names a local file or folder that is not there, or
// that cannot be looked up.
struct MissingLink
{
    enum Problem {
        Missing,     // nothing there
        CannotCheck, // the system would not say (a folder the user may not open): see reason
        BadLink,     // see LinkTarget::Bad
    };

    int number = 0; // the element's place in the list, from 1
    QString caption;
    QString link; // as written in the menu file
    Problem problem = Missing;
    QString reason = {}; // for CannotCheck: the system's

    friend bool operator==(const MissingLink &a, const MissingLink &b)
    {
        return a.number == b.number && a.caption == b.caption && a.link == b.link
            && a.problem == b.problem && a.reason == b.reason;
    }
};

// The document's elements whose links name missing local files, or files
// that cannot be looked up, in list order. rootFolder as for
// LocalLinkTarget.
QList<MissingLink> FindMissingLinks(const MenuDocument &document, const QString &menuFolder,
                                    const QString &rootFolder);

// Reads the menu file and writes one line for each element FindMissingLinks
// finds to out: "N: caption -> link" for a missing file, with ": cannot be
// checked (REASON)" or ": bad link (...)" after it for the others.
// rootFolder empty: none given. Returns the exit code: 0 when every local
// link's file exists, 1 when some do not or cannot be checked, and 1 after a
// one-line message on errors when the menu file cannot be read.
int RunCheck(const QString &menuPath, const QString &rootFolder, QTextStream &out,
             QTextStream &errors);

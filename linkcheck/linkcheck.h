#pragma once

#include "document/fileerror.h"
#include "document/menudocument.h"

#include <QList>
#include <QString>

// The rules of "tessarin-cli check": which file or folder a menu's link
// names on this disk, and which links name one that is not there.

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

// What a check of a menu file's links found.
struct MenuFileLinks
{
    bool read = false; // false: the menu file could not be read, see error
    FileError error;
    QList<MissingLink> missing;
};

// Reads the menu file and finds its missing links, relative links taken
// from the file's folder. rootFolder empty: none given. Both folders are
// compared by their paths with every link followed, so a menu reached
// through a link to its folder still lies in the site.
MenuFileLinks CheckMenuFileLinks(const QString &menuPath, const QString &rootFolder);

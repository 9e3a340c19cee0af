#pragma once

#include "document/menudocument.h"

#include <QList>
#include <QString>

#include <optional>

class QTextStream;

// "tessarin-cli check": the menu's links to local files that are not there.

// The file or folder a link names on this disk, or nothing for a link that
// names none:
// - an empty link (the page itself), a fragment ("#top") or a query alone;
// - an absolute address: any scheme ("http:", "https:", "mailto:",
//   "javascript:" ...) and a network path ("//host/...").
// Leading and trailing blanks are dropped, as a browser does; a query or
// fragment after the path is cut off and the rest percent-decoded as UTF-8.
// A path starting with "/" is looked up in rootFolder, any other in
// menuFolder.
std::optional<QString> LocalLinkTarget(const QString &link, const QString &menuFolder,
                                       const QString &rootFolder);

// An element whose link names a local file or folder that does not exist.
struct MissingLink
{
    int number = 0; // the element's place in the list, from 1
    QString caption;
    QString link; // as written in the menu file

    friend bool operator==(const MissingLink &a, const MissingLink &b)
    {
        return a.number == b.number && a.caption == b.caption && a.link == b.link;
    }
};

// The document's elements whose links name missing local files, in list
// order.
QList<MissingLink> FindMissingLinks(const MenuDocument &document, const QString &menuFolder,
                                    const QString &rootFolder);

// Reads the menu file and writes one line "N: caption -> link" for each
// missing link to out. rootFolder empty: the menu file's folder. Returns the
// exit code: 0 when every local link's file exists, 1 when some do not, and
// 1 after a one-line message on errors when the menu file cannot be read.
int RunCheck(const QString &menuPath, const QString &rootFolder, QTextStream &out,
             QTextStream &errors);

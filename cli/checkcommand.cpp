/*
 * Prints the result of CheckMenuFileLinks as text and turns it into an exit code. The links are
 * gathered in full before the first line is written, so an unreadable menu file leaves out empty.
 */
#include "checkcommand.h"

#include "linkcheck/linkcheck.h"

#include <QDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

int RunCheck(const QString &menuPath, const QString &rootFolder, QTextStream &out,
             QTextStream &errors)
{
    const MenuFileLinks links = CheckMenuFileLinks(menuPath, rootFolder);
    if (!links.read) {
        errors << u"tessarin-cli: cannot read menu file "_s << QDir::toNativeSeparators(menuPath)
               << u": "_s << links.error.systemText << Qt::endl;
        return 1;
    }
    for (const MissingLink &entry : links.missing) {
        out << entry.number << u": "_s << entry.caption << u" -> "_s << entry.link;
        switch (entry.problem) {
        case MissingLink::Missing:
            break;
        case MissingLink::CannotCheck:
            out << u": cannot be checked ("_s << entry.reason << u')';
            break;
        case MissingLink::BadLink:
            out << u": bad link (a NUL character, %00, in its path)"_s;
            break;
        }
        out << u'\n';
    }
    out.flush();
    // An entry of whatever kind gives 1, so "cannot be checked" counts as a failure like a missing
    // file.
    return links.missing.isEmpty() ? 0 : 1;
}

#include "checkcommand.h"

#include "document/elementline.h"
#include "document/menufile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <QUrl>

using namespace Qt::StringLiterals;

std::optional<QString> LocalLinkTarget(const QString &link, const QString &menuFolder,
                                       const QString &rootFolder)
{
    const QString address = link.trimmed();
    static const QRegularExpression scheme(u"^[A-Za-z][A-Za-z0-9+.-]*:"_s);
    if (address.startsWith(u"//"_s) || scheme.match(address).hasMatch())
        return std::nullopt;
    static const QRegularExpression queryOrFragment(u"[?#]"_s);
    const qsizetype end = address.indexOf(queryOrFragment);
    const QString path = end < 0 ? address : address.left(end);
    if (path.isEmpty())
        return std::nullopt;
    const bool fromRoot = path.startsWith(u'/');
    const QString decoded = QUrl::fromPercentEncoding(path.mid(fromRoot ? 1 : 0).toUtf8());
    return QDir::cleanPath((fromRoot ? rootFolder : menuFolder) + u'/' + decoded);
}

QList<MissingLink> FindMissingLinks(const MenuDocument &document, const QString &menuFolder,
                                    const QString &rootFolder)
{
    QList<MissingLink> missing;
    for (qsizetype i = 0; i < document.elements.size(); ++i) {
        QString caption;
        QString link;
        ParseElementLine(document.elements.at(i), caption, link);
        const std::optional<QString> target = LocalLinkTarget(link, menuFolder, rootFolder);
        // A symbolic link counts by what it leads to: a broken one is missing.
        if (target && !QFileInfo::exists(*target))
            missing << MissingLink{int(i + 1), caption, link};
    }
    return missing;
}

int RunCheck(const QString &menuPath, const QString &rootFolder, QTextStream &out,
             QTextStream &errors)
{
    MenuDocument document;
    FileError error;
    if (!LoadMenuFile(menuPath, &document, &error)) {
        errors << u"tessarin-cli: cannot read menu file "_s << QDir::toNativeSeparators(menuPath)
               << u": "_s << error.systemText << Qt::endl;
        return 1;
    }
    const QString menuFolder = QFileInfo(menuPath).absolutePath();
    const QString root = rootFolder.isEmpty() ? menuFolder
                                              : QFileInfo(rootFolder).absoluteFilePath();
    const QList<MissingLink> missing = FindMissingLinks(document, menuFolder, root);
    for (const MissingLink &entry : missing)
        out << entry.number << u": "_s << entry.caption << u" -> "_s << entry.link << u'\n';
    out.flush();
    return missing.isEmpty() ? 0 : 1;
}

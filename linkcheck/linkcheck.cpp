#include "linkcheck.h"

#include "document/elementline.h"
#include "document/menufile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// "." and ".." as a browser knows them, also with their dots written "%2e";
// a server, which decodes once, knows only the plain ones.
bool IsDot(QStringView segment, bool encodedDots)
{
    return segment == u"." || (encodedDots && segment.compare(u"%2e", Qt::CaseInsensitive) == 0);
}

bool IsDoubleDot(QStringView segment, bool encodedDots)
{
    if (segment == u"..")
        return true;
    if (!encodedDots)
        return false;
    for (QStringView form : {u".%2e", u"%2e.", u"%2e%2e"}) {
        if (segment.compare(form, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Appends parts to segments, removing dot segments: ".." takes the last
// segment away, and at the root takes nothing; a dot segment at the end
// leaves a folder's trailing slash (an empty segment).
void AppendSegments(QStringList *segments, const QStringList &parts, bool encodedDots)
{
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        const bool doubleDot = IsDoubleDot(part, encodedDots);
        if (!doubleDot && !IsDot(part, encodedDots)) {
            segments->append(part);
            continue;
        }
        if (doubleDot && !segments->isEmpty())
            segments->removeLast();
        if (i + 1 == parts.size())
            segments->append(QString());
    }
}

// The segments of a path below the root, each percent-encoded as a browser
// sends it.
QStringList EncodedSegments(const QString &path)
{
    QStringList segments;
    for (const QString &segment : path.split(u'/', Qt::SkipEmptyParts))
        segments << QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return segments;
}

// The segments below the root that a server looks up for path, taken from
// the segments base: as the browser sends them, then decoded. Nothing for a
// path that holds a NUL character.
std::optional<QStringList> LookedUpSegments(const QStringList &base, const QString &path)
{
    QStringList sent = base;
    AppendSegments(&sent, path.split(u'/'), true);
    QStringList decoded;
    for (const QString &segment : std::as_const(sent)) {
        const QString text = QUrl::fromPercentEncoding(segment.toUtf8());
        if (text.contains(QChar(0)))
            return std::nullopt;
        decoded += text.split(u'/');
    }
    QStringList looked;
    AppendSegments(&looked, decoded, false);
    looked.removeAll(QString()); // doubled slashes and a folder's trailing one
    return looked;
}

// Where a relative link starts: the menu's folder as a place in the site
// when it lies in rootFolder, else as a place on the disk. Gives the root
// in *top and the folder's segments below it in *base.
void RelativeBase(const QString &menuFolder, const QString &rootFolder, QString *top,
                  QStringList *base)
{
    const QString folder = QDir::cleanPath(menuFolder);
    if (!rootFolder.isEmpty()) {
        const QString inSite = QDir(rootFolder).relativeFilePath(folder);
        if (inSite != u".." && !inSite.startsWith(u"../"_s) && !QDir::isAbsolutePath(inSite)) {
            *top = rootFolder;
            *base = EncodedSegments(inSite == u"."_s ? QString() : inSite);
            return;
        }
    }
    *top = folder.left(folder.indexOf(u'/') + 1); // "/", or a drive's "C:/"
    *base = EncodedSegments(folder.mid(top->size()));
}

// Whether the file or folder at path is there, a symbolic link counting by
// what it leads to (a broken one is missing). Sets *problem and *reason when
// it is not, or the system would not say.
bool IsThere(const QString &path, MissingLink::Problem *problem, QString *reason)
{
    *problem = MissingLink::Missing;
#ifdef Q_OS_UNIX
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return true;
    const int error = errno;
    if (error != ENOENT && error != ENOTDIR && error != ELOOP && error != ENAMETOOLONG) {
        *problem = MissingLink::CannotCheck;
        *reason = qt_error_string(error);
    }
    return false;
#else
    Q_UNUSED(reason);
    return QFileInfo::exists(path);
#endif
}

// A folder by its path with every link followed, so that whether one lies in
// another is a matter of their paths.
QString RealFolder(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

LinkTarget LocalLinkTarget(const QString &link, const QString &menuFolder,
                           const QString &rootFolder)
{
    const QString address = link.trimmed();
    static const QRegularExpression scheme(u"^[A-Za-z][A-Za-z0-9+.-]*:"_s);
    if (address.startsWith(u"//"_s) || scheme.match(address).hasMatch())
        return {};
    static const QRegularExpression queryOrFragment(u"[?#]"_s);
    const qsizetype end = address.indexOf(queryOrFragment);
    const QString path = end < 0 ? address : address.left(end);
    if (path.isEmpty())
        return {};
    QString top;
    QStringList base;
    const bool fromRoot = path.startsWith(u'/');
    if (fromRoot)
        top = rootFolder.isEmpty() ? menuFolder : rootFolder;
    else
        RelativeBase(menuFolder, rootFolder, &top, &base);
    const std::optional<QStringList> segments = LookedUpSegments(base,
                                                                 fromRoot ? path.mid(1) : path);
    if (!segments)
        return {LinkTarget::Bad, {}};
    return {LinkTarget::Local, QDir::cleanPath(top + u'/' + segments->join(u'/'))};
}

QList<MissingLink> FindMissingLinks(const MenuDocument &document, const QString &menuFolder,
                                    const QString &rootFolder)
{
    QList<MissingLink> missing;
    for (qsizetype i = 0; i < document.elements.size(); ++i) {
        QString caption;
        QString link;
        ParseElementLine(document.elements.at(i), &caption, &link);
        const LinkTarget target = LocalLinkTarget(link, menuFolder, rootFolder);
        MissingLink entry{int(i + 1), caption, link};
        switch (target.kind) {
        case LinkTarget::NotLocal:
            continue;
        case LinkTarget::Bad:
            entry.problem = MissingLink::BadLink;
            break;
        case LinkTarget::Local:
            if (IsThere(target.path, &entry.problem, &entry.reason))
                continue;
            break;
        }
        missing << entry;
    }
    return missing;
}

MenuFileLinks CheckMenuFileLinks(const QString &menuPath, const QString &rootFolder)
{
    MenuFileLinks result;
    MenuDocument document;
    if (!LoadMenuFile(menuPath, &document, &result.error))
        return result;
    result.read = true;
    const QString menuFolder = RealFolder(QFileInfo(menuPath).absolutePath());
    const QString root = rootFolder.isEmpty() ? QString() : RealFolder(rootFolder);
    result.missing = FindMissingLinks(document, menuFolder, root);
    return result;
}

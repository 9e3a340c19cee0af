#include "webfiles.h"

#include "document/menufile.h"
#include "document/savefile.h"
#include "document/textlist.h"
#include "generate/behaviourscript.h"
#include "generate/markupscript.h"
#include "generate/modern/modernprofile.h"
#include "generate/previewpage.h"
#include "generate/stylesheet.h"

#include <QDir>
#include <QFileInfo>

#include <new>

using namespace Qt::StringLiterals;

namespace {

// Makes one file's bytes and hands them to a writer, in one piece or in
// chunks; false as soon as the writer fails.
using FileMaker = std::function<bool(const ByteChunkWriter &write)>;

FileMaker Whole(const QByteArray &bytes)
{
    return [bytes](const ByteChunkWriter &write) { return write(bytes); };
}

// The files of a profile.
struct ProfileFiles
{
    FileMaker markup;
    FileMaker style;
    FileMaker behaviour;
    std::function<FileMaker(const QString &markupUrl, const QString &styleUrl,
                            const QString &behaviourUrl)>
        page;
};

// The files of a profile for a menu; page() asks for the menu as a document
// (only the page needs it, and only its name and number of elements).
ProfileFiles FilesOf(OutputProfile profile, const MenuSource &menu,
                     const std::function<MenuDocument()> &document)
{
    // The files that are the same for every menu are made once a run.
    switch (profile) {
    case OutputProfile::Classic:
        break;
    case OutputProfile::Modern:
        return {
            [&menu](const ByteChunkWriter &write) { return WriteModernMarkupScript(menu, write); },
            [](const ByteChunkWriter &write) {
                static const QByteArray bytes = ModernStyleSheetBytes();
                return write(bytes);
            },
            [](const ByteChunkWriter &write) {
                static const QByteArray bytes = ModernBehaviourScriptBytes();
                return write(bytes);
            },
            [document](const QString &markup, const QString &style, const QString &behaviour) {
                return Whole(ModernPreviewPageBytes(document(), markup, style, behaviour));
            },
        };
    }
    return {
        [&menu](const ByteChunkWriter &write) { return WriteMenuMarkupScript(menu, write); },
        [](const ByteChunkWriter &write) {
            static const QByteArray bytes = TextListBytes(MenuStyleSheet());
            return write(bytes);
        },
        [&menu](const ByteChunkWriter &write) {
            return write(MenuBehaviourScriptBytes(menu.name()));
        },
        [document](const QString &markup, const QString &style, const QString &behaviour) {
            return Whole(TextListBytes(MenuPreviewPage(document(), markup, style, behaviour)));
        },
    };
}

// Writes one file to its target; the failure, or no error.
FileError WriteTarget(const WebFileTarget &target, const FileMaker &make, const QString &menuPath)
{
    switch (target.kind) {
    case WebFileTarget::Skipped:
        return {};
    case WebFileTarget::StandardOutput: {
        FileError error;
        make([&error](QByteArrayView chunk) { return WriteStandardOutput(chunk, &error); });
        return error;
    }
    case WebFileTarget::File: {
        if (IsMenuFileTarget(target.path, menuPath))
            return MakeFileError(FileErrorKind::MenuFileTarget);
        SaveFile file(target.path);
        if (file.open() && make([&file](QByteArrayView chunk) { return file.write(chunk); })
            && file.commit()) {
            return {};
        }
        return file.error();
    }
    }
    return MakeFileError(FileErrorKind::Other);
}

// The page's address for a file it includes.
QString PageLink(const WebFileTarget &page, const WebFileTarget &file)
{
    return PreviewPageLink(QFileInfo(page.path).absolutePath(), file.path);
}

WebFilesResult WriteFiles(const ProfileFiles &files, const WebFileChooser &choose,
                          const QString &menuPath)
{
    WebFileTargets chosen;
    WebFilesResult result;
    for (WebFile file : {WebFile::Markup, WebFile::Style, WebFile::Behaviour, WebFile::Page}) {
        const WebFileTarget target = choose(file);
        chosen[file] = target;
        FileMaker make;
        switch (file) {
        case WebFile::Markup:
            make = files.markup;
            break;
        case WebFile::Style:
            make = files.style;
            break;
        case WebFile::Behaviour:
            make = files.behaviour;
            break;
        case WebFile::Page:
            if (target.kind == WebFileTarget::Skipped)
                break;
            if (target.kind != WebFileTarget::File || chosen.markup.kind != WebFileTarget::File
                || chosen.style.kind != WebFileTarget::File
                || chosen.behaviour.kind != WebFileTarget::File) {
                result.error = {FileErrorKind::Other,
                                u"The page refers to the three files, which must be written to "
                                u"files"_s};
            } else {
                make = files.page(PageLink(target, chosen.markup), PageLink(target, chosen.style),
                                  PageLink(target, chosen.behaviour));
            }
            break;
        }
        if (!result.error.isError() && make) {
            try {
                result.error = WriteTarget(target, make, menuPath);
            } catch (const std::bad_alloc &) {
                result.error = MakeFileError(FileErrorKind::OutOfMemory);
            }
        }
        if (result.error.isError()) {
            result.failedFile = file;
            result.failedPath = target.path;
            return result;
        }
    }
    return result;
}

// The file a path names, the same for every spelling of it: the path with
// every symbolic link followed and "." and ".." resolved as the system
// resolves them. For a file not there yet, its nearest folder that is there
// is resolved so, and the rest of the path appended: a file that two outputs
// would create through different links to one folder has one identity.
QString Identity(const QString &path)
{
    QString absolute = QDir::fromNativeSeparators(path);
    if (QDir::isRelativePath(absolute))
        absolute = QDir::currentPath() + u'/' + absolute;
    QString rest;
    QString existing = absolute;
    for (;;) {
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        if (!canonical.isEmpty())
            return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + u'/' + rest);
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash <= 0)
            return QDir::cleanPath(absolute);
        rest = rest.isEmpty() ? existing.mid(slash + 1) : existing.mid(slash + 1) + u'/' + rest;
        existing.truncate(slash);
    }
}

// Whether a path, or the file it leads to, is named as a menu file.
bool NamedAsMenuFile(const QString &path, const QString &identity)
{
    return path.endsWith(MenuFileSuffix, Qt::CaseInsensitive)
        || identity.endsWith(MenuFileSuffix, Qt::CaseInsensitive);
}

} // namespace

QString OutputProfileName(OutputProfile profile)
{
    switch (profile) {
    case OutputProfile::Classic:
        break;
    case OutputProfile::Modern:
        return u"modern"_s;
    }
    return u"classic"_s;
}

std::optional<OutputProfile> OutputProfileFromName(QStringView name)
{
    for (OutputProfile profile : {OutputProfile::Classic, OutputProfile::Modern}) {
        if (name == OutputProfileName(profile))
            return profile;
    }
    return std::nullopt;
}

WebFileTarget &WebFileTargets::operator[](WebFile file)
{
    return const_cast<WebFileTarget &>(std::as_const(*this)[file]);
}

const WebFileTarget &WebFileTargets::operator[](WebFile file) const
{
    switch (file) {
    case WebFile::Markup:
        return markup;
    case WebFile::Style:
        return style;
    case WebFile::Behaviour:
        return behaviour;
    case WebFile::Page:
        break;
    }
    return page;
}

WebFilePaths WebFilePathsIn(const QString &folder, const QString &base)
{
    const QDir dir(folder);
    return {dir.filePath(base + u".js"_s), dir.filePath(base + u".css"_s),
            dir.filePath(base + u"-behaviour.js"_s)};
}

WebFilePaths WebFilePathsBeside(const QString &menuPath)
{
    const QFileInfo info(menuPath);
    QString base = info.fileName();
    if (base.endsWith(MenuFileSuffix, Qt::CaseInsensitive))
        base.chop(MenuFileSuffix.size());
    return WebFilePathsIn(info.path(), base);
}

bool IsMenuFileTarget(const QString &path, const QString &documentPath)
{
    const QString identity = Identity(path);
    return NamedAsMenuFile(path, identity)
        || (!documentPath.isEmpty() && identity == Identity(documentPath));
}

QString TargetIdentity(const QString &path)
{
    return Identity(path);
}

TargetClash FindTargetClash(const QString &menuPath, const WebFileTargets &targets)
{
    const QString menu = Identity(menuPath);
    QStringList seen;
    for (WebFile file : {WebFile::Markup, WebFile::Style, WebFile::Behaviour, WebFile::Page}) {
        const WebFileTarget &target = targets[file];
        if (target.kind != WebFileTarget::File)
            continue;
        const QString identity = Identity(target.path);
        if (!menuPath.isEmpty() && identity == menu)
            return {TargetClash::MenuFile, target.path};
        if (NamedAsMenuFile(target.path, identity))
            return {TargetClash::OtherMenuFile, target.path};
        if (seen.contains(identity))
            return {TargetClash::SameFile, target.path};
        seen.append(identity);
    }
    return {};
}

WebFilesResult WriteWebFiles(const MenuDocument &document, OutputProfile profile,
                             const WebFileTargets &targets, const QString &menuPath)
{
    return WriteWebFiles(
        document, profile, [&targets](WebFile file) { return targets[file]; }, menuPath);
}

WebFilesResult WriteWebFiles(const MenuDocument &document, OutputProfile profile,
                             const WebFileChooser &choose, const QString &menuPath)
{
    const DocumentMenu menu(document);
    return WriteFiles(FilesOf(profile, menu, [&document] { return document; }), choose, menuPath);
}

WebFilesResult WriteWebFiles(const MenuSource &menu, OutputProfile profile,
                             const WebFileTargets &targets, const QString &menuPath)
{
    return WriteFiles(
        FilesOf(profile, menu, [&menu] { return MenuDocumentFrom(menu); }),
        [&targets](WebFile file) { return targets[file]; }, menuPath);
}

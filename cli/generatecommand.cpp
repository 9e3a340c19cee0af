#include "generatecommand.h"

#include "document/menufile.h"
#include "document/textlist.h"
#include "generate/behaviourscript.h"
#include "generate/markupscript.h"
#include "generate/previewpage.h"
#include "generate/stylesheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

bool WriteOutput(const QString &path, const QByteArray &bytes, QString *errorString)
{
    if (path == u"-"_s) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(bytes) != bytes.size()
            || !out.flush()) {
            if (errorString)
                *errorString = out.errorString();
            return false;
        }
        return true;
    }
    return SaveFileBytes(path, bytes, errorString);
}

QString Shown(const QString &path)
{
    return path == u"-"_s ? u"standard output"_s : QDir::toNativeSeparators(path);
}

} // namespace

GenerateRequest DefaultGenerateRequest(const QString &menuPath)
{
    const QFileInfo info(menuPath);
    QString base = info.fileName();
    if (base.endsWith(u".hmu"_s, Qt::CaseInsensitive))
        base.chop(4);
    const QDir dir = info.dir();
    GenerateRequest request;
    request.menuPath = menuPath;
    request.markupPath = dir.filePath(base + u".js"_s);
    request.stylePath = dir.filePath(base + u".css"_s);
    request.behaviourPath = dir.filePath(base + u"-behaviour.js"_s);
    return request;
}

QString AddPreviewPage(GenerateRequest &request, const QString &pagePath)
{
    const GenerateRequest defaults = DefaultGenerateRequest(request.menuPath);
    QString *const paths[] = {&request.markupPath, &request.stylePath, &request.behaviourPath};
    const QString *const defaultPaths[] = {&defaults.markupPath, &defaults.stylePath,
                                           &defaults.behaviourPath};
    if (pagePath == u"-"_s)
        return u"--page cannot write to standard output"_s;
    for (int i = 0; i < 3; ++i) {
        if (paths[i]->isEmpty())
            *paths[i] = *defaultPaths[i];
        if (*paths[i] == u"-"_s)
            return u"--page cannot be combined with \"-\": the page refers to files on disk"_s;
    }
    request.pagePath = pagePath;
    return {};
}

QString CheckDistinctFiles(const GenerateRequest &request)
{
    // The same file reached by another spelling, or through a symbolic link,
    // counts as the same file.
    const auto identity = [](const QString &path) {
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    const QString menu = identity(request.menuPath);
    QStringList seen;
    for (const QString &path :
         {request.markupPath, request.stylePath, request.behaviourPath, request.pagePath}) {
        if (path.isEmpty() || path == u"-"_s)
            continue;
        const QString file = identity(path);
        if (file == menu)
            return u"an output names the menu file itself: "_s + QDir::toNativeSeparators(path);
        if (seen.contains(file))
            return u"two outputs name the same file: "_s + QDir::toNativeSeparators(path);
        seen.append(file);
    }
    return {};
}

int RunGenerate(const GenerateRequest &request, QTextStream &errors)
{
    MenuDocument document;
    QString reason;
    if (!LoadMenuFile(request.menuPath, &document, &reason)) {
        errors << u"tessarin-cli: cannot read menu file "_s << Shown(request.menuPath) << u": "_s
               << reason << Qt::endl;
        return 1;
    }

    struct Output
    {
        const QString &path;
        std::function<QByteArray(const MenuDocument &)> build; // the file's bytes
    };
    const Output outputs[] = {
        // Made straight as bytes: a large menu's script as text would take
        // twice the memory and time.
        {request.markupPath, [](const MenuDocument &d) { return MenuMarkupScriptBytes(d); }},
        {request.stylePath, [](const MenuDocument &) { return TextListBytes(MenuStyleSheet()); }},
        {request.behaviourPath,
         [](const MenuDocument &d) { return TextListBytes(MenuBehaviourScript(d.NAME_ID)); }},
        {request.pagePath,
         [&request](const MenuDocument &d) {
             const QString pageDir = QFileInfo(request.pagePath).absolutePath();
             return TextListBytes(MenuPreviewPage(d, PreviewPageLink(pageDir, request.markupPath),
                                                  PreviewPageLink(pageDir, request.stylePath),
                                                  PreviewPageLink(pageDir, request.behaviourPath)));
         }},
    };
    for (const Output &output : outputs) {
        if (output.path.isEmpty())
            continue;
        if (!WriteOutput(output.path, output.build(document), &reason)) {
            errors << u"tessarin-cli: cannot write "_s << Shown(output.path) << u": "_s << reason
                   << Qt::endl;
            return 1;
        }
    }
    return 0;
}

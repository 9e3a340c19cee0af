#include "generatecommand.h"

#include "document/menufile.h"

#include <QDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QString Shown(const WebFileTarget &target)
{
    return target.kind == WebFileTarget::StandardOutput ? u"standard output"_s
                                                        : QDir::toNativeSeparators(target.path);
}

} // namespace

void SetDefaultTargets(GenerateRequest &request)
{
    const WebFilePaths paths = WebFilePathsBeside(request.menuPath);
    request.targets.markup = WebFileTarget::file(paths.markup);
    request.targets.style = WebFileTarget::file(paths.style);
    request.targets.behaviour = WebFileTarget::file(paths.behaviour);
}

void SetTarget(GenerateRequest &request, WebFile file, const QString &value)
{
    request.targets[file] = value == u"-"_s ? WebFileTarget::standardOutput()
                                            : WebFileTarget::file(value);
}

QString AddPreviewPage(GenerateRequest &request, const QString &pagePath)
{
    if (pagePath == u"-"_s)
        return u"--page cannot write to standard output"_s;
    const WebFilePaths defaults = WebFilePathsBeside(request.menuPath);
    const std::pair<WebFile, QString> files[] = {{WebFile::Markup, defaults.markup},
                                                 {WebFile::Style, defaults.style},
                                                 {WebFile::Behaviour, defaults.behaviour}};
    for (const auto &[file, defaultPath] : files) {
        WebFileTarget &target = request.targets[file];
        if (target.kind == WebFileTarget::Skipped)
            target = WebFileTarget::file(defaultPath);
        if (target.kind == WebFileTarget::StandardOutput)
            return u"--page cannot be combined with \"-\": the page refers to files on disk"_s;
    }
    request.targets.page = WebFileTarget::file(pagePath);
    return {};
}

QString CheckDistinctFiles(const GenerateRequest &request)
{
    const TargetClash clash = FindTargetClash(request.menuPath, request.targets);
    switch (clash.kind) {
    case TargetClash::None:
        break;
    case TargetClash::MenuFile:
        return u"an output names the menu file itself: "_s + QDir::toNativeSeparators(clash.path);
    case TargetClash::SameFile:
        return u"two outputs name the same file: "_s + QDir::toNativeSeparators(clash.path);
    }
    return {};
}

int RunGenerate(const GenerateRequest &request, QTextStream &errors)
{
    MenuDocument document;
    FileError error;
    if (!LoadMenuFile(request.menuPath, &document, &error)) {
        errors << u"tessarin-cli: cannot read menu file "_s
               << QDir::toNativeSeparators(request.menuPath) << u": "_s << error.systemText
               << Qt::endl;
        return 1;
    }
    const WebFilesResult result = WriteWebFiles(document, request.profile, request.targets);
    if (!result.ok()) {
        errors << u"tessarin-cli: cannot write "_s << Shown(request.targets[result.failedFile])
               << u": "_s << result.error.systemText << Qt::endl;
        return 1;
    }
    return 0;
}

#include "generatecommand.h"

#include "document/menufile.h"
#include "generate/classicname.h"

#include <QDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QString Shown(const WebFileTarget &target)
{
    return target.kind == WebFileTarget::StandardOutput ? u"standard output"_s
                                                        : QDir::toNativeSeparators(target.path);
}

// Why a name keeps the classic menu from opening, in a few words.
QString ProblemText(const ClassicNameProblem &problem)
{
    const QString word = u'"' + problem.word + u'"';
    switch (problem.kind) {
    case ClassicNameProblemKind::NotIdentifier:
        break;
    case ClassicNameProblemKind::ReservedWord:
        return word + u" is a reserved word of JavaScript"_s;
    case ClassicNameProblemKind::PrefixedReservedWord:
        return u"\"s\" and the name make "_s + word + u", a reserved word of JavaScript"_s;
    case ClassicNameProblemKind::WindowProperty:
        return word + u" is already a property of the browser's window"_s;
    }
    return u"it is not a JavaScript identifier"_s;
}

} // namespace

QString ClassicNameWarning(const GenerateRequest &request, const QString &name)
{
    if (request.profile != OutputProfile::Classic)
        return {};
    const WebFileTargets &targets = request.targets;
    if (targets.markup.kind == WebFileTarget::Skipped
        && targets.behaviour.kind == WebFileTarget::Skipped
        && targets.page.kind == WebFileTarget::Skipped) {
        return {}; // the style sheet alone does not name the menu
    }
    const std::optional<ClassicNameProblem> problem = ClassicNameProblemOf(name);
    if (!problem)
        return {};
    return u"tessarin-cli: warning: the menu name \""_s + name + u"\" will not work in the "_s
        + u"classic files ("_s + ProblemText(*problem)
        + u"): the menu will not open in a browser; rename it or use --profile modern"_s;
}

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
    case TargetClash::OtherMenuFile:
        return u"an output names a menu file (*.hmu): "_s + QDir::toNativeSeparators(clash.path);
    case TargetClash::MenuContent:
        return u"an output is a file that holds a menu: "_s + QDir::toNativeSeparators(clash.path);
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
    const WebFilesResult result = WriteWebFiles(document, request.profile, request.targets,
                                                request.menuPath);
    if (!result.ok()) {
        errors << u"tessarin-cli: cannot write "_s << Shown(request.targets[result.failedFile])
               << u": "_s << result.error.systemText << Qt::endl;
        return 1;
    }
    const QString warning = ClassicNameWarning(request, document.NAME_ID);
    if (!warning.isEmpty())
        errors << warning << Qt::endl;
    return 0;
}

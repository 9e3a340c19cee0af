#include "generatecommand.h"

#include "document/menufile.h"
#include "generate/classicname.h"
#include "output/webfiles.h"

#include <QDir>
#include <QTextStream>

#include <vector>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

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
    return u"tessarin-cli: warning: the menu name \""_s + name + u"\" in "_s
        + QDir::toNativeSeparators(request.menuPath) + u" will not work in the "_s
        + u"classic files ("_s + ProblemText(*problem)
        + u"): the menu will not open in a browser; rename it or use --profile modern"_s;
}

void SetDefaultTargets(GenerateRequest *request)
{
    const WebFilePaths paths = WebFilePathsBeside(request->menuPath);
    request->targets.markup = WebFileTarget::file(paths.markup);
    request->targets.style = WebFileTarget::file(paths.style);
    request->targets.behaviour = WebFileTarget::file(paths.behaviour);
}

void SetTarget(GenerateRequest *request, WebFile file, const QString &value)
{
    request->targets[file] = value == u"-"_s ? WebFileTarget::standardOutput()
                                             : WebFileTarget::file(value);
}

QString AddPreviewPage(GenerateRequest *request, const QString &pagePath)
{
    if (pagePath == u"-"_s)
        return u"--page cannot write to standard output"_s;
    const WebFilePaths defaults = WebFilePathsBeside(request->menuPath);
    const std::pair<WebFile, QString> files[] = {{WebFile::Markup, defaults.markup},
                                                 {WebFile::Style, defaults.style},
                                                 {WebFile::Behaviour, defaults.behaviour}};
    for (const auto &[file, defaultPath] : files) {
        WebFileTarget &target = request->targets[file];
        if (target.kind == WebFileTarget::Skipped)
            target = WebFileTarget::file(defaultPath);
        if (target.kind == WebFileTarget::StandardOutput)
            return u"--page cannot be combined with \"-\": the page refers to files on disk"_s;
    }
    request->targets.page = WebFileTarget::file(pagePath);
    return {};
}

namespace {

QString ClashText(const TargetClash &clash)
{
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

} // namespace

QString CheckDistinctFiles(const GenerateRequest &request)
{
    return ClashText(FindTargetClash(request.menuPath, request.targets));
}

QString CheckDistinctFiles(const QList<GenerateRequest> &run)
{
    if (run.size() == 1)
        return CheckDistinctFiles(run.constFirst());
    QList<MenuTargets> menus;
    menus.reserve(run.size());
    for (const GenerateRequest &request : run)
        menus.append({request.menuPath, request.targets});
    const RunTargetClash clash = FindRunTargetClash(menus);
    const auto shown = [](const QString &path) { return QDir::toNativeSeparators(path); };
    switch (clash.kind) {
    case RunTargetClash::None:
        break;
    case RunTargetClash::WithinMenu:
        return shown(clash.menuPath) + u": "_s + ClashText(clash.clash);
    case RunTargetClash::RunMenuFile:
        return u"an output of "_s + shown(clash.menuPath) + u" names the menu file "_s
            + shown(clash.otherMenuPath) + u" of this run: "_s + shown(clash.path);
    case RunTargetClash::AcrossMenus:
        return u"outputs of "_s + shown(clash.otherMenuPath) + u" and "_s + shown(clash.menuPath)
            + u" name the same file: "_s + shown(clash.path);
    }
    return {};
}

namespace {

#ifdef Q_OS_UNIX
// A menu file is mapped into memory while it is read. Should another program
// shorten it meanwhile, reading past its new end raises SIGBUS: the run ends
// with the usual one line naming the file (prepared beforehand, since only
// write and _exit may be used here) and exit code 1. Files not yet in place
// are left as an interrupted write leaves them; none is half replaced.
QByteArray ShortenedFileMessage;

extern "C" void MenuFileShortened(int)
{
    const ssize_t written = ::write(STDERR_FILENO, ShortenedFileMessage.constData(),
                                    size_t(ShortenedFileMessage.size()));
    (void)written;
    ::_exit(1);
}

void WatchForShortening(const QString &menuPath)
{
    ShortenedFileMessage = (u"tessarin-cli: cannot read menu file "_s
                            + QDir::toNativeSeparators(menuPath)
                            + u": the file was shortened while it was read\n"_s)
                               .toLocal8Bit();
    static const bool installed = [] {
        struct sigaction action = {};
        action.sa_handler = MenuFileShortened;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, nullptr) == 0;
    }();
    Q_UNUSED(installed);
}
#else
void WatchForShortening(const QString &) {}
#endif

QString ReadFailure(const GenerateRequest &request, const FileError &error)
{
    return u"tessarin-cli: cannot read menu file "_s + QDir::toNativeSeparators(request.menuPath)
        + u": "_s + error.systemText;
}

QString WriteFailure(const GenerateRequest &request, const WebFilesResult &result)
{
    return u"tessarin-cli: cannot write "_s + Shown(request.targets[result.failedFile]) + u": "_s
        + result.error.systemText;
}

// One menu's files; false after writing its failure to errors.
bool GenerateOne(const GenerateRequest &request, QTextStream &errors)
{
    WatchForShortening(request.menuPath);
    MappedMenuFile menu;
    FileError error;
    if (!menu.open(request.menuPath, &error)) {
        errors << ReadFailure(request, error) << Qt::endl;
        return false;
    }
    const WebFilesResult result = WriteWebFiles(menu, request.profile, request.targets,
                                                request.menuPath);
    if (!result.ok()) {
        errors << WriteFailure(request, result) << Qt::endl;
        return false;
    }
    const QString warning = ClassicNameWarning(request, menu.name());
    if (!warning.isEmpty())
        errors << warning << Qt::endl;
    return true;
}

// Many menus' files, put in place a group at a time with one flush of the
// disk for each group (WebFilesBatch). What each menu has to say waits for
// its group, so that the lines come in the run's order. The menu files are
// read, not mapped: one shortened while it is read must not end the run
// with a group of other menus' files written but not yet in place.
int GenerateMany(const QList<GenerateRequest> &run, QTextStream &errors)
{
    WebFilesBatch batch;
    std::vector<QString> lines(size_t(run.size())); // for each menu, what it has to say
    bool failed = false;
    qsizetype said = 0;
    const auto finishGroup = [&](qsizetype upTo) {
        batch.finish();
        for (; said < upTo; ++said) {
            if (!lines[size_t(said)].isEmpty())
                errors << lines[size_t(said)] << Qt::endl;
        }
    };
    for (qsizetype i = 0; i < run.size(); ++i) {
        if (!batch.hasRoom())
            finishGroup(i);
        const GenerateRequest &request = run.at(i);
        QString &line = lines[size_t(i)];
        MappedMenuFile menu;
        FileError error;
        if (!menu.open(request.menuPath, &error, MappedMenuFile::Hold::Read)) {
            line = ReadFailure(request, error);
            failed = true;
            continue;
        }
        const QString warning = ClassicNameWarning(request, menu.name());
        batch.write(menu, request.profile, request.targets, request.menuPath,
                    [&request, &line, &failed, warning](const WebFilesResult &result) {
                        line = result.ok() ? warning : WriteFailure(request, result);
                        failed = failed || !result.ok();
                    });
    }
    finishGroup(run.size());
    return failed ? 1 : 0;
}

} // namespace

int RunGenerate(const QList<GenerateRequest> &run, QTextStream &errors)
{
    if (run.size() > 1)
        return GenerateMany(run, errors);
    bool failed = false;
    for (const GenerateRequest &request : run) {
        if (!GenerateOne(request, errors))
            failed = true;
    }
    return failed ? 1 : 0;
}

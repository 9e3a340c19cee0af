#include "webfiles.h"

#include "document/menufile.h"
#include "document/menufilename.h"
#include "document/savebatch.h"
#include "document/savefile.h"
#include "document/textlist.h"
#include "generate/behaviourscript.h"
#include "generate/markupscript.h"
#include "generate/modern/modernprofile.h"
#include "generate/previewpage.h"
#include "generate/stylesheet.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <memory>
#include <new>
#include <vector>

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

// A file a plan names, for comparing it with the others: its identity as the
// writer finds it, and its path made absolute and clean, by which only a
// path the writer cannot find (a missing folder) is compared: writing there
// fails anyway, and the comparison can only add a refusal.
struct PlannedFile
{
    FileIdentity identity;
    QString text;
    QByteArray start; // an existing file's first MenuTestStart bytes
};

QString CleanPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

PlannedFile PlannedTarget(const QString &path)
{
    PlannedFile planned;
    planned.identity = WriteTargetOf(path, &planned.start, MenuFileSizeLimit, MenuTestStart);
    planned.text = CleanPath(path);
    return planned;
}

// Every byte of the file a save of path would replace (as far as a menu
// file may hold), for what its start cannot tell.
QByteArray WholeTarget(const QString &path)
{
    QByteArray bytes;
    WriteTargetOf(path, &bytes, MenuFileSizeLimit);
    return bytes;
}

// The menu file is read, not written: it is the file a reader opens.
PlannedFile PlannedMenu(const QString &menuPath)
{
    PlannedFile planned;
    if (!menuPath.isEmpty()) {
        planned.identity = FileIdentityOf(menuPath);
        planned.text = CleanPath(menuPath);
    }
    return planned;
}

bool SameFile(const PlannedFile &a, const PlannedFile &b)
{
    if (a.identity.kind == FileIdentity::Unknown || b.identity.kind == FileIdentity::Unknown)
        return !a.text.isEmpty() && a.text == b.text;
    return a.identity == b.identity;
}

using WholeFile = std::function<QByteArray()>;

// Whether a file whose first bytes are start would be read as a menu; whole
// reads the rest where the start cannot tell (a web file's start always
// does). Bytes too many to check in the memory left are no menu's (real
// menus are kilobytes).
bool HoldsAMenu(const QByteArray &start, const WholeFile &whole)
{
    try {
        return !start.isEmpty() && ReadsAsMenuFile(start, whole);
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// Whether a web file written to path, planned as target, would replace a
// menu file: the menu file itself (by any spelling, link or hard link), a
// file named *.hmu (or a link to one), or a file that holds a menu.
TargetClash::Kind MenuFileClash(const QString &path, const PlannedFile &target,
                                const PlannedFile &menu, const WholeFile &whole)
{
    if (SameFile(target, menu))
        return TargetClash::MenuFile;
    if (HasMenuFileSuffix(path) || HasMenuFileSuffix(target.identity.name))
        return TargetClash::OtherMenuFile;
    if (HoldsAMenu(target.start, whole))
        return TargetClash::MenuContent;
    return TargetClash::None;
}

TargetClash::Kind MenuFileClash(const QString &path, const PlannedFile &target,
                                const PlannedFile &menu)
{
    return MenuFileClash(path, target, menu, [&path] { return WholeTarget(path); });
}

// A file target of a menu, as given and as planned (without its start).
struct PlannedOutput
{
    QString path;
    PlannedFile file;
};

// Plans a menu's file targets in order, each against the menu file and the
// targets before it; the first clash, or none. *planned gets each target
// planned up to the clash.
TargetClash PlanOutputs(const PlannedFile &menu, const WebFileTargets &targets,
                        QList<PlannedOutput> *planned)
{
    for (WebFile file : {WebFile::Markup, WebFile::Style, WebFile::Behaviour, WebFile::Page}) {
        const WebFileTarget &target = targets[file];
        if (target.kind != WebFileTarget::File)
            continue;
        PlannedFile plan = PlannedTarget(target.path);
        if (const TargetClash::Kind kind = MenuFileClash(target.path, plan, menu);
            kind != TargetClash::None) {
            return {kind, target.path};
        }
        for (const PlannedOutput &other : std::as_const(*planned)) {
            if (SameFile(plan, other.file))
                return {TargetClash::SameFile, target.path};
        }
        plan.start.clear();
        planned->append({target.path, std::move(plan)});
    }
    return {};
}

// The refusal of a web file over a menu file, for the file the writer has
// just opened (and so the file it will replace), or no error.
FileError MenuFileRefusal(const QString &path, const SaveFile &file, const PlannedFile &menu)
{
    PlannedFile target;
    target.identity = file.target();
    target.text = CleanPath(path);
    if (target.identity.kind == FileIdentity::Existing)
        file.readTarget(&target.start, MenuFileSizeLimit, MenuTestStart);
    const WholeFile whole = [&file] {
        QByteArray bytes;
        file.readTarget(&bytes, MenuFileSizeLimit);
        return bytes;
    };
    switch (MenuFileClash(path, target, menu, whole)) {
    case TargetClash::None:
    case TargetClash::SameFile:
        return {};
    case TargetClash::MenuContent:
        return {FileErrorKind::MenuFileTarget,
                u"A web file may not replace a menu file: the file holds a menu"_s};
    case TargetClash::MenuFile:
    case TargetClash::OtherMenuFile:
        break;
    }
    return MakeFileError(FileErrorKind::MenuFileTarget);
}

// A menu's files written into a batch (WebFilesBatch), complete but not yet
// in their targets' places, and what writing them gave.
struct StagedFile
{
    WebFile file;
    QString path;
    std::unique_ptr<SaveFile> saving;
};

struct StagedMenu
{
    std::vector<StagedFile> files; // in the order written
    WebFilesResult result;
    WebFilesBatch::Done done;
};

// Where a batch keeps the files a menu writes; none puts each file in place
// as soon as it is written.
struct Staging
{
    SaveBatch &batch;
    StagedMenu &menu;
};

// Writes one file to its target; the failure, or no error.
FileError WriteTarget(WebFile file, const WebFileTarget &target, const FileMaker &make,
                      const PlannedFile &menu, Staging *staging)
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
        // (Refused by its name before the writer is asked anything.)
        if (HasMenuFileSuffix(target.path))
            return MakeFileError(FileErrorKind::MenuFileTarget);
        auto saving = std::make_unique<SaveFile>(target.path);
        if (!saving->open())
            return saving->error();
        if (const FileError refusal = MenuFileRefusal(target.path, *saving, menu);
            refusal.isError()) {
            return refusal; // (the writer drops its new file)
        }
        if (!make([&saving](QByteArrayView chunk) { return saving->write(chunk); }))
            return saving->error();
        if (!staging)
            return saving->commit() ? FileError() : saving->error();
        if (!staging->batch.add(*saving))
            return saving->error();
        staging->menu.files.push_back({file, target.path, std::move(saving)});
        return {};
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
                          const QString &menuPath, Staging *staging = nullptr)
{
    const PlannedFile menu = PlannedMenu(menuPath);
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
                result.error = WriteTarget(file, target, make, menu, staging);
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
    return WebFilePathsIn(info.path(), MenuFileBaseName(info.fileName()));
}

bool IsMenuFileTarget(const QString &path, const QString &documentPath)
{
    return MenuFileClash(path, PlannedTarget(path), PlannedMenu(documentPath)) != TargetClash::None;
}

TargetClash FindTargetClash(const QString &menuPath, const WebFileTargets &targets)
{
    QList<PlannedOutput> planned;
    return PlanOutputs(PlannedMenu(menuPath), targets, &planned);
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

struct WebFilesBatch::Work
{
    SaveBatch batch;
    int capacity = SaveBatchCapacity();
    int files = 0; // held by menus
    std::vector<StagedMenu> menus;
};

WebFilesBatch::WebFilesBatch()
    : m_work(std::make_unique<Work>())
{
}

WebFilesBatch::~WebFilesBatch()
{
    finish();
}

bool WebFilesBatch::hasRoom() const
{
    constexpr int MostOfAMenu = 4;
    return m_work->files == 0 || m_work->files + MostOfAMenu <= m_work->capacity;
}

void WebFilesBatch::write(const MenuSource &menu, OutputProfile profile,
                          const WebFileTargets &targets, const QString &menuPath, Done done)
{
    StagedMenu staged;
    staged.done = std::move(done);
    Staging staging{m_work->batch, staged};
    staged.result = WriteFiles(
        FilesOf(profile, menu, [&menu] { return MenuDocumentFrom(menu); }),
        [&targets](WebFile file) { return targets[file]; }, menuPath, &staging);
    m_work->files += int(staged.files.size());
    m_work->menus.push_back(std::move(staged));
}

void WebFilesBatch::finish()
{
    std::vector<StagedMenu> menus = std::exchange(m_work->menus, {});
    m_work->files = 0;
    m_work->batch.flush();
    // Each menu's files in order, up to its first failure: the files after
    // it are dropped, as a menu written alone never writes them.
    for (StagedMenu &menu : menus) {
        for (StagedFile &staged : menu.files) {
            if (m_work->batch.putInPlace(*staged.saving))
                continue;
            menu.result.failedFile = staged.file;
            menu.result.failedPath = staged.path;
            menu.result.error = staged.saving->error();
            break;
        }
        menu.files.clear(); // (drops any file left)
    }
    m_work->batch.finish();
    for (const StagedMenu &menu : menus) {
        if (menu.done)
            menu.done(menu.result);
    }
}

namespace {

// The files of a run, found as SameFile compares them: by identity where
// the writer or reader finds one, else by the clean path.
class RunFiles
{
public:
    void insert(const PlannedFile &file, qsizetype menu)
    {
        if (const QString key = IdentityKey(file.identity); !key.isEmpty())
            m_byIdentity.insert(key, menu);
        m_byText.insert(file.text, {menu, file.identity.kind != FileIdentity::Unknown});
    }

    // The menu of a file that SameFile finds the same as file, or -1.
    qsizetype find(const PlannedFile &file) const
    {
        const bool known = file.identity.kind != FileIdentity::Unknown;
        if (known) {
            if (const auto it = m_byIdentity.constFind(IdentityKey(file.identity));
                it != m_byIdentity.cend()) {
                return *it;
            }
        }
        const auto it = m_byText.constFind(file.text);
        if (it != m_byText.cend() && !file.text.isEmpty() && !(known && it->known))
            return it->menu;
        return -1;
    }

private:
    static QString IdentityKey(const FileIdentity &identity)
    {
        switch (identity.kind) {
        case FileIdentity::Unknown:
            break;
        case FileIdentity::Existing:
            return u"%1:%2"_s.arg(identity.device).arg(identity.inode);
        case FileIdentity::New:
            return u"%1:%2/"_s.arg(identity.device).arg(identity.inode) + identity.name;
        }
        return QString();
    }

    struct TextEntry
    {
        qsizetype menu;
        bool known;
    };
    QHash<QString, qsizetype> m_byIdentity;
    QHash<QString, TextEntry> m_byText;
};

} // namespace

RunTargetClash FindRunTargetClash(const QList<MenuTargets> &run)
{
    RunTargetClash result;
    // Each menu's own targets, by the rules of one, each file planned once
    // for the whole check.
    RunFiles menus;
    std::vector<QList<PlannedOutput>> planned(size_t(run.size()));
    for (qsizetype i = 0; i < run.size(); ++i) {
        const MenuTargets &menu = run.at(i);
        const PlannedFile menuFile = PlannedMenu(menu.menuPath);
        const TargetClash clash = PlanOutputs(menuFile, menu.targets, &planned[size_t(i)]);
        if (clash.kind != TargetClash::None) {
            result.kind = RunTargetClash::WithinMenu;
            result.clash = clash;
            result.path = clash.path;
            result.menuPath = menu.menuPath;
            return result;
        }
        menus.insert(menuFile, i);
    }
    // Across the menus, every file once: no output may be a menu file of the
    // run or another menu's output.
    RunFiles outputs;
    for (qsizetype i = 0; i < run.size(); ++i) {
        for (const PlannedOutput &output : std::as_const(planned[size_t(i)])) {
            RunTargetClash::Kind kind = RunTargetClash::None;
            qsizetype other = menus.find(output.file);
            if (other >= 0 && other != i) {
                kind = RunTargetClash::RunMenuFile;
            } else {
                other = outputs.find(output.file);
                if (other >= 0)
                    kind = RunTargetClash::AcrossMenus;
            }
            if (kind != RunTargetClash::None) {
                result.kind = kind;
                result.path = output.path;
                result.menuPath = run.at(i).menuPath;
                result.otherMenuPath = run.at(other).menuPath;
                return result;
            }
            outputs.insert(output.file, i);
        }
    }
    return result;
}

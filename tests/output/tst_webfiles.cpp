// The one entry point that writes a menu's web files (output/webfiles): the
// order of the files, the chooser asked just before each, the first failure
// ending the run, skipped targets, the page and its links, the default
// names, and plans that would write one file over another.

#include "../common/testsupport.h"
#ifdef Q_OS_UNIX
#include "../common/faultfixtures.h"
#endif

#include "document/textlist.h"
#include "generate/behaviourscript.h"
#include "generate/markupscript.h"
#include "generate/previewpage.h"
#include "generate/stylesheet.h"
#include "output/webfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using testsupport::Doc;
using testsupport::ReadFile;

constexpr WebFile AllFiles[] = {WebFile::Markup, WebFile::Style, WebFile::Behaviour, WebFile::Page};

MenuDocument Menu()
{
    return Doc(u"Top"_s, u"10"_s, u"20"_s, {u"Home   {index.html}"_s, u"News   {news.html}"_s});
}

// What the generators make of Menu() for each of the three files.
QByteArray Expected(WebFile file)
{
    switch (file) {
    case WebFile::Markup:
        return TextListBytes(MenuMarkupScript(Menu()));
    case WebFile::Style:
        return TextListBytes(MenuStyleSheet());
    case WebFile::Behaviour:
        return TextListBytes(MenuBehaviourScript(Menu().NAME_ID));
    case WebFile::Page:
        break;
    }
    return "<no such file>";
}

// Files longer than the start a target is first tested by (MenuTestStart):
// a menu whose key follows a first line longer than it, and a script.
QByteArray LateMenuBytes()
{
    return QByteArray(70000, 'x') + "\r\nTOP=2\r\n";
}

QByteArray LongScriptBytes()
{
    return QByteArray("document.write('x');\r\n").repeated(4000);
}

// The page's own file names in a folder.
QString NameOf(WebFile file)
{
    const QString names[] = {u"m.js"_s, u"s.css"_s, u"b.js"_s, u"p.html"_s};
    return names[int(file)];
}

// A target from a short text: "" skipped, "-" standard output, else a file
// in folder.
WebFileTarget TargetIn(const QTemporaryDir &folder, const QString &text)
{
    if (text.isEmpty())
        return WebFileTarget::skipped();
    if (text == u"-"_s)
        return WebFileTarget::standardOutput();
    return WebFileTarget::file(folder.filePath(text));
}

// The three columns markup, style and behaviour: a file name, or "" for a
// skipped file.
void AddTargetColumns()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("behaviour");
}

// The current row's targets in folder, and the names of those that are
// files.
WebFileTargets RowTargets(const QTemporaryDir &folder, QStringList *names)
{
    QFETCH(QString, markup);
    QFETCH(QString, style);
    QFETCH(QString, behaviour);
    *names = QStringList{markup, style, behaviour};
    names->removeAll(QString());
    names->sort();
    WebFileTargets targets;
    targets.markup = TargetIn(folder, markup);
    targets.style = TargetIn(folder, style);
    targets.behaviour = TargetIn(folder, behaviour);
    return targets;
}

QStringList FilesIn(const QTemporaryDir &folder)
{
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

Q_DECLARE_METATYPE(WebFile)
Q_DECLARE_METATYPE(TargetClash::Kind)
Q_DECLARE_METATYPE(OutputProfile)

class TestWebFiles : public QObject
{
    Q_OBJECT

private slots:
    void writesInOrderAskingJustBeforeEach();
    void stopsAtTheFirstFailure_data();
    void stopsAtTheFirstFailure();
    void refusesMenuFileTargets_data();
    void refusesMenuFileTargets();
    void skippedTargets_data();
    void skippedTargets();
    void pageNeedsItsThreeFilesAsFiles_data();
    void pageNeedsItsThreeFilesAsFiles();
    void pageLinks_data();
    void pageLinks();
    void largeMarkupScript();
    void pathsBeside_data();
    void pathsBeside();
    void pathsIn();
    void targetClash_data();
    void targetClash();
    void menuFileTargets_data();
    void menuFileTargets();
    void linksWalkedAsTheKernelDoes_data();
    void linksWalkedAsTheKernelDoes();
    void outOfMemory_data();
    void outOfMemory();
};

// The chooser is asked for each file just before it is written: when it is
// asked, the files before are written and this one and those after are not.
void TestWebFiles::writesInOrderAskingJustBeforeEach()
{
    QTemporaryDir dir;
    QList<WebFile> asked;
    QStringList seen;
    const WebFilesResult result = WriteWebFiles(Menu(), OutputProfile::Classic, [&](WebFile file) {
        asked << file;
        seen << FilesIn(dir).join(u',');
        return WebFileTarget::file(dir.filePath(NameOf(file)));
    });

    QVERIFY(result.ok());
    QCOMPARE(asked, QList<WebFile>(std::begin(AllFiles), std::end(AllFiles)));
    QCOMPARE(seen, QStringList({QString(), u"m.js"_s, u"m.js,s.css"_s, u"b.js,m.js,s.css"_s}));
    for (WebFile file : {WebFile::Markup, WebFile::Style, WebFile::Behaviour})
        QCOMPARE(ReadFile(dir.filePath(NameOf(file))), Expected(file));
    QCOMPARE(ReadFile(dir.filePath(u"p.html"_s)),
             TextListBytes(MenuPreviewPage(Menu(), u"m.js"_s, u"s.css"_s, u"b.js"_s)));
}

void TestWebFiles::stopsAtTheFirstFailure_data()
{
    QTest::addColumn<WebFile>("failing");
    QTest::newRow("markup script") << WebFile::Markup;
    QTest::newRow("style sheet") << WebFile::Style;
    QTest::newRow("behaviour script") << WebFile::Behaviour;
    QTest::newRow("page") << WebFile::Page;
}

// The result names the file, its path and why; the chooser is not asked
// again, and the files before stay written.
void TestWebFiles::stopsAtTheFirstFailure()
{
    QFETCH(WebFile, failing);

    QTemporaryDir dir;
    const QString unwritable = dir.filePath(u"missing/x"_s);
    QList<WebFile> asked;
    const WebFilesResult result = WriteWebFiles(Menu(), OutputProfile::Classic, [&](WebFile file) {
        asked << file;
        return WebFileTarget::file(file == failing ? unwritable : dir.filePath(NameOf(file)));
    });

    QVERIFY(!result.ok());
    QCOMPARE(result.failedFile, failing);
    QCOMPARE(result.failedPath, unwritable);
    QCOMPARE(result.error.kind, FileErrorKind::NoSuchFolder);
    QCOMPARE(asked.size(), int(failing) + 1);
    QCOMPARE(asked.last(), failing);
    QStringList before;
    for (int i = 0; i < int(failing); ++i)
        before << NameOf(WebFile(i));
    before.sort();
    QCOMPARE(FilesIn(dir), before);
}

// A web file never replaces a menu file: a target named *.hmu (or a link
// to one) fails untouched, as a write would, and ends the run. The window's
// Create-menu relies on this when a target is typed by hand.
void TestWebFiles::refusesMenuFileTargets_data()
{
    QTest::addColumn<WebFile>("failing");
    QTest::addColumn<QString>("name"); // its target; an existing menu file or a link to one

    QTest::newRow("markup script over a menu file") << WebFile::Markup << u"Menu1.hmu"_s;
    QTest::newRow("style sheet, the ending in capitals") << WebFile::Style << u"MENU1.HMU"_s;
#ifdef Q_OS_UNIX
    QTest::newRow("behaviour script through a link to a menu file")
        << WebFile::Behaviour << u"link.js"_s;
    QTest::newRow("markup script over a hard link to a menu file")
        << WebFile::Markup << u"hard.js"_s;
#endif
    QTest::newRow("style sheet over a file that holds a menu") << WebFile::Style << u"copy.css"_s;
    QTest::newRow("behaviour script over a menu told only by its bytes after the start")
        << WebFile::Behaviour << u"late.js"_s;
    QTest::newRow("page over a menu file") << WebFile::Page << u"Menu1.hmu"_s;
}

void TestWebFiles::refusesMenuFileTargets()
{
    QFETCH(WebFile, failing);
    QFETCH(QString, name);

    QTemporaryDir dir;
    const QString menu = dir.filePath(u"Menu1.hmu"_s);
    QVERIFY(testsupport::WriteFile(menu, "NAME_ID=Menu1\r\n"));
    QVERIFY(testsupport::WriteFile(dir.filePath(u"MENU1.HMU"_s), "NAME_ID=Menu1\r\n"));
    QVERIFY(testsupport::WriteFile(dir.filePath(u"copy.css"_s), "NAME_ID=Menu1\r\n"));
    QVERIFY(testsupport::WriteFile(dir.filePath(u"late.js"_s), LateMenuBytes()));
#ifdef Q_OS_UNIX
    QVERIFY(QFile::link(menu, dir.filePath(u"link.js"_s)));
    QCOMPARE(link(QFile::encodeName(menu).constData(),
                  QFile::encodeName(dir.filePath(u"hard.js"_s)).constData()),
             0);
#endif
    const QStringList before = FilesIn(dir);
    const QByteArray targetBefore = ReadFile(dir.filePath(name));
    const WebFilesResult result = WriteWebFiles(Menu(), OutputProfile::Classic, [&](WebFile file) {
        return WebFileTarget::file(dir.filePath(file == failing ? name : NameOf(file)));
    });

    QVERIFY(!result.ok());
    QCOMPARE(result.failedFile, failing);
    QCOMPARE(result.failedPath, dir.filePath(name));
    QCOMPARE(result.error.kind, FileErrorKind::MenuFileTarget);
    QCOMPARE(ReadFile(menu), QByteArray("NAME_ID=Menu1\r\n"));
    QCOMPARE(ReadFile(dir.filePath(name)), targetBefore);
    QStringList written = before;
    for (int i = 0; i < int(failing); ++i)
        written << NameOf(WebFile(i));
    written.sort();
    QCOMPARE(FilesIn(dir), written);
}

void TestWebFiles::skippedTargets_data()
{
    AddTargetColumns();
    QTest::newRow("all skipped") << QString() << QString() << QString();
    QTest::newRow("style sheet skipped") << u"m.js"_s << QString() << u"b.js"_s;
    QTest::newRow("only the behaviour script") << QString() << QString() << u"b.js"_s;
}

void TestWebFiles::skippedTargets()
{
    QTemporaryDir dir;
    QStringList named;
    const WebFileTargets targets = RowTargets(dir, &named);
    const WebFilesResult result = WriteWebFiles(Menu(), OutputProfile::Classic, targets);

    QVERIFY(result.ok());
    QCOMPARE(FilesIn(dir), named);
    for (WebFile file : {WebFile::Markup, WebFile::Style, WebFile::Behaviour}) {
        if (targets[file].kind == WebFileTarget::File)
            QCOMPARE(ReadFile(targets[file].path), Expected(file));
    }
}

// The page includes the three files by their addresses, so it is refused
// when any of them is not written to a file. The files before it are written.
void TestWebFiles::pageNeedsItsThreeFilesAsFiles_data()
{
    AddTargetColumns();
    QTest::newRow("markup script skipped") << QString() << u"s.css"_s << u"b.js"_s;
    QTest::newRow("behaviour script skipped") << u"m.js"_s << u"s.css"_s << QString();
    QTest::newRow("all three skipped") << QString() << QString() << QString();
}

void TestWebFiles::pageNeedsItsThreeFilesAsFiles()
{
    QTemporaryDir dir;
    QStringList named;
    WebFileTargets targets = RowTargets(dir, &named);
    targets.page = TargetIn(dir, u"p.html"_s);
    const WebFilesResult result = WriteWebFiles(Menu(), OutputProfile::Classic, targets);

    QVERIFY(!result.ok());
    QCOMPARE(result.failedFile, WebFile::Page);
    QCOMPARE(result.failedPath, dir.filePath(u"p.html"_s));
    QCOMPARE(result.error.kind, FileErrorKind::Other);
    QVERIFY(!result.error.systemText.isEmpty());
    QCOMPARE(FilesIn(dir), named);
}

// The page refers to each file by its path relative to the page's folder,
// encoded as an address.
void TestWebFiles::pageLinks_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("files"); // markup, style, behaviour
    QTest::addColumn<QStringList>("links");

    QTest::newRow("all in one folder")
        << u"p.html"_s << QStringList{u"m.js"_s, u"s.css"_s, u"b.js"_s}
        << QStringList{u"m.js"_s, u"s.css"_s, u"b.js"_s};
    QTest::newRow("page in a folder of its own")
        << u"pages/p.html"_s << QStringList{u"m.js"_s, u"css/s.css"_s, u"pages/b.js"_s}
        << QStringList{u"../m.js"_s, u"../css/s.css"_s, u"b.js"_s};
    QTest::newRow("names that need encoding")
        << u"p.html"_s << QStringList{u"my js/#1.js"_s, u"s?.css"_s, u"поведение.js"_s}
        << QStringList{u"my%20js/%231.js"_s, u"s%3F.css"_s,
                       u"%D0%BF%D0%BE%D0%B2%D0%B5%D0%B4%D0%B5%D0%BD%D0%B8%D0%B5.js"_s};
}

void TestWebFiles::pageLinks()
{
    QFETCH(QString, page);
    QFETCH(QStringList, files);
    QFETCH(QStringList, links);

    QTemporaryDir dir;
    for (const QString &path : files + QStringList{page})
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(path).path()));
    const WebFileTargets targets{TargetIn(dir, files.at(0)), TargetIn(dir, files.at(1)),
                                 TargetIn(dir, files.at(2)), TargetIn(dir, page)};
    const WebFilesResult result = WriteWebFiles(Menu(), OutputProfile::Classic, targets);

    QVERIFY2(result.ok(), qPrintable(result.error.systemText));
    QCOMPARE(ReadFile(dir.filePath(page)),
             TextListBytes(MenuPreviewPage(Menu(), links.at(0), links.at(1), links.at(2))));
}

// A markup script larger than the chunks it is written in.
void TestWebFiles::largeMarkupScript()
{
    QTemporaryDir dir;
    const MenuDocument big = testsupport::MenuOf(10000);
    WebFileTargets targets;
    targets.markup = WebFileTarget::file(dir.filePath(u"big.js"_s));
    QVERIFY(WriteWebFiles(big, OutputProfile::Classic, targets).ok());
    const QByteArray written = ReadFile(dir.filePath(u"big.js"_s));
    QVERIFY(written.size() > MarkupScriptChunkSize);
    QVERIFY(written == TextListBytes(MenuMarkupScript(big)));
}

void TestWebFiles::pathsBeside_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("base"); // the three paths without their endings

    QTest::newRow("Menu1.hmu") << u"/site/Menu1.hmu"_s << u"/site/Menu1"_s;
    QTest::newRow("the ending in capitals") << u"/site/Menu1.HMU"_s << u"/site/Menu1"_s;
    QTest::newRow("a dot in the base") << u"/site/x.y.hmu"_s << u"/site/x.y"_s;
    QTest::newRow("without .hmu") << u"/site/site.menu"_s << u"/site/site.menu"_s;
    QTest::newRow(".hmu not at the end") << u"/site/a.hmu.bak"_s << u"/site/a.hmu.bak"_s;
    QTest::newRow("relative") << u"menus/a.hmu"_s << u"menus/a"_s;
    QTest::newRow("in the current folder") << u"Menu1.hmu"_s << u"Menu1"_s;
}

void TestWebFiles::pathsBeside()
{
    QFETCH(QString, menu);
    QFETCH(QString, base);
    const WebFilePaths paths = WebFilePathsBeside(menu);
    QCOMPARE(QDir::cleanPath(paths.markup), base + u".js"_s);
    QCOMPARE(QDir::cleanPath(paths.style), base + u".css"_s);
    QCOMPARE(QDir::cleanPath(paths.behaviour), base + u"-behaviour.js"_s);
}

void TestWebFiles::pathsIn()
{
    const WebFilePaths paths = WebFilePathsIn(u"/site/js"_s, u"Menu1.HMU"_s);
    QCOMPARE(paths.markup, u"/site/js/Menu1.HMU.js"_s);
    QCOMPARE(paths.style, u"/site/js/Menu1.HMU.css"_s);
    QCOMPARE(paths.behaviour, u"/site/js/Menu1.HMU-behaviour.js"_s);
}

// Run in a folder holding Menu1.hmu, old.js, link.js (a symbolic link to
// old.js), menulink.hmu (one to Menu1.hmu), copy.js (a file that holds a
// menu) and, on Unix, here (a link to the folder itself), hard.js (a hard
// link to old.js) and menuhard.css (one to Menu1.hmu).
void TestWebFiles::targetClash_data()
{
    QTest::addColumn<QString>("menu"); // "" none
    QTest::addColumn<QStringList>(
        "targets"); // markup, style, behaviour, page: "" skipped, "-" standard output
    QTest::addColumn<TargetClash::Kind>("kind");
    QTest::addColumn<QString>("path");

    const QString menu = u"Menu1.hmu"_s;
    QTest::newRow("four files") << menu
                                << QStringList{u"m.js"_s, u"s.css"_s, u"b.js"_s, u"p.html"_s}
                                << TargetClash::None << QString();
    QTest::newRow("one path twice: the later is named")
        << menu << QStringList{u"x.js"_s, u"s.css"_s, u"x.js"_s, QString()} << TargetClash::SameFile
        << u"x.js"_s;
    QTest::newRow("another spelling")
        << menu << QStringList{u"x.js"_s, u"./sub/../x.js"_s, QString(), QString()}
        << TargetClash::SameFile << u"./sub/../x.js"_s;
#ifdef Q_OS_UNIX // (QFile::link makes a shortcut elsewhere, not a link)
    QTest::newRow("a symbolic link to another target")
        << menu << QStringList{u"old.js"_s, QString(), u"link.js"_s, QString()}
        << TargetClash::SameFile << u"link.js"_s;
#endif
    QTest::newRow("the page over an output")
        << menu << QStringList{u"m.js"_s, u"s.css"_s, u"b.js"_s, u"s.css"_s}
        << TargetClash::SameFile << u"s.css"_s;
    QTest::newRow("the menu file") << menu << QStringList{QString(), menu, QString(), QString()}
                                   << TargetClash::MenuFile << menu;
    QTest::newRow("the menu file by another spelling")
        << menu << QStringList{u"./Menu1.hmu"_s, QString(), QString(), QString()}
        << TargetClash::MenuFile << u"./Menu1.hmu"_s;
#ifdef Q_OS_UNIX
    QTest::newRow("the menu file through a symbolic link")
        << menu << QStringList{u"m.js"_s, u"s.css"_s, u"b.js"_s, u"menulink.hmu"_s}
        << TargetClash::MenuFile << u"menulink.hmu"_s;
    QTest::newRow("the menu file named through a symbolic link")
        << u"menulink.hmu"_s << QStringList{u"m.js"_s, menu, QString(), QString()}
        << TargetClash::MenuFile << menu;
#endif
    QTest::newRow("another menu file")
        << menu << QStringList{u"m.js"_s, u"other.hmu"_s, QString(), QString()}
        << TargetClash::OtherMenuFile << u"other.hmu"_s;
    QTest::newRow("a menu file, the ending in capitals")
        << menu << QStringList{QString(), QString(), QString(), u"Page.HMU"_s}
        << TargetClash::OtherMenuFile << u"Page.HMU"_s;
#ifdef Q_OS_UNIX
    QTest::newRow("two new files, one through a folder link")
        << menu << QStringList{u"here/x.js"_s, QString(), u"x.js"_s, QString()}
        << TargetClash::SameFile << u"x.js"_s;
    QTest::newRow("two new files through the folder link and back")
        << menu << QStringList{u"here/here/n.js"_s, u"./here/n.js"_s, QString(), QString()}
        << TargetClash::SameFile << u"./here/n.js"_s;
    QTest::newRow("the menu file through a folder link")
        << menu << QStringList{u"here/Menu1.hmu"_s, QString(), QString(), QString()}
        << TargetClash::MenuFile << u"here/Menu1.hmu"_s;
#endif
#ifdef Q_OS_UNIX
    // Told apart by device and inode: hard links are one file.
    QTest::newRow("a hard link to another target")
        << menu << QStringList{u"old.js"_s, QString(), u"hard.js"_s, QString()}
        << TargetClash::SameFile << u"hard.js"_s;
    QTest::newRow("a hard link to the menu file")
        << menu << QStringList{u"m.js"_s, u"menuhard.css"_s, QString(), QString()}
        << TargetClash::MenuFile << u"menuhard.css"_s;
#endif
    QTest::newRow("a file that holds a menu, whatever its name")
        << menu << QStringList{u"m.js"_s, QString(), u"copy.js"_s, QString()}
        << TargetClash::MenuContent << u"copy.js"_s;
    QTest::newRow("a menu told only by its bytes after the start")
        << menu << QStringList{u"m.js"_s, QString(), u"late.js"_s, QString()}
        << TargetClash::MenuContent << u"late.js"_s;
    QTest::newRow("a long script")
        << menu << QStringList{u"m.js"_s, QString(), u"long.js"_s, QString()} << TargetClash::None
        << QString();
    QTest::newRow("new files in a missing folder, spelt two ways")
        << menu << QStringList{u"none/a.js"_s, u"none/../none/a.js"_s, QString(), QString()}
        << TargetClash::SameFile << u"none/../none/a.js"_s;
    QTest::newRow("standard output twice")
        << menu << QStringList{u"-"_s, QString(), u"-"_s, QString()} << TargetClash::None
        << QString();
    QTest::newRow("all skipped") << menu << QStringList{QString(), QString(), QString(), QString()}
                                 << TargetClash::None << QString();
    QTest::newRow("no menu file") << QString()
                                  << QStringList{u"m.js"_s, u"s.css"_s, u"b.js"_s, QString()}
                                  << TargetClash::None << QString();
}

void TestWebFiles::targetClash()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, targets);
    QFETCH(TargetClash::Kind, kind);
    QFETCH(QString, path);

    QTemporaryDir dir;
    QVERIFY(testsupport::WriteFile(dir.filePath(u"Menu1.hmu"_s), "NAME_ID=Menu1\r\n"));
    QVERIFY(testsupport::WriteFile(dir.filePath(u"old.js"_s), "old"));
    QVERIFY(QFile::link(dir.filePath(u"old.js"_s), dir.filePath(u"link.js"_s)));
    QVERIFY(QFile::link(dir.filePath(u"Menu1.hmu"_s), dir.filePath(u"menulink.hmu"_s)));
    QVERIFY(testsupport::WriteFile(dir.filePath(u"copy.js"_s), "NAME_ID=Other\r\n"));
    QVERIFY(testsupport::WriteFile(dir.filePath(u"late.js"_s), LateMenuBytes()));
    QVERIFY(testsupport::WriteFile(dir.filePath(u"long.js"_s), LongScriptBytes()));
#ifdef Q_OS_UNIX
    QVERIFY(QFile::link(u"."_s, dir.filePath(u"here"_s)));
    for (const auto &[from, to] :
         {std::pair{u"old.js"_s, u"hard.js"_s}, std::pair{u"Menu1.hmu"_s, u"menuhard.css"_s}}) {
        QCOMPARE(link(QFile::encodeName(dir.filePath(from)).constData(),
                      QFile::encodeName(dir.filePath(to)).constData()),
                 0);
    }
#endif

    const WebFileTargets plan{TargetIn(dir, targets.at(0)), TargetIn(dir, targets.at(1)),
                              TargetIn(dir, targets.at(2)), TargetIn(dir, targets.at(3))};
    const TargetClash clash = FindTargetClash(menu.isEmpty() ? QString() : dir.filePath(menu),
                                              plan);
    QCOMPARE(clash.kind, kind);
    QCOMPARE(clash.path, path.isEmpty() ? QString() : dir.filePath(path));
}

// Run in a folder holding Menu1.hmu, menulink.hmu (a symbolic link to it),
// hard.js (a hard link to it), hidden.js (a symbolic link to other.hmu),
// copy.js (a file that holds a menu) and old.js (a script).
void TestWebFiles::menuFileTargets_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("document"); // "" none
    QTest::addColumn<bool>("menuFile");

    const QString menu = u"Menu1.hmu"_s;
    QTest::newRow("a script") << u"Menu1.js"_s << menu << false;
    QTest::newRow("the document") << menu << menu << true;
    QTest::newRow("the document by another spelling") << u"./x/../Menu1.hmu"_s << menu << true;
    QTest::newRow("another menu file") << u"other.hmu"_s << menu << true;
    QTest::newRow("a menu file, without a document") << u"new.hmu"_s << QString() << true;
    QTest::newRow("the ending in capitals") << u"X.HMU"_s << menu << true;
    QTest::newRow("the ending in mixed case") << u"x.hMu"_s << menu << true;
    QTest::newRow(".hmu in the middle") << u"x.hmu.js"_s << menu << false;
    QTest::newRow("just hmu") << u"hmu"_s << menu << false;
#ifdef Q_OS_UNIX
    QTest::newRow("a link to the document") << u"menulink.hmu"_s << menu << true;
    QTest::newRow("a script-like link to a menu file") << u"hidden.js"_s << menu << true;
    QTest::newRow("a hard link to the document") << u"hard.js"_s << menu << true;
    QTest::newRow("a hard link to the document, without the document")
        << u"hard.js"_s << QString() << true;
#endif
    QTest::newRow("a script that holds a menu") << u"copy.js"_s << QString() << true;
    QTest::newRow("an existing script") << u"old.js"_s << menu << false;
}

void TestWebFiles::menuFileTargets()
{
    QFETCH(QString, path);
    QFETCH(QString, document);
    QFETCH(bool, menuFile);

    QTemporaryDir dir;
    QVERIFY(testsupport::WriteFile(dir.filePath(u"Menu1.hmu"_s), "NAME_ID=Menu1\r\n"));
    QVERIFY(testsupport::WriteFile(dir.filePath(u"other.hmu"_s), "NAME_ID=Other\r\n"));
    QVERIFY(QFile::link(dir.filePath(u"Menu1.hmu"_s), dir.filePath(u"menulink.hmu"_s)));
    QVERIFY(QFile::link(dir.filePath(u"other.hmu"_s), dir.filePath(u"hidden.js"_s)));
    QVERIFY(testsupport::WriteFile(dir.filePath(u"copy.js"_s), "NAME_ID=Copy\r\n"));
    QVERIFY(testsupport::WriteFile(dir.filePath(u"old.js"_s), "var old = 1;\r\n"));
#ifdef Q_OS_UNIX
    QCOMPARE(link(QFile::encodeName(dir.filePath(u"Menu1.hmu"_s)).constData(),
                  QFile::encodeName(dir.filePath(u"hard.js"_s)).constData()),
             0);
#endif

    QCOMPARE(IsMenuFileTarget(dir.filePath(path),
                              document.isEmpty() ? QString() : dir.filePath(document)),
             menuFile);
}

// Where a link's text leads as text is not where the kernel goes
// (faults::MakeLinkWalk): the menu-file refusal and the write both follow
// the kernel, so a menu file the kernel reaches is refused and one the
// text reaches is never touched.
void TestWebFiles::linksWalkedAsTheKernelDoes_data()
{
#ifdef Q_OS_UNIX
    faults::AddCaseRows(faults::LinkWalkCases());
#endif
}

void TestWebFiles::linksWalkedAsTheKernelDoes()
{
#ifdef Q_OS_UNIX
    QFETCH(int, index);
    const faults::LinkWalkCase input = faults::LinkWalkCases().at(index);
    const QString reaches = QString::fromLatin1(input.reaches);
    const QString spared = QString::fromLatin1(input.spared);
    const bool refused = input.reachesAMenu;
    faults::FaultSandbox sandbox;
    QVERIFY(sandbox.isValid());
    MAKE_OR_SKIP(faults::MakeLinkWalk(sandbox));
    const QByteArray reachedBefore = ReadFile(sandbox.path(reaches));
    const QByteArray sparedBefore = ReadFile(sandbox.path(spared));
    const QString path = sandbox.path(QString::fromLatin1(input.path));

    QCOMPARE(IsMenuFileTarget(path, QString()), refused);
    WebFileTargets plan;
    plan.markup = WebFileTarget::file(path);
    QCOMPARE(FindTargetClash(QString(), plan).kind,
             refused ? TargetClash::OtherMenuFile : TargetClash::None);
    const WebFilesResult result = WriteWebFiles(Menu(), OutputProfile::Classic, plan);

    QCOMPARE(result.error.kind, refused ? FileErrorKind::MenuFileTarget : FileErrorKind::None);
    QCOMPARE(ReadFile(sandbox.path(reaches)), refused ? reachedBefore : Expected(WebFile::Markup));
    QCOMPARE(ReadFile(sandbox.path(spared)), sparedBefore);
#else
    QSKIP("needs a POSIX system");
#endif
}

// Under a tight address-space limit (in a child process): the markup
// scripts are made in chunks, so a menu far larger than the limit is still
// written; what does not fit (the behaviour script of a name larger than the
// limit) fails with a result that names the file and OutOfMemory, leaving
// nothing behind.
void TestWebFiles::outOfMemory_data()
{
    QTest::addColumn<OutputProfile>("profile");
    QTest::addColumn<WebFile>("file");
    QTest::addColumn<bool>("hugeName"); // else a huge caption
    QTest::addColumn<bool>("fits");

    QTest::newRow("classic markup of a huge caption")
        << OutputProfile::Classic << WebFile::Markup << false << true;
    QTest::newRow("modern markup of a huge caption")
        << OutputProfile::Modern << WebFile::Markup << false << true;
    QTest::newRow("modern markup of a huge name")
        << OutputProfile::Modern << WebFile::Markup << true << true;
    QTest::newRow("classic behaviour script of a huge name")
        << OutputProfile::Classic << WebFile::Behaviour << true << false;
}

void TestWebFiles::outOfMemory()
{
#ifdef Q_OS_UNIX
    QFETCH(OutputProfile, profile);
    QFETCH(WebFile, file);
    QFETCH(bool, hugeName);
    QFETCH(bool, fits);
    if (faults::AddressSanitized)
        QSKIP("AddressSanitizer cannot run under an address-space limit");
    QTemporaryDir dir;
    // 64 million characters, made before the limit and in place (a
    // temporary copy, once freed, would be room the limit does not see).
    // What is made of them is larger than the 64 MB an allocator arena may
    // hold in reserve, where growing needs no new address space.
    const qsizetype length = 64 * 1024 * 1024;
    MenuDocument huge = Doc(u"M"_s, u"0"_s, u"0"_s);
    if (hugeName) {
        huge.NAME_ID = QString(length, u'x');
        huge.elements << u"Home   {index.html}"_s;
    } else {
        const QString link = u"   {x.html}"_s;
        QString line(length + link.size(), u'x');
        line.replace(length, link.size(), link);
        huge.elements << line;
    }
    WebFileTargets targets;
    const QString path = dir.filePath(u"m.js"_s);
    targets[file] = WebFileTarget::file(path);

    const faults::WriteOutcome outcome = faults::WithLittleMemory(16 * 1024 * 1024, [&] {
        const WebFilesResult result = WriteWebFiles(huge, profile, targets);
        return faults::WriteOutcome{true, result.ok(), result.error};
    });
    QVERIFY2(outcome.ran, "the child process was lost");
    QVERIFY2(outcome.done == fits, qPrintable(outcome.error.systemText));
    if (fits) {
        QCOMPARE(FilesIn(dir), QStringList{u"m.js"_s});
        QVERIFY(QFileInfo(path).size() > length);
    } else {
        QCOMPARE(outcome.error.kind, FileErrorKind::OutOfMemory);
        QCOMPARE(FilesIn(dir), QStringList());
    }
#else
    QSKIP("needs a POSIX system");
#endif
}

QTEST_GUILESS_MAIN(TestWebFiles)
#include "tst_webfiles.moc"

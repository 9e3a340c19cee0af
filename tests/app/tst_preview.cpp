// "Просмотр в браузере": the current document written as a web page with its
// three files into a folder of the program's own and handed to the browser,
// without touching the document.

#include "windowfixture.h"

#include "document/codepage.h"
#include "document/menudocument.h"
#include "document/textlist.h"
#include "generate/behaviourscript.h"
#include "generate/markupscript.h"
#include "generate/previewpage.h"
#include "generate/stylesheet.h"
#include "shell/shelllaunch.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

using namespace Qt::StringLiterals;

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void previewWritesThePageAndOpensIt_data();
    void previewWritesThePageAndOpensIt();
    void eachPreviewHasItsOwnFolder();
    void offeredOnlyWithElements();
    void refusedLaunchShowsTheAddress();
    void unwritableFolderShowsTheWriteError();

private:
    // Answers every launch with m_launchResult and records the addresses.
    void interceptLaunches();

    QList<QUrl> m_launched;
    bool m_launchResult = true;
    QByteArray m_savedTmpDir;
};

void TestPreview::init()
{
    m_launched.clear();
    m_launchResult = true;
    m_savedTmpDir = qgetenv("TMPDIR");
    interceptLaunches();
}

void TestPreview::cleanup()
{
    SetUrlLauncher({});
    if (m_savedTmpDir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_savedTmpDir);
}

void TestPreview::interceptLaunches()
{
    SetUrlLauncher([this](const QUrl &url, const LaunchDone &done) {
        m_launched << url;
        done(m_launchResult);
    });
}

namespace {

// What a page links to (src and href attributes), in the page's order.
QStringList PageLinks(const QByteArray &page)
{
    QStringList links;
    static const QRegularExpression attribute(u"(?:src|href)=\"([^\"#]+)\""_s);
    for (const QRegularExpressionMatch &match : attribute.globalMatch(DecodeCp1251(page)))
        links << match.captured(1);
    return links;
}

// The temporary folder the program is given: the system's own, or one whose
// name needs encoding in a file URL.
QString UseTempFolder(const QTemporaryDir &base, const QString &name)
{
    if (name.isEmpty())
        return QDir::tempPath();
    const QString folder = base.filePath(name);
    QDir().mkpath(folder);
    qputenv("TMPDIR", QFile::encodeName(folder));
    return folder;
}

} // namespace

void TestPreview::previewWritesThePageAndOpensIt_data()
{
    QTest::addColumn<QString>("tempFolder");
    QTest::newRow("system temporary folder") << QString();
    QTest::newRow("folder name with blank, #, %, ? and Cyrillic") << u"a b#1%20?ф"_s;
}

// F5 right after adding elements (the item is refreshed by the shortcut):
// the page links to exactly the three web files, which hold what the
// generators make of the document; the address handed over is a file URL of
// that page. Nothing else changes, and the folder goes with the window.
void TestPreview::previewWritesThePageAndOpensIt()
{
    QFETCH(QString, tempFolder);
    QTemporaryDir base;
    const QString temp = UseTempFolder(base, tempFolder);

    Window w;
    w.edit(u"t_MenuNAME_ID"_s)->setText(u"Top"_s);
    w.edit(u"t_LEFT"_s)->setText(u"12"_s);
    w.edit(u"t_TOP"_s)->setText(u"34"_s);
    w.addElement(u"Главная"_s, u"index.html"_s);
    w.addElement(u"It's \"q\""_s, u"q.html"_s);
    w.clickRow(1);
    w.main->setModified(false);

    w.press(Qt::Key_F5);

    QCOMPARE(m_launched.size(), 1);
    const QUrl url = m_launched.first();
    QVERIFY2(url.isLocalFile(), qPrintable(url.toString()));
    const QString page = url.toLocalFile();
    const QString folder = QFileInfo(page).absolutePath();
    QVERIFY2(folder.startsWith(QFileInfo(temp).absoluteFilePath() + u'/'), qPrintable(folder));

    MenuDocument document;
    document.NAME_ID = u"Top"_s;
    document.LEFT = u"12"_s;
    document.TOP = u"34"_s;
    document.elements = w.rows();
    const QHash<QByteArray, QString> kinds = {
        {TextListBytes(MenuMarkupScript(document)), u"markup"_s},
        {TextListBytes(MenuStyleSheet()), u"style"_s},
        {TextListBytes(MenuBehaviourScript(u"Top"_s)), u"behaviour"_s},
    };
    const QByteArray pageBytes = ReadFile(page);
    QHash<QString, QString> linkTo;
    for (const QString &link : PageLinks(pageBytes)) {
        const QString file = url.resolved(QUrl(link)).toLocalFile();
        const QString kind = kinds.value(ReadFile(file), u"unknown"_s);
        QVERIFY2(!linkTo.contains(kind), qPrintable(link + u" is one more "_s + kind));
        linkTo.insert(kind, link);
    }
    QCOMPARE(linkTo.keys().size(), 3);
    QVERIFY(!linkTo.contains(u"unknown"_s));
    QCOMPARE(pageBytes,
             TextListBytes(MenuPreviewPage(document, linkTo.value(u"markup"_s),
                                           linkTo.value(u"style"_s),
                                           linkTo.value(u"behaviour"_s))));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 4);

    // Nothing asked, nothing changed.
    QVERIFY(w.dialogs.fileRequests.isEmpty());
    QVERIFY(w.dialogs.questions.isEmpty());
    QVERIFY(w.dialogs.errors.isEmpty());
    QVERIFY(!w.main->isModified());
    QCOMPARE(w.selectedRow(), 1);
    QCOMPARE(w.edit(u"t_Menu"_s)->text(), u"It's \"q\""_s);
    QCOMPARE(w.main->documentPath(), QString());
    w.press(Qt::Key_F9);
    QCOMPARE(w.dialogs.fileRequests.size(), 3);
    for (const FileDialog &asked : std::as_const(w.dialogs.fileRequests))
        QCOMPARE(asked.fileName, QString());

    w.main.reset();
    QVERIFY(!QFileInfo::exists(folder));
}

// A second preview shows the document as it is now, in a new place, and
// leaves the first one's files as they were for a tab still showing them.
void TestPreview::eachPreviewHasItsOwnFolder()
{
    Window w;
    w.addElement(u"Home"_s, u"index.html"_s);
    w.press(Qt::Key_F5);
    QCOMPARE(m_launched.size(), 1);
    const QString firstFolder = QFileInfo(m_launched.at(0).toLocalFile()).absolutePath();
    QHash<QString, QByteArray> first;
    for (const QString &name : QDir(firstFolder).entryList(QDir::Files))
        first.insert(name, ReadFile(QDir(firstFolder).filePath(name)));

    w.addElement(u"News"_s, u"news.html"_s);
    w.edit(u"t_MenuNAME_ID"_s)->setText(u"Second"_s);
    w.press(Qt::Key_F5);
    QCOMPARE(m_launched.size(), 2);
    QVERIFY(m_launched.at(1) != m_launched.at(0));

    for (auto file = first.cbegin(); file != first.cend(); ++file)
        QCOMPARE(ReadFile(QDir(firstFolder).filePath(file.key())), file.value());
    MenuDocument now;
    now.NAME_ID = u"Second"_s;
    now.elements = w.rows();
    const QUrl second = m_launched.at(1);
    const QByteArray markup = TextListBytes(MenuMarkupScript(now));
    const QStringList links = PageLinks(ReadFile(second.toLocalFile()));
    QVERIFY(std::any_of(links.cbegin(), links.cend(), [&](const QString &link) {
        return ReadFile(second.resolved(QUrl(link)).toLocalFile()) == markup;
    }));
}

// Offered exactly as "Создать меню..." is: when the menu opens or a File-menu
// shortcut is pressed, and only with elements in the list.
void TestPreview::offeredOnlyWithElements()
{
    Window w;
    QAction *preview = w.action(u"mnuFile_Preview"_s);
    QVERIFY(!preview->isEnabled());
    w.press(Qt::Key_F5);
    QVERIFY(m_launched.isEmpty());

    w.addElement(u"Home"_s, u"index.html"_s);
    w.openFileMenu();
    QVERIFY(preview->isEnabled());

    w.clickRow(0);
    w.click(u"btn_Delete"_s);
    w.press(Qt::Key_F5);
    QVERIFY(m_launched.isEmpty());
    QVERIFY(!preview->isEnabled());
}

// A launch the desktop refuses shows its message with the address; the page
// was written. The document stays as it was.
void TestPreview::refusedLaunchShowsTheAddress()
{
    m_launchResult = false;
    Window w;
    w.addElement(u"Home"_s, u"index.html"_s);
    w.main->setModified(false);
    w.press(Qt::Key_F5);

    QCOMPARE(m_launched.size(), 1);
    QCOMPARE(w.dialogs.errors,
             QStringList{u"Невозможно загрузить Web-ресурс\r\n"_s + m_launched.first().toString()});
    QVERIFY(QFileInfo::exists(m_launched.first().toLocalFile()));
    QVERIFY(!w.main->isModified());
    QCOMPARE(w.rows(), QStringList{u"Home   {index.html}"_s});
}

// A folder that cannot be made (the temporary folder is a file) shows the
// write error and opens nothing. The document stays as it was.
void TestPreview::unwritableFolderShowsTheWriteError()
{
    QTemporaryDir base;
    const QString notAFolder = base.filePath(u"file"_s);
    QVERIFY(testsupport::WriteFile(notAFolder, QByteArray()));
    qputenv("TMPDIR", QFile::encodeName(notAFolder));

    Window w;
    w.addElement(u"Home"_s, u"index.html"_s);
    w.main->setModified(false);
    w.press(Qt::Key_F5);

    QVERIFY(m_launched.isEmpty());
    QCOMPARE(w.dialogs.errors,
             QStringList{u"Невозможно записать файл\r\n"_s + notAFolder
                         + u"\r\nПапка не найдена"_s});
    QVERIFY(!w.main->isModified());
    QCOMPARE(w.rows(), QStringList{u"Home   {index.html}"_s});
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"

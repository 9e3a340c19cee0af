// Where a file dialog starts while it has no path of its own: beside the
// menu file last read or written, else in the program's folder where the
// user may write, else in the documents folder, else at home.

#include "app/startfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

class TestStartFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void startFolder_data();
    void startFolder();

private:
    QTemporaryDir m_root;
    QByteArray m_savedHome;
    QByteArray m_savedConfigHome;
};

// A home of the test's own, with no user-dirs.dirs, so that the documents
// folder is HOME/Documents and exists only when a row makes it.
void TestStartFolder::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_savedHome = qgetenv("HOME");
    m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(m_root.filePath(u"home"_s)));
    qunsetenv("XDG_CONFIG_HOME");
    for (const QString &folder : {u"home"_s, u"site"_s, u"program"_s, u"locked"_s})
        QVERIFY(QDir(m_root.path()).mkpath(folder));
    QVERIFY(QFile::setPermissions(m_root.filePath(u"locked"_s),
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner));
}

void TestStartFolder::cleanupTestCase()
{
    QFile::setPermissions(m_root.filePath(u"locked"_s),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", m_savedHome);
    if (m_savedConfigHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
}

// Paths are relative to the test's root folder; "" is none.
void TestStartFolder::startFolder_data()
{
    QTest::addColumn<QString>("lastMenuFile");
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<bool>("documentsExist");
    QTest::addColumn<QString>("expected");

    QTest::newRow("beside the last menu file")
        << u"site/menu.hmu"_s << u"program"_s << true << u"site/"_s;
    QTest::newRow("beside a last menu file since removed")
        << u"site/gone.hmu"_s << u"program"_s << true << u"site/"_s;
    QTest::newRow("its folder removed: the program's folder")
        << u"removed/menu.hmu"_s << u"program"_s << true << u"program/"_s;
    QTest::newRow("no menu file yet: the program's folder")
        << QString() << u"program/"_s << true << u"program/"_s;
    QTest::newRow("program's folder missing: documents")
        << QString() << u"nowhere"_s << true << u"home/Documents/"_s;
    QTest::newRow("program's folder missing, no documents folder: home")
        << QString() << u"nowhere"_s << false << u"home/"_s;
#ifdef Q_OS_UNIX
    // An administrator may write anywhere, so this row needs another user.
    if (geteuid() != 0) {
        QTest::newRow("program's folder read-only: documents")
            << QString() << u"locked"_s << true << u"home/Documents/"_s;
    }
#endif
}

void TestStartFolder::startFolder()
{
    QFETCH(QString, lastMenuFile);
    QFETCH(QString, programDir);
    QFETCH(bool, documentsExist);
    QFETCH(QString, expected);

    QDir home(m_root.filePath(u"home"_s));
    if (documentsExist)
        QVERIFY(home.mkpath(u"Documents"_s));
    else
        QVERIFY(home.rmpath(u"Documents"_s) || !home.exists(u"Documents"_s));
    if (lastMenuFile == u"site/menu.hmu"_s)
        QVERIFY(QFile(m_root.filePath(lastMenuFile)).open(QIODevice::WriteOnly));

    const auto inRoot = [this](const QString &path) {
        return path.isEmpty() ? QString() : m_root.filePath(path);
    };
    QCOMPARE(DialogStartFolder(inRoot(lastMenuFile), inRoot(programDir)),
             m_root.path() + u'/' + expected);
}

QTEST_GUILESS_MAIN(TestStartFolder)
#include "tst_startfolder.moc"

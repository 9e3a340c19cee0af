// Handing a web address to the desktop (shell/shelllaunch): the address goes
// over exactly as written, the result comes back when the opener has told
// it, and a launch that fails is reported once, unless whoever asked is gone
// by then. (The window words the failure.)

#include "shell/shelllaunch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The answers a launch got: none yet, or each result in turn.
struct Answers
{
    QList<bool> results;
    LaunchDone done()
    {
        return [this](bool opened) { results << opened; };
    }
};

} // namespace

class TestShellLaunch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

#ifdef Q_OS_LINUX
    void xdgOpenDecides_data();
    void xdgOpenDecides();
#endif
    void launcherReplacedAndRestored();
    void openWebResource_data();
    void openWebResource();
    void answerAfterTheAskerIsGone();

private:
    // Puts a folder holding only an "xdg-open" that records its arguments
    // and exits with exitCode (none at all for -1) in place of PATH.
    void fakeXdgOpen(int exitCode);
    QStringList openerArguments() const;

    QTemporaryDir m_bin;
    QByteArray m_savedPath;
};

void TestShellLaunch::init()
{
    m_savedPath = qgetenv("PATH");
}

void TestShellLaunch::cleanup()
{
    // The openers that have answered are deleted on the event loop's next
    // turn: let it come, so that none is left behind at the end.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetUrlLauncher({});
    qputenv("PATH", m_savedPath);
}

void TestShellLaunch::fakeXdgOpen(int exitCode)
{
    QVERIFY(m_bin.isValid());
    const QString opener = m_bin.filePath(u"xdg-open"_s);
    QFile::remove(opener);
    if (exitCode >= 0) {
        QFile script(opener);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"${0%/*}/arguments\"\nexit "
                     + QByteArray::number(exitCode) + "\n");
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner));
    }
    QFile::remove(m_bin.filePath(u"arguments"_s));
    qputenv("PATH", QFile::encodeName(m_bin.path()));
}

QStringList TestShellLaunch::openerArguments() const
{
    QFile file(m_bin.filePath(u"arguments"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

#ifdef Q_OS_LINUX
void TestShellLaunch::xdgOpenDecides_data()
{
    QTest::addColumn<int>("exitCode"); // -1: no xdg-open at all
    QTest::addColumn<bool>("opened");
    QTest::newRow("exits with 0") << 0 << true;
    QTest::newRow("exits with 3: no browser") << 3 << false;
    QTest::newRow("missing") << -1 << false;
}

// The desktop's launcher runs xdg-open with the address, encoded as a URL,
// and answers from its exit status once it has ended, not before.
void TestShellLaunch::xdgOpenDecides()
{
    QFETCH(int, exitCode);
    QFETCH(bool, opened);
    fakeXdgOpen(exitCode);

    Answers answers;
    const QString address = u"file:///tmp/a b/ф.html?x=1#top"_s;
    ShellOpen(address, answers.done());
    QVERIFY(answers.results.isEmpty() || exitCode < 0);
    QTRY_COMPARE(answers.results, QList<bool>{opened});
    if (exitCode >= 0)
        QCOMPARE(openerArguments(), QStringList{QString::fromLatin1(QUrl(address).toEncoded())});
    QTest::qWait(50);
    QCOMPARE(answers.results.size(), 1);
}
#endif

// A launcher set takes every address in place of the desktop's; an empty one
// gives the desktop's back.
void TestShellLaunch::launcherReplacedAndRestored()
{
#ifdef Q_OS_LINUX
    fakeXdgOpen(0);
#endif
    QList<QUrl> launched;
    SetUrlLauncher([&launched](const QUrl &url, const LaunchDone &done) {
        launched << url;
        done(false);
    });
    Answers answers;
    ShellOpen(u"http://a.example/"_s, answers.done());
    QCOMPARE(answers.results, QList<bool>{false});
    QCOMPARE(launched, QList<QUrl>{QUrl(u"http://a.example/"_s)});

#ifdef Q_OS_LINUX
    SetUrlLauncher({});
    ShellOpen(u"http://b.example/"_s, answers.done());
    QTRY_COMPARE(answers.results, (QList<bool>{false, true}));
    QCOMPARE(openerArguments(), QStringList{u"http://b.example/"_s});
    QCOMPARE(launched.size(), 1);
#endif
}

void TestShellLaunch::openWebResource_data()
{
    QTest::addColumn<bool>("launches");
    QTest::addColumn<int>("failures");

    QTest::newRow("opened: nothing reported") << true << 0;
    QTest::newRow("refused: reported once") << false << 1;
}

// The answer comes later, as xdg-open's does: the failure is reported then.
void TestShellLaunch::openWebResource()
{
    QFETCH(bool, launches);
    QFETCH(int, failures);

    QStringList launched;
    LaunchDone answer;
    SetUrlLauncher([&](const QUrl &url, const LaunchDone &done) {
        launched << url.toString();
        answer = done;
    });
    int failed = 0;
    QObject asker;
    const QString address = u"http://tessarin.example/"_s;
    OpenWebResource(address, &asker, [&failed] { ++failed; });
    QCOMPARE(launched, QStringList{address});
    QCOMPARE(failed, 0);
    answer(launches);
    QCOMPARE(failed, failures);
}

// A window closed before the opener failed is not called: the failure is
// dropped. Without a context the failure is always reported.
void TestShellLaunch::answerAfterTheAskerIsGone()
{
    QList<LaunchDone> answers;
    SetUrlLauncher([&answers](const QUrl &, const LaunchDone &done) { answers << done; });
    QStringList failed;

    auto asker = std::make_unique<QObject>();
    OpenWebResource(u"http://a.example/"_s, asker.get(), [&failed] { failed << u"a"_s; });
    OpenWebResource(u"http://b.example/"_s, nullptr, [&failed] { failed << u"b"_s; });
    asker.reset();
    for (const LaunchDone &answer : std::as_const(answers))
        answer(false);
    QCOMPARE(failed, QStringList{u"b"_s});
}

QTEST_MAIN(TestShellLaunch)
#include "tst_shelllaunch.moc"

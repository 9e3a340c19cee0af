// Handing a web address to the desktop (shell/shelllaunch): the address goes
// over exactly as written, and a launch that fails is reported once with the
// message and the address.

#include "shell/shelllaunch.h"

#include <QDesktopServices>
#include <QUrl>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Receives what the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

} // namespace

class TestShellLaunch : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { SetUrlLauncher({}); }

    void shellOpenHandsTheAddressToTheDesktop();
    void launcherReplacedAndRestored();
    void openWebResource_data();
    void openWebResource();
    void refusedWithNobodyToTell();
};

void TestShellLaunch::shellOpenHandsTheAddressToTheDesktop()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(u"http"_s, &catcher, "open");
    const QString address = u"http://tessarin.example/help/?page=1#top"_s;
    const bool opened = ShellOpen(address);
    QDesktopServices::unsetUrlHandler(u"http"_s);
    QVERIFY(opened);
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(catcher.urls.first().toString(), address);
}

// A launcher set takes every address in place of the desktop; an empty one
// gives the desktop back.
void TestShellLaunch::launcherReplacedAndRestored()
{
    UrlCatcher desktop;
    QDesktopServices::setUrlHandler(u"http"_s, &desktop, "open");
    QList<QUrl> launched;
    SetUrlLauncher([&launched](const QUrl &url) {
        launched << url;
        return false;
    });
    QVERIFY(!ShellOpen(u"http://a.example/"_s));
    SetUrlLauncher({});
    QVERIFY(ShellOpen(u"http://b.example/"_s));
    QDesktopServices::unsetUrlHandler(u"http"_s);

    QCOMPARE(launched, QList<QUrl>{QUrl(u"http://a.example/"_s)});
    QCOMPARE(desktop.urls, QList<QUrl>{QUrl(u"http://b.example/"_s)});
}

void TestShellLaunch::openWebResource_data()
{
    QTest::addColumn<bool>("launches");
    QTest::addColumn<QStringList>("shown");

    const QString address = u"http://tessarin.example/"_s;
    QTest::newRow("opened: nothing shown") << true << QStringList();
    QTest::newRow("refused: message, CR LF, address")
        << false << QStringList{u"Невозможно загрузить Web-ресурс\r\n"_s + address};
}

void TestShellLaunch::openWebResource()
{
    QFETCH(bool, launches);
    QFETCH(QStringList, shown);

    QStringList launched;
    SetUrlLauncher([&](const QUrl &url) {
        launched << url.toString();
        return launches;
    });
    QStringList errors;
    const QString address = u"http://tessarin.example/"_s;
    QCOMPARE(OpenWebResource(address, WebResourceLoadFailed.toString(),
                             [&errors](const QString &text) { errors << text; }),
             launches);
    QCOMPARE(launched, QStringList{address});
    QCOMPARE(errors, shown);
}

void TestShellLaunch::refusedWithNobodyToTell()
{
    SetUrlLauncher([](const QUrl &) { return false; });
    QVERIFY(!OpenWebResource(u"http://tessarin.example/"_s, WebResourceLoadFailed.toString(), {}));
}

QTEST_MAIN(TestShellLaunch)
#include "tst_shelllaunch.moc"

// The About window, the online help command and web launching.

#include "windowfixture.h"

#include "app/fAbout.h"
#include "generate/banner.h"
#include "shell/shelllaunch.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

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

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { SetUrlLauncher({}); }

    void aboutWindowLooks();
    void aboutWindowCloses_data();
    void aboutWindowCloses();
    void webLaunches_data();
    void webLaunches();
    void shellOpenHandsTheAddressToTheDesktop();

private:
    QStringList launched;
    bool launchWorks = true;
};

void TestAbout::init()
{
    launched.clear();
    launchWorks = true;
    SetUrlLauncher([this](const QUrl &url) {
        launched << url.toString();
        return launchWorks;
    });
}

void TestAbout::aboutWindowLooks()
{
    ScriptedDialogs dialogs;
    TAbout about(&dialogs);
    QCOMPARE(about.windowTitle(), u"About"_s);
    QCOMPARE(about.size(), QSize(360, 124));
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QVERIFY(!(about.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(about.windowFlags() & Qt::CustomizeWindowHint);

    auto *name = about.findChild<QLabel *>(u"lbl_Tessarin"_s);
    QCOMPARE(name->text(), u"Tessarin"_s);
    QVERIFY(name->font().bold());
    QCOMPARE(name->font().pixelSize(), 32);
    auto *copyright = about.findChild<QLabel *>(u"lbl_Copyrights"_s);
    QCOMPARE(copyright->text(), CopyrightNotice());
    QVERIFY(copyright->wordWrap());
    auto *site = about.findChild<QLabel *>(u"l_WebSite"_s);
    QCOMPARE(site->text(), WebSiteAddress());
    QVERIFY(site->font().underline());
    QCOMPARE(site->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QCOMPARE(site->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(site->width() >= site->fontMetrics().horizontalAdvance(site->text()));

    // 32 x 32 stretched to 64 x 64; the white background is not painted, the
    // picture's other colours are.
    const QImage picture =
        about.findChild<QLabel *>(u"img_TessarinIcon64x64"_s)->pixmap().toImage();
    QCOMPARE(picture.size(), QSize(64, 64));
    QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(picture.pixelColor(62, 62).alpha(), 0);
    QCOMPARE(picture.pixelColor(40, 6), QColor(0, 0, 128));
    QCOMPARE(picture.pixelColor(20, 33).alpha(), 255);
}

// Esc and Enter close it as "OK" does; opened again it is the same window.
void TestAbout::aboutWindowCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << u"esc"_s;
    QTest::newRow("Enter") << u"enter"_s;
    QTest::newRow("keypad Enter") << u"keypad"_s;
    QTest::newRow("click OK") << u"click"_s;
}

void TestAbout::aboutWindowCloses()
{
    QFETCH(QString, how);
    Window w;
    TAbout about(&w.dialogs, w.main.get());
    w.main->SetAbout(&about);

    QList<QWidget *> shown;
    const auto close = [&](QWidget *modal) {
        shown << modal;
        if (how == u"esc"_s)
            QTest::keyClick(modal, Qt::Key_Escape);
        else if (how == u"enter"_s)
            QTest::keyClick(modal, Qt::Key_Return);
        else if (how == u"keypad"_s)
            QTest::keyClick(modal, Qt::Key_Enter, Qt::KeypadModifier);
        else
            QTest::mouseClick(modal->findChild<QPushButton *>(u"btn_Close"_s), Qt::LeftButton);
    };
    ModalScript script({close, close});
    w.action(u"mnuFile_About"_s)->trigger();
    QVERIFY(!about.isVisible());
    w.action(u"mnuFile_About"_s)->trigger();
    QVERIFY(script.finished());
    QCOMPARE(shown, (QList<QWidget *>{&about, &about}));
    QVERIFY(!about.isVisible());
}

// The web-site label opens exactly its own text, F1 the help page; a launch
// that fails shows the message, a line break and the address.
void TestAbout::webLaunches_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("works");
    QTest::newRow("help page") << u"F1"_s << true;
    QTest::newRow("help page, no browser") << u"F1"_s << false;
    QTest::newRow("web site") << u"label"_s << true;
    QTest::newRow("web site, no browser") << u"label"_s << false;
}

void TestAbout::webLaunches()
{
    QFETCH(QString, what);
    QFETCH(bool, works);
    launchWorks = works;

    Window w;
    TAbout about(&w.dialogs, w.main.get());
    QString address;
    if (what == u"F1"_s) {
        address = HelpPageAddress();
        w.press(Qt::Key_F1);
    } else {
        auto *site = about.findChild<QLabel *>(u"l_WebSite"_s);
        address = site->text();
        QTest::mouseClick(site, Qt::LeftButton);
    }
    QCOMPARE(launched, QStringList{address});
    QCOMPARE(w.dialogs.errors,
             works ? QStringList{}
                   : QStringList{u"Невозможно загрузить Web-ресурс\r\n"_s + address});
}

void TestAbout::shellOpenHandsTheAddressToTheDesktop()
{
    SetUrlLauncher({});
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(u"http"_s, &catcher, "open");
    const QString address = u"http://tessarin.example/help/?page=1#top"_s;
    const bool opened = ShellOpen(address);
    QDesktopServices::unsetUrlHandler(u"http"_s);
    QVERIFY(opened);
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(catcher.urls.first().toString(), address);
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"

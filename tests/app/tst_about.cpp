// The About window and the two web addresses the program opens: the help
// page (F1) and the web site (the About window's label). Handing an address
// to the desktop is tested in tests/shell.

#include "windowfixture.h"

#include "app/fAbout.h"
#include "app/linkcolour.h"
#include "generate/banner.h"
#include "shell/shelllaunch.h"

#include <QLabel>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Closes the modal About window in one of the ways a user can.
using CloseAction = std::function<void(QWidget *modal)>;

// Opens an address the way a user does, in the main window w with the About
// window about; gives the address that should open.
using OpenAction = std::function<QString(Window &w, TAbout &about)>;

} // namespace

Q_DECLARE_METATYPE(CloseAction)
Q_DECLARE_METATYPE(OpenAction)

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
    void helpFailureShownWhenTheOpenerAnswers();
    void webSiteReadable_data();
    void webSiteReadable();
    void webSiteFollowsThePalette();

private:
    QStringList m_launched;
    bool m_launchWorks = true;
};

void TestAbout::init()
{
    m_launched.clear();
    m_launchWorks = true;
    SetUrlLauncher([this](const QUrl &url, const LaunchDone &done) {
        m_launched << url.toString();
        done(m_launchWorks);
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
    QTest::addColumn<CloseAction>("how");
    QTest::newRow("Esc") << CloseAction([](QWidget *m) { QTest::keyClick(m, Qt::Key_Escape); });
    QTest::newRow("Enter") << CloseAction([](QWidget *m) { QTest::keyClick(m, Qt::Key_Return); });
    QTest::newRow("keypad Enter") << CloseAction(
        [](QWidget *m) { QTest::keyClick(m, Qt::Key_Enter, Qt::KeypadModifier); });
    QTest::newRow("click OK") << CloseAction([](QWidget *m) {
        QTest::mouseClick(m->findChild<QPushButton *>(u"btn_Close"_s), Qt::LeftButton);
    });
}

void TestAbout::aboutWindowCloses()
{
    QFETCH(CloseAction, how);
    Window w;
    TAbout about(&w.dialogs, w.main.get());
    w.main->setAbout(&about);

    QList<QWidget *> shown;
    const auto close = [&](QWidget *modal) {
        shown << modal;
        how(modal);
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
    QTest::addColumn<OpenAction>("open");
    QTest::addColumn<bool>("works");

    const OpenAction help = [](Window &w, TAbout &) {
        w.press(Qt::Key_F1);
        return HelpPageAddress();
    };
    const OpenAction site = [](Window &, TAbout &about) {
        auto *label = about.findChild<QLabel *>(u"l_WebSite"_s);
        QTest::mouseClick(label, Qt::LeftButton);
        return label->text();
    };
    QTest::newRow("help page") << help << true;
    QTest::newRow("help page, no browser") << help << false;
    QTest::newRow("web site") << site << true;
    QTest::newRow("web site, no browser") << site << false;
}

void TestAbout::webLaunches()
{
    QFETCH(OpenAction, open);
    QFETCH(bool, works);
    m_launchWorks = works;

    Window w;
    TAbout about(&w.dialogs, w.main.get());
    const QString address = open(w, about);
    QCOMPARE(m_launched, QStringList{address});
    QCOMPARE(w.dialogs.errors,
             works ? QStringList{}
                   : QStringList{u"Невозможно загрузить Web-ресурс\r\n"_s + address});
}

// The opener answers after F1 has returned, as xdg-open does: the window
// goes on meanwhile, and the failure is shown when it comes; an answer that
// comes after the window has closed is dropped.
void TestAbout::helpFailureShownWhenTheOpenerAnswers()
{
    QList<LaunchDone> answers;
    SetUrlLauncher([&answers](const QUrl &, const LaunchDone &done) { answers << done; });

    Window w;
    w.press(Qt::Key_F1);
    QCOMPARE(answers.size(), 1);
    QVERIFY(w.dialogs.errors.isEmpty());
    w.addElement(u"Home"_s, u"index.html"_s);
    QCOMPARE(w.rows(), QStringList{u"Home   {index.html}"_s});

    answers.takeFirst()(false);
    QCOMPARE(w.dialogs.errors,
             QStringList{u"Невозможно загрузить Web-ресурс\r\n"_s + HelpPageAddress()});

    w.press(Qt::Key_F1);
    QCOMPARE(answers.size(), 1);
    w.main->setModified(false);
    w.main.reset();
    answers.takeFirst()(false);
    QCOMPARE(w.dialogs.errors.size(), 1);
}

namespace {

QPalette MakePalette(const QColor &window, const QColor &text, const QColor &link)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Link, link);
    return palette;
}

const QColor Navy(0, 0, 128);
const QColor DarkWindow(0x2d, 0x2d, 0x2d);
const QColor LightText(0xe6, 0xe6, 0xe6);
const QColor LightBlue(0x4e, 0xa3, 0xff);

QPalette Light()
{
    return MakePalette(QColor(0xef, 0xef, 0xef), Qt::black, Qt::blue);
}

QPalette Dark()
{
    return MakePalette(DarkWindow, LightText, LightBlue);
}

// Sets the application's palette for as long as it lives.
struct ApplicationPalette
{
    explicit ApplicationPalette(const QPalette &palette) { QApplication::setPalette(palette); }
    ~ApplicationPalette() { QApplication::setPalette(saved); }
    QPalette saved = QApplication::palette();
};

QColor WebSiteColour(const TAbout &about)
{
    return about.findChild<QLabel *>(u"l_WebSite"_s)->palette().color(QPalette::WindowText);
}

} // namespace

// The address keeps the designed navy where navy is readable; on a dark
// window it takes the palette's link colour, or the text colour where the
// theme's link colour is no more readable than navy.
void TestAbout::webSiteReadable_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("light") << Light() << Navy;
    QTest::newRow("white, a dark link") << MakePalette(Qt::white, Qt::black, Qt::darkGreen) << Navy;
    QTest::newRow("dark") << Dark() << LightBlue;
    QTest::newRow("dark, its link dark too")
        << MakePalette(DarkWindow, LightText, Qt::blue) << LightText;
}

void TestAbout::webSiteReadable()
{
    QFETCH(QPalette, palette);
    QFETCH(QColor, expected);
    const ApplicationPalette applied(palette);
    ScriptedDialogs dialogs;
    TAbout about(&dialogs);
    QCOMPARE(WebSiteColour(about), expected);
    QVERIFY(ContrastRatio(expected, palette.color(QPalette::Window)) >= 4.5);
}

// The theme changed while the program runs: the address follows once the
// change has reached the window.
void TestAbout::webSiteFollowsThePalette()
{
    ScriptedDialogs dialogs;
    const ApplicationPalette light(Light());
    TAbout about(&dialogs);
    about.show();
    QCOMPARE(WebSiteColour(about), Navy);
    {
        const ApplicationPalette dark(Dark());
        QTRY_COMPARE(WebSiteColour(about), LightBlue);
    }
    QTRY_COMPARE(WebSiteColour(about), Navy);
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"

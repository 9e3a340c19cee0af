// The window's language: English where the user's interface language is not
// Russian, the Russian of the sources under Russian and the C locale; Qt's
// own texts follow the user's language, while the program's message boxes
// keep their captions and buttons as they are.

#include "app/commandline.h"
#include "app/dialogs.h"
#include "app/fAbout.h"
#include "app/language.h"
#include "app/qttranslations.h"
#include "windowfixture.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

// The texts of a window that are the program's words, not the user's: the
// captions of its labels, buttons, menus and actions, their accessible names
// and tips, and the window titles.
QStringList ProgramTexts(const QWidget *window)
{
    QStringList texts{window->windowTitle(), window->accessibleName()};
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        texts << widget->windowTitle() << widget->accessibleName() << widget->toolTip()
              << widget->statusTip() << widget->whatsThis();
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            texts << label->text();
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            texts << button->text();
        if (const auto *menu = qobject_cast<const QMenu *>(widget))
            texts << menu->title();
    }
    for (const QAction *action : window->findChildren<QAction *>())
        texts << action->text() << action->toolTip() << action->statusTip() << action->whatsThis();
    texts.removeAll(QString());
    return texts;
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { InstallTranslations(QLocale::c()); }

    void whenEnglish_data();
    void whenEnglish();
    void textsOfEachKind_data();
    void textsOfEachKind();
    void englishWindowShowsEveryTextWhole();
    void russianDesktop();
};

void TestLanguage::whenEnglish_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("english");

    QTest::newRow("en_US") << u"en_US"_s << true;
    QTest::newRow("en_GB") << u"en_GB"_s << true;
    QTest::newRow("ru_RU") << u"ru_RU"_s << false;
    QTest::newRow("ru_UA") << u"ru_UA"_s << false;
    QTest::newRow("C") << u"C"_s << false;
    QTest::newRow("POSIX") << u"POSIX"_s << false;
    // A language the program has not: English serves.
    QTest::newRow("de_DE") << u"de_DE"_s << true;
    QTest::newRow("uk_UA") << u"uk_UA"_s << true;
}

void TestLanguage::whenEnglish()
{
    QFETCH(QString, locale);
    QFETCH(bool, english);
    QCOMPARE(WantsEnglish(QLocale(locale)), english);
    QCOMPARE(InstallTranslations(QLocale(locale)), english);
}

void TestLanguage::textsOfEachKind_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("texts"); // button, menu, menu item, dialog title and filter
    QTest::addColumn<QString>("error");     // before the file's path
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("help"); // the usage line and the menu command it names

    const QStringList english{u"Add"_s, u"File"_s, u"Create Menu..."_s, u"Menu Markup Script"_s,
                              u"JavaScript script (*.js)"_s};
    const QStringList russian{u"Добавить"_s, u"Файл"_s, u"Создать меню..."_s, u"Сценарий меню"_s,
                              u"Сценарий JavaScript (*.js)"_s};
    const QString englishHelp = u"Usage: tessarin [options] [MENU.hmu]|File > Create Menu..."_s;
    const QString russianHelp =
        u"Использование: tessarin [параметры] [MENU.hmu]|Файл > Создать меню..."_s;

    QTest::newRow("en_US") << u"en_US"_s << english << u"Cannot open the file"_s
                           << u"File not found"_s << englishHelp;
    QTest::newRow("ru_RU") << u"ru_RU"_s << russian << u"Невозможно открыть файл"_s
                           << u"Файл не найден"_s << russianHelp;
    QTest::newRow("C") << u"C"_s << russian << u"Невозможно открыть файл"_s << u"Файл не найден"_s
                       << russianHelp;
}

void TestLanguage::textsOfEachKind()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, texts);
    QFETCH(QString, error);
    QFETCH(QString, reason);
    QFETCH(QString, help);
    InstallTranslations(QLocale(locale));

    Window w;
    w.addElement(u"Home"_s, u"index.html"_s);
    w.press(Qt::Key_F9);
    QVERIFY(!w.dialogs.fileRequests.isEmpty());
    const FileDialog &markup = w.dialogs.fileRequests.first();
    QCOMPARE((QStringList{w.get<QPushButton>(u"btn_Add"_s)->text(),
                          w.get<QMenu>(u"mnuFile"_s)->title(),
                          w.action(u"mnuFile_CreateMenu"_s)->text(), markup.title, markup.filter}),
             texts);

    QTemporaryDir dir;
    const QString missing = dir.filePath(u"missing.hmu"_s);
    QVERIFY(!w.main->openMenuFile(missing));
    QCOMPARE(w.dialogs.errors, QStringList{error + u"\r\n"_s + missing + u"\r\n"_s + reason});

    // The platform's English stays: the About window's caption and button.
    TAbout about(&w.dialogs);
    QCOMPARE(about.windowTitle(), u"About"_s);
    QCOMPARE(about.findChild<QPushButton *>(u"btn_Close"_s)->text(), u"OK"_s);

    const QString helpText = CommandLine::helpText();
    const QStringList expectedHelp = help.split(u'|');
    QCOMPARE(helpText.section(u'\n', 0, 0), expectedHelp.first());
    QVERIFY2(helpText.contains(u'(' + expectedHelp.last() + u')'), qPrintable(helpText));
}

// Every caption, title, tip and accessible name the two windows show is
// translated (a text left out of the translation would stay Russian), and
// shown whole.
void TestLanguage::englishWindowShowsEveryTextWhole()
{
    QVERIFY(InstallTranslations(QLocale(u"en_US"_s)));
    Window w;
    TAbout about(&w.dialogs);
    static const QRegularExpression cyrillic(u"\\p{Cyrillic}"_s);
    QStringList russian;
    for (const QWidget *window :
         {static_cast<QWidget *>(w.main.get()), static_cast<QWidget *>(&about)}) {
        for (const QString &text : ProgramTexts(window)) {
            if (text.contains(cyrillic))
                russian << text;
        }
    }
    QVERIFY2(russian.isEmpty(), qPrintable(russian.join(u", "_s)));
    QVERIFY(ProgramTexts(w.main.get()).contains(u"Caption:"_s));

    // The English labels and buttons fit their designed sizes as the
    // Russian do.
    QStringList cut;
    for (const QLabel *label : w.main->findChildren<QLabel *>()) {
        if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            cut << label->text();
    }
    for (const QPushButton *button : w.main->findChildren<QPushButton *>()) {
        const QStyle *style = button->style();
        const int room = button->width()
            - 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
            - 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        if (button->fontMetrics().horizontalAdvance(button->text()) > room)
            cut << button->text();
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u", "_s)));
}

void TestLanguage::russianDesktop()
{
    if (!InstallQtTranslations(QLocale(QLocale::Russian, QLocale::Russia)))
        QSKIP("Qt's Russian translation is not installed (qt6-translations-l10n)");

    StandardDialogs dialogs;
    QStringList seen;
    ModalScript script({
        [&seen](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            const auto *buttons = dialog->findChild<QDialogButtonBox *>();
            QVERIFY(buttons);
            seen << buttons->button(QDialogButtonBox::Cancel)->text();
            dialog->reject();
        },
        [&seen](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            QStringList texts;
            for (const QAbstractButton *button : box->buttons())
                texts << button->text();
            texts.sort();
            seen << box->windowTitle() + u'|' + texts.join(u',');
            box->reject();
        },
    });
    const FileDialog open = FileDialog::designed(FileDialog::Open, u"HTML Menus (*.hmu)"_s,
                                                 u"hmu"_s, false);
    dialogs.chooseFile(nullptr, open);
    dialogs.confirm(nullptr, u"Данный файл изменен. Сохранить изменения?"_s);
    QVERIFY(script.finished());
    QCOMPARE(seen, (QStringList{u"Отмена"_s, u"Confirm|&No,&Yes,Cancel"_s}));
}

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"

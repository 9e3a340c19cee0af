// Qt's own texts follow the user's language, while the program's message
// boxes keep their captions and buttons as they are.

#include "app/dialogs.h"
#include "app/qttranslations.h"
#include "windowfixture.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>

using namespace Qt::StringLiterals;

class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void russianDesktop();
};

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
    const FileDialog open = FileDialog::Designed(FileDialog::Open, u"HTML Menus (*.hmu)"_s,
                                                 u"hmu"_s, false);
    dialogs.ChooseFile(nullptr, open);
    dialogs.Confirm(nullptr, u"Данный файл изменен. Сохранить изменения?"_s);
    QVERIFY(script.finished());
    QCOMPARE(seen, (QStringList{u"Отмена"_s, u"Confirm|&No,&Yes,Cancel"_s}));
}

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"

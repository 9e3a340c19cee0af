// The reason line of the window's error boxes: one wording for each kind of
// failure, in Russian, whatever the system's English text says.

#include "../common/testsupport.h"

#include "app/filereasons.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Checks ReasonText row by row: each row pairs a FileErrorKind and a direction, reading or
// writing, with the exact Russian line expected. Qt Test runs reasonText_data() first to fill the
// table, then calls reasonText() once for each row. Rows share no state, so their order doesn't
// matter.
class TestFileReasons : public QObject
{
    Q_OBJECT

private slots:
    void reasonText_data();
    void reasonText();
};

void TestFileReasons::reasonText_data()
{
    // Column names and types must match the QFETCH calls in reasonText(), and each row must stream
    // its values in this order, or the test aborts at run time.
    QTest::addColumn<FileErrorKind>("kind");
    QTest::addColumn<bool>("writing");
    QTest::addColumn<QString>("reason");

    // Adds two rows that expect the same text, for kinds whose wording must not depend on the
    // direction. For example, "no space" becomes "no space, reading" and "no space, writing", both
    // expecting "Диск заполнен".
    const auto both = [](const char *name, FileErrorKind kind, const QString &reason) {
        QTest::addRow("%s, reading", name) << kind << false << reason;
        QTest::addRow("%s, writing", name) << kind << true << reason;
    };
    // Added by hand because the direction changes the wording: reading names the file, writing
    // names the folder.
    QTest::newRow("permission denied, reading")
        << FileErrorKind::PermissionDenied << false << u"Нет прав на чтение файла"_s;
    QTest::newRow("permission denied, writing")
        << FileErrorKind::PermissionDenied << true << u"Нет прав на запись в папку"_s;
    both("read-only", FileErrorKind::ReadOnly, u"Файл только для чтения"_s);
    both("no space", FileErrorKind::NoSpace, u"Диск заполнен"_s);
    both("no such folder", FileErrorKind::NoSuchFolder, u"Папка не найдена"_s);
    both("no such file", FileErrorKind::NoSuchFile, u"Файл не найден"_s);
    both("a folder", FileErrorKind::IsFolder, u"Это папка"_s);
    both("not a regular file", FileErrorKind::NotRegularFile, u"Это не обычный файл"_s);
    both("too large", FileErrorKind::TooLarge, u"Файл слишком большой"_s);
    both("out of memory", FileErrorKind::OutOfMemory, u"Недостаточно памяти"_s);
    both("no file name", FileErrorKind::NoFileName, u"Не указано имя файла"_s);
    // Expects a longer text than TooLarge above, so the two kinds can't share one wording. Only
    // reading is covered.
    QTest::newRow("a menu file over the size limit")
        << FileErrorKind::MenuTooLarge << false << u"Файл слишком большой для файла меню"_s;
    QTest::newRow("no menu") << FileErrorKind::NotAMenu << false << u"Это не файл меню"_s;
    QTest::newRow("a web file over a menu file")
        << FileErrorKind::MenuFileTarget << true << u"Веб-файл не может заменить файл меню"_s;
    QTest::newRow("another user's link in a shared folder")
        << FileErrorKind::SharedFolderLink << true
        << u"Символическая ссылка другого пользователя в общей папке"_s;
    QTest::newRow("another save writing the file")
        << FileErrorKind::Busy << true
        << u"Файл сейчас записывается другой программой; повторите позже"_s;
    both("other", FileErrorKind::Other, u"Неизвестная ошибка"_s);
    // A kind added to the core before the window has words for it.
    both("a kind without words", FileErrorKind(1000), u"Неизвестная ошибка"_s);
}

void TestFileReasons::reasonText()
{
    QFETCH(FileErrorKind, kind);
    QFETCH(bool, writing);
    QFETCH(QString, reason);
    // The system's text is the same for every row: the kind alone decides.
    QCOMPARE(ReasonText(FileError{kind, u"Permission denied"_s}, writing), reason);
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestFileReasons)
#include "tst_filereasons.moc"

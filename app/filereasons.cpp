#include "filereasons.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// The translation context of the failure texts.
struct FileReasons
{
    Q_DECLARE_TR_FUNCTIONS(FileReasons)
};

} // namespace

QString ReasonText(const FileError &error, bool writing)
{
    // No default: a kind added to FileErrorKind makes the compiler ask for
    // its words here. Until it has them it is shown as unknown.
    switch (error.kind) {
    case FileErrorKind::NoFileName:
        return FileReasons::tr("Не указано имя файла");
    case FileErrorKind::NoSuchFile:
        return FileReasons::tr("Файл не найден");
    case FileErrorKind::NoSuchFolder:
        return FileReasons::tr("Папка не найдена");
    case FileErrorKind::PermissionDenied:
        // Writing makes a new file beside the old one, so the folder's
        // rights decide; reading needs the file's.
        return writing ? FileReasons::tr("Нет прав на запись в папку")
                       : FileReasons::tr("Нет прав на чтение файла");
    case FileErrorKind::ReadOnly:
        return FileReasons::tr("Файл только для чтения");
    case FileErrorKind::IsFolder:
        return FileReasons::tr("Это папка");
    case FileErrorKind::NotRegularFile:
        return FileReasons::tr("Это не обычный файл");
    case FileErrorKind::NoSpace:
        return FileReasons::tr("Диск заполнен");
    case FileErrorKind::TooLarge:
        return FileReasons::tr("Файл слишком большой");
    case FileErrorKind::OutOfMemory:
        return FileReasons::tr("Недостаточно памяти");
    case FileErrorKind::MenuTooLarge:
        return FileReasons::tr("Файл слишком большой для файла меню");
    case FileErrorKind::NotAMenu:
        return FileReasons::tr("Это не файл меню");
    case FileErrorKind::MenuFileTarget:
        return FileReasons::tr("Веб-файл не может заменить файл меню");
    case FileErrorKind::SharedFolderLink:
        return FileReasons::tr("Символическая ссылка другого пользователя в общей папке");
    case FileErrorKind::Busy:
        return FileReasons::tr("Файл сейчас записывается другой программой; повторите позже");
    case FileErrorKind::None:
    case FileErrorKind::Other:
        break;
    }
    return FileReasons::tr("Неизвестная ошибка");
}

QString WebLaunchFailureText(const QString &address)
{
    return FileReasons::tr("Невозможно загрузить Web-ресурс") + u"\r\n"_s + address;
}

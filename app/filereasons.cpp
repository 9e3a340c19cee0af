#include "filereasons.h"

using namespace Qt::StringLiterals;

QString ReasonText(const FileError &error, bool writing)
{
    // No default: a kind added to FileErrorKind makes the compiler ask for
    // its words here. Until it has them it is shown as unknown.
    switch (error.kind) {
    case FileErrorKind::NoFileName:
        return u"Не указано имя файла"_s;
    case FileErrorKind::NoSuchFile:
        return u"Файл не найден"_s;
    case FileErrorKind::NoSuchFolder:
        return u"Папка не найдена"_s;
    case FileErrorKind::PermissionDenied:
        // Writing makes a new file beside the old one, so the folder's
        // rights decide; reading needs the file's.
        return writing ? u"Нет прав на запись в папку"_s : u"Нет прав на чтение файла"_s;
    case FileErrorKind::ReadOnly:
        return u"Файл только для чтения"_s;
    case FileErrorKind::IsFolder:
        return u"Это папка"_s;
    case FileErrorKind::NotRegularFile:
        return u"Это не обычный файл"_s;
    case FileErrorKind::NoSpace:
        return u"Диск заполнен"_s;
    case FileErrorKind::TooLarge:
        return u"Файл слишком большой"_s;
    case FileErrorKind::OutOfMemory:
        return u"Недостаточно памяти"_s;
    case FileErrorKind::MenuTooLarge:
        return u"Файл слишком большой для файла меню"_s;
    case FileErrorKind::NotAMenu:
        return u"Это не файл меню"_s;
    case FileErrorKind::MenuFileTarget:
        return u"Веб-файл не может заменить файл меню"_s;
    case FileErrorKind::SharedFolderLink:
        return u"Символическая ссылка другого пользователя в общей папке"_s;
    case FileErrorKind::Busy:
        return u"Файл сейчас записывается другой программой; повторите позже"_s;
    case FileErrorKind::None:
    case FileErrorKind::Other:
        break;
    }
    return u"Неизвестная ошибка"_s;
}

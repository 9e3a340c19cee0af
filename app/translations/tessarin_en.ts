<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>CommandLine</name>
    <message>
        <source>Показать эту справку.</source>
        <translation>Displays this help.</translation>
    </message>
    <message>
        <source>Показать версию программы.</source>
        <translation>Displays version information.</translation>
    </message>
    <message>
        <source>Файл меню, который нужно открыть.</source>
        <translation>The menu file to open.</translation>
    </message>
    <message>
        <source>Использование: %1 [параметры] [MENU.hmu]</source>
        <translation>Usage: %1 [options] [MENU.hmu]</translation>
    </message>
    <message>
        <source>Параметры:</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>Аргументы:</source>
        <translation>Arguments:</translation>
    </message>
    <message>
        <source>неизвестный параметр «%1»</source>
        <translation>unknown option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>можно открыть только один файл меню</source>
        <translation>only one menu file can be opened</translation>
    </message>
    <message>
        <source>имя файла меню пусто</source>
        <translation>the menu file&apos;s name is empty</translation>
    </message>
    <message>
        <source>Строит всплывающее меню навигации веб-сайта: правьте элементы меню,
храните меню в файле hmu и пишите его веб-файлы (%1).
tessarin-cli пишет веб-файлы из сценария сборки.</source>
        <translation>Builds the pop-up navigation menu of a web site: edit a menu&apos;s elements,
keep it in an hmu file and write its web files (%1).
tessarin-cli writes the web files from a build script.</translation>
    </message>
</context>
<context>
    <name>FileNotice</name>
    <message>
        <source>Прочитать снова</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>Скрыть</source>
        <translation>Dismiss</translation>
    </message>
</context>
<context>
    <name>FileReasons</name>
    <message>
        <source>Не указано имя файла</source>
        <translation>No file name given</translation>
    </message>
    <message>
        <source>Файл не найден</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>Папка не найдена</source>
        <translation>Folder not found</translation>
    </message>
    <message>
        <source>Нет прав на запись в папку</source>
        <translation>No permission to write to the folder</translation>
    </message>
    <message>
        <source>Нет прав на чтение файла</source>
        <translation>No permission to read the file</translation>
    </message>
    <message>
        <source>Файл только для чтения</source>
        <translation>The file is read-only</translation>
    </message>
    <message>
        <source>Это папка</source>
        <translation>It is a folder</translation>
    </message>
    <message>
        <source>Это не обычный файл</source>
        <translation>It is not a regular file</translation>
    </message>
    <message>
        <source>Диск заполнен</source>
        <translation>The disk is full</translation>
    </message>
    <message>
        <source>Файл слишком большой</source>
        <translation>The file is too large</translation>
    </message>
    <message>
        <source>Недостаточно памяти</source>
        <translation>Not enough memory</translation>
    </message>
    <message>
        <source>Файл слишком большой для файла меню</source>
        <translation>The file is too large for a menu file</translation>
    </message>
    <message>
        <source>Это не файл меню</source>
        <translation>It is not a menu file</translation>
    </message>
    <message>
        <source>Веб-файл не может заменить файл меню</source>
        <translation>A web file cannot replace a menu file</translation>
    </message>
    <message>
        <source>Символическая ссылка другого пользователя в общей папке</source>
        <translation>A symbolic link owned by another user in a shared folder</translation>
    </message>
    <message>
        <source>Файл сейчас записывается другой программой; повторите позже</source>
        <translation>Another program is writing the file; try again later</translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Невозможно загрузить Web-ресурс</source>
        <translation>Cannot open the web address</translation>
    </message>
</context>
<context>
    <name>NameQuestion</name>
    <message>
        <source>не может быть именем в сценарии JavaScript</source>
        <translation>cannot be a name in JavaScript code</translation>
    </message>
    <message>
        <source>— зарезервированное слово JavaScript</source>
        <translation>is a reserved word of JavaScript</translation>
    </message>
    <message>
        <source>вместе с буквой «s» перед ним даёт зарезервированное слово «%1»</source>
        <translation>makes the reserved word &quot;%1&quot; with the letter &quot;s&quot; before it</translation>
    </message>
    <message>
        <source>совпадает с именем «%1», которое уже занято в окне браузера</source>
        <translation>is the name &quot;%1&quot;, which the browser&apos;s window already has</translation>
    </message>
    <message>
        <source>Имя меню «%1» %2, поэтому меню в классическом формате не будет работать в браузере (в современном формате подходит любое имя).</source>
        <translation>The menu name &quot;%1&quot; %2, so the menu in the classic format will not work in a browser (the modern format takes any name).</translation>
    </message>
    <message>
        <source>Всё равно создать файлы?</source>
        <translation>Create the files anyway?</translation>
    </message>
</context>
<context>
    <name>TMain</name>
    <message>
        <source>Пункт меню:</source>
        <translation>Caption:</translation>
    </message>
    <message>
        <source>Ссылка:</source>
        <translation>Link:</translation>
    </message>
    <message>
        <source>Элементы:</source>
        <translation>Elements:</translation>
    </message>
    <message>
        <source>Имя меню (NAME, ID):</source>
        <translation>Name (NAME, ID):</translation>
    </message>
    <message>
        <source>Положение LEFT:</source>
        <translation>Position LEFT:</translation>
    </message>
    <message>
        <source>Положение TOP:</source>
        <translation>Position TOP:</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Изменить</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Наверх</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Вниз</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Новый</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Открыть...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Сохранить как...</source>
        <translation>Save As...</translation>
    </message>
    <message>
        <source>Создать меню...</source>
        <translation>Create Menu...</translation>
    </message>
    <message>
        <source>Современный формат веб-файлов</source>
        <translation>Modern Web Files</translation>
    </message>
    <message>
        <source>Просмотр в браузере</source>
        <translation>Preview in Browser</translation>
    </message>
    <message>
        <source>Справка (online)</source>
        <translation>Online Help</translation>
    </message>
    <message>
        <source>О программе...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Данный файл изменен. Сохранить изменения?</source>
        <translation>This file has been changed. Save the changes?</translation>
    </message>
    <message>
        <source>Невозможно записать файл</source>
        <translation>Cannot write the file</translation>
    </message>
    <message>
        <source>Прежнее содержимое файла сохранено в %1</source>
        <translation>The file&apos;s previous content is kept in %1</translation>
    </message>
    <message>
        <source>Сценарий JavaScript (*.js)</source>
        <translation>JavaScript script (*.js)</translation>
    </message>
    <message>
        <source>Сценарий меню</source>
        <translation>Menu Markup Script</translation>
    </message>
    <message>
        <source>Таблица стилей (*.css)</source>
        <translation>Style sheet (*.css)</translation>
    </message>
    <message>
        <source>Таблица стилей меню</source>
        <translation>Menu Style Sheet</translation>
    </message>
    <message>
        <source>Сценарий поведения меню</source>
        <translation>Menu Behaviour Script</translation>
    </message>
    <message>
        <source>Невозможно открыть файл</source>
        <translation>Cannot open the file</translation>
    </message>
    <message>
        <source>Невозможно сохранить файл</source>
        <translation>Cannot save the file</translation>
    </message>
    <message>
        <source>Последние файлы</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>Правка</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Нет файлов</source>
        <translation>No Files</translation>
    </message>
    <message>
        <source>Файл изменен другой программой после того, как был открыт или сохранен здесь:<byte value="xd"/>
%1<byte value="xd"/>
Если сохранить, эти изменения будут заменены. Сохранить?</source>
        <translation>The file has been changed by another program since it was opened or saved here:<byte value="xd"/>
%1<byte value="xd"/>
Saving will replace those changes. Save?</translation>
    </message>
    <message>
        <source>Файл «%1» изменен другой программой.</source>
        <translation>The file &quot;%1&quot; has been changed by another program.</translation>
    </message>
    <message>
        <source>Файл «%1» удален или перемещен другой программой.</source>
        <translation>The file &quot;%1&quot; has been deleted or moved by another program.</translation>
    </message>
    <message>
        <source>Несохраненные изменения будут потеряны. Прочитать файл снова?</source>
        <translation>The unsaved changes will be lost. Read the file again?</translation>
    </message>
</context>
</TS>

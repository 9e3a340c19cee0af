// Builds a menu in the real main window as a user does (typing, "Добавить")
// and writes its three web files with F9, answering the save dialogs with
// places in the folder given. The browser test runs it and then drives the
// files in a web page.
//
//   make_window_menu FOLDER NAME LEFT TOP CAPTION LINK [CAPTION LINK ...]
//
// Writes FOLDER/window.js (markup script), FOLDER/window.css and
// FOLDER/window-behaviour.js. Needs a display or QT_QPA_PLATFORM=offscreen.

#include "windowfixture.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int Fail(const QString &message)
{
    std::fprintf(stderr, "make_window_menu: %s\n", qPrintable(message));
    return 1;
}

// Replaces an edit's text by typing over all of it.
void TypeOver(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    TypeText(edit, text);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.size() < 6 || arguments.size() % 2 != 0)
        return Fail(
            u"usage: make_window_menu FOLDER NAME LEFT TOP CAPTION LINK [CAPTION LINK ...]"_s);
    const QDir folder(arguments.at(0));
    if (!folder.exists())
        return Fail(u"no folder "_s + arguments.at(0));

    Window w;
    TypeOver(w.edit(u"t_MenuNAME_ID"_s), arguments.at(1));
    TypeOver(w.edit(u"t_LEFT"_s), arguments.at(2));
    TypeOver(w.edit(u"t_TOP"_s), arguments.at(3));
    for (qsizetype i = 4; i < arguments.size(); i += 2)
        w.addElement(arguments.at(i), arguments.at(i + 1));

    const QStringList files = {folder.filePath(u"window.js"_s), folder.filePath(u"window.css"_s),
                               folder.filePath(u"window-behaviour.js"_s)};
    w.dialogs.fileAnswers = files;
    w.press(Qt::Key_F9);

    if (w.dialogs.fileRequests.size() != 3)
        return Fail(u"F9 asked for %1 files instead of 3"_s.arg(w.dialogs.fileRequests.size()));
    if (!w.dialogs.errors.isEmpty())
        return Fail(w.dialogs.errors.join(u'\n'));
    for (const QString &file : files) {
        if (!QFileInfo(file).isFile())
            return Fail(u"not written: "_s + file);
    }
    return 0;
}

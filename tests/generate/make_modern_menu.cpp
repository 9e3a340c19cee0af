// make_modern_menu MENU.hmu OUTDIR BASE
//
// Writes the modern profile's files for a menu file into OUTDIR: BASE.js,
// BASE.css, BASE-behaviour.js and BASE.html (the page, referring to the other
// three by their names). The browser tests use it to get their files.
#include "document/menufile.h"
#include "document/textlist.h"
#include "generate/modern/modernprofile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <QUrl>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QTextStream err(stderr);
    if (arguments.size() != 4) {
        err << "usage: make_modern_menu MENU.hmu OUTDIR BASE\n";
        return 2;
    }
    MenuDocument document;
    QString error;
    if (!LoadMenuFile(arguments.at(1), &document, &error)) {
        err << arguments.at(1) << ": " << error << '\n';
        return 1;
    }
    const QDir dir(arguments.at(2));
    const QString base = arguments.at(3);
    const QString markup = base + u".js"_s;
    const QString style = base + u".css"_s;
    const QString behaviour = base + u"-behaviour.js"_s;
    const QString page = base + u".html"_s;
    const QList<std::pair<QString, QByteArray>> files = {
        {markup, ModernMarkupScriptBytes(document)},
        {style, ModernStyleSheetBytes()},
        {behaviour, ModernBehaviourScriptBytes()},
        {page,
         ModernPreviewPageBytes(document, QString::fromLatin1(QUrl::toPercentEncoding(markup)),
                                QString::fromLatin1(QUrl::toPercentEncoding(style)),
                                QString::fromLatin1(QUrl::toPercentEncoding(behaviour)))},
    };
    for (const auto &[name, bytes] : files) {
        if (!SaveFileBytes(dir.filePath(name), bytes, &error)) {
            err << dir.filePath(name) << ": " << error << '\n';
            return 1;
        }
    }
    return 0;
}

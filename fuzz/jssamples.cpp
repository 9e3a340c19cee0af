// tessarin-js-samples OUTDIR INPUT...: loads each input (a file, or every file
// in a folder) as a menu file and writes its classic markup and behaviour
// scripts and its modern markup script to OUTDIR, with manifest.json listing,
// per input, the menu's name, the files and what the modern script must
// queue. check_generated_js.mjs then has a JavaScript engine judge them.

#include "document/elementline.h"
#include "document/menufile.h"
#include "document/textlist.h"
#include "generate/behaviourscript.h"
#include "generate/markupscript.h"
#include "generate/modern/modernprofile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Plain writes: thousands of samples through the synced, atomic writer would
// be slow, and these files are scratch.
bool WriteSample(const QString &path, const QStringList &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && WriteTextList(&file, text);
}

bool WriteSample(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: tessarin-js-samples OUTDIR INPUT...\n");
        return 2;
    }
    const QDir out(QFile::decodeName(argv[1]));
    if (!out.mkpath(u"."_s)) {
        std::fprintf(stderr, "tessarin-js-samples: cannot create %s\n", argv[1]);
        return 1;
    }

    QStringList inputs;
    for (int i = 2; i < argc; ++i) {
        const QString input = QFile::decodeName(argv[i]);
        if (QFileInfo(input).isDir()) {
            QDirIterator it(input, QDir::Files, QDirIterator::Subdirectories);
            QStringList files;
            while (it.hasNext())
                files << it.next();
            files.sort();
            inputs += files;
        } else {
            inputs << input;
        }
    }

    QJsonArray manifest;
    int index = 0;
    for (const QString &input : inputs) {
        MenuDocument document;
        FileError error;
        if (!LoadMenuFile(input, &document, &error)) {
            // A file that is no menu makes no scripts.
            if (error.kind == FileErrorKind::NotAMenu || error.kind == FileErrorKind::MenuTooLarge)
                continue;
            std::fprintf(stderr, "tessarin-js-samples: %s: %s\n", qPrintable(input),
                         qPrintable(error.systemText));
            return 1;
        }
        const QString stem = out.filePath(QString::number(index++));
        const QString markup = stem + u".markup.js"_s;
        const QString behaviour = stem + u".behaviour.js"_s;
        const QString modern = stem + u".modern.js"_s;
        if (!WriteSample(markup, MenuMarkupScript(document))
            || !WriteSample(behaviour, MenuBehaviourScript(document.NAME_ID))
            || !WriteSample(modern, ModernMarkupScriptBytes(document))) {
            std::fprintf(stderr, "tessarin-js-samples: cannot write %s\n", qPrintable(stem));
            return 1;
        }
        // What the modern markup script must queue, written by Qt's own JSON
        // writer rather than the generator's.
        QJsonArray items;
        for (const QString &line : std::as_const(document.elements)) {
            const ElementLineParts parts = SplitElementLine(line);
            items.append(QJsonArray{parts.caption.toString(), parts.link.toString()});
        }
        manifest.append(QJsonObject{{u"input"_s, input},
                                    {u"name"_s, document.NAME_ID},
                                    {u"markup"_s, markup},
                                    {u"behaviour"_s, behaviour},
                                    {u"modern"_s, modern},
                                    {u"queued"_s,
                                     QJsonObject{{u"name"_s, document.NAME_ID},
                                                 {u"left"_s, document.LEFT},
                                                 {u"top"_s, document.TOP},
                                                 {u"items"_s, items}}}});
    }

    QFile file(out.filePath(u"manifest.json"_s));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(QJsonDocument(manifest).toJson()) < 0) {
        std::fprintf(stderr, "tessarin-js-samples: cannot write the manifest\n");
        return 1;
    }
    return 0;
}

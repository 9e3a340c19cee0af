#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// What "tessarin-cli generate" is asked to do. An empty path means that file
// is not written; "-" means standard output.
struct GenerateRequest
{
    QString menuPath;
    QString markupPath;
    QString stylePath;
    QString behaviourPath;
};

// The request for "generate MENU.hmu" without output options: BASE.js,
// BASE.css and BASE-behaviour.js beside the menu file, BASE being its name
// without ".hmu".
GenerateRequest DefaultGenerateRequest(const QString &menuPath);

// Reads the menu file and writes the requested files in the order markup,
// style sheet, behaviour script. Stops at the first failure, leaving files
// written before it in place. Returns the process exit code: 0 on success,
// 1 after writing a one-line message naming the file to errors.
int RunGenerate(const GenerateRequest &request, QTextStream &errors);

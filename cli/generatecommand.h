#pragma once

#include "output/webfiles.h"

#include <QList>
#include <QString>

class QTextStream;

// What "tessarin-cli generate" is asked to do.
struct GenerateRequest
{
    QString menuPath;
    OutputProfile profile = OutputProfile::Classic;
    WebFileTargets targets;
};

// The targets of "generate MENU.hmu" without output options: BASE.js,
// BASE.css and BASE-behaviour.js beside the menu file.
void SetDefaultTargets(GenerateRequest *request);

// Sets an output option's target: "-" is standard output.
void SetTarget(GenerateRequest *request, WebFile file, const QString &value);

// Adds the preview page at pagePath to a request. The page needs all three
// files on disk, so an output left out is given its default place beside the
// menu file. Returns a usage error text, or an empty string when the request
// is sound: no output may be "-".
QString AddPreviewPage(GenerateRequest *request, const QString &pagePath);

// A usage problem when an output would overwrite the menu file or another
// output, else an empty text.
QString CheckDistinctFiles(const GenerateRequest &request);

// The same for a run of several menus, each with its files at their
// default places: no output may be another output of the run or one of its
// menu files either. Checked before anything is written.
QString CheckDistinctFiles(const QList<GenerateRequest> &run);

// The one-line warning tessarin-cli gives when the request writes classic
// files naming the menu (markup script, behaviour script, page) and the name
// keeps that menu from opening (generate/classicname.h); else an empty text.
QString ClassicNameWarning(const GenerateRequest &request, const QString &name);

// Reads each menu file and writes its requested files in the order markup,
// style sheet, behaviour script, preview page, straight from the file's
// lines (the menu is never held as a document). A menu stops at its first
// failure, leaving files written before it in place, and the run goes on
// with the next menu. Returns the process exit code: 0 when every menu
// succeeded, 1 when any failed, each failure one line on errors naming its
// file. A success may write the classic-name warning to errors.
int RunGenerate(const QList<GenerateRequest> &run, QTextStream &errors);

#pragma once

// Small helpers the test programs share: files in and out, documents, and
// running one of our programs as a process.

#include "document/menudocument.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// The file's bytes; a file that cannot be read gives a marker that no file
// of ours holds, so a comparison with expected bytes fails visibly.
inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline MenuDocument Doc(const QString &name, const QString &left, const QString &top,
                        const QStringList &elements = {})
{
    MenuDocument document;
    document.NAME_ID = name;
    document.LEFT = left;
    document.TOP = top;
    document.elements = elements;
    return document;
}

struct ProcessRun
{
    bool finished = false; // ran to an exit of its own: no crash, no hang
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs program to its end. childSetup, if given, runs in the child before
// the program starts (a resource limit, for instance).
inline ProcessRun RunProgram(const QString &program, const QStringList &arguments,
                             const QString &workingDir = QString(),
                             const std::function<void()> &childSetup = {}, int timeoutMs = 240000)
{
    QProcess process;
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
#ifdef Q_OS_UNIX
    if (childSetup)
        process.setChildProcessModifier(childSetup);
#else
    Q_UNUSED(childSetup);
#endif
    process.start(program, arguments);
    ProcessRun run;
    run.finished = process.waitForFinished(timeoutMs)
        && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = run.finished ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace testsupport

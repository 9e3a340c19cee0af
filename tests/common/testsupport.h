#pragma once

// Small helpers the test programs share: files in and out, documents and
// their printing in a failed comparison, and running a program as a process.

#include "document/fileerror.h"
#include "document/menudocument.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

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

// A fixture file of the test tree: tests/ + relativePath. Fixtures are only
// read; a test that needs one where a program writes copies it first.
inline QString FixturePath(const QString &relativePath)
{
    return QStringLiteral(TESSARIN_TESTS_DIR "/") + relativePath;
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

// "Menu1" at 10, 20 with Home and News: the example menu of the README,
// of tests/cli/data/Menu1.hmu and of the golden files.
inline MenuDocument ExampleMenu()
{
    return Doc(QStringLiteral("Menu1"), QStringLiteral("10"), QStringLiteral("20"),
               {QStringLiteral("Home   {index.html}"), QStringLiteral("News   {news.html}")});
}

// "Big" at 10, 20 with count elements "Item N   {pageN.html}": a menu file
// of about 27 bytes an element, a markup script of about 280.
inline MenuDocument MenuOf(int count)
{
    MenuDocument document = Doc(QStringLiteral("Big"), QStringLiteral("10"), QStringLiteral("20"));
    for (int i = 0; i < count; ++i)
        document.elements << QStringLiteral("Item %1   {page%1.html}").arg(i);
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
// the program starts (a resource limit, for instance; Unix only).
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

// A failed QCOMPARE of two documents prints both.
inline char *toString(const MenuDocument &document)
{
    using namespace Qt::StringLiterals;
    return QTest::toString(u"{NAME_ID=%1 LEFT=%2 TOP=%3 elements=[%4]}"_s.arg(
        document.NAME_ID, document.LEFT, document.TOP, document.elements.join(u" | "_s)));
}

// And names a failure kind.
inline char *toString(FileErrorKind kind)
{
    const char *name = "?";
    switch (kind) {
    case FileErrorKind::None:
        name = "None";
        break;
    case FileErrorKind::NoFileName:
        name = "NoFileName";
        break;
    case FileErrorKind::NoSuchFile:
        name = "NoSuchFile";
        break;
    case FileErrorKind::NoSuchFolder:
        name = "NoSuchFolder";
        break;
    case FileErrorKind::PermissionDenied:
        name = "PermissionDenied";
        break;
    case FileErrorKind::ReadOnly:
        name = "ReadOnly";
        break;
    case FileErrorKind::IsFolder:
        name = "IsFolder";
        break;
    case FileErrorKind::NotRegularFile:
        name = "NotRegularFile";
        break;
    case FileErrorKind::NoSpace:
        name = "NoSpace";
        break;
    case FileErrorKind::TooLarge:
        name = "TooLarge";
        break;
    case FileErrorKind::OutOfMemory:
        name = "OutOfMemory";
        break;
    case FileErrorKind::MenuTooLarge:
        name = "MenuTooLarge";
        break;
    case FileErrorKind::NotAMenu:
        name = "NotAMenu";
        break;
    case FileErrorKind::MenuFileTarget:
        name = "MenuFileTarget";
        break;
    case FileErrorKind::SharedFolderLink:
        name = "SharedFolderLink";
        break;
    case FileErrorKind::Busy:
        name = "Busy";
        break;
    case FileErrorKind::Other:
        name = "Other";
        break;
    }
    return qstrdup(name);
}

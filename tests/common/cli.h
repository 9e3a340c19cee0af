#pragma once

// Running tessarin-cli as a process. A test program that includes this is
// registered with tessarin_test_runs_cli() (tests/CMakeLists.txt), which
// gives it TESSARIN_CLI, the path of the built program.

#include "testsupport.h"

#ifndef TESSARIN_CLI
#error "TESSARIN_CLI is not defined: register the test with tessarin_test_runs_cli()"
#endif

namespace testsupport {

inline ProcessRun RunCli(const QStringList &arguments, const QString &workingDir = QString(),
                         const std::function<void()> &childSetup = {})
{
    return RunProgram(QStringLiteral(TESSARIN_CLI), arguments, workingDir, childSetup);
}

// The run wrote exactly one line to standard error, and it names path.
inline bool ReportsOneLineNaming(const ProcessRun &run, const QString &path)
{
    const QString message = QString::fromLocal8Bit(run.err);
    return message.count(u'\n') == 1 && message.endsWith(u'\n') && message.contains(path);
}

} // namespace testsupport

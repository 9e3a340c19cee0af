#pragma once

#include <QString>

#include <functional>

class QObject;
class QUrl;

// Handing a web address to the desktop, which opens it with its default
// handler (normally the web browser). Whether that worked may be known only
// later: on Linux the opener, xdg-open, is a program of its own whose exit
// status tells, and the window must not wait for it. So the result comes to
// a callback, called from the event loop or, where the answer is known at
// once, before the call returns.

// Receives whether the desktop opened the address.
using LaunchDone = std::function<void(bool opened)>;

// Opens the address (taken as a URL exactly as written) through the current
// URL launcher and calls done, if given, with the result.
void ShellOpen(const QString &address, const LaunchDone &done = {});

// ShellOpen; when it fails, calls failed, which words the failure for the
// user. Nothing happens on success. The answer may come after the call has
// returned: once context (when given) is destroyed, it is dropped.
void OpenWebResource(const QString &address, QObject *context, const std::function<void()> &failed);

// Where ShellOpen sends addresses. The launcher calls done exactly once,
// now or later. Until one is set, and again after an empty one is set, the
// desktop's: on Linux and the other Unix desktops "xdg-open ADDRESS" run
// without waiting, failing when it cannot be started or exits with a status
// other than 0; elsewhere QDesktopServices::openUrl. Tests use it to see the
// address and to make a launch fail.
using UrlLauncher = std::function<void(const QUrl &url, const LaunchDone &done)>;
void SetUrlLauncher(UrlLauncher launcher);

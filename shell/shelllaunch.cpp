#include "shelllaunch.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
#define TESSARIN_XDG_OPEN 1
#include <QProcess>
#endif

#include <memory>

using namespace Qt::StringLiterals;

namespace {

UrlLauncher &CurrentLauncher()
{
    static UrlLauncher launcher;
    return launcher;
}

#ifdef TESSARIN_XDG_OPEN
// QDesktopServices starts xdg-open and counts that as success, whatever it
// finds next. Its exit status is what tells whether a browser took the
// address, so the program runs it itself and waits for the status in the
// event loop. xdg-open may stay as long as the browser it started (where no
// desktop environment is recognised it runs the browser itself): the
// process is never ended by us, and left running when the program quits.
void LaunchWithXdgOpen(const QUrl &url, const LaunchDone &done)
{
    auto *opener = new QProcess;
    opener->setProgram(u"xdg-open"_s);
    opener->setArguments({QString::fromLatin1(url.toEncoded())});
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->setStandardInputFile(QProcess::nullDevice());
    // Exactly one answer, whichever signal comes first.
    auto answered = std::make_shared<bool>(false);
    const auto answer = [opener, done, answered](bool opened) {
        if (*answered)
            return;
        *answered = true;
        opener->deleteLater();
        if (done)
            done(opened);
    };
    QObject::connect(opener, &QProcess::finished, opener,
                     [answer](int exitCode, QProcess::ExitStatus status) {
                         answer(status == QProcess::NormalExit && exitCode == 0);
                     });
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [answer](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             answer(false);
                     });
    opener->start();
}
#endif

void LaunchWithDesktop(const QUrl &url, const LaunchDone &done)
{
#ifdef TESSARIN_XDG_OPEN
    LaunchWithXdgOpen(url, done);
#else
    const bool opened = QDesktopServices::openUrl(url);
    if (done)
        done(opened);
#endif
}

} // namespace

void ShellOpen(const QString &address, const LaunchDone &done)
{
    const QUrl url(address);
    if (const UrlLauncher &launcher = CurrentLauncher())
        launcher(url, done);
    else
        LaunchWithDesktop(url, done);
}

void OpenWebResource(const QString &address, QObject *context, const std::function<void()> &failed)
{
    const QPointer<QObject> alive(context);
    const bool watched = context != nullptr;
    ShellOpen(address, [=](bool opened) {
        if (opened || !failed || (watched && !alive))
            return;
        failed();
    });
}

void SetUrlLauncher(UrlLauncher launcher)
{
    CurrentLauncher() = std::move(launcher);
}

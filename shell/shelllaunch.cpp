#include "shelllaunch.h"

#include <QDesktopServices>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

UrlLauncher &CurrentLauncher()
{
    static UrlLauncher launcher;
    return launcher;
}

} // namespace

bool ShellOpen(const QString &address)
{
    const QUrl url(address);
    if (const UrlLauncher &launcher = CurrentLauncher())
        return launcher(url);
    return QDesktopServices::openUrl(url);
}

bool OpenWebResource(const QString &address, const QString &message,
                     const std::function<void(const QString &text)> &showError)
{
    if (ShellOpen(address))
        return true;
    if (showError)
        showError(message + u"\r\n"_s + address);
    return false;
}

void SetUrlLauncher(UrlLauncher launcher)
{
    CurrentLauncher() = std::move(launcher);
}

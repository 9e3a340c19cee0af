#pragma once

#include <QString>
#include <QStringView>

#include <functional>

class QUrl;

// Handing a web address to the desktop, which opens it with its default
// handler (normally the web browser).

// The one text shown when a web address cannot be opened.
inline constexpr QStringView WebResourceLoadFailed = u"Невозможно загрузить Web-ресурс";

// Opens the address (taken as a URL exactly as written) through the current
// URL launcher. True when the desktop took it, false when nothing could.
bool ShellOpen(const QString &address);

// ShellOpen; when that fails, calls showError with message + CR LF + address
// and returns false. Nothing is shown on success.
bool OpenWebResource(const QString &address, const QString &message,
                     const std::function<void(const QString &text)> &showError);

// Where ShellOpen sends addresses: QDesktopServices::openUrl until replaced.
// Passing an empty launcher restores QDesktopServices::openUrl. Tests use it to
// see the address and to make a launch fail.
using UrlLauncher = std::function<bool(const QUrl &url)>;
void SetUrlLauncher(UrlLauncher launcher);

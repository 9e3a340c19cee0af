#pragma once

#include <QProxyStyle>

#include <functional>

class QWidget;

// What the program's start-up leaves until the window is on the screen.

// Runs work once window's first frame has been drawn (the window must be
// shown), or after a second if no frame comes.
void AfterFirstFrame(QWidget *window, std::function<void()> work);

// The application's style, as it was, with one difference: the icon of a
// menu bar's overflow button, which shows only when the bar's items do not
// fit (in the main window they always do), is made when it is first drawn.
// A menu bar asks for that icon as it is built, and decoding it makes Qt
// load every image format plugin first: a tenth of the program's start-up.
class StartupStyle : public QProxyStyle
{
public:
    // The style named key, as QStyleFactory makes it.
    explicit StartupStyle(const QString &key);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

/*
 * Puts off work that the first frame can do without. AfterFirstFrame leaves a watch on the native
 * window, which runs its work and deletes itself, while StartupStyle returns an icon whose engine
 * holds a function until a picture or size is asked for. Both clear the stored function as they
 * call it, so it runs once.
 */
#include "startup.h"

#include <QEvent>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Runs its work on the window's first expose, after the frame that expose
// draws has gone out, and then goes.
class FirstFrameWatch : public QObject
{
public:
    // The window is the parent: if it is destroyed first, the watch goes with it and the work
    // never runs.
    FirstFrameWatch(QWindow *window, std::function<void()> work)
        : QObject(window)
        , m_work(std::move(work))
    {
        window->installEventFilter(this);
        QTimer::singleShot(1000, this, &FirstFrameWatch::run);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees the event before the window has drawn, so the work is queued behind it.
        // Expose events also arrive when a window becomes hidden, hence the isExposed() test.
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            QTimer::singleShot(0, this, &FirstFrameWatch::run);
        return false;
    }

private:
    void run()
    {
        // The timeout and several exposes may each queue a run; the first empties m_work and later
        // ones find nothing to do.
        if (m_work)
            std::exchange(m_work, nullptr)();
        deleteLater();
    }

    std::function<void()> m_work;
};

// An icon made by make the first time anything asks for it.
class DeferredIconEngine : public QIconEngine
{
public:
    explicit DeferredIconEngine(std::function<QIcon()> make)
        : m_make(std::move(make))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // A copy made before first use carries the function and makes its own icon; a later copy
    // shares the finished one.
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }

private:
    const QIcon &icon()
    {
        if (m_make)
            m_icon = std::exchange(m_make, nullptr)();
        return m_icon;
    }

    std::function<QIcon()> m_make;
    QIcon m_icon;
};

} // namespace

void AfterFirstFrame(QWidget *window, std::function<void()> work)
{
    // The handle exists only once the native window has been created, as show() does. Without it
    // the work waits for the next turn of the event loop, and is dropped if the widget dies before
    // that.
    if (QWindow *handle = window->windowHandle())
        new FirstFrameWatch(handle, std::move(work));
    else
        QTimer::singleShot(0, window, std::move(work));
}

StartupStyle::StartupStyle(const QString &key)
    : QProxyStyle(key)
{
}

QIcon StartupStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                 const QWidget *widget) const
{
    if (standardIcon != SP_ToolBarHorizontalExtensionButton)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // The widget may be gone by the time the icon is drawn; what it asked
    // for does not depend on it but for its layout direction.
    const Qt::LayoutDirection direction = widget ? widget->layoutDirection() : Qt::LeftToRight;
    const QPointer<const QWidget> asking = widget;
    // The function holds this, so the style must outlive an icon not yet drawn. Naming QProxyStyle
    // bypasses the override, which would only return another deferred icon.
    return QIcon(new DeferredIconEngine([this, standardIcon, direction, asking] {
        QStyleOption copy;
        copy.direction = direction;
        return QProxyStyle::standardIcon(standardIcon, &copy, asking.data());
    }));
}

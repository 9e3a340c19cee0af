/*
 * Builds a bar with a wrapped message and two buttons, hidden until showMessage fills and shows
 * it. A click on the reload button is only passed on as reloadClicked and leaves the bar visible,
 * so the receiver does the reading; the other button hides the bar directly.
 */
#include "filenotice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#if QT_CONFIG(accessibility)
#include <QAccessible>
#endif

FileNotice::FileNotice(QWidget *parent)
    : QFrame(parent)
    , m_message(new QLabel(this))
    , m_reload(new QPushButton(tr("Прочитать снова"), this))
{
    setObjectName(QStringLiteral("FileNotice"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    m_message->setObjectName(QStringLiteral("FileNoticeText"));
    m_message->setWordWrap(true);
    // Left to guess the format, QLabel could take a text containing something like <b> for markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setForegroundRole(QPalette::ToolTipText);
    m_reload->setObjectName(QStringLiteral("FileNoticeReload"));
    auto *hide = new QPushButton(tr("Скрыть"), this);
    hide->setObjectName(QStringLiteral("FileNoticeHide"));
    for (QPushButton *button : {m_reload, hide}) {
        button->setAutoDefault(false);
        // Clicking a button leaves the focus where it was, while Tab still reaches it.
        button->setFocusPolicy(Qt::TabFocus);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_reload);
    buttons->addWidget(hide);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(m_message);
    layout->addLayout(buttons);

    connect(m_reload, &QPushButton::clicked, this, &FileNotice::reloadClicked);
    connect(hide, &QPushButton::clicked, this, &QWidget::hide);
    // The local button named hide shadows the member function, hence the qualified call.
    QFrame::hide();
}

void FileNotice::showMessage(const QString &text, bool canReload)
{
    m_message->setText(text);
    setAccessibleName(text);
    m_reload->setVisible(canReload);
    show();
#if QT_CONFIG(accessibility)
    // Sent on each call, so a new text is announced even when the bar is already visible.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
#endif
}

QString FileNotice::text() const
{
    return m_message->text();
}

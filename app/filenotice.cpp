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
    , Message(new QLabel(this))
    , Reload(new QPushButton(tr("Прочитать снова"), this))
{
    setObjectName(QStringLiteral("FileNotice"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    Message->setObjectName(QStringLiteral("FileNoticeText"));
    Message->setWordWrap(true);
    Message->setTextFormat(Qt::PlainText);
    Message->setForegroundRole(QPalette::ToolTipText);
    Reload->setObjectName(QStringLiteral("FileNoticeReload"));
    auto *hide = new QPushButton(tr("Скрыть"), this);
    hide->setObjectName(QStringLiteral("FileNoticeHide"));
    for (QPushButton *button : {Reload, hide}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Reload);
    buttons->addWidget(hide);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(Message);
    layout->addLayout(buttons);

    connect(Reload, &QPushButton::clicked, this, &FileNotice::reloadClicked);
    connect(hide, &QPushButton::clicked, this, &QWidget::hide);
    QFrame::hide();
}

void FileNotice::showMessage(const QString &text, bool canReload)
{
    Message->setText(text);
    setAccessibleName(text);
    Reload->setVisible(canReload);
    show();
#if QT_CONFIG(accessibility)
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
#endif
}

QString FileNotice::text() const
{
    return Message->text();
}

#include "fAbout.h"

#include "ui_fAbout.h"

#include "dialogs.h"
#include "fMain.h"

#include "generate/banner.h"
#include "shell/shelllaunch.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {

// The About picture: 32 x 32, stretched pixel for pixel to its 64 x 64
// frame; its white background is not painted.
QPixmap AboutPicture(const QSize &frame)
{
    QPixmap picture(u":/about.xpm"_s);
    picture.setMask(picture.createMaskFromColor(Qt::white, Qt::MaskInColor));
    return picture.scaled(frame, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace

TAbout::TAbout(TDialogs *dialogs, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TAbout>())
    , dialogs(dialogs)
{
    SubstituteDesignFont();
    ui->setupUi(this);
    // A dialog border with a title and no border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(360, 124);

    ui->img_TessarinIcon64x64->setPixmap(AboutPicture(ui->img_TessarinIcon64x64->size()));

    QFont title = ui->lbl_Tessarin->font();
    title.setPixelSize(32);
    title.setBold(true);
    ui->lbl_Tessarin->setFont(title);

    ui->lbl_Copyrights->setText(CopyrightNotice());

    // The address is the label's text and what a click opens; the label is as
    // wide as the address.
    ui->l_WebSite->setText(WebSiteAddress());
    QFont link = ui->l_WebSite->font();
    link.setUnderline(true);
    ui->l_WebSite->setFont(link);
    QPalette navy = ui->l_WebSite->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    ui->l_WebSite->setPalette(navy);
    ui->l_WebSite->adjustSize();
    ui->l_WebSite->installEventFilter(this);

    connect(ui->btn_Close, &QPushButton::clicked, this, &TAbout::btn_CloseClick);
}

TAbout::~TAbout() = default;

void TAbout::l_WebSiteClick()
{
    OpenWebResource(ui->l_WebSite->text(), WebResourceLoadFailed.toString(),
                    [this](const QString &text) { dialogs->ShowError(this, text); });
}

void TAbout::btn_CloseClick()
{
    accept();
}

// A click on the web-site label: the left button pressed and released on it.
bool TAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->l_WebSite && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton
            && ui->l_WebSite->rect().contains(mouse->position().toPoint())) {
            l_WebSiteClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

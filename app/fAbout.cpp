#include "fAbout.h"

#include "ui_fAbout.h"

#include "designfont.h"
#include "dialogs.h"
#include "filereasons.h"
#include "linkcolour.h"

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

TAbout::TAbout(Dialogs *dialogs, QWidget *parent)
    : QDialog(parent)
    , m_form(std::make_unique<Ui::TAbout>())
    , m_modals(dialogs)
{
    SubstituteDesignFont();
    m_form->setupUi(this);
    // A dialog border with a title and no border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_form->img_TessarinIcon64x64->setPixmap(AboutPicture(m_form->img_TessarinIcon64x64->size()));

    // 32 pixels high: a form gives font sizes in points only.
    QFont title = m_form->lbl_Tessarin->font();
    title.setPixelSize(32);
    m_form->lbl_Tessarin->setFont(title);

    m_form->lbl_Copyrights->setText(CopyrightNotice());

    // The address is the label's text and what a click opens; the label is as
    // wide as the address.
    m_form->l_WebSite->setText(WebSiteAddress());
    m_form->l_WebSite->adjustSize();
    m_form->l_WebSite->installEventFilter(this);
    showWebSiteReadably();

    connect(m_form->btn_Close, &QPushButton::clicked, this, &TAbout::btn_CloseClick);
}

TAbout::~TAbout() = default;

// The address is drawn in navy, as designed, where navy is readable on the
// window; a dark theme gets its own link colour instead. Followed again
// whenever the window's palette changes.
void TAbout::showWebSiteReadably()
{
    static const QColor Navy(0, 0, 128);
    QPalette palette = m_form->l_WebSite->palette();
    const QColor colour = ReadableLinkColour(Navy, this->palette());
    if (palette.color(QPalette::WindowText) == colour)
        return;
    palette.setColor(QPalette::WindowText, colour);
    m_form->l_WebSite->setPalette(palette);
}

void TAbout::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        showWebSiteReadably();
    QDialog::changeEvent(event);
}

void TAbout::l_WebSiteClick()
{
    const QString address = m_form->l_WebSite->text();
    OpenWebResource(address, this,
                    [this, address] { m_modals->showError(this, WebLaunchFailureText(address)); });
}

void TAbout::btn_CloseClick()
{
    accept();
}

// A click on the web-site label: the left button pressed and released on it.
bool TAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form->l_WebSite && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton
            && m_form->l_WebSite->rect().contains(mouse->position().toPoint())) {
            l_WebSiteClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

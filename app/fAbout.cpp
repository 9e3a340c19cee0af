#include "fAbout.h"

using namespace Qt::StringLiterals;

TAbout::TAbout(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"About"_s);
}

#include "designfont.h"

#include <QFont>
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

void SubstituteDesignFont()
{
    static const bool substituted = [] {
        QFont::insertSubstitutions(u"MS Sans Serif"_s,
                                   {u"DejaVu Sans Condensed"_s, u"Liberation Sans"_s, u"Arimo"_s,
                                    u"Arial"_s, u"Nimbus Sans"_s});
        return true;
    }();
    Q_UNUSED(substituted);
}

#include "designfont.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

const QString DesignFamily = u"MS Sans Serif"_s;

// In order of likeness to the design font.
const QStringList &Substitutes()
{
    static const QStringList substitutes = {u"DejaVu Sans Condensed"_s, u"Liberation Sans"_s,
                                            u"Arimo"_s, u"Arial"_s, u"Nimbus Sans"_s};
    return substitutes;
}

// The design family itself where it is installed, else the first installed
// substitute; empty when none is (Qt then finds one as it can).
const QString &InstalledDesignFamily()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString &candidate : QStringList{DesignFamily} + Substitutes()) {
            if (installed.contains(candidate, Qt::CaseInsensitive))
                return candidate;
        }
        return QString();
    }();
    return family;
}

} // namespace

void SubstituteDesignFont()
{
    static const bool substituted = [] {
        QFont::insertSubstitutions(DesignFamily, Substitutes());
        return true;
    }();
    Q_UNUSED(substituted);
}

void UseInstalledDesignFont(QWidget *window)
{
    QFont font = window->font();
    if (font.family() != DesignFamily)
        return;
    const QString &installed = InstalledDesignFamily();
    if (installed.isEmpty() || installed == DesignFamily)
        return;
    font.setFamilies({installed});
    window->setFont(font);
}

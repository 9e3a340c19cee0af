/*
 * Builds the question in two steps: the problem's kind picks a reason, which is then set into a
 * sentence beside the menu's name.
 */
#include "namequestion.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// The translation context of the question.
struct NameQuestion
{
    // Supplies the static tr() that a free function lacks; translations are looked up under this
    // struct's name.
    Q_DECLARE_TR_FUNCTIONS(NameQuestion)
};

} // namespace

QString ClassicNameQuestion(const QString &name, const ClassicNameProblem &problem)
{
    // The switch has no default: a new kind needs its own case, or the reason stays empty.
    QString why;
    switch (problem.kind) {
    case ClassicNameProblemKind::NotIdentifier:
        why = NameQuestion::tr("не может быть именем в сценарии JavaScript");
        break;
    case ClassicNameProblemKind::ReservedWord:
        why = NameQuestion::tr("— зарезервированное слово JavaScript");
        break;
    case ClassicNameProblemKind::PrefixedReservedWord:
        // Shows the word the prefix produces, not the name itself: "witch" would be reported with
        // "switch".
        why = NameQuestion::tr("вместе с буквой «s» перед ним даёт зарезервированное слово «%1»")
                  .arg(problem.word);
        break;
    case ClassicNameProblemKind::WindowProperty:
        why = NameQuestion::tr("совпадает с именем «%1», которое уже занято в окне браузера")
                  .arg(problem.word);
        break;
    }
    // One pass over both: a name holding "%2" stays as it is.
    return NameQuestion::tr(
               "Имя меню «%1» %2, поэтому меню в классическом формате не будет работать в "
               "браузере (в современном формате подходит любое имя).")
               .arg(name, why)
        + u"\r\n"_s + NameQuestion::tr("Всё равно создать файлы?");
}

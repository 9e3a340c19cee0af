#include "namequestion.h"

using namespace Qt::StringLiterals;

QString ClassicNameQuestion(const QString &name, const ClassicNameProblem &problem)
{
    QString why;
    switch (problem.kind) {
    case ClassicNameProblemKind::NotIdentifier:
        why = u"не может быть именем в сценарии JavaScript"_s;
        break;
    case ClassicNameProblemKind::ReservedWord:
        why = u"— зарезервированное слово JavaScript"_s;
        break;
    case ClassicNameProblemKind::PrefixedReservedWord:
        why = u"вместе с буквой «s» перед ним даёт зарезервированное слово «"_s + problem.word
            + u"»"_s;
        break;
    case ClassicNameProblemKind::WindowProperty:
        why = u"совпадает с именем «"_s + problem.word + u"», которое уже занято в окне браузера"_s;
        break;
    }
    return u"Имя меню «"_s + name + u"» "_s + why
        + u", поэтому меню в классическом формате не будет работать в браузере "
          u"(в современном формате подходит любое имя).\r\n"
          u"Всё равно создать файлы?"_s;
}

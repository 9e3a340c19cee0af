#pragma once

// The menu the benchmarks measure: a Russian site's menu, with Cyrillic
// captions (so the encoder does real work on every line) and plain links.

#include "document/elementline.h"
#include "document/menudocument.h"

#include <QString>

inline MenuDocument BenchMenuOf(qsizetype count)
{
    using namespace Qt::StringLiterals;
    MenuDocument document;
    document.NAME_ID = u"SiteMenu"_s;
    document.LEFT = u"10"_s;
    document.TOP = u"20"_s;
    document.elements.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        AppendElement(&document.elements, u"Раздел сайта номер "_s + QString::number(i),
                      u"razdel/stranica"_s + QString::number(i) + u".html"_s);
    }
    return document;
}

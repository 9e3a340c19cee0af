/*
 * Copies the kept characters and holds line breaks back as a count until another kept character
 * follows, so breaks at the ends vanish.
 */
#include "singlelinetext.h"

QString SingleLineText(QStringView input, qsizetype *cursor)
{
    QString text;
    text.reserve(input.size());
    const qsizetype pos = cursor ? *cursor : -1;
    qsizetype moved = -1;
    qsizetype breaks = 0; // line breaks since the last character kept
    for (qsizetype i = 0; i < input.size(); ++i) {
        // For "a\nb" with the cursor before b, one character is kept and one break is pending: 1 +
        // 1 = 2, again before b.
        if (i == pos)
            moved = text.size() + (text.isEmpty() ? 0 : breaks);
        const QChar c = input.at(i);
        if (c == u'\n' && i > 0 && input.at(i - 1) == u'\r')
            continue;
        if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator) {
            ++breaks;
            continue;
        }
        if (c != u'\t' && c.category() == QChar::Other_Control)
            continue;
        if (!text.isEmpty())
            text += QString(breaks, u' ');
        breaks = 0;
        text += c;
    }
    // A cursor at the input's end was never met in the loop; one among trailing breaks may point
    // past the result.
    if (cursor)
        *cursor = moved < 0 || moved > text.size() ? text.size() : moved;
    return text;
}

QValidator::State SingleLineValidator::validate(QString &input, int &pos) const
{
    qsizetype cursor = pos;
    input = SingleLineText(input, &cursor);
    pos = int(cursor);
    return Acceptable;
}

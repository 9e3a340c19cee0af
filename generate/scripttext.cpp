#include "scripttext.h"

#include "document/codepage.h"

using namespace Qt::StringLiterals;

QString ScriptString(const QString &value)
{
    if (!value.contains(u'\\') && !value.contains(u'\''))
        return value;
    QString result = value;
    result.replace(u'\\', u"\\\\"_s);
    result.replace(u'\'', u"\\'"_s);
    return result;
}

QString AttributeInScriptString(const QString &value)
{
    QString result = ScriptString(value);
    if (result.contains(u'"'))
        result.replace(u'"', u"&quot;"_s);
    return result;
}

QString ScriptIdentifier(const QString &name)
{
    QString result;
    result.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t cp = name.at(i).unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < name.size()
            && QChar::isLowSurrogate(name.at(i + 1).unicode())) {
            cp = QChar::surrogateToUcs4(name.at(i), name.at(i + 1));
            ++i;
        }
        if (IsCp1251Encodable(cp) && !QChar::isSurrogate(cp)) {
            result += QChar(char16_t(cp));
        } else if (cp < 0x10000) {
            result += u"\\u"_s + QString::number(uint(cp), 16).rightJustified(4, u'0');
        } else {
            result += u"\\u{"_s + QString::number(uint(cp), 16) + u'}';
        }
    }
    return result;
}

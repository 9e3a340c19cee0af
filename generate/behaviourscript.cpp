#include "behaviourscript.h"

#include "banner.h"
#include "document/codepage.h"
#include "document/textlist.h"
#include "scripttext.h"

#include "classic_behaviour.h"

using namespace Qt::StringLiterals;

namespace {

// classic/menu-behaviour.js cut at each @NAME@, with CR LF between its
// lines and without the line break that ends the file (the script's last
// line is its own, as a file's last line is). The file is UTF-8 text; a
// few of its lines end in a blank on purpose, and the files written keep
// them. The toggle tests for "not visible" rather than "hidden": the DIV's
// inline style is empty until a script sets it (the style sheet is what
// hides it), and the first call must open the menu.
const QStringList &TemplatePieces()
{
    static const QStringList pieces = [] {
        QString text = QString::fromUtf8(
            QByteArrayView(reinterpret_cast<const char *>(ClassicBehaviourTemplate),
                           sizeof ClassicBehaviourTemplate));
        text.chop(1);
        text.replace(u'\n', u"\r\n"_s);
        return text.split(u"@NAME@"_s);
    }();
    return pieces;
}

// The script as one text, CR LF between its lines.
QString ScriptText(const QString &menuName)
{
    return GeneratorBanner() + TemplatePieces().join(ScriptIdentifier(menuName));
}

} // namespace

QStringList MenuBehaviourScript(const QString &name)
{
    return SplitTextList(ScriptText(name));
}

QByteArray MenuBehaviourScriptBytes(const QString &name)
{
    // The name goes in as an identifier, which writes any line break or
    // other control character as an escape.
    QByteArray bytes = EncodeCp1251(ScriptText(name));
    bytes += "\r\n";
    return bytes;
}

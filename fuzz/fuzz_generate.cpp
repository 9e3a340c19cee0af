// Load, then generate, on arbitrary bytes: whenever the menu's name makes a
// valid variable name, the markup script is valid JavaScript whose string
// holds every caption in list order; no user text adds or removes a line of
// any generated file.

#include "fuzzcheck.h"
#include "markupsyntax.h"

#include "document/codepage.h"
#include "document/elementline.h"
#include "document/menufile.h"
#include "document/textlist.h"
#include "generate/behaviourscript.h"
#include "generate/markupscript.h"
#include "generate/stylesheet.h"

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

// What a browser reading the file as Windows-1251 sees.
QString AsBrowserReadsIt(const QStringList &generated)
{
    return DecodeCp1251(TextListBytes(generated));
}

qsizetype LineCount(const QStringList &generated)
{
    return SplitTextList(AsBrowserReadsIt(generated)).size();
}

} // namespace

// The reader is this harness's oracle: make sure it tells a good script from
// a broken one before trusting it with anything.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    MenuDocument document = DefaultMenuDocument();
    document.elements << u"What's \\ new   {a\"b.html}"_s;
    FUZZ_CHECK(ReadMarkupScript(AsBrowserReadsIt(MenuMarkupScript(document))).valid,
               "the reader accepts a good script");
    const QString broken =
        u"sMenu1 = '<DIV>' + \r\n'What's new' + \r\n'</DIV>'\r\n\r\ndocument.write(sMenu1);"_s;
    FUZZ_CHECK(!ReadMarkupScript(broken).valid, "the reader refuses a raw apostrophe");
    const QString escaped =
        u"sMenu1 = '<DIV>' + \r\n'What\\'s \\\\ new' + \r\n'</DIV>'\r\n\r\ndocument.write(sMenu1);"_s;
    const MarkupScriptSyntax read = ReadMarkupScript(escaped);
    FUZZ_CHECK(read.valid && read.value == u"<DIV>What's \\ new</DIV>"_s,
               "the reader resolves escapes");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const MenuDocument document = MenuDocumentFromLines(SplitTextList(
        DecodeCp1251(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)))));
    const qsizetype n = document.elements.size();

    const QStringList markup = MenuMarkupScript(document);
    FUZZ_CHECK(markup.size() == 8 + n + 1, "one entry per element besides the fixed ones");
    FUZZ_CHECK(MenuMarkupScriptBytes(document) == TextListBytes(markup),
               "the script made straight as bytes is the text list's bytes");
    // Banner 6, opening 2, seven lines and an empty one per element, closing 4.
    FUZZ_CHECK(LineCount(markup) == 12 + 8 * n, "no user text adds or removes a line");

    static const qsizetype behaviourLines = LineCount(MenuBehaviourScript(u"Menu1"_s));
    FUZZ_CHECK(LineCount(MenuBehaviourScript(document.NAME_ID)) == behaviourLines,
               "the behaviour script has the same lines for every name");
    FUZZ_CHECK(MenuBehaviourScriptBytes(document.NAME_ID)
                   == TextListBytes(MenuBehaviourScript(document.NAME_ID)),
               "the behaviour script made as bytes is the text list's bytes");
    static const QByteArray styleSheet = TextListBytes(MenuStyleSheet());
    FUZZ_CHECK(TextListBytes(MenuStyleSheet()) == styleSheet, "the style sheet never varies");

    const QString variable = u's' + document.NAME_ID;
    if (!IsScriptIdentifier(variable))
        return 0;
    const MarkupScriptSyntax script = ReadMarkupScript(AsBrowserReadsIt(markup));
    if (!script.valid)
        std::fprintf(stderr, "%s\n", qPrintable(script.error));
    FUZZ_CHECK(script.valid, "the markup script is valid JavaScript");
    FUZZ_CHECK(script.variable == variable, "the variable is s + name");
    FUZZ_CHECK(script.value.startsWith(u"<DIV ID=\""_s + document.NAME_ID + u'"')
                   && script.value.endsWith(u"</TBODY></TABLE></DIV>"_s),
               "the string holds the menu's DIV");
    qsizetype from = 0;
    for (const QString &line : document.elements) {
        QString caption;
        QString link;
        ParseElementLine(line, &caption, &link);
        const qsizetype at = script.value.indexOf(caption, from);
        FUZZ_CHECK(at >= 0, "every caption reaches the page as typed, in list order");
        from = at + caption.size();
    }
    return 0;
}

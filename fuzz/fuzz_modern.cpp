// The modern markup script on arbitrary menus: whatever the captions, links
// and name hold, the script is the one call that queues the menu, its
// argument is well-formed JSON (so valid JavaScript), and what it queues is
// exactly the document: the name, LEFT, TOP and every element's caption and
// link in list order.

#include "fuzzcheck.h"

#include "document/codepage.h"
#include "document/elementline.h"
#include "document/menufile.h"
#include "document/textlist.h"
#include "generate/banner.h"
#include "generate/modern/modernprofile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

// Text as the script's UTF-8 can carry it: a lone surrogate is written as
// its escape and read back as itself.
QString Expected(QStringView text)
{
    return text.toString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Odd first byte: the rest is UTF-16 text, so any character reaches the
    // generator; else Windows-1251 bytes, as a menu file holds them.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString text;
    if (size > 0 && (data[0] & 1)) {
        const QByteArray rest = bytes.mid(1);
        text = QString(reinterpret_cast<const QChar *>(rest.constData()), rest.size() / 2);
    } else {
        text = DecodeCp1251(bytes);
    }
    const MenuDocument document = MenuDocumentFromLines(SplitTextList(text));

    const QByteArray script = ModernMarkupScriptBytes(document);
    const QByteArray banner = GeneratorBannerLf().toUtf8();
    FUZZ_CHECK(script.startsWith(banner), "the script opens with the banner");
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8.decode(script);
    FUZZ_CHECK(!utf8.hasError(), "the script is valid UTF-8");

    const QByteArray opening =
        "(self.TessarinMenus = Array.isArray(self.TessarinMenus) ? self.TessarinMenus : []).push(";
    const QByteArray code = script.mid(banner.size());
    FUZZ_CHECK(code.startsWith(opening) && code.endsWith(");\n"), "one call queues the menu");
    const QByteArray argument = code.mid(opening.size()).chopped(3);
    FUZZ_CHECK(!argument.contains('\r')
                   && argument.count('\n')
                       == 5 + document.elements.size() + (document.elements.isEmpty() ? 0 : 1),
               "no user text adds or removes a line");

    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(argument, &error);
    FUZZ_CHECK(error.error == QJsonParseError::NoError && json.isObject(),
               "the queued menu is well-formed JSON");
    const QJsonObject menu = json.object();
    FUZZ_CHECK(menu.value(u"name"_s).toString() == Expected(document.NAME_ID), "the name");
    FUZZ_CHECK(menu.value(u"left"_s).toString() == Expected(document.LEFT), "LEFT");
    FUZZ_CHECK(menu.value(u"top"_s).toString() == Expected(document.TOP), "TOP");
    const QJsonArray items = menu.value(u"items"_s).toArray();
    FUZZ_CHECK(items.size() == document.elements.size(), "one item per element");
    for (qsizetype i = 0; i < items.size(); ++i) {
        const ElementLineParts parts = SplitElementLine(document.elements.at(i));
        const QJsonArray item = items.at(i).toArray();
        FUZZ_CHECK(item.size() == 2 && item.at(0).toString() == Expected(parts.caption)
                       && item.at(1).toString() == Expected(parts.link),
                   "each item is its element's caption and link");
    }
    return 0;
}

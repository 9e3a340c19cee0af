// Names the classic scripts cannot carry (generate/classicname), and the
// numeric character references that stand for their characters in script
// code (generate/scripttext).

#include "generate/classicname.h"
#include "generate/scripttext.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Test data columns pass their values through Qt's meta-type system, so the enum has to be
// declared to it before addColumn and QFETCH name it.
Q_DECLARE_METATYPE(ClassicNameProblemKind)

class TestClassicName : public QObject
{
    Q_OBJECT

private slots:
    void problems_data();
    void problems();
    void references_data();
    void references();
};

void TestClassicName::problems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("works");
    QTest::addColumn<ClassicNameProblemKind>("kind");
    QTest::addColumn<QString>("word");

    // A name that works has no kind or word to check. NotIdentifier and the empty string only fill
    // the columns, and problems() compares neither.
    const auto works = [](const char *row, const QString &name) {
        QTest::newRow(row) << name << true << ClassicNameProblemKind::NotIdentifier << QString();
    };
    // The word is the one the result must report, which can differ from the name typed: references
    // are decoded in it, and a clash of the prefixed variable is given with its s.
    const auto fails = [](const char *row, const QString &name, ClassicNameProblemKind kind,
                          const QString &word) {
        QTest::newRow(row) << name << false << kind << word;
    };
    using Kind = ClassicNameProblemKind;

    works("the example", u"Menu1"_s);
    works("dollar and underscore", u"$menu_2"_s);
    works("Cyrillic letters", u"Меню"_s);
    works("a letter outside the code page", u"Menü"_s);
    // Decimal 252 is U+00FC, so this is the name of the row above once its reference is read.
    works("the same, as saved", u"Men&#252;"_s);
    works("a hex reference", u"&#x4D;enu"_s);
    // U+1D49C takes two UTF-16 units. Judged one unit at a time it would be two surrogates,
    // neither of them a letter.
    works("a letter outside the BMP", u"M\U0001D49C"_s);
    works("a combining mark after a letter", u"e\u0301"_s);
    works("a name that only starts like a property", u"topMenu"_s);
    works("a property's name in another letter case", u"Top"_s);
    // The markup script's variable is s plus the name, here self. That passes, while setTimeout
    // made from etTimeout below fails, so a prefixed clash with the window counts only for some
    // properties.
    works("s + name a replaceable property", u"elf"_s);

    fails("empty", QString(), Kind::NotIdentifier, QString());
    fails("a hyphen", u"main-menu"_s, Kind::NotIdentifier, u"main-menu"_s);
    fails("a leading digit", u"1menu"_s, Kind::NotIdentifier, u"1menu"_s);
    fails("a blank", u"Menu 2"_s, Kind::NotIdentifier, u"Menu 2"_s);
    fails("a reference to a non-letter", u"a&#38;b"_s, Kind::NotIdentifier, u"a&b"_s);
    fails("a malformed reference", u"M&#;"_s, Kind::NotIdentifier, u"M&#;"_s);
    fails("a combining mark first", u"\u0301e"_s, Kind::NotIdentifier, u"\u0301e"_s);
    fails("if", u"if"_s, Kind::ReservedWord, u"if"_s);
    fails("class", u"class"_s, Kind::ReservedWord, u"class"_s);
    fails("let, reserved in strict code", u"let"_s, Kind::ReservedWord, u"let"_s);
    fails("arguments", u"arguments"_s, Kind::ReservedWord, u"arguments"_s);
    fails("a reserved word spelt with references", u"&#105;f"_s, Kind::ReservedWord, u"if"_s);
    // The name alone is no reserved word; the clash comes from the s put before it, so it has a
    // kind of its own.
    fails("s + uper is super", u"uper"_s, Kind::PrefixedReservedWord, u"super"_s);
    fails("s + witch is switch", u"witch"_s, Kind::PrefixedReservedWord, u"switch"_s);
    fails("s + tatic is static", u"tatic"_s, Kind::PrefixedReservedWord, u"static"_s);
    for (const char *property :
         {"top",        "status",       "name",       "menubar",  "toolbar",   "parent",
          "self",       "length",       "history",    "location", "opener",    "onload",
          "setTimeout", "localStorage", "innerWidth", "Math",     "undefined", "constructor",
          "Navigation", "KeepMenu",     "timer"}) {
        const QString name = QString::fromLatin1(property);
        QTest::addRow("window: %s", property) << name << false << Kind::WindowProperty << name;
    }
    fails("s + etTimeout is setTimeout", u"etTimeout"_s, Kind::WindowProperty, u"setTimeout"_s);
    fails("s + essionStorage is sessionStorage", u"essionStorage"_s, Kind::WindowProperty,
          u"sessionStorage"_s);
}

void TestClassicName::problems()
{
    QFETCH(QString, name);
    QFETCH(bool, works);
    QFETCH(ClassicNameProblemKind, kind);
    QFETCH(QString, word);

    const std::optional<ClassicNameProblem> problem = ClassicNameProblemOf(name);
    QCOMPARE(!problem.has_value(), works);
    // QCOMPARE above returns from the slot on a mismatch, so a problem found here is one the row
    // expects.
    if (problem) {
        QCOMPARE(problem->kind, kind);
        QCOMPARE(problem->word, word);
    }
}

// A name typed with a letter outside the code page is saved as a reference;
// read back, it must make the same script code. Only well-formed numeric
// references of scalar values count.
void TestClassicName::references_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code"); // ScriptIdentifier(name)

    QTest::newRow("as typed") << u"Menü"_s << u"Men\\u00fc"_s;
    QTest::newRow("as saved") << u"Men&#252;"_s << u"Men\\u00fc"_s;
    QTest::newRow("hex, either case") << u"Men&#xFC;&#Xfc;"_s << u"Men\\u00fc\\u00fc"_s;
    QTest::newRow("a letter the code page holds") << u"&#1052;&#x41;"_s << u"МA"_s;
    QTest::newRow("outside the BMP") << u"&#119964;"_s << u"\\u{1d49c}"_s;
    QTest::newRow("leading zeros") << u"&#000065;"_s << u"A"_s;
    QTest::newRow("no semicolon") << u"&#65"_s << u"&#65"_s;
    QTest::newRow("no digits") << u"&#;&#x;"_s << u"&#;&#x;"_s;
    QTest::newRow("a named reference") << u"&uuml;"_s << u"&uuml;"_s;
    QTest::newRow("beyond U+10FFFF") << u"&#1114112;&#x110000;"_s << u"&#1114112;&#x110000;"_s;
    // The number is far beyond 32 bits; a value that wrapped round while being read could land on
    // a real character.
    QTest::newRow("a huge number") << u"&#99999999999999999999;"_s << u"&#99999999999999999999;"_s;
    QTest::newRow("a surrogate") << u"&#55296;&#xDFFF;"_s << u"&#55296;&#xDFFF;"_s;
    QTest::newRow("NUL") << u"&#0;"_s << u"&#0;"_s;
    // The first ampersand begins no reference and is kept; reading goes on at the next character,
    // where &#65; gives A.
    QTest::newRow("an ampersand before a reference") << u"&&#65;"_s << u"&A"_s;
    // 10 and 0x0D are line feed and carriage return. Put into the code as they are, they would
    // break the line inside the identifier, so they come out as escapes.
    QTest::newRow("a line break, as a reference") << u"a&#10;b&#x0D;c"_s << u"a\\u000ab\\u000dc"_s;
    QTest::newRow("control characters as typed")
        << u"a\tb\rc\x7f"_s << u"a\\u0009b\\u000dc\\u007f"_s;
    QTest::newRow("references one after another") << u"&#65;&#66;"_s << u"AB"_s;
}

void TestClassicName::references()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QCOMPARE(ScriptIdentifier(name), code);
}

QTEST_GUILESS_MAIN(TestClassicName)
#include "tst_classicname.moc"

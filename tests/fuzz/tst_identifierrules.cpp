// The fuzz harness's reader of markup scripts (fuzz/markupsyntax) decides
// which menu names make a valid variable, independently of the generator
// (generate/classicname). The two must agree, or the harness checks the
// wrong menus: here on a table of telling characters, then on every code
// point.

#include "fuzz/markupsyntax.h"
#include "generate/classicname.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QString FromCodePoint(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// What the generator makes of a name: whether it is an identifier at all
// (a reserved word or a window's name is one).
bool GeneratorTakes(const QString &name)
{
    const std::optional<ClassicNameProblem> problem = ClassicNameProblemOf(name);
    return !problem || problem->kind != ClassicNameProblemKind::NotIdentifier;
}

// c as a name's first character, and after a letter.
bool OracleStarts(char32_t c)
{
    return IsScriptIdentifier(FromCodePoint(c));
}
bool OracleContinues(char32_t c)
{
    return IsScriptIdentifier(QString(u'a' + FromCodePoint(c)));
}
bool GeneratorStarts(char32_t c)
{
    return GeneratorTakes(FromCodePoint(c));
}
bool GeneratorContinues(char32_t c)
{
    return GeneratorTakes(QString(u'a' + FromCodePoint(c)));
}

} // namespace

class TestIdentifierRules : public QObject
{
    Q_OBJECT

private slots:
    void telling_data();
    void telling();
    void everyCodePoint();
};

void TestIdentifierRules::telling_data()
{
    QTest::addColumn<uint>("codePoint");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<bool>("continues");

    QTest::newRow("a") << uint('a') << true << true;
    QTest::newRow("$") << uint('$') << true << true;
    QTest::newRow("_") << uint('_') << true << true;
    QTest::newRow("digit 0") << uint('0') << false << true;
    QTest::newRow("hyphen") << uint('-') << false << false;
    QTest::newRow("blank") << uint(' ') << false << false;
    QTest::newRow("no-break space") << 0x00A0u << false << false;
    QTest::newRow("ampersand") << uint('&') << false << false;
    QTest::newRow("Cyrillic Zhe") << 0x0416u << true << true;
    QTest::newRow("Cyrillic ya") << 0x044Fu << true << true;
    QTest::newRow("ZWNJ") << 0x200Cu << false << true;
    QTest::newRow("ZWJ") << 0x200Du << false << true;
    // Other_ID_Start: symbols and marks kept as identifier starts.
    QTest::newRow("Mongolian letter ali gali baluda") << 0x1885u << true << true;
    QTest::newRow("Mongolian letter ali gali three baluda") << 0x1886u << true << true;
    QTest::newRow("script capital P") << 0x2118u << true << true;
    QTest::newRow("estimated symbol") << 0x212Eu << true << true;
    QTest::newRow("katakana voiced sound mark") << 0x309Bu << true << true;
    QTest::newRow("katakana semi-voiced sound mark") << 0x309Cu << true << true;
    // Other_ID_Continue: punctuation and digits kept as identifier parts.
    QTest::newRow("middle dot") << 0x00B7u << false << true;
    QTest::newRow("Greek ano teleia") << 0x0387u << false << true;
    QTest::newRow("Ethiopic digit one") << 0x1369u << false << true;
    QTest::newRow("Ethiopic digit nine") << 0x1371u << false << true;
    QTest::newRow("New Tai Lue tham digit one") << 0x19DAu << false << true;
    // A modifier letter that is pattern syntax.
    QTest::newRow("vertical tilde") << 0x2E2Fu << false << false;
    QTest::newRow("combining acute accent") << 0x0301u << false << true;
    QTest::newRow("Devanagari sign visarga") << 0x0903u << false << true;
    QTest::newRow("enclosing circle") << 0x20DDu << false << false;
    QTest::newRow("Arabic-Indic digit zero") << 0x0660u << false << true;
    QTest::newRow("undertie") << 0x203Fu << false << true;
    QTest::newRow("Roman numeral one") << 0x2160u << true << true;
    QTest::newRow("katakana middle dot") << 0x30FBu << false << false;
    QTest::newRow("line separator") << 0x2028u << false << false;
    QTest::newRow("Deseret capital long I") << 0x10400u << true << true;
    QTest::newRow("mathematical bold digit zero") << 0x1D7CEu << false << true;
    QTest::newRow("variation selector 17") << 0xE0100u << false << true;
    QTest::newRow("an emoji") << 0x1F600u << false << false;
    QTest::newRow("a lone surrogate") << 0xD800u << false << false;
}

void TestIdentifierRules::telling()
{
    QFETCH(uint, codePoint);
    QFETCH(bool, starts);
    QFETCH(bool, continues);

    QCOMPARE(OracleStarts(codePoint), starts);
    QCOMPARE(GeneratorStarts(codePoint), starts);
    QCOMPARE(OracleContinues(codePoint), continues);
    QCOMPARE(GeneratorContinues(codePoint), continues);
}

void TestIdentifierRules::everyCodePoint()
{
    QStringList disagreements;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const QString name = u"U+"_s + QString::number(uint(c), 16).toUpper();
        if (OracleStarts(c) != GeneratorStarts(c))
            disagreements << name + u" first"_s;
        if (OracleContinues(c) != GeneratorContinues(c))
            disagreements << name + u" after a letter"_s;
    }
    QVERIFY2(disagreements.isEmpty(), qPrintable(disagreements.mid(0, 20).join(u", ")));
}

QTEST_GUILESS_MAIN(TestIdentifierRules)
#include "tst_identifierrules.moc"

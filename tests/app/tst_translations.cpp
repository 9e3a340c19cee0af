// The English translation (app/translations/tessarin_en.ts): every text the
// sources give has its English, with the same placeholders, and the
// program carries exactly that. A text added to the sources without
// English fails here until `cmake --build build --target
// update_translations` has gathered it and it is translated.

#include "app/language.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct Message
{
    QString context;
    QString source;
    QString translation;
    bool finished = false;

    QString name() const { return context + u": "_s + source; }
};

QList<Message> ReadTranslation(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name"_s) {
            context = xml.readElementText();
        } else if (xml.name() == u"message"_s) {
            message = Message{context, {}, {}, false};
        } else if (xml.name() == u"source"_s) {
            message.source = xml.readElementText();
        } else if (xml.name() == u"translation"_s) {
            message.finished = xml.attributes().value(u"type"_s).isEmpty();
            message.translation = xml.readElementText();
            messages << message;
        }
    }
    if (xml.hasError())
        qWarning("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return messages;
}

QStringList Placeholders(const QString &text)
{
    static const QRegularExpression placeholder(u"%\\d+"_s);
    QStringList found;
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(text))
        found << match.captured();
    found.sort();
    return found;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTextOfTheSourcesTranslated();
    void translationsKeepPlaceholders();
    void programCarriesTheTranslation();
    void noTextOutsideTheTranslation();

private:
    QList<Message> m_messages;
};

void TestTranslations::initTestCase()
{
    m_messages = ReadTranslation(QStringLiteral(TESSARIN_TS_FILE));
    QVERIFY(!m_messages.isEmpty());
}

// lupdate, as update_translations runs it, on a copy: every text it finds
// in the sources must already be there, translated.
void TestTranslations::everyTextOfTheSourcesTranslated()
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(u"check.ts"_s);
    QVERIFY(QFile::copy(QStringLiteral(TESSARIN_TS_FILE), copy));
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(TESSARIN_LUPDATE),
                  QString::fromUtf8(TESSARIN_LUPDATE_OPTIONS).split(u' ', Qt::SkipEmptyParts)
                      + QStringList{QStringLiteral(TESSARIN_APP_SOURCES), u"-ts"_s, copy});
    QVERIFY(lupdate.waitForFinished(120000));
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
             lupdate.readAll().constData());

    QStringList untranslated;
    for (const Message &message : ReadTranslation(copy)) {
        if (!message.finished || message.translation.isEmpty())
            untranslated << message.name();
    }
    QVERIFY2(untranslated.isEmpty(),
             qPrintable(u"no English for: "_s + untranslated.join(u" | "_s)));
}

// A translation that lost a %1 would drop the file name or the address it
// stands for.
void TestTranslations::translationsKeepPlaceholders()
{
    for (const Message &message : std::as_const(m_messages)) {
        QVERIFY2(Placeholders(message.translation) == Placeholders(message.source),
                 qPrintable(message.name()));
    }
}

void TestTranslations::programCarriesTheTranslation()
{
    QVERIFY(InstallTranslations(QLocale(QLocale::English, QLocale::UnitedStates)));
    for (const Message &message : std::as_const(m_messages)) {
        QCOMPARE(QCoreApplication::translate(message.context.toUtf8().constData(),
                                             message.source.toUtf8().constData()),
                 message.translation);
    }
    InstallTranslations(QLocale::c());
}

// Text written as a QString literal (u"..."_s, QStringLiteral) never
// reaches the translation; the program's Russian goes through tr().
void TestTranslations::noTextOutsideTheTranslation()
{
    static const QRegularExpression literal(
        uR"re((\bu|QStringLiteral\(|QLatin1String\()"[^"]*\p{Cyrillic})re"_s);
    QStringList found;
    const QDir sources(QStringLiteral(TESSARIN_APP_SOURCES));
    for (const QString &name : sources.entryList({u"*.cpp"_s, u"*.h"_s}, QDir::Files)) {
        QFile file(sources.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        int number = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            ++number;
            const QString code = line.section(u"//"_s, 0, 0);
            if (code.contains(literal))
                found << name + u':' + QString::number(number) + u": "_s + line.trimmed();
        }
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"

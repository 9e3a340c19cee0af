/*
 * Chooses between the Russian source texts and the built-in English for a locale, then passes the
 * same locale on for Qt's own texts. InstallTranslations takes out what an earlier call installed
 * before it asks WantsEnglish, so a change back to Russian needs no translator at all.
 */
#include "language.h"

#include "qttranslations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

using namespace Qt::StringLiterals;

bool WantsEnglish(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return false;
    // In the user's order of preference ("de-DE", "ru", "en-US" ...): the
    // first language the program has decides.
    const QStringList languages = locale.uiLanguages();
    for (const QString &language : languages) {
        // Both separators are cut: "en-US" and "en_US" each give "en".
        const QString code = language.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
        if (code == u"ru"_s || code == u"c"_s || code == u"posix"_s)
            return false;
        if (code == u"en"_s)
            return true;
    }
    return true;
}

bool InstallTranslations(const QLocale &locale)
{
    // The application object owns the translator; when it deletes it, this pointer turns null
    // instead of dangling.
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    bool english = false;
    if (WantsEnglish(locale)) {
        auto translator = new QTranslator(QCoreApplication::instance());
        english = translator->load(u":/translations/tessarin_en.qm"_s)
            && QCoreApplication::installTranslator(translator);
        if (english)
            installed = translator;
        else
            delete translator;
    }
    InstallQtTranslations(locale);
    return english;
}

/*
 * Builds the comment that heads generated files from settings that must be string literals, as
 * QStringLiteral requires; both banner forms share one list of lines.
 */
#include "banner.h"

#include "tessarin_settings.h"

using namespace Qt::StringLiterals;

QString CopyrightNotice()
{
    return QStringLiteral(TESSARIN_COPYRIGHT_NOTICE);
}

QString HelpPageAddress()
{
    return QStringLiteral(TESSARIN_HELP_PAGE_ADDRESS);
}

QString WebSiteAddress()
{
    return QStringLiteral(TESSARIN_WEB_SITE_ADDRESS);
}

QStringList GeneratorBannerLines()
{
    return {u"/*"_s,
            u" * This file made with Brastow Tessarin"_s,
            u" * "_s + CopyrightNotice(),
            u" * "_s + HelpPageAddress(),
            u" */"_s,
            QString()};
}

QString GeneratorBanner()
{
    // join() only puts breaks between the six lines, so the sixth, empty one needs its own.
    return GeneratorBannerLines().join(u"\r\n"_s) + u"\r\n"_s;
}

QString GeneratorBannerLf()
{
    return GeneratorBannerLines().join(u'\n') + u'\n';
}

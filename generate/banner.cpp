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

QString GeneratorBanner()
{
    return u"/*\r\n"
           u" * This file made with Brastow Tessarin\r\n"
           u" * "_s
        + CopyrightNotice()
        + u"\r\n"
          u" * "_s
        + HelpPageAddress()
        + u"\r\n"
          u" */\r\n"
          u"\r\n"_s;
}

QString GeneratorBannerLf()
{
    return u"/*\n"
           u" * This file made with Brastow Tessarin\n"
           u" * "_s
        + CopyrightNotice()
        + u"\n"
          u" * "_s
        + HelpPageAddress()
        + u"\n"
          u" */\n"
          u"\n"_s;
}

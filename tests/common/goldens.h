#pragma once

// The golden web files of the example menu (tests/generate/data). They hold
// the banner of the default settings; a build configured with another
// copyright notice or help page writes its own banner, so a generated file
// is compared with this build's banner followed by the golden's text after
// its banner.

#include "testsupport.h"

#include "document/codepage.h"
#include "generate/banner.h"

namespace testsupport {

// This build's banner as the classic files hold it.
inline QByteArray BannerBytes()
{
    return EncodeCp1251(GeneratorBanner());
}

// The bytes after the six banner lines, or a marker when the file does not
// start with a banner of that shape: "/*", three lines, " */", an empty line.
inline QByteArray AfterAnyBanner(const QByteArray &bytes)
{
    qsizetype end = 0;
    for (int line = 0; line < 6 && end >= 0; ++line) {
        end = bytes.indexOf("\r\n", end);
        if (end >= 0)
            end += 2;
    }
    if (end < 0 || !bytes.startsWith("/*\r\n") || !bytes.first(end).endsWith(" */\r\n\r\n"))
        return "<no banner>";
    return bytes.mid(end);
}

// The file's bytes after this build's banner, or a marker when it does not
// start with it.
inline QByteArray AfterBanner(const QByteArray &bytes)
{
    const QByteArray banner = BannerBytes();
    return bytes.startsWith(banner) ? bytes.mid(banner.size()) : QByteArray("<no banner>");
}

// The golden file name as this build writes it.
inline QByteArray Golden(const QString &name)
{
    return BannerBytes()
        + AfterAnyBanner(ReadFile(FixturePath(QStringLiteral("generate/data/") + name)));
}

} // namespace testsupport

#pragma once

#include <QString>
#include <QStringList>

// The program's settings, fixed at build time (see generate/CMakeLists.txt).
QString CopyrightNotice();
QString HelpPageAddress();
QString WebSiteAddress();

// The six lines that open every generated file: "/*", " * This file made
// with Brastow Tessarin", " * " + copyright notice, " * " + help page
// address, " */" and an empty line.
QStringList GeneratorBannerLines();

// The banner as the classic files hold it: each line followed by CR LF.
QString GeneratorBanner();

// The same six lines each ended by LF alone, for the files of the modern
// profile.
QString GeneratorBannerLf();

#pragma once

#include <QString>

// The program's settings, fixed at build time (see generate/CMakeLists.txt).
QString CopyrightNotice();
QString HelpPageAddress();
QString WebSiteAddress();

// The six lines that open every generated file, each followed by CR LF:
// "/*", " * This file made with Brastow Tessarin", " * " + copyright notice,
// " * " + help page address, " */" and an empty line.
QString GeneratorBanner();

// The same six lines each ended by LF alone, for the files of the modern
// profile.
QString GeneratorBannerLf();

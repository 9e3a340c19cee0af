#pragma once

class QLocale;

// The program's own texts are written in Russian and translated into
// English (app/translations/tessarin_en.ts, built into the program). The
// English serves every user whose interface languages put English before
// Russian or name neither; Russian first, or the C/POSIX locale (no language
// chosen at all, whatever LANGUAGE says), keeps the Russian.
bool WantsEnglish(const QLocale &locale);

// Installs the program's translation for the locale (none where it keeps
// the Russian) and Qt's own (InstallQtTranslations), in place of what an
// earlier call installed. Texts made afterwards follow it; windows made
// before keep theirs. Returns whether the English was installed.
bool InstallTranslations(const QLocale &locale);

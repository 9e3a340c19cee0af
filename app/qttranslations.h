#pragma once

class QLocale;

// Qt's own texts (the file dialogs' buttons, labels and titles) in the
// user's language, where the system has Qt's translations for it (Debian's
// qt6-translations-l10n), in place of what an earlier call installed. The
// program's own texts have their translation (language.h), and the message
// boxes set their English captions and buttons themselves (dialogs.h).
// Returns whether a translation was found.
bool InstallQtTranslations(const QLocale &locale);

#pragma once

class QLocale;

// Qt's own texts (the file dialogs' buttons, labels and titles) in the
// user's language, where the system has Qt's translations for it (Debian's
// qt6-translations-l10n). The program's own texts are Russian whatever the
// language, and the message boxes set their English captions and buttons
// themselves (dialogs.h), so only what Qt words changes. Returns whether a
// translation was found.
bool InstallQtTranslations(const QLocale &locale);

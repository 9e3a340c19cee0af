/*
 * Recognizes menu files by their suffix and strips it, whatever its letter case.
 */
#include "menufilename.h"

bool HasMenuFileSuffix(QStringView name)
{
    return name.endsWith(MenuFileSuffix, Qt::CaseInsensitive);
}

QString MenuFileBaseName(const QString &fileName)
{
    return HasMenuFileSuffix(fileName) ? fileName.chopped(MenuFileSuffix.size()) : fileName;
}

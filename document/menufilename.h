#pragma once

#include <QString>
#include <QStringView>

// How a menu file is known by its name: it ends in ".hmu", in any letter
// case. A web file never takes such a name (output/webfiles.h).

inline constexpr QStringView MenuFileSuffix = u".hmu";

// Whether name (a file name or a path) ends in ".hmu", in any letter case.
bool HasMenuFileSuffix(QStringView name);

// The file name without ".hmu" ("Menu1.hmu", "MENU1.HMU": "Menu1", "MENU1");
// a name without it as it stands.
QString MenuFileBaseName(const QString &fileName);

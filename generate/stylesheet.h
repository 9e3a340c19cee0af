#pragma once

#include <QStringList>

// The menu style sheet: the banner and a fixed set of rules, the same for
// every menu; one entry per line.
QStringList MenuStyleSheet();

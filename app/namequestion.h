#pragma once

#include "generate/classicname.h"

#include <QString>

// The question the window asks before it writes the classic web files for
// a menu whose name cannot work in them: it names the name, says why and
// that the menu will not work in a browser, and offers the modern files.
QString ClassicNameQuestion(const QString &name, const ClassicNameProblem &problem);

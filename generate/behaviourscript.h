#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The menu behaviour script: the functions the markup calls from its mouse
// events (RequestHide, KeepMenu, menuItem_OnMouseMove, menuItem_OnMouseLeave),
// HideAll, and "Show" + name, which the page calls to open and close the
// menu. Only the name varies; one entry per line.
QStringList MenuBehaviourScript(const QString &name);

// The bytes of its file, TextListBytes(MenuBehaviourScript(name)), made
// without the list: the script's text holds no line breaks but its own.
QByteArray MenuBehaviourScriptBytes(const QString &name);

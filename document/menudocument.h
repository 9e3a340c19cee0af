#pragma once

#include <QString>
#include <QStringList>

// The menu being edited: its header fields and its element lines, in list
// order. Nothing here is validated: LEFT and TOP need not be numbers,
// NAME_ID need not be an identifier, any of them may be empty.
struct MenuDocument
{
    QString NAME_ID = QStringLiteral("Menu1");
    QString LEFT = QStringLiteral("0");
    QString TOP = QStringLiteral("0");
    QStringList elements;

    friend bool operator==(const MenuDocument &a, const MenuDocument &b)
    {
        return a.NAME_ID == b.NAME_ID && a.LEFT == b.LEFT && a.TOP == b.TOP
            && a.elements == b.elements;
    }
    friend bool operator!=(const MenuDocument &a, const MenuDocument &b) { return !(a == b); }
};

// "Menu1" at "0", "0" with no elements: what New applies.
MenuDocument DefaultMenuDocument();

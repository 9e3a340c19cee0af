#pragma once

#include <QString>

#include <optional>

// In the classic web files the menu's name is script code: the markup
// script's variable "s" + name, the behaviour script's function "Show" +
// name, and the name itself, by which the behaviour script finds the menu's
// element among the window's globals. A name that cannot serve there makes
// files that are still written but a menu that never opens. The modern files
// take any name.

enum class ClassicNameProblemKind {
    NotIdentifier,        // not a script identifier: "main-menu", "1menu", empty
    ReservedWord,         // a reserved word of the language: "if", "class"
    PrefixedReservedWord, // "s" + name is one: "uper" makes "super"
    WindowProperty,       // a name the window already has: "top", "status", "Math"
};

struct ClassicNameProblem
{
    ClassicNameProblemKind kind;
    // The word the script could not use: the name as the script reads it
    // (a numeric character reference stands for its character), or for
    // PrefixedReservedWord and a prefixed WindowProperty, "s" + that.
    QString word;
};

// What keeps the name from working in the classic files, or nothing. The
// window's names are those of the HTML standard's Window interface and of
// what a window inherits and mixes in (EventTarget, WindowOrWorkerGlobalScope,
// GlobalEventHandlers, WindowEventHandlers, the CSSOM's additions, the
// language's own globals and the behaviour script's), plus the few
// interface objects a menu could be named after. "s" + name counts too where
// giving that global a string breaks the page (a read-only storage object,
// setTimeout, which the behaviour script calls).
std::optional<ClassicNameProblem> ClassicNameProblemOf(const QString &name);

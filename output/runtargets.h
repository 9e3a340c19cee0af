#pragma once

#include "webfiles.h"

#include <QList>
#include <QString>

// One menu of a run that writes many menus' web files, and where its files
// go.
struct MenuTargets
{
    QString menuPath;
    WebFileTargets targets;
};

// A plan for a whole run that would write one file over another or over a
// menu file.
struct RunTargetClash
{
    enum Kind {
        None,
        WithinMenu,  // one menu's own targets clash: see clash
        RunMenuFile, // an output is the menu file of another menu of the run
        AcrossMenus, // outputs of two menus are one file
    };

    Kind kind = None;
    TargetClash clash;     // for WithinMenu: what FindTargetClash found
    QString path;          // the later of the two targets, as given
    QString menuPath;      // the menu whose output path is
    QString otherMenuPath; // the menu of the other target (or the menu file it is)
};

// The clash rules of FindTargetClash over a whole run: each menu's own
// targets as FindTargetClash finds them, and across the menus no two
// outputs may be one file and no output may be a menu file of the run (by
// any spelling or link, as FindTargetClash compares: TargetIdentity).
// Checked before anything is written; the first clash in the run's order.
RunTargetClash FindRunTargetClash(const QList<MenuTargets> &run);

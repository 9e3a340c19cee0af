/*
 * Finds the first clash in a run in two passes, writing nothing. The first checks each menu alone
 * and records its menu file; the second looks up each file target among those menu files, then
 * among outputs already seen. A clash within a later menu is therefore reported before one across
 * earlier menus.
 */
#include "runtargets.h"

#include <QHash>

RunTargetClash FindRunTargetClash(const QList<MenuTargets> &run)
{
    // Each menu's own rules first, then every identity once.
    RunTargetClash result;
    QHash<QString, qsizetype> menus; // identity -> the menu
    for (qsizetype i = 0; i < run.size(); ++i) {
        const TargetClash clash = FindTargetClash(run.at(i).menuPath, run.at(i).targets);
        if (clash.kind != TargetClash::None) {
            result.kind = RunTargetClash::WithinMenu;
            result.clash = clash;
            result.path = clash.path;
            result.menuPath = run.at(i).menuPath;
            return result;
        }
        // Every menu file must be recorded before outputs are looked up, or menu 0 writing over
        // menu 2's file would go unnoticed.
        menus.insert(TargetIdentity(run.at(i).menuPath), i);
    }

    QHash<QString, qsizetype> outputs; // identity -> the menu that writes it
    for (qsizetype i = 0; i < run.size(); ++i) {
        const MenuTargets &menu = run.at(i);
        for (WebFile file : {WebFile::Markup, WebFile::Style, WebFile::Behaviour, WebFile::Page}) {
            const WebFileTarget &target = menu.targets[file];
            if (target.kind != WebFileTarget::File)
                continue;
            const QString identity = TargetIdentity(target.path);
            RunTargetClash::Kind kind = RunTargetClash::None;
            // Indexes start at 0, so -1 means not found.
            qsizetype other = menus.value(identity, -1);
            if (other >= 0) {
                kind = RunTargetClash::RunMenuFile;
            } else {
                other = outputs.value(identity, -1);
                if (other >= 0)
                    kind = RunTargetClash::AcrossMenus;
            }
            if (kind != RunTargetClash::None) {
                result.kind = kind;
                result.path = target.path;
                result.menuPath = menu.menuPath;
                result.otherMenuPath = run.at(other).menuPath;
                return result;
            }
            // Recorded only after both lookups, so a target never meets itself.
            outputs.insert(identity, i);
        }
    }
    return result;
}

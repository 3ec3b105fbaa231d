#pragma once
// The command lines of a family removal, and the reading and editing of the
// updmap configuration it needs. Pure functions: nothing here runs anything.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace FontRemoval {

// One command line of a removal, in order; privileged lines go through the
// administrator hand-over, the others run with the user's rights.
struct Step {
    bool privileged = false;
    QString command;

    bool operator==(const Step&) const = default;
};

// What the steps act on. Paths are resolved absolute paths.
struct StepsInput {
    bool system = false;          // removing from TEXMFLOCAL
    int method = 1;               // preference "method"
    QString texbin;               // the folder of the TeX programs
    QString mapName;              // a plain map name, or ""
    bool disableInSystem = false; // the system configuration enables mapName: disable it there
    bool disableForUser = false;  // it does, but only the user's own maps may change
    bool regenerate = false;      // a copy of updmap.cfg changed
    QStringList paths;            // the family's folders, in removal order
    QString mapPath;              // the map file, or ""
    QString tree;                 // TEXMFLOCAL, whose ls-R is rebuilt after a system removal
};

// In order: disabling the map in the system configuration, or in the user's
// (where updmap-user also regenerates the user's maps), regenerating the font
// maps by method (0 updmap-user with the user's rights, 1 "sudo -H updmap-sys",
// 2 "sudo updmap-sys", others nothing), deleting the folders and the map file
// (privileged for the system), and mktexlsr of the tree for the system.
QList<Step> removalSteps(const StepsInput& input);

// The result of taking a map's lines out of an updmap.cfg.
struct ConfigEdit {
    QByteArray text;
    int removed = 0; // lines taken out
};

// config without the lines that enable or disable mapName: "Map", "MixedMap"
// and their "#! " forms naming exactly that file.
ConfigEdit withoutMapLines(const QByteArray& config, const QString& mapName);

// Whether the output of "updmap-sys --listmaps" shows mapName enabled by a
// configuration file that is neither built in nor in one of the personal trees
// (whose copy the removal edits itself).
bool listedAsEnabled(const QString& listmapsOutput, const QString& mapName,
                     const QStringList& personalTrees);

} // namespace FontRemoval

#pragma once
// Carrying out a family removal: the checks, the save copy as a TDS tree, the
// map's lines taken out of the configuration, the regeneration of the font
// maps, the deletion of the family's folders and map file, and mktexlsr after
// a removal from the system tree.
#include "platform/workfolder.h"
#include "removal/entrycheck.h"

#include <QString>
#include <QStringList>

namespace FontRemoval {

struct Request {
    bool system = false; // removing from TEXMFLOCAL with administrator rights
    QStringList trees;   // the trees visited, in order
    QString supplier;
    QString family;
    QStringList entries;             // the family's folders relative to each tree
    Platform::WorkFolder saveFolder; // the folder "TDS" made for the copy; no path for none
    QString mapName;                 // "" without a map file
    QString mapPath;
};

// Runs the removal. The map is disabled only when TeX would find no map file
// of its name afterwards; when another tree has one, its lines stay and the
// maps are made again from that copy. A personal removal also regenerates the
// user's own maps, when there are any, wherever the method regenerates only
// the system's. Nothing is deleted when a name is not plain, something
// leads out of its tree, another job holds the lock of the user's trees,
// updmap-sys cannot list the maps (whether the system enables the map is
// unknown), the save copy is incomplete or the personal configuration cannot
// be rewritten: the user is told why and "" returned.
// Otherwise returns the closing line of the status text, which says whether
// everything named is gone.
QString removeFamily(const Request& request);

// Copies what was found, and the map file, into saveFolder at the places they
// have in a TDS tree ("fonts/map/dvips/" + supplier for the map); the folders
// "tex/latex/" + family and "fonts/tfm" and "fonts/vf" + supplier/family are
// made even when empty. Each step is taken only while saveFolder is still
// the folder made for it, where it was made (the user is told when it is
// not: Platform::checkedNamedFilePath). Returns what to tell the user when
// it failed; "" when all was copied.
QString saveCopy(const Platform::WorkFolder& saveFolder, const QString& supplier,
                 const QString& family, const QList<FoundEntry>& found, const QString& mapPath,
                 const QString& mapName);

// Takes mapName's lines out of the personal updmap.cfg at configPath when it
// holds any, keeping the former file beside it as "updmap.sav". Returns the
// number of lines taken out, or -1 with error set.
int editPersonalConfig(const QString& configPath, const QString& mapName, QString* error);

} // namespace FontRemoval

#pragma once
// "Install" and "Test" of the fontinst installer: the TDS tree that Make
// built in the work folder is checked against the chosen tree, packed and
// unpacked there (with administrator rights and mktexlsr for the local tree),
// and the family's map is enabled with updmap-sys after a local installation
// with a system-wide update method (in the same hand-over as the unzip and
// mktexlsr), or with updmap-user after a personal one with the personal
// method. Every hand-over is awaited; the first failure is shown and ends the
// step. Nothing is packed, dry-run, unpacked or handed to root from a work
// folder that is no longer the one Process made: it is checked before each of
// these steps, and the user told why the install stopped.
#include "maps/updmapcommand.h"
#include "platform/workfolder.h"
#include "tds/treeinstall.h"

#include <QString>
#include <optional>

class FontinstInstall {
public:
    FontinstInstall(Tds::Tree tree, Platform::WorkFolder workFolder, QString family,
                    Tds::InstallHooks hooks);

    // True after a completed installation.
    bool run();

    // The commands that disable and enable the family's map, and the log line
    // that goes before them; none for a method and tree that enable no map.
    // map is a plain map name. With target (not ""), the folder the tree
    // went into, the map is enabled only when it lies there.
    static std::optional<Module1::MapReenabling> mapCommands(int method, Tds::Tree tree,
                                                             const QString& map,
                                                             const QString& texbin,
                                                             const QString& target = {});

private:
    // Packs the tree and hands its unzip, mktexlsr and the map's enabling
    // over at once; then offers to delete the tree.
    bool installSystem(const Tds::TreeInstall& install);
    // The staged tree's path, for a step that reads it, while the work folder
    // is still the one made; "" after telling the user why not.
    QString stagedTree() const;
    // What a failed packing of the tree says.
    Tds::StatusMessage packFailed() const;
    void offerTdsRemoval();
    // Sets enabling to the map's enabling by method and tree (none for
    // some), of the map only once it lies in target; false, after telling
    // why, when the family names no plain map.
    bool mapEnabling(std::optional<Module1::MapReenabling>* enabling, const QString& target) const;
    // Enables the map of the family that install has put in its place: a
    // stop lets the commands run to their end and sets stopped.
    bool enableMap(const Tds::TreeInstall& install, bool* stopped);

    Tds::Tree m_tree;
    Platform::WorkFolder m_work;
    QString m_tds; // the staged tree's path, for the texts that name it
    QString m_family;
    Tds::InstallHooks m_hooks;
};

// "Test": a sample sheet of the installed family, with the map file found
// below TEXMFVAR's fonts/map/dvips when it is the only one there, else the
// family's own.
void testFontinstFamily(const QString& prefix, const QString& family);

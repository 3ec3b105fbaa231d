#pragma once
// "Install" of the afm2tfm installer: the files "Prepare" left at the top of
// the work folder are sorted into its TDS tree under the supplier and family
// names, a family map already installed stops it, the tree is copied into the
// TeX tree of the destination shown, and the family's map is enabled. Nothing
// is moved, copied or handed to root from a work folder that is no longer the
// one "Prepare" made.
#include "maps/updmapcommand.h"
#include "platform/workfolder.h"
#include "tds/treeinstall.h"

#include <QString>

class Afm2tfmInstall {
public:
    struct Input {
        Platform::WorkFolder work; // the work folder of the last "Prepare"
        QString supplier;          // as typed
        QString family;            // as typed
        // The destination buttons: "System" (TEXMFLOCAL, with administrator
        // rights), "Personal" (TEXMFHOME), "texlive" (TEXMFVAR).
        Tds::Tree tree = Tds::Tree::Personal;
    };

    Afm2tfmInstall(Input input, Module1::UpdmapHooks hooks);
    // Installs; false when a step failed (the user has been told why).
    bool run();

    // The updmap argument: 1 (the preference "method" decides) for the
    // system tree with a system method, else 0 (updmap-user: updmap-sys run
    // as root cannot see a personal tree).
    static int updmapArgument(Tds::Tree tree, int method);
    // The method that enables the map of an install into tree: by
    // updmapArgument with the preference "method".
    static int mapMethod(Tds::Tree tree);

private:
    bool makeFolders();
    bool moveFiles();
    bool checkInstalledMap();
    // Copies the tree tds into a target that needs no administrator rights.
    bool copyTree(const Tds::TreeInstall& install, const QString& tds);

    Input m_in;
    Module1::UpdmapHooks m_hooks;
    QString m_subPath; // "supplier/family", trimmed
    QString m_mapName; // the family without blanks
};

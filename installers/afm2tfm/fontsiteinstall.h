#pragma once
// "Go" of the FontSite window: the selected family's files are gathered from
// the support files and the CD copy into a TDS tree in a new work folder, with
// a map file of the family's own lines of "fs500tex.map"; the tree is packed
// and unpacked into the chosen TeX tree and the map is enabled there (not in
// TEXMFVAR, which is emptied first when the user agrees). Into the local tree
// the unzip, mktexlsr and a system method's updmap go over in one hand-over.
// The work folder is made only in a Documents that no other user may write
// to; nothing is copied or written into it, packed from it or handed to root
// once it is no longer that folder.
#include "installers/afm2tfm/fontsitecatalogue.h"
#include "maps/updmapcommand.h"
#include "platform/workfolder.h"
#include "tds/treeinstall.h"

#include <QString>
#include <QStringList>

class FontSiteInstall {
public:
    struct Input {
        FontSite::Family family;
        QString support; // the support root
        QString typeOne; // the CD copy's "Type 1" folder
        // The target buttons: "texmf-local" (System, with administrator
        // rights), "texmf-home" (Personal), "texmf-var (impermanent)".
        Tds::Tree tree = Tds::Tree::Impermanent;
    };
    enum class Outcome {
        Refused,   // a name from the support files cannot be a folder name
        Declined,  // the user kept TEXMFVAR's files
        NoMap,     // "fs500tex.map" is missing (the window closes)
        Stopped,   // no font files, or the work folder, the map file, the pack or the
                   // unpack failed
        Installed, // unpacked, and the map handed to updmap where one is enabled
    };

    FontSiteInstall(Input input, Module1::UpdmapHooks hooks);
    // Installs; every stop has been told to the user.
    Outcome run();

    // After run(): the work folder (its path "" before one was made) and the
    // names used.
    const Platform::WorkFolder& work() const { return m_work; }
    const FontSite::InstallNames& names() const { return m_names; }

    // The lines of a map whose first three characters are "5" + berry, any case.
    static QStringList familyMapLines(const QStringList& mapLines, const QString& berry);
    // The method that enables the family's map in tree: the preference
    // "method" for the system tree, else the personal way.
    static int mapMethod(Tds::Tree tree);

private:
    bool namesArePlain() const;
    // The CD copy's folders of the family's font files.
    QStringList fontFolders() const;
    // False, after telling the user, when the CD copy holds no font of the family.
    bool hasFontFiles() const;
    bool emptyTexmfvar() const;
    bool makeWorkFolder();
    // False only when the work folder is no longer the one made (the user
    // is told so); a file that could not be copied is told and left out.
    bool copyFiles() const;
    bool writeMap() const;
    // Packs the work folder into its stem.zip.
    bool pack(const Tds::TreeInstall& install, const QString& stem) const;
    // Unpacks the work folder's archive into a target that needs no rights.
    bool unpack(const Tds::TreeInstall& install, const QString& archive) const;

    Input m_in;
    Module1::UpdmapHooks m_hooks;
    FontSite::InstallNames m_names;
    Platform::WorkFolder m_work;
};

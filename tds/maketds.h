#pragma once
// "Make TDS": turns the items dropped on the Install tab into a TDS tree in a
// new work folder: a dropped TDS folder is copied, a ".zip" or ".tgz" archive
// unpacked, anything else sorted by the TDS folder layout. A copied or
// unpacked tree is checked before it is taken; then its map files are
// compared with the installed ones.
#include "platform/workfolder.h"

#include <QString>
#include <QStringList>
#include <functional>

class MakeTds {
public:
    // The most an archive may take unpacked, whatever the free space: 4 GiB.
    static constexpr qint64 kMostUnpacked = qint64(4) << 30;

    struct Input {
        QStringList dropped;            // paths, in the order of the drops
        QString foundry;                // as typed
        QString family;                 // as typed
        Platform::WorkFolder documents; // where the work folder is made
        // The most an archive may take unpacked, whatever the free space;
        // tests make it small.
        qint64 mostUnpacked = kMostUnpacked;
    };
    // The TDS check of the work folder named by its argument; false stops.
    using Check = std::function<bool(const QString& name)>;

    MakeTds(Input input, Check check);

    // Makes the tree; true when it is ready to install. Every failure has been
    // shown to the user. A work folder is made only for what is staged: a
    // dropped TDS, or loose files once the names for their layout are good;
    // never in a documents folder that others may write to, since the tree in
    // it is installed, as root too. Module1::tmpfolder names it; "" when none
    // was made, or a refused or failed unpack removed it.
    bool run();

    // The work folder's path, for texts.
    QString workFolder() const { return m_made.shownPath(); }
    // The work folder as it was made, which "Install" checks before it uses it.
    const Platform::WorkFolder& madeFolder() const { return m_made; }
    // The tree holds no map file and no TFM, fd, PFB, VF or sty file.
    bool notFontTDS() const { return m_notFontTDS; }

private:
    bool makeWorkFolder();
    // A single dropped TDS folder or archive copied or unpacked and checked;
    // NotTds when the drop is to be sorted as loose files.
    enum class Staged { Done, Failed, NotTds };
    Staged stageTds();
    // Copies the folder's contents into the work folder; its links and
    // special files are not copied but noted.
    bool copyTdsFolder(const QString& folder);
    // Unpacks into the work folder; a member that would leave it, a link
    // member, more entries or a size than the free space or mostUnpacked
    // allows, more entries than its members may make, a name deeper than a
    // TDS goes, names that unzip would not write as judged, or the program's
    // failure is refused. Notes a link or special file found in the unpacked
    // tree.
    bool unpack(const QString& archive);
    // Refuses a tree with a link or a special file noted: says which (the
    // first in byte order) and removes the work folder.
    bool acceptTree();
    // Removes the work folder (Module1::tmpfolder no longer names it) and
    // tells why, as a sentence.
    void refuse(const QString& why);

    bool stageLooseFiles();
    bool copyLooseFile(const QString& path, const QString& listed, const QString& suffix);
    // Notes whether the tree in made (the work folder's checked path) holds
    // font material.
    void checkFontMaterial(const QString& made);
    void reportDuplicateMaps() const;

    Input m_input;
    Check m_check;
    Platform::WorkFolder m_made;
    QString m_name;
    QStringList m_maps;    // the tree's map files: listed names, or paths found
    QString m_unsafeEntry; // a link or special file of the staged tree, below it
    bool m_notFontTDS = false;
};

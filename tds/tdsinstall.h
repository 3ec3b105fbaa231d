#pragma once
// "Install" on the Install tab: the tree staged in Module1::tmpfolder is
// checked against the tree of the chosen location (when the user declines to
// overwrite its files, the work folder goes), moved there (packed and
// unpacked when that cannot be: another file system, administrator rights),
// the work folder is offered for deletion when anything is left in it (else
// it is removed), and the maps are enabled after an installation into the
// system or the permanent personal tree.
#include "platform/workfolder.h"
#include "tds/staging.h"
#include "tds/treeinstall.h"

#include <QString>

class TdsInstall {
public:
    // documents holds the work folders; notFontTDS says "Make TDS" found no
    // font material in the tree; made is the work folder "Make TDS" made
    // last, as it was made, which is installed only while it is still that
    // folder; what names what the tree installs for the report of a stop
    // (see installedName).
    TdsInstall(Tds::Tree tree, bool notFontTDS, Platform::WorkFolder documents,
               Platform::WorkFolder made, Tds::InstallHooks hooks, QString what = {});

    // What the tree staged from the dropped items installs, as the report of
    // a stop names it: a dropped folder or archive by its name, loose files
    // by the family (as typed) they were sorted into; "" for no drops.
    static QString installedName(const QStringList& dropped, const QString& family);

    // Installs; true when the tree was installed, false when it stopped (the
    // user has been told why).
    bool run();

    // After run(): what the staged tree held.
    const Module1::StagedContents& staged() const { return m_staged; }
    // After run(): whether the work folder was removed because the user
    // declined to overwrite the target's files (there is nothing left to
    // install).
    bool workFolderRemoved() const { return m_workRemoved; }

private:
    // The tree to install into, with or without administrator rights; false
    // when the user cancelled the choice.
    bool chooseTarget();
    // Into a target that needs administrator rights: the packed tree's unzip,
    // mktexlsr and the map enabling in one hand-over; false when it failed.
    bool installSystem(const Tds::TreeInstall& install, const QString& stem) const;
    // Asks whether to delete the work folder when it still holds anything;
    // removes it when it holds nothing but empty folders.
    void offerDeletion() const;
    // Removes the work folder when Make TDS made it (a work folder in
    // documents), and forgets it.
    void dropWorkFolder();
    // Whether the work folder is the one "Make TDS" made last.
    bool madeByMakeTds() const;
    // The work folder's path for the step about to read it: "", after
    // telling the user, when it is the one "Make TDS" made and another has
    // taken its place, or its owner or modes changed, since.
    QString checkedWork() const;
    // Removes the work folder when Make TDS made it in documents: through
    // its handle when it is the one made last; false when nothing was
    // removed.
    bool removeWork() const;
    // The handle of the work folder: the one "Make TDS" made, or the folder
    // as it is now; no path, after telling the user, when it cannot be held.
    Platform::WorkFolder handle() const;

    Tds::Tree m_tree;
    bool m_notFontTDS;
    Platform::WorkFolder m_documents;
    Platform::WorkFolder m_made;
    Tds::InstallHooks m_hooks;
    QString m_what;
    QString m_work;
    Tds::InstallTarget m_target;
    Module1::StagedContents m_staged;
    bool m_workRemoved = false;
};

#pragma once
// The one way from a tree staged in a work folder to a TeX tree that every
// installer takes: the target as one value, the dry run with the user's
// confirmation, the transfer (a move within one file system, a zip and
// unzip, or a copy), mktexlsr of the target tree, and the map enabling
// (Module1::enableMaps). The texts that differ by installer are passed in;
// the service reaches the user through Ui and its hooks.
#include "maps/updmapcommand.h"
#include "platform/workfolder.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace Tds {

// The trees an installer offers.
enum class Tree { System, Personal, Impermanent, Other };

// Where an installation goes.
struct InstallTarget {
    Tree tree = Tree::Personal;
    QString path;            // "" when there is no such tree
    bool privileged = false; // written with administrator rights
};
// The target for tree in the TeX environment: TEXMFLOCAL with administrator
// rights, TEXMFHOME, TEXMFVAR, or folder for Other.
InstallTarget installTarget(Tree tree, const QString& folder = {});
// installTarget, the folder of Other chosen by the user (starting in
// documents); its path is "" when the user cancelled.
InstallTarget chosenTarget(Tree tree, const QString& documents);
// Whether an installation into tree, whose maps method enables, writes the
// user's trees with the user's own rights, so that the job holds their lock
// (Module1::UserTreesLock): every tree but the system's, which only commands
// with administrator rights write, unless a personal method (updmap-user)
// enables its maps.
bool writesUserTrees(Tree tree, int method);

// A message with a status number between its two parts.
struct StatusMessage {
    QString before;
    QString after;
    QString text(int status) const { return before + QString::number(status) + after; }
};

// What the service needs of the window that runs it.
struct InstallHooks {
    // Replaces the status line's text.
    std::function<void(const QString& text)> status;
    // Shows lines under title; true when the user confirms.
    std::function<bool(const QString& title, const QStringList& lines)> confirm;
    // Runs the main window's refresh cycle.
    std::function<void()> refresh;

    Module1::UpdmapHooks updmap() const { return {status, refresh}; }
};

class TreeInstall {
public:
    // what names what is installed ("the family zpl"), for the report of a
    // stop.
    TreeInstall(InstallTarget target, InstallHooks hooks, QString what = {});
    const InstallTarget& target() const { return m_target; }
    // What is installed where, as the report of a stop names it.
    QString installs() const;
    // Whether the user stopped a pack, unpack, copy or privileged chain of this
    // installation.
    bool stopped() const { return m_stopped; }

    // The dry run of copying source into the target. A clash ends it ("Dry
    // run failed"); the files it would overwrite are listed for the user to
    // confirm. note (when not "") goes to the job log before that. True when
    // the copy may go ahead; declined (when given) says whether the user
    // declined to overwrite.
    bool dryRun(const QString& source, const QString& note = {}, bool* declined = nullptr) const;

    // Packs folder into folder/stem.zip; a failure is told with its status,
    // a stop as one that installed nothing. A staged tree that refusedInstall
    // refuses is not packed, and the user told why.
    bool pack(const QString& folder, const QString& stem, const StatusMessage& failed) const;

    struct UnpackTexts {
        StatusMessage failed;
        QString failedStatus; // the status line after a failure; "" leaves it
        QString noTree;       // told when there is no target folder; "" tells a plain text
    };
    // Unpacks archive (an absolute path, packed by pack from the staged tree
    // in the folder that holds it) in the target, which needs no
    // administrator rights and is made when missing (see copy), and waits
    // for it. (A privileged target takes unpackLines into one hand-over with
    // what follows them.) A staged tree that refusedInstall refuses is not
    // unpacked, and the user told why. A stop before the files were moved
    // into place takes back what was unpacked (false); once they were, the
    // move runs to its end (true): the user is told which (see
    // Module1::stoppedInstallReport).
    bool unpack(const QString& archive, const UnpackTexts& texts) const;

    // Moves the items staged in folder into a target that needs no
    // administrator rights (made when missing, see copy) when it lies in the
    // same file system (mayMove); else packs them into folder/stem.zip and
    // unpacks that. A staged tree that refusedInstall refuses goes nowhere,
    // and the user is told why.
    bool transfer(const QString& folder, const QString& stem, const StatusMessage& packFailed,
                  const UnpackTexts& texts, bool mayMove) const;

    // Copies every item at the top of folder into the target, which needs no
    // administrator rights (a privileged one takes copyLines), merged over
    // what is there. A missing target is made, after the refusals below,
    // with the modes of a tree's folders whatever the umask; the user is told
    // when it cannot be. False when there is no target, it could not be made
    // or the copy failed; the caller tells why. A copy
    // that would write through a link out of the target is refused, and the
    // user told so, before anything is copied; so is a staged tree holding a
    // link or a special file. The staged entries get their modes first
    // (normaliseModes). A stop is told and ends as unpack's does.
    bool copy(const QString& folder) const;

    // The privileged steps that unpack archive (packed from the staged tree
    // in the folder that holds it) in the target, or copy the items at the
    // top of folder into it, and then rebuild its ls-R: for one hand-over
    // with what follows them (see enableMaps and
    // Module1::runPrivilegedChain). archive and folder are named in the
    // job's folder work (see WorkFolder::checkedFilePath), which
    // root checks before it reads (Platform::WorkFolder::rootStep); the
    // archive, learnt here as packed, is checked by root to be that file.
    // They are empty when work is no longer the folder of its handle, the
    // archive is no plain file of the user's or refusedInstall refuses the
    // staged tree, which they say. copySteps
    // gives the staged entries their modes first (normaliseModes).
    Platform::Chain unpackSteps(const Platform::WorkFolder& work, const QString& archive) const;
    Platform::Chain copySteps(const Platform::WorkFolder& work, const QString& folder) const;

    // After an installation into the system tree: when TeX reads personal
    // master maps, which hide the system's, tells the user so and what to
    // do, also on the status line.
    void noteHiddenSystemMaps() const;

    // Enables maps of the given kinds by method through the status and
    // refresh hooks, after the privileged steps of first (see
    // Module1::enableMaps, which tells a stop of them naming installs(), and
    // a stop of the transfer before in the status line);
    // then, for the system tree and a system method, noteHiddenSystemMaps
    // when a map was enabled. A map is enabled only when a file of its name
    // lies in the target.
    // False when those lines failed.
    bool enableMaps(const QStringList& maps, const Module1::StagingFlags& kinds, int method,
                    const Platform::Chain& first = {}) const;

private:
    // Whether the tree staged in folder may not go into the target
    // (refusedInstall); the user is told why.
    bool refused(const QString& folder) const;
    // Whether there is no target (its path is ""); the user is told so with
    // noTree, or a plain text for "".
    bool noTarget(const QString& noTree) const;
    // Whether the target is there to take a tree: a missing one is made
    // (Platform::makeTreeFolder). The user is told when it cannot be made.
    bool targetMade() const;
    // Gives the staged tree's entries their modes (normaliseModes); the user
    // is told of a failure.
    bool modesSet(const QString& folder) const;
    // Tells the user that the job was stopped, and whether the files had been
    // put in place, with what registers them in the target tree.
    void tellStopped(bool placed) const;

    InstallTarget m_target;
    InstallHooks m_hooks;
    QString m_what;
    mutable bool m_stopped = false;
    // The staged tree that the privileged steps built last put into the
    // target, and its archive ("" for a copy).
    mutable QString m_staged;
    mutable QString m_archive;
};

} // namespace Tds

#include "tds/tdsinstall.h"

#include "core/module1.h"
#include "core/usertreeslock.h"
#include "platform/treewalk.h"
#include "platform/ui.h"
#include "tds/stagedtree.h"
#include "tds/tdsarchive.h"
#include "tds/tdslayout.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Whether anything but empty folders lies below folder: what a move into the
// target leaves behind (hidden top-level items, an archive) or a packed tree.
// A folder that cannot be read may hold something.
bool holdsAnything(const QString& folder)
{
    Platform::TreeWalk walk;
    walk.wanted = [](const Platform::WalkEntry& entry) { return !entry.isFolder || entry.isLink; };
    const Platform::WalkResult found = Platform::walkTrees({folder}, walk);
    return !found.paths.isEmpty() || !found.unreadable.isEmpty();
}

} // namespace

TdsInstall::TdsInstall(Tds::Tree tree, bool notFontTDS, Platform::WorkFolder documents,
                       Platform::WorkFolder made, Tds::InstallHooks hooks, QString what)
    : m_tree(tree), m_notFontTDS(notFontTDS), m_documents(std::move(documents)),
      m_made(std::move(made)), m_hooks(std::move(hooks)), m_what(std::move(what))
{}

QString TdsInstall::installedName(const QStringList& dropped, const QString& family)
{
    if (dropped.isEmpty())
        return {};
    const QFileInfo first(dropped.first());
    if (dropped.size() == 1 &&
        (first.isDir() || Tds::archiveKind(first.fileName()) != Tds::ArchiveKind::None))
        return u"the dropped "_s + first.fileName();
    return u"the family "_s + Tds::familyName(family);
}

bool TdsInstall::run()
{
    m_hooks.status({});
    m_work = Module1::tmpfolder;
    if (m_work.isEmpty() || !QFileInfo(m_work).isDir()) {
        Ui::message(u"There is no TDS folder to install"_s);
        return false;
    }
    const QString work = checkedWork();
    if (work.isEmpty())
        return false;
    // Held from before the first write into a tree to the last map step: a
    // job that another one keeps waiting writes nothing.
    const Module1::UserTreesLock lock(
        Tds::writesUserTrees(m_tree, Module1::updmapArgumentMethod(1)), m_hooks.status);
    if (!lock.held())
        return false;
    Tds::removeUpdmapOutput(work);
    m_hooks.status(u"Starting dry run to check for overwritten items."_s);
    if (!chooseTarget())
        return false;
    m_staged = Module1::searchtmp(work);
    const QString stem = QFileInfo(m_work).fileName();
    const Tds::TreeInstall install(m_target, m_hooks, m_what);
    const Tds::StatusMessage packFailed{u"Error zipping "_s + m_work + u". Errorcode="_s, {}};
    bool declined = false;
    if (!install.dryRun(work, u"Map files found:\n"_s + m_staged.maps.join(u'\n'), &declined)) {
        if (declined)
            dropWorkFolder();
        return false;
    }
    // The dry run waited for the user.
    const QString staged = checkedWork();
    if (staged.isEmpty())
        return false;
    if (m_target.privileged) {
        if (!install.pack(staged, stem, packFailed) || !installSystem(install, stem))
            return false;
        // A stopped installation keeps its work folder for the user to look at.
        if (!install.stopped())
            offerDeletion();
        return true;
    }
    if (!install.transfer(staged, stem, packFailed,
                          {{u"Error unzipping "_s + stem + u". Errorcode="_s, {}},
                           u"Aborting due to unzipping error"_s,
                           {}},
                          true))
        return false;
    // Stopped once the files were in their place, the installation still
    // registers them, and the work folder is kept for the user to look at.
    if (!install.stopped()) {
        offerDeletion();
        m_hooks.status(u"Done"_s);
    }
    // Only the system and the permanent personal tree have their maps enabled;
    // the enabling tells a stop (before or during it) in the status line, or
    // its failure.
    if (m_tree == Tds::Tree::Personal)
        install.enableMaps(m_staged.maps, m_staged.kinds, Module1::updmapArgumentMethod(0));
    else if (install.stopped())
        m_hooks.status(u"Stopped once the files were in their place."_s);
    return true;
}

bool TdsInstall::installSystem(const Tds::TreeInstall& install, const QString& stem) const
{
    // The unzip, mktexlsr and a system method's map enabling go over in one
    // hand-over: the user is asked once. The work folder, which holds the
    // archive, is offered for deletion after it.
    m_hooks.status(u"Sending copy commands to shell"_s);
    const Platform::WorkFolder work = handle();
    const Platform::Chain unpack =
        work.isNull() ? Platform::Chain() : install.unpackSteps(work, stem + u".zip"_s);
    return !unpack.isEmpty() && install.enableMaps(m_staged.maps, m_staged.kinds,
                                                   Module1::updmapArgumentMethod(1), unpack);
}

bool TdsInstall::chooseTarget()
{
    m_target = Tds::chosenTarget(m_tree, m_documents.shownPath());
    // The distribution's trees belong to the system's TeX Live packages: a
    // tree without fonts goes to the local tree like any other.
    if (m_tree == Tds::Tree::System && m_notFontTDS)
        Ui::message(u"Your TDS does not seem to be font-related. It will be installed in "
                    "TEXMFLOCAL ("_s +
                    m_target.path +
                    u"), not in the distribution's tree, which the system's TeX Live packages "
                    "own."_s);
    return !m_target.path.isEmpty() || m_tree != Tds::Tree::Other;
}

bool TdsInstall::madeByMakeTds() const
{
    return !m_made.isNull() && QDir::cleanPath(m_work) == QDir::cleanPath(m_made.shownPath());
}

QString TdsInstall::checkedWork() const
{
    return madeByMakeTds() ? m_made.checkedPath() : m_work;
}

Platform::WorkFolder TdsInstall::handle() const
{
    if (madeByMakeTds())
        return m_made;
    QString refusal;
    const Platform::WorkFolder held = Platform::jobParent(m_work, &refusal);
    if (held.isNull())
        Ui::message(!refusal.isEmpty() ? refusal : m_work + u": No such folder."_s);
    return held;
}

void TdsInstall::dropWorkFolder()
{
    // Only a work folder that Make TDS made in Documents; Make TDS makes it
    // anew from the drops.
    if (!removeWork())
        return;
    Module1::tmpfolder.clear();
    m_workRemoved = true;
}

void TdsInstall::offerDeletion() const
{
    // A tree moved into the target leaves only empty folders: there is nothing
    // to keep, and the work folder goes without a question.
    if (!holdsAnything(m_work)) {
        removeWork();
        return;
    }
    if (!Ui::riskyQuestion(u"Delete temporary TDS folder?"_s))
        return;
    if (!removeWork())
        Ui::message(u"The temporary TDS folder "_s + m_work + u" was not deleted."_s);
}

bool TdsInstall::removeWork() const
{
    if (madeByMakeTds())
        return m_made.remove();
    const QString documents = m_documents.checkedPath();
    return !documents.isEmpty() && Tds::removeWorkFolder(m_work, documents);
}

#include "tds/tdsinstall.h"

#include "core/module1.h"
#include "platform/ui.h"
#include "tds/stagedtree.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

TdsInstall::TdsInstall(Tds::Tree tree, bool notFontTDS, QString documents, Tds::InstallHooks hooks)
    : m_tree(tree), m_notFontTDS(notFontTDS), m_documents(std::move(documents)),
      m_hooks(std::move(hooks))
{}

bool TdsInstall::run()
{
    m_hooks.status({});
    m_work = Module1::tmpfolder;
    if (m_work.isEmpty() || !QFileInfo(m_work).isDir()) {
        Ui::message(u"There is no TDS folder to install"_s);
        return false;
    }
    Tds::removeUpdmapOutput(m_work);
    m_hooks.status(u"Starting dry run to check for overwritten items."_s);
    if (!chooseTarget())
        return false;
    m_staged = Module1::searchtmp(m_work);
    const Tds::TreeInstall install(m_target, m_hooks);
    const QString stem = QFileInfo(m_work).fileName();
    const Tds::StatusMessage packFailed{u"Error zipping "_s + m_work + u". Errorcode="_s, {}};
    if (!install.dryRun(m_work, u"Map files found:\n"_s + m_staged.maps.join(u'\n')))
        return false;
    if (m_target.privileged) {
        if (!install.pack(m_work, stem, packFailed) || !installSystem(install, stem))
            return false;
        offerDeletion();
        return true;
    }
    if (!install.transfer(m_work, stem, packFailed,
                          {{u"Error unzipping "_s + stem + u". Errorcode="_s, {}},
                           u"Aborting due to unzipping error"_s,
                           {}},
                          true))
        return false;
    offerDeletion();
    m_hooks.status(u"Done"_s);
    // Only the system and the permanent personal tree have their maps enabled.
    if (m_tree == Tds::Tree::Personal)
        install.enableMaps(m_staged.maps, m_staged.kinds, Module1::updmapArgumentMethod(0));
    return true;
}

bool TdsInstall::installSystem(const Tds::TreeInstall& install, const QString& stem) const
{
    // The unzip, mktexlsr and a system method's map enabling go over in one
    // hand-over: the user is asked once. The work folder, which holds the
    // archive, is offered for deletion after it.
    m_hooks.status(u"Sending copy commands to shell"_s);
    return install.enableMaps(m_staged.maps, m_staged.kinds, Module1::updmapArgumentMethod(1),
                              install.unpackLines(m_work + u'/' + stem + u".zip"_s));
}

bool TdsInstall::chooseTarget()
{
    m_target = Tds::chosenTarget(m_tree, m_documents);
    if (m_tree == Tds::Tree::System && m_notFontTDS &&
        Ui::question(u"Your TDS does not seem to be font-related. Install in TEXMFDIST rather "
                     "than TEXMFLOCAL?"_s))
        m_target.path = Module1::texmfdist;
    return !m_target.path.isEmpty() || m_tree != Tds::Tree::Other;
}

void TdsInstall::offerDeletion() const
{
    if (!Ui::riskyQuestion(u"Delete temporary TDS folder?"_s))
        return;
    if (!Tds::removeWorkFolder(m_work, m_documents))
        Ui::message(u"The temporary TDS folder "_s + m_work + u" was not deleted."_s);
}

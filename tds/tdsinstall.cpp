#include "tds/tdsinstall.h"

#include "core/joblog.h"
#include "core/module1.h"
#include "maps/updmapcommand.h"
#include "platform/ui.h"
#include "tds/stagedmove.h"
#include "tds/stagedtree.h"
#include "tds/staging.h"
#include "tds/tdstransfer.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

TdsInstall::TdsInstall(Location location, bool notFontTDS, QString documents, Hooks hooks)
    : m_location(location), m_notFontTDS(notFontTDS), m_documents(std::move(documents)),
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
    if (!chooseTarget() || !dryRun() || !transfer())
        return false;
    offerDeletion();
    m_hooks.status(u"Done"_s);
    enableMaps();
    return true;
}

bool TdsInstall::chooseTarget()
{
    m_privileged = false;
    switch (m_location) {
    case Location::System:
        m_privileged = true;
        m_target = Module1::texmflocal;
        if (m_notFontTDS && Ui::question(u"Your TDS does not seem to be "
                                         "font-related. Install in TEXMFDIST "
                                         "rather than TEXMFLOCAL?"_s))
            m_target = Module1::texmfdist;
        return true;
    case Location::Personal:
        m_target = Module1::texmfhome;
        return true;
    case Location::Impermanent:
        m_target = Module1::texmfvar;
        return true;
    case Location::Other:
        m_target = Ui::chooseFolder(u"Select target folder for TDS"_s, m_documents);
        return !m_target.isEmpty();
    }
    return false;
}

bool TdsInstall::dryRun()
{
    Module1::searchtmp();
    if (!Module1::dryruncopy(m_work, m_target)) {
        m_hooks.status(u"Dry run failed"_s);
        return false;
    }
    Module1::logs = u"Map files found:\n"_s + Module1::MapsFound.join(u'\n');
    Module1::addtolog();
    if (Module1::overwritten.isEmpty()) {
        m_hooks.status(u"No files will be overwritten"_s);
        return true;
    }
    if (m_hooks.confirmOverwrite(Module1::overwritten))
        return true;
    Ui::message(u"No files were copied"_s);
    m_hooks.status(u"No files installed."_s);
    return false;
}

bool TdsInstall::transfer()
{
    const QString stem = QFileInfo(m_work).fileName();
    // Within one file system the user's own rights move the staged items:
    // nothing is copied twice, and no archive is made.
    if (!m_privileged && Tds::moveStagedTree(m_work, stem, m_target))
        return true;
    if (const int code = Tds::packTree(m_work, stem); code != 0) {
        Ui::message(u"Error zipping "_s + m_work + u". Errorcode="_s + QString::number(code));
        return false;
    }
    const QString archive = m_work + u'/' + stem + u".zip"_s;
    if (m_privileged)
        m_hooks.status(u"Sending copy commands to shell"_s);
    // Both hand-overs return when unzip has ended, with its status.
    const int code = Tds::unpackTree(m_target, archive, m_privileged);
    if (m_privileged)
        m_hooks.status({});
    if (code == 0)
        return true;
    Ui::message(u"Error unzipping "_s + stem + u". Errorcode="_s + QString::number(code));
    m_hooks.status(u"Aborting due to unzipping error"_s);
    return false;
}

void TdsInstall::offerDeletion() const
{
    if (!Ui::riskyQuestion(u"Delete temporary TDS folder?"_s))
        return;
    if (!Tds::removeWorkFolder(m_work, m_documents))
        Ui::message(u"The temporary TDS folder "_s + m_work + u" was not deleted."_s);
}

void TdsInstall::enableMaps() const
{
    if (m_location == Location::System)
        Module1::updmap(1, {m_hooks.status, m_hooks.refresh});
    else if (m_location == Location::Personal)
        Module1::updmap(0, {m_hooks.status, m_hooks.refresh});
}

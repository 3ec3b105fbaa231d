#include "tds/tdsinstall.h"

#include "core/joblog.h"
#include "core/module1.h"
#include "maps/updmapcommand.h"
#include "platform/ui.h"
#include "tds/stagedtree.h"
#include "tds/staging.h"
#include "tds/tdstransfer.h"

#include <QFileInfo>

TdsInstall::TdsInstall(Location location, bool notFontTDS, QString documents, Hooks hooks)
    : m_location(location), m_notFontTDS(notFontTDS), m_documents(std::move(documents)),
      m_hooks(std::move(hooks))
{}

bool TdsInstall::run()
{
    m_hooks.status({});
    m_work = Module1::tmpfolder;
    if (m_work.isEmpty() || !QFileInfo(m_work).isDir()) {
        Ui::message(QStringLiteral("There is no TDS folder to install"));
        return false;
    }
    Tds::removeUpdmapOutput(m_work);
    m_hooks.status(QStringLiteral("Starting dry run to check for overwritten items."));
    if (!chooseTarget() || !dryRun() || !transfer())
        return false;
    offerDeletion();
    m_hooks.status(QStringLiteral("Done"));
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
        if (m_notFontTDS && Ui::question(QStringLiteral("Your TDS does not seem to be "
                                                        "font-related. Install in TEXMFDIST "
                                                        "rather than TEXMFLOCAL?")))
            m_target = Module1::texmfdist;
        return true;
    case Location::Personal:
        m_target = Module1::texmfhome;
        return true;
    case Location::Impermanent:
        m_target = Module1::texmfvar;
        return true;
    case Location::Other:
        m_target = Ui::chooseFolder(QStringLiteral("Select target folder for TDS"), m_documents);
        return !m_target.isEmpty();
    }
    return false;
}

bool TdsInstall::dryRun()
{
    Module1::searchtmp();
    if (!Module1::dryruncopy(m_work, m_target)) {
        m_hooks.status(QStringLiteral("Dry run failed"));
        return false;
    }
    Module1::logs =
        QStringLiteral("Map files found:\n") + Module1::MapsFound.join(QLatin1Char('\n'));
    Module1::addtolog();
    if (Module1::overwritten.isEmpty()) {
        m_hooks.status(QStringLiteral("No files will be overwritten"));
        return true;
    }
    if (m_hooks.confirmOverwrite(Module1::overwritten))
        return true;
    Ui::message(QStringLiteral("No files were copied"));
    m_hooks.status(QStringLiteral("No files installed."));
    return false;
}

bool TdsInstall::transfer()
{
    const QString stem = QFileInfo(m_work).fileName();
    if (const int code = Tds::packTree(m_work, stem); code != 0) {
        Ui::message(QStringLiteral("Error zipping ") + m_work + QStringLiteral(". Errorcode=") +
                    QString::number(code));
        return false;
    }
    const QString archive = m_work + QLatin1Char('/') + stem + QStringLiteral(".zip");
    if (m_privileged)
        m_hooks.status(QStringLiteral("Sending copy commands to shell"));
    // Both hand-overs return when unzip has ended, with its status.
    const int code = Tds::unpackTree(m_target, archive, m_privileged);
    if (m_privileged)
        m_hooks.status({});
    if (code == 0)
        return true;
    Ui::message(QStringLiteral("Error unzipping ") + stem + QStringLiteral(". Errorcode=") +
                QString::number(code));
    m_hooks.status(QStringLiteral("Aborting due to unzipping error"));
    return false;
}

void TdsInstall::offerDeletion() const
{
    if (!Ui::question(QStringLiteral("Delete temporary TDS folder?")))
        return;
    if (!Tds::removeWorkFolder(m_work, m_documents))
        Ui::message(QStringLiteral("The temporary TDS folder ") + m_work +
                    QStringLiteral(" was not deleted."));
}

void TdsInstall::enableMaps() const
{
    if (m_location == Location::System)
        Module1::updmap(1, {m_hooks.status, m_hooks.refresh});
    else if (m_location == Location::Personal)
        Module1::updmap(0, {m_hooks.status, m_hooks.refresh});
}

#include "installers/fontinst/fontinstinstall.h"

#include "catalogue/makesample.h"
#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "maps/updmapcommand.h"
#include "platform/namequery.h"
#include "platform/paths.h"
#include "platform/privileged.h"
#include "platform/shq.h"
#include "platform/ui.h"
#include "tds/staging.h"
#include "tds/tdstransfer.h"
#include "tds/treemovecommands.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

FontinstInstall::FontinstInstall(Location location, QString workFolder, QString family, Hooks hooks)
    : m_location(location), m_work(std::move(workFolder)), m_tds(m_work + u"/TDS"_s),
      m_family(std::move(family)), m_hooks(std::move(hooks))
{}

bool FontinstInstall::run()
{
    m_hooks.status({});
    if (m_work.isEmpty() || !QFileInfo(m_work).isDir()) {
        Ui::message(m_work + u": No such folder."_s);
        return false;
    }
    if (!QFileInfo(m_tds).isDir()) {
        Ui::message(m_tds + u": No such folder."_s);
        return false;
    }
    // The window's own work folder, whatever another tool staged since.
    Module1::tmpfolder = m_work;
    m_hooks.status(u"Starting dry run to check for overwritten items."_s);
    if (!chooseTarget() || !dryRun() || !transfer())
        return false;
    if (m_location == Location::System) {
        offerTdsRemoval();
        if (!runMktexlsr() || !enableMap())
            return false;
        m_hooks.status(u"Installation finished"_s);
    } else {
        if (m_location == Location::Personal && !enableMap())
            return false;
        m_hooks.status(u"Done"_s);
    }
    m_hooks.refresh();
    return true;
}

bool FontinstInstall::chooseTarget()
{
    switch (m_location) {
    case Location::System:
        m_target = Module1::texmflocal;
        return true;
    case Location::Personal:
        m_target = Module1::texmfhome;
        return true;
    case Location::Texlive:
        m_target = Module1::texmfvar;
        return true;
    case Location::Other:
        m_target = Ui::chooseFolder(u"Select target folder for TDS"_s, Platform::documentsFolder());
        return !m_target.isEmpty();
    }
    return false;
}

bool FontinstInstall::dryRun()
{
    Module1::searchtmp();
    if (!Module1::dryruncopy(m_tds, m_target)) {
        m_hooks.status(u"Dry run failed"_s);
        return false;
    }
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

bool FontinstInstall::transfer()
{
    if (const int code = Tds::packTree(m_tds, u"TDS"_s); code != 0) {
        Ui::message(u"Error zipping subfolders of "_s + m_tds + u". Errorcode="_s +
                    QString::number(code));
        return false;
    }
    const bool privileged = m_location == Location::System;
    if (privileged)
        m_hooks.status(u"Sending copy commands to shell"_s);
    const int code = Tds::unpackTree(m_target, m_tds + u"/TDS.zip"_s, privileged);
    if (privileged)
        m_hooks.status({});
    if (code == 0)
        return true;
    Ui::message(u"Error unzipping TDS. Errorcode="_s + QString::number(code));
    m_hooks.status(u"Aborting due to unzipping error"_s);
    return false;
}

void FontinstInstall::offerTdsRemoval()
{
    if (!Ui::riskyQuestion(u"Delete temporary TDS folder?"_s))
        return;
    // Only the tree folder itself, reached through no link.
    const QFileInfo tds(m_tds);
    if (tds.isSymLink() ||
        tds.canonicalFilePath() != QFileInfo(m_work).canonicalFilePath() + u"/TDS"_s ||
        !QDir(m_tds).removeRecursively())
        Ui::message(u"The temporary TDS folder "_s + m_tds + u" was not deleted."_s);
}

bool FontinstInstall::runMktexlsr()
{
    Module1::doSudo(Tds::mktexlsrCommand(m_target));
    if (Module1::sudoStatus == 0)
        return true;
    Ui::message(u"mktexlsr ended with status "_s + QString::number(Module1::sudoStatus) +
                u": the family's map is not enabled."_s);
    return false;
}

bool FontinstInstall::enableMap()
{
    const QString map = Module1::withMapExtension(m_family);
    if (!Module1::isPlainMapName(map)) {
        Ui::message(Module1::refusedMapMessage(map));
        return false;
    }
    const int method = BPrefs::intValue(QString::fromLatin1(PrefKey::method.name));
    const auto enabling = mapCommands(method, m_location, map, Platform::texbin());
    if (!enabling)
        return true;
    Module1::logs = enabling->log;
    Module1::addtolog();
    for (const QString& command : enabling->commands) {
        const HandOverResult result = Privileged::instance().terminal(command);
        if (const QString failure = Module1::handOverFailure(result.outcome); !failure.isEmpty()) {
            Ui::message(failure);
            return false;
        }
        if (result.status != 0) {
            Ui::message(u"The command "_s + command + u" ended with status "_s +
                        QString::number(result.status) + u'.');
            return false;
        }
    }
    return true;
}

std::optional<FontinstInstall::MapCommands> FontinstInstall::mapCommands(int method,
                                                                         Location location,
                                                                         const QString& map,
                                                                         const QString& texbin)
{
    const bool systemMethod = method == 1 || method == 2;
    if (location != (systemMethod ? Location::System : Location::Personal))
        return std::nullopt;
    const Module1::UpdmapMethod way = Module1::updmapMethod(systemMethod ? method : 0, texbin);
    const QString program = way.prefix + way.program;
    const QString shown = method == 1   ? u"sudo -H updmap-sys"_s
                          : method == 2 ? u"sudo updmap-sys"_s
                                        : u"updmap-user"_s;
    return MapCommands{
        u"Running "_s + shown + u" --enable Map="_s + map,
        {program + u" --disable "_s + shq(map), program + u" --enable "_s + shq(u"Map="_s + map)}};
}

void testFontinstFamily(const QString& prefix, const QString& family)
{
    if (family.isEmpty() || prefix.isEmpty()) {
        Ui::message(u"There is no family to test yet: press Make first."_s);
        return;
    }
    // updmap's own output (its "updmap" folder) is no family's map.
    const QString dvips = QFileInfo(Module1::texmfvar + u"/fonts/map/dvips"_s).absoluteFilePath();
    QStringList maps;
    for (const QString& path : Platform::nameQuery({dvips}, u"*.map"_s).paths) {
        if (!path.startsWith(dvips + u"/updmap/"_s))
            maps << QFileInfo(path).fileName();
    }
    if (maps.size() > 1) {
        Ui::message(u"Bailing out---there is more than one map file in texmfvar. Clean out "
                    "texmfvar and start over."_s);
        return;
    }
    Module1::makesample(prefix, family, maps.isEmpty() ? family + u".map"_s : maps.first(), 1);
}

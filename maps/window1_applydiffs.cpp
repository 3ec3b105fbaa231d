// The "Apply diffs" tab: the saved differences recorded in the local tree's
// updmap.cfg and applied to the active one.
#include "core/bprefs.h"
#include "core/mapscan.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "mainwindow/window1.h"
#include "maps/mapdiffs.h"
#include "maps/updmapcommand.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "platform/workfolder.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// The text whose option lines the local configuration keeps: its updmap.cfg,
// or, before there is one, the updmap-local.cfg of older TeX Live releases.
QString oldLocalConfig(const QString& folder)
{
    const QString current = folder + u"/updmap.cfg"_s;
    return MapDiffs::fileText(QFileInfo::exists(current) ? current
                                                         : folder + u"/updmap-local.cfg"_s);
}

// The file updmap reads for the local tree: TEXMFLOCAL/web2c/updmap.cfg.
QString localConfigFile()
{
    return Module1::texmflocal + u"/web2c/updmap.cfg"_s;
}

// Records the entries in the local tree's updmap.cfg through a work copy in
// a job folder of its own and the privileged copy. The program removes the
// folder with the copy once the chain has ended.
void saveLocalConfig(const QList<MapDiffs::MapEntry>& disable,
                     const QList<MapDiffs::MapEntry>& enable)
{
    const QString target = localConfigFile();
    const QString folder = QFileInfo(target).path();
    const QByteArray bytes = MapDiffs::localUpdmapCfg(oldLocalConfig(folder), disable, enable);
    // Named apart, as the copy beside the target is named after it.
    const QString name = u"tmpupdmap-"_s + QUuid::createUuid().toString(QUuid::Id128) + u".cfg"_s;
    const Platform::WorkFolder work =
        Platform::makeDocumentsJobFolder(u"Unable to create a work folder in %1"_s);
    if (work.isNull())
        return;
    QString refusal;
    const std::optional<Platform::WrittenFile> copy =
        Platform::writeRecordedJobFile(work, name, bytes, &refusal);
    if (!copy) {
        Ui::message(refusal);
        work.remove();
        return;
    }
    // Root copies the work copy into the tree only out of the folder checked,
    // once it has checked the copy to be the one written.
    const HandOverResult result = Module1::sudoHandOver(
        MapDiffs::localConfigCommand(work, *copy, Module1::texmflocal, Platform::texbin()));
    work.remove();
    if (result.status == 0)
        return;
    if (const QString refused = work.rootRefusal(result.status, copy->name);
        result.outcome == HandOver::Ran && !refused.isEmpty()) {
        Ui::message(target + u" was not written. "_s + refused);
        return;
    }
    // A stop before the rename left the old file, and the hand-over told it,
    // as it told why commands that never ran did not.
    if (!Module1::ranNoneAndSaidWhy(result) &&
        (result.outcome != HandOver::Stopped || result.stop.committed))
        Ui::message(target + u" may not have been written: the commands ended with status "_s +
                    QString::number(result.status) + u'.');
}

} // namespace

void Window1::connectApplyDiffsTab()
{
    connect(PushButton9, &QPushButton::clicked, this, [this] { PushButton9_Action(); });
    connect(PushButton10, &QPushButton::clicked, this, [this] { PushButton10_Action(); });
}

void Window1::PushButton9_Action()
{
    const QList<MapDiffs::MapEntry> disable =
        checkedMapEntries(MapDiffs::areaLines(TextArea3->toPlainText()));
    const QList<MapDiffs::MapEntry> enable =
        checkedMapEntries(MapDiffs::areaLines(TextArea4->toPlainText()));
    const bool any = !disable.isEmpty() || !enable.isEmpty();
    if (Module1::isadmin && any &&
        Ui::question(u"Save this data to "_s + localConfigFile() + u"?"_s))
        saveLocalConfig(disable, enable);
    if (!Ui::question(u"Apply these to modify the active updmap.cfg?"_s))
        return;
    // The refresh tells the competing pairs of the maps enabled here.
    Module1::noteJobMaps(MapDiffs::entryNames(enable));
    runMapChain(MapDiffs::switchChain(BPrefs::intValue(PrefKey::method.name), disable, enable,
                                      MapDiffs::EnableForm::KindEqualsName, false,
                                      Platform::texbin()));
}

void Window1::PushButton10_Action()
{
    // The local tree's updmap.cfg stands where older releases kept updmap-local.cfg.
    Ui::message(u"If you press Apply, then (i) if you have administrative privileges, you will be "
                "asked if you wish to save the data to "_s +
                localConfigFile() +
                u", for use when updating to the next TeXLive distribution. You will also be "
                "asked if the data should be applied to the active updmap.cfg, possibly enabling "
                "or disabling one or more Map/MixedMap entries, and calling the appropriate "
                "version of updmap/updmap-sys."_s);
}

// The "Apply diffs" tab: the saved differences recorded in the local tree's
// updmap.cfg and applied to the active one.
#include "core/bprefs.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "mainwindow/window1.h"
#include "maps/mapdiffs.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/shq.h"
#include "platform/ui.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

QStringList linesOf(const QPlainTextEdit* area)
{
    return area->toPlainText().replace(u'\r', u'\n').split(u'\n');
}

QString readWhole(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Records the entries in TEXMFLOCAL/web2c/updmap.cfg (the file updmap reads
// for the local tree) through a work copy and the privileged copy, then
// updates the tree's ls-R so that kpathsea finds the file.
void saveLocalConfig(const MapDiffs::ParsedEntries& disable, const MapDiffs::ParsedEntries& enable)
{
    const QString folder = Module1::texmflocal + u"/web2c"_s;
    const QString target = folder + u"/updmap.cfg"_s;
    const QByteArray bytes =
        MapDiffs::localUpdmapCfg(readWhole(target), disable.entries, enable.entries);
    const QString work = Platform::documentsFolder() + u"/tmpupdmap-"_s +
                         QUuid::createUuid().toString(QUuid::Id128) + u".cfg"_s;
    QString error;
    if (!Platform::writeFileAtomically(work, bytes, &error)) {
        Ui::message(u"The file "_s + work + u" could not be written: "_s + error);
        return;
    }
    Module1::doSudo(u"/usr/bin/sudo /bin/mkdir -p "_s + shq(folder) +
                    u"&&/usr/bin/sudo /bin/cp -f "_s + shq(work) + u' ' + shq(target) +
                    u"&&/usr/bin/sudo "_s + shq(Platform::texbin() + u"/mktexlsr"_s) + u' ' +
                    shq(Module1::texmflocal) + u";/bin/rm -f "_s + shq(work));
}

} // namespace

void Window1::connectApplyDiffsTab()
{
    connect(PushButton9, &QPushButton::clicked, this, [this] { PushButton9_Action(); });
    connect(PushButton10, &QPushButton::clicked, this, [this] { PushButton10_Action(); });
}

void Window1::PushButton9_Action()
{
    const QStringList disable = linesOf(TextArea3);
    const QStringList enable = linesOf(TextArea4);
    const MapDiffs::ParsedEntries off = MapDiffs::parseMapLines(disable);
    const MapDiffs::ParsedEntries on = MapDiffs::parseMapLines(enable);
    const bool any = !off.entries.isEmpty() || !on.entries.isEmpty();
    if (Module1::isadmin && any && Ui::question(u"Save this data to updmap-local.cfg?"_s))
        saveLocalConfig(off, on);
    if (!Ui::question(u"Apply these to modify the active updmap.cfg?"_s))
        return;
    runMapChain(MapDiffs::planChain(BPrefs::intValue(PrefKey::method.name), disable, enable,
                                    MapDiffs::EnableForm::KindEqualsName, false,
                                    Platform::texbin()));
}

void Window1::PushButton10_Action()
{
    Ui::message(
        u"If you press Apply, then (i) if you have administrative privileges, you will be asked if "
        "you wish to save the data to updmap-local.cfg, for use when updating to the next TeXLive "
        "distribution. You will also be asked if the data should be applied to the active "
        "updmap.cfg, possibly enabling or disabling one or more Map/MixedMap entries, and calling "
        "the appropriate version of updmap/updmap-sys.\n\nThe data is recorded in the local tree's "
        "web2c/updmap.cfg: TeX Live no longer reads updmap-local.cfg."_s);
}

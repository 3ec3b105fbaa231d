// The "Map" tab's copies of updmap.cfg, the explanation of the master maps,
// the preselection of the "updmap diffs" tab and the check of the basic
// updmap.cfg options.
#include "core/bprefs.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/scancommands.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "mainwindow/window1.h"
#include "maps/updmapcopies.h"
#include "maps/updmapoptions.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/shq.h"
#include "platform/ui.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The warnings about the options read into updmapc; true when one was shown.
bool warnAboutOptions(const std::array<QString, 5>& updmapc)
{
    bool warned = false;
    if (updmapc[0].compare(u"URWkb", Qt::CaseInsensitive) != 0) {
        Ui::message(u"WARNING: Your setting for LW35 in updmap.cfg may not be "
                    "optimal. Usually URWkb is preferred."_s);
        warned = true;
    }
    const bool allTrue = std::all_of(updmapc.begin() + 1, updmapc.end(), [](const QString& v) {
        return v.compare(u"true", Qt::CaseInsensitive) == 0;
    });
    if (!allTrue) {
        Ui::message(u"WARNING: At least one of the boolean options in updmap.cfg "
                    "is set to false. They should in most cases be set to true."_s +
                    u'\n' +
                    u"You may make changes by pressing 'Other updmap settings' on "
                    "the 'updmap diffs' tab."_s);
        warned = true;
    }
    return warned;
}

} // namespace

void Window1::findupdmap()
{
    percfg.clear();
    syscfg.clear();

    // A failed search has been reported by the runner and lists nothing.
    const QString found = Module1::doShell(Module1::kpsewhichFileCommand(u"updmap.cfg"_s, true));
    const QStringList paths = found.isEmpty() ? QStringList() : found.split(u'\n');
    const Module1::UpdmapCopies copies =
        Module1::sortUpdmapCopies(paths, Module1::texmfdict, Module1::distributionTrees());
    addMapRows(Listbox1[1], Module1::copyRows(u'P', copies.personal));
    addMapRows(Listbox1[2], Module1::copyRows(u'S', copies.system));
    percfg = copies.personal.value(0);
    syscfg = copies.system.value(0);

    int localRow = -1;
    const QString local = Module1::texmflocal + u"/web2c/updmap-local.cfg"_s;
    if (!Module1::texmflocal.isEmpty() && QFileInfo::exists(local)) {
        localRow = int(copies.system.size());
        addMapRows(Listbox1[2], Module1::copyRows(u'S', {local}, localRow));
    }

    QList<Module1::MasterMapOrigin> masterMaps;
    for (int row = 0; row < Listbox1[0]->rowCount(); ++row)
        masterMaps << Module1::masterMapOrigin(Listbox1[0]->cell(row, 1));
    StaticText20->setText(Module1::mapTabExplanation(masterMaps, Module1::texliveyear, localRow));

    // Visible means not hidden by the administrator setting: the tab that
    // holds the buttons need not be the one shown.
    QRadioButton* chosen = nullptr;
    if (!RadioButton1[1]->isHidden() && !copies.personal.isEmpty())
        chosen = RadioButton1[1];
    else if (!RadioButton1[0]->isHidden())
        chosen = RadioButton1[0];
    if (chosen) {
        // Compared once on every refresh, also when the choice stays as it
        // was: a change of the maps shows at once.
        {
            const QSignalBlocker quiet(chosen);
            chosen->setChecked(true);
        }
        RadioButton1_Action(chosen);
    }

    const QLatin1StringView ignoreKey = PrefKey::ignoreupdmap.name;
    if (BPrefs::HasKey(ignoreKey)) {
        if (BPrefs::intValue(ignoreKey) != 0)
            return;
    } else {
        BPrefs::setValue(ignoreKey, PrefKey::ignoreupdmap.byDefault);
    }
    UpdmapOpts();
    if (warnAboutOptions(updmapc) &&
        Ui::question(u"Press Yes to avoid checking the updmap.cfg options in future"_s))
        BPrefs::setValue(ignoreKey, 1);
    BPrefs::Save();
}

void Window1::UpdmapOpts()
{
    const bool personal = RadioButton1[1]->isChecked();
    const QString copy = personal ? percfg : syscfg;

    // A copy that is missing or unreadable sets nothing itself; the options
    // then come from updmap as it would run.
    Module1::UpdmapOptions options;
    QFile file(copy);
    if (!copy.isEmpty() && file.open(QIODevice::ReadOnly))
        options = Module1::updmapOptions(QString::fromUtf8(file.readAll()));

    // Keys the copy leaves out take the value updmap uses; a failed run
    // leaves their entries as they were.
    if (Module1::anyMissing(options)) {
        const QString program = personal ? u"updmap-user"_s : u"updmap-sys"_s;
        const QString output =
            Module1::doShellX(Module1::showOptionCommand(shq(Platform::texProgram(program))));
        Module1::fillMissing(options, Module1::showOptionValues(output));
    }
    for (std::size_t i = 0; i < updmapc.size(); ++i) {
        if (options[i])
            updmapc[i] = *options[i];
    }
    updmapcchanged = false;
}

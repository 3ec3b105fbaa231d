// The "updmap diffs" tab: the chosen copy of updmap.cfg against the
// distribution's, the difference files and "Save".
#include "core/bprefs.h"
#include "core/mapscan.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "mainwindow/window1.h"
#include "maps/mapdiffs.h"
#include "maps/updmapcommand.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/ui.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// The lists are joined with this before they go into the text areas, which start a new line at it.
// toPlainText gives line feeds back, so text read from an area never equals a joined list of
// several lines; the lists are compared line by line instead.
const QChar kCr = u'\r';

// The text that tells why the difference file at path was not written.
QString notWritten(const QString& path, const QString& error, bool placeRefused)
{
    return u"The file "_s + path + u" could not be written: "_s + error +
           (placeRefused ? u"\n\nIts path is the one set in Preferences: choose another there, "
                           "in a folder only you may write to."_s
                         : QString());
}

// Writes one difference file, asking before an existing one is replaced. A
// place the writer refuses (a folder others may write to, a link of another
// user's at the name) is told before anything is asked.
void writeDifferenceFile(const QString& pref, const QStringList& lines)
{
    // Two forms of one name: value, as typed in Preferences, is shown in the question, while path,
    // with the home folder filled in, is used for every file access.
    const QString value = BPrefs::textValue(pref);
    const QString path = MapDiffs::expandHome(value, Module1::homedir);
    QString error;
    bool placeRefused = false;
    if (const QString refusal = Platform::atomicWriteRefusal(path, &placeRefused);
        !refusal.isEmpty()) {
        Ui::message(notWritten(path, refusal, placeRefused));
        return;
    }
    // Answering no leaves the old file and ends this write only; the caller goes on with its next
    // steps.
    if (QFileInfo::exists(path) &&
        !Ui::riskyQuestion(u"Overwrite existing file "_s + value + u"?"_s))
        return;
    // The earlier check does not make this write certain, so its failure is reported separately,
    // with its own placeRefused.
    if (!Platform::writeFileAtomically(path, MapDiffs::differenceFile(lines), &error,
                                       &placeRefused))
        Ui::message(notWritten(path, error, placeRefused));
}

} // namespace

void Window1::connectDiffsTab()
{
    for (QRadioButton* button : RadioButton1)
        connect(button, &QRadioButton::toggled, this, [this, button](bool on) {
            // A switch between two exclusive buttons sends toggled twice, once for the button
            // going off; only the one going on may start the comparison.
            if (on)
                RadioButton1_Action(button);
        });
    // Filling the area from code sends textChanged too, so this flag means "edited by the user"
    // only because configs clears it after filling.
    connect(TextArea1, &QPlainTextEdit::textChanged, this, [this] { dirty1 = true; });
    connect(TextArea2, &QPlainTextEdit::textChanged, this, [this] { dirty2 = true; });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    connect(PushButton5, &QPushButton::clicked, this, [this] { PushButton5_Action(); });
    connectApplyDiffsTab();
}

void Window1::RadioButton1_Action(QRadioButton* button)
{
    configs(button == RadioButton1[0] ? 0 : 1);
    update();
}

// Compares the copy chosen by index (0 system, 1 personal) with the distribution and refills the
// areas, dropping unsaved edits in them. A missing copy gives empty lists and areas, not an error.
void Window1::configs(int index)
{
    const QString tree = index == 0 ? u"TEXMFSYSCONFIG"_s : u"TEXMFCONFIG"_s;
    const QString chosen = Module1::texmfdict.value(tree) + u"/web2c/updmap.cfg"_s;
    const bool exists = QFileInfo::exists(chosen);
    if (index == 1)
        Module1::hasPcfg = exists;
    const QStringList lines = exists ? MapDiffs::fileText(chosen).split(u'\n') : QStringList();
    Module1::userconf.clear();
    Module1::usermaps.clear();
    for (const QString& line : lines)
        if (MapDiffs::isMapLine(line)) {
            // The key is case-folded, so lines that differ only in case share one entry here,
            // while usermaps keeps each line as spelled and in file order.
            Module1::userconf.insert(line.toCaseFolded(), QString());
            Module1::usermaps << line;
        }
    // What the copy changes is updmap's own answer (updmap-sys governs the
    // system copy, updmap-user the personal one).
    MapDiffs::Differences d;
    if (exists) {
        // The argument runs opposite to index: the system copy (0) passes 1 and the personal copy
        // (1) passes 0.
        const Module1::MapListing listing = Module1::listMaps(index == 0 ? 1 : 0);
        // A failure is told but does not end the comparison, which goes on with whatever maps the
        // listing holds.
        if (!listing.failure.isEmpty())
            Ui::message(listing.failure);
        d = MapDiffs::copyDifferences(listing.maps, chosen, Module1::mainmaps);
    }
    // These two lists are the baseline: Save hands them to editedMaps with the areas' text to find
    // what was changed.
    Module1::main_user = d.deletions;
    Module1::user_main = d.additions;
    TextArea1->setPlainText(d.deletions.join(kCr));
    TextArea2->setPlainText(d.additions.join(kCr));
    loaddisenable();
    // The flags are cleared last, because the setPlainText calls above have just set them.
    dirty1 = false;
    dirty2 = false;
}

void Window1::loaddisenable()
{
    const auto load = [](const QString& pref) {
        const QString path = MapDiffs::expandHome(BPrefs::textValue(pref), Module1::homedir);
        return MapDiffs::fileText(path).replace(u'\n', kCr);
    };
    TextArea3->setPlainText(load(PrefKey::disablefile.name));
    TextArea4->setPlainText(load(PrefKey::enablefile.name));
}

void Window1::PushButton3_Action()
{
    // Both areas are read before anything else, since a refresh fills them anew.
    const QStringList deletions = MapDiffs::areaLines(TextArea1->toPlainText());
    const QStringList additions = MapDiffs::areaLines(TextArea2->toPlainText());
    const MapDiffs::EditedMaps edited = MapDiffs::editedMaps(
        {Module1::main_user, Module1::user_main}, deletions, dirty1, additions, dirty2);
    // The files are written even when neither list was edited, and a refused or failed write does
    // not stop the map changes below.
    writeDifferenceFile(PrefKey::disablefile.name, deletions);
    writeDifferenceFile(PrefKey::enablefile.name, additions);
    loaddisenable();

    // The personal copy takes method 0 whatever the preference says; a stored 1 counts only while
    // "Personal" is not selected.
    const int method = RadioButton1[1]->isChecked() ? 0 : BPrefs::intValue(PrefKey::method.name);
    const QList<MapDiffs::MapEntry> disable = checkedMapEntries(edited.disable);
    const QList<MapDiffs::MapEntry> enable = checkedMapEntries(edited.enable);
    const Platform::Chain chain =
        MapDiffs::switchChain(method, disable, enable, MapDiffs::EnableForm::KindAndName,
                              updmapcchanged, Platform::texbin());
    // The refresh tells the competing pairs of the maps enabled here.
    Module1::noteJobMaps(MapDiffs::entryNames(enable));
    if (!updmapcchanged) {
        runMapChain(chain);
        return;
    }
    // The options and the maps go over together: one Save, one run of updmap.
    updmapcchanged = false;
    // The lists are refreshed whether or not this succeeds, so the tab shows what the files now
    // hold.
    changeconfigoptions(chain);
    Refresh();
}

QList<MapDiffs::MapEntry> Window1::checkedMapEntries(const QStringList& lines)
{
    // A line that cannot be parsed is told and left out; the remaining entries are still used.
    const MapDiffs::ParsedEntries parsed = MapDiffs::parseMapLines(lines);
    for (const QString& line : parsed.refused)
        Ui::message(MapDiffs::refusedLineMessage(line));
    return parsed.entries;
}

void Window1::runMapChain(const Platform::Chain& chain)
{
    // With nothing to run there is no refresh either, so the text in the areas stays as it is.
    if (chain.isEmpty())
        return;
    Module1::runUpdmapCommands(chain);
    Refresh();
}

void Window1::PushButton5_Action()
{
    Ui::message(u"If you press Save, the two lists above will be saved to files whose names are "
                "set in the preferences, but which default to ~/disable.txt and ~/enable.txt. In "
                "addition, if you have made any changes to either list, those changes will lead "
                "to either enabling or disabling one or more Map/MixedMap entries, and the "
                "appropriate version of updmap/updmap-sys will be called. Changes made using "
                "'Other updmap settings' take effect with 'Save'. You may change "
                "updmap-local.cfg from the next tab."_s);
}

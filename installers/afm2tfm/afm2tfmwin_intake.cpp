// The intake of the afm2tfm installer window: the dropped folder checked,
// its font files listed and paired, the family proposed, and the warnings
// about names already in the TeX trees.
#include "installers/afm2tfm/afm2tfmwin.h"

#include "catalogue/treesearch.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "core/shell.h"
#include "fontnames/fontlookup.h"
#include "fontnames/fonttools.h"
#include "installers/afm2tfm/choosefontfamilydialog.h"
#include "platform/desktop.h"
#include "platform/listbox.h"
#include "platform/ui.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Used twice: when the search finds no font file, and when the scan in listFonts comes back empty.
const QString kNoFonts = u"There are no .afm, .pfb or .pfa files in the folder you dropped."_s;

} // namespace

// An empty fontfolder is what lets Listbox1_DropObject accept a folder, so after a refusal the
// user can drop another one in the same window.
void afm2tfmWin::reset()
{
    fontfolder.clear();
    putAway();
}

// Without rows Checkfields cannot enable Prepare again, so typing in the name fields does not
// bring the steps back.
void afm2tfmWin::putAway()
{
    Listbox1->deleteAllRows();
    for (QPushButton* step : {PushButton2, PushButton3})
        step->setEnabled(false);
}

bool afm2tfmWin::ImportPieces()
{
    if (Module1::searchfolder(fontfolder, u"afm\tpfb\tpfa"_s))
        return true;
    Ui::message(kNoFonts);
    return false;
}

void afm2tfmWin::Listbox1_DropObject(const QStringList& items)
{
    StaticText10->clear();
    // The window that took the drop stays where the user works.
    Desktop::instance().bringToFront(this);
    if (!fontfolder.isEmpty()) {
        // The window keeps its folder; no step of it may run as if it were
        // the one just dropped.
        putAway();
        Ui::message(u"You can't add new items to an existing list---the afm--pfb/a pairs must "
                    "be in a single folder\nFor another folder, close this window and choose "
                    "File > Afm2tfm again."_s);
        return;
    }
    fonts = {};
    fontfamily.clear();
    if (items.isEmpty())
        return;
    // Set before the tests because ImportPieces reads it. Each refusal below clears it again, or
    // the next drop would be turned away as a second folder.
    fontfolder = items.first();
    if (!QFileInfo(fontfolder).isDir()) {
        Ui::message(u"You cannot drop individual files---just a single folder"_s);
        fontfolder.clear();
        return;
    }
    if (!ImportPieces()) {
        fontfolder.clear();
        return;
    }
    if (items.size() > 1) {
        Ui::message(u"You are permitted to drop only a single folder"_s);
        fontfolder.clear();
        return;
    }
    if (!listFonts() || !pairFonts()) {
        reset();
        return;
    }
    // first() needs at least one AFM: listFonts refuses an empty folder, and pairFonts refuses
    // font files that have no AFM. For "pzcmi8a" the supplier is proposed from "p" and the prefix
    // is "pzc".
    TextField1->setText(Module1::proposedSupplier(fonts.afmlist.first().left(1)));
    prefix = fonts.afmlist.first().left(3).toLower();
    chooseFamily();
    // setText does not emit textEdited, so Checkfields has not run and the button is enabled here.
    PushButton2->setEnabled(true);
    // These two only warn, and Prepare stays enabled whatever the user answers. They come last
    // because they read the family field and the prefix set above.
    checkMapName();
    checkFdFiles();
}

bool afm2tfmWin::listFonts()
{
    // Nothing is prepared where no log may be written: the work folder
    // would be refused there too.
    docf = Platform::documents(u"The log cannot be written in %1: it is no folder."_s);
    // The log has to be made before the first addtolog below, which writes the line held in
    // Module1::logs.
    if (docf.isNull() || !Module1::makelogfile(docf))
        return false;
    Module1::logs = u"%%%%%% new program run %%%"_s;
    Module1::addtolog();
    StaticText10->setText(docf.shownPath() + u"/logfile.txt"_s);
    for (const QString& line :
         {QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s),
          u"Dropped font folder "_s + fontfolder, u"%%Looking for afm/pfb/pfa files---"_s}) {
        Module1::logs = line;
        Module1::addtolog();
    }
    Listbox1->deleteAllRows();
    fonts = Afm2tfm::scanFontFolder(fontfolder);
    for (const QString& name : std::as_const(fonts.fontfilename)) {
        const int row = Listbox1->addRow(name);
        QTreeWidgetItem* item = Listbox1->topLevelItem(row);
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        // Qt draws a check box in a cell only once a check state is set, so setting it unchecked
        // is what makes the RAW box appear.
        item->setCheckState(Raw, Qt::Unchecked);
        // Only AFM rows get a size, since prepare() reads its cells from those rows alone; 10 is
        // the usual design size in points.
        if (name.right(4).compare(".afm"_L1, Qt::CaseInsensitive) == 0)
            Listbox1->setCell(row, DesignSize, u"10"_s);
        Module1::logs = name;
        Module1::addtolog();
    }
    Module1::logs = u"%% end of font list"_s;
    Module1::addtolog();
    // Font files only in sub-folders: nothing to take. Font files without
    // any AFM are named by the pairing that follows.
    if (fonts.fontfilename.isEmpty()) {
        Ui::message(kNoFonts);
        return false;
    }
    return true;
}

// Three tests in turn: font files without an AFM, AFMs without a font, and names that do not share
// a prefix. The refusals of one test are all shown before the intake stops, so the user can mend
// them together.
bool afm2tfmWin::pairFonts()
{
    QStringList refusals = Afm2tfm::fontsWithoutMetrics(fonts);
    for (const QString& refusal : std::as_const(refusals))
        Ui::message(refusal);
    if (!refusals.isEmpty())
        return false;
    // Filled between the tests because metricsWithoutFonts needs it. The entries follow afmlist,
    // and Prepare later reads them by the same index to leave installed fonts uncopied.
    instpfb.clear();
    for (const QString& afm : std::as_const(fonts.afmlist))
        instpfb << !Module1::texFilePath(afm + u".pfb"_s).isEmpty();
    refusals = Afm2tfm::metricsWithoutFonts(fonts, instpfb);
    for (const QString& refusal : std::as_const(refusals))
        Ui::message(refusal);
    if (!refusals.isEmpty())
        return false;
    const QString prefixes = Afm2tfm::prefixRefusal(fonts.afmlist);
    if (!prefixes.isEmpty())
        Ui::message(prefixes);
    return prefixes.isEmpty();
}

void afm2tfmWin::chooseFamily()
{
    const Afm2tfm::FamilyNames names = Afm2tfm::readFamilyNames(fonts);
    fontfamily = names.fontfamily;
    fontfamilies = names.fontfamilies;
    if (fontfamilies.size() == 1) {
        TextField2->setText(fontfamilies.first());
        return;
    }
    // Reached with several names or with none. The dialog is modal, so the map name is checked
    // only after it has closed.
    class ChooseFontFamily* chooser = ChooseFontFamily();
    chooser->PopupMenu1->addItems(fontfamilies);
    chooser->PopupMenu1->setCurrentIndex(0);
    Ui::runModal(chooser);
}

// Each new name goes through the test again, so the loop ends with a free name or with Cancel,
// which keeps the name as it was.
void afm2tfmWin::checkMapName()
{
    for (;;) {
        const QString name = TextField2->text().trimmed() + u".map"_s;
        QString taken;
        // The entries are walked because a lookup by key would tell upper from lower case: the
        // family "Zapf" gives "Zapf.map", which must also meet "zapf.map".
        for (auto it = Module1::mapdict.cbegin(); it != Module1::mapdict.cend() && taken.isEmpty();
             ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                taken = it.value();
        }
        if (taken.isEmpty())
            return;
        QInputDialog prompt(this);
        prompt.setWindowTitle(u"Add individual fonts"_s);
        prompt.setLabelText(u"WARNING!! There is already a map file using that name:\n"_s + taken +
                            u"\nChange Font Family Name before dismissing this warning."_s);
        prompt.setTextValue(TextField2->text());
        if (Ui::runModal(&prompt) != QDialog::Accepted)
            return;
        TextField2->setText(prompt.textValue());
    }
}

void afm2tfmWin::checkFdFiles()
{
    // With the prefix "pzc" this looks for "ly1pzc.fd" under LY1 and for "upzc.fd" otherwise. The
    // encoding is the one chosen at the time of the drop; Prepare looks up its own fd name again.
    const QString fd = (ly1() ? u"ly1"_s : u"u"_s) + prefix + u".fd"_s;
    const QStringList found = Module1::kpsewhichx(fd).split(u'\n', Qt::SkipEmptyParts);
    if (!found.isEmpty())
        Ui::message(u"WARNING!! There are existing .fd files that will be overwritten if you "
                    "install:\n"_s +
                    found.join(u'\n'));
}

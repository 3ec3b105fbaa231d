// The math alphabet window's job state: loading a master folder, restoring
// its settings, the resets and the base font.
#include "mathfonts/alphabets/mathalphabetwin.h"

#include "core/joblog.h"
#include "core/module1.h"
#include "core/shell.h"
#include "mathfonts/alphabets/alphabetadjustments.h"
#include "mathfonts/alphabets/alphabetkinds.h"
#include "mathfonts/alphabets/alphabetmetrics.h"
#include "mathfonts/alphabets/alphabetsettings.h"
#include "mathfonts/alphabets/basefont.h"
#include "platform/desktop.h"
#include "platform/listbox.h"
#include "platform/ui.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

void MathAlphabetWin::initwin()
{
    RadioButton1[0]->setChecked(true);
    TextField4->setText(u"50"_s);
}

// Rebuilds the list with one editable row per letter and zeroes columns 1 to 4 of xx to match, so
// cells and numbers start equal. It also turns the spacing controls back on, which a caller that
// wants them off must undo afterwards, as applySpacingOnce does.
void MathAlphabetWin::ClearListbox1()
{
    Listbox1->deleteAllRows();
    for (int row = 0; row < Alphabets::kRows; ++row) {
        QTreeWidgetItem* item = Listbox1->topLevelItem(Listbox1->addRow(Alphabets::rowLetter(row)));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        for (std::size_t k = 1; k <= 4; ++k)
            xx[k][std::size_t(row)] = 0;
    }
    spacingenable(1);
    hasLBentries = false;
}

// Empties the job state but leaves masterfolder and the text of TextField4 alone. The four buttons
// go off here, so a load that stops early leaves them disabled. Both need flags start as true:
// with nothing loaded, the metrics and the pictures count as still to be made.
void MathAlphabetWin::Clearall()
{
    ClearListbox1();
    // The kind first: selecting it proposes names, which are then emptied.
    RadioButton1[0]->setChecked(true);
    RadioButton2[0]->setChecked(true);
    TextField1->clear();
    TextField3->clear();
    TextField2->clear();
    TextArea1->clear();
    for (QPushButton* button : {PushButton1, PushButton2, PushButton3, PushButton4})
        button->setEnabled(false);
    tmpfolder = {};
    ttfm.clear();
    ttfmf.clear();
    needMetrics = true;
    needglyphs = true;
    update();
}

// Only the value 1 enables; any other value disables. The enabled state of TextField4 is itself
// the record that the spacing is still to be applied: runBuild tests it and writeSettings stores
// it.
void MathAlphabetWin::spacingenable(int on)
{
    TextField4->setEnabled(on == 1);
    GroupBox2->setEnabled(on == 1);
}

// Expects masterfolder to be set. PushButton1 is enabled only once the metrics and the settings
// entry have passed their checks.
void MathAlphabetWin::processmaster()
{
    Clearall();
    Listbox2->deleteAllRows();
    Listbox2->addRow(QDir::toNativeSeparators(masterfolder));
    master = MathFonts::MasterFolder::at(masterfolder);
    needglyphs = master.needGlyphs;
    needMetrics = master.needMetrics;
    if (!needMetrics) {
        // Module1::lines is shared by the readers in this class, so each text must be parsed
        // before the next readfile call replaces it.
        Module1::readfile(master.metrics);
        const std::optional<Alphabets::Metrics> metrics = Alphabets::parseMetrics(Module1::lines);
        if (!metrics) {
            Ui::message(u"Bailing out---this does not contain all metrics. Please select a new "
                        "base tfm."_s);
            return;
        }
        gw = metrics->gw;
        leftside = metrics->leftside;
        subpos = metrics->subpos;
        ic = metrics->ic;
    }

    const QFileInfo settings(master.settings);
    if (settings.isDir()) {
        Ui::message(u"A folder named 'settings' interferes with saving the settings file. "
                    "Please delete it and start over"_s);
        Clearall();
        dropMasterFolder();
        return;
    }
    if (settings.exists()) {
        Module1::readfile(master.settings);
        SetFields();
    }
    PushButton1->setEnabled(true);
    // The adjustments go in last, into the rows that Clearall made.
    readAdjustments();
    ready = true;
    // The window that took the drop stays where the user works.
    Desktop::instance().bringToFront(this);
}

// Column 0 holds the letter, so value 0 of a line goes to column 1 and value 3 to column 4. A
// value that is absent leaves its cell as it was. Only the cells are filled; xx follows when
// runBuild reads the list.
void MathAlphabetWin::readAdjustments()
{
    Module1::readfile(master.adjustments);
    for (const MathFonts::AdjustmentLine& line : Alphabets::parseAdjustments(Module1::lines)) {
        for (int cell = 0; cell < 4; ++cell) {
            if (const std::optional<int> value = line.values[std::size_t(cell)])
                Listbox1->setCell(line.row, cell + 1, QString::number(*value));
        }
    }
}

// Reads Module1::lines, so it must directly follow the readfile of the settings. The present field
// texts and ttfm go into the parser as the kept values, and its result is written back over them.
void MathAlphabetWin::SetFields()
{
    Alphabets::Settings kept;
    kept.tfmName = TextField1->text();
    kept.tfmPath = ttfm;
    kept.fontName = TextField2->text();
    kept.styName = TextField3->text();
    kept.spacing = TextField4->text();
    const Alphabets::Settings settings =
        Alphabets::parseSettings(Module1::lines, kept, QFileInfo::exists(master.adjustments));
    TextField1->setText(settings.tfmName);
    ttfmn = settings.tfmName;
    ttfm = settings.tfmPath;
    // The kind before the names: the stored names replace those it proposes.
    RadioButton1[std::size_t(settings.kind)]->setChecked(true);
    TextField2->setText(settings.fontName);
    TextField3->setText(settings.styName);
    TextField4->setText(settings.spacing);
    RadioButton2[std::size_t(settings.spacingMethod)]->setChecked(true);
    spacingenable(settings.spacingActive ? 1 : 0);
    ttfmf = ttfm;
    // A stored path whose file has since gone, or which names a folder, is kept in ttfm but marked
    // invalid, without a message.
    invalidtfm = ttfm.isEmpty() || !QFileInfo(ttfm).isFile();
    const Alphabets::FontFolders folders = Alphabets::fontFolders(ttfm);
    family = folders.family;
    vendor = folders.vendor;
    update();
}

// Works on ttfmn, which the caller must have set. Finding the same path again leaves the need
// flags alone, and so does a first font, when the earlier path was empty. A failed search after a
// valid font also raises both flags, because the empty result differs from the earlier path.
void MathAlphabetWin::Resettfm()
{
    ttfmn = Alphabets::withoutTfmEnding(ttfmn);
    const QString earlier = ttfm;
    ttfm = Alphabets::findBaseTfm(ttfmn);
    // The metrics and pictures of the job were made from the earlier base
    // font: the next "Process" makes them anew (over the files on disk).
    if (!earlier.isEmpty() && ttfm != earlier) {
        needMetrics = true;
        needglyphs = true;
    }
    if (ttfm.isEmpty()) {
        Ui::message(u"You have entered an invalid tfm name"_s);
        ttfmf.clear();
        invalidtfm = true;
        return;
    }
    ttfmf = ttfm;
    invalidtfm = false;
    fromTFMname();
    spacingenable(1);
}

// Asks only when one of the two name fields holds more than blanks. On a refusal the names, family
// and vendor all stay; runBuild derives family and vendor from ttfm again in any case. Otherwise
// both fields receive the same proposal.
void MathAlphabetWin::fromTFMname()
{
    if ((!TextField2->text().trimmed().isEmpty() || !TextField3->text().trimmed().isEmpty()) &&
        !Ui::question(u"You have changed the source tfm.\nAllow program to change new font and "
                      "sty names?"_s))
        return;
    const Alphabets::FontFolders folders = Alphabets::fontFolders(ttfm);
    family = folders.family;
    vendor = folders.vendor;
    TextField2->setText(Alphabets::proposedName(family, kind()));
    TextField3->setText(Alphabets::proposedName(family, kind()));
}

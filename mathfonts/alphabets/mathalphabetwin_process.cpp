// The build of a math alphabet job.
#include "mathfonts/alphabets/mathalphabetwin.h"

#include "mainwindow/statusline.h"
#include "mathfonts/alphabets/alphabetbuild.h"
#include "mathfonts/alphabets/alphabetkinds.h"
#include "mathfonts/alphabets/alphabetpackage.h"
#include "mathfonts/alphabets/alphabetsettings.h"
#include "mathfonts/alphabets/basefont.h"
#include "mathfonts/alphabets/processdriver.h"
#include "mathfonts/buildfiles.h"
#include "mathfonts/cellnumbers.h"
#include "mathfonts/masterfiles.h"
#include "mathfonts/masterfolder.h"
#include "mathfonts/processchain.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/ui.h"

#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// The index of the first checked button, or 0 when none is checked. SetFields uses the same index
// to check the button again.
int spacingMethod(const class MathAlphabetWin& window)
{
    for (int m = 0; m < Alphabets::kSpacingMethods; ++m) {
        if (window.RadioButton2[std::size_t(m)]->isChecked())
            return m;
    }
    return 0;
}

// The glyph list's cells as numbers into xx; true when one is not 0.
bool readGlyphList(class MathAlphabetWin& window)
{
    bool any = false;
    for (std::size_t row = 0; row < std::size_t(Alphabets::kRows); ++row) {
        for (std::size_t k = 1; k <= 4; ++k) {
            // Column 0 is the letter, hence k from 1. A cell reading "12.5" gives 13, and one that
            // starts with no number gives 0. The loop must not stop at the first nonzero cell,
            // because it also brings xx up to date.
            window.xx[k][row] =
                MathFonts::roundedCellNumber(window.Listbox1->cell(int(row), int(k)));
            any = any || window.xx[k][row] != 0;
        }
    }
    return any;
}

// Turns the window's layout around: xx[2][5], column 2 of row 5, becomes adjustments[5][1].
Alphabets::Adjustments adjustmentsOf(const class MathAlphabetWin& window)
{
    Alphabets::Adjustments adjustments{};
    for (std::size_t row = 0; row < std::size_t(Alphabets::kRows); ++row) {
        for (std::size_t k = 1; k <= 4; ++k)
            adjustments[row][k - 1] = window.xx[k][row];
    }
    return adjustments;
}

// The spacing, applied once: afterwards its controls are disabled until
// something enables them again. With adjustments in the list the user
// chooses between them and the spacing.
void applySpacingOnce(class MathAlphabetWin& window)
{
    // hasLBentries must be fresh from readGlyphList. If it is false, the question is skipped and
    // the spacing is applied at once.
    if (!window.hasLBentries || Ui::riskyQuestion(u"Discard adjustments and apply spacing?"_s)) {
        // Clearing also zeroes xx, so the copy taken next starts from zeros and not from the
        // discarded values.
        if (window.hasLBentries)
            window.ClearListbox1();
        Alphabets::Adjustments adjustments = adjustmentsOf(window);
        const Alphabets::Metrics metrics{window.gw, window.leftside, window.subpos, window.ic};
        Alphabets::applySpacing(adjustments, spacingMethod(window),
                                MathFonts::roundedCellNumber(window.TextField4->text()), metrics);
        for (std::size_t row = 0; row < std::size_t(Alphabets::kRows); ++row) {
            for (std::size_t k = 1; k <= 4; ++k) {
                // The result goes into both xx and the cells, since the next build reads the cells
                // back into xx.
                window.xx[k][row] = adjustments[row][k - 1];
                window.Listbox1->setCell(int(row), int(k), QString::number(window.xx[k][row]));
            }
        }
    }
    // Runs on a refusal too: the list is then kept, and later builds do not ask again while the
    // controls stay disabled. It has to come last because ClearListbox1 enables them.
    window.spacingenable(0);
}

// The master folder's "settings", then "adjustments" rotated; "" on
// success, else the message.
QString writeSettings(const class MathAlphabetWin& window, const Alphabets::JobNames& names)
{
    Alphabets::Settings settings;
    settings.tfmName = window.ttfmn;
    settings.tfmPath = window.ttfm;
    settings.fontName = names.fontName;
    settings.styName = names.styName;
    settings.kind = window.kind();
    settings.spacing = window.TextField4->text().trimmed();
    settings.spacingMethod = spacingMethod(window);
    settings.spacingActive = window.TextField4->isEnabled();
    // Checked before anything is written, so refused values leave the files in the master folder
    // untouched.
    if (QString refusal = MathFonts::settingsValuesRefusal(
            {{u"spacing"_s, settings.spacing},
             {u"path of "_s + settings.tfmName, settings.tfmPath}});
        !refusal.isEmpty())
        return refusal;
    const QDir master(window.masterfolder);
    QString problem;
    // The adjustments are rotated only after the settings were written; a failed write leaves them
    // in place.
    if (MathFonts::writeBuildFile(master.filePath(u"settings"_s),
                                  Alphabets::formatSettings(settings), &problem))
        MathFonts::rotateAdjustments(window.masterfolder, &problem);
    return problem;
}

} // namespace

void MathAlphabetWin::PushButton1_Action()
{
    runProcess(u"Error running makeGlyphs"_s);
}

void MathAlphabetWin::runProcess(const QString& glyphsFailure)
{
    // The TeX and picture runs take seconds: the windows paint on meanwhile.
    const Platform::BusyRuns busy(u"Process"_s);
    // Both need flags are passed by reference, so the test after this call sees what the chain
    // left in them.
    Alphabets::pressProcess(TextField1->text(), ttfm, needMetrics, needglyphs,
                            {[this](bool measuring) { return build(measuring); },
                             [this] { return MakeMetrics(); }, [this] { return Makeglyphs(); },
                             glyphsFailure});
    // A measuring build alone is no alphabet to test or install.
    if (needMetrics || needglyphs)
        disarmTestAndInstall();
}

void MathAlphabetWin::disarmTestAndInstall()
{
    PushButton3->setEnabled(false);
    PushButton2->setEnabled(false);
}

// Without metrics the whole chain must run. With them one build is enough, and process() then
// passes false for measuring.
void MathAlphabetWin::buildAfterEdit()
{
    if (needMetrics)
        PushButton1_Action();
    else
        process();
}

bool MathAlphabetWin::process()
{
    // A build takes seconds, also when an editor or the list asks for it: the
    // windows paint on meanwhile.
    const Platform::BusyRuns busy(u"Process"_s);
    return build(needMetrics);
}

// The single way out for runBuild's many early returns, so that each failure gets the unfinished
// mark in the status text.
bool MathAlphabetWin::build(bool measuring)
{
    const bool built = runBuild(measuring);
    if (!built)
        StatusLine(TextArea1).append(u' ' + MathFonts::unfinishedStepMark());
    return built;
}

// The order matters: the names are checked before any file is touched, writeSettings rotates the
// old adjustments before new ones are written, and the list is read before the spacing is applied
// to it.
bool MathAlphabetWin::runBuild(bool measuring)
{
    // Done first, so that a build that stops early leaves Test and Install disabled.
    disarmTestAndInstall();
    TextArea1->setPlainText(u"Running process fontinst"_s);
    const Alphabets::JobNames names{masterfolder, ttfm, ttfmn, TextField2->text().trimmed(),
                                    TextField3->text().trimmed()};
    if (const QString problem = Alphabets::jobProblem(names); !problem.isEmpty()) {
        Ui::message(problem);
        return false;
    }
    if (const QString problem = writeSettings(*this, names); !problem.isEmpty()) {
        Ui::message(problem);
        return false;
    }
    hasLBentries = readGlyphList(*this);
    // A measuring build skips the spacing and leaves its controls enabled, so a later build can
    // still apply it.
    if (!measuring && TextField4->isEnabled())
        applySpacingOnce(*this);
    // Taken after the spacing step, so that the file and the build get the values it may have
    // changed.
    const Alphabets::Adjustments adjustments = adjustmentsOf(*this);
    // The path is looked up again because writeSettings has just rotated the adjustments in this
    // folder.
    master.adjustments = MathFonts::MasterFolder::at(masterfolder).adjustments;
    if (QString problem; !MathFonts::writeBuildFile(
            master.adjustments, Alphabets::formatAdjustments(adjustments), &problem)) {
        Ui::message(problem);
        return false;
    }

    const Alphabets::FontFolders folders = Alphabets::fontFolders(ttfm);
    family = folders.family;
    vendor = folders.vendor;
    const Platform::WorkFolder documents =
        Platform::documents(u"Unable to make a work folder in %1: it is no folder."_s);
    if (documents.isNull())
        return false;
    const Alphabets::BuildOutcome outcome = Alphabets::buildAlphabet(
        {names, documents, kind(), adjustments, measuring, QDate::currentDate()});
    // The work folder is remembered even when the build failed, provided it was made.
    if (!outcome.workFolder.isNull())
        tmpfolder = outcome.workFolder;
    if (!outcome.finished) {
        if (!outcome.message.isEmpty())
            Ui::message(outcome.message);
        return false;
    }
    // A measuring build arrives here too; runProcess disables both buttons again if metrics or
    // pictures are still needed.
    PushButton3->setEnabled(true);
    PushButton2->setEnabled(true);
    dirty = 0;
    TextArea1->setPlainText(TextArea1->toPlainText() + u" ---Finished"_s);
    update();
    return true;
}

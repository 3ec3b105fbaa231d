// The MathTime window's build and measuring: "Process" and the steps it chains.
#include "mathfonts/mathtime/mathtimewin.h"

#include "core/joblog.h"
#include "core/module1.h"
#include "mainwindow/statusline.h"
#include "mathfonts/mathtime/fontgeneration.h"
#include "mathfonts/mathtime/glyphmeasure.h"
#include "mathfonts/mathtime/mathtimebuild.h"
#include "mathfonts/measuringpictures.h"
#include "mathfonts/processchain.h"
#include "platform/atomicfile.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

bool MathtimeWin::process()
{
    // A build takes seconds, also when an editor or the list asks for it: the
    // windows paint on meanwhile.
    const Platform::BusyRuns busy(u"Process"_s);
    // While the letters are still to be measured this counts as a measuring build, which leaves
    // the test, table and install buttons off.
    return build(needMetrics);
}

// Both process() and the chain in pressprocess() come through here, so a failed build ends the
// status line with the same mark whichever way it was started.
bool MathtimeWin::build(bool measuring)
{
    const bool built = runBuild(measuring);
    if (!built)
        StatusLine(TextArea1).append(MathFonts::unfinishedStepMark());
    return built;
}

// Copies the window's fields and lists into a BuildJob, runs it and takes over the results. Only a
// finished build changes berryname and resets dirty; after a failed one pending edits still count,
// so the next double-click in the glyph list builds again.
bool MathtimeWin::runBuild(bool measuring)
{
    // Off before the run begins: after a failure they stay off, as there is no finished package
    // for them to work on.
    for (QPushButton* button : {PushButton3, PushButton6, PushButton7})
        button->setEnabled(false);
    TextArea1->setPlainText(u"Running process fontinst"_s);
    repaint();

    MathTime::BuildJob job;
    job.masterFolder = masterfolder;
    for (int row = 0; row < Listbox2->rowCount(); ++row)
        job.tfmNames << Listbox2->cell(row, 0);
    for (int row = 0; row < MathTime::kGlyphRows; ++row) {
        // Column 0 of the list is left out: table cells 0 to 3 come from list columns 1 to 4.
        for (int cell = 0; cell < 4; ++cell)
            job.table[std::size_t(row)][std::size_t(cell)] = Listbox1->cell(row, cell + 1);
    }
    job.leftText = TextField3->text();
    job.rightText = TextField5->text();
    job.scaleText = TextField4->text();
    job.berryText = TextField1->text();
    job.keepV = CheckBox1[0]->isChecked();
    job.keepW = CheckBox1[1]->isChecked();
    job.keepNumerals = CheckBox2->isChecked();
    job.packageSource = oldstyfile;
    job.measuring = measuring;

    const MathTime::BuildOutcome outcome = MathTime::runBuild(job);
    // The work folder is taken over after a failed build too; a null one leaves the former folder
    // in use.
    if (!outcome.workFolder.isNull())
        tmpfolder = outcome.workFolder;
    if (!outcome.finished) {
        if (!outcome.message.isEmpty())
            Ui::message(outcome.message);
        return false;
    }
    // Taken from the job and not from the field again, so that it names the package just built
    // even if the text has changed since.
    berryname = job.berryText.trimmed();
    dirty = 0;
    // A measuring build, from the plain letters, is nothing to test, show or
    // install: those wait for the build that follows the measurement.
    if (!measuring) {
        for (QPushButton* button : {PushButton3, PushButton6, PushButton7})
            button->setEnabled(true);
    }
    PushButton8->setEnabled(true);
    TextArea1->setPlainText(TextArea1->toPlainText() + u"---Finished"_s);
    update();
    return true;
}

void MathtimeWin::pressprocess()
{
    if (masterfolder.isEmpty())
        return; // "Process" is off without a master folder
    // The TeX and picture runs take seconds: the windows paint on meanwhile.
    const Platform::BusyRuns busy(u"Process"_s);
    MathFonts::runProcessChain(needMetrics, needglyphs,
                               {[this](bool measuring) { return build(measuring); },
                                [this] { return MakeMetrics(); }, [this] { return Makeglyphs(); }});
}

// Writes a two-line TeX file that defines \xxxxxx as the package name and inputs glyphDocument,
// then has it rendered at dpi. For the document "gl" that file is gl.tex. The package name comes
// from berryname, which a finished build sets.
bool MathtimeWin::renderGlyphs(const QString& document, const QString& glyphDocument, int dpi)
{
    const QString text = u"\\def\\xxxxxx{"_s + MathTime::packageName(berryname) + u"}\n\\input "_s +
                         glyphDocument + u'\n';
    // Written and run in only while it is the folder the build made.
    if (!Platform::writeJobFile(tmpfolder, document + u".tex"_s, text.toUtf8()))
        return false;
    return MathFonts::renderPictures(tmpfolder, document, dpi);
}

QStringList MathtimeWin::picturesMade(const QString& work, const QRegularExpression& names)
{
    QStringList pictures = QDir(work).entryList(QDir::Files);
    // The callers anchor their patterns, so the whole name has to match: with gl[0-9]+\.png,
    // gl12.png stays and glt12.png goes.
    pictures.removeIf([&names](const QString& name) { return !names.match(name).hasMatch(); });
    return pictures;
}

bool MathtimeWin::movePictures(const QRegularExpression& names, const QString& folder)
{
    const QString work = tmpfolder.checkedPath();
    if (work.isEmpty())
        return false;
    QString error;
    if (!MathFonts::movePictures(work, picturesMade(work, names), folder, &error)) {
        Ui::message(error);
        return false;
    }
    return true;
}

// The steps are joined by && and stop at the first failure: make "imgs", have a work folder,
// render, move the pictures. needglyphs is cleared only after all of them, so a failure leaves it
// set and the next double-click tries again.
bool MathtimeWin::Makeglyphs()
{
    TextArea1->setPlainText(u"Running Makeglyphs"_s);
    repaint();
    const QString imgs = QDir(masterfolder).filePath(u"imgs"_s);
    static const QRegularExpression pictures(
        QRegularExpression::anchoredPattern(u"gl[0-9]+\\.png"_s));
    // The status line ends with the outcome also when no picture was begun.
    const bool made = MathFonts::makeMasterSubfolder(masterfolder, u"imgs"_s) &&
                      !tmpfolder.isNull() && renderGlyphs(u"gl"_s, u"genzmtglyphs.tex"_s, 1440) &&
                      movePictures(pictures, imgs);
    if (!made) {
        StatusLine(TextArea1).append(MathFonts::unfinishedStepMark());
        return false;
    }
    needglyphs = false;
    return true;
}

bool MathtimeWin::MakeMetrics()
{
    const StatusLine status(TextArea1);
    status.show(u"Running MakeMetrics"_s);
    const bool made = measureGlyphs();
    if (!made)
        status.append(MathFonts::unfinishedStepMark());
    return made;
}

// Renders the measuring sheet, takes page widths from the listing of its pictures, adds the values
// of the two VPL files and writes the result to "metrics". The window's own values are assigned
// last, so a failure at any step leaves them as they were.
bool MathtimeWin::measureGlyphs()
{
    if (!MathFonts::makeMasterSubfolder(masterfolder, u"tmp"_s))
        return false;
    static const QRegularExpression pictures(
        QRegularExpression::anchoredPattern(u"glt[0-9]+\\.png"_s));
    if (tmpfolder.isNull() || !renderGlyphs(u"glt"_s, u"genzmtglyphsB.tex"_s, 7200))
        return false;
    const QString work = tmpfolder.checkedPath();
    if (work.isEmpty())
        return false;
    const std::optional<QByteArray> listing = MathFonts::measuringListing(
        work, picturesMade(work, pictures), QDir(masterfolder).filePath(u"tmp"_s));
    if (!listing)
        return false;
    MathTime::GlyphMetrics metrics;
    // subpos and ic go in first, so whatever the steps below do not set keeps its present value.
    metrics.advance = subpos;
    metrics.italic = ic;
    MathTime::setPictureMetrics(
        MathFonts::pageWidths<MathTime::kMeasuringPages>(QString::fromUtf8(*listing).split(u'\n')),
        metrics);
    const QString p = MathTime::packageName(berryname);
    // Checked again before the VPL files are read, since the pictures were measured in between.
    if (!Platform::checkWorkFolder(tmpfolder))
        return false;
    for (const QString& series : {u"mit"_s, u"mbt"_s}) {
        QFile vpl;
        QString unread;
        // A file that cannot be opened gives empty text, and readVplMetrics then decides on that.
        const QString text = Platform::openJobFile(tmpfolder, p + series + u".vpl"_s,
                                                   Platform::JobFile::Read, &vpl, &unread)
                                 ? QString::fromLatin1(vpl.readAll())
                                 : QString();
        if (!MathTime::readVplMetrics(text, series == u"mbt"_s, metrics)) {
            Ui::message(MathFonts::vplWithoutLetterA(p + series + u".vpl"_s));
            return false;
        }
    }
    if (QString error;
        !Platform::writeFileAtomically(QDir(masterfolder).filePath(u"metrics"_s),
                                       MathTime::formatGlyphMetrics(metrics), &error)) {
        Ui::message(error);
        return false;
    }
    gw = metrics.width;
    leftside = metrics.left;
    subpos = metrics.advance;
    ic = metrics.italic;
    return true;
}

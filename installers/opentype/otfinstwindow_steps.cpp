// The steps after the drop: "Prepare", "Run otfinst" and "Test".
#include "installers/opentype/otfinstwindow.h"

#include "mainwindow/statusline.h"

#include "catalogue/makesample.h"
#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "core/usertreeslock.h"
#include "installers/opentype/fontintake.h"
#include "installers/opentype/otfinstwindow_parts.h"
#include "installers/opentype/otftotfmpath.h"
#include "installers/opentype/runfolders.h"
#include "installers/opentype/scriptpreparation.h"
#include "installers/opentype/supportcheck.h"
#include "installers/opentype/testsheet.h"
#include "installers/opentype/xheightscale.h"
#include "platform/foldersnapshot.h"
#include "platform/privileged.h"
#include "platform/treefolder.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using OtfinstWindowParts::log;

void otfinstWindow::PushButton4_Action()
{
    // Prepare makes or empties the fd/sty folder in TEXMFHOME.
    const StatusLine status(StaticText9);
    const Module1::UserTreesLock lock(true, status.updmapHooks().status);
    if (lock.held() && !prepare())
        status.ended(u"Prepare"_s, false);
}

void otfinstWindow::waitForPrepare()
{
    for (QPushButton* step : {PushButton1, PushButton2, PushButton6})
        step->setEnabled(false);
}

void otfinstWindow::fdFieldChanged()
{
    if (fdFolder.isEmpty())
        return;
    waitForPrepare();
    StaticText9->setText(u"Ready to run 'Prepare'"_s);
}

bool otfinstWindow::prepare()
{
    waitForPrepare();
    // The scripts run it: a wrong path is told now, not as their failure.
    const QString otftotfm = Otfinst::otftotfmProgram(BPrefs::textValue(PrefKey::otftotfm.name));
    if (const QString problem = Otfinst::otftotfmProblem(otftotfm); !problem.isEmpty()) {
        Ui::message(problem);
        return false;
    }
    const QString berry = TextField3->text().trimmed();
    if (berry.size() != 3) {
        Ui::message(
            u"You must provide the 3 character Berry name for this font before proceeding."_s);
        return false;
    }
    log(u"Using Berry name="_s + berry);
    log(u"Using vendor name: "_s + TextField5->text().trimmed());
    fontfamily = TextField2->text().trimmed();
    log(u"Using family name: "_s + fontfamily);
    shortname = Otfinst::shortform(fontfamily);
    if (!checkNames(berry))
        return false;
    const QStringList encodings = Otfinst::encodingList(
        CheckBox1[0]->isChecked(), CheckBox1[1]->isChecked(), CheckBox1[2]->isChecked());
    if (encodings.isEmpty()) {
        Ui::message(u"You must select at least one encoding"_s);
        return false;
    }
    log(u"Using encodings="_s + encodings.join(u','));
    const QString checkedFdFolder = fdFolderOfField();
    if (checkedFdFolder.isEmpty())
        return false;
    // The script folder before the fd/sty folder is made or emptied: a
    // Documents folder that is refused leaves that folder as it was.
    const Platform::WorkFolder scripts = makeScriptFolder(berry);
    if (scripts.isNull())
        return false;
    if (!prepareFdFolder(checkedFdFolder)) {
        scripts.remove();
        return false;
    }
    const int row = Otfinst::findRow(berrytable, fontfamily);
    if (row >= 0)
        berrytable[row].value = berry;
    else
        berrytable << Otfinst::TableRow{fontfamily, berry};
    const Otfinst::CopyValues values{otftotfm,   Otfinst::folderValue(TextField4->text()),
                                     berrytable, TextField5->text().trimmed(),
                                     fontfamily, scaleText()};
    if (!makeScripts(scripts, encodings, values))
        return false;
    // What "Run otfinst" may take back: the folders checked here, not the fields.
    fdFolder = checkedFdFolder;
    writtenFolders = Otfinst::runFolders(fdFolder, Module1::texmfvar, runVendor(), shortname);
    // "Install" and "updmap" wait for the scripts' output: each is offered
    // once the step before it has succeeded.
    PushButton1->setEnabled(true);
    StaticText9->setText(u"Ready to run 'Run otfinst'"_s);
    // Closed and opened again in the script folder: the log is whole on disk.
    Module1::endjoblog();
    Module1::makelogfile(srcfolder);
    return true;
}

Platform::WorkFolder otfinstWindow::makeScriptFolder(const QString& berry)
{
    const Platform::WorkFolder documents =
        Platform::documents(u"Error trying to create a folder in %1: it is no folder."_s);
    if (documents.isNull())
        return {};
    QString refusal;
    const Platform::WorkFolder folder = Otfinst::makeScriptFolder(documents, berry, &refusal);
    if (folder.isNull()) {
        Ui::message(
            !refusal.isEmpty()
                ? refusal
                : u"Error trying to create folder "_s +
                      QDir(documents.shownPath()).filePath(u"otfinst-"_s + berry + u"-NNNN"_s));
        return {};
    }
    return folder;
}

bool otfinstWindow::makeScripts(const Platform::WorkFolder& folder, const QStringList& encodings,
                                const Otfinst::CopyValues& values)
{
    // Made before the fd/sty folder, whose question the user may take time
    // over; logged after its lines.
    const QString path = folder.checkedPath();
    if (path.isEmpty())
        return false;
    log(u"Created folder "_s + path + u" for otfinst scripts"_s);
    QString error;
    const bool written = Otfinst::writeScripts(
        path, {pypieces, berrytable, scaletable}, encodings, values,
        [](qsizetype k) { log(u"Creating otfinst"_s + QString::number(k)); }, &error);
    if (written)
        log(u"Making otfinst* files executable."_s);
    if (!written || !Otfinst::makeScriptsExecutable(path, encodings.size(), &error)) {
        folder.remove();
        Ui::message(u"Could not write the otfinst scripts: "_s + error);
        return false;
    }
    srcfolder = folder;
    encbnd = int(encodings.size()) - 1;
    moveLogTo(srcfolder);
    showLogPlace(srcfolder.shownPath());
    return true;
}

namespace {

// The status line after the user stopped a script.
const QString kRunStopped = u"Stopped: Run otfinst"_s;

} // namespace

void otfinstWindow::PushButton1_Action()
{
    // The scripts write TEXMFVAR and the fd/sty folder, and a failed run
    // takes their files back: one job, whose scripts join its lock.
    const StatusLine status(StaticText9);
    const Module1::UserTreesLock lock(true, status.updmapHooks().status);
    if (lock.held() && !runScripts() && StaticText9->text() != kRunStopped)
        status.ended(u"Run otfinst"_s, false);
}

bool otfinstWindow::runScripts()
{
    installed = false;
    // A link that took the place of a folder on its way since "Prepare" would
    // lead the scripts elsewhere.
    const Otfinst::CheckedFdFolder checked = Otfinst::checkFdFolder(
        QDir(Module1::texmfhome).relativeFilePath(fdFolder), Module1::texmfhome);
    if (checked.path.isEmpty()) {
        Ui::message(checked.refusal);
        return false;
    }
    // The scripts are run from their folder, as root too: only while it is
    // still the folder "Prepare" made, which no one else could write to.
    const QString scripts = srcfolder.checkedPath();
    if (scripts.isEmpty())
        return false;
    StaticText9->setText(u"Running otfinst script(s)"_s);
    repaint();
    const QString shown = fdFolder + u'/';
    log(u"Starting to run all otfinst* files"_s);
    log(u"This should create .fd and .sty files in "_s + shown +
        u" and other font support files in "_s + Module1::texmfvar);
    // A run that does not end whole takes back the files its scripts name
    // as theirs, so that no half family stays installed: only in the folders
    // they write, and only those that were not there before; the vendor's
    // map is put back as it was.
    if (const QString kept = Otfinst::removeWrittenLists(scripts, encbnd); !kept.isEmpty()) {
        Ui::message(u"Could not remove the list of an earlier run: "_s + kept);
        return false;
    }
    const Platform::FolderSnapshot before(writtenFolders);
    // The lists of what the scripts wrote lie in their folder, which is read
    // only while it is still the one "Prepare" made.
    const auto fail = [this, &before, &scripts](const QString& message) {
        const QString replaced = srcfolder.replaced();
        Ui::message(message +
                    (replaced.isEmpty()
                         ? Platform::leftBehindText(Otfinst::takeBackRun(scripts, encbnd, before))
                         : u"\n\n"_s + replaced + u" What the scripts wrote is not taken back."_s));
        return false;
    };
    // Each script has finished when its hand-over returns; the next runs
    // from the folder only while it is still the one checked above.
    for (int k = 0; k <= encbnd; ++k) {
        if (!srcfolder.replaced().isEmpty())
            return fail(u"Bailing out! The script otfinst"_s + QString::number(k) +
                        u" was not run."_s);
        // A stopped script's files are taken back (see above): it may be cut.
        const HandOverResult run = Privileged::instance().terminal(
            Platform::Chain::cut(Otfinst::scriptCommand(scripts, k, fontfolder)));
        if (run.outcome == HandOver::Stopped) {
            StaticText9->setText(kRunStopped);
            return fail(Module1::handOverReport(run));
        }
        const QString failure = Module1::handOverFailure(run);
        if (!failure.isEmpty())
            return fail(u"Bailing out! The script otfinst"_s + QString::number(k) +
                        u" did not run: "_s + failure);
        if (run.status != 0)
            return fail(u"Bailing out! The script otfinst"_s + QString::number(k) +
                        u" ended with status %1."_s.arg(run.status) + scriptEnd(k));
    }
    const QStringList entries = QDir(fdFolder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    const QString fault = Otfinst::checkSupportFiles(entries, shortname, shown);
    if (!fault.isEmpty())
        return fail(fault);
    for (QPushButton* next : {PushButton2, PushButton4, PushButton6})
        next->setEnabled(true);
    StaticText9->setText(u"Ready to run 'Test' or 'Install'"_s);
    repaint();
    return true;
}

QString otfinstWindow::scriptEnd(int k) const
{
    // Read only from the folder "Prepare" made: the failure that reads them
    // tells of one in its place.
    QFile file;
    QString refusal;
    if (!Platform::openJobFile(srcfolder, Otfinst::scriptErrors(k), Platform::JobFile::Read, &file,
                               &refusal))
        return {};
    const QString end = Otfinst::lastLines(file.readAll(), 12);
    return end.isEmpty() ? QString() : u"\n\nThe end of its error output:\n"_s + end;
}

void otfinstWindow::PushButton6_Action()
{
    const Otfinst::SheetArguments sheet = Otfinst::sheetArguments(
        TextField3->text(), TextField4->text(), TextField5->text(), installed, Module1::texmfvar,
        CheckBox1[0]->isChecked(), CheckBox1[1]->isChecked(), CheckBox1[2]->isChecked());
    if (!sheet.error.isEmpty()) {
        Ui::message(sheet.error);
        return;
    }
    Module1::makesample(sheet.berry, sheet.package, sheet.mapfile, sheet.encoding);
}

bool otfinstWindow::checkNames(const QString& berry)
{
    const QString refusal = Otfinst::controlCharacterRefusal(
        {{u"scale factor"_s, TextField1->text()},
         {u"typeface family name"_s, TextField2->text()},
         {u"Berry name"_s, TextField3->text()},
         {u"folder for fd and sty files"_s, TextField4->text()},
         {u"vendor"_s, TextField5->text()},
         {u"otftotfm path of the preferences"_s, BPrefs::textValue(PrefKey::otftotfm.name)}});
    if (!refusal.isEmpty()) {
        Ui::message(refusal);
        return false;
    }
    // A blank vendor leaves the choice to the script.
    QStringList names = {berry, shortname};
    if (const QString vendorName = TextField5->text().trimmed(); !vendorName.isEmpty())
        names << vendorName;
    for (const QString& name : std::as_const(names)) {
        if (!Otfinst::isPlainComponent(name)) {
            Ui::message(Otfinst::notPlainMessage(name));
            return false;
        }
    }
    return true;
}

QString otfinstWindow::fdFolderOfField()
{
    const QString typed = TextField4->text();
    // One "/" between TEXMFHOME and the field, however it was typed.
    QString inHome = typed.trimmed();
    while (inHome.startsWith(u'/'))
        inHome.remove(0, 1);
    inHome.prepend(u'/');
    log(u"Trying to set localfontsdir to "_s + Module1::texmfhome + inHome);
    // Only a folder of a family's own: its files may be emptied here.
    const Otfinst::CheckedFdFolder checked = Otfinst::checkFdFolder(typed, Module1::texmfhome);
    if (checked.path.isEmpty()) {
        log(u"Cannot create folder ${TEXMFHOME}"_s + inHome);
        Ui::message(checked.refusal);
        return {};
    }
    return checked.path;
}

bool otfinstWindow::prepareFdFolder(const QString& folder)
{
    const QString shown = folder + u'/';
    const QDir dir(folder);
    if (!dir.exists()) {
        log(u"Creating localfontsdir"_s);
        // Folders of the tree, readable by its every user whatever the umask.
        if (!Platform::makeTreeFolder(folder)) {
            Ui::message(u"Error trying to create folder "_s + folder);
            return false;
        }
        return true;
    }
    if (dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return true;
    log(u"There are already files in "_s + shown +
        u"\nRemove them so they don't interfere with installation?"_s);
    if (Ui::riskyQuestion(Module1::logs) && !Otfinst::removePlainFiles(folder))
        Ui::message(u"Could not remove every file in "_s + folder);
    return true;
}

void otfinstWindow::moveLogTo(const Platform::WorkFolder& folder)
{
    const QString moved = folder.checkedFilePath(u"logfile.txt"_s);
    if (moved.isEmpty())
        return;
    // Only the log the job wrote moves: what has its name once it was
    // refused is not the job's.
    const bool logged = Module1::logtos != nullptr;
    Module1::endjoblog();
    if (logged && QFileInfo::exists(Module1::logfile))
        QFile::rename(Module1::logfile, moved);
    Module1::makelogfile(folder);
}

void otfinstWindow::showLogPlace(const QString& place)
{
    StaticText10->setText(Module1::logtos ? place : u"none: this job runs without a log"_s);
}

QString otfinstWindow::scaleText()
{
    const QString typed = TextField1->text().trimmed();
    if (typed == u"-1"_s || typed == u"-2"_s) {
        const Otfinst::ScaleFactor factor =
            Otfinst::computeScale(fontfolder, fontfilename, typed == u"-2"_s ? 2 : 1);
        if (factor.text.isEmpty()) {
            Ui::message(u"No scale factor was computed, and 1.0 is used: "_s + factor.error);
            return u"1.0"_s;
        }
        TextField1->setText(factor.text);
        return factor.text;
    }
    if (typed.isEmpty() || typed == u"1"_s || typed == u"1.0"_s || typed == u"1."_s)
        return u"1.0"_s;
    return typed;
}

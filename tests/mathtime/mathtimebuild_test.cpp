// A MathTime build from the window, end to end on the stand-in with psnfss's
// Palatino: the fonts and the package file in a new work folder, the master
// folder's files, a failing fontinst run, substitutes, the mtpro2 imitation,
// and what follows a build: the test sheet, the font tables, the installation.
#include "mathfonts/mathtime/mathtimewin.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "core/shell.h"
#include "core/toolrun.h"
#include "mathfonts/mathtime/packageinstall.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/shq.h"
#include "tds/treemovecommands.h"
#include "tests/core/sandboxtrees.h"
#include "tests/fontnames/mapsandbox.h"
#include "tests/kit/busystop.h"
#include "tests/kit/failingtexprogram.h"
#include "tests/kit/heldtexprogram.h"
#include "tests/kit/mathtimestandin.h"
#include "tests/kit/recorders.h"
#include "tests/kit/screenshot.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/stallingtexprogram.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"
#include "tests/kit/treelisting.h"
#include "tests/kit/umask.h"
#include "tests/kit/unsafeparent.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the thread tid of this process waits in the opening of a pipe for
// the other end to be opened.
bool waitsForAPipe(pid_t tid)
{
    QFile wchan("/proc/self/task/" + QString::number(tid) + "/wchan");
    return wchan.open(QIODevice::ReadOnly) && wchan.readAll() == "wait_for_partner";
}

class MathtimeBuildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString texmf = MathTimeStandIn::sandboxTexmfHome();
        ASSERT_TRUE(texmf.startsWith(sandbox.root()));
        ASSERT_TRUE(MathTimeStandIn::install(texmf));
        ASSERT_TRUE(MathTimeStandIn::installSupportTree(texmf));
        standInMetrics = texmf + "/tex/fontinst/kernwick-standin/mt2mitx.pl";
        ASSERT_TRUE(QFile::exists(standInMetrics));
        master = sandbox.root() + "/jobs/master";
        ASSERT_TRUE(QDir().mkpath(master));
        window = MathtimeWin();
        ASSERT_TRUE(window);
        window->Listbox2_DropObject({master});
        window->TextField1->setText(" ppl ");
        ui.answerYes();
        window->PushButton4_Action();
        ASSERT_EQ(window->Listbox2->rowCount(), 3);
        window->Listbox1->setCell(0, 1, "-15");
        window->Listbox1->setCell(0, 4, "20");
        ui.texts.clear();
    }
    void TearDown() override
    {
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    MapSandbox sandbox; // the x-heights are traced through its pdftex.map
    SandboxTrees trees;
    ScriptedUi ui;
    QPointer<class MathtimeWin> window;
    QString master;
    QString standInMetrics;
};

TEST_F(MathtimeBuildTest, MakesTheFontsAndThePackageAndKeepsTheJobInTheMasterFolder)
{
    window->needMetrics = false; // a build with the adjustments
    window->process();
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running process fontinst---Finished");
    EXPECT_EQ(window->dirty, 0);
    // The steps that follow a build are offered.
    for (const QPushButton* button :
         {window->PushButton3, window->PushButton6, window->PushButton7, window->PushButton8})
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    const QString work = window->tmpfolder.shownPath();
    ASSERT_TRUE(work.startsWith(sandbox.documents() + "/tmp")) << work.toStdString();
    for (const char* file : {"zpplmtmit.vf", "zpplmtmit.tfm", "zpplmtmbt.vf", "zpplmtmbt.tfm",
                             "zpplmt.sty", "zmt2ppl-drv.tex", "adjustmentsI.mtx"})
        EXPECT_TRUE(QFile::exists(work + '/' + file)) << file;
    EXPECT_TRUE(readAll(work + "/zmt2ppl-drv.tex").contains(",adjustmentsI}"));
    const QByteArray package = readAll(work + "/zpplmt.sty");
    EXPECT_TRUE(package.contains("\\ProvidesPackage{zpplmt}\n"));
    EXPECT_TRUE(package.contains("] wtmmb}{}\n")) << "the stand-in is the Lite set";

    const QByteArray settings = readAll(master + "/settings");
    EXPECT_TRUE(settings.startsWith("+v\n+w\nletterspacing=0,0\ntextfamily=ppl\nscale=\n"
                                    "ti=pplri9e\ntr=pplr9e\nb=pplb9e\ntif="))
        << settings.toStdString();
    const QByteArray first = readAll(master + "/adjustments");
    EXPECT_TRUE(first.startsWith("A:-15:::20\nB::::\n")) << first.toStdString();
    EXPECT_FALSE(QFile::exists(master + "/adjustments-old"));

    window->Listbox1->setCell(1, 2, "7");
    window->process();
    EXPECT_EQ(readAll(master + "/adjustments-old"), first);
    EXPECT_TRUE(readAll(master + "/adjustments").startsWith("A:-15:::20\nB::7::\n"));
    EXPECT_NE(window->tmpfolder.shownPath(), work) << "a new work folder for every build";
}

TEST_F(MathtimeBuildTest, ALinkInTheMasterFolderStopsTheBuildAndNothingOutsideChanges)
{
    const QString outside = sandbox.root() + "/jobs/elsewhere";
    const struct {
        const char* link;
        bool toFolder;
    } cases[] = {{"settings", false}, {"adjustments", false}, {"adjustments-old", false},
                 {"imgs", true},      {"tmp", true},          {"imgs/gl1.png", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        ASSERT_TRUE(writeFile(outside + "/target", "the user's own file\n"));
        const QString link = master + '/' + c.link;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
        ASSERT_TRUE(QFile::link(c.toFolder ? outside : outside + "/target", link));
        const QStringList before = treeListing(sandbox.root(), {master});
        ui.texts.clear();
        window->process();
        EXPECT_EQ(ui.texts.size(), 1);
        EXPECT_TRUE(ui.texts.value(0).contains(link)) << ui.texts.join('\n').toStdString();
        EXPECT_EQ(treeListing(sandbox.root(), {master}), before);
        EXPECT_EQ(window->TextArea1->toPlainText(), "Running process fontinst---FAILED");
        ASSERT_TRUE(QFile::remove(link));
    }
}

TEST_F(MathtimeBuildTest, AScaleHoldingAControlCharacterIsRefusedBeforeTheSettingsAreWritten)
{
    ASSERT_TRUE(writeFile(master + "/settings", "the last build's\n"));
    for (const QString& scale :
         {QString("1.1\ntouch PWNED"), QString("1\t1"), QString("1.1") + QChar(0) + "2"}) {
        SCOPED_TRACE(scale.toStdString());
        ui.texts.clear();
        window->TextField4->setText(scale);
        window->process();
        EXPECT_EQ(ui.texts, QStringList{"The scale may not hold a control character (a NUL, a "
                                        "line feed, a tab...): it is written into the settings "
                                        "file of the master folder."});
        EXPECT_EQ(readAll(master + "/settings"), "the last build's\n");
        EXPECT_TRUE(window->tmpfolder.isNull()) << "no work folder";
    }
}

TEST_F(MathtimeBuildTest, AFailingFontinstRunLeavesTheButtonsOffAndTheJobDirty)
{
    ASSERT_TRUE(QFile::remove(standInMetrics));            // fontinst cannot read mt2mitx
    ui.onModal([](QDialog* dialog) { dialog->reject(); }); // the failed command's report
    window->process();
    EXPECT_EQ(ui.pendingAnswers(), 0) << "the failed command is reported";
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running process fontinst---FAILED");
    EXPECT_EQ(window->dirty, 1);
    saveScreenshot(window, "failure-mathtime-process");
    for (const QPushButton* button :
         {window->PushButton3, window->PushButton6, window->PushButton7})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    EXPECT_FALSE(QFile::exists(window->tmpfolder.shownPath() + "/zpplmt.sty"));
}

// For as long as it lives, KERNWICK_TEXBIN names a folder where every TeX
// program is a link to the real one but kpsewhich, a script that logs each
// lookup and runs the real one, save for a lookup of stalled: that one marks
// its start and waits until it is stopped.
class StallingKpsewhich {
public:
    StallingKpsewhich(const QString& folder, const QString& stalled)
        : m_log(folder + "/lookups"), m_mark(folder + "/stalled")
    {
        const QString real = Platform::texbin();
        const QString bin = folder + "/bin";
        EXPECT_TRUE(QDir().mkpath(bin));
        for (const QString& name : QDir(real).entryList(QDir::Files | QDir::System)) {
            if (name != "kpsewhich")
                QFile::link(real + "/" + name, bin + "/" + name);
        }
        const QString script = "#!/bin/sh\necho \"$*\" >>" + shq(m_log) + "\ncase \" $* \" in *' " +
                               stalled + " '*) : >" + shq(m_mark) +
                               "; exec sleep 300;; esac\nexec " + shq(real + "/kpsewhich") +
                               " \"$@\"\n";
        EXPECT_TRUE(writeFile(bin + "/kpsewhich", script.toLocal8Bit()));
        QFile::setPermissions(bin + "/kpsewhich", QFile::ReadOwner | QFile::ExeOwner);
        qputenv("KERNWICK_TEXBIN", bin.toLocal8Bit());
    }
    ~StallingKpsewhich() { qunsetenv("KERNWICK_TEXBIN"); }
    StallingKpsewhich(const StallingKpsewhich&) = delete;
    StallingKpsewhich& operator=(const StallingKpsewhich&) = delete;

    bool stalled() const { return QFile::exists(m_mark); }
    QStringList lookups() const
    {
        return QString::fromLocal8Bit(readAll(m_log)).split('\n', Qt::SkipEmptyParts);
    }

private:
    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString m_log, m_mark;
};

// "Stop" in the busy window while the x-height of a text font is traced (the
// lookup of its raw font, for the italic and for the bold): the build ends
// there, quietly. Nothing is looked up or made after the stop, no failure is
// told, and the window says once that the build was stopped.
TEST_F(MathtimeBuildTest, AStoppedBuildEndsQuietlyAndSaysStoppedOnce)
{
    window->needMetrics = false;
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("KERNWICK_TEXBIN"));
    for (const QString font : {"pplri8r.tfm", "pplb8r.tfm"}) {
        SCOPED_TRACE(font.toStdString());
        const StallingKpsewhich kpsewhich(sandbox.root() + "/stall-" + font, font);
        StopPresser presser([&kpsewhich] { return kpsewhich.stalled(); });
        ui.texts.clear();
        EXPECT_FALSE(window->process());
        EXPECT_TRUE(presser.pressedDuring().contains(font))
            << presser.pressedDuring().toStdString();
        EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
        EXPECT_EQ(window->TextArea1->toPlainText(), "Running process fontinst---Stopped");
        ASSERT_FALSE(kpsewhich.lookups().isEmpty());
        EXPECT_TRUE(kpsewhich.lookups().last().contains(font))
            << "looked up after the stop: " << kpsewhich.lookups().last().toStdString();
        EXPECT_TRUE(QDir(window->tmpfolder.shownPath()).entryList({"*.pl"}, QDir::Files).isEmpty());
        for (const QPushButton* button :
             {window->PushButton3, window->PushButton6, window->PushButton7})
            EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        QCoreApplication::processEvents(); // the busy window goes
    }
}

// A measurement that fails inside "Process" (the master folder's "tmp" is a
// file) is told, and the status line ends with the failure, not with the
// measuring build's "---Finished".
TEST_F(MathtimeBuildTest, AFailedMeasurementEndsTheStatusWithFailed)
{
    ASSERT_TRUE(writeFile(master + "/tmp", "a file"));
    window->pressprocess();
    EXPECT_EQ(ui.texts,
              QStringList({"Unable to create folder named tmp in your master folder: " + master,
                           "Error running makeMetrics"}));
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running MakeMetrics---FAILED");
    saveScreenshot(window, "failure-mathtime-measurement");
    EXPECT_TRUE(window->needMetrics);
    EXPECT_TRUE(window->needglyphs);
}

// Pictures that cannot be made inside "Process" (the master folder's "imgs"
// is a file): one box, the chain's text first and the step's report after
// it; the metrics stay made, the full build does not run.
TEST_F(MathtimeBuildTest, FailedPicturesAreToldInOneBox)
{
    ASSERT_TRUE(writeFile(master + "/imgs", "a file"));
    window->pressprocess();
    EXPECT_EQ(ui.texts, QStringList{"Error running makeGlyphs\nUnable to create folder named imgs "
                                    "in your master folder: " +
                                    master});
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running Makeglyphs---FAILED");
    EXPECT_FALSE(window->needMetrics);
    EXPECT_TRUE(window->needglyphs);
    EXPECT_FALSE(
        readAll(window->tmpfolder.shownPath() + "/zmt2ppl-drv.tex").contains(",adjustmentsI}"))
        << "the measuring build is the last";
}

// The pictures' step inside "Process" failing (dvipng fails), and stopped
// from the busy window during it: the status line says which, and Table,
// Test and Install stay off as before any build; the measuring build before
// the step, from the plain letters, is nothing to show, test or install.
TEST_F(MathtimeBuildTest, AFailedOrStoppedPictureStepLeavesTableTestAndInstallOff)
{
    window->needMetrics = false;
    const struct {
        const char* what;
        bool stalls; // dvipng stalls until stopped, else it fails
        QString status;
        QString firstText; // by prefix
    } cases[] = {
        {"failed", false, "Running Makeglyphs---FAILED", "Error running makeGlyphs"},
        {"stopped", true, "Running Makeglyphs---Stopped", "Stopped: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString bin = sandbox.root() + "/bin-" + c.what;
        std::optional<StallingTexProgram> stalling;
        std::optional<FailingTexProgram> failing;
        if (c.stalls)
            stalling.emplace(bin, "dvipng");
        else
            failing.emplace(bin, "dvipng");
        const StopPresser presser([&stalling] { return stalling && stalling->stalled(); });
        ui.onModal([](QDialog* dialog) { dialog->reject(); }); // the failed run's report
        ui.texts.clear();
        window->pressprocess();
        QCoreApplication::processEvents(); // the busy window goes
        EXPECT_EQ(window->TextArea1->toPlainText(), c.status);
        ASSERT_FALSE(ui.texts.isEmpty());
        EXPECT_TRUE(ui.texts.first().startsWith(c.firstText)) << ui.texts.join('\n').toStdString();
        EXPECT_TRUE(window->needglyphs);
        for (const QPushButton* button :
             {window->PushButton3, window->PushButton6, window->PushButton7})
            EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        ui.forgetModalHandlers();
    }
}

TEST_F(MathtimeBuildTest, ProcessMeasuresAndRendersOnceThenBuildsWithTheAdjustments)
{
    ASSERT_TRUE(window->needMetrics && window->needglyphs); // after "OK"
    window->pressprocess();
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    EXPECT_FALSE(window->needMetrics);
    EXPECT_FALSE(window->needglyphs);
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running process fontinst---Finished");
    EXPECT_TRUE(
        readAll(window->tmpfolder.shownPath() + "/zmt2ppl-drv.tex").contains(",adjustmentsI}"))
        << "the last build names the adjustments";

    const QStringList glyphs = QDir(master + "/imgs").entryList({"gl*.png"}, QDir::Files);
    EXPECT_EQ(glyphs.size(), 106);
    EXPECT_TRUE(glyphs.contains("gl106.png"));
    const QStringList measuring = QDir(master + "/tmp").entryList({"glt*.png"}, QDir::Files);
    EXPECT_EQ(measuring.size(), 212);
    const QList<QByteArray> listing = readAll(master + "/tmp/lst.txt").split('\n');
    EXPECT_EQ(listing.size(), 213);
    EXPECT_TRUE(listing.first().startsWith("glt1.png: PNG image data, "))
        << listing.first().toStdString();
    const QList<QByteArray> metrics = readAll(master + "/metrics").trimmed().split('\n');
    ASSERT_EQ(metrics.size(), 106);
    // pplri9e's A advances 722 and has no italic correction; the measuring
    // build carries no adjustment.
    EXPECT_TRUE(metrics.first().endsWith(" 722 0")) << metrics.first().toStdString();
    EXPECT_EQ(window->subpos[0], 722);
    EXPECT_GT(window->gw[0], 600);
}

TEST_F(MathtimeBuildTest, AFailedMeasuringBuildStopsTheChain)
{
    ASSERT_TRUE(QFile::remove(standInMetrics));
    ui.onModal([](QDialog* dialog) { dialog->reject(); });
    window->pressprocess();
    EXPECT_EQ(ui.pendingAnswers(), 0);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    EXPECT_TRUE(window->needMetrics && window->needglyphs);
    EXPECT_FALSE(QFile::exists(master + "/metrics"));
    EXPECT_FALSE(QFile::exists(master + "/imgs"));
}

TEST_F(MathtimeBuildTest, TheTextFontListMustHoldThreeNames)
{
    window->Listbox2->deleteAllRows();
    window->Listbox2->addRow("pplri8t");
    window->process();
    EXPECT_EQ(ui.texts.last(),
              "You need to have 3 tfm names (sans .tfm)---italic, roman and bold roman");
    EXPECT_FALSE(QFile::exists(master + "/settings"));
    EXPECT_TRUE(window->tmpfolder.isNull());

    // Without a master folder nothing is written anywhere.
    ui.answerYes();
    window->PushButton4_Action();
    window->masterfolder.clear();
    window->process();
    EXPECT_EQ(ui.texts.last(), "Drag a master folder to the window first.");
    EXPECT_TRUE(window->tmpfolder.isNull());
}

TEST_F(MathtimeBuildTest, SubstitutesJoinTheDriverAndAnUnknownOneStopsTheBuild)
{
    window->needMetrics = false;
    ASSERT_TRUE(writeFile(master + "/subs", "ptmri8t\n0 21 47\n"));
    EXPECT_TRUE(window->process());
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    const QByteArray driver = readAll(window->tmpfolder.shownPath() + "/zmt2ppl-drv.tex");
    EXPECT_TRUE(driver.contains("\\metrics \\unsetglyph{V} \\unsetglyph{v},%\nptmri8t encoding "
                                "t1 scaled "))
        << driver.toStdString();
    EXPECT_TRUE(QFile::exists(window->tmpfolder.shownPath() + "/ptmri8t.pl"));
    EXPECT_TRUE(QFile::exists(window->tmpfolder.shownPath() + "/zpplmtmit.vf"));

    ASSERT_TRUE(writeFile(master + "/subs", "nosuchsubst\n0 21\n"));
    window->dirty = 1;
    EXPECT_FALSE(window->process());
    ASSERT_FALSE(ui.texts.isEmpty());
    EXPECT_EQ(ui.texts.last(), "One or more of the substitute tfm names was not found in TeX "
                               "trees. Cannot proceed.");
    EXPECT_EQ(window->dirty, 1);
    EXPECT_FALSE(window->PushButton7->isEnabled());

    // A hand-made file naming what TeX would read as commands stops the build.
    ASSERT_TRUE(writeFile(master + "/subs", "ptm}\\input{x\n0 21\n"));
    ui.texts.clear();
    EXPECT_FALSE(window->process());
    EXPECT_EQ(ui.texts, QStringList{"A substitute tfm name may hold only letters, digits and "
                                    ". _ + -: ptm}\\input{x"});
    EXPECT_FALSE(QFile::exists(window->tmpfolder.shownPath() + "/zmt2ppl-drv.tex"));
}

TEST_F(MathtimeBuildTest, TheImitationFillsTheTableFromTheMetricsAndBuilds)
{
    // Measured metrics in place: the text glyphs equal the mtpro2 glyphs but
    // in rows 0 and 105.
    window->needMetrics = window->needglyphs = false;
    window->gw = window->mt2gw;
    window->leftside = window->mt2leftside;
    window->subpos = window->mt2sub;
    window->ic = window->mt2ic;
    window->leftside[0] -= 15;
    window->gw[0] += 30;
    window->subpos[0] += 20;
    window->ic[105] += 7;
    window->TextField3->setText("50");
    ui.answerYes();
    window->PushButton8_Action();
    EXPECT_EQ(ui.texts, QStringList{"Overwrite all existing adjustments?"});
    EXPECT_EQ(ui.riskyQuestions, ui.texts) << "a question that overwrites defaults to No";
    // left 15; subscript 30 - 15 - 20 = -5; right -5 + 0.
    const QStringList row0 = {window->Listbox1->cell(0, 1), window->Listbox1->cell(0, 2),
                              window->Listbox1->cell(0, 3), window->Listbox1->cell(0, 4)};
    EXPECT_EQ(row0, QStringList({"15", "-5", "-5", ""}));
    EXPECT_EQ(window->Listbox1->cell(105, 2), "-7");
    for (int column = 1; column <= 3; ++column)
        EXPECT_EQ(window->Listbox1->cell(52, column), "0");
    EXPECT_TRUE(window->TextField3->text().isEmpty());
    EXPECT_TRUE(window->imitated);
    EXPECT_EQ(window->dirty, 0) << "built with the new table";
    EXPECT_TRUE(readAll(master + "/adjustments").startsWith("A:15:-5:-5:\nB:0:0:0:\n"));
    EXPECT_TRUE(window->PushButton3->isEnabled());

    ui.texts.clear();
    ui.answerNo();
    window->PushButton8_Action();
    EXPECT_EQ(ui.texts, QStringList{"Redo the existing imitation of mtpro2?"});
}

TEST_F(MathtimeBuildTest, TheImitationStopsWhenTheMeasuringFailed)
{
    ASSERT_TRUE(QFile::remove(standInMetrics));
    ui.onModal([](QDialog* dialog) { dialog->reject(); });
    ui.answerYes();
    window->PushButton8_Action();
    EXPECT_EQ(ui.texts, QStringList{"Overwrite all existing adjustments?"});
    EXPECT_FALSE(window->imitated);
    EXPECT_EQ(window->Listbox1->cell(0, 1), "") << "the cleared table stays";
}

// A Documents folder that other users may write to gets nothing of a build:
// the refusal names the folder and what makes it safe.
TEST_F(MathtimeBuildTest, ABuildMakesNothingInADocumentsFolderOthersMayWrite)
{
    window->needMetrics = false;
    const QString documents = sandbox.documents();
    const QStringList before = QDir(documents).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    ASSERT_EQ(::chmod(QFile::encodeName(documents).constData(), 01777), 0);
    EXPECT_FALSE(window->process());
    EXPECT_EQ(ui.texts, QStringList{unsafeParentRefusal(documents)});
    EXPECT_EQ(QDir(documents).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
    EXPECT_TRUE(window->tmpfolder.isNull());
    EXPECT_FALSE(window->PushButton7->isEnabled());
}

// The steps after a build use its work folder only while it is the folder
// the build made: with another folder in its place, holding package files of
// another user's, Test, the font tables, MakeMetrics, Makeglyphs and
// Install, for the user and into the local tree, write, run, open, copy and
// hand to root nothing, and say which folder it was.
TEST_F(MathtimeBuildTest, NoStepAfterTheBuildUsesAFolderPutInThePlaceOfItsWorkFolder)
{
    window->needMetrics = false;
    ASSERT_TRUE(window->process());
    const QString work = window->tmpfolder.shownPath();
    ASSERT_TRUE(QDir().rename(work, work + "-away"));
    ASSERT_TRUE(QDir().mkdir(work));
    ASSERT_EQ(::chmod(QFile::encodeName(work).constData(), 0700), 0);
    for (const MathTime::PackageFile& file : MathTime::packageFiles("ppl"))
        ASSERT_TRUE(writeFile(work + "/" + file.name, "theirs\n"));
    const QStringList theirs = QDir(work).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    BPrefs::setValue("sudo", 0);
    RecordingPrivileged privileged(true);
    RecordingDesktop desktop;
    const struct {
        const char* step;
        std::function<void()> run;
    } rows[] = {
        {"Test", [this] { window->PushButton3_Action(); }},
        {"the font tables", [this] { window->PushButton6_Action(); }},
        {"MakeMetrics", [this] { EXPECT_FALSE(window->MakeMetrics()); }},
        {"Makeglyphs", [this] { EXPECT_FALSE(window->Makeglyphs()); }},
        {"Install for the user",
         [this] {
             BPrefs::setValue("useadmin", 0);
             window->PushButton7_Action();
         }},
        {"Install into the local tree",
         [this] {
             BPrefs::setValue("useadmin", 1);
             window->PushButton7_Action();
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        ui.texts.clear();
        row.run();
        EXPECT_EQ(ui.texts, QStringList{"The folder " + work +
                                        " is no longer the one this program made for the job: "
                                        "another folder has taken its place. Nothing in it is "
                                        "run or read."});
        EXPECT_EQ(QDir(work).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), theirs);
        EXPECT_TRUE(privileged.calls.isEmpty());
        EXPECT_TRUE(desktop.opened.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(Module1::texmfhome + "/tex/latex/pctex"));
        EXPECT_FALSE(QFileInfo::exists(master + "/metrics"));
    }
}

// Another folder put in the place of the work folder while the build runs a
// program there ends the build: the user is told which folder it was, and
// nothing more is written or run in it (no metric files, no driver, no
// fonts, no package).
TEST_F(MathtimeBuildTest, AWorkFolderReplacedDuringTheBuildHasNothingMoreRunInIt)
{
    window->needMetrics = false;
    const HeldTexProgram tftopl(sandbox.root() + "/bin/held", "tftopl", sandbox.documents());
    QString work;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!tftopl.held() || !work.isEmpty())
            return;
        work = QDir(sandbox.documents()).entryInfoList({"tmp*"}, QDir::Dirs).value(0).filePath();
        EXPECT_TRUE(QDir().rename(work, work + "-away"));
        EXPECT_TRUE(QDir().mkdir(work));
        EXPECT_EQ(::chmod(QFile::encodeName(work).constData(), 0700), 0);
        tftopl.release();
    });
    watch.start(5);
    EXPECT_FALSE(window->process());
    ASSERT_TRUE(tftopl.held());
    ASSERT_FALSE(work.isEmpty());
    EXPECT_EQ(ui.texts, QStringList{"The folder " + work +
                                    " is no longer the one this program made for the job: "
                                    "another folder has taken its place. Nothing in it is run "
                                    "or read."});
    // At most what the held tftopl itself wrote once it went on.
    const QStringList made = QDir(work).entryList(QDir::Files);
    EXPECT_LE(made.size(), 1) << made.join(' ').toStdString();
    EXPECT_TRUE(made.filter(".pl").size() == made.size()) << made.join(' ').toStdString();
    EXPECT_FALSE(window->PushButton7->isEnabled());
}

TEST_F(MathtimeBuildTest, TestAndTableTypesetWithTheNewPackage)
{
    window->needMetrics = false;
    ASSERT_TRUE(window->process());
    const QString work = window->tmpfolder.shownPath();
    ASSERT_TRUE(writeFile(work + "/glyphtest.tex", "an older test sheet\n"));
    RecordingDesktop desktop;
    window->PushButton3->click();
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    EXPECT_EQ(readAll(work + "/glyphtest.tex"), "\\def\\xxxxxx{zpplmt}\n\\input mt2testfile.tex\n");
    EXPECT_TRUE(QFile::exists(work + "/glyphtest.ps"));
    window->PushButton6->click();
    EXPECT_EQ(desktop.opened, QStringList({work + "/glyphtest.pdf", work + "/testtable.pdf"}));
    EXPECT_TRUE(readAll(work + "/testtable.tex").contains("\\fonttable{zpplmtmbt}"));
}

TEST_F(MathtimeBuildTest, InstallCopiesTheFiveFilesIntoThePersonalTree)
{
    window->PushButton7_Action();
    EXPECT_EQ(ui.texts, QStringList{"There is no work folder of a build to install from."});

    window->needMetrics = false;
    ASSERT_TRUE(window->process());
    const QString work = window->tmpfolder.shownPath();
    BPrefs::setValue("useadmin", 0);
    ui.texts.clear();
    window->PushButton7->click();
    window->PushButton7->click(); // again: the folders exist, the files are copied over
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    EXPECT_EQ(window->TextArea1->toPlainText(), "Math font package zpplmt has been installed. "
                                                "Options are same as mtpro2 [lite].");
    const QString home = Module1::texmfhome;
    ASSERT_TRUE(home.startsWith(sandbox.root()));
    for (const char* file :
         {"/fonts/tfm/pctex/zpplmt/zpplmtmit.tfm", "/fonts/vf/pctex/zpplmt/zpplmtmit.vf",
          "/fonts/tfm/pctex/zpplmt/zpplmtmbt.tfm", "/fonts/vf/pctex/zpplmt/zpplmtmbt.vf",
          "/tex/latex/pctex/zpplmt/zpplmt.sty"}) {
        EXPECT_EQ(readAll(home + file), readAll(work + '/' + QString(file).section('/', -1)))
            << file;
        EXPECT_TRUE(QFile::exists(work + "/TDS" + file)) << file;
    }

    // A document with the installed package typesets.
    const QString doc = sandbox.root() + "/jobs/doc";
    ASSERT_TRUE(writeFile(doc + "/use.tex", "\\documentclass{article}\\usepackage{zpplmt}\n"
                                            "\\begin{document}$x+\\mathbf{y}_2$\\end{document}\n"));
    EXPECT_TRUE(Module1::runTool(Platform::texProgram("latex"), {"use"}, doc, false))
        << Module1::sh.result.toStdString();
    EXPECT_TRUE(readAll(doc + "/use.log").contains("zpplmt.sty"));

    // A missing file stops the installation with its name.
    ASSERT_TRUE(QFile::remove(work + "/zpplmtmbt.vf"));
    window->TextArea1->clear();
    window->PushButton7->click();
    EXPECT_EQ(ui.texts,
              QStringList{"Unable to copy zpplmtmbt.vf to " + work + "/TDS/fonts/vf/pctex/zpplmt"});
    EXPECT_TRUE(window->TextArea1->toPlainText().isEmpty()) << "never claimed installed";
}

// A folder put in the place of the work folder while the package is staged
// in it (here while its last file, a pipe the test feeds, is copied into the
// TDS tree): nothing of that folder's tree reaches TEXMFHOME, and the user is
// told which folder it was. Left in place, the staged files arrive.
TEST_F(MathtimeBuildTest, APersonalInstallCopiesNothingOfAFolderPutInThePlaceOfItsWorkFolder)
{
    window->needMetrics = false;
    ASSERT_TRUE(window->process());
    BPrefs::setValue("useadmin", 0);
    const QString work = window->tmpfolder.shownPath();
    const QString home = Module1::texmfhome;
    ASSERT_TRUE(home.startsWith(sandbox.root()));
    const QList<MathTime::PackageFile> files = MathTime::packageFiles("ppl");
    const MathTime::PackageFile& last = files.last();
    ASSERT_TRUE(last.name.endsWith(".sty"));
    // A folder of the user's own with a TDS tree of its own: every file but
    // the package's, whose folder is there.
    const auto decoy = [&](const QString& folder) {
        ASSERT_TRUE(QDir().mkpath(folder + "/TDS/" + last.folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        for (const MathTime::PackageFile& file : files.mid(0, files.size() - 1))
            ASSERT_TRUE(writeFile(folder + "/TDS/" + file.folder + "/" + file.name, "theirs\n"));
    };
    const QString other = sandbox.root() + "/jobs/other";
    const struct {
        const char* swap;
        std::function<void()> run;
        QString told; // "" when nothing took the folder's place
    } rows[] = {
        {"nothing", [] {}, ""},
        {"another folder",
         [&] {
             ASSERT_TRUE(QDir().rename(work, work + "-away"));
             decoy(work);
         },
         "another folder has taken its place"},
        {"a link to another folder",
         [&] {
             ASSERT_TRUE(QDir().rename(work, work + "-away"));
             decoy(other);
             ASSERT_TRUE(QFile::link(other, work));
         },
         "a symbolic link has taken its place"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.swap);
        const QByteArray pipe = QFile::encodeName(work + "/" + last.name);
        ASSERT_TRUE(QFile::remove(work + "/" + last.name));
        ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
        // The staging's copy opens the pipe and waits there for a writer:
        // then the folder is swapped, and the pipe (in the folder made, where
        // it lies now) let go.
        const int folder = ::open(QFile::encodeName(work).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(folder, 0);
        std::atomic<bool> ended = false;
        bool hooked = false;
        std::thread feeder([&] {
            while (!ended && !waitsForAPipe(::getpid()))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (ended)
                return;
            hooked = true;
            row.run();
            ::close(
                ::openat(folder, QFile::encodeName(last.name).constData(), O_WRONLY | O_CLOEXEC));
        });
        ui.texts.clear();
        window->TextArea1->clear();
        {
            // What arrives is everyone's to read whatever the umask.
            const Umask umask(077);
            window->PushButton7_Action();
        }
        ended = true;
        feeder.join();
        ::close(folder);
        EXPECT_TRUE(hooked) << "the staging opened no pipe";

        if (row.told.isEmpty()) {
            EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
            EXPECT_TRUE(window->TextArea1->toPlainText().startsWith("Math font package zpplmt"));
        } else {
            EXPECT_EQ(ui.texts, QStringList{"The folder " + work +
                                            " is no longer the one this program made for the "
                                            "job: " +
                                            row.told + ". Nothing in it is run or read."});
            EXPECT_TRUE(window->TextArea1->toPlainText().isEmpty()) << "never claimed installed";
        }
        for (const MathTime::PackageFile& file : files) {
            const QString installed = home + "/" + file.folder + "/" + file.name;
            if (row.told.isEmpty()) {
                EXPECT_EQ(readAll(installed),
                          readAll(work + "/TDS/" + file.folder + "/" + file.name))
                    << file.name.toStdString();
                EXPECT_EQ(
                    QFileInfo(installed).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther)
                    << file.name.toStdString();
            } else {
                EXPECT_FALSE(QFileInfo::exists(installed)) << file.name.toStdString();
            }
        }
        for (const char* folder : {"/fonts/tfm/pctex", "/fonts/vf/pctex", "/tex/latex/pctex"})
            QDir(home + folder).removeRecursively();
        if (QFileInfo::exists(work + "-away")) {
            QFile::remove(work);
            QDir(work).removeRecursively();
            QDir(other).removeRecursively();
            ASSERT_TRUE(QDir().rename(work + "-away", work));
        }
    }
}

// The copy and mktexlsr go over in one hand-over, chained so that a failed
// copy stops mktexlsr: through the terminal the user is told once.
TEST_F(MathtimeBuildTest, InstallIntoTheLocalTreeHandsOverTheCopyAndMktexlsr)
{
    window->needMetrics = false;
    ASSERT_TRUE(window->process());
    BPrefs::setValue("useadmin", 1);
    BPrefs::setValue("sudo", 0);
    const QString local = Module1::texmflocal;
    ASSERT_TRUE(local.startsWith(sandbox.root()));
    {
        RecordingPrivileged privileged(true); // runs them in the sandbox
        window->PushButton7->click();
        ASSERT_EQ(privileged.calls.size(), 1);
        const QString text = privileged.calls[0].text;
        const QList<Platform::Step> steps = privileged.calls[0].chain.steps();
        ASSERT_GE(steps.size(), 2) << text.toStdString();
        // The copy runs in root's check of the build's folder.
        const QString copy =
            Module1::stripSudo(Tds::rootCopyToTargetCommand(window->tmpfolder, "TDS", local))
                .texts()
                .value(1);
        EXPECT_TRUE(copy.contains("/bin/cp -RP --preserve=mode -t ")) << copy.toStdString();
        EXPECT_TRUE(text.contains(copy)) << text.toStdString();
        EXPECT_TRUE(steps.last().text.endsWith("mktexlsr' '" + local + "'")) << text.toStdString();
        EXPECT_EQ(steps.last().rule, Platform::StopRule::RunsToEnd);
        for (qsizetype i = 1; i < steps.size(); ++i)
            EXPECT_EQ(steps[i].join, Platform::StepJoin::OnlyAfterOk)
                << steps[i].text.toStdString();
    }
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(local + "/tex/latex/pctex/zpplmt/zpplmt.sty"));
    EXPECT_TRUE(readAll(local + "/ls-R").contains("zpplmtmit.vf"));
    EXPECT_TRUE(window->TextArea1->toPlainText().startsWith("Math font package zpplmt"));
    {
        BPrefs::setValue("sudo", 1);
        RecordingPrivileged privileged; // records only
        window->PushButton7->click();
        EXPECT_EQ(privileged.calls.size(), 1);
        EXPECT_EQ(ui.texts, QStringList{"Commands are being sent to your terminal window. Your "
                                        "password may be required."});
        BPrefs::setValue("sudo", 0);
    }

    // A hand-over that did not run is told once, and nothing is claimed.
    window->TextArea1->clear();
    ui.texts.clear();
    RecordingPrivileged refusing(false);
    refusing.outcome = HandOver::Dismissed;
    window->PushButton7->click();
    EXPECT_EQ(refusing.calls.size(), 1);
    EXPECT_EQ(ui.texts, QStringList{Module1::handOverFailure(HandOver::Dismissed)});
    EXPECT_TRUE(window->TextArea1->toPlainText().isEmpty());
}

// A local tree whose folder on the way is a link out of it: the copy is
// refused before any hand-over, and the package is not claimed installed.
TEST_F(MathtimeBuildTest, InstallThroughALinkInTheLocalTreeHandsNothingOver)
{
    window->needMetrics = false;
    ASSERT_TRUE(window->process());
    BPrefs::setValue("useadmin", 1);
    BPrefs::setValue("sudo", 0);
    const QString local = Module1::texmflocal;
    ASSERT_TRUE(local.startsWith(sandbox.root()));
    const QString outside = sandbox.root() + "/jobs/elsewhere";
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(local + "/fonts/tfm"));
    ASSERT_TRUE(QFile::link(outside, local + "/fonts/tfm/pctex"));
    window->TextArea1->clear();
    ui.texts.clear();
    RecordingPrivileged privileged(true);
    window->PushButton7->click();
    EXPECT_TRUE(privileged.calls.isEmpty()) << "an empty chain was handed over";
    ASSERT_EQ(ui.texts.size(), 1) << ui.texts.join('\n').toStdString();
    EXPECT_TRUE(ui.texts[0].contains(" leads out of the tree: nothing was copied into " + local))
        << ui.texts[0].toStdString();
    EXPECT_TRUE(window->TextArea1->toPlainText().isEmpty()) << "never claimed installed";
    EXPECT_TRUE(QDir(outside).isEmpty());
}

} // namespace

// "Make", "Install" and "Test" of the fontinst window: a family processed by
// real fontinst made into a tree and installed into the sandbox's personal
// tree, then typeset; the checks and failures of Make; the order of the
// hand-overs of a local installation; the map search of Test.
#include "installers/fontinst/fontinstwindow.h"

#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "core/shell.h"
#include "installers/fontinst/fontinstinstall.h"
#include "mainwindow/textwindow.h"
#include "platform/busywindow.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "platform/treelock.h"
#include "platform/windowlist.h"
#include "tds/tdstransfer.h"
#include "tests/app/appreset.h"
#include "tests/fontinst/fontinsttest.h"
#include "tests/kit/busystop.h"
#include "tests/kit/failingtexprogram.h"
#include "tests/kit/faketerminal.h"
#include "tests/kit/heldcommand.h"
#include "tests/kit/heldjobfolder.h"
#include "tests/kit/heldtexprogram.h"
#include "tests/kit/otherjob.h"
#include "tests/kit/recorders.h"
#include "tests/kit/replacedfile.h"
#include "tests/kit/startedprogram.h"
#include "tests/kit/testzip.h"
#include "tests/kit/treelisting.h"
#include "tests/kit/treelocks.h"
#include "tests/kit/treemodes.h"
#include "tests/kit/umask.h"
#include "tests/tds/filesbelow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <optional>

namespace {

class MakeInstallTest : public FontinstTest {
protected:
    MakeInstallTest() : FontinstTest(true) {}

    void SetUp() override
    {
        FontinstTest::SetUp();
        m_saved = {Module1::texmflocal, Module1::texmfhome, Module1::texmfvar};
        Module1::texmflocal = sandbox.texmflocal();
        Module1::texmfhome = TexSandbox::kpsewhich({"-var-value=TEXMFHOME"});
        Module1::texmfvar = TexSandbox::kpsewhich({"-var-value=TEXMFVAR"});
        ASSERT_TRUE(Module1::texmfhome.startsWith(sandbox.root()));
        ASSERT_TRUE(Module1::texmfvar.startsWith(sandbox.root()));
        // As the start-up scan makes it.
        QDir().mkpath(Module1::texmfhome);
        QDir().mkpath(Module1::texmfvar);
    }
    void TearDown() override
    {
        resetApplication(); // closes the windows and ends the job log
        Module1::texmflocal = m_saved[0];
        Module1::texmfhome = m_saved[1];
        Module1::texmfvar = m_saved[2];
        FontinstTest::TearDown();
    }

    // URW Palladio as zpl, dropped and processed by real fontinst.
    class FontInstWindow* processed(RecordingPrivileged& privileged)
    {
        class FontInstWindow* window = FontInstWindow();
        window->show();
        window->Listbox1_DropObject(
            {copyFamily("pal", {"uplr8a", "uplri8a", "uplb8a", "uplbi8a"}, "zpl")});
        EXPECT_TRUE(window->process()) << ui.texts.join('|').toStdString();
        // "z" is no foundry's letter: nothing is proposed.
        EXPECT_EQ(window->TextField1[0]->text(), "");
        window->TextField1[0]->setText("urw");
        privileged.calls.clear();
        return window;
    }

    // Every file below folder with its bytes.
    static QMap<QString, QByteArray> contents(const QString& folder)
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files.insert(file.fileName().mid(folder.size()), file.readAll());
        }
        return files;
    }

    // A work folder in Documents holding a small TDS tree.
    QString stagedTree()
    {
        const QString work = sandbox.documents() + "/tmp1234567";
        writeFile(work + "/TDS/fonts/type1/urw/Fam/zplr8a.pfb");
        writeFile(work + "/TDS/fonts/map/dvips/urw/Fam/Fam.map", "zplr8r X <zplr8a.pfb\n");
        return work;
    }

    std::array<QString, 3> m_saved;
};

TEST_F(MakeInstallTest, MakeBuildsTheTreeAndASecondMakeChangesNothing)
{
    RecordingPrivileged privileged(true);
    class FontInstWindow* window = processed(privileged);
    ASSERT_TRUE(window->PushButton4->isEnabled());
    window->TextField3->setText("ZPL "); // lower-cased and trimmed
    ASSERT_TRUE(window->Make()) << ui.texts.join('|').toStdString();

    const QString work = window->workFolder.shownPath();
    EXPECT_EQ(ui.texts, QStringList({"A basic .sty file has been constructed in " + work +
                                     "\nYou may wish to edit it before pressing Install."}));
    EXPECT_TRUE(window->PushButton2->isEnabled());
    EXPECT_EQ(window->TextField2->text(), "Created " + window->tmpfname +
                                              " for fontinst...prep done...fontinst utilities "
                                              "done...");
    EXPECT_EQ(window->family, "URWPalladioL");
    EXPECT_EQ(window->berryname, "zpl");
    const QString tree = work + "/TDS";
    const QString suffix = "/urw/URWPalladioL/";
    for (const char* file :
         {"fonts/type1%1zplr8a.pfb", "fonts/afm%1zplbi8a.afm", "fonts/tfm%1zplr8r.tfm",
          "fonts/tfm%1zplr8t.tfm", "fonts/vf%1zplr8t.vf", "fonts/map/dvips%1URWPalladioL.map",
          "tex/latex%1t1zpl.fd", "tex/latex%1URWPalladioL.sty"})
        EXPECT_TRUE(QFileInfo::exists(tree + "/" + QString(file).arg(suffix))) << file;
    // No folder of the tree is empty: an empty one would be installed too.
    QDirIterator folders(tree, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        const QString folder = folders.next();
        EXPECT_FALSE(QDir(folder).isEmpty()) << folder.toStdString();
    }
    QFile fd(tree + "/tex/latex" + suffix + "t1zpl.fd");
    ASSERT_TRUE(fd.open(QIODevice::ReadOnly));
    EXPECT_TRUE(fd.readAll().contains("<-> \\zpl@@scale  zplr8t"));

    const QMap<QString, QByteArray> before = contents(work);
    window->PushButton4->click();
    EXPECT_EQ(contents(work), before);
}

// A font that has no metric anywhere is named and left out; the others are
// built. Its name would otherwise also make the drivers ask for the expert
// and small-caps sets.
TEST_F(MakeInstallTest, AFontWithoutAMetricIsLeftOutAndTheRestIsBuilt)
{
    RecordingPrivileged privileged(true);
    const QString drop = copyFamily("part", {"uplr8a", "uplb8a"}, "zpl");
    writeFile(drop + "/zplrc8a.pfb", "%!PS-AdobeFont-1.0: stand-in\n");
    class FontInstWindow* window = FontInstWindow();
    window->show();
    window->Listbox1_DropObject({drop});
    ASSERT_TRUE(window->process()) << ui.texts.join('|').toStdString();
    EXPECT_EQ(ui.texts, QStringList({"No afm or tfm files found for: zplrc8a\nThese fonts are left "
                                     "out; the rest of the family is built. To build them too, "
                                     "add their AFM or TFM files to the list and press Process "
                                     "again."}));
    const QString work = window->workFolder.shownPath();
    QFile driver(work + "/zpl-drv.tex");
    ASSERT_TRUE(driver.open(QIODevice::ReadOnly));
    EXPECT_TRUE(driver.readAll().contains("\\latinfamily{zpl}{}\n"));
    EXPECT_FALSE(QFileInfo::exists(work + "/zplrc8a.pfb"));

    window->TextField1[0]->setText("urw");
    ui.texts.clear();
    ASSERT_TRUE(window->Make()) << ui.texts.join('|').toStdString();
    const QString fonts = work + "/TDS/fonts/";
    const QString suffix = "/urw/URWPalladioL/";
    for (const char* file : {"type1%1zplr8a.pfb", "type1%1zplb8a.pfb", "tfm%1zplr8t.tfm",
                             "tfm%1zplb8t.tfm", "vf%1zplr8t.vf"})
        EXPECT_TRUE(QFileInfo::exists(fonts + QString(file).arg(suffix))) << file;
    EXPECT_EQ(QDir(fonts + "type1" + suffix).entryList(QDir::Files),
              QStringList({"zplb8a.pfb", "zplr8a.pfb"}));
    EXPECT_TRUE(window->PushButton2->isEnabled());
}

TEST_F(MakeInstallTest, MakeChecksTheNamesBeforeItMakesAnything)
{
    struct Case {
        QString prefix, foundry, family, message;
    };
    const QString letters = "The berry family name must consist of exactly 3 letters";
    const QString unspecified = "You may not leave foundry or family names unspecified";
    const QString lowercase =
        "The berry family name must contain only lowercase letters and numerals";
    // Every refusal of a name names its field.
    const auto folder = [](const QString& field, const QString& name) {
        return "The field \"" + field + "\" may not hold \"" + name +
               "\": it names a folder, so it must not be empty, hold \"/\" or begin with \".\" "
               "or \"-\".";
    };
    const QString foundry = "Font supplier or foundry", family = "Font family name";
    const QString plain = "The field \"Font family name\" may hold only letters, digits and "
                          "\". _ + -\": it also names the map file and the package.";
    const QList<Case> cases = {
        {"zp", "", "", letters},
        {"zplr", "urw", "F", letters},
        {"zpl", " ", "F", unspecified},
        {"zpl", "urw", "", unspecified},
        {"z-l", "urw", "F", lowercase},
        {"zpl", "urw", "a/b", folder(family, "a/b")},
        {"zpl", "..", "F", folder(foundry, "..")},
        {"zpl", "urw", "-F", folder(family, "-F")},
        {"zpl", "urw", "F;x", plain},
        {"zpl", "-urw", "F", folder(foundry, "-urw")},
        {"zpl", "-", "F", folder(foundry, "-")}, // the database's "no supplier"
    };
    RecordingPrivileged privileged;
    class FontInstWindow* window = FontInstWindow();
    window->show();
    window->workFolder = heldJobFolder(sandbox.documents() + "/tmp7654321");
    writeFile(window->workFolder.shownPath() + "/pltotf-script.tex", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        window->TextField3->setText(c.prefix);
        window->TextField1[0]->setText(c.foundry);
        window->TextField1[1]->setText(c.family);
        ui.texts.clear();
        EXPECT_FALSE(window->Make());
        EXPECT_EQ(ui.texts, QStringList({c.message}));
        EXPECT_FALSE(window->PushButton2->isEnabled());
        EXPECT_EQ(
            QDir(window->workFolder.shownPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList({"pltotf-script.tex"}));
    }
}

TEST_F(MakeInstallTest, MakeRunsPlainPltotfLinesOnlyAndStopsAtAFailedVptovf)
{
    const QByteArray pl = "(FAMILY T)\n(DESIGNSIZE R 10.0)\n(CHARACTER C A (CHARWD R 5.0))\n";
    struct Case {
        bool brokenVpl;
        QString missing; // pltotf-script.tex left out
    };
    for (const bool brokenVpl : {false, true}) {
        SCOPED_TRACE(brokenVpl);
        const QString work = sandbox.documents() + (brokenVpl ? "/tmp2000000" : "/tmp1000000");
        writeFile(work + "/pltotf-script.tex", "pltotf a.pl a.tfm; touch x\npltotf b.pl b.tfm\n\n");
        writeFile(work + "/a.pl", pl);
        writeFile(work + "/b.pl", pl);
        writeFile(work + "/zplmap.tex", "b B <b.pfb\n");
        if (brokenVpl)
            writeFile(work + "/c.vpl", "(VTITLE broken)\n(CHARACTER C A (CHARWD R 1.0)\n");
        Module1::makelogfile(work);
        class FontInstWindow* window = FontInstWindow();
        window->show();
        window->workFolder = heldJobFolder(work);
        window->TextField3->setText("zpl");
        window->TextField1[0]->setText("urw");
        window->TextField1[1]->setText("Fam");
        ui.texts.clear();
        if (brokenVpl)
            ui.onModal([](QDialog* dialog) { dialog->reject(); }); // the failed run
        EXPECT_EQ(window->Make(), !brokenVpl);
        Module1::endjoblog();
        EXPECT_FALSE(QFileInfo::exists(work + "/x"));
        EXPECT_FALSE(QFileInfo::exists(work + "/a.tfm"));
        EXPECT_TRUE(QFileInfo::exists(work + "/b.tfm"));
        QFile log(work + "/logfile.txt");
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_EQ(log.readAll(), "Skipped in pltotf-script.tex: pltotf a.pl a.tfm; touch x\n");
        EXPECT_EQ(window->PushButton2->isEnabled(), !brokenVpl);
        EXPECT_EQ(window->TextField2->text().contains("fontinst utilities done..."), !brokenVpl);
        if (brokenVpl) {
            EXPECT_EQ(ui.modalTitles.size(), 1) << "the failed vptovf run is shown";
            EXPECT_TRUE(ui.texts.isEmpty()) << "and no success text follows";
            EXPECT_FALSE(QFileInfo::exists(work + "/TDS"));
        } else {
            EXPECT_TRUE(QFileInfo::exists(work + "/TDS/fonts/tfm/urw/Fam/b.tfm"));
            EXPECT_TRUE(QFileInfo::exists(work + "/TDS/fonts/map/dvips/urw/Fam/Fam.map"));
        }
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A property list that pltotf cannot turn into a TFM stops Make at that file,
// although another font's metrics were made: the family would otherwise be
// packed without it.
TEST_F(MakeInstallTest, AFailedPltotfStopsMakeAndNamesTheFile)
{
    const QString work = sandbox.documents() + "/tmp5000000";
    writeFile(work + "/pltotf-script.tex", "pltotf zplr8r.pl zplr8r.tfm\n");
    writeFile(work + "/zplr8r.pl", "(FAMILY T)\n(DESIGNSIZE R 10.0)\n");
    // vptovf still works: zplr8t.tfm is made.
    writeFile(work + "/zplr8t.vpl", "(DESIGNSIZE R 10.0)\n(MAPFONT D 0 (FONTNAME zplr8r))\n"
                                    "(CHARACTER C A (CHARWD R 1.0) (MAP (SETCHAR C A)))\n");
    writeFile(work + "/zplmap.tex", "zplr8r X <zplr8a.pfb\n");
    const FailingTexProgram pltotf(sandbox.root() + "/bin/texbin", "pltotf");
    class FontInstWindow* window = FontInstWindow();
    window->show();
    window->workFolder = heldJobFolder(work);
    window->TextField3->setText("zpl");
    window->TextField1[0]->setText("urw");
    window->TextField1[1]->setText("Fam");
    QString report;
    ui.onModal([&report](QDialog* dialog) {
        report = dialog->findChild<QPlainTextEdit*>()->toPlainText();
        dialog->reject();
    });

    EXPECT_FALSE(window->Make());
    EXPECT_TRUE(report.contains("'zplr8r.pl' 'zplr8r.tfm'")) << report.toStdString();
    EXPECT_TRUE(report.contains(FailingTexProgram::kMessage)) << report.toStdString();
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
    EXPECT_FALSE(window->PushButton2->isEnabled());
    EXPECT_FALSE(window->TextField2->text().contains("done"))
        << window->TextField2->text().toStdString();
    EXPECT_FALSE(QFileInfo::exists(work + "/TDS"));
    EXPECT_FALSE(QFileInfo::exists(work + "/Fam.map"));
}

// fontinst copies each AFM's FontName into the map file; dvips would write a
// name holding a delimiter into its PostScript as code. Make refuses it
// before anything is packed.
TEST_F(MakeInstallTest, AMapLineWhosePostScriptNameIsNoNameStopsMake)
{
    for (const char* name : {"Evil\"{}loop", "Evil/other", "(Evil)"}) {
        SCOPED_TRACE(name);
        ui.texts.clear();
        const QString work = sandbox.documents() + "/tmp6000000";
        writeFile(work + "/pltotf-script.tex", "pltotf zplr8r.pl zplr8r.tfm\n");
        writeFile(work + "/zplr8r.pl", "(FAMILY T)\n(DESIGNSIZE R 10.0)\n");
        writeFile(work + "/zplmap.tex", QByteArray("zplr8r ") + name + " <zplr8a.pfb\n");
        writeFile(work + "/t1zpl.fd", "\\DeclareFontFamily{T1}{zpl}{}\n");
        class FontInstWindow* window = FontInstWindow();
        window->show();
        window->workFolder = heldJobFolder(work);
        window->TextField3->setText("zpl");
        window->TextField1[0]->setText("urw");
        window->TextField1[1]->setText("Fam");

        EXPECT_FALSE(window->Make());
        ASSERT_EQ(ui.texts.size(), 1) << ui.texts.join('|').toStdString();
        EXPECT_TRUE(ui.texts[0].contains(QString::fromUtf8(name)) &&
                    ui.texts[0].contains("Fam.map"))
            << ui.texts[0].toStdString();
        EXPECT_FALSE(window->PushButton2->isEnabled());
        EXPECT_FALSE(QFileInfo::exists(work + "/TDS"));
    }
}

// fontinst's runs can end well and leave no metric at all (a font without its
// AFM file): Make then refuses to build a tree, enables no Install and says
// nothing is done.
TEST_F(MakeInstallTest, MakeRefusesATreeWithoutAnyTfm)
{
    const QString work = sandbox.documents() + "/tmp4000000";
    writeFile(work + "/pltotf-script.tex", "\n");
    writeFile(work + "/zplmap.tex", "");
    writeFile(work + "/t1zpl.fd", "\\DeclareFontFamily{T1}{zpl}{}\n");
    class FontInstWindow* window = FontInstWindow();
    window->show();
    window->workFolder = heldJobFolder(work);
    window->TextField3->setText("zpl");
    window->TextField1[0]->setText("urw");
    window->TextField1[1]->setText("Fam");
    EXPECT_FALSE(window->Make());
    EXPECT_EQ(ui.texts, QStringList({"No TFM file was made in " + work +
                                     ": fontinst found no metrics for the family, so there is "
                                     "nothing to install. Check that every font has its AFM "
                                     "file and press Process again."}));
    EXPECT_FALSE(window->PushButton2->isEnabled());
    EXPECT_FALSE(window->TextField2->text().contains("done"))
        << window->TextField2->text().toStdString();
    EXPECT_FALSE(QFileInfo::exists(work + "/TDS"));
    EXPECT_FALSE(QFileInfo::exists(work + "/Fam.map"));
}

TEST_F(MakeInstallTest, MakeWithoutTheTexRunsOutputSaysSo)
{
    class FontInstWindow* window = FontInstWindow();
    window->show();
    window->workFolder = heldJobFolder(sandbox.documents() + "/tmp3000000");
    QDir().mkpath(window->workFolder.shownPath());
    window->TextField3->setText("zpl");
    window->TextField1[0]->setText("urw");
    window->TextField1[1]->setText("Fam");
    EXPECT_FALSE(window->Make());
    EXPECT_EQ(ui.texts,
              QStringList({"There is no pltotf-script.tex in " + window->workFolder.shownPath() +
                           ": the TeX runs of Process did not finish. Run Process "
                           "again."}));
}

TEST_F(MakeInstallTest, APersonalInstallTypesetsWithTheFamilysPackage)
{
    BPrefs::setValue("method", 0);
    RecordingPrivileged privileged(true);
    RecordingDesktop desktop;
    class FontInstWindow* window = processed(privileged);
    ASSERT_TRUE(window->Make());
    window->RadioButton2[FontInstWindow::Personal]->setChecked(true);
    ui.texts.clear();
    ASSERT_TRUE(window->install()) << ui.texts.join('|').toStdString();

    const QString home = Module1::texmfhome;
    EXPECT_TRUE(QFileInfo::exists(home + "/fonts/type1/urw/URWPalladioL/zplr8a.pfb"));
    EXPECT_TRUE(QFileInfo::exists(home + "/tex/latex/urw/URWPalladioL/URWPalladioL.sty"));
    const QString updmap = shq(Platform::texProgram("updmap-user"));
    // One terminal for all, as every personal enabling: the maps of trees
    // removed since are dropped first; the map is enabled once it lies in
    // the tree.
    ASSERT_EQ(privileged.calls.size(), 1);
    EXPECT_EQ(privileged.calls[0].chain.texts(),
              QStringList({"echo y | " + updmap + " --nohash --nomkmap --syncwithtrees",
                           updmap + " --disable 'URWPalladioL.map'",
                           "/usr/bin/find " + shq(home) +
                               " -name 'URWPalladioL.map' -type f -print -quit | /bin/grep -q . "
                               "|| { printf '%s\\n' 'The map URWPalladioL.map is not in " +
                               home + ": no map is enabled.' >&2; exit 92; }; " + updmap +
                               " --enable 'Map=URWPalladioL.map'"}));
    // They register the files already in their place: committed from the
    // first, a Stop lets each run to its end.
    for (const Platform::Step& step : privileged.calls[0].chain.steps())
        EXPECT_EQ(step.rule, &step == &privileged.calls[0].chain.steps().first()
                                 ? Platform::StopRule::Commits
                                 : Platform::StopRule::RunsToEnd)
            << step.text.toStdString();
    EXPECT_EQ(window->TextField2->text(), "Done");
    const Platform::ProcessResult maps =
        Platform::runProgram(Platform::texProgram("updmap-user"), {"--listmaps"}, {}, -1);
    EXPECT_TRUE(maps.output.contains("URWPalladioL.map")) << maps.output.toStdString();

    const QString doc = sandbox.root() + "/doc/doc.tex";
    writeFile(doc, "\\documentclass{article}\\usepackage{URWPalladioL}"
                   "\\begin{document}Kernwick\\end{document}\n");
    ASSERT_EQ(Platform::runProgram(Platform::texProgram("pdflatex"),
                                   {"-interaction=nonstopmode", "doc.tex"}, sandbox.root() + "/doc",
                                   -1)
                  .exitCode,
              0);
    const Platform::ProcessResult fonts =
        Platform::runProgram("pdffonts", {sandbox.root() + "/doc/doc.pdf"});
    EXPECT_TRUE(fonts.output.contains("URWPalladioL-Roma")) << fonts.output.toStdString();

    // updmap's own maps below TEXMFVAR do not count as the family's. The
    // test's TeX runs go on under the busy window, which names them.
    QString busyText;
    QTimer::singleShot(0, [&busyText] {
        if (auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget()))
            busyText = busy->text();
    });
    window->Test();
    EXPECT_TRUE(busyText.startsWith("Typesetting the test document\n")) << busyText.toStdString();
    ASSERT_EQ(desktop.opened.size(), 1) << ui.texts.join('|').toStdString();
    EXPECT_TRUE(desktop.opened.first().endsWith("/test.pdf"));
}

// TEXMFHOME removed after start-up, and a umask that takes nothing off: the
// Personal install makes the tree again, everyone's to read and its owner's
// alone to write, unpacks the family there and enables its map. Nothing of
// the work (the archive, the folder that takes the unpacked items) is left
// in the tree.
TEST_F(MakeInstallTest, APersonalInstallMakesATexmfhomeRemovedAfterStartUp)
{
    BPrefs::setValue("method", 0);
    RecordingPrivileged privileged(true);
    class FontInstWindow* window = processed(privileged);
    ASSERT_TRUE(window->Make());
    const QString home = Module1::texmfhome;
    ASSERT_TRUE(QDir(home).removeRecursively());
    window->RadioButton2[FontInstWindow::Personal]->setChecked(true);
    ui.texts.clear();

    {
        const Umask open(0);
        ASSERT_TRUE(window->install()) << ui.texts.join('|').toStdString();
    }

    QStringList staged = filesBelow(window->workFolder.shownPath() + "/TDS");
    staged.removeAll("TDS.zip");
    EXPECT_TRUE(staged.contains("fonts/type1/urw/URWPalladioL/zplr8a.pfb"));
    EXPECT_EQ(filesBelow(home), staged);
    EXPECT_EQ(QDir(home).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"fonts", "tex"}));
    EXPECT_EQ(entriesWithoutTreeModes(home).join(", ").toStdString(), "");
    EXPECT_EQ(window->TextField2->text(), "Done");
    const Platform::ProcessResult maps =
        Platform::runProgram(Platform::texProgram("updmap-user"), {"--listmaps"}, {}, -1);
    EXPECT_TRUE(maps.output.contains("URWPalladioL.map")) << maps.output.toStdString();
}

// A map enabled for the user whose tree was removed by hand since makes
// updmap-user fail: the personal install drops it first, as every personal
// map enabling does, and ends with the family's map enabled, not with
// "ended with status 1" while its files are in place.
TEST_F(MakeInstallTest, APersonalInstallAfterAMapsTreeWasRemovedByHandEnablesTheMap)
{
    BPrefs::setValue("method", 0);
    RecordingPrivileged privileged(true);
    const QString updmap = Platform::texProgram("updmap-user");
    const QString gone = Module1::texmfhome + "/fonts/map/dvips/gone";
    writeFile(gone + "/Gone.map", "goner8r Gone <gone.pfb\n");
    ASSERT_EQ(
        Platform::runProgram(updmap, {"--nohash", "--nomkmap", "--enable", "Map=Gone.map"}, {}, -1)
            .exitCode,
        0);
    ASSERT_TRUE(QDir(gone).removeRecursively());
    const QString work = stagedTree();
    QStringList statuses;
    ui.texts.clear();
    FontinstInstall install(Tds::Tree::Personal, heldJobFolder(work), "Fam",
                            {[&](const QString& text) { statuses << text; },
                             [](const QString&, const QStringList&) { return true; }, [] {}});

    EXPECT_TRUE(install.run()) << ui.texts.join('|').toStdString();

    EXPECT_FALSE(ui.texts.join('|').contains("ended with status"))
        << ui.texts.join('|').toStdString();
    EXPECT_EQ(statuses.value(statuses.size() - 1), "Done");
    EXPECT_TRUE(QFileInfo::exists(Module1::texmfhome + "/fonts/map/dvips/urw/Fam/Fam.map"));
    const QString listed =
        QString::fromUtf8(Platform::runProgram(updmap, {"--listmaps"}, {}, -1).output);
    EXPECT_TRUE(listed.contains("Map\tFam.map\tenabled")) << listed.toStdString();
    EXPECT_FALSE(listed.contains("Map\tGone.map\tenabled")) << listed.toStdString();
}

// The local tree: the unzip, mktexlsr and the map's re-enabling go over in one
// hand-over, in that order and chained so that a failure stops the rest; the
// user is told once that the commands go to the terminal, and the question
// about the tree comes after them.
TEST_F(MakeInstallTest, ALocalInstallHandsItsCommandsOverAtOnce)
{
    BPrefs::setValue("method", 1);
    BPrefs::setValue("sudo", 1);
    const QString work = stagedTree();
    RecordingPrivileged privileged;
    // The archive as packed, which root is to read.
    std::optional<Platform::WrittenFile> archive;
    privileged.whileAuthenticating = [&] {
        QString refusal;
        archive = heldJobFolder(work).writtenFile("TDS/TDS.zip", &refusal);
    };
    ui.answerYes();
    int refreshed = 0;
    QStringList statuses;
    FontinstInstall install(Tds::Tree::System, heldJobFolder(work), "Fam",
                            {[&](const QString& text) { statuses << text; },
                             [](const QString&, const QStringList&) { return false; },
                             [&] { ++refreshed; }});
    ASSERT_TRUE(install.run()) << ui.texts.join('|').toStdString();

    const QString sys = shq(Platform::texProgram("updmap-sys"));
    const QString sudoMessage =
        "Commands are being sent to your terminal window. Your password may be required.";
    ASSERT_EQ(privileged.calls.size(), 1);
    ASSERT_TRUE(archive);
    const Platform::Chain unpack =
        Tds::rootUnpackCommand(Module1::texmflocal, heldJobFolder(work), *archive);
    // The map is enabled only once it lies in the tree.
    const QStringList registration = {
        "/usr/bin/sudo " + shq(Platform::texProgram("mktexlsr")) + " " + shq(Module1::texmflocal),
        "/usr/bin/sudo -H " + sys + " --disable 'Fam.map'",
        "/usr/bin/find " + shq(Module1::texmflocal) +
            " -name 'Fam.map' -type f -print -quit | /bin/grep -q . || { printf '%s\\n' 'The map "
            "Fam.map is not in " +
            Module1::texmflocal + ": no map is enabled.' >&2; exit 92; }; /usr/bin/sudo -H " + sys +
            " --enable 'Map=Fam.map'"};
    const QList<Platform::Step> steps = privileged.calls[0].chain.steps();
    EXPECT_EQ(privileged.calls[0].chain.texts(), unpack.texts() + registration);
    // The unpack's move into the tree commits the install; ls-R and the map
    // run to their end after it; a failure stops the rest.
    ASSERT_EQ(steps.size(), unpack.steps().size() + registration.size());
    EXPECT_EQ(steps[unpack.steps().size() - 1].rule, Platform::StopRule::Commits);
    for (qsizetype i = unpack.steps().size(); i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].rule, Platform::StopRule::RunsToEnd) << steps[i].text.toStdString();
        EXPECT_EQ(steps[i].join, Platform::StepJoin::OnlyAfterOk) << steps[i].text.toStdString();
    }
    EXPECT_EQ(ui.texts, QStringList({sudoMessage, "Delete temporary TDS folder?"}));
    EXPECT_EQ(ui.riskyQuestions, QStringList{"Delete temporary TDS folder?"});
    EXPECT_FALSE(QFileInfo::exists(work + "/TDS"));
    EXPECT_TRUE(QFileInfo::exists(work));
    EXPECT_EQ(statuses.last(), "Installation finished");
    EXPECT_EQ(refreshed, 1);
}

// A personal pdftex.map (an earlier updmap-user run) hides the system's maps:
// after a system installation that enabled its map there the user is told
// so, and what to do, also on the status line.
TEST_F(MakeInstallTest, ASystemInstallHiddenByPersonalMapsSaysSo)
{
    BPrefs::setValue("method", 1);
    BPrefs::setValue("sudo", 1);
    const QString personal = Module1::texmfvar + "/fonts/map/";
    writeFile(personal + "pdftex/updmap/pdftex.map", "% made by updmap-user\n");
    const QString work = stagedTree();
    RecordingPrivileged privileged;
    ui.answerNo(); // keep the tree
    QStringList statuses;
    FontinstInstall install(Tds::Tree::System, heldJobFolder(work), "Fam",
                            {[&](const QString& text) { statuses << text; },
                             [](const QString&, const QStringList&) { return false; }, [] {}});
    ASSERT_TRUE(install.run()) << ui.texts.join('|').toStdString();
    ASSERT_EQ(ui.texts.size(), 3) << ui.texts.join('|').toStdString();
    EXPECT_EQ(ui.texts[2],
              "The fonts were installed into the system tree, but TeX reads the personal font "
              "maps in " +
                  personal +
                  " (made by an earlier personal updmap run), which hide the system's: TeX will "
                  "not find the new fonts. Run updmap-user to bring your personal maps up to "
                  "date, or delete that folder to use the system's maps.");
    EXPECT_EQ(statuses.last(),
              "Installed, but hidden by your personal font maps: run updmap-user.");
}

TEST_F(MakeInstallTest, TheLocationButtonsChooseTheTargetAndOverwritesMustBeConfirmed)
{
    // The text window answers into the main window.
    resetApplication();
    startProgram(ui);
    BPrefs::setValue("method", 0);
    RecordingPrivileged privileged(true);
    class FontInstWindow* window = FontInstWindow();
    window->show();
    window->workFolder = heldJobFolder(stagedTree());
    window->family = "Fam";
    const QString installedMap = Module1::texmfvar + "/fonts/map/dvips/urw/Fam/Fam.map";

    window->RadioButton2[FontInstWindow::Texlive]->setChecked(true);
    ASSERT_TRUE(window->install()) << ui.texts.join('|').toStdString();
    EXPECT_EQ(window->TextField2->text(), "Done");
    EXPECT_TRUE(QFileInfo::exists(installedMap));

    // Again: the files would be overwritten. "Cancel" copies nothing.
    QString listed;
    ui.onModal([&](QDialog*) {
        listed = TextWindow()->TextArea1->toPlainText();
        TextWindow()->PushButton2->click();
    });
    // The status line says so already while the box is up.
    QString statusAtMessage;
    ui.onMessage = [&](const QString&) { statusAtMessage = window->TextField2->text(); };
    EXPECT_FALSE(window->install());
    ui.onMessage = {};
    EXPECT_TRUE(listed.split('\n').contains(installedMap)) << listed.toStdString();
    EXPECT_EQ(ui.texts, QStringList({"No files were copied"}));
    EXPECT_EQ(statusAtMessage, "No files installed.");
    EXPECT_EQ(window->TextField2->text(), "No files installed.");
    ui.onModal([](QDialog*) { TextWindow()->PushButton1->click(); });
    EXPECT_TRUE(window->install());

    // "Other": a cancelled choice ends silently; a chosen folder receives the tree.
    window->RadioButton2[FontInstWindow::Other]->setChecked(true);
    ui.texts.clear();
    ui.answerPath("");
    EXPECT_FALSE(window->install());
    EXPECT_TRUE(ui.texts.isEmpty());
    EXPECT_EQ(window->TextField2->text(), "Starting dry run to check for overwritten items.");
    const QString other = sandbox.root() + "/other";
    QDir().mkpath(other);
    ui.answerPath(other);
    EXPECT_TRUE(window->install());
    ASSERT_EQ(ui.folderChoosers.size(), 2);
    for (const Ui::FolderChooser& chooser : ui.folderChoosers) {
        EXPECT_EQ(chooser.title, "Select Folder");
        EXPECT_EQ(chooser.prompt, "Select target folder for TDS");
        EXPECT_EQ(chooser.button, "Select");
        EXPECT_EQ(chooser.startFolder, sandbox.documents());
    }
    EXPECT_TRUE(QFileInfo::exists(other + "/fonts/type1/urw/Fam/zplr8a.pfb"));
    EXPECT_TRUE(privileged.calls.isEmpty()) << "no map enabling for these targets";
}

// A hand-over that did not run (rights refused, authentication dismissed) or
// whose commands failed stops the installation and keeps the tree; the user
// is told why the commands did not run rather than that unzip failed, and the
// status never says the installation finished.
TEST_F(MakeInstallTest, AFailedHandOverStopsTheChainAndKeepsTheTree)
{
    BPrefs::setValue("method", 1);
    BPrefs::setValue("sudo", 1);
    const QString work = stagedTree();
    const struct {
        const char* name;
        HandOver outcome;
        bool run; // the recorder runs the commands (in the sandbox)
    } cases[] = {
        {"refused", HandOver::Refused, false},
        {"dismissed", HandOver::Dismissed, false},
        {"failed", HandOver::Ran, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPrivileged privileged(c.run);
        privileged.outcome = c.outcome;
        if (c.run) {
            BPrefs::setValue("sudo", 0); // run here without sudo
            Module1::texmflocal = sandbox.root() + "/no/such/tree";
        }
        ui.texts.clear();
        int refreshed = 0;
        QStringList statuses;
        FontinstInstall install(Tds::Tree::System, heldJobFolder(work), "Fam",
                                {[&](const QString& text) { statuses << text; },
                                 [](const QString&, const QStringList&) { return false; },
                                 [&] { ++refreshed; }});
        EXPECT_FALSE(install.run());
        EXPECT_EQ(privileged.calls.size(), 1);
        ASSERT_FALSE(ui.texts.isEmpty());
        if (c.run)
            EXPECT_TRUE(ui.texts.last().startsWith(
                "The commands run with administrator rights ended with status 2; the "
                "installation is incomplete:\ncd "))
                << ui.texts.last().toStdString();
        else
            EXPECT_EQ(ui.texts.last(), Module1::handOverFailure(c.outcome));
        EXPECT_FALSE(ui.texts.join('|').contains("Error unzipping"));
        EXPECT_EQ(statuses.last(), "Aborting: the installation is incomplete");
        EXPECT_TRUE(QFileInfo::exists(work + "/TDS/fonts/type1/urw/Fam/zplr8a.pfb"));
        EXPECT_EQ(refreshed, 0);
    }
}

// Records every hand-over; the one numbered failing (from 0) ends with status
// 3 after it ran, the others with 0.
class OneStepFails : public RecordingPrivileged {
public:
    explicit OneStepFails(int failing) : m_failing(failing) {}
    HandOverResult run(const Platform::Chain& chain) override
    {
        return ended(RecordingPrivileged::run(chain));
    }
    HandOverResult terminal(const Platform::Chain& chain) override
    {
        return ended(RecordingPrivileged::terminal(chain));
    }

private:
    HandOverResult ended(HandOverResult result) const
    {
        if (calls.size() - 1 == m_failing)
            result.status = 3;
        return result;
    }
    int m_failing;
};

// The unzip, mktexlsr and the map's enabling go over as one chain: a status
// of any of them that is not read would let the install say it finished.
TEST_F(MakeInstallTest, AFailedMktexlsrOrMapEnablingIsReportedAndEndsTheInstall)
{
    BPrefs::setValue("method", 1);
    const QString sys = shq(Platform::texProgram("updmap-sys"));
    const QString work = stagedTree();
    OneStepFails privileged(0);
    ui.texts.clear();
    ui.answerYes(); // keeps no TDS folder
    int refreshed = 0;
    QStringList statuses;
    FontinstInstall install(Tds::Tree::System, heldJobFolder(work), "Fam",
                            {[&](const QString& text) { statuses << text; },
                             [](const QString&, const QStringList&) { return true; },
                             [&] { ++refreshed; }});
    EXPECT_FALSE(install.run());
    ASSERT_EQ(privileged.calls.size(), 1);
    const QString chain = privileged.calls[0].text;
    EXPECT_TRUE(chain.contains(shq(Platform::texProgram("mktexlsr")))) << chain.toStdString();
    EXPECT_TRUE(chain.endsWith(sys + " --enable 'Map=Fam.map'")) << chain.toStdString();
    EXPECT_TRUE(ui.texts.value(ui.texts.size() - 1)
                    .startsWith("The commands run with administrator rights ended with status 3"))
        << ui.texts.join('|').toStdString();
    EXPECT_FALSE(statuses.contains("Installation finished"));
    EXPECT_EQ(refreshed, 0);
}

TEST_F(MakeInstallTest, TheMapCommandsFollowTheMethodAndTheTarget)
{
    using Location = Tds::Tree;
    const QString bin = "/opt/tex bin";
    const QString sys = shq(bin + "/updmap-sys");
    const QString user = shq(bin + "/updmap-user");
    struct Case {
        int method;
        Location location;
        QString log;
        QString program; // "" when no map is enabled
    };
    const QList<Case> cases = {
        {1, Location::System, "Running sudo -H updmap-sys --enable Map=F.map",
         "/usr/bin/sudo -H " + sys},
        {2, Location::System, "Running sudo updmap-sys --enable Map=F.map", "/usr/bin/sudo " + sys},
        {0, Location::Personal, "Running updmap-user --enable Map=F.map", user},
        {3, Location::Personal, "Running updmap-user --enable Map=F.map", user},
        {0, Location::System, "", ""},
        {1, Location::Personal, "", ""},
        {0, Location::Impermanent, "", ""},
        {0, Location::Other, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.method << " " << int(c.location));
        const auto commands = FontinstInstall::mapCommands(c.method, c.location, "F.map", bin);
        ASSERT_EQ(bool(commands), !c.program.isEmpty());
        if (!commands)
            continue;
        EXPECT_EQ(commands->log, c.log);
        // The personal way drops the maps of removed trees first.
        const QStringList first =
            c.program == user
                ? QStringList{"echo y | " + user + " --nohash --nomkmap --syncwithtrees"}
                : QStringList();
        EXPECT_EQ(commands->commands, first + QStringList({c.program + " --disable 'F.map'",
                                                           c.program + " --enable 'Map=F.map'"}));
    }
}

TEST_F(MakeInstallTest, TestNeedsMakeAndOneMapBelowTexmfvar)
{
    const QString dvips = Module1::texmfvar + "/fonts/map/dvips";
    testFontinstFamily("", "");
    EXPECT_EQ(ui.texts.last(), "There is no family to test yet: press Make first.");
    writeFile(dvips + "/updmap/psfonts.map");
    writeFile(dvips + "/updmap/pdftex.map");
    writeFile(dvips + "/a/One.map");
    testFontinstFamily("zpl", "One");
    EXPECT_EQ(ui.texts.last(), "No .fd files installed for zpl") << "one map: the sample";
    writeFile(dvips + "/b/c/Two.map");
    testFontinstFamily("zpl", "One");
    EXPECT_EQ(ui.texts.last(), "Bailing out---there is more than one map file in texmfvar. "
                               "Clean out texmfvar and start over.");
}

} // namespace

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// fontinst's System install hands root the TDS.zip it packed. What another
// process of the user put at its name while the password was asked (an
// archive of another tree with the family's map, a link to a file only root
// may read, a FIFO) is refused by root's own step before it reads anything:
// nothing reaches the local tree, the map is not enabled, nothing waits on
// the FIFO, and the box says why.
TEST_F(MakeInstallTest, RootUnpacksOnlyTheArchiveThatWasPacked)
{
    BPrefs::setValue("method", 1);
    BPrefs::setValue("sudo", 0); // run here without sudo
    const QString config = sandbox.texmfsysconfig() + "/web2c/updmap.cfg";
    const QString rootOnly = sandbox.root() + "/root-only";
    const QByteArray decoy = testZipOfNames({"fonts/map/dvips/decoy/Fam.map"});
    for (const ReplacementRow& row : kReplacements) {
        SCOPED_TRACE(row.what);
        QDir(sandbox.documents() + "/tmp1234567").removeRecursively();
        const QString work = stagedTree();
        const QStringList local = filesBelow(Module1::texmflocal);
        const QByteArray before = fileBytes(config);
        RecordingPrivileged privileged(true);
        bool replaced = false;
        privileged.whileAuthenticating = [&] {
            replaceFile(work + "/TDS/TDS.zip", row.kind, decoy, rootOnly);
            replaced = true;
        };
        ui.texts.clear();
        QStringList statuses;
        FontinstInstall install(Tds::Tree::System, heldJobFolder(work), "Fam",
                                {[&](const QString& text) { statuses << text; },
                                 [](const QString&, const QStringList&) { return true; }, [] {}});
        EXPECT_FALSE(install.run());
        ASSERT_TRUE(replaced) << ui.texts.join('|').toStdString();
        EXPECT_EQ(filesBelow(Module1::texmflocal), local);
        EXPECT_EQ(fileBytes(config), before);
        EXPECT_EQ(ui.texts,
                  QStringList{"Nothing was installed. With administrator rights, the file "
                              "TDS/TDS.zip of the job's folder " +
                              work +
                              " was found changed since this program wrote it (another file, a "
                              "link or no plain file had taken its place): nothing of it was "
                              "read, and no command after that check was run."});
        EXPECT_EQ(statuses.value(statuses.size() - 1), "Nothing was installed.");
    }
}

} // namespace

// A Stop ends an install in one of two whole states, told as such, naming the
// family and the tree: before the files are moved in, nothing of the family
// is in the tree (what was unpacked there is taken back); once they are,
// the move, ls-R and the map enabling run to their end.
TEST_F(MakeInstallTest, AStoppedInstallLeavesNoneOrAllOfTheFamily)
{
    if (!HeldCommand::available())
        GTEST_SKIP() << "needs root to hold a command by a stand-in";
    BPrefs::setValue("method", 1);
    BPrefs::setValue("sudo", 0); // run here without sudo
    const struct {
        const char* name;
        Tds::Tree tree;
        const char* program; // the stop comes while it runs on this sandbox with word
        const char* word;
        bool placed;
        bool texProgram; // program is one of the TeX programs, else a system command
    } cases[] = {
        {"personal, during the unzip", Tds::Tree::Personal, "/usr/bin/unzip", "TDS.zip", false,
         false},
        {"personal, during the move", Tds::Tree::Personal, "/usr/bin/find", "-fT", true, false},
        // Root reads the archive through the descriptor it checked.
        {"system, during the unzip", Tds::Tree::System, "/usr/bin/unzip", ".kernwick-incoming",
         false, false},
        {"system, during mktexlsr", Tds::Tree::System, "mktexlsr", "texmf-local", true, true},
    };
    // Each case starts from the sandbox's own copies of updmap.cfg: a map an
    // earlier case enabled in one would be taken as enabled by the other.
    const QStringList configs{sandbox.texmfsysconfig() + "/web2c/updmap.cfg",
                              TexSandbox::kpsewhich({"-var-value=TEXMFCONFIG"}) +
                                  "/web2c/updmap.cfg"};
    QList<std::optional<QByteArray>> original;
    for (const QString& config : configs)
        original << (QFileInfo::exists(config) ? std::optional(fileBytes(config)) : std::nullopt);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (qsizetype k = 0; k < configs.size(); ++k) {
            QFile::remove(configs[k]);
            if (original[k])
                writeFile(configs[k], *original[k]);
        }
        const bool system = c.tree == Tds::Tree::System;
        BPrefs::setValue("method", system ? 1 : 0);
        const QString tree = system ? Module1::texmflocal : Module1::texmfhome;
        ASSERT_TRUE(tree.contains(system ? "texmf-local" : "texmf")) << tree.toStdString();
        QDir(tree + "/fonts").removeRecursively();
        const QString work = stagedTree();
        RecordingPrivileged privileged(true);
        ui.texts.clear();
        ui.answerYes();
        QStringList statuses;
        const QString holding = sandbox.root() + "/held" + QString::number(&c - cases);
        const std::unique_ptr<const HeldCommand> command =
            c.texProgram ? nullptr
                         : std::make_unique<const HeldCommand>(holding, c.program,
                                                               QStringList{sandbox.root(), c.word});
        const std::unique_ptr<const HeldTexProgram> texProgram =
            c.texProgram ? std::make_unique<const HeldTexProgram>(holding, c.program, c.word)
                         : nullptr;
        const auto held = [&] { return command ? command->held() : texProgram->held(); };
        StopPresser presser(held);
        QTimer release;
        QObject::connect(&release, &QTimer::timeout, [&] {
            // A command that runs to its end goes on once the stop was asked.
            if (c.placed && !presser.pressedDuring().isEmpty()) {
                if (command)
                    command->release();
                else
                    texProgram->release();
            }
        });
        release.start(20);
        FontinstInstall install(c.tree, heldJobFolder(work), "Fam",
                                {[&](const QString& text) { statuses << text; },
                                 [](const QString&, const QStringList&) { return true; }, [] {}});
        EXPECT_EQ(install.run(), c.placed) << ui.texts.join('|').toStdString();
        ASSERT_TRUE(held());

        const QString installs = "the family Fam in " + tree;
        const Module1::Registration registration =
            system ? Module1::Registration::LsRAndFontMaps : Module1::Registration::FontMaps;
        EXPECT_TRUE(ui.texts.join('\n').contains(
            Module1::stoppedInstallReport(installs, c.placed, registration)))
            << ui.texts.join('|').toStdString();
        EXPECT_FALSE(QFileInfo::exists(tree + "/.kernwick-incoming"));
        EXPECT_EQ(QFileInfo::exists(tree + "/fonts/type1/urw/Fam/zplr8a.pfb"), c.placed);
        EXPECT_EQ(QFileInfo::exists(tree + "/fonts/map/dvips/urw/Fam/Fam.map"), c.placed);
        // Enabled in the tree's own copy of updmap.cfg.
        const QByteArray cfg = fileBytes(configs[system ? 0 : 1]);
        EXPECT_EQ(cfg.startsWith("Map Fam.map\n") || cfg.contains("\nMap Fam.map\n"), c.placed)
            << cfg.toStdString();
        if (system)
            EXPECT_EQ(fileBytes(tree + "/ls-R").contains("Fam.map"), c.placed);
        // Nothing of the run's own staging is lost: the tree is still there
        // to install again.
        EXPECT_TRUE(QFileInfo::exists(work + "/TDS/fonts/type1/urw/Fam/zplr8a.pfb") || c.placed);
    }
}

// The personal install puts the family into TEXMFHOME itself, then hands its
// map steps to the terminal: a terminal closed during the synchronisation lets
// the steps after it run all the same, so the map is enabled, and the user is
// told that the family is in its place, by its name, registered by its font
// maps: nothing rebuilds an ls-R of that tree, and no text names one.
TEST_F(MakeInstallTest, AClosedTerminalDuringThePersonalMapStepsStillEnablesTheMap)
{
    BPrefs::setValue("method", 0);
    const QString work = stagedTree();
    const QString config = TexSandbox::kpsewhich({"-var-value=TEXMFCONFIG"}) + "/web2c/updmap.cfg";
    FakeTerminal terminal(FakeTerminal::Closing::Late);
    const HeldTexProgram updmap(sandbox.root() + "/bin/held", "updmap-user", "--syncwithtrees");
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (updmap.held() && terminal.windowOpen()) {
            terminal.closeWindow();
            updmap.release();
        }
    });
    watch.start(20);
    QStringList statuses;
    FontinstInstall install(Tds::Tree::Personal, heldJobFolder(work), "Fam",
                            {[&](const QString& text) { statuses << text; },
                             [](const QString&, const QStringList&) { return true; }, [] {}});

    EXPECT_TRUE(install.run()) << ui.texts.join('|').toStdString();

    ASSERT_TRUE(updmap.held());
    const QString told = "Stopped once the files were in their place: the family Fam in " +
                         Module1::texmfhome +
                         " is installed, and its registration (font maps) ran to its end.";
    EXPECT_TRUE(ui.texts.contains(told)) << ui.texts.join('|').toStdString();
    // The report's own lines; what updmap wrote after the window had gone
    // follows them, as updmap wrote it.
    for (const QString& text : ui.texts) {
        const QString report = text.section("The last lines the commands wrote:", 0, 0);
        EXPECT_FALSE(report.contains("ls-R") || report.contains("mktexlsr")) << text.toStdString();
    }
    EXPECT_EQ(statuses.value(statuses.size() - 1), "Stopped once the files were in their place.");
    const QByteArray cfg = fileBytes(config);
    EXPECT_TRUE(cfg.startsWith("Map Fam.map\n") || cfg.contains("\nMap Fam.map\n"))
        << cfg.toStdString();
}

// A Personal install takes the lock of the user's trees before it writes
// them: while a second instance's job holds it, nothing of the family goes
// into any personal tree, no command is handed over, and the user is told
// only that another job runs, in a message and on the status line. Once that
// job has ended, the same work folder installs.
TEST_F(MakeInstallTest, APersonalInstallWhileAnotherJobHoldsTheLockWritesNothing)
{
    BPrefs::setValue("method", 0);
    RecordingPrivileged privileged(true);
    const VariableTrees lockedTrees(sandbox.texmfsysvar(), Module1::texmfvar);
    const QString lockFile = Platform::treeLockFile(Platform::TreeWriter::User);
    ASSERT_FALSE(lockFile.isEmpty());
    const QString work = stagedTree();
    const QStringList folders{Module1::texmfhome, Module1::texmfvar, work};
    QStringList statuses;
    FontinstInstall install(Tds::Tree::Personal, heldJobFolder(work), "Fam",
                            {[&](const QString& text) { statuses << text; },
                             [](const QString&, const QStringList&) { return true; }, [] {}});
    {
        const OtherJob other(lockFile);
        const std::string before = treesListing(folders).join('\n').toStdString();
        ui.texts.clear();

        EXPECT_FALSE(install.run());

        const std::string why = Module1::handOverFailure(HandOver::AnotherRuns).toStdString();
        EXPECT_EQ(ui.texts.join('|').toStdString(), why);
        EXPECT_EQ(statuses.value(statuses.size() - 1).toStdString(), why);
        EXPECT_EQ(treesListing(folders).join('\n').toStdString(), before);
        EXPECT_TRUE(privileged.calls.isEmpty());
    }

    ui.texts.clear();
    EXPECT_TRUE(install.run()) << ui.texts.join('|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(Module1::texmfhome + "/fonts/type1/urw/Fam/zplr8a.pfb"));
    EXPECT_EQ(statuses.value(statuses.size() - 1), "Done");
}

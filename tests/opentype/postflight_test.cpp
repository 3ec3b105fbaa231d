// "updmap" of the OpenType installer without a window: the encodings of the
// installed metrics, the removal of TEXMFVAR's fonts folder and the report.
#include "core/joblog.h"
#include "core/module1.h"
#include "installers/opentype/postflight.h"
#include "tests/core/sandboxtrees.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Otfinst;

// An encoding is what stands before a metric name's first hyphen, each kept once in the order met.
// Case is ignored when comparing, and the first spelling stays: T1-a.tfm and t1-b.tfm give T1
// alone. A name without a hyphen comes back whole, as plain.tfm does.
TEST(Postflight, EncodingsComeFromTheMetricNamesInTheirOrder)
{
    struct Case {
        QStringList names;
        QStringList encodings;
    };
    const Case cases[] = {
        {{"ly1-minion-regular.tfm", "t1-minion-bold.tfm", "t1-minion-regular.tfm"}, {"ly1", "t1"}},
        {{"T1-a.tfm", "t1-b.tfm"}, {"T1"}},
        {{"plain.tfm", "TS1-x-y.tfm"}, {"plain.tfm", "TS1"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.join(' ').toStdString());
        EXPECT_EQ(encodingNames(c.names), c.encodings);
    }
    const QStringList lines = usageLines({"ly1", "t1"}, "minion", true);
    // An assertion that ends the test, since the checks below index into the list.
    ASSERT_EQ(lines.size(), 6);
    // The last argument only moves the "(default)" mark: true puts it on oldstyle, false on
    // lining.
    EXPECT_EQ(lines[1],
              "%Available options: scaled, lining, oldstyle (default), rm(default), sf, tt");
    EXPECT_EQ(usageLines({"t1"}, "minion", false)[1],
              "%Available options: scaled, lining (default), oldstyle, rm(default), sf, tt");
    EXPECT_EQ(lines[0], "%Available encodings: ly1,t1");
    EXPECT_EQ(lines[3], "\\usepackage[rm]{minion}");
    EXPECT_EQ(lines[4], "\\usepackage[ly1,t1]{fontenc}%change so last entry is default encoding");
    // Without encodings the fontenc line stays, with empty brackets, so the lines keep their
    // places.
    EXPECT_EQ(usageLines({}, "minion", true)[4],
              "\\usepackage[]{fontenc}%change so last entry is default encoding");
}

// The package's first definition of its figures is the default; the
// options' own definitions come later and do not count.
TEST(Postflight, ThePackageTellsWhichFiguresItTakesByDefault)
{
    const QByteArray options = "\\DeclareOption{lining}{\\def\\otfinst@figures{}}\n"
                               "\\DeclareOption{oldstyle}{\\def\\otfinst@figures{j}}\n";
    // The option text holds both an empty definition and {j}, in that order. Taking the last
    // definition would make the next check true, and taking the first option's would make this one
    // false.
    EXPECT_TRUE(oldStyleByDefault("\\def\\otfinst@figures{j}\n" + options));
    EXPECT_FALSE(oldStyleByDefault("\\def\\otfinst@figures{}\n" + options));
    EXPECT_TRUE(oldStyleByDefault("")) << "a package it cannot read: the usual default";
}

TEST(Postflight, OnlyTexmfvarsOwnFontsFolderIsRemoved)
{
    TexSandbox sandbox(false);
    const QString var = sandbox.root() + "/var/texmf-var";
    const QString elsewhere = sandbox.root() + "/elsewhere/fonts";
    writeFile(elsewhere + "/tfm/a.tfm");
    // QFile::link makes no parent folders, so the link's folder must be there first.
    QDir().mkpath(var);
    ASSERT_TRUE(QFile::link(elsewhere, var + "/fonts"));
    EXPECT_FALSE(removeVarFonts(var)) << "a link to a folder elsewhere";
    EXPECT_TRUE(QFileInfo::exists(elsewhere + "/tfm/a.tfm"));

    // This removes the link and not its target. It has to go before the next write, which would
    // otherwise land in the folder elsewhere.
    QFile::remove(var + "/fonts");
    writeFile(var + "/fonts/tfm/lcdftools/a.tfm");
    writeFile(var + "/keep");
    EXPECT_TRUE(removeVarFonts(var));
    EXPECT_FALSE(QFileInfo::exists(var + "/fonts"));
    EXPECT_TRUE(QFileInfo::exists(var + "/keep"));
    EXPECT_TRUE(removeVarFonts(var)) << "nothing left to remove";
    // An empty path with "/fonts" added would name a folder at the root of the file system.
    EXPECT_TRUE(removeVarFonts("")) << "no TEXMFVAR, nothing removed";
}

TEST(Postflight, TheReportNamesOtherCopiesAndTheMetricsOfTheInstalledVendor)
{
    TexSandbox sandbox(false);
    SandboxTrees trees;
    ScriptedUi ui;
    struct Case {
        const char* what;
        QStringList packages; // the copies of the package file
        // 0 reports the metrics under texmfhome, 1 those under texmflocal.
        int method;
        bool message;
    };
    const QString home = Module1::texmfhome;
    const QString local = Module1::texmflocal;
    // The trees hold different encodings, so the log shows which one was read. The t1 file is
    // written first, yet the report expects ly1,t1.
    writeFile(home + "/fonts/tfm/adobe/minion/t1-minion-regular.tfm");
    writeFile(home + "/fonts/tfm/adobe/minion/ly1-minion-regular.tfm");
    writeFile(local + "/fonts/tfm/adobe/minion/ts1-minion-regular.tfm");
    const Case cases[] = {
        {"one copy", {home + "/tex/latex/minion/minion.sty"}, 0, false},
        {"one in each tree",
         {home + "/tex/latex/minion/minion.sty", local + "/tex/latex/minion/MINION.sty"},
         0,
         true},
        {"two in one tree, local metrics",
         {home + "/tex/latex/minion/minion.sty", home + "/tex/latex/other/minion.sty"},
         1,
         true},
    };
    // One log takes in all the rows: the first two lines checked below come from the first row,
    // while the contains checks search every row's output.
    Module1::makelogfile(sandbox.documents());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the package copies are cleared between rows; the metrics under fonts stay for the
        // next.
        QDir(home + "/tex").removeRecursively();
        QDir(local + "/tex").removeRecursively();
        for (const QString& path : c.packages)
            writeFile(path);
        ui.texts.clear();
        postflight("minion", "adobe", c.method);
        // Other copies bring a single message per row, and their paths go to the log.
        EXPECT_EQ(ui.texts.size(), c.message ? 1 : 0);
    }
    Module1::endjoblog();
    QFile log(sandbox.documents() + "/logfile.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n');
    EXPECT_EQ(lines[0], "Removing fonts folder from " + Module1::texmfvar);
    EXPECT_EQ(lines[1], "Checking for other copies of minion.sty");
    EXPECT_TRUE(lines.contains("%Available encodings: ly1,t1"));
    EXPECT_TRUE(lines.contains("%Available encodings: ts1")) << "method 1 lists TEXMFLOCAL";
    EXPECT_TRUE(lines.contains("Other copies of minion.sty:"));
    // MINION.sty counts as a copy of minion.sty despite its case, and is logged as spelled on
    // disk.
    EXPECT_TRUE(lines.contains(local + "/tex/latex/minion/MINION.sty"));
    // The last row must be one that shows a message, because texts is cleared before each row and
    // last() needs a list that is not empty.
    EXPECT_EQ(ui.texts.last(), "One or more other copies of minion.sty were found in areas "
                               "searched by LaTeX. See log.");
}

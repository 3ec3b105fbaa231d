// A MathTime build from the window, end to end on the stand-in with psnfss's
// Palatino: the fonts and the package file in a new work folder, the master
// folder's files, and a failing fontinst run.
#include "mathfonts/mathtime/mathtimewin.h"

#include "platform/listbox.h"
#include "tests/core/sandboxtrees.h"
#include "tests/fontnames/mapsandbox.h"
#include "tests/kit/mathtimestandin.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {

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
    // The steps that follow a build are not built yet: never offered.
    for (const QPushButton* button :
         {window->PushButton3, window->PushButton6, window->PushButton7, window->PushButton8})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    const QString work = window->tmpfolder;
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
    EXPECT_NE(window->tmpfolder, work) << "a new work folder for every build";
}

TEST_F(MathtimeBuildTest, AFailingFontinstRunLeavesTheButtonsOffAndTheJobDirty)
{
    ASSERT_TRUE(QFile::remove(standInMetrics));            // fontinst cannot read mt2mitx
    ui.onModal([](QDialog* dialog) { dialog->reject(); }); // the failed command's report
    window->process();
    EXPECT_EQ(ui.pendingAnswers(), 0) << "the failed command is reported";
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running process fontinst");
    EXPECT_EQ(window->dirty, 1);
    for (const QPushButton* button :
         {window->PushButton3, window->PushButton6, window->PushButton7})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    EXPECT_FALSE(QFile::exists(window->tmpfolder + "/zpplmt.sty"));
}

TEST_F(MathtimeBuildTest, ProcessMeasuresAndRendersOnceThenBuildsWithTheAdjustments)
{
    ASSERT_TRUE(window->needMetrics && window->needglyphs); // after "OK"
    window->pressprocess();
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    EXPECT_FALSE(window->needMetrics);
    EXPECT_FALSE(window->needglyphs);
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running process fontinst---Finished");
    EXPECT_TRUE(readAll(window->tmpfolder + "/zmt2ppl-drv.tex").contains(",adjustmentsI}"))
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
    EXPECT_TRUE(window->tmpfolder.isEmpty());

    // Without a master folder nothing is written anywhere.
    ui.answerYes();
    window->PushButton4_Action();
    window->masterfolder.clear();
    window->process();
    EXPECT_EQ(ui.texts.last(), "Drag a master folder to the window first.");
    EXPECT_TRUE(window->tmpfolder.isEmpty());
}

} // namespace

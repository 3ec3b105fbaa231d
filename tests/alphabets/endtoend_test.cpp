// A math alphabet job as a user goes through it, with the real tools: the
// master folder dropped, the base font taken, "Process" with the measurement
// and the pictures between two builds, and both editors building again.
#include "mathfonts/alphabets/alphabetmetrics.h"
#include "mathfonts/alphabets/glyphwindowma.h"
#include "mathfonts/alphabets/mathalph2window.h"
#include "tests/alphabets/alphabetfixture.h"
#include "tests/kit/screenshot.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

class AlphabetEndToEnd : public AlphabetTest {
protected:
    void SetUp() override
    {
        AlphabetTest::SetUp();
        ASSERT_TRUE(MathTimeStandIn::installSupportTree(texmf));
        master = folder("my master");
        window = MathAlphabetWin();
        ASSERT_TRUE(window);
        QObject::connect(window->TextArea1, &QPlainTextEdit::textChanged, window, [this] {
            const QString status = window->TextArea1->toPlainText();
            if (!status.isEmpty() && (statuses.isEmpty() || statuses.last() != status))
                statuses << status;
        });
    }

    // Drops the master folder, types the base font and presses "OK", then
    // names the package.
    void startJob(const QString& font)
    {
        window->Listbox2_DropObject({master});
        ASSERT_TRUE(window->ready);
        QTest::keyClicks(window->TextField1, font);
        ASSERT_TRUE(window->PushButton4->isEnabled());
        window->PushButton4->click();
        ASSERT_FALSE(window->ttfm.isEmpty());
        window->TextField3->setText("mycal");
        EXPECT_FALSE(window->PushButton2->isEnabled()) << "Test before a build";
        EXPECT_FALSE(window->PushButton3->isEnabled()) << "Install before a build";
    }

    // The work folders made since the last call, oldest first: the newest
    // is the one in newesttmp.txt.
    QStringList newBuilds()
    {
        QStringList made;
        QDirIterator it(sandbox.documents(), {"tmp*"}, QDir::Dirs);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!seen.contains(path))
                made << path;
        }
        seen += made;
        const QString newest = sandbox.documents() + '/' +
                               QString(read(sandbox.documents() + "/newesttmp.txt")).trimmed();
        if (made.removeOne(newest))
            made << newest;
        return made;
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static bool has(const QString& work, const char* name)
    {
        return QFileInfo::exists(work + '/' + name);
    }

    // Whether the build in work applied the adjustments (a measuring build
    // leaves them out of its fontinst driver).
    static bool adjusted(const QString& work)
    {
        return read(work + "/ucmmcal-drv.tex").contains("  adjustments%\n");
    }

    QStringList pictures() const
    {
        return QDir(master + "/imgs").entryList({"gl*.png"}, QDir::Files);
    }

    void expectFinished() const
    {
        EXPECT_TRUE(window->TextArea1->toPlainText().endsWith(" ---Finished"))
            << window->TextArea1->toPlainText().toStdString();
        EXPECT_TRUE(window->PushButton2->isEnabled());
        EXPECT_TRUE(window->PushButton3->isEnabled());
    }

    QString master;
    QPointer<class MathAlphabetWin> window;
    QStringList statuses;
    QStringList seen;
};

TEST_F(AlphabetEndToEnd, ANewJobIsMeasuredAndPicturedBetweenTwoBuildsThenBothEditorsBuild)
{
    startJob("cmr10");
    window->PushButton1->click();
    EXPECT_TRUE(ui.texts.isEmpty()) << qPrintable(ui.texts.join('\n'));
    EXPECT_EQ(statuses,
              QStringList({"Running process fontinst", "Running process fontinst ---Finished",
                           "Running MakeMetrics", "Running Makeglyphs", "Running process fontinst",
                           "Running process fontinst ---Finished"}));
    // The first build holds the plain letters, measured and pictured in its
    // folder; the second applies the spacing the metrics allow.
    QStringList builds = newBuilds();
    ASSERT_EQ(builds.size(), 2);
    for (const char* made : {"glt.tex", "gl.tex"})
        EXPECT_TRUE(has(builds[0], made)) << made;
    for (const char* made : {"glt.tex", "gl.tex"})
        EXPECT_FALSE(has(builds[1], made)) << made;
    EXPECT_TRUE(has(builds[1], "TDS/fonts/vf/public/cm/cmmcal.vf"));
    EXPECT_FALSE(adjusted(builds[0]));
    EXPECT_TRUE(adjusted(builds[1]));
    EXPECT_TRUE(read(builds[1] + "/adjustments.mtx").contains("\\shiftglyph"));
    const QByteArray metrics = read(master + "/metrics");
    EXPECT_EQ(metrics.count('\n'), 52);
    EXPECT_TRUE(Alphabets::parseMetrics(QString(metrics).split('\n')));
    EXPECT_EQ(pictures().size(), 52);
    EXPECT_TRUE(QFileInfo::exists(master + "/imgs/gl52.png"));
    EXPECT_FALSE(window->needMetrics);
    EXPECT_FALSE(window->needglyphs);
    expectFinished();

    // Another letter selected, then "Process" again: one build.
    window->Listbox1->setCurrentItem(window->Listbox1->topLevelItem(1));
    window->PushButton1->click();
    builds = newBuilds();
    ASSERT_EQ(builds.size(), 1);
    EXPECT_FALSE(has(builds[0], "glt.tex"));
    EXPECT_FALSE(has(builds[0], "gl.tex"));
    EXPECT_EQ(read(master + "/metrics"), metrics);
    expectFinished();
    ASSERT_EQ(window->dirty, 0);

    // A double-click on "B" opens the editor at once; its "Done" builds.
    ui.onModal([this](QDialog* dialog) {
        auto* editor = static_cast<class glyphwindowMA*>(dialog);
        EXPECT_EQ(editor->target, 1);
        EXPECT_FALSE(editor->pic1.isNull()) << "B's picture";
        EXPECT_TRUE(newBuilds().isEmpty()) << "no build before the editor";
        window->TextArea1->clear();
        QTest::mouseClick(editor->PushButton1, Qt::LeftButton);
    });
    window->Listbox1->scrollToItem(window->Listbox1->topLevelItem(1));
    QTest::mouseDClick(window->Listbox1->viewport(), Qt::LeftButton, {},
                       cellCentre(window->Listbox1, 1, 0));
    EXPECT_EQ(ui.modalTitles, QStringList{"Glyph adjustments"});
    EXPECT_EQ(newBuilds().size(), 1);
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running process fontinst ---Finished");
    expectFinished();

    // The metrics window on "B": Done with Right 4 less builds once.
    const QString right = window->Listbox1->cell(1, 2);
    QPointer<class MathAlph2> metricsWindow = MathAlph2(window);
    metricsWindow->activated = true; // no preview: the sandbox has no font maps for dvips
    QMenu menu;
    emit window->Listbox1->constructContextualMenu(&menu, QPoint(5, 5));
    ASSERT_EQ(menu.actions().size(), 1);
    menu.actions().first()->trigger();
    ASSERT_EQ(metricsWindow->glyphnum, 1);
    metricsWindow->TextField1[1]->setText("-4");
    window->TextArea1->clear();
    metricsWindow->PushButton4->click();
    EXPECT_EQ(window->Listbox1->cell(1, 2), QString::number(right.toInt() - 4));
    builds = newBuilds();
    ASSERT_EQ(builds.size(), 1);
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running process fontinst ---Finished");
    expectFinished();
    EXPECT_TRUE(ui.texts.isEmpty()) << qPrintable(ui.texts.join('\n'));

    // Loading the finished job again enables neither Test nor Install.
    ui.answerYes(); // "Replace with new master folder?"
    window->Listbox2_DropObject({master});
    ASSERT_TRUE(window->ready);
    EXPECT_FALSE(window->needMetrics);
    EXPECT_FALSE(window->needglyphs);
    EXPECT_TRUE(window->PushButton1->isEnabled());
    EXPECT_FALSE(window->PushButton2->isEnabled());
    EXPECT_FALSE(window->PushButton3->isEnabled());
}

TEST_F(AlphabetEndToEnd, AJobWithMetricsButNoPicturesIsPicturedWithoutMeasuring)
{
    Alphabets::Metrics stored;
    stored.gw.fill(500);
    stored.leftside.fill(20);
    stored.subpos.fill(560);
    const QByteArray metrics = Alphabets::formatMetrics(stored);
    ASSERT_TRUE(writeFile(master + "/metrics", metrics));
    startJob("cmr10");
    ASSERT_FALSE(window->needMetrics) << "the base font taken first keeps them";
    window->PushButton1->click();
    EXPECT_TRUE(ui.texts.isEmpty()) << qPrintable(ui.texts.join('\n'));
    const QStringList builds = newBuilds();
    ASSERT_EQ(builds.size(), 2);
    EXPECT_TRUE(has(builds[0], "gl.tex"));
    EXPECT_FALSE(has(builds[0], "glt.tex")) << "no measurement";
    EXPECT_FALSE(has(builds[1], "gl.tex"));
    EXPECT_EQ(read(master + "/metrics"), metrics);
    EXPECT_EQ(pictures().size(), 52);
    expectFinished();

    // Another base font makes the metrics and pictures stale; their files
    // stay until the next "Process" replaces them.
    const QString namesQuestion =
        "You have changed the source tfm.\nAllow program to change new font and sty names?";
    const struct {
        const char* font;
        QString shown;
        bool stale;
    } cases[] = {{"cmr10", namesQuestion, false},
                 {"eusm10", namesQuestion, true},
                 {"nosuchfont", "You have entered an invalid tfm name", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        window->needMetrics = false;
        window->needglyphs = false;
        ui.texts.clear();
        window->TextField1->setText(c.font);
        if (c.shown == namesQuestion)
            ui.answerNo();
        window->PushButton4_Action();
        EXPECT_EQ(ui.texts, QStringList{c.shown});
        EXPECT_EQ(window->needMetrics, c.stale);
        EXPECT_EQ(window->needglyphs, c.stale);
        // Back to the font of the metrics.
        window->TextField1->setText("cmr10");
        ui.answerNo();
        window->PushButton4_Action();
    }
    EXPECT_EQ(read(master + "/metrics"), metrics);
    EXPECT_EQ(pictures().size(), 52);
}

// A measurement that fails inside "Process" (the master folder's "tmp" is a
// file) is told, and the status line ends with the failure, not with the
// measuring build's "---Finished"; nothing after it runs.
TEST_F(AlphabetEndToEnd, AFailedMeasurementEndsTheStatusWithFailed)
{
    startJob("cmr10");
    ASSERT_TRUE(writeFile(master + "/tmp", "a file"));
    window->PushButton1->click();
    EXPECT_EQ(ui.texts,
              QStringList({"Unable to create folder named tmp in your master folder: " + master,
                           "Error running makeMetrics"}));
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running MakeMetrics---FAILED");
    saveScreenshot(window, "failure-alphabet-measurement");
    EXPECT_TRUE(window->needMetrics);
    EXPECT_TRUE(window->needglyphs);
    EXPECT_EQ(newBuilds().size(), 1) << "the measuring build only";
}

TEST_F(AlphabetEndToEnd, ADoubleClickOnAnUnmeasuredJobRunsProcessBeforeTheEditor)
{
    startJob("cmr10");
    // Pictures that cannot be made: the metrics are, the editor does not open.
    ASSERT_TRUE(writeFile(master + "/imgs", "a file"));
    window->mrow = 2;
    window->mcol = 0;
    window->Listbox1_DoubleClick();
    // One box, the double-click's text and then the step's report; the
    // measuring build alone is nothing to test or install.
    ASSERT_EQ(ui.texts.size(), 1) << qPrintable(ui.texts.join('\n'));
    EXPECT_TRUE(ui.texts[0].startsWith("Error making glyph images\nUnable to move gl1.png to "))
        << qPrintable(ui.texts[0]);
    EXPECT_TRUE(ui.modalTitles.isEmpty());
    EXPECT_FALSE(window->PushButton2->isEnabled());
    EXPECT_FALSE(window->PushButton3->isEnabled());
    EXPECT_FALSE(window->needMetrics);
    EXPECT_TRUE(window->needglyphs);
    EXPECT_EQ(read(master + "/metrics").count('\n'), 52);
    EXPECT_EQ(newBuilds().size(), 1) << "the measuring build only";

    // Once they can be: pictures between two builds, then the editor.
    ASSERT_TRUE(QFile::remove(master + "/imgs"));
    ui.texts.clear();
    ui.onModal([this](QDialog* dialog) {
        auto* editor = static_cast<class glyphwindowMA*>(dialog);
        EXPECT_EQ(editor->target, 2);
        EXPECT_FALSE(editor->pic1.isNull());
        EXPECT_EQ(window->subpos[2], 722) << "C measured: 1000 x CHARWD";
        dialog->reject();
    });
    window->Listbox1_DoubleClick();
    EXPECT_TRUE(ui.texts.isEmpty()) << qPrintable(ui.texts.join('\n'));
    EXPECT_EQ(ui.modalTitles, QStringList{"Glyph adjustments"});
    const QStringList builds = newBuilds();
    ASSERT_EQ(builds.size(), 2);
    EXPECT_TRUE(has(builds[0], "gl.tex"));
    EXPECT_FALSE(has(builds[0], "glt.tex"));
    EXPECT_EQ(pictures().size(), 52);
    expectFinished();
}

TEST_F(AlphabetEndToEnd, TheMetricsWindowBuildsAnUnmeasuredJobThroughProcess)
{
    startJob("cmr10");
    QPointer<class MathAlph2> metricsWindow = MathAlph2(window);
    metricsWindow->activated = true; // no preview: the sandbox has no font maps for dvips
    metricsWindow->glyphnum = 26;
    metricsWindow->show();
    metricsWindow->TextField1[0]->setText("6");
    ui.answerNo(); // "Discard adjustments and apply spacing?" when the metrics are in
    metricsWindow->PushButton4->click();
    EXPECT_EQ(ui.texts, QStringList{"Discard adjustments and apply spacing?"});
    EXPECT_FALSE(window->needMetrics);
    EXPECT_FALSE(window->needglyphs);
    EXPECT_EQ(read(master + "/metrics").count('\n'), 52);
    const QStringList builds = newBuilds();
    ASSERT_EQ(builds.size(), 2);
    // The measuring build leaves the edit of "a" out, the newest applies it.
    EXPECT_FALSE(adjusted(builds[0]));
    EXPECT_TRUE(adjusted(builds[1]));
    EXPECT_TRUE(read(builds[1] + "/adjustments.mtx").contains("\\shiftglyph{a}{6}{0}{0}"));
    EXPECT_EQ(window->Listbox1->cell(26, 1), "6");
    expectFinished();
}

} // namespace

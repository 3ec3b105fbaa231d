// "Process": its two checks, and the order of builds, measurement and
// pictures by what the job lacks and by which step fails.
#include "mathfonts/alphabets/processdriver.h"

#include "platform/process.h"
#include "platform/ui.h"
#include "tests/kit/busystop.h"
#include "tests/kit/scriptedui.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace Alphabets;

namespace {

// What a job still lacks.
struct JobNeeds {
    bool metrics = true;
    bool glyphs = true;
};

} // namespace

TEST(ProcessDriver, StepsFollowWhatTheJobLacksAndStopAtAFailure)
{
    const struct {
        const char* what;
        JobNeeds needs;
        QString fails; // the step that fails, once
        QStringList steps;
        JobNeeds after;
        QStringList messages;
    } cases[] = {
        {"a new job",
         {true, true},
         "",
         {"build measuring", "metrics", "glyphs", "build"},
         {false, false},
         {}},
        {"metrics but no pictures",
         {false, true},
         "",
         {"build measuring", "glyphs", "build"},
         {false, false},
         {}},
        {"pictures but no metrics",
         {true, false},
         "",
         {"build measuring", "metrics", "build"},
         {false, false},
         {}},
        {"nothing missing", {false, false}, "", {"build"}, {false, false}, {}},
        {"the measuring build fails", {true, true}, "build", {"build measuring"}, {true, true}, {}},
        {"the measurement fails",
         {true, true},
         "metrics",
         {"build measuring", "metrics"},
         {true, true},
         {"Error running makeMetrics"}},
        // One box: the chain's text first, then what the step reported.
        {"the pictures fail",
         {true, true},
         "glyphs",
         {"build measuring", "metrics", "glyphs"},
         {false, true},
         {"Error running makeGlyphs\nUnable to move gl1.png to /m/imgs"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        JobNeeds needs = c.needs;
        QStringList steps;
        QString fails = c.fails;
        const auto step = [&](const QString& name, const QString& recorded) {
            steps << recorded;
            if (fails != name)
                return true;
            fails.clear();
            // The pictures' step says why it failed; the others have said it
            // in their own ways (the build's box, the status line).
            if (name == "glyphs")
                Ui::message("Unable to move gl1.png to /m/imgs");
            return false;
        };
        pressProcess(
            " cmr10.tfm ", "/t/cmr10.tfm", needs.metrics, needs.glyphs,
            {[&](bool measuring) { return step("build", measuring ? "build measuring" : "build"); },
             [&] { return step("metrics", "metrics"); }, [&] { return step("glyphs", "glyphs"); }});
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(needs.metrics, c.after.metrics);
        EXPECT_EQ(needs.glyphs, c.after.glyphs);
        EXPECT_EQ(ui.texts, c.messages);
    }
}

// The pictures' step's messages: held back and told after the failure text
// the caller gives (the glyph list's double-click tells "Error making glyph
// images"), or, when the step succeeded, told as they came.
TEST(ProcessDriver, ThePicturesStepIsToldInOneBoxAfterTheCallersText)
{
    const struct {
        const char* what;
        bool made;
        QStringList reports;
        QStringList messages;
    } cases[] = {
        {"failed, two reports",
         false,
         {"Unable to write /m/imgs", "latex failed"},
         {"Error making glyph images\nUnable to write /m/imgs\nlatex failed"}},
        {"failed, no report", false, {}, {"Error making glyph images"}},
        {"made, a note on the way", true, {"a note"}, {"a note"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        ui.answerYes();
        JobNeeds needs{false, true};
        QStringList asked;
        pressProcess(" cmr10 ", "/t/cmr10.tfm", needs.metrics, needs.glyphs,
                     {[](bool) { return true; }, [] { return true; },
                      [&] {
                          for (const QString& report : c.reports)
                              Ui::message(report);
                          // Questions still reach the user at once.
                          asked << QString::number(Ui::question("Overwrite?"));
                          return c.made;
                      },
                      "Error making glyph images"});
        EXPECT_EQ(ui.texts, QStringList{"Overwrite?"} + c.messages);
        EXPECT_EQ(asked, QStringList{"1"});
        EXPECT_EQ(needs.glyphs, !c.made);
    }
}

// "Stop" in the busy window during a step's run: the chain ends there
// quietly, whether the step then says it failed or not; what the stopped step
// showed (the runner's notice of the stop) comes as it was, and no failure
// text follows it.
TEST(ProcessDriver, AStopInAStepEndsTheChainQuietly)
{
    for (const QString stopped : {"metrics", "glyphs"}) {
        for (const bool failed : {true, false}) {
            SCOPED_TRACE((stopped + (failed ? ", failed" : ", carried on")).toStdString());
            ScriptedUi ui;
            JobNeeds needs;
            QStringList steps;
            const auto step = [&](const QString& name) {
                steps << name;
                if (name != stopped)
                    return true;
                const StopPresser presser;
                const bool ran = !Platform::runShell(Platform::Chain::cut("sleep 300")).stopped;
                Ui::message("Stopped: sleep 300");
                return ran || !failed;
            };
            pressProcess(" cmr10 ", "/t/cmr10.tfm", needs.metrics, needs.glyphs,
                         {[&](bool measuring) { return step(measuring ? "measuring" : "build"); },
                          [&] { return step("metrics"); }, [&] { return step("glyphs"); }});
            QCoreApplication::processEvents(); // the busy window goes
            EXPECT_EQ(steps.last(), stopped) << "nothing ran after the stop";
            EXPECT_EQ(ui.texts, QStringList{"Stopped: sleep 300"});
            EXPECT_TRUE(needs.glyphs);
            EXPECT_EQ(needs.metrics, stopped == "metrics");
        }
    }
}

TEST(ProcessDriver, AnEmptyNameOrNoFoundFontRunsNothing)
{
    const struct {
        const char* field;
        const char* tfmPath;
        const char* message;
    } cases[] = {
        {"", "/t/cmr10.tfm", "No tfm name supplied---bailing out."},
        {" .TFM ", "/t/cmr10.tfm", "No tfm name supplied---bailing out."},
        {"cmr10", "", "Either invalid tfm, or you did not press OK."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        ScriptedUi ui;
        JobNeeds needs;
        int ran = 0;
        const auto count = [&ran] { return ++ran > 0; };
        pressProcess(c.field, c.tfmPath, needs.metrics, needs.glyphs,
                     {[&count](bool) { return count(); }, count, count});
        EXPECT_EQ(ran, 0);
        EXPECT_EQ(ui.texts, QStringList{c.message});
        EXPECT_TRUE(needs.metrics && needs.glyphs);
    }
}

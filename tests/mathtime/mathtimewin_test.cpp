// The MathTime window: its opening checks, its state when it opens, the
// master folder's drop, loading and remembering, the text font lookup, the
// glyph list's clicks and edits, the imitation's questions, "Show mt2" and
// the window "Other substitutions".
#include "mathfonts/mathtime/mathtimewin.h"

#include "app/app.h"
#include "app/startup.h"
#include "core/bprefs.h"
#include "core/prefkeys.h"
#include "mathfonts/mathtime/othersubswindow.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "tests/app/appreset.h"
#include "tests/core/sandboxtrees.h"
#include "tests/kit/heldjobfolder.h"
#include "tests/kit/mathtimestandin.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Returns the whole file, or the marker "(missing)" when it cannot be opened. An absent file
// therefore fails a comparison visibly and cannot pass for an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Each test gets its own sandbox with TeX trees, freshly reset preferences and scripted answers to
// the program's questions. Messages the program shows collect in ui.texts in the order shown, so a
// test clears the list before checking the next step's messages as a whole list.
class MathtimeWinTest : public ::testing::Test {
protected:
    // The assertion on texmf comes before any test installs or removes files there: a fatal
    // failure in SetUp makes gtest skip the test body, so nothing is written or deleted outside
    // the sandbox root.
    void SetUp() override
    {
        BPrefs::resetForTesting();
        texmf = MathTimeStandIn::sandboxTexmfHome();
        ASSERT_TRUE(texmf.startsWith(sandbox.root()));
    }
    void TearDown() override
    {
        // Windows close before the preferences are reset, because closing the MathTime window
        // stores its master folder as a preference. In the opposite order that folder would still
        // be set when the next test opens the window.
        for (QWidget* window : Platform::openWindows())
            window->close();
        // No event loop runs between tests, so windows deleted with deleteLater would linger.
        // Sending the DeferredDelete events by hand destroys them here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BPrefs::resetForTesting();
    }

    void installMathTime()
    {
        QString error;
        ASSERT_TRUE(MathTimeStandIn::install(texmf, MathTimeStandIn::FontSet::Lite, &error))
            << error.toStdString();
        ASSERT_TRUE(MathTimeStandIn::installSupportTree(texmf));
    }

    // Creates the folder if needed and returns its path. A second call with the same name is
    // harmless, since mkpath succeeds on an existing folder; tests use this to drop the same
    // folder again.
    QString folder(const QString& name)
    {
        const QString path = sandbox.root() + "/jobs/" + name;
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    // The names of the window's enabled push buttons.
    static QStringList enabledButtons(const class MathtimeWin* window)
    {
        QStringList names;
        for (const QPushButton* button : window->findChildren<QPushButton*>()) {
            if (button->isEnabled())
                names << button->text();
        }
        // Sorted by button text, because findChildren gives the order of the widget tree. Expected
        // lists must therefore be alphabetical: "Other substitutions", "Process", "Show mt2".
        names.sort();
        return names;
    }

    // The text font names in list order: italic, roman, bold roman. The word class is needed in
    // the parameter because a function named MathtimeWin hides the class of that name.
    static QStringList tfmRows(const class MathtimeWin* window)
    {
        QStringList rows;
        for (int row = 0; row < window->Listbox2->rowCount(); ++row)
            rows << window->Listbox2->cell(row, 0);
        return rows;
    }

    // A settings file naming ppl's T1 fonts at the paths kpsewhich gives;
    // bold names another path when given.
    QByteArray pplSettings(const QString& boldPath = {}) const
    {
        // Names and paths are separate entries in the settings, so a test can point the bold path
        // at a file that does not exist while the name pplb8t stays valid.
        const QString bold = boldPath.isEmpty() ? TexSandbox::kpsewhich({"pplb8t.tfm"}) : boldPath;
        return ("-v\n+w\nletterspacing=30,-4\ntextfamily=ppl\nscale=1.02\n"
                "ti=pplri8t\ntr=pplr8t\nb=pplb8t\ntif=" +
                TexSandbox::kpsewhich({"pplri8t.tfm"}) +
                "\ntrf=" + TexSandbox::kpsewhich({"pplr8t.tfm"}) + "\nbf=" + bold + "\nnum=-n\n")
            .toUtf8();
    }

    // Declared first, so it is built before the trees and the scripted answers and destroyed after
    // them.
    TexSandbox sandbox{false};
    SandboxTrees trees;
    ScriptedUi ui;
    QString texmf;
};

// The support tree is installed but the fonts are not, so the one thing to complain about is
// mtpro2.sty. The application is reset before and after, to start without menu handlers and to
// leave none to later tests.
TEST_F(MathtimeWinTest, WithoutMathTimeTheMenuCommandSaysSoAndLeavesNoWindow)
{
    ASSERT_TRUE(MathTimeStandIn::installSupportTree(texmf));
    resetApplication();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    EXPECT_TRUE(App()->hasHandler("FileFontinstMath"));
    // True means that a handler took the command, not that a window opened: the handler runs,
    // shows its message and gives up.
    EXPECT_TRUE(App()->dispatch("FileFontinstMath"));
    EXPECT_EQ(ui.texts,
              QStringList{"Unable to locate mtpro2.sty in your TeX trees. Cannot continue."});
    for (QWidget* window : Platform::openWindows())
        EXPECT_NE(window->windowTitle(), "Mathtime fontinst");
    resetApplication();
}

// Walks through the opening checks in their order: the folder "img", the reference metrics, then
// the glyph documents. Each step supplies what the step before lacked, so that the next check is
// the one that fails.
TEST_F(MathtimeWinTest, EachMissingPieceStopsTheOpeningWithItsOwnMessage)
{
    installMathTime();
    // An application folder without "img": its message comes first.
    QTemporaryDir appFolder;
    // The program finds its own folder through this variable. The old value is kept and put back,
    // because later steps need the real application folder again.
    const QByteArray savedAppDir = qgetenv("KERNWICK_APPDIR");
    qputenv("KERNWICK_APPDIR", appFolder.path().toLocal8Bit());
    EXPECT_EQ(MathtimeWin(), nullptr);
    EXPECT_EQ(ui.texts, QStringList{"Unable to locate folder 'img' in same folder as " +
                                    appFolder.path() + "."});

    // With "img" but reference metrics short of a line.
    ASSERT_TRUE(QDir().mkpath(appFolder.path() + "/img"));
    QByteArray shortVitals;
    // One line short of the 106 required: 54 italic rows (26 capitals, 26 small letters, two
    // dotless letters) and 52 bold roman rows. The numbers themselves are well formed, so the line
    // count alone is at fault.
    for (int row = 0; row < 105; ++row)
        shortVitals += "500 20 600 10\n";
    ASSERT_TRUE(writeFile(appFolder.path() + "/mt2vitals.txt", shortVitals));
    ui.texts.clear();
    EXPECT_EQ(MathtimeWin(), nullptr);
    EXPECT_EQ(ui.texts, QStringList{"Unable to read the mtpro2 metrics: " + appFolder.path() +
                                    "/mt2vitals.txt must hold 106 lines of four whole numbers."});
    qputenv("KERNWICK_APPDIR", savedAppDir);

    // A glyph document missing from the TeX trees is taken from the
    // program's own support tree; missing there too, it is named at once.
    ASSERT_TRUE(QFile::remove(texmf + "/tex/latex/kernwick/genzmtglyphs.tex"));
    ui.texts.clear();
    // QPointer turns null once the window is destroyed, so the tests can see whether closing
    // really deleted it.
    QPointer<class MathtimeWin> window = MathtimeWin();
    EXPECT_TRUE(window) << ui.texts.join('\n').toStdString();
    if (window)
        window->close();
    // The closed window must be gone before the next call. MathtimeWin() hands back a window that
    // still exists, and the check for nullptr below would then fail without the opening checks
    // having run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // This application folder lacks the one document that was also removed from the TeX trees, so
    // neither place can supply it.
    const QString without = sandbox.root() + "/app-without";
    ASSERT_EQ(MathTimeStandIn::makeAppFolderWithout(without, "genzmtglyphs.tex"), "");
    qputenv("KERNWICK_APPDIR", without.toLocal8Bit());
    ui.texts.clear();
    EXPECT_EQ(MathtimeWin(), nullptr);
    // Put back before the expectation, so that the variable is right again whatever the outcome.
    qputenv("KERNWICK_APPDIR", savedAppDir);
    EXPECT_EQ(ui.texts, QStringList{"Unable to locate genzmtglyphs.tex in your TeX trees. "
                                    "Cannot continue."});
}

// Pins the state of a window opened without a remembered master folder: labels filled, adjustments
// blank, not ready, and both measuring and rendering still to be done.
TEST_F(MathtimeWinTest, OpensWith106LabelledRowsAndOnlyTwoButtonsEnabled)
{
    installMathTime();
    QPointer<class MathtimeWin> window = MathtimeWin();
    ASSERT_TRUE(window);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Mathtime fontinst");
    EXPECT_EQ(MathtimeWin(), window.data()) << "one window at a time";

    ASSERT_EQ(window->Listbox1->rowCount(), 106);
    // The rows at the borders of each group. Italic capitals fill rows 0 to 25, small italics 26
    // to 51, the dotless letters 52 and 53; bold capitals start at 54 and small bold letters at
    // 80, so z is 80 + 25 = 105.
    const struct {
        int row;
        const char* label;
    } labels[] = {{0, "A-Italic"},  {26, "a-Italic"},    {52, "dotlessi"},
                  {53, "dotlessj"}, {54, "A-BoldRoman"}, {105, "z-BoldRoman"}};
    for (const auto& l : labels)
        EXPECT_EQ(window->Listbox1->cell(l.row, 0), l.label);
    // Columns 1 to 4 hold the adjustments of a glyph. They are blank, not "0", until a file, the
    // user or the imitation fills them.
    for (int column = 1; column <= 4; ++column)
        EXPECT_EQ(window->Listbox1->cell(105, column), "");
    // With no master folder there is nothing to build, so the two tools that work without one are
    // the ones enabled.
    EXPECT_EQ(enabledButtons(window), QStringList({"Other substitutions", "Show mt2"}));
    EXPECT_EQ(window->dirty, 1);
    EXPECT_FALSE(window->ready);
    EXPECT_TRUE(window->needMetrics && window->needglyphs);
    EXPECT_TRUE(window->masterfolder.isEmpty());
    // The reference metrics are those shipped beside the program.
    QFile vitals(Platform::appFolder() + "/mt2vitals.txt");
    ASSERT_TRUE(vitals.open(QIODevice::ReadOnly));
    // The four numbers of a line go to separate arrays: the first to mt2gw and the fourth to
    // mt2ic. Comparing with the shipped file keeps this test valid if its numbers change.
    const QList<QByteArray> first = vitals.readLine().trimmed().split(' ');
    EXPECT_EQ(window->mt2gw[0], first.value(0).toInt());
    EXPECT_EQ(window->mt2ic[0], first.value(3).toInt());
    // The last index, to show that the reading reached the end of the file and did not stop after
    // the first lines.
    EXPECT_GT(window->mt2sub[105], 0);
}

// Under a larger system font the introduction is not cut: its text area
// scrolls to its whole height.
TEST_F(MathtimeWinTest, TheIntroductionScrollsWhenTheFontNeedsMoreRoom)
{
    installMathTime();
    QPointer<class MathtimeWin> window = MathtimeWin();
    ASSERT_TRUE(window);
    // Doubling the size makes the text outgrow its place whatever the system font is, so the test
    // does not hang on one machine's font.
    QFont large = window->Label1->font();
    large.setPointSizeF(large.pointSizeF() * 2);
    window->Label1->setFont(large);
    // A font change posts its layout requests as events. They have to be delivered before the
    // heights below are measured, or the old geometry would be compared.
    QCoreApplication::sendPostedEvents();
    // Inside a scroll area the label's parent is the viewport. If the parent were the window
    // itself, the label would have been placed directly and text beyond its height would be cut.
    const QWidget* viewport = window->Label1->parentWidget();
    ASSERT_NE(viewport, window.data()) << "the text lies in a scrolling area";
    const int needed = window->Label1->heightForWidth(window->Label1->width());
    // A check of the test itself: if the text fitted into the viewport, the next expectation would
    // hold without any scrolling.
    EXPECT_GT(needed, viewport->height()) << "the case needs more room than the place";
    EXPECT_GE(window->Label1->height(), needed) << "the whole text, reached by scrolling";
    EXPECT_TRUE(window->Label1->text().endsWith("much faster than numerical editing."));
}

// Follows four drops on one window: a first folder, a second one declined, two folders after a
// Yes, and a plain file. Each starts from the state the one before left, so their order matters.
TEST_F(MathtimeWinTest, AFolderDropLoadsAndASecondDropAsksFirst)
{
    installMathTime();
    QPointer<class MathtimeWin> window = MathtimeWin();
    ASSERT_TRUE(window);
    const QString first = folder("first");
    RecordingDesktop desktop;
    // The drop handler is called directly with the paths, in place of a real mouse drag.
    window->Listbox2_DropObject({first});
    EXPECT_TRUE(ui.texts.isEmpty()) << "no question for the first folder";
    // The window that took the drop stays in front; the main window is not raised.
    EXPECT_FALSE(desktop.raised.isEmpty());
    // All raised windows are this one if its count equals the size of the list. The check above
    // for a non-empty list is needed, since two zeros would be equal too.
    EXPECT_EQ(desktop.raised.count(window.data()), desktop.raised.size());
    EXPECT_EQ(window->masterfolder, first);
    EXPECT_EQ(window->TextField2->text(), first);
    EXPECT_TRUE(window->ready);
    EXPECT_TRUE(window->needMetrics && window->needglyphs);
    EXPECT_EQ(enabledButtons(window), QStringList({"Other substitutions", "Process", "Show mt2"}));

    // A typed name serves as a witness: it survives a No and disappears when a Yes resets the job.
    window->TextField1->setText("xyz");
    ui.answerNo();
    window->Listbox2_DropObject({folder("second")});
    EXPECT_EQ(ui.texts, QStringList{"Replace with new data?"});
    EXPECT_EQ(window->masterfolder, first) << "No keeps the job";
    EXPECT_EQ(window->TextField1->text(), "xyz");
    // The declined drop keeps the folder and the fields, yet the window has left the ready state.
    // Code that relies on ready must not take it for "a master folder is set".
    EXPECT_FALSE(window->ready);

    ui.texts.clear();
    ui.answerYes();
    // The question comes before the paths are examined. The Yes has already cleared the old job
    // when the two folders are refused, so the window ends with no master folder at all.
    window->Listbox2_DropObject({folder("second"), folder("third")});
    EXPECT_EQ(ui.texts, QStringList({"Replace with new data?",
                                     "You may drop only a single folder. Please start over."}));
    EXPECT_TRUE(window->masterfolder.isEmpty());
    EXPECT_TRUE(window->TextField1->text().isEmpty()) << "reset";
    EXPECT_FALSE(window->PushButton1->isEnabled()) << "no build without a master folder";

    ui.texts.clear();
    const QString file = sandbox.root() + "/jobs/afile";
    ASSERT_TRUE(writeFile(file));
    // No answer is queued and no question expected, because the refusal above left no master
    // folder to replace.
    window->Listbox2_DropObject({file});
    EXPECT_EQ(ui.texts,
              QStringList{"You may drop only a single folder, not a file. Please start over."});
    EXPECT_TRUE(window->masterfolder.isEmpty());
    EXPECT_TRUE(window->TextField2->text().isEmpty());
}

// A drop that replaces the master folder ends the last build's steps with
// its work folder: a refused drop leaves only the drop and the window's
// standing tools, an accepted one "Process" as well.
TEST_F(MathtimeWinTest, ADropTakesBackTheStepsOfTheLastBuild)
{
    installMathTime();
    QPointer<class MathtimeWin> window = MathtimeWin();
    ASSERT_TRUE(window);
    const QString file = sandbox.root() + "/jobs/afile";
    ASSERT_TRUE(writeFile(file));
    const QString withSettingsFolder = folder("settingsfolder");
    // A folder in the place where the settings file would be saved, which makes the drop of its
    // parent a refused one.
    ASSERT_TRUE(QDir().mkpath(withSettingsFolder + "/settings"));
    const QStringList standing = {"Other substitutions", "Show mt2"};
    // Three refused drops and one accepted. The accepted one comes last, so each pass begins
    // without a master folder.
    const struct {
        const char* what;
        QStringList drop;
        QStringList enabled;
    } cases[] = {
        {"two folders", {folder("a"), folder("b")}, standing},
        {"a file", {file}, standing},
        {"a master folder holding a folder 'settings'", {withSettingsFolder}, standing},
        {"a new master folder", {folder("second")}, standing + QStringList{"Process"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Asks nothing, as no master folder is set at this point of any pass. The single Yes
        // queued below is therefore used by the drop under test.
        window->Listbox2_DropObject({folder("first")});
        // As a build leaves the window.
        for (QPushButton* step : window->findChildren<QPushButton*>())
            step->setEnabled(true);
        // Stands for the work folder a build leaves. The window must let go of it on the drop, or
        // Install could still act on the output of the earlier job.
        window->tmpfolder = heldJobFolder(sandbox.documents() + "/tmp1234567");
        ui.answerYes();
        window->Listbox2_DropObject(c.drop);
        QStringList enabled = c.enabled;
        // "Process" was appended at the end of the list, while enabledButtons returns its names
        // sorted.
        enabled.sort();
        EXPECT_EQ(enabledButtons(window), enabled);
        EXPECT_TRUE(window->tmpfolder.isNull());
    }
    // Install pressed without a work folder says so.
    window->PushButton7->setEnabled(true);
    window->berryname = "ppl"; // kept, as the field's Berry name is not
    ui.texts.clear();
    window->PushButton7->click();
    EXPECT_EQ(ui.texts, QStringList{"There is no work folder of a build to install from."});
}

// Opens the window three times: to store the folder, to find it again, and to find it deleted. The
// messages are not cleared in between, so the one check near the end covers all three openings.
TEST_F(MathtimeWinTest, TheMasterFolderIsRememberedOnCloseAndARemovedOneOpensSilently)
{
    installMathTime();
    const QString master = folder("job");
    QPointer<class MathtimeWin> window = MathtimeWin();
    ASSERT_TRUE(window);
    window->Listbox2_DropObject({master});
    window->close();
    // The window has to be destroyed, not just closed, or the next MathtimeWin() would return the
    // old one and nothing would be loaded from the preferences.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_EQ(BPrefs::textValue(PrefKey::master.name), master);
    BPrefs::resetForTesting(); // a new run reads the saved file

    window = MathtimeWin();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->masterfolder, master);
    EXPECT_TRUE(window->ready);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The preference still names this folder. A remembered folder that has gone is dropped without
    // a message, unlike a wrong folder the user has just dropped.
    ASSERT_TRUE(QDir(master).removeRecursively());
    window = MathtimeWin();
    ASSERT_TRUE(window);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    EXPECT_TRUE(window->masterfolder.isEmpty());
    EXPECT_FALSE(window->ready);
}

TEST_F(MathtimeWinTest, LoadingRestoresSettingsAdjustmentsMetricsAndImages)
{
    installMathTime();
    const QString master = folder("job");
    ASSERT_TRUE(writeFile(master + "/settings", pplSettings()));
    // Each line is a glyph and four fields, and an empty field leaves the cell as it is. For A in
    // row 0 the first line sets -15 and 0; the second skips the first field and sets 7, giving -15
    // and 7. The line z-B fills row 105 with 1 to 4.
    ASSERT_TRUE(writeFile(master + "/adjustments", "z-B:1:2:3:4\nA:-15:0::\nA::7::\n"));
    QByteArray metrics;
    // The values differ by row so that a shifted reading shows up. Row 105 begins with 400 + 105 =
    // 505, checked as gw[105]; the last number of row 4 is 4 % 5 = 4, checked as ic[4].
    for (int row = 0; row < 106; ++row)
        metrics += QByteArray::number(400 + row) + " 12 600 " + QByteArray::number(row % 5) + "\n";
    ASSERT_TRUE(writeFile(master + "/metrics", metrics));
    // With the metrics file and this image in place, loading leaves both need flags false, so a
    // reopened job is not measured and rendered again.
    ASSERT_TRUE(writeFile(master + "/imgs/gl1.png"));

    QPointer<class MathtimeWin> window = MathtimeWin();
    ASSERT_TRUE(window);
    window->Listbox2_DropObject({master});
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    // These are the names from the settings file. A lookup by Berry name would give the 9e names
    // here, so the saved choice wins as long as its files exist.
    EXPECT_EQ(tfmRows(window), QStringList({"pplri8t", "pplr8t", "pplb8t"}));
    EXPECT_TRUE(window->CheckBox1[0]->isChecked());
    EXPECT_FALSE(window->CheckBox1[1]->isChecked());
    EXPECT_TRUE(window->CheckBox2->isChecked());
    EXPECT_EQ(window->TextField3->text(), "30");
    EXPECT_EQ(window->TextField5->text(), "-4");
    EXPECT_EQ(window->TextField1->text(), "ppl");
    EXPECT_EQ(window->berryname, "ppl");
    EXPECT_EQ(window->TextField4->text(), "1.02");
    EXPECT_TRUE(window->PushButton4->isEnabled()) << "three characters";
    EXPECT_TRUE(window->PushButton8->isEnabled()) << "a text font list to imitate with";
    EXPECT_EQ(window->Listbox1->cell(0, 1), "-15");
    EXPECT_EQ(window->Listbox1->cell(0, 2), "7") << "a later line applies its fields";
    EXPECT_EQ(window->Listbox1->cell(105, 4), "4");
    EXPECT_FALSE(window->needMetrics);
    EXPECT_FALSE(window->needglyphs);
    EXPECT_EQ(window->gw[105], 505);
    EXPECT_EQ(window->ic[4], 4);

    // Once loaded, an edited text font name makes the job measure again.
    window->imitated = true;
    // Metrics, images and imitation all derive from the text fonts, so changing one name makes
    // them stale. imitated was set by hand above to show that it is cleared.
    window->Listbox2->topLevelItem(2)->setText(0, "pplb8r");
    EXPECT_TRUE(window->needMetrics && window->needglyphs);
    EXPECT_FALSE(window->imitated);
}

TEST_F(MathtimeWinTest, AMissingTfmAsksToRegenerateTheList)
{
    installMathTime();
    const QString master = folder("job");
    // Only the bold path is broken. The two rows with existing files are loaded, and the count of
    // 2 instead of 3 brings up the question.
    ASSERT_TRUE(writeFile(master + "/settings", pplSettings(sandbox.root() + "/gone/pplb8t.tfm")));
    QPointer<class MathtimeWin> window = MathtimeWin();
    ASSERT_TRUE(window);
    ui.answerNo();
    window->Listbox2_DropObject({master});
    EXPECT_EQ(ui.texts,
              QStringList{"The tfm list should have 3 rows. Regenerate from the Berry name?"});
    EXPECT_EQ(tfmRows(window), QStringList({"pplri8t", "pplr8t"}));
    // The folder itself was accepted despite the short list, so the build button is available.
    EXPECT_TRUE(window->PushButton1->isEnabled());
    EXPECT_FALSE(window->PushButton4->isEnabled());
    EXPECT_FALSE(window->PushButton3->isEnabled());

    // Yes looks the names up afresh: psnfss declares them first in t1pplx.fd.
    ui.texts.clear();
    ui.answerYes();
    // Two answers for two questions: the first Yes replaces the job already loaded, the second
    // regenerates the list. The check for no pending answers confirms that both were asked.
    ui.answerYes();
    window->Listbox2_DropObject({master});
    EXPECT_EQ(tfmRows(window), QStringList({"pplri9e", "pplr9e", "pplb9e"}));
    EXPECT_EQ(ui.pendingAnswers(), 0);
}

TEST_F(MathtimeWinTest, ASettingsFolderIsRefused)
{
    installMathTime();
    const QString master = folder("job");
    ASSERT_TRUE(QDir().mkpath(master + "/settings"));
    // Values that must not appear: the blank cell checked below shows that the folder is refused
    // before its other files are read.
    ASSERT_TRUE(writeFile(master + "/adjustments", "A:5:5:5:5\n"));
    QPointer<class MathtimeWin> window = MathtimeWin();
    ASSERT_TRUE(window);
    window->Listbox2_DropObject({master});
    EXPECT_EQ(ui.texts, QStringList{"A folder named 'settings' interferes with saving the "
                                    "settings file. Please delete it and start over"});
    EXPECT_TRUE(window->masterfolder.isEmpty());
    EXPECT_FALSE(window->ready);
    EXPECT_EQ(window->Listbox1->cell(0, 1), "");
    EXPECT_FALSE(window->PushButton1->isEnabled());
}

TEST_F(MathtimeWinTest, TheBerryNameFindsTheFamilysFontDefinitionFiles)
{
    installMathTime();
    // Fixtures in the personal tree: a family in upper-case file names, one
    // with only a TS1 file.
    ASSERT_TRUE(writeFile(texmf + "/tex/latex/qqq/T1QQQX.FD",
                          "\\DeclareFontShape{T1}{qqqx}{m}{it}{<-> qqqri8t}{}\n"
                          "\\DeclareFontShape{T1}{qqqx}{m}{n}{<-> qqqr8t}{}\n"
                          "\\DeclareFontShape{T1}{qqqx}{b}{n}{<-> qqqb8t}{}\n"));
    // TS1 is not an encoding the lookup can use. This family tests "files exist but none is
    // suitable", as opposed to zz9, for which there is no file at all.
    ASSERT_TRUE(writeFile(texmf + "/tex/latex/qqs/ts1qqs.fd",
                          "\\DeclareFontShape{TS1}{qqs}{m}{n}{<-> qqsr8c}{}\n"));
    // A family whose upright name package macros build.
    ASSERT_TRUE(writeFile(texmf + "/tex/latex/qqm/t1qqm.fd",
                          "\\DeclareFontShape{T1}{qqm}{m}{it}{<-> qqmri8t}{}\n"
                          "\\DeclareFontShape{T1}{qqm}{m}{n}{<-> \\qqm@s qqm\\qqm@fig-r-t1}{}\n"
                          "\\DeclareFontShape{T1}{qqm}{b}{n}{<-> qqmb8t}{}\n"));
    QPointer<class MathtimeWin> window = MathtimeWin();
    ASSERT_TRUE(window);
    // Rows of "old" mean that the search left the list alone. Blanks around a name are trimmed
    // before the length is checked, so " ppl " passes. For qqm the two plain names are kept and
    // only the upright row is blank, so the user has one name to type.
    const struct {
        const char* berry;
        QStringList rows;
        QStringList messages;
    } cases[] = {
        {" ppl ", {"pplri9e", "pplr9e", "pplb9e"}, {}},
        {"qqq", {"qqqri8t", "qqqr8t", "qqqb8t"}, {}},
        {"qqm",
         {"qqmri8t", "", "qqmb8t"},
         {"The font of m/n in t1qqm.fd is built from package macros (qqm\\qqm@fig-r-t1), so its "
          "tfm name is unknown.\nYou may type the tfm name(s) in the list."}},
        {"pp", {"old"}, {"The Berry name must have exactly 3 characters."}},
        {"pplx", {"old"}, {"The Berry name must have exactly 3 characters."}},
        {"q/q", {"old"}, {"The Berry name may hold only letters and digits."}},
        {"qqs", {"old"}, {"No suitable .fd file located in any encoding."}},
        {"zz9", {"old"}, {"No .fd files installed for zz9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.berry);
        // The list is reset to one known row, so an untouched list can be told from one that was
        // emptied or refilled.
        window->Listbox2->deleteAllRows();
        window->Listbox2->addRow("old");
        ui.texts.clear();
        window->TextField1->setText(c.berry);
        window->gettfms();
        EXPECT_EQ(tfmRows(window), c.rows);
        EXPECT_EQ(ui.texts, c.messages);
    }
    EXPECT_EQ(window->berryname, "zz9") << "taken before the search, found or not";
}

TEST_F(MathtimeWinTest, TheGlyphListKeepsTheClickedCellAndEditsMarkOnlyALoadedJob)
{
    installMathTime();
    QPointer<class MathtimeWin> window = MathtimeWin();
    ASSERT_TRUE(window);
    // The signals are emitted directly, in place of mouse clicks and typing. The cell is
    // remembered in mrow and mcol even before a job is loaded.
    emit window->Listbox1->cellClicked(7, 3);
    EXPECT_EQ(window->mrow, 7);
    EXPECT_EQ(window->mcol, 3);

    // The user's edits (the list reports only those).
    window->dirty = 0;
    // dirty is 1 when the window opens, so it is zeroed first; it has to stay 0 here because no
    // job is loaded to which the edit could belong.
    emit window->Listbox1->cellTextChanged(0, 1);
    EXPECT_EQ(window->dirty, 0) << "not ready";
    window->Listbox2_DropObject({folder("job")});
    ASSERT_TRUE(window->ready);
    // Zeroed again after the drop, so that a 1 can come from nothing but the edit that follows.
    window->dirty = 0;
    emit window->Listbox1->cellTextChanged(3, 2);
    EXPECT_EQ(window->dirty, 1);
}

TEST_F(MathtimeWinTest, TheImitationAsksFirstAndNeedsTextFonts)
{
    installMathTime();
    QPointer<class MathtimeWin> window = MathtimeWin();
    ASSERT_TRUE(window);
    window->Listbox2_DropObject({folder("job")});
    EXPECT_FALSE(window->PushButton8->isEnabled()) << "no text fonts yet";
    // A value to lose: it shows that the table is not cleared before the text fonts have been
    // checked, even after the user agreed to overwrite it.
    window->Listbox1->setCell(0, 1, "12");

    ui.answerYes();
    // Called directly because the button is disabled without text fonts, and a click on it would
    // do nothing.
    window->PushButton8_Action();
    EXPECT_EQ(ui.texts, QStringList({"Overwrite all existing adjustments?",
                                     "Bailing out---no text fonts selected."}));
    EXPECT_EQ(window->Listbox1->cell(0, 1), "12") << "table unchanged";

    ui.texts.clear();
    // With an imitation already made the question is worded differently, and a No ends the action
    // before the text fonts are looked at.
    window->imitated = true;
    ui.answerNo();
    window->PushButton8_Action();
    EXPECT_EQ(ui.texts, QStringList{"Redo the existing imitation of mtpro2?"});
    EXPECT_EQ(window->Listbox1->cell(0, 1), "12");
}

TEST_F(MathtimeWinTest, ShowMt2OpensTheSheetBesideTheProgramOrSaysItIsMissing)
{
    installMathTime();
    QPointer<class MathtimeWin> window = MathtimeWin();
    ASSERT_TRUE(window);
    // Records what would be opened, so the test can check the path.
    RecordingDesktop desktop;
    window->PushButton5->click(); // before any master folder
    EXPECT_EQ(desktop.opened, QStringList{Platform::appFolder() + "/mt2test.pdf"});
    EXPECT_TRUE(ui.texts.isEmpty());

    QTemporaryDir appFolder;
    const QByteArray savedAppDir = qgetenv("KERNWICK_APPDIR");
    qputenv("KERNWICK_APPDIR", appFolder.path().toLocal8Bit());
    // The application folder is now an empty one. Its path is looked up at each click, not once
    // when the window opens.
    window->PushButton5->click();
    qputenv("KERNWICK_APPDIR", savedAppDir);
    EXPECT_EQ(ui.texts, QStringList{"Cannot find mt2test.pdf in folder with " + appFolder.path()});
    EXPECT_EQ(desktop.opened.size(), 1);
}

TEST_F(MathtimeWinTest, OtherSubstitutionsShowsTheFileAndWritesItOnlyWhenChanged)
{
    installMathTime();
    const QString master = folder("job");
    // The first line lists the TFM names; each further line gives an index into that list and then
    // the glyph rows using it. Here name 0, pplri8t, serves rows 5 and 47, and name 1, ptmri8t,
    // serves row 60.
    const QByteArray saved = "pplri8t ptmri8t\n0 5 47\n1 60\n";
    ASSERT_TRUE(writeFile(master + "/subs", saved));
    QPointer<class MathtimeWin> window = MathtimeWin();
    ASSERT_TRUE(window);
    window->Listbox2_DropObject({master});
    // Cleared so that the checks after Done can tell whether it asked for new metrics and glyphs.
    window->needMetrics = window->needglyphs = false;

    window->PushButton9->click();
    QPointer<class OtherSubs> subs = OtherSubs(window);
    ASSERT_TRUE(subs);
    EXPECT_TRUE(subs->isVisible());
    EXPECT_EQ(subs->windowTitle(), "Other substitutions");
    ASSERT_EQ(subs->Listbox1->rowCount(), 106);
    EXPECT_EQ(subs->Listbox1->cell(5, 0), "F-Italic");
    // Rows 0 and 61 are not named in the file and must be blank; 61 is right beside a filled row,
    // so a shift by one would show.
    for (const auto& [row, name] :
         {std::pair{5, "pplri8t"}, {47, "pplri8t"}, {60, "ptmri8t"}, {0, ""}, {61, ""}})
        EXPECT_EQ(subs->Listbox1->cell(row, 1), name) << row;

    // Done untouched: nothing written, nothing built.
    ASSERT_TRUE(writeFile(master + "/subs", "changed behind the window\n"));
    // The file was altered just before, so any rewriting by Done would replace that text and be
    // noticed.
    subs->PushButton2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(subs);
    EXPECT_EQ(readFile(master + "/subs"), "changed behind the window\n");
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    EXPECT_FALSE(window->needMetrics);
    ASSERT_TRUE(writeFile(master + "/subs", saved));

    // A name with a blank is refused and the window stays with the entries;
    // reactivating keeps them.
    subs = OtherSubs(window);
    subs->Listbox1->setCurrentItem(subs->Listbox1->topLevelItem(1));
    subs->Listbox1->setCell(1, 1, "ptm ri8t");
    subs->PushButton2->click();
    EXPECT_EQ(ui.texts, QStringList{"A substitute tfm name may hold only letters, digits and "
                                    ". _ + -: ptm ri8t"});
    EXPECT_TRUE(subs->isVisible());
    EXPECT_EQ(readFile(master + "/subs"), saved);
    // Activating the window again must not reread the file over what the user has typed, not even
    // over an entry that was just refused.
    subs->Event_Activate();
    EXPECT_EQ(subs->Listbox1->cell(1, 1), "ptm ri8t");

    // The same name in capitals and small letters is one TFM; Done writes,
    // then measures, renders and builds (which fails here: no text fonts).
    ui.texts.clear();
    subs->Listbox1->setCell(1, 1, "");
    subs->Listbox1->setCell(0, 1, "ABC");
    subs->Listbox1->setCell(26, 1, "abc");
    // The new name takes index 0 and pushes the others up: rows 0 and 26 share ABC, pplri8t moves
    // from 0 to 1 and ptmri8t from 1 to 2. The file is written and the window closed although the
    // build that follows fails.
    subs->PushButton2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(subs);
    EXPECT_EQ(readFile(master + "/subs"), "ABC pplri8t ptmri8t\n0 0 26\n1 5 47\n2 60\n");
    EXPECT_TRUE(window->needMetrics && window->needglyphs);
    EXPECT_EQ(ui.texts, QStringList{"You need to have 3 tfm names (sans .tfm)---italic, roman "
                                    "and bold roman"});

    // Reopened, the table shows the file; every cell cleared writes one line feed.
    ui.texts.clear();
    subs = OtherSubs(window);
    // Row 26 was typed as "abc" but returns as "ABC": the file holds one spelling for both rows,
    // the one from the earlier row.
    EXPECT_EQ(subs->Listbox1->cell(26, 1), "ABC");
    subs->Listbox1->setCurrentItem(subs->Listbox1->topLevelItem(3));
    for (int row = 0; row < 106; ++row)
        subs->Listbox1->setCell(row, 1, "");
    subs->PushButton2->click();
    EXPECT_EQ(readFile(master + "/subs"), "\n");
    // Reads the file that is now blank. Both containers must be emptied first, or substitutions
    // from the earlier file would live on in the next build.
    window->Readsubs();
    EXPECT_TRUE(window->substitutions.tfmlst.isEmpty()) << "nothing of the earlier file";
    EXPECT_TRUE(window->substitutions.subdict.empty());

    // Cancel keeps the file.
    subs = OtherSubs(window);
    subs->Listbox1->setCell(9, 1, "ptmri8t");
    subs->PushButton1->click();
    EXPECT_EQ(readFile(master + "/subs"), "\n");
}

// Without a master folder there is no place for the file. Done must refuse, keep the window with
// its entry, and start no build, which the missing work folder confirms.
TEST_F(MathtimeWinTest, OtherSubstitutionsWithoutAMasterFolderWritesNothing)
{
    installMathTime();
    QPointer<class MathtimeWin> window = MathtimeWin();
    ASSERT_TRUE(window);
    window->PushButton9->click();
    QPointer<class OtherSubs> subs = OtherSubs(window);
    EXPECT_EQ(subs->Listbox1->cell(0, 1), "");
    subs->Listbox1->setCell(0, 1, "ptmri8t");
    subs->PushButton2->click();
    EXPECT_EQ(ui.texts, QStringList{"Drag a master folder to the MathTime window first."});
    EXPECT_TRUE(subs->isVisible()) << "the entry stays";
    EXPECT_TRUE(window->needMetrics && window->tmpfolder.isNull());
}

} // namespace

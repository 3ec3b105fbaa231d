// The preferences dialog: filling from the store, the admin box, saving,
// cancelling, the explanation and the keyboard.
#include "mainwindow/prefswindow.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "installers/opentype/otftotfmpath.h"
#include "mainwindow/window1.h"
#include "platform/paths.h"
#include "platform/windowlist.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTest>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace {

using Dialog = class PrefsWindow;

// Gives each test a dialog over a sandboxed preferences file. The admin flag, the tree paths and
// the main window's box are shared by the whole process, so SetUp puts the flag and the box in a
// known state and TearDown restores the flag and the paths.
class PrefsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Everything below reads the sandbox's preferences file (none yet).
        BPrefs::resetForTesting();
        savedIsadmin = Module1::isadmin;
        savedTrees = {Module1::texmfmain, Module1::texmfsysconfig, Module1::texmfconfig};
        Module1::isadmin = true;
        setMainAdminBox(false);
    }

    void TearDown() override
    {
        // The pointer is null if the dialog was closed and deleted during the test. One that a
        // test left open is deleted before the shared values it was opened with are put back.
        if (QPointer<Dialog> left = openedDialog)
            delete left.data();
        Module1::isadmin = savedIsadmin;
        Module1::texmfmain = savedTrees[0];
        Module1::texmfsysconfig = savedTrees[1];
        Module1::texmfconfig = savedTrees[2];
        BPrefs::resetForTesting();
    }

    // Sets the main window's admin box without running its handler.
    static void setMainAdminBox(bool checked)
    {
        const QSignalBlocker blocker(Window1()->CheckBox1);
        Window1()->CheckBox1->setChecked(checked);
    }

    // Sets values through BPrefs without calling Save here; a test that needs its starting values
    // in the file for a later reload calls BPrefs::Save itself.
    static void store(std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        for (const auto& [key, value] : values)
            BPrefs::setValue(key, value);
    }

    // The store as the preferences file holds it now.
    static void reloadFromFile() { BPrefs::resetForTesting(); }

    Dialog* open()
    {
        // PrefsWindow() is the accessor function; Dialog stands for the class that this name
        // hides. Keeping the result in a guarded pointer lets TearDown tell a living dialog from a
        // deleted one.
        openedDialog = PrefsWindow();
        return openedDialog;
    }

    // Opens the dialog modally as the main window does; act plays the user.
    void runModal(const std::function<void(Dialog*)>& act)
    {
        // The action must be registered before the modal run starts, because that call comes back
        // only when the dialog is done. No pending answer afterwards shows that the action was
        // used.
        ui.onModal([&act](QDialog* dialog) { act(static_cast<Dialog*>(dialog)); });
        Ui::runModal(open());
        EXPECT_EQ(ui.pendingAnswers(), 0);
    }

    // Returns the index of the checked update method, or -1 when none is checked, so that an empty
    // selection fails a comparison instead of passing for Personal.
    static int selectedMethod(const Dialog* d)
    {
        for (int i = 0; i < 3; ++i)
            if (d->RadioButton1[i]->isChecked())
                return i;
        return -1;
    }

    // Members are built before SetUp runs and in this order, so the sandbox is in place before the
    // preferences are first reset, and it outlasts the scripted answers.
    TexSandbox sandbox{false};
    ScriptedUi ui;
    QPointer<Dialog> openedDialog;
    bool savedIsadmin = false;
    std::array<QString, 3> savedTrees;
};

TEST_F(PrefsWindowTest, WindowAndControlsAreLaidOutAsDesigned)
{
    // With rights every method shows; without, they close up (see below).
    Module1::isadmin = true;
    // Rights alone are not enough: the stored useadmin must be 1 too, or the two system-wide
    // methods and their note are hidden and the controls below them move up.
    store({{"useadmin", 1}});
    Dialog* d = open();
    EXPECT_EQ(d->windowTitle(), "Preferences");
    EXPECT_EQ(d->size(), QSize(754, 492));
    EXPECT_EQ(d->minimumSize(), QSize(64, 64));
    EXPECT_TRUE(d->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(d->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(d->windowFlags() & Qt::WindowMaximizeButtonHint);

    const struct {
        QWidget* control;
        QString caption;
        QRect frame; // in window coordinates
    } controls[] = {
        {d->CheckBox1,
         " I wish to exercise my administrator access rights (recommended)",
         {27, 18, 442, 20}},
        {d->GroupBox1, "Method for updating the master font map", {23, 52, 711, 135}},
        {d->RadioButton1[0],
         "Personal only using updmap (use only if you lack administrator access)",
         {39, 80, 679, 25}},
        {d->RadioButton1[1],
         "Systemwide using sudo -H updmap-sys (recommended---compatible with tlmgr)",
         {39, 117, 679, 25}},
        {d->RadioButton1[2],
         "Systemwide using sudo updmap-sys (may not be entirely compatible with tlmgr)",
         {39, 154, 679, 25}},
        {d->StaticText2, "Difference file for enabled maps:", {23, 275, 226, 20}},
        {d->TextField1, "", {255, 274, 479, 22}},
        {d->TextField2, "", {255, 241, 479, 22}},
        {d->StaticText3, "Difference file for disabled maps:", {23, 242, 226, 20}},
        {d->StaticText4,
         "The use of difference files is strongly recommended. In particular, they allow you to "
         "return to your previous font setup after a major TeX Live update, and they allow you "
         "to move your font setup readily to other machines.",
         {23, 306, 711, 39}},
        {d->StaticText5,
         "Use of 'sudo -H updmap-sys' is strongly recommended, but requires that all font map "
         "files in your personal TeX trees be moved into TEXMFLOCAL. This program can help move "
         "such files.",
         {24, 197, 710, 42}},
        {d->GroupBox2, "Invoking sudo commands", {23, 352, 711, 78}},
        {d->RadioButton2[0],
         "After authentication, run in a non-interactive shell",
         {39, 379, 679, 20}},
        {d->RadioButton2[1],
         "Run interactively in a terminal window, showing each command and its output "
         "(recommended)",
         {39, 404, 679, 20}},
        {d->PushButton1, "Save", {654, 462, 80, 20}},
        {d->PushButton2, "Cancel", {551, 462, 80, 20}},
        {d->PushButton3, "Explain difference files", {551, 342, 183, 20}},
        {d->CheckBox2, "Use supplier name Fontsite, not Softmaker", {23, 436, 303, 20}},
        {d->Label1, "Path to your otftotfm:", {23, 462, 142, 20}},
        {d->TextField3, "", {177, 461, 327, 22}},
        {d->CheckBox3, "Ignore updmap.cfg option settings", {491, 18, 243, 20}},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.caption.toStdString());
        QString caption;
        // The caption is read according to the kind of control: radio buttons, check boxes and
        // push buttons share one base class, while labels, group boxes and fields each have their
        // own accessor.
        if (auto* button = qobject_cast<QAbstractButton*>(c.control))
            caption = button->text();
        else if (auto* label = qobject_cast<QLabel*>(c.control))
            caption = label->text();
        else if (auto* box = qobject_cast<QGroupBox*>(c.control))
            caption = box->title();
        else if (auto* field = qobject_cast<QLineEdit*>(c.control))
            caption = field->text();
        EXPECT_EQ(caption, c.caption);
        // A radio button's own position is relative to its group box, so it is mapped to the
        // window first. The first method lies at (16, 28) inside a group at (23, 52), which gives
        // the (39, 80) of the table.
        EXPECT_EQ(QRect(c.control->mapTo(d, QPoint(0, 0)), c.control->size()), c.frame);
    }

    EXPECT_EQ(d->RadioButton1[0]->parentWidget(), d->GroupBox1);
    EXPECT_EQ(d->RadioButton2[0]->parentWidget(), d->GroupBox2);
    EXPECT_TRUE(d->StaticText4->wordWrap());
    EXPECT_TRUE(d->StaticText5->wordWrap());
    EXPECT_FALSE(d->StaticText2->wordWrap());
    EXPECT_EQ(d->TextField3->toolTip(), "normally " + Platform::texProgram("otftotfm"));
    EXPECT_EQ(d->CheckBox3->toolTip(), "Don't check during startup");
    EXPECT_TRUE(d->PushButton1->isDefault());

    // Resizing moves nothing.
    d->resize(1000, 700);
    EXPECT_EQ(d->PushButton1->geometry(), QRect(654, 462, 80, 20));
}

TEST_F(PrefsWindowTest, FocusMovesInTheDesignedOrder)
{
    Dialog* d = open();
    // The order is not simply from top to bottom: TextField1 comes before TextField2 although it
    // lies lower, at y 274 against 241.
    const QList<QWidget*> expected = {
        d->CheckBox1,   d->RadioButton1[0], d->RadioButton1[1], d->RadioButton1[2], d->TextField1,
        d->TextField2,  d->RadioButton2[0], d->RadioButton2[1], d->PushButton1,     d->PushButton2,
        d->PushButton3, d->CheckBox2,       d->TextField3,      d->CheckBox3};
    QList<QWidget*> chain;
    QWidget* w = d->CheckBox1;
    // The focus chain is a ring that also holds labels and other widgets the Tab key passes over,
    // so these are filtered out. The walk ends when it is back at CheckBox1; the limit of 40 also
    // stops it if the ring never leads back there.
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            chain.append(w);
        w = w->nextInFocusChain();
    } while (w != d->CheckBox1 && chain.size() < 40);
    EXPECT_EQ(chain, expected);
}

TEST_F(PrefsWindowTest, AdminBoxAndMethodFollowTheStoreAndTheUsersRights)
{
    // The admin box is checked only when both useadmin and isadmin hold; otherwise Personal is
    // selected whatever the store says, as with method 2 in the fourth row's neighbour {1, false,
    // 2}. With rights, a method above the range falls back to 1, not to the nearest index (7 gives
    // 1), and a negative one to 0.
    const struct {
        int useadmin;
        bool isadmin;
        int method;
        bool adminBox; // also the main window's box afterwards
        int selected;
    } cases[] = {
        {1, true, 2, true, 2},   {1, true, 0, true, 0},   {1, true, 7, true, 1},
        {1, true, -2, true, 0},  {1, false, 2, false, 0}, {0, true, 2, false, 0},
        {0, false, 1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "useadmin " << c.useadmin << ", isadmin " << c.isadmin
                                        << ", method " << c.method);
        Module1::isadmin = c.isadmin;
        // Clearing the main window's box first makes a checked one afterwards the work of opening
        // the dialog, not a leftover of the round before.
        setMainAdminBox(false);
        store({{"useadmin", c.useadmin}, {"method", c.method}});

        Dialog* d = open();
        EXPECT_EQ(d->CheckBox1->isChecked(), c.adminBox);
        EXPECT_FALSE(d->CheckBox1->isHidden()); // shown also to a user without rights
        EXPECT_FALSE(d->RadioButton1[0]->isHidden());
        EXPECT_EQ(!d->RadioButton1[1]->isHidden(), c.adminBox);
        EXPECT_EQ(!d->RadioButton1[2]->isHidden(), c.adminBox);
        EXPECT_EQ(!d->StaticText5->isHidden(), c.adminBox);
        EXPECT_EQ(selectedMethod(d), c.selected);
        EXPECT_EQ(Window1()->CheckBox1->isChecked(), c.adminBox);
        // The accessor returns the same dialog while it is open, so without this the next round
        // would not be filled from its own stored values.
        delete d;
    }
}

TEST_F(PrefsWindowTest, HiddenMethodsLeaveNoEmptyBandAndComeBackInTheirPlaces)
{
    Module1::isadmin = true;
    setMainAdminBox(false);
    store({{"useadmin", 1}, {"method", 1}});
    Dialog* d = open();
    // The group's margin below its last method shown, then each visible
    // control's distance from the one above it, then the window's margin.
    const auto bands = [d] {
        // The bottom of a QRect is y + height - 1, hence the extra 1. In the designed layout the
        // last method ends at 126 inside a group 135 high, which leaves a margin of 8.
        const QWidget* lastMethod =
            d->RadioButton1[2]->isHidden() ? d->RadioButton1[0] : d->RadioButton1[2];
        QList<int> gaps{d->GroupBox1->height() - 1 - lastMethod->geometry().bottom()};
        QWidget* above = d->GroupBox1;
        const QList<QWidget*> column{d->StaticText5, d->TextField2, d->TextField1, d->StaticText4,
                                     d->GroupBox2,   d->CheckBox2,  d->PushButton1};
        for (QWidget* below : column) {
            // A hidden control is skipped without becoming the one above, so the next visible
            // control is measured from the last visible one.
            if (below->isHidden())
                continue;
            gaps << below->y() - above->geometry().bottom();
            above = below;
        }
        gaps << d->height() - above->geometry().bottom();
        return gaps;
    };
    // With the designed frames this is 8, 11, 3, 12, 11, 8, 7, 7, 11: the group's margin, seven
    // distances down the column and the window's margin.
    const QList<int> designed = bands();
    const QRect save = d->PushButton1->geometry();
    const int height = d->height();

    d->CheckBox1->click(); // the user gives up the rights: one method is left
    QList<int> closedUp = designed;
    // Index 2 is the distance of 3 between the note and TextField2. With the note hidden,
    // TextField2 takes over the note's distance of 11 from the group, so the 11 stays and the 3
    // disappears.
    closedUp.removeAt(2); // the note's band goes; the group keeps its distance
    EXPECT_EQ(bands(), closedUp);
    // The window must shrink by just as much as the Save button rises, or the bottom margin would
    // change. With the designed frames that is 74 for the two methods and 44 for the note, 118 in
    // all.
    const int lift = save.y() - d->PushButton1->y();
    EXPECT_GT(lift, 0);
    EXPECT_EQ(d->height(), height - lift);

    d->CheckBox1->click();
    // Showing the methods again must restore the exact starting geometry, so that repeated
    // toggling does not make the layout drift.
    EXPECT_EQ(bands(), designed);
    EXPECT_EQ(d->PushButton1->geometry(), save);
    EXPECT_EQ(d->height(), height);
    delete d;
}

TEST_F(PrefsWindowTest, SudoIsClampedToItsTwoButtons)
{
    const struct {
        int sudo;
        // Values outside 0 and 1 go to the nearer button: 5 selects the terminal window, -1 the
        // non-interactive shell.
        int selected;
    } cases[] = {{5, 1}, {1, 1}, {0, 0}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sudo);
        store({{"sudo", c.sudo}});
        Dialog* d = open();
        EXPECT_EQ(d->RadioButton2[1]->isChecked(), c.selected == 1);
        EXPECT_EQ(d->RadioButton2[0]->isChecked(), c.selected == 0);
        delete d;
    }
}

TEST_F(PrefsWindowTest, IgnoreUpdmapIsWrittenEvenWhenItWasMissing)
{
    const struct {
        std::optional<int> stored;
        // Only a stored 1 checks the box. A 3 counts as unchecked, and saving then replaces it
        // with 0.
        bool checked;
    } cases[] = {{std::nullopt, false}, {0, false}, {1, true}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
        // Both the values in memory and the file have to go, or the key written in the round
        // before would still be found in a case that needs it missing.
        BPrefs::resetForTesting();
        QFile::remove(BPrefs::PrefsFile());
        store({{"useadmin", 1}});
        if (c.stored)
            store({{"ignoreupdmap", *c.stored}});

        runModal([&](Dialog* d) {
            EXPECT_EQ(d->CheckBox3->isChecked(), c.checked);
            d->PushButton1->click();
        });
        reloadFromFile();
        // The key is asked for with a capital here and without one in the next line, so this also
        // relies on lookups that ignore case.
        EXPECT_TRUE(BPrefs::HasKey("Ignoreupdmap"));
        EXPECT_EQ(BPrefs::Value("ignoreupdmap"), QVariant(c.checked ? 1 : 0));
    }
}

TEST_F(PrefsWindowTest, TextFieldsAreFilledAndStoredTrimmed)
{
    store({{"enablefile", "~/on.txt"},
           {"disablefile", "~/off.txt"},
           {"otftotfm", "/usr/bin/otftotfm"}});
    runModal([](Dialog* d) {
        EXPECT_EQ(d->TextField1->text(), "~/on.txt");
        EXPECT_EQ(d->TextField2->text(), "~/off.txt");
        EXPECT_EQ(d->TextField3->text(), "/usr/bin/otftotfm");
        // Only the ends are trimmed: the space inside "my maps" has to survive. The cleared field
        // is stored as an empty string.
        d->TextField1->setText(" \t~/my maps/enable.txt  ");
        d->TextField2->clear();
        // The path must name a program that can run once it is trimmed, since saving refuses one
        // that cannot and leaves the dialog open.
        d->TextField3->setText("  " + Platform::texProgram("otftotfm") + "\n");
        d->PushButton1->click();
    });
    reloadFromFile();
    EXPECT_EQ(BPrefs::Value("enablefile"), QVariant("~/my maps/enable.txt"));
    EXPECT_EQ(BPrefs::Value("disablefile"), QVariant(""));
    EXPECT_EQ(BPrefs::Value("otftotfm"), QVariant(Platform::texProgram("otftotfm")));
}

// An otftotfm path that names no program is told when OK is pressed, and the
// window stays open with nothing saved; an empty field means TeX's own.
TEST_F(PrefsWindowTest, OkRefusesAnOtftotfmPathThatCannotRun)
{
    store({{"otftotfm", ""}});
    runModal([](Dialog* d) {
        d->TextField3->setText("/opt/none/otftotfm");
        d->PushButton1->click();
        EXPECT_TRUE(d->isVisible()) << "still open";
        d->TextField3->clear();
        d->PushButton1->click();
    });
    // Exactly one message is expected: the first press is refused with it, while the second, with
    // the field empty, saves without a word.
    EXPECT_EQ(ui.texts, QStringList{Otfinst::otftotfmProblem("/opt/none/otftotfm")});
    reloadFromFile();
    EXPECT_EQ(BPrefs::Value("otftotfm"), QVariant(""));
}

TEST_F(PrefsWindowTest, SaveWritesEveryChoiceToTheFile)
{
    // The stored method, sudo and useFontsite all differ from what the clicks choose, so a choice
    // that was not saved shows up as its old value.
    store({{"useadmin", 1}, {"method", 1}, {"sudo", 1}, {"useFontsite", 1}});
    runModal([](Dialog* d) {
        d->RadioButton1[2]->click();
        d->RadioButton2[0]->click();
        d->CheckBox2->click();
        d->CheckBox3->click();
        d->PushButton1->click();
    });
    reloadFromFile();
    EXPECT_EQ(BPrefs::Value("useadmin"), QVariant(1));
    EXPECT_EQ(BPrefs::Value("method"), QVariant(2));
    EXPECT_EQ(BPrefs::Value("sudo"), QVariant(0));
    EXPECT_EQ(BPrefs::Value("useFontsite"), QVariant(0));
    EXPECT_EQ(BPrefs::Value("ignoreupdmap"), QVariant(1));
    EXPECT_TRUE(Window1()->CheckBox1->isChecked());
    // The button's caption in the main window follows the admin rights; without them it speaks of
    // the personal trees only.
    EXPECT_EQ(Window1()->PushButton6->text(), "From personal trees to system tree");
}

TEST_F(PrefsWindowTest, UncheckingTheAdminBoxSelectsPersonalSoSaveStoresIt)
{
    // Method 2 is stored at first, so the 0 found at the end can come only from the fallback to
    // Personal when the box is unchecked.
    store({{"useadmin", 1}, {"method", 2}});
    runModal([](Dialog* d) {
        ASSERT_TRUE(d->RadioButton1[2]->isChecked());
        d->CheckBox1->click();
        EXPECT_TRUE(d->RadioButton1[1]->isHidden());
        EXPECT_TRUE(d->RadioButton1[2]->isHidden());
        EXPECT_TRUE(d->StaticText5->isHidden());
        EXPECT_TRUE(d->RadioButton1[0]->isChecked());
        EXPECT_FALSE(Window1()->CheckBox1->isChecked());

        // Checking it again shows the system-wide methods; Personal stays.
        d->CheckBox1->click();
        EXPECT_FALSE(d->RadioButton1[1]->isHidden());
        EXPECT_FALSE(d->StaticText5->isHidden());
        EXPECT_TRUE(d->RadioButton1[0]->isChecked());
        // The third click leaves the box unchecked again, so what is saved is the state without
        // rights.
        d->CheckBox1->click();
        d->PushButton1->click();
    });
    reloadFromFile();
    EXPECT_EQ(BPrefs::Value("method"), QVariant(0));
    EXPECT_EQ(BPrefs::Value("useadmin"), QVariant(0));
    EXPECT_EQ(Window1()->PushButton6->text(), "From impermanent to permanent personal tree");
}

TEST_F(PrefsWindowTest, CancelKeepsTheAdminToggleButNothingElse)
{
    store({{"useadmin", 0},
           {"method", 1},
           {"enablefile", "~/enable.txt"},
           {"sudo", 1},
           {"useFontsite", 1}});
    // Writes the starting values to the file, so that the reload after Cancel compares against
    // them and not against missing keys.
    BPrefs::Save();

    runModal([](Dialog* d) {
        ASSERT_FALSE(d->CheckBox1->isChecked());
        d->CheckBox1->click();
        d->RadioButton1[2]->click();
        d->RadioButton2[0]->click();
        d->CheckBox2->click();
        d->TextField1->setText("~/elsewhere.txt");
        d->PushButton2->click();
    });
    EXPECT_TRUE(Window1()->CheckBox1->isChecked());
    // The admin box takes effect at the click and not at Save: the new value is in the store after
    // Cancel, and the reload below shows that it has reached the file as well.
    EXPECT_EQ(BPrefs::Value("useadmin"), QVariant(1));
    reloadFromFile();
    EXPECT_EQ(BPrefs::Value("useadmin"), QVariant(1));
    EXPECT_EQ(BPrefs::Value("method"), QVariant(1));
    EXPECT_EQ(BPrefs::Value("enablefile"), QVariant("~/enable.txt"));
    EXPECT_EQ(BPrefs::Value("sudo"), QVariant(1));
    EXPECT_EQ(BPrefs::Value("useFontsite"), QVariant(1));

    // A fresh dialog shows the store, not the cancelled edits.
    runModal([](Dialog* d) {
        EXPECT_TRUE(d->CheckBox1->isChecked());
        // Method 1 can show only because the toggle outlived Cancel; with useadmin still 0 the
        // dialog would have selected Personal.
        EXPECT_TRUE(d->RadioButton1[1]->isChecked());
        EXPECT_TRUE(d->RadioButton2[1]->isChecked());
        EXPECT_TRUE(d->CheckBox2->isChecked());
        EXPECT_EQ(d->TextField1->text(), "~/enable.txt");
        d->close(); // the close box is Cancel too
    });
    reloadFromFile();
    EXPECT_EQ(BPrefs::Value("method"), QVariant(1));
}

TEST_F(PrefsWindowTest, ExplainShowsTheTextAndTheDialogStaysOpen)
{
    // Paths below the home folder are expected with "~" in its place, so the last tree is built
    // from the sandbox's actual home.
    const QString home = Platform::homeFolder();
    const struct {
        QString main, sysconfig, config;
        QString mainShown, sysconfigShown, configShown;
    } cases[] = {
        {"/opt/tl/texmf-dist", "/opt/tl/texmf-config", home + "/.texlive2023/texmf-config",
         "/opt/tl/texmf-dist/web2c", "/opt/tl/texmf-config/web2c",
         "~/.texlive2023/texmf-config/web2c"},
        // Before the scan has found the trees: the distribution's usual places.
        {"", "", "", "/usr/share/texlive/texmf-dist/web2c", "/etc/texmf/web2c",
         "~/.texlive<year>/texmf-config/web2c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mainShown.toStdString());
        Module1::texmfmain = c.main;
        Module1::texmfsysconfig = c.sysconfig;
        Module1::texmfconfig = c.config;
        // The texts gather over all rounds, so they are emptied to let the count below see this
        // round's message alone.
        ui.texts.clear();
        store({{"enablefile", "~/enable.txt"}});

        runModal([](Dialog* d) {
            d->PushButton3->click();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->TextField1->text(), "~/enable.txt");
            d->PushButton2->click();
        });
        // Stops the test here if there is no message, because the next check reads the first
        // element.
        ASSERT_EQ(ui.texts.size(), 1);
        EXPECT_EQ(ui.texts[0],
                  "Instead of storing the contents of your active updmap.cfg file, you save two "
                  "files, one showing what you have removed and the other showing what has been "
                  "added relative to the standard distribution updmap.cfg  (in " +
                      c.mainShown + "). Your active copy is normally found in " + c.sysconfigShown +
                      " (systemwide version) or " + c.configShown +
                      " (personal version.) Use of a personal version is unwise unless you "
                      "lack administrator access.");
    }
}

TEST_F(PrefsWindowTest, ReturnSavesAndEscapeCancelsWhereverTheFocusIs)
{
    // PushButton3 is the hard case: in a Qt dialog a focused button usually takes Return for
    // itself, yet here Return must still save.
    const struct {
        Qt::Key key;
        const char* target; // which widget receives the key
        bool saved;
    } cases[] = {
        {Qt::Key_Return, "dialog", true},      {Qt::Key_Return, "TextField1", true},
        {Qt::Key_Return, "PushButton3", true}, {Qt::Key_Escape, "dialog", false},
        {Qt::Key_Escape, "TextField3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " on " << c.target);
        ui.texts.clear();
        // Back to 0 in each round, since a round that saved leaves a 1 behind, which would make a
        // later cancelled one look saved.
        store({{"useFontsite", 0}});
        runModal([&c](Dialog* d) {
            // An edit that differs from the store tells the two ways of closing apart, as the
            // dialog disappears in both.
            d->CheckBox2->setChecked(true);
            QWidget* target = d;
            if (QByteArray(c.target) == "TextField1")
                target = d->TextField1;
            else if (QByteArray(c.target) == "TextField3")
                target = d->TextField3;
            else if (QByteArray(c.target) == "PushButton3")
                target = d->PushButton3;
            target->setFocus();
            QTest::keyClick(target, c.key);
            EXPECT_FALSE(d->isVisible());
        });
        EXPECT_TRUE(ui.texts.isEmpty()); // Return never runs "Explain difference files"
        EXPECT_EQ(BPrefs::intValue("useFontsite"), c.saved ? 1 : 0);
    }
}

TEST_F(PrefsWindowTest, AccessorKeepsOneDialogWhileItIsOpen)
{
    Dialog* first = open();
    // Asking again while the dialog is open must not make a second one, or edits could be spread
    // over two windows.
    EXPECT_EQ(PrefsWindow(), first);
    EXPECT_TRUE(first->testAttribute(Qt::WA_DeleteOnClose));

    QPointer<Dialog> ran;
    ui.onModal([&ran](QDialog* d) {
        ran = static_cast<Dialog*>(d);
        EXPECT_TRUE(Platform::openWindows().contains(d));
        static_cast<Dialog*>(d)->PushButton2->click();
    });
    Ui::runModal(first);
    // Closing only schedules the deletion; it is carried out here so that the guarded pointer can
    // turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ran.isNull()); // deleted once closed

    // The next opening makes a fresh dialog.
    Dialog* second = open();
    // The new address is not compared with the first one, because the freed memory may be used
    // again for the second dialog.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(PrefsWindow(), second);
}

} // namespace

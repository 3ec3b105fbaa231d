// The options dialog: its set-up from Window1::updmapc, "OK" with and without
// the user's clicks, "Cancel" and the close box, and "Other updmap settings",
// which reads the chosen copy and opens the dialog without blocking.
#include "mainwindow/window1.h"
#include "maps/updmapchoiceswin.h"
#include "tests/app/appreset.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"
#include "tests/maps/maptestfiles.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using Options = std::array<QString, 5>;

const QString kPending = "Some options have changed. Press 'Save' when you return to main window.";

// Each test gets a newly reset application and drives the dialog only through
// `Window1()->updmapc`: a test puts five strings there, opens the dialog, clicks, and then checks
// what came back.
class OptionsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before `Window1()` is asked for, so that the pointer kept for the test
        // is the one valid after it.
        resetApplication();
        window = Window1();
        window->activated = true; // no set-up: the values come from the test
    }
    void TearDown() override { resetApplication(); }

    // The dialog, shown (and so set up) for the given values.
    class updmapchoicesWin* open(const Options& values)
    {
        // The values must be in place before the dialog is shown, because showing it is what
        // copies them into the controls.
        window->updmapc = values;
        // A function and a class share this name, so the type needs the word `class` in front;
        // without it the name means the function.
        class updmapchoicesWin* dialog = updmapchoicesWin();
        dialog->showNonModal();
        return dialog;
    }

    // Gives the index of the checked radio button, or -1 when none is checked, as happens for an
    // LW35 value the dialog doesn't know.
    static int selectedRadio(const class updmapchoicesWin* dialog)
    {
        for (std::size_t i = 0; i < dialog->RadioButton1.size(); ++i) {
            if (dialog->RadioButton1[i]->isChecked())
                return int(i);
        }
        return -1;
    }

    // Box i shows `updmapc[i + 1]`, since element 0 is the LW35 word that the radio buttons stand
    // for.
    static std::array<bool, 4> checks(const class updmapchoicesWin* dialog)
    {
        std::array<bool, 4> states{};
        for (std::size_t i = 0; i < states.size(); ++i)
            states[i] = dialog->CheckBox1[i]->isChecked();
        return states;
    }

    TexSandbox sandbox{false};
    ScriptedUi ui;
    // Not owned; fetched again in `SetUp` for each test.
    class Window1* window = nullptr;
};

} // namespace

TEST_F(OptionsDialog, SetUpShowsTheValuesAndOkWithoutAClickChangesNothingPending)
{
    // In the first row "TRUE" checks its box and comes back as "true", while "yes" leaves its box
    // unchecked and comes back as "false". In the second, "adobekb" selects radio 3 and returns as
    // "ADOBEkb", and the empty string becomes "false".
    const struct {
        const char* name;
        Options values;
        int radio;
        std::array<bool, 4> checked;
        Options afterOk; // the values as "OK" writes them back
    } cases[] = {
        {"as read from a file",
         {"URWkb", "true", "TRUE", "false", "yes"},
         1,
         {true, true, false, false},
         {"URWkb", "true", "true", "false", "false"}},
        {"LW35 in other letters",
         {"adobekb", "", "true", "true", "true"},
         3,
         {false, true, true, true},
         {"ADOBEkb", "false", "true", "true", "true"}},
        {"an LW35 of none of the four words is kept",
         {"Something", "true", "true", "true", "true"},
         -1,
         {true, true, true, true},
         {"Something", "true", "true", "true", "true"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The main window is shared by all rows, so the flag is cleared before each one.
        window->updmapcchanged = false;
        class updmapchoicesWin* dialog = open(c.values);
        EXPECT_TRUE(dialog->activated);
        EXPECT_EQ(selectedRadio(dialog), c.radio);
        EXPECT_EQ(checks(dialog), c.checked);
        EXPECT_FALSE(dialog->changed);
        EXPECT_FALSE(dialog->isModal());
        EXPECT_EQ(dialog->windowTitle(), "Basic choices for updmap.cfg");

        dialog->PushButton2->click();
        // "OK" writes the normalised spelling back even when nothing was clicked; the pending flag
        // follows the user's clicks, not a difference in the strings.
        EXPECT_EQ(window->updmapc, c.afterOk);
        EXPECT_FALSE(window->updmapcchanged);
        EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("\n").toStdString();
        EXPECT_FALSE(dialog->isVisible());
        // No event loop runs here, so deferred deletions are delivered by hand; otherwise the next
        // row could get the closed dialog again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(OptionsDialog, AClickThenOkMarksTheValuesPending)
{
    // A click that puts back the state shown still counts.
    class updmapchoicesWin* dialog = open({"URWkb", "true", "true", "true", "true"});
    dialog->CheckBox1[2]->click();
    dialog->CheckBox1[2]->click();
    // Radio 2 stands for "ADOBE", which replaces "URWkb" as element 0 below, while the
    // twice-clicked box still gives "true".
    dialog->RadioButton1[2]->click();
    EXPECT_TRUE(dialog->changed);
    dialog->PushButton2->click();
    EXPECT_EQ(ui.texts, QStringList{kPending});
    EXPECT_TRUE(window->updmapcchanged);
    EXPECT_EQ(window->updmapc, Options({"ADOBE", "true", "true", "true", "true"}));

    // A new dialog is set up afresh from the values now held.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    class updmapchoicesWin* next = updmapchoicesWin();
    EXPECT_NE(next, dialog);
    next->showNonModal();
    EXPECT_EQ(selectedRadio(next), 2);
    EXPECT_FALSE(next->changed);
}

TEST_F(OptionsDialog, CancelEscapeAndTheCloseBoxKeepEverything)
{
    const Options values = {"URW", "false", "true", "true", "false"};
    const std::function<void(class updmapchoicesWin*)> closers[] = {
        [](class updmapchoicesWin* d) { d->PushButton1->click(); },
        [](class updmapchoicesWin* d) { QTest::keyClick(d, Qt::Key_Escape); },
        [](class updmapchoicesWin* d) { d->close(); },
    };
    for (std::size_t i = 0; i < std::size(closers); ++i) {
        SCOPED_TRACE(i);
        window->updmapcchanged = false;
        class updmapchoicesWin* dialog = open(values);
        // Both clicks alter what the dialog shows, radio 1 instead of "URW" and the first box on
        // instead of "false", so a closer that wrote the controls back would be caught by the
        // comparison with `values`.
        dialog->RadioButton1[1]->click();
        dialog->CheckBox1[0]->click();
        closers[i](dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(window->updmapc, values);
        EXPECT_FALSE(window->updmapcchanged);
        EXPECT_TRUE(ui.texts.isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(OptionsDialog, OtherUpdmapSettingsReadsTheChosenCopyAndKeepsTheOpenDialog)
{
    const QString copy = sandbox.writeFile(
        "config/web2c/updmap.cfg", "LW35 ADOBE\ndvipsPreferOutline false\ndvipsDownloadBase35 "
                                   "true\npdftexDownloadBase14 true\ndvipdfmDownloadBase14 true\n");
    window->percfg = copy;
    window->RadioButton1[1]->setChecked(true);
    // Set beforehand so that the check below proves that reading the file clears it.
    window->updmapcchanged = true;

    window->PushButton12->click();

    const Options read = {"ADOBE", "false", "true", "true", "true"};
    EXPECT_EQ(window->updmapc, read);
    EXPECT_FALSE(window->updmapcchanged);
    EXPECT_EQ(window->updmapctarget.kind, Module1::OptionsTarget::Personal);
    EXPECT_EQ(window->updmapctarget.copy, copy);
    EXPECT_EQ(window->updmapctarget.read, read);
    class updmapchoicesWin* dialog = updmapchoicesWin();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(ui.modalTitles.isEmpty()); // not run modally
    EXPECT_EQ(selectedRadio(dialog), 2);

    // Pressed again while open: the values are read again, the dialog keeps
    // its controls as the user left them.
    dialog->RadioButton1[3]->click();
    window->updmapcchanged = true;
    window->PushButton12->click();
    EXPECT_EQ(updmapchoicesWin(), dialog);
    EXPECT_FALSE(window->updmapcchanged);
    // The file was read again and says "ADOBE", which would be radio 2; the user's radio 3 stays
    // because an open dialog isn't set up anew.
    EXPECT_EQ(selectedRadio(dialog), 3);
    dialog->PushButton2->click();
    // "OK" takes the value from the controls, so the user's choice replaces the "ADOBE" just read
    // and is pending again.
    EXPECT_EQ(window->updmapc[0], "ADOBEkb");
    EXPECT_TRUE(window->updmapcchanged);
}

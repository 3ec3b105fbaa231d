// The main window's set-up at its first activation, the administrator check
// box, the caption of the tree-moving button, emptying the lists, and the
// window's refusal to close before the quit.
#include "core/bprefs.h"
#include "core/module1.h"
#include "mainwindow/window1.h"
#include "platform/listbox.h"
#include "platform/tabpanel.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {

const QString kToSystem = "From personal trees to system tree";
const QString kToPermanent = "From impermanent to permanent personal tree";
const QString kNoAdmin = "• You do NOT have administrator access to system areas.";

class Window1Setup : public ::testing::Test {
protected:
    void SetUp() override
    {
        BPrefs::resetForTesting();
        saved = {Module1::isadmin,   Module1::prefsflag, Module1::UseAdmin, Module1::texliveyear,
                 Module1::texmfhome, Module1::texmfvar,  Module1::homedir};
        Module1::isadmin = false;
        Module1::prefsflag = false;
        Module1::UseAdmin = false;
        Module1::texliveyear = "2022";
        Module1::homedir = sandbox.home();
    }
    void TearDown() override
    {
        window.reset();
        Module1::isadmin = saved.isadmin;
        Module1::prefsflag = saved.prefsflag;
        Module1::UseAdmin = saved.useAdmin;
        Module1::texliveyear = saved.year;
        Module1::texmfhome = saved.home;
        Module1::texmfvar = saved.var;
        Module1::homedir = saved.homedir;
        BPrefs::resetForTesting();
    }

    bool prefsWritten() const { return QFile::exists(BPrefs::PrefsFile()); }
    // What the next run of the program would read.
    int storedUseAdmin() const
    {
        BPrefs::resetForTesting();
        return BPrefs::intValue("useadmin");
    }
    // The install locations offered: "System" shown (and usable or not),
    // "Personal" shown, and which one is selected ("Other (for checking)" and
    // "texlive" are always offered and never preselected).
    struct Locations {
        bool systemShown, systemEnabled, personalShown;
        int selected;
    };
    void expectLocations(const Locations& expected) const
    {
        const auto& radio = window->RadioButton2;
        EXPECT_EQ(!radio[0]->isHidden(), expected.systemShown);
        EXPECT_EQ(radio[0]->isEnabled(), expected.systemEnabled);
        EXPECT_EQ(!radio[1]->isHidden(), expected.personalShown);
        EXPECT_FALSE(radio[2]->isHidden());
        EXPECT_FALSE(radio[3]->isHidden());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(radio[i]->isChecked(), i == expected.selected) << i;
    }
    static inline const QString kNoSystemTip = "Installing into the system tree needs "
                                               "administrator access, which your account does "
                                               "not have.";

    TexSandbox sandbox{false};
    ScriptedUi ui;
    std::unique_ptr<class Window1> window = std::make_unique<class Window1>();

private:
    struct {
        bool isadmin, prefsflag, useAdmin;
        QString year, home, var, homedir;
    } saved;
};

TEST_F(Window1Setup, AdministratorUsingAccess)
{
    Module1::isadmin = true;
    BPrefs::setValue("useadmin", 1);
    window->Setupwin();

    EXPECT_TRUE(window->CheckBox1->isChecked());
    EXPECT_FALSE(window->CheckBox1->isHidden());
    EXPECT_TRUE(Module1::UseAdmin);
    EXPECT_FALSE(window->RadioButton2[0]->isHidden());
    EXPECT_TRUE(window->RadioButton2[0]->isChecked());
    EXPECT_TRUE(window->RadioButton2[1]->isHidden());
    EXPECT_FALSE(window->RadioButton1[0]->isHidden());
    EXPECT_EQ(window->PushButton6->text(), kToSystem);
    EXPECT_FALSE(window->CheckBox2->isHidden());
    EXPECT_FALSE(window->CheckBox2->isChecked());
    // The check box's action saved the preferences.
    EXPECT_TRUE(prefsWritten());
    EXPECT_EQ(storedUseAdmin(), 1);
}

TEST_F(Window1Setup, AccessNotUsedOrNotGranted)
{
    // Either way the location the user can use is selected: "Personal". An
    // administrator may still turn the access on, so "System" is not shown;
    // for anyone else it is shown, disabled, with the reason.
    const struct {
        const char* name;
        bool isadmin;
        int useadmin;
        QString notice;
        bool boxHidden;
        Locations locations;
        QString systemTip;
    } cases[] = {
        {"administrator declining",
         true,
         0,
         "• Your account allows administrator access to system areas.",
         false,
         {false, false, true, 1},
         ""},
        {"no administrator", false, 1, kNoAdmin, true, {true, false, true, 1}, kNoSystemTip},
        {"no administrator, box never ticked",
         false,
         0,
         kNoAdmin,
         true,
         {true, false, true, 1},
         kNoSystemTip},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window = std::make_unique<class Window1>();
        BPrefs::resetForTesting();
        Module1::isadmin = c.isadmin;
        BPrefs::setValue("useadmin", c.useadmin);
        // No options check, which would save the preferences of its own.
        BPrefs::setValue("ignoreupdmap", 1);
        window->Setupwin();

        EXPECT_EQ(window->StaticText4->text(), c.notice);
        EXPECT_EQ(window->CheckBox1->isHidden(), c.boxHidden);
        EXPECT_FALSE(window->CheckBox1->isChecked());
        // The check box's action did not run: nothing saved, and both
        // "updmap diffs" choices stay shown.
        expectLocations(c.locations);
        EXPECT_EQ(window->RadioButton2[0]->toolTip(), c.systemTip);
        for (QRadioButton* radio : window->RadioButton1)
            EXPECT_FALSE(radio->isHidden()) << radio->text().toStdString();
        EXPECT_FALSE(Module1::UseAdmin);
        EXPECT_FALSE(prefsWritten());
        EXPECT_EQ(window->PushButton6->text(), kToPermanent);
        EXPECT_TRUE(window->CheckBox2->isHidden());
    }
}

TEST_F(Window1Setup, WritesTheYearAndTheTreesOfTheHelpTags)
{
    Module1::texliveyear = "2023";
    Module1::texmfhome = sandbox.home() + "/texmf";
    Module1::texmfvar = sandbox.home() + "/.texlive2023/texmf-var";
    window->Setupwin();
    EXPECT_EQ(window->StaticText10->text(), "2023");
    EXPECT_EQ(window->RadioButton2[1]->toolTip(), "~/texmf");
    EXPECT_EQ(window->RadioButton2[3]->toolTip(), "~/.texlive2023");

    // Trees outside the home folder are named in full; a variable tree there
    // has no impermanent tree around it.
    Module1::texmfhome = "/srv/tex/personal";
    Module1::texmfvar = "/var/cache/tex/texmf-var";
    window->Setupwin();
    EXPECT_EQ(window->RadioButton2[1]->toolTip(), "/srv/tex/personal");
    EXPECT_EQ(window->RadioButton2[3]->toolTip(), "");
}

TEST_F(Window1Setup, UncheckingTheBoxStoresAndShowsPersonal)
{
    Module1::isadmin = true;
    BPrefs::setValue("useadmin", 1);
    window->Setupwin();
    ASSERT_TRUE(window->CheckBox1->isChecked());

    window->CheckBox1->setChecked(false);
    EXPECT_EQ(storedUseAdmin(), 0); // saved at once
    EXPECT_FALSE(Module1::UseAdmin);
    EXPECT_TRUE(window->RadioButton2[0]->isHidden());
    EXPECT_FALSE(window->RadioButton2[1]->isHidden());
    EXPECT_TRUE(window->RadioButton2[1]->isChecked());
    EXPECT_FALSE(window->RadioButton2[0]->isChecked());
    EXPECT_TRUE(window->RadioButton1[0]->isHidden());
    EXPECT_FALSE(window->RadioButton1[1]->isHidden());
    EXPECT_EQ(window->PushButton6->text(), kToPermanent);
    EXPECT_TRUE(window->CheckBox2->isHidden());

    window->CheckBox1->setChecked(true);
    EXPECT_EQ(storedUseAdmin(), 1);
    EXPECT_TRUE(window->RadioButton2[0]->isChecked());
    EXPECT_FALSE(window->RadioButton1[0]->isHidden());
    EXPECT_EQ(window->PushButton6->text(), kToSystem);
}

TEST_F(Window1Setup, TickedBoxWithoutAdministratorAccessDoesNotUseIt)
{
    // The preferences dialog may tick the box for any user; the access is
    // used only by an administrator.
    window->CheckBox1->setChecked(true);
    EXPECT_EQ(storedUseAdmin(), 1);
    EXPECT_FALSE(Module1::UseAdmin);
    expectLocations({true, false, true, 1});
    EXPECT_EQ(window->RadioButton2[0]->toolTip(), kNoSystemTip);
    EXPECT_EQ(window->PushButton6->text(), kToPermanent);
    EXPECT_TRUE(window->CheckBox2->isHidden());
}

TEST_F(Window1Setup, RepeatedSetupLeavesTheUsersChoice)
{
    Module1::isadmin = true;
    BPrefs::setValue("useadmin", 1);
    window->Setupwin();
    window->RadioButton2[2]->setChecked(true); // "Other (for checking)"
    window->Setupwin();
    // The box already had its value: its action did not run again.
    EXPECT_TRUE(window->RadioButton2[2]->isChecked());
    EXPECT_FALSE(window->RadioButton2[0]->isChecked());

    // The same without administrator access: the refresh offers "Personal"
    // but keeps the choice.
    window = std::make_unique<class Window1>();
    Module1::isadmin = false;
    Module1::UseAdmin = false;
    window->Setupwin();
    window->RadioButton2[3]->setChecked(true); // "texlive"
    window->Setupwin();
    expectLocations({true, false, true, 3});
}

TEST_F(Window1Setup, FirstRunOpensThePreferencesOnce)
{
    Module1::prefsflag = true;
    ui.onModal([](QDialog* dialog) { dialog->reject(); });
    window->Setupwin();
    EXPECT_EQ(ui.modalTitles, QStringList{"Preferences"});
    EXPECT_FALSE(Module1::prefsflag);
    window->Setupwin(); // a refresh cycle
    EXPECT_EQ(ui.modalTitles.size(), 1);
}

TEST_F(Window1Setup, PreferencesButtonOpensTheDialog)
{
    ui.onModal([](QDialog* dialog) { dialog->reject(); });
    window->PushButton1->click();
    EXPECT_EQ(ui.modalTitles, QStringList{"Preferences"});
}

TEST_F(Window1Setup, FirstActivationOnly)
{
    window->show();
    window->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(window->activated);
    EXPECT_EQ(window->TabPanel1->value(), 1);
    EXPECT_EQ(window->StaticText10->text(), "2022");
    EXPECT_EQ(window->focusWidget(), window->Listbox1[0]);

    // Later activations do not set the window up again.
    window->StaticText10->setText("kept");
    window->TabPanel1->setValue(4);
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    window->activateWindow();
    QApplication::processEvents();
    window->Event_Activate();
    EXPECT_EQ(window->StaticText10->text(), "kept");
    EXPECT_EQ(window->TabPanel1->value(), 4);
}

TEST_F(Window1Setup, ClearitemsEmptiesTheListsOnly)
{
    QList<ListBox*> lists(window->Listbox1.begin(), window->Listbox1.end());
    lists << window->Listbox2 << window->Listbox3 << window->Listbox4 << window->Listbox5
          << window->Listbox6;
    for (ListBox* list : lists)
        list->addRow("/some/path");
    window->Listbox7->addRow("/dropped/font.pfb");
    window->TextArea1->setPlainText("p pazo.map");
    window->StaticText11->hide();
    window->StaticText10->setText("2022");

    window->Clearitems();
    for (ListBox* list : lists)
        EXPECT_EQ(list->rowCount(), 0);
    EXPECT_TRUE(window->StaticText8->text().isEmpty());
    EXPECT_TRUE(window->StaticText20->text().isEmpty());
    EXPECT_EQ(window->Listbox7->rowCount(), 1);
    EXPECT_EQ(window->TextArea1->toPlainText(), "p pazo.map");
    EXPECT_TRUE(window->StaticText11->isHidden());
    EXPECT_EQ(window->StaticText10->text(), "2022");
}

TEST_F(Window1Setup, ClosesOnlyForTheQuit)
{
    window->activated = true;
    window->show();
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    window->closingForQuit = true;
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

TEST(Window1Accessor, CreatesOneWindowAndRunsItsOpenHandlerOnce)
{
    ScriptedUi ui;
    class Window1* first = Window1();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(mainWindowExists());
    EXPECT_EQ(Window1(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->toplevel.size(), 19); // not twice as many
    QApplication::processEvents();         // its first activation, while ui answers
}

} // namespace

// The uninstaller window: its first activation, the tree choice, the supplier
// and family lists, and the plan a family choice settles when no removal
// starts from it (no map file, or several).
#include "core/bprefs.h"
#include "core/module1.h"
#include "removal/removalplan.h"
#include "removal/uninstallfontwin.h"
#include "tests/fontnames/menucommand.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"
#include "tests/removal/removaltest.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace {

// Rows come in the menu's order with repeats kept, so comparing them also checks the sorting.
QStringList rows(const QComboBox* menu)
{
    QStringList texts;
    for (int i = 0; i < menu->count(); ++i)
        texts << menu->itemText(i);
    return texts;
}

class UninstallWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The paths, the administrator flag and the preferences outlive a test, so the first two
        // are saved here; TearDown puts them back and resets the preferences.
        m_saved = {Module1::texmflocal, Module1::texmfvar, Module1::texmfhome};
        m_admin = Module1::isadmin;
        Module1::texmflocal = local();
        Module1::texmfvar = var();
        Module1::texmfhome = home();
        // Suppliers of the three trees: files and dot-folders are no suppliers.
        for (const QString& folder :
             {local() + "/fonts/tfm/adobe/ptm", var() + "/fonts/tfm/urw/kwpal",
              var() + "/fonts/tfm/Public/kwa", home() + "/fonts/tfm/urw/kwpal",
              home() + "/fonts/tfm/urw/Kwbook", home() + "/fonts/tfm/urw/.hidden",
              home() + "/fonts/tfm/URW/zpplmt", home() + "/fonts/tfm/bitstrea/kwchr",
              home() + "/fonts/tfm/.git/x", home() + "/fonts/tfm/empty"})
            QDir().mkpath(folder);
        writeFile(home() + "/fonts/tfm/readme.txt");
        writeFile(home() + "/fonts/tfm/urw/notes.txt");
    }
    void TearDown() override
    {
        // The pointer is null if no window was opened or if it has already been deleted, and then
        // there is nothing to close.
        if (m_window)
            m_window->close();
        Module1::texmflocal = m_saved[0];
        Module1::texmfvar = m_saved[1];
        Module1::texmfhome = m_saved[2];
        Module1::isadmin = m_admin;
        BPrefs::resetForTesting();
    }

    // Opens the window as the menu command does, for a user who is an
    // administrator or not, with preference useadmin.
    class UninstallFontWin* open(bool admin, int useadmin)
    {
        // Flag and preference must be set before the window is shown, because its first activation
        // picks the tree from them.
        Module1::isadmin = admin;
        BPrefs::setValue("useadmin", useadmin);
        m_window = UninstallFontWin();
        m_window->show();
        return m_window;
    }

    QString local() const { return sandbox.root() + "/local"; }
    QString var() const { return sandbox.root() + "/var"; }
    QString home() const { return sandbox.root() + "/home/texmf"; }

    TexSandbox sandbox{false};
    ScriptedUi ui;
    // The word class is needed because a function of the same name hides the type. The pointer
    // turns null by itself when the window is deleted.
    QPointer<class UninstallFontWin> m_window;
    QStringList m_saved;
    bool m_admin = false;
};

// Sorted without regard to case but not merged: urw stands twice because var and home both have
// it, and URW is a supplier of its own. A supplier folder without families, such as empty, is
// listed too.
const QStringList kPersonalSuppliers = {"bitstrea", "empty", "Public", "urw", "urw", "URW"};

} // namespace

TEST_F(UninstallWindow, FirstActivationChoosesTheTreeAndTicksTheBox)
{
    // The system tree is chosen only when the user is an administrator and useadmin is 1; the
    // other three combinations give the personal trees.
    const struct {
        bool admin;
        int useadmin;
        bool system;
    } cases[] = {{true, 1, true}, {true, 0, false}, {false, 1, false}, {false, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "admin " << c.admin << ", useadmin " << c.useadmin);
        class UninstallFontWin* w = open(c.admin, c.useadmin);
        EXPECT_EQ(w->windowTitle(), "Font Uninstaller");
        EXPECT_TRUE(w->activated);
        EXPECT_EQ(w->RadioButton1[0]->isChecked(), c.system);
        EXPECT_EQ(w->RadioButton1[1]->isChecked(), !c.system);
        EXPECT_EQ(rows(w->PopupMenu1), c.system ? QStringList{"adobe"} : kPersonalSuppliers);
        EXPECT_EQ(w->suppliers, rows(w->PopupMenu1));
        // No supplier is chosen at first, which is why the family menu has no rows yet.
        EXPECT_EQ(w->PopupMenu1->currentIndex(), -1);
        EXPECT_EQ(w->PopupMenu2->count(), 0);
        EXPECT_TRUE(w->CheckBox1->isChecked());
        // The casts give the list one element type; without them the loop could not deduce it from
        // different widget classes.
        for (QWidget* hidden : {(QWidget*)w->PopupMenu3, (QWidget*)w->Label4,
                                (QWidget*)w->TextField1, (QWidget*)w->Label6})
            EXPECT_FALSE(hidden->isVisible());
        EXPECT_TRUE(w->PushButton1->isVisible());
        EXPECT_EQ(w->TextArea1->toPlainText(), "");
        // A later activation reads nothing again.
        QDir().mkpath(home() + "/fonts/tfm/aaanew");
        w->Event_Activate();
        EXPECT_FALSE(rows(w->PopupMenu1).contains("aaanew"));
        // The extra supplier is removed again, otherwise the next case would list it and no longer
        // match the expected rows.
        QDir(home() + "/fonts/tfm/aaanew").removeRecursively();
        // Unticked before closing, so the next case shows that a newly opened window ticks the box
        // again.
        w->CheckBox1->setChecked(false);
        w->close();
    }
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
}

TEST_F(UninstallWindow, SupplierChoiceListsFamiliesOfBothPersonalTrees)
{
    class UninstallFontWin* w = open(false, 1);
    ASSERT_EQ(rows(w->PopupMenu1), kPersonalSuppliers);
    // The checkbox is ticked: a plan would ask for a folder, which no script answers.
    choose(w->PopupMenu1, "urw");
    // The supplier is matched with its case: zpplmt, which belongs to URW, is absent. The kwpal of
    // each tree has its own row, and the dot-folder and notes.txt are left out.
    EXPECT_EQ(rows(w->PopupMenu2), QStringList({"Kwbook", "kwpal", "kwpal"}));
    EXPECT_EQ(w->families, rows(w->PopupMenu2));
    EXPECT_EQ(w->PopupMenu2->currentIndex(), -1);
    choose(w->PopupMenu1, "Public");
    EXPECT_EQ(rows(w->PopupMenu2), QStringList({"kwa"}));
    choose(w->PopupMenu1, "URW");
    EXPECT_EQ(rows(w->PopupMenu2), QStringList({"zpplmt"}));
    choose(w->PopupMenu1, "empty");
    EXPECT_EQ(rows(w->PopupMenu2), QStringList());

    // Without TEXMFVAR the home tree alone is listed.
    QDir(var()).removeRecursively();
    w->RadioButton1[0]->setChecked(true); // refused: not an administrator
    EXPECT_EQ(ui.texts, QStringList({"You do not have administrative privileges, and cannot "
                                     "uninstall from system folders."}));
    EXPECT_TRUE(w->RadioButton1[1]->isChecked());
    EXPECT_EQ(rows(w->PopupMenu1), kPersonalSuppliers) << "the lists keep their rows";
    EXPECT_EQ(w->PopupMenu1->currentText(), "empty");
    // The right is checked when the button is chosen, not when the window opens, so the same
    // window now accepts the system tree.
    Module1::isadmin = true;
    w->RadioButton1[0]->setChecked(true);
    EXPECT_EQ(rows(w->PopupMenu1), QStringList({"adobe"}));
    w->RadioButton1[1]->setChecked(true);
    // Coming back reads the personal trees anew: Public, which only var had, is gone, and urw is
    // down to one row.
    EXPECT_EQ(rows(w->PopupMenu1), QStringList({"bitstrea", "empty", "urw", "URW"}));
    choose(w->PopupMenu1, "urw");
    EXPECT_EQ(rows(w->PopupMenu2), QStringList({"Kwbook", "kwpal"}));
    // The refusal is still the only message; the two accepted changes were silent.
    EXPECT_EQ(ui.texts.size(), 1);
}

TEST_F(UninstallWindow, FamilyChoiceShowsTheMapControlsTheSearchCallsFor)
{
    // One map in each personal tree, with names that differ only in case: the search finds both,
    // so the user has to choose.
    writeFile(var() + "/fonts/map/dvips/urw/kwpal.map");
    writeFile(home() + "/fonts/map/pdftex/urw/KWPAL.MAP");
    class UninstallFontWin* w = open(false, 1);
    w->CheckBox1->setChecked(false); // no folder to choose
    choose(w->PopupMenu1, "urw");

    // Two map files: the choice among them.
    choose(w->PopupMenu2, "kwpal");
    // Both personal trees are sources, var first, the same order in which the maps are listed
    // below.
    EXPECT_EQ(w->srcdirs, QStringList({var(), home()}));
    EXPECT_EQ(w->rmlst.size(), 7);
    EXPECT_EQ(w->TextArea1->toPlainText(),
              "More than one map file found using case-insensitive search for kwpal.map.\n"
              "Choose the correct map and press Go.");
    EXPECT_TRUE(w->Label4->isVisible() && w->PopupMenu3->isVisible());
    EXPECT_FALSE(w->TextField1->isVisible() || w->Label6->isVisible());
    // The first row declines the maps found, so the files start at row 1. A row shows only the
    // file name; the full path is kept as the row's data, since names alone need not tell two
    // files apart.
    EXPECT_EQ(rows(w->PopupMenu3), QStringList({"None of these", "kwpal.map", "KWPAL.MAP"}));
    EXPECT_EQ(w->PopupMenu3->itemData(1).toString(), var() + "/fonts/map/dvips/urw/kwpal.map");
    EXPECT_EQ(w->PopupMenu3->itemData(2).toString(), home() + "/fonts/map/pdftex/urw/KWPAL.MAP");
    // No map is chosen in advance, so the user must pick a row.
    EXPECT_EQ(w->PopupMenu3->currentIndex(), -1);

    // No map file: the name field, with what was typed before.
    w->TextField1->setText("typed");
    choose(w->PopupMenu2, "Kwbook");
    EXPECT_EQ(w->TextArea1->toPlainText(),
              "No map files found using case-insensitive search for Kwbook.map.\n"
              "You may specify a map name (case-sensitive) above, if you wish.\n"
              "Press Go when ready to continue.");
    EXPECT_FALSE(w->Label4->isVisible() || w->PopupMenu3->isVisible());
    EXPECT_TRUE(w->TextField1->isVisible() && w->Label6->isVisible());
    EXPECT_EQ(w->TextField1->text(), "typed");

    // A MathTime package of another supplier: three folders.
    choose(w->PopupMenu1, "URW");
    choose(w->PopupMenu2, "zpplmt");
    // Three entries replace the seven of the family before, and the supplier keeps its capitals in
    // the paths.
    EXPECT_EQ(w->rmlst,
              QStringList({"tex/latex/URW/zpplmt", "fonts/tfm/URW/zpplmt", "fonts/vf/URW/zpplmt"}));

    // Changing the tree keeps the status and the map controls.
    const QString status = w->TextArea1->toPlainText();
    // Without this right the change of tree would be refused and the supplier and family would
    // stay chosen.
    Module1::isadmin = true;
    w->RadioButton1[0]->setChecked(true);
    EXPECT_EQ(w->PopupMenu1->currentIndex(), -1);
    EXPECT_EQ(w->PopupMenu2->count(), 0);
    EXPECT_EQ(w->TextArea1->toPlainText(), status);
    EXPECT_TRUE(w->TextField1->isVisible());
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();

    // "Go" with no family shown removes nothing and says so.
    w->PushButton1->click();
    EXPECT_EQ(ui.texts, QStringList({"Choose a supplier and a family first."}));
    EXPECT_TRUE(QFileInfo::exists(home() + "/fonts/tfm/URW/zpplmt"));
}

// A cancelled save folder removes nothing, but the plan stands as the window
// shows it: "Go" asks for the folder again.
TEST_F(UninstallWindow, ACancelledSaveFolderKeepsThePlanAndGoAsksAgain)
{
    const QString cancelled = "No folder selected. unInstallation aborted\n";
    class UninstallFontWin* w = open(false, 1);
    choose(w->PopupMenu1, "urw");
    // The box is still ticked, so choosing the family opens the folder dialog at once; its answer
    // has to be queued before the choice.
    ui.answerPath("");
    choose(w->PopupMenu2, "Kwbook");
    EXPECT_EQ(ui.texts, QStringList({cancelled}));
    // There is no save folder, yet the seven entries, the status and the name field below stand as
    // if the folder had not been asked for.
    EXPECT_TRUE(w->savef.isNull());
    EXPECT_EQ(w->rmlst.size(), 7);
    EXPECT_EQ(w->TextArea1->toPlainText(), FontRemoval::noMapStatus("Kwbook"));
    EXPECT_TRUE(w->TextField1->isVisible());

    // The first answer is used up, so the dialog that Go opens needs one of its own.
    ui.answerPath("");
    w->PushButton1->click();
    EXPECT_EQ(ui.texts, QStringList({cancelled, cancelled}));
    // Both cancelled answers were taken, so the folder was really asked for twice.
    EXPECT_EQ(ui.pendingAnswers(), 0);
    EXPECT_TRUE(QFileInfo::exists(home() + "/fonts/tfm/urw/Kwbook"));
}

TEST_F(UninstallWindow, MenuCommandOpensOneWindowWithTheBoxTickedAgain)
{
    FrontDesktop desktop;
    Module1::isadmin = false;
    QPointer<QWidget> first = runMenuCommand(desktop, "FileUninstallFontFamily");
    ASSERT_TRUE(first);
    // The function returns the window already open and makes a new one only when there is none, so
    // this must be the window the command made.
    EXPECT_EQ(first.data(), UninstallFontWin());
    UninstallFontWin()->show();
    UninstallFontWin()->CheckBox1->setChecked(false);
    // A second command must not tick the box or make another window; it brings the first one
    // forward.
    EXPECT_TRUE(App()->dispatch("FileUninstallFontFamily"));
    EXPECT_EQ(desktop.front, first) << "the open window comes to the front";
    first->close();
    // Closing only schedules the deletion. No event loop runs here, so the pending deletion is
    // carried out by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "closing discards the window";
    // The old window is gone, so this call makes a new one; keeping it in m_window lets TearDown
    // close it.
    m_window = UninstallFontWin();
    m_window->show();
    EXPECT_TRUE(m_window->CheckBox1->isChecked());
    resetApplication();
}

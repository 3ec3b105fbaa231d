// The menu bar: its menus and items, shortcuts, the dispatch of commands by
// name, and the Edit commands on the focused text field or area.
#include "app/app.h"
#include "app/menubar1.h"
#include "app/startup.h"
#include "tests/app/appreset.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Checks the menu bar against a table of expected menus, then triggers its actions from code and
// looks at the effect. The fixture makes a new application for each test but binds no command
// handlers; a test that needs them calls _ApplicationAddMenuHandlers or registers its own. Actions
// are found by object name, which is also the name a handler is registered under, so one string
// ties the table, the action and the handler together. The Edit tests also need an active window
// with a focused editor, because the focus decides what a command acts on.
struct Item {
    const char* name;
    const char* text; // "-" for a separator
    // In QKeySequence's portable form; empty means the item must have no shortcut.
    const char* shortcut;
};

struct Menu {
    const char* name;
    const char* text;
    QList<Item> items;
};

// Compared position by position, so the order of menus and items counts. Separators have object
// names of their own and must be listed too.
const QList<Menu> kMenus = {
    {"FileMenu",
     "&File",
     {{"FileQuit", "&Quit", "Ctrl+Q"},
      {"FileDeleteHiddenFolder", "Delete Impermanent Folder", ""},
      {"FileDeleteTexmfvar", "Delete TEXMFVAR files", ""},
      {"FileUninstallFontFamily", "Uninstall Font Family", ""},
      {"FileGrabFSFontFamily", "Grab FS Font Family", ""},
      {"FileFindAllDuplicates", "Find All Duplicates", ""},
      {"FileConvertnamestoBerryform", "Convert names to Berry form", ""},
      {"FileAfm2tfm", "Afm2tfm", ""},
      {"FileAddmathalphabet", "Add Math Alphabet", ""},
      {"FileOtfinst", "Otfinst", ""},
      {"FileFontinst", "Fontinst Latinfamily", ""},
      {"FileFontinstMath", "Fontinst Mathtime", ""},
      {"FileInstallMinionPro", "Install MinionPro", ""},
      {"FileAbout", "About", ""}}},
    {"EditMenu",
     "&Edit",
     {{"EditUndo", "&Undo", "Ctrl+Z"},
      {"UntitledMenu1", "-", ""},
      {"EditCut", "Cu&t", "Ctrl+X"},
      {"EditCopy", "&Copy", "Ctrl+C"},
      {"EditPaste", "&Paste", "Ctrl+V"},
      {"EditClear", "&Delete", ""},
      {"UntitledMenu0", "-", ""},
      {"EditSelectAll", "Select &All", "Ctrl+A"}}},
    {"ViewMenu",
     "Info",
     {{"InfoEnabledisablemaps", "Enable-disable maps", ""},
      {"ViewKnownfonts", "Known fonts", ""},
      {"ViewTraceSty", "Trace .sty", ""},
      {"ViewSearchmaps", "Search maps", ""},
      {"ViewAdobeAFMs", "Adobe AFMs", ""},
      {"ViewSearchTeXTrees", "Search TeX Trees", ""},
      {"ViewTFM", "TFM", ""},
      {"InfoGetxheight", "Get x-height", ""},
      {"InfoExamineDVI", "Examine DVI", ""},
      {"InfoCataloguefdfiles", "Catalogue fd files", ""},
      {"InfoOtfInfo", "Otf Info", ""}}},
    {"WindowMenu", "Window", {{"aWindow", "Main Window", ""}}},
};

// Searches the submenus as well, since findChild is recursive. Gives nullptr for an unknown name,
// and most callers dereference the result at once, so a misspelt name crashes the test instead of
// failing it.
QAction* item(const QString& name)
{
    return MenuBar1()->findChild<QAction*>(name);
}

class MenuBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears what an earlier test in the same process left before the new application is made.
        resetApplication();
        _NewAppInstance();
    }
    void TearDown() override { resetApplication(); }

    // Members are built before SetUp and destroyed after TearDown, so both resets run while the
    // sandbox and the scripted UI still exist. The sandbox, declared first, outlives the UI.
    TexSandbox sandbox{false};
    ScriptedUi ui;
};

} // namespace

TEST_F(MenuBarTest, MenusHoldTheirItemsInOrderWithExactTextsAndOnlyTheseShortcuts)
{
    const QList<QAction*> menus = MenuBar1()->actions();
    // Must stop the test on a mismatch: the loop uses one index for both lists.
    ASSERT_EQ(menus.size(), kMenus.size());
    for (int m = 0; m < kMenus.size(); ++m) {
        const Menu& expected = kMenus[m];
        SCOPED_TRACE(expected.name);
        QMenu* menu = menus[m]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), expected.name);
        EXPECT_EQ(menu->title(), expected.text);

        const QList<QAction*> actions = menu->actions();
        // Catches a surplus item as well as a lacking one, and keeps the index below valid in both
        // lists.
        ASSERT_EQ(actions.size(), expected.items.size());
        for (int i = 0; i < actions.size(); ++i) {
            const Item& e = expected.items[i];
            SCOPED_TRACE(e.name);
            EXPECT_EQ(actions[i]->objectName(), e.name);
            // A separator is recognised by its kind, not its text; its name and its (empty)
            // shortcut are still compared.
            if (QString(e.text) == "-") {
                EXPECT_TRUE(actions[i]->isSeparator());
            } else {
                EXPECT_FALSE(actions[i]->isSeparator());
                EXPECT_EQ(actions[i]->text(), e.text);
            }
            // Checked for every item, so one that gains a shortcut not in the table fails: no
            // shortcut gives "". The portable form keeps "Ctrl+Q" the same under any language or
            // platform.
            EXPECT_EQ(actions[i]->shortcut().toString(QKeySequence::PortableText), e.shortcut);
        }
    }
}

TEST_F(MenuBarTest, EveryCommandIsEnabledOnceTheHandlersAreBound)
{
    // Before the handlers are bound, no dispatched command can be chosen.
    EXPECT_FALSE(item("FileAbout")->isEnabled());

    _ApplicationAddMenuHandlers();

    for (const Menu& menu : kMenus) {
        for (const Item& e : menu.items) {
            if (QString(e.text) == "-")
                continue;
            SCOPED_TRACE(e.name);
            ASSERT_NE(item(e.name), nullptr);
            EXPECT_TRUE(item(e.name)->isVisible());
            EXPECT_TRUE(item(e.name)->isEnabled());
        }
    }
}

TEST_F(MenuBarTest, ChosenItemsReachTheHandlerOfTheirNameWithTheWindowIndex)
{
    // The handlers below hold a reference to this local list, so they must not run once the test
    // body has ended.
    QStringList calls;
    App()->registerHandler("FileFontinst", [&calls](int) {
        calls << "FileFontinst";
        return true;
    });
    App()->registerHandler("aWindow", [&calls](int index) {
        calls << QString("aWindow %1").arg(index);
        return true;
    });
    // A registered handler makes its item available at once.
    EXPECT_TRUE(item("FileFontinst")->isEnabled());

    item("FileFontinst")->trigger();
    // With the "Main Window" item already there, two more make positions 0, 1 and 2 valid.
    MenuBar1()->addWindowItem();
    MenuBar1()->addWindowItem();
    MenuBar1()->aWindow(2)->trigger();
    MenuBar1()->aWindow(0)->trigger();
    // A removed element no longer shifts the indexes of those before it.
    MenuBar1()->removeWindowItem(1);
    // The item now at position 1 must report 1, its present place.
    MenuBar1()->aWindow(1)->trigger();

    // trigger() runs the handler before it returns, so the list is complete here. Comparing all of
    // it also shows that no trigger ran a handler twice.
    EXPECT_EQ(calls, QStringList({"FileFontinst", "aWindow 2", "aWindow 0", "aWindow 1"}));
}

TEST_F(MenuBarTest, QuitItemRunsTheQuitPath)
{
    // No handlers are bound in this test, and trigger() does nothing on a disabled action, so Quit
    // has to work without them.
    item("FileQuit")->trigger();
    EXPECT_TRUE(App()->quitRequested());
    EXPECT_EQ(App()->exitCode(), 0);
}

TEST_F(MenuBarTest, EditCommandsActOnTheFocusedTextFieldOrArea)
{
    // Unscoped, so that the trace below can print the kind as a number: "0 1 EditCut" is a
    // read-only QLineEdit.
    enum Kind { Line, Plain, Rich };
    const struct {
        Kind kind;
        bool readOnly;
        const char* command;
        bool selected; // "fonts" selected, else the cursor at the end
        const char* expectedText;
        // "maps" means the command left the clipboard alone; "fonts" means it copied the
        // selection.
        const char* expectedClipboard;
    } cases[] = {
        // The text is "Kernwick fonts" with "fonts" selected; the clipboard holds "maps".
        {Line, false, "EditCopy", true, "Kernwick fonts", "fonts"},
        {Line, false, "EditCut", true, "Kernwick ", "fonts"},
        {Line, false, "EditPaste", true, "Kernwick maps", "maps"},
        {Line, false, "EditClear", true, "Kernwick ", "maps"},
        {Line, true, "EditCut", true, "Kernwick fonts", "maps"},
        {Line, true, "EditClear", true, "Kernwick fonts", "maps"},
        {Line, true, "EditCopy", true, "Kernwick fonts", "fonts"},
        {Line, false, "EditClear", false, "Kernwick fonts", "maps"},
        {Plain, false, "EditClear", false, "Kernwick fonts", "maps"},
        {Plain, false, "EditCut", true, "Kernwick ", "fonts"},
        {Plain, false, "EditPaste", true, "Kernwick maps", "maps"},
        {Plain, false, "EditClear", true, "Kernwick ", "maps"},
        {Plain, true, "EditPaste", true, "Kernwick fonts", "maps"},
        {Plain, true, "EditClear", true, "Kernwick fonts", "maps"},
        {Rich, false, "EditCut", true, "Kernwick ", "fonts"},
        {Rich, false, "EditClear", true, "Kernwick ", "maps"},
        {Rich, true, "EditCopy", true, "Kernwick fonts", "fonts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.kind).arg(c.readOnly).arg(c.command).toStdString());
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QWidget* editor = nullptr;
        // The three editors share no base class with a text getter, so each branch supplies its
        // own. The captured pointer is valid until the window goes at the end of the round.
        std::function<QString()> text;
        if (c.kind == Line) {
            auto* e = new QLineEdit("Kernwick fonts");
            e->setReadOnly(c.readOnly);
            // "Kernwick " is 9 characters, so 5 from position 9 are "fonts". Without this call the
            // cursor stays at the end, where the constructor puts it.
            if (c.selected)
                e->setSelection(9, 5);
            editor = e;
            text = [e] { return e->text(); };
        } else if (c.kind == Plain) {
            auto* e = new QPlainTextEdit("Kernwick fonts");
            e->setReadOnly(c.readOnly);
            QTextCursor cursor = e->textCursor();
            // Sets the anchor; the next call moves only the cursor to 14. From 9 this selects
            // "fonts", from 14 it selects nothing and leaves the cursor at the end.
            cursor.setPosition(c.selected ? 9 : 14);
            cursor.setPosition(14, QTextCursor::KeepAnchor);
            // textCursor() returned a copy, so the selection takes effect only when it is set
            // back.
            e->setTextCursor(cursor);
            editor = e;
            text = [e] { return e->toPlainText(); };
        } else {
            auto* e = new QTextEdit;
            // Set as plain text because QTextEdit's constructor reads its string as rich text.
            e->setPlainText("Kernwick fonts");
            e->setReadOnly(c.readOnly);
            QTextCursor cursor = e->textCursor();
            cursor.setPosition(c.selected ? 9 : 14);
            cursor.setPosition(14, QTextCursor::KeepAnchor);
            e->setTextCursor(cursor);
            editor = e;
            text = [e] { return e->toPlainText(); };
        }
        layout->addWidget(editor);
        layout->addWidget(new QLineEdit("another field"));
        window.show();
        window.activateWindow();
        // A widget becomes the application's focus widget only in an active window, so the focus
        // is set after this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        editor->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), editor);
        // The clipboard outlives each round, and a copy or cut in the round before has left
        // "fonts" on it.
        QApplication::clipboard()->setText("maps");

        item(c.command)->trigger();

        EXPECT_EQ(text(), c.expectedText);
        EXPECT_EQ(QApplication::clipboard()->text(), c.expectedClipboard);
    }
}

TEST_F(MenuBarTest, SelectAllAndUndoActOnTheFocusedFieldOnly)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* focused = new QLineEdit("Kernwick");
    // Stands in the same window to show any command that reaches a field without the focus.
    auto* other = new QLineEdit("other");
    layout->addWidget(focused);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    focused->setFocus();
    // Typed, not set, because only an edit gives Undo something to take back; the constructor's
    // text is the state it returns to.
    QTest::keyClicks(focused, " fonts");
    ASSERT_EQ(focused->text(), "Kernwick fonts");

    item("EditSelectAll")->trigger();
    EXPECT_EQ(focused->selectedText(), "Kernwick fonts");
    EXPECT_FALSE(other->hasSelectedText());

    // Selecting is not an edit, so one Undo takes back the six typed characters together.
    item("EditUndo")->trigger();
    EXPECT_EQ(focused->text(), "Kernwick");
    EXPECT_EQ(other->text(), "other");
}

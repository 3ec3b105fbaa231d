// The path lists of the "Current Setup", "Deprecated" and "Font maps" tabs:
// a double-click reveals the path of the row clicked in that same list, and
// the map-file lists show a map file's text from their contextual menu.
#include "mainwindow/textwindow.h"
#include "mainwindow/window1.h"
#include "platform/listbox.h"
#include "tests/app/appreset.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

namespace {

class Window1Lists : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetApplication();
        window = Window1();
        window->activated = true; // no set-up: the rows come from the test
    }
    void TearDown() override { resetApplication(); }

    // Rows of existing files, named stem + row number.
    void fill(ListBox* list, const QString& stem, int rows)
    {
        for (int i = 0; i < rows; ++i)
            list->addRow(sandbox.writeFile(QStringLiteral("maps/%1%2.map").arg(stem).arg(i), ""));
    }
    QString file(const QString& name) const { return sandbox.root() + "/maps/" + name; }

    // The entries of the list's contextual menu.
    static QStringList menuOf(ListBox* list, QMenu& menu)
    {
        emit list->constructContextualMenu(&menu, QPoint());
        QStringList texts;
        for (const QAction* action : menu.actions())
            texts << action->text();
        return texts;
    }

    TexSandbox sandbox{false};
    ScriptedUi ui;
    RecordingDesktop desktop;
    class Window1* window = nullptr;
};

} // namespace

TEST_F(Window1Lists, DoubleClickRevealsTheRowClickedInTheSameList)
{
    fill(window->Listbox4, "local", 5);
    fill(window->Listbox3, "old", 2);
    fill(window->Listbox2, "tree", 2);
    window->Listbox2->setCell(1, 1, "TEXMFLOCAL");

    emit window->Listbox4->cellClicked(3, 0);
    emit window->Listbox4->doubleClicked();
    emit window->Listbox2->cellClicked(1, 1);
    emit window->Listbox2->doubleClicked();
    EXPECT_EQ(desktop.revealed, QStringList({file("local3.map"), file("tree1.map")}));

    // A row recorded in another, longer list is not a row of this one.
    desktop.revealed.clear();
    emit window->Listbox4->cellClicked(4, 0);
    emit window->Listbox3->doubleClicked();
    // Nor is a row the refresh has taken away, nor the row "none".
    emit window->Listbox3->cellClicked(1, 0);
    window->Listbox3->deleteAllRows();
    emit window->Listbox3->doubleClicked();
    fill(window->Listbox3, "old", 2);
    window->mrow = -1;
    emit window->Listbox3->doubleClicked();
    EXPECT_TRUE(desktop.revealed.isEmpty());
    EXPECT_TRUE(ui.texts.isEmpty()); // and nothing is reported
}

TEST_F(Window1Lists, MapListsShowAMapFilesTextFromTheirMenu)
{
    const QString map = sandbox.writeFile("texmf/fonts/map/dvips/kw.map", "kwr8r KwRoman\n");
    window->Listbox5->addRow("/maps/first.map");
    window->Listbox5->addRow(map);

    QMenu setupMenu;
    EXPECT_TRUE(menuOf(window->Listbox2, setupMenu).isEmpty());
    QMenu deprecatedMenu;
    EXPECT_TRUE(menuOf(window->Listbox3, deprecatedMenu).isEmpty());

    QMenu menu;
    ASSERT_EQ(menuOf(window->Listbox5, menu), QStringList{"Show contents"});
    emit window->Listbox5->cellClicked(1, 0);
    emit window->Listbox5->contextualMenuAction(menu.actions().first());

    class TextWindow* text = TextWindow();
    EXPECT_EQ(text->TextArea1->toPlainText(), "kwr8r KwRoman\n");
    EXPECT_EQ(text->saveable, 0);
    EXPECT_FALSE(text->AllowActiveLine);
    EXPECT_FALSE(text->isModal());
    EXPECT_TRUE(ui.modalTitles.isEmpty());
}

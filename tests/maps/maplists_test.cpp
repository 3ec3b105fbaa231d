// The lists of the "Map" tab: their contextual menus, the master map files
// they show, and "Delete file", which acts only on the row under the pointer
// and only inside that row's personal tree. In the TeX sandbox, with the
// program started for real.
#include "app/menubar1.h"
#include "core/bprefs.h"
#include "core/module1.h"
#include "mainwindow/textwindow.h"
#include "mainwindow/window1.h"
#include "maps/maplistactions.h"
#include "platform/listbox.h"
#include "tests/app/appreset.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/startedprogram.h"
#include "tests/kit/texsandbox.h"
#include "tests/maps/filecontents.h"
#include "tests/maps/maptestfiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTest>
#include <QTimer>

using namespace Module1;

TEST(MapListMenu, EntriesByListAndTree)
{
    const QList<MapMenuItem> masters = {{ShowFolder, "Show folder"},
                                        {PdftexContents, "Contents of pdftex.map"},
                                        {PsfontsContents, "Contents of psfonts.map"},
                                        {DvipdfmContents, "Contents of dvipdfm.map"}};
    const MapMenuItem remove{DeleteFile, "Delete file"};
    const MapMenuItem show{ShowContents, "Show contents"};
    const struct {
        int list;
        bool personal;
        QList<MapMenuItem> expected;
    } cases[] = {
        {MasterMaps, false, masters},
        {MasterMaps, true, masters + QList<MapMenuItem>{remove}},
        {PersonalCopies, true, {remove, show}},
        {PersonalCopies, false, {show}}, // a copy outside the personal trees is never deleted
        {SystemCopies, true, {show}},
        {SystemCopies, false, {show}},
    };
    for (const auto& c : cases) {
        const QList<MapMenuItem> menu = mapListMenu(c.list, c.personal);
        QStringList texts;
        for (const MapMenuItem& item : menu)
            texts << item.text;
        EXPECT_EQ(menu, c.expected)
            << c.list << " " << c.personal << ": " << texts.join(", ").toStdString();
    }
}

namespace {

class MapLists : public ::testing::Test {
protected:
    void SetUp() override { resetApplication(); }
    void TearDown() override { resetApplication(); }

    void start()
    {
        startProgram(ui);
        window = Window1();
    }

    static QStringList paths(const ListBox* list)
    {
        QStringList column;
        for (int row = 0; row < list->rowCount(); ++row)
            column << list->cell(row, 1);
        return column;
    }

    static QPoint rowCentre(ListBox* list, int row)
    {
        return list->visualItemRect(list->topLevelItem(row)).center();
    }

    // The menu of the row under position (as the list builds it) and its texts.
    static QStringList menuAt(ListBox* list, int row, QMenu& menu)
    {
        emit list->constructContextualMenu(&menu, rowCentre(list, row));
        QStringList texts;
        for (const QAction* action : menu.actions())
            texts << action->text();
        return texts;
    }

    // Chooses entry from the menu of row, built as a right-click builds it.
    static void choose(ListBox* list, int row, const QString& entry)
    {
        QMenu menu;
        const QStringList texts = menuAt(list, row, menu);
        const qsizetype at = texts.indexOf(entry);
        ASSERT_GE(at, 0) << entry.toStdString() << " not in " << texts.join(", ").toStdString();
        emit list->contextualMenuAction(menu.actions().at(at));
    }

    // A real right-click on row: the press, then the menu, in which entry is
    // chosen with the keyboard.
    static void rightClickAndChoose(ListBox* list, int row, const QString& entry)
    {
        const QPoint position = rowCentre(list, row);
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, position);
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, position);
        QTimer::singleShot(0, [entry] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                if (action->text() == entry)
                    menu->setActiveAction(action);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, position,
                                list->viewport()->mapToGlobal(position));
        QApplication::sendEvent(list->viewport(), &event);
    }

    TexSandbox sandbox;
    ScriptedUi ui;
    RecordingDesktop desktop;
    class Window1* window = nullptr;
};

} // namespace

TEST_F(MapLists, MasterMapFilesShowWhatTheirLinksName)
{
    // Personal master maps, made by hand: a plain pdftex.map, no psfonts.map.
    const QString var = TexSandbox::kpsewhich({"-var-value=TEXMFVAR"});
    writeFile(var + "/fonts/map/pdftex/updmap/pdftex.map", "kwr8r KwRoman\n");
    start();
    const QString sysvar = sandbox.texmfsysvar() + "/fonts/map/";
    ASSERT_EQ(paths(window->Listbox1[0]), QStringList({var + "/fonts/map/", sysvar}));

    const struct {
        int row;
        const char* entry;
        QString shown; // "" when nothing is found
    } cases[] = {
        // updmap-sys makes pdftex.map and psfonts.map links to the variant in use.
        {1, "Contents of pdftex.map", sysvar + "pdftex/updmap/pdftex_dl14.map"},
        {1, "Contents of psfonts.map", sysvar + "dvips/updmap/psfonts_t1.map"},
        {0, "Contents of pdftex.map", var + "/fonts/map/pdftex/updmap/pdftex.map"},
        {0, "Contents of psfonts.map", ""},
        {1, "Contents of dvipdfm.map", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.entry);
        ui.texts.clear();
        choose(window->Listbox1[0], c.row, c.entry);
        if (c.shown.isEmpty()) {
            EXPECT_EQ(ui.texts, QStringList{"Unable to locate that file"});
            continue;
        }
        EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("\n").toStdString();
        class TextWindow* text = TextWindow();
        EXPECT_EQ(text->f, c.shown);
        EXPECT_EQ(text->TextArea1->toPlainText().toUtf8(), fileContents(c.shown));
        EXPECT_FALSE(text->isModal());
    }

    // "Show folder" and a double-click reveal the row's own folder.
    choose(window->Listbox1[0], 1, "Show folder");
    emit window->Listbox1[0]->cellClicked(0, 2);
    emit window->Listbox1[0]->doubleClicked();
    EXPECT_EQ(desktop.revealed, QStringList({sysvar, var + "/fonts/map/"}));
}

TEST_F(MapLists, DeleteFileActsOnThePersonalRowUnderThePointerOnly)
{
    const QString config = TexSandbox::kpsewhich({"-var-value=TEXMFCONFIG"});
    const QString copy = config + "/web2c/updmap.cfg";
    writeFile(copy, "Map kw.map\n");
    start();
    ASSERT_EQ(paths(window->Listbox1[1]), QStringList{copy});
    // A second personal row, and a row recorded in another list before.
    const QString other = config + "/web2c/other/updmap.cfg";
    writeFile(other, "LW35 URW\n");
    window->Listbox1[1]->addRow("[P1]");
    window->Listbox1[1]->setCell(1, 1, other);
    emit window->Listbox1[2]->cellClicked(0, 0);

    // No "Delete file" on a master map of the system tree.
    QMenu systemMenu;
    EXPECT_FALSE(menuAt(window->Listbox1[0], 0, systemMenu).contains("Delete file"));

    rightClickAndChoose(window->Listbox1[1], 1, "Delete file");

    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_EQ(fileContents(copy), "Map kw.map\n");
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("\n").toStdString();
    // The refresh has rebuilt the list from the disk.
    EXPECT_EQ(paths(window->Listbox1[1]), QStringList{copy});
}

TEST_F(MapLists, ShowContentsShowsTheRowRightClickedInThatList)
{
    start();
    ListBox* system = window->Listbox1[2];
    ASSERT_GE(system->rowCount(), 2);
    // Row 0 of the personal list was clicked last; the right-click on row 1 of
    // the system list replaces it.
    window->Listbox1[1]->addRow("[P0]");
    window->Listbox1[1]->setCell(0, 1, system->cell(0, 1));
    emit window->Listbox1[1]->cellClicked(0, 0);

    QString shown;
    ui.onModal([&shown](QDialog* dialog) {
        auto* text = static_cast<class TextWindow*>(dialog);
        EXPECT_EQ(text->saveable, 2);
        EXPECT_TRUE(text->AllowActiveLine);
        shown = text->TextArea1->toPlainText();
        dialog->reject();
    });
    rightClickAndChoose(system, 1, "Show contents");

    EXPECT_EQ(shown.toUtf8(), fileContents(system->cell(1, 1)));
    EXPECT_NE(fileContents(system->cell(0, 1)), fileContents(system->cell(1, 1)));
    EXPECT_EQ(window->mrow, 1);
    EXPECT_EQ(window->mrowList, system);
}

TEST_F(MapLists, DeletingPersonalMasterMapsStaysInsideTheirTree)
{
    const QString var = TexSandbox::kpsewhich({"-var-value=TEXMFVAR"});
    const QString maps = var + "/fonts/map";
    writeFile(maps + "/pdftex/updmap/pdftex.map", "kwr8r KwRoman\n");
    writeFile(maps + "/dvipdfmx/updmap/kanjix.map", "\n");
    writeFile(maps + "/pdftex/kept.map", "kept\n");
    writeFile(maps + "/pdftex/updmap/.hidden", "kept\n");
    // A link to a file elsewhere goes as a link; the file stays.
    const QString outside = sandbox.writeFile("outside/psfonts.map", "outside\n");
    QDir().mkpath(maps + "/dvips/updmap");
    ASSERT_TRUE(QFile::link(outside, maps + "/dvips/updmap/psfonts.map"));
    start();
    ASSERT_EQ(paths(window->Listbox1[0]).value(0), maps + "/");

    ui.answerNo();
    choose(window->Listbox1[0], 0, "Delete file");
    EXPECT_TRUE(QFileInfo::exists(maps + "/pdftex/updmap/pdftex.map"));

    ui.answerYes();
    choose(window->Listbox1[0], 0, "Delete file");
    EXPECT_EQ(ui.texts.last(), "Delete all updmap files in this personal texmf tree?");
    EXPECT_EQ(ui.riskyQuestions.value(0), ui.texts.last());
    for (const char* gone :
         {"/pdftex/updmap/pdftex.map", "/dvipdfmx/updmap/kanjix.map", "/dvips/updmap/psfonts.map"})
        EXPECT_FALSE(QFileInfo(maps + gone).exists() || QFileInfo(maps + gone).isSymLink()) << gone;
    EXPECT_TRUE(QFileInfo::exists(maps + "/pdftex/kept.map"));
    EXPECT_TRUE(QFileInfo::exists(maps + "/pdftex/updmap/.hidden"));
    EXPECT_EQ(fileContents(outside), "outside\n");
    // After the refresh the system's master maps are the active ones.
    EXPECT_EQ(paths(window->Listbox1[0]), QStringList{sandbox.texmfsysvar() + "/fonts/map/"});
}

// File > "Delete TEXMFVAR files" takes updmap's links with their folders and
// refreshes the main window, which then shows the system's maps in use.
TEST_F(MapLists, DeletingTexmfvarFilesLeavesNoUpdmapLinkAndRefreshes)
{
    const QString maps = TexSandbox::kpsewhich({"-var-value=TEXMFVAR"}) + "/fonts/map";
    writeFile(maps + "/pdftex/updmap/pdftex_dl14.map", "kwr8r KwRoman\n");
    writeFile(maps + "/dvips/updmap/psfonts_t1.map", "kwr8r KwRoman\n");
    ASSERT_TRUE(QFile::link("pdftex_dl14.map", maps + "/pdftex/updmap/pdftex.map"));
    ASSERT_TRUE(QFile::link("psfonts_t1.map", maps + "/dvips/updmap/psfonts.map"));
    start();
    ASSERT_EQ(paths(window->Listbox1[0]).value(0), maps + "/");

    ui.answerYes();
    MenuBar1()->findChild<QAction*>("FileDeleteTexmfvar")->trigger();
    for (const char* gone : {"/pdftex/updmap", "/dvips/updmap"})
        EXPECT_FALSE(QFileInfo(maps + gone).exists()) << gone;
    EXPECT_EQ(paths(window->Listbox1[0]), QStringList{sandbox.texmfsysvar() + "/fonts/map/"});
}

TEST_F(MapLists, AnUpdmapFolderLinkedOutOfTheTreeIsLeftAlone)
{
    const QString var = TexSandbox::kpsewhich({"-var-value=TEXMFVAR"});
    const QString maps = var + "/fonts/map";
    writeFile(maps + "/pdftex/updmap/pdftex.map", "kwr8r KwRoman\n");
    const QString elsewhere = sandbox.writeFile("elsewhere/psfonts.map", "precious\n");
    QDir().mkpath(maps + "/dvips");
    ASSERT_TRUE(QFile::link(QFileInfo(elsewhere).path(), maps + "/dvips/updmap"));
    start();

    ui.answerYes();
    choose(window->Listbox1[0], 0, "Delete file");

    EXPECT_EQ(fileContents(elsewhere), "precious\n");
    EXPECT_FALSE(QFileInfo::exists(maps + "/pdftex/updmap/pdftex.map"));
    ASSERT_EQ(ui.texts.size(), 2);
    EXPECT_TRUE(ui.texts[1].startsWith("Unable to delete: " + maps + "/dvips/updmap/psfonts.map"))
        << ui.texts[1].toStdString();
}

TEST_F(MapLists, LabelsShowWholeAtTheDefaultSize)
{
    start();
    const QStyle* style = window->style();
    for (std::size_t i = 0; i < window->Listbox1.size(); ++i) {
        ListBox* list = window->Listbox1[i];
        // The text of a cell is inset by the focus frame's margin and one pixel
        // on each side.
        const int inset = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        for (const QString label : {"[M0]", "[P1]", "[S0]", "[M9]"}) {
            EXPECT_LE(list->fontMetrics().horizontalAdvance(label) + inset, list->columnWidth(0))
                << "list " << i << " " << label.toStdString();
        }
    }
}

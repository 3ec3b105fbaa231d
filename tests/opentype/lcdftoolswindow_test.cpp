// The OpenType information window: the drop's refusals, the line-to-row
// rules, the otfinfo queries on real fonts (names with blanks and quotes
// included), the selection of a script, the contextual menu, the one window
// of the menu command, and another tool's job log, which closing it leaves open.
#include "core/joblog.h"
#include "core/module1.h"
#include "installers/opentype/lcdftoolswindow.h"
#include "installers/opentype/otfinfoqueries.h"
#include "platform/listbox.h"
#include "platform/tabpanel.h"
#include "tests/fontnames/menucommand.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>

namespace {

// A font with PostScript outlines, that is with a CFF table, and with Latin, German and Greek
// entries among its scripts. The tests read these fonts from the system, so they have to be
// installed at these paths.
const QString kNimbus = "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf";
// A TrueType font without a CFF table. Under its own .ttf name it is refused; copied to a name in
// .otf it is accepted and shows the other flavour.
const QString kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A font whose script list starts with "math" and has no "latn" row, for the case in which no
// script can be preselected.
const QString kMath = "/usr/share/texmf/fonts/opentype/public/lm-math/latinmodern-math.otf";

QStringList column(const ListBox* list, int column)
{
    QStringList texts;
    for (int row = 0; row < list->rowCount(); ++row)
        texts << list->cell(row, column);
    return texts;
}

// The tag of the first selected row, or an empty string when nothing is selected.
QString selectedTag(const ListBox* list)
{
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

// Holds the window in a QPointer, so TearDown can tell whether a test has already closed and
// destroyed it.
class LcdftoolsWindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_window)
            m_window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Ends a job log that is still open, also when a test stopped at a failed assertion before
        // its own call, so that the next test does not write into it.
        Module1::endjoblog();
    }

    // The function lcdftoolsWindow() hides the class of the same name, hence the word class in the
    // types. The window is shown because the tests expect it to react as it does for a user.
    class lcdftoolsWindow* open()
    {
        m_window = lcdftoolsWindow();
        m_window->show();
        return m_window;
    }
    // Copies a font into the sandbox under name; returns its path.
    QString font(const QString& from, const QString& name)
    {
        const QString path = sandbox.root() + "/work/" + name;
        // The name may contain folders, such as "a/x.otf", so the folder of the final path is
        // created, not just "work".
        QDir().mkpath(QFileInfo(path).path());
        // QFile::copy does not overwrite an existing file, so a test has to use each name once.
        EXPECT_TRUE(QFile::copy(from, path)) << path.toStdString();
        return path;
    }

    TexSandbox sandbox{false};
    ScriptedUi ui;
    QPointer<class lcdftoolsWindow> m_window;
};

} // namespace

// Checks the parsing of the query output without a window or a font. Scripts take the last tab
// field, so "latn", empty, "Latin" gives Latin; features take the second, so a third field "more"
// is dropped. Tables split at single blanks: "12  GPOS" gives 12, an empty field and GPOS, hence
// an empty name.
TEST(OtfInfoRows, EachListTakesItsSeparatorAndField)
{
    using OtfInfo::Row;
    const struct {
        const char* what;
        QList<Row> rows;
        QList<QPair<QString, QString>> expected;
    } cases[] = {
        {"scripts: the last tab field, language systems kept",
         OtfInfo::scriptRows("DFLT\t\tDefault\nlatn\t\tLatin\nlatn.DEU\tLatin/German\n"),
         {{"DFLT", "Default"}, {"latn", "Latin"}, {"latn.DEU", "Latin/German"}}},
        {"scripts: further tabs show the last field",
         OtfInfo::scriptRows("cyrl\tx\ty\tCyrillic"),
         {{"cyrl", "Cyrillic"}}},
        {"tables: trimmed, split at single blanks",
         OtfInfo::tableRows("  70824 CFF\n     96 OS/2\n"),
         {{"70824", "CFF"}, {"96", "OS/2"}}},
        {"tables: two blanks give an empty name, further fields dropped",
         OtfInfo::tableRows("12  GPOS\n5 name extra"),
         {{"12", ""}, {"5", "name"}}},
        {"features: the second tab field",
         OtfInfo::featureRows("kern\tKerning\nliga\tStandard Ligatures\tmore"),
         {{"kern", "Kerning"}, {"liga", "Standard Ligatures"}}},
        {"blank lines, lines without a separator and a leading one (trimmed) give no row",
         OtfInfo::featureRows("\n  \nkern\n\tx"),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QList<QPair<QString, QString>> got;
        // The rows are turned into pairs, which EXPECT_EQ can compare as whole lists.
        for (const Row& row : c.rows)
            got.append({row.tag, row.text});
        EXPECT_EQ(got, c.expected);
    }
}

TEST(OtfInfoRows, TheLatinRowIsTheLastLatnTagInAnyCase)
{
    const auto rows = [](const QStringList& tags) {
        QList<OtfInfo::Row> list;
        for (const QString& tag : tags)
            list.append({tag, "x"});
        return list;
    };
    // Index 1, not 2: "latn.DEU" is a language system of its own and does not count as the tag
    // "latn".
    EXPECT_EQ(OtfInfo::latinRow(rows({"DFLT", "latn", "latn.DEU"})), 1);
    EXPECT_EQ(OtfInfo::latinRow(rows({"latn", "grek", "LATN"})), 2);
    // -1 stands for no such row, as it does for an empty list; the window then selects no script.
    EXPECT_EQ(OtfInfo::latinRow(rows({"math", "latn.DEU", "DFLT"})), -1);
    EXPECT_EQ(OtfInfo::latinRow({}), -1);
}

TEST_F(LcdftoolsWindowTest, DropsAreRefusedExactlyAndLeaveTheShownFont)
{
    const QString folder = sandbox.root() + "/work/folder";
    QDir().mkpath(folder);
    const QString nimbus = font(kNimbus, "a/NimbusRoman-Regular.otf");
    // The cases are run twice, first through checkDrop alone and then through the window. A folder
    // is reported before the number of items: folder and font together give the folder message. An
    // empty drop has neither a refusal nor a file, so nothing happens.
    const struct {
        QStringList paths;
        QString refusal;
    } cases[] = {
        {{nimbus, nimbus}, "You are permitted to drop only a single otf file"},
        {{folder}, "You cannot drop a folder---just a single file"},
        {{folder, nimbus}, "You cannot drop a folder---just a single file"},
        {{kDejaVu}, "The font file must be in .otf format"},
        {{font(kNimbus, "b/x.otf.bak")}, "The font file must be in .otf format"},
        {{font(kNimbus, "b/x.")}, "The font file must be in .otf format"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OtfInfo::checkDrop(c.paths).refusal, c.refusal)
            << c.paths.join("|").toStdString();
        EXPECT_TRUE(OtfInfo::checkDrop(c.paths).file.isEmpty());
    }
    // The ending is compared without regard to case. It is what follows the last dot, or the whole
    // name when there is no dot, which is why a file called just "otf" is accepted.
    for (const QString& accepted : {font(kNimbus, "c/X.OTF"), font(kNimbus, "c/otf")})
        EXPECT_EQ(OtfInfo::checkDrop({accepted}).file, accepted);

    class lcdftoolsWindow* w = open();
    w->Listbox1_DropObject({nimbus});
    ASSERT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    // Kept for comparison, so that after each refused drop the table list can be shown to be that
    // of the first font.
    const QStringList tables = column(w->Listbox3, 1);
    for (const auto& c : cases) {
        ui.texts.clear();
        w->Listbox1_DropObject(c.paths);
        EXPECT_EQ(ui.texts, c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
        EXPECT_EQ(column(w->Listbox1, 0), QStringList{"NimbusRoman-Regular.otf"});
        EXPECT_EQ(w->TextField1->text(), "NimbusRoman-Regular");
        EXPECT_EQ(column(w->Listbox3, 1), tables);
    }
    // The scripts still list the shown font's features.
    ui.texts.clear();
    // Selecting a script runs a new query. It must still use the path of the font on show, not
    // that of a refused file, or the Greek features would fail to appear.
    w->Listbox2->setCurrentItem(w->Listbox2->topLevelItem(column(w->Listbox2, 0).indexOf("grek")));
    EXPECT_TRUE(column(w->Listbox4, 0).contains("kern"));
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
}

TEST_F(LcdftoolsWindowTest, ADroppedFontShowsNamesFlavourScriptsTablesAndFeatures)
{
    // The font's own name, and one with blanks, quotes and shell signs in
    // both its folder and its name.
    for (const QString& name :
         {QString("plain/NimbusRoman-Regular.otf"), QString("it's \"a\" $(x)/-Nimbus 'R';x.otf")}) {
        SCOPED_TRACE(name.toStdString());
        class lcdftoolsWindow* w = open();
        // The second name also holds a semicolon and its file name starts with a dash. The path
        // has to reach the query as one argument, since a shell would split or expand it.
        const QString path = font(kNimbus, name);
        w->Listbox1_DropObject({path});
        EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
        EXPECT_EQ(column(w->Listbox1, 0), QStringList{QFileInfo(path).fileName()});
        // The names come from inside the font, so they are the same for both file names.
        EXPECT_EQ(w->TextField1->text(), "NimbusRoman-Regular");
        EXPECT_EQ(w->TextField2->text(), "Nimbus Roman");
        EXPECT_TRUE(w->RadioButton1[0]->isChecked());
        EXPECT_FALSE(w->RadioButton1[1]->isChecked());
        const QStringList tags = column(w->Listbox2, 0);
        ASSERT_TRUE(tags.contains("DFLT"));
        EXPECT_EQ(w->Listbox2->cell(tags.indexOf("DFLT"), 1), "Default");
        EXPECT_EQ(w->Listbox2->cell(tags.indexOf("latn.DEU"), 1), "Latin/German");
        // The plain "latn" row is preselected, not "latn.DEU", and the features listed below
        // belong to it.
        EXPECT_EQ(selectedTag(w->Listbox2), "latn");
        EXPECT_EQ(w->Listbox3->cell(column(w->Listbox3, 1).indexOf("CFF"), 0), "70824");
        const QStringList features = column(w->Listbox4, 0);
        ASSERT_TRUE(features.contains("kern"));
        EXPECT_EQ(w->Listbox4->cell(features.indexOf("kern"), 1), "Kerning");
        // The window is closed and destroyed in each pass, so the second name is tried on a fresh
        // window and cannot pass on values left by the first.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LcdftoolsWindowTest, FlavourFollowsTheCffTableAndAFailedQueryLeavesItsFieldEmpty)
{
    class lcdftoolsWindow* w = open();
    // The ending passes the drop check although the outlines are TrueType. The flavour must
    // therefore come from the list of tables, not from the file name.
    w->Listbox1_DropObject({font(kDejaVu, "DejaVuSans.otf")});
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    EXPECT_EQ(w->TextField1->text(), "DejaVuSans");
    EXPECT_TRUE(w->RadioButton1[1]->isChecked());
    EXPECT_FALSE(column(w->Listbox3, 1).contains("CFF"));

    // Not a font: every query shows its failure and adds nothing.
    const QString broken = sandbox.root() + "/work/Broken.otf";
    writeFile(broken, "not a font");
    // Fills the fields and selects the first flavour, so that the broken file's empty fields and
    // switched flavour are real changes.
    w->Listbox1_DropObject({kNimbus});
    QStringList reports;
    // One handler for each of the five queries expected to fail. Each keeps the text of the report
    // and closes the dialog, which would otherwise go on waiting for the user.
    for (int i = 0; i < 5; ++i) {
        ui.onModal([&reports](QDialog* dialog) {
            reports << dialog->findChild<QPlainTextEdit*>()->toPlainText();
            dialog->close();
        });
    }
    w->Listbox1_DropObject({broken});
    EXPECT_EQ(ui.pendingAnswers(), 0);
    ASSERT_EQ(reports.size(), 5);
    for (const QString& report : std::as_const(reports))
        EXPECT_TRUE(report.contains(broken)) << report.toStdString();
    // The fourth query is the one for features. With no script rows there is no selection, and the
    // query falls back to latn.
    EXPECT_TRUE(reports[3].contains("--script=latn")) << reports[3].toStdString();
    EXPECT_EQ(column(w->Listbox1, 0), QStringList{"Broken.otf"});
    EXPECT_TRUE(w->TextField1->text().isEmpty());
    EXPECT_TRUE(w->TextField2->text().isEmpty());
    // No table list means no CFF row, so the second button is chosen even though the file is no
    // font. The flavour alone does not show that a font was read.
    EXPECT_TRUE(w->RadioButton1[1]->isChecked());
    EXPECT_EQ(w->Listbox2->rowCount(), 0);
    EXPECT_EQ(w->Listbox3->rowCount(), 0);
    EXPECT_EQ(w->Listbox4->rowCount(), 0);
}

TEST_F(LcdftoolsWindowTest, TheSelectedScriptChoosesTheFeaturesAndANewFontRefillsThem)
{
    class lcdftoolsWindow* w = open();
    w->Listbox1_DropObject({kDejaVu}); // refused: nothing shown yet
    ui.texts.clear();
    w->Listbox1_DropObject({font(kDejaVu, "DejaVuSans.otf")});
    const QStringList latin = column(w->Listbox4, 0);
    const int arabic = int(column(w->Listbox2, 0).indexOf("arab"));
    ASSERT_GE(arabic, 0);
    w->Listbox2->setCurrentItem(w->Listbox2->topLevelItem(arabic));
    const QStringList arabicFeatures = column(w->Listbox4, 0);
    EXPECT_TRUE(arabicFeatures.contains("init"));
    EXPECT_NE(arabicFeatures, latin);
    // Without a selected script the window lists the latn features again, the same list as after
    // the drop.
    w->Listbox2->clearSelection();
    EXPECT_EQ(column(w->Listbox4, 0), latin);

    // A font without a "latn" row: no selection before or after, and yet
    // the new font's own latn features.
    w->Listbox1_DropObject({kMath});
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    EXPECT_EQ(selectedTag(w->Listbox2), "");
    EXPECT_EQ(column(w->Listbox2, 0).first(), "math");
    // The selection was empty before the drop and is empty after it, so no change of selection can
    // trigger the refill. The drop has to refresh the list itself, or the features of the font
    // before would remain.
    EXPECT_EQ(w->Listbox4->rowCount(), 0);
}

TEST_F(LcdftoolsWindowTest, TheContextualMenuShowsInfoAndFeaturesOfTheClickedRow)
{
    class lcdftoolsWindow* w = open();
    QAction info;
    // The action's data tells the menu commands apart: 1 asks for the font's information, 2 for
    // its features.
    info.setData(1);
    QAction features;
    features.setData(2);
    EXPECT_FALSE(w->Listbox1_ContextualMenuAction(&info)); // empty list
    w->Listbox1_DropObject({font(kNimbus, "a b/Nimbus 'R'.otf")});
    ui.texts.clear();
    // The menu works on the row last clicked, so the click has to come before the action.
    w->Listbox1_CellClick(0);
    EXPECT_TRUE(w->Listbox1_ContextualMenuAction(&info));
    EXPECT_TRUE(w->Listbox1_ContextualMenuAction(&features));
    ASSERT_EQ(ui.texts.size(), 2);
    EXPECT_TRUE(ui.texts[0].contains("Family:              Nimbus Roman"))
        << ui.texts[0].toStdString();
    EXPECT_TRUE(ui.texts[1].contains("kern\tKerning")) << ui.texts[1].toStdString();
    // The list has one row, so 1 is just past its end, and -1 is a click outside the rows. Both
    // must return false and show nothing, as the unchanged number of texts confirms.
    w->Listbox1_CellClick(1);
    EXPECT_FALSE(w->Listbox1_ContextualMenuAction(&info));
    w->Listbox1_CellClick(-1);
    EXPECT_FALSE(w->Listbox1_ContextualMenuAction(&info));
    EXPECT_EQ(ui.texts.size(), 2);
}

TEST_F(LcdftoolsWindowTest, TheMenuCommandShowsOneWindowAndClosingItLeavesAnotherToolsLogOpen)
{
    FrontDesktop desktop;
    QPointer<QWidget> first = runMenuCommand(desktop, "InfoOtfInfo");
    ASSERT_TRUE(first);
    // Stored in the fixture as well, so that TearDown closes the window if an assertion ends the
    // test early.
    m_window = static_cast<class lcdftoolsWindow*>(first.data());
    EXPECT_EQ(first->windowTitle(), "LCDFtools Window");
    m_window->show();
    m_window->Listbox1_DropObject({kNimbus});
    // A second dispatch brings the same window to the front and leaves its contents alone: the
    // font dropped before is still shown.
    EXPECT_TRUE(App()->dispatch("InfoOtfInfo"));
    EXPECT_EQ(desktop.front, first);
    EXPECT_EQ(m_window->TextField1->text(), "NimbusRoman-Regular");

    // Enlarging widens the help text and the drop list; the tabs stay put.
    const QRect help = m_window->StaticText1->geometry();
    const QRect drop = m_window->Listbox1->geometry();
    const QRect tabs = m_window->TabPanel1->geometry();
    // Different amounts for width and height, so the two cannot be mixed up: the help text grows
    // by 40 in width, the drop list by 40 and 30.
    m_window->resize(m_window->width() + 40, m_window->height() + 30);
    EXPECT_EQ(m_window->StaticText1->width(), help.width() + 40);
    EXPECT_EQ(m_window->Listbox1->size(), drop.size() + QSize(40, 30));
    EXPECT_EQ(m_window->TabPanel1->geometry(), tabs);

    // Another tool's open log goes on taking its lines.
    Module1::makelogfile(sandbox.root());
    ASSERT_TRUE(Module1::logtos);
    m_window->TabPanel1->setValue(2);
    // Closing must not end the job log, which belongs to another tool. The line added afterwards
    // has to arrive in the file, followed by a line feed.
    m_window->close();
    Module1::logs = "after";
    Module1::addtolog();
    Module1::endjoblog();
    QFile log(sandbox.root() + "/logfile.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "after\n");
    // Destroys the first window, so that the command below has to build a new one. The tab was
    // moved to page 2 before closing, which makes page 0 in the new window a sign of a fresh
    // start.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);

    // A fresh window: the Info page, nothing shown, no flavour.
    QPointer<QWidget> second = runMenuCommand(desktop, "InfoOtfInfo");
    ASSERT_TRUE(second);
    m_window = static_cast<class lcdftoolsWindow*>(second.data());
    EXPECT_EQ(m_window->TabPanel1->value(), 0);
    EXPECT_EQ(m_window->Listbox1->rowCount(), 0);
    EXPECT_TRUE(m_window->TextField1->text().isEmpty());
    EXPECT_FALSE(m_window->RadioButton1[0]->isChecked());
    EXPECT_FALSE(m_window->RadioButton1[1]->isChecked());
    EXPECT_TRUE(m_window->TextField1->isReadOnly());
    EXPECT_TRUE(m_window->TextField2->isReadOnly());
    EXPECT_EQ(m_window->mrow, 0);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    // Drops the application state that running the menu command set up, so that later tests start
    // without it.
    resetApplication();
}

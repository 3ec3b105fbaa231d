// Info > "Search maps" over the TeX sandbox and Debian's trees: the dialog as
// it opens, Cancel and Return, the report in the text window with its titles,
// the whole home folder, and texts that a shell would read.
#include "app/app.h"
#include "core/module1.h"
#include "mainwindow/textwindow.h"
#include "mainwindow/window1.h"
#include "maps/searchmapwindow.h"
#include "platform/windowlist.h"
#include "tests/app/appreset.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/startedprogram.h"
#include "tests/kit/texsandbox.h"
#include "tests/maps/maptestfiles.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

namespace {

// Each test starts the program in a fresh sandbox, runs the search through the menu or directly,
// and reads the result from the text window. The report is the only output expected: a message box
// fails the test in TearDown.
class SearchMapWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetApplication();
        startProgram(ui);
        // The pdftex.map that TeX itself would find, which the first section of a report must
        // name.
        activeMap = TexSandbox::kpsewhich({"pdftex.map"});
    }
    void TearDown() override
    {
        // Has to come before the reset, while the messages still belong to the test that just ran.
        EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
        resetApplication();
    }

    // Runs the menu command; the dialog is handed to drive.
    void searchFromMenu(const std::function<void(class searchmapwindow*)>& drive)
    {
        // The handler is set before the command is dispatched, because the dialog is modal and
        // dispatch returns only after it has closed. For that reason drive must end by closing the
        // dialog, with a button, a key or go().
        ui.onModal([&drive](QDialog* dialog) {
            auto* search = dynamic_cast<class searchmapwindow*>(dialog);
            ASSERT_TRUE(search);
            drive(search);
        });
        EXPECT_TRUE(App()->dispatch("ViewSearchmaps"));
        EXPECT_EQ(ui.modalTitles.last(), "Search fonts maps");
    }

    // A report that ends with a line end gives an empty string as its last element.
    static QStringList reportLines() { return TextWindow()->TextArea1->toPlainText().split('\n'); }

    // Searches the list of open windows, so that it can tell that no report was opened at all.
    static bool textWindowOpen()
    {
        for (QWidget* window : Platform::openWindows())
            if (dynamic_cast<class TextWindow*>(window))
                return true;
        return false;
    }

    TexSandbox sandbox;
    ScriptedUi ui;
    QString activeMap;
};

} // namespace

TEST_F(SearchMapWindowTest, OpensClearedAndCancelSearchesNothing)
{
    searchFromMenu([](class searchmapwindow* dialog) {
        EXPECT_TRUE(dialog->isModal());
        EXPECT_TRUE(dialog->TextField1->text().isEmpty());
        EXPECT_TRUE(dialog->StaticText3->text().isEmpty());
        EXPECT_TRUE(dialog->RadioButton1[0]->isChecked());
        EXPECT_FALSE(dialog->RadioButton1[1]->isChecked());
        EXPECT_FALSE(dialog->CheckBox1->isChecked());
        EXPECT_TRUE(dialog->PushButton1->isDefault());
        // The text and the check mark are entered before Cancel on purpose: the second opening
        // below could otherwise not show that nothing is carried over.
        QTest::keyClicks(dialog->TextField1, "ptmr");
        dialog->CheckBox1->setChecked(true);
        dialog->PushButton2->click();
    });
    EXPECT_FALSE(textWindowOpen());

    // The next opening is a fresh dialog.
    searchFromMenu([](class searchmapwindow* dialog) {
        EXPECT_TRUE(dialog->TextField1->text().isEmpty());
        EXPECT_FALSE(dialog->CheckBox1->isChecked());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(textWindowOpen());
}

// "ptmr" with case ignored: the active map's section with its hit lines, then
// the distribution's map files, each path with a colon over its hit lines.
TEST_F(SearchMapWindowTest, ReportOfPtmrOverTheDebianTrees)
{
    int searches = 0;
    searchFromMenu([&searches](class searchmapwindow* dialog) {
        // Connected before Return is pressed, since the whole search runs while the dialog is
        // handled. The dialog is the context object, so the connection ends with it and the
        // reference to the local counter does not outlive its use.
        QObject::connect(TextWindow()->TextArea1, &QPlainTextEdit::textChanged, dialog,
                         [&searches] { ++searches; });
        // The blanks around the text must be dropped: the title names "ptmr" without them.
        QTest::keyClicks(dialog->TextField1, "  ptmr ");
        QTest::keyClick(dialog->TextField1, Qt::Key_Return);
    });
    EXPECT_EQ(searches, 3) << "the report is shown after stages C, D and E";
    EXPECT_EQ(TextWindow()->windowTitle(), "Finished search in maps for \"ptmr\"");
    EXPECT_TRUE(TextWindow()->isVisible());

    const QStringList lines = reportLines();
    ASSERT_GT(lines.size(), 6);
    EXPECT_EQ(lines[0], "Search target found in master pdftex.map:");
    EXPECT_EQ(lines[1], activeMap + ":");
    int i = 2;
    for (; i < lines.size() && lines[i].startsWith("  "); ++i)
        EXPECT_TRUE(lines[i].contains("ptmr", Qt::CaseInsensitive)) << lines[i].toStdString();
    EXPECT_GT(i, 2) << "hit lines of the active map";
    EXPECT_TRUE(lines.mid(2, i - 2).contains(
        "  ptmr8r NimbusRomNo9L-Regu \" TeXBase1Encoding ReEncodeFont \" <8r.enc <utmr8a.pfb"))
        << lines.mid(2, i - 2).join('\n').toStdString();

    // The distribution's section: an empty line, then path and hit lines.
    ASSERT_LT(i, lines.size());
    EXPECT_EQ(lines[i], "");
    const QString psnfss = TexSandbox::kpsewhich({"psnfss.map"});
    EXPECT_TRUE(lines.contains(psnfss + ":")) << psnfss.toStdString();
    // The increment steps over the empty line, and the next empty line ends the section. Each line
    // in between is either a hit, indented by two blanks, or a path.
    for (++i; i < lines.size() && !lines[i].isEmpty(); ++i) {
        if (lines[i].startsWith("  "))
            continue;
        ASSERT_TRUE(lines[i].endsWith(':')) << lines[i].toStdString();
        EXPECT_TRUE(QFileInfo(lines[i].chopped(1)).isFile()) << lines[i].toStdString();
        // Guards the look at the next line: a path at the very end of the report would read past
        // the list.
        ASSERT_LT(i + 1, lines.size());
        EXPECT_TRUE(lines[i + 1].startsWith("  ")) << "a hit line under its path";
    }
}

// Without a hit the active map is still named, but the distribution gets neither a heading nor an
// empty line.
TEST_F(SearchMapWindowTest, NoHitGivesTheTwoLineReport)
{
    searchFromMenu([](class searchmapwindow* dialog) {
        QTest::keyClicks(dialog->TextField1, "kw-no-such-font");
        dialog->PushButton1->click();
    });
    EXPECT_EQ(TextWindow()->TextArea1->toPlainText(),
              "Nothing found in master pdftex.map:\n" + activeMap + ":\n");
    EXPECT_EQ(TextWindow()->windowTitle(), "Finished search in maps for \"kw-no-such-font\"");
}

TEST_F(SearchMapWindowTest, HomeFolderAndCaseOptionsReachTheSearch)
{
    // The file lies in the home folder outside the texmf trees, so only the search of the whole
    // home folder can reach it. It holds the name in small letters while the search text is in
    // capitals, so of the four combinations only whole home with case ignored finds it.
    const QString work = sandbox.home() + "/Documents/tmp1234567/kwtest.map";
    writeFile(work, "kwsearch8r KwWork\n");
    for (const bool wholeHome : {false, true}) {
        for (const bool caseSensitive : {false, true}) {
            SCOPED_TRACE(
                QString("whole home %1, case %2").arg(wholeHome).arg(caseSensitive).toStdString());
            searchFromMenu([=](class searchmapwindow* dialog) {
                QTest::keyClicks(dialog->TextField1, "KWSEARCH8R");
                dialog->RadioButton1[1]->setChecked(wholeHome);
                dialog->CheckBox1->setChecked(caseSensitive);
                dialog->go();
            });
            const bool found =
                TextWindow()->TextArea1->toPlainText().contains(work + ":\n  kwsearch8r KwWork");
            EXPECT_EQ(found, wholeHome && !caseSensitive);
        }
    }
}

TEST_F(SearchMapWindowTest, TextsAShellWouldReadAreSearchedLiterally)
{
    const QString map = Module1::texmflocal + "/fonts/map/dvips/kw/kwodd.map";
    // One line for each kind of text a shell or a command line would treat specially: a command
    // substitution, an open quote, something that looks like an option, and backticks.
    writeFile(map, "kwodd1 $(touch x)\nkwodd2 \"quoted\"\nkwodd3 -e\nkwodd4 `touch y`\n");
    const QString before = QDir::currentPath();
    // Were one of the touch commands run, its file would appear in the current folder. Working in
    // the sandbox root makes that visible to the two checks at the end and keeps it out of the
    // real folder.
    QDir::setCurrent(sandbox.root());
    const struct {
        const char* text;
        const char* hit;
    } cases[] = {
        {"$(touch x)", "kwodd1 $(touch x)"},
        {"\"quoted", "kwodd2 \"quoted\""},
        {"-e", "kwodd3 -e"},
        {"`touch y`", "kwodd4 `touch y`"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Called without the dialog, so the text reaches the search exactly as written in the
        // table.
        Module1::searchmaps(c.text, 0, 1);
        EXPECT_TRUE(TextWindow()->TextArea1->toPlainText().contains(map + ":\n  " + c.hit));
        EXPECT_EQ(TextWindow()->windowTitle(),
                  QString("Finished search in maps for \"") + c.text + "\"");
    }
    QDir::setCurrent(before);
    EXPECT_FALSE(QFileInfo::exists(sandbox.root() + "/x"));
    EXPECT_FALSE(QFileInfo::exists(sandbox.root() + "/y"));
}

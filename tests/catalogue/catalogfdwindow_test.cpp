// Building the catalogue from the menu (its report of duplicates, built once
// per run) and the window "Existing fd files": count, order, filters, the
// Return key and revealing a row's file.
#include "app/app.h"
#include "app/startup.h"
#include "catalogue/catalogfdwindow.h"
#include "catalogue/fdsearch.h"
#include "catalogue/fdtable.h"
#include "core/init.h"
#include "core/module1.h"
#include "mainwindow/textwindow.h"
#include "platform/listbox.h"
#include "tests/app/appreset.h"
#include "tests/catalogue/duplicatetrees.h"
#include "tests/core/sandboxtrees.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Each test sees four scratch trees in place of the installed ones. The tree paths, the search
// path and the catalogue are statics of Module1, shared by the whole test program, so whatever a
// test changes there has to be put back before the next one runs.
class CatalogfdTest : public ::testing::Test {
protected:
    // Trees go by number throughout: 0 distribution, 1 local, 2 personal, 3 variable. The old
    // paths are saved before they are overwritten, and a catalogue left by an earlier test is
    // dropped, or the first menu command would show that one instead of scanning these trees.
    void SetUp() override
    {
        saved = {Module1::texmfdist, Module1::texmflocal, Module1::texmfhome, Module1::texmfvar};
        // Saved for the sake of the tests that assign their own search path; SetUp itself leaves
        // it alone.
        savedTexmf = Module1::texmf;
        Module1::texmfdist = trees.path(0);
        Module1::texmflocal = trees.path(1);
        Module1::texmfhome = trees.path(2);
        Module1::texmfvar = trees.path(3);
        forgetCatalogue();
        resetApplication();
        _NewAppInstance();
        _ApplicationAddMenuHandlers();
    }
    void TearDown() override
    {
        resetApplication();
        forgetCatalogue();
        Module1::texmfdist = saved[0];
        Module1::texmflocal = saved[1];
        Module1::texmfhome = saved[2];
        Module1::texmfvar = saved[3];
        Module1::texmf = savedTexmf;
    }
    // Without this a filled fdDict would count as built and no scan would follow. The handle mdb
    // is emptied before the connection is closed, since Qt complains when a connection is removed
    // while a QSqlDatabase copy still refers to it.
    static void forgetCatalogue()
    {
        Module1::fdDict.reset();
        Module1::mdb = QSqlDatabase();
        FdTable::closeDatabase(Module1::kFdCatalogueConnection);
    }

    // The open catalogue window after the menu command.
    class CatalogfdWindow* openCatalogue()
    {
        // Taken afresh at each call, so the helper can open the window several times in one test
        // and still check that every command raises exactly one window.
        const int raised = desktop.broughtToFront;
        EXPECT_TRUE(App()->dispatch("InfoCataloguefdfiles"));
        EXPECT_EQ(desktop.broughtToFront, raised + 1);
        // A function named CatalogfdWindow hides the class of that name, hence the word "class"
        // wherever the type is meant. The call gives the window that the command has just opened.
        class CatalogfdWindow* window = CatalogfdWindow();
        window->show(); // as the desktop's raise does
        return window;
    }
    static QStringList column(const ListBox* list, int column)
    {
        // Cells are gathered from the top row down, so one comparison with a list checks the
        // number of rows and their order together.
        QStringList cells;
        for (int row = 0; row < list->rowCount(); ++row)
            cells << list->cell(row, column);
        return cells;
    }
    // Returns the full path, spelt as the report and the path column are expected to show it.
    QString add(int tree, const QString& relativePath) const
    {
        trees.add(tree, relativePath);
        return trees.path(tree) + "/" + relativePath;
    }

    // Members are built in this order and destroyed in reverse, after TearDown: the trees exist
    // when SetUp asks for their paths, and the sandbox outlives them.
    TexSandbox sandbox{false};
    ScriptedUi ui;
    RecordingDesktop desktop;
    DuplicateTrees trees;
    std::array<QString, 4> saved;
    QStringList savedTexmf;
};

// The report's first lines: those of the duplicates, before the advice.
QString reportHead(const QString& report, int lines)
{
    // Lines are joined without a final newline, and a report shorter than asked for comes back
    // whole, so a missing line shows up as a plain mismatch.
    return report.split('\n').mid(0, lines).join('\n');
}

// Three files but two names: t1ptm.fd lies in trees 0 and 1, and the local copy, scanned later,
// takes the place of the first. The window therefore counts 2 and lists the local path, while the
// report names both copies.
TEST_F(CatalogfdTest, DuplicatesAreReportedModallyOnceThenTheBrowserShowsTheWinners)
{
    const QString dist = add(0, "tex/latex/psnfss/t1ptm.fd");
    add(0, "tex/latex/psnfss/ot1ptm.fd");
    const QString local = add(1, "tex/latex/mine/t1ptm.fd");
    // The report prints each copy's date, so both get a fixed one. setFileTime needs an open file,
    // and ReadWrite opens it without emptying it.
    for (const QString& path : {dist, local}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2022, 2, 3), QTime(9, 0)),
                                     QFileDevice::FileModificationTime));
    }
    QString report;
    // Must be in place before the command is sent, because the report opens modally while the
    // command runs. The text is read before the dialog is closed, and closing it lets the command
    // go on to the browser.
    ui.onModal([&report](QDialog* dialog) {
        report = dynamic_cast<class TextWindow*>(dialog)->TextArea1->toPlainText();
        dialog->close();
    });

    class CatalogfdWindow* window = openCatalogue();
    EXPECT_EQ(ui.modalTitles, QStringList{"Text Window"});
    EXPECT_EQ(report, "Duplicate t1ptm.fd noted while scanning texmflocal\n"
                      "  0: " +
                          dist +
                          "  (dated 2022-02-03)\n"
                          "  1: " +
                          local +
                          "  (dated 2022-02-03)\n"
                          "You need take no action unless you are having problems with font "
                          "behavior.\n"
                          "Search for all occurrences of the duplicated names, and delete unwanted "
                          "copies.\n"
                          "Use 'kpsewhich x.fd' (where x.fd is the duplicate name) to learn which "
                          "is currently read by LaTeX.");
    EXPECT_EQ(window->windowTitle(), "Existing fd files");
    EXPECT_EQ(window->TextField2->text(), "2");
    // One Berry name: in path order.
    EXPECT_EQ(column(window->Listbox1, 3),
              QStringList({trees.path(0) + "/tex/latex/psnfss/ot1ptm.fd", local}));
    // Column 0 holds the encoding part of the name: ot1ptm.fd gives ot1 and t1ptm.fd gives t1.
    EXPECT_EQ(column(window->Listbox1, 0), QStringList({"ot1", "t1"}));
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();

    // Closed and chosen again: the same catalogue, no new scan, no report.
    add(2, "tex/latex/mine/t1new.fd");
    // A deletion posted by the close would wait for an event loop, which the test does not run.
    // Delivering it here makes the next command start from a new window, so the unchanged count of
    // 2 comes from the kept catalogue and not from an old list.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    class CatalogfdWindow* again = openCatalogue();
    EXPECT_EQ(again->TextField2->text(), "2");
    EXPECT_EQ(again->Listbox1->rowCount(), 2);
    EXPECT_EQ(ui.modalTitles.size(), 1);
}

// Every tree of the distribution is scanned, in search order, and a tree that
// the search path names twice (once through a link) only once.
TEST_F(CatalogfdTest, EveryTreeOfTheDistributionIsCataloguedOnce)
{
    // A fifth tree that none of the four path variables names; only the search path set below
    // leads to it.
    const QString main = trees.root() + "/main";
    const QString shipped = main + "/tex/latex/lm/t1lmr.fd";
    const QString sans = main + "/tex/latex/lm/t1lmss.fd";
    ASSERT_TRUE(writeFile(shipped));
    ASSERT_TRUE(writeFile(sans));
    const QString link = trees.root() + "/main-link";
    ASSERT_TRUE(QFile::link(main, link));
    const QString times = add(0, "tex/latex/psnfss/t1ptm.fd");
    const QString personal = add(2, "tex/latex/mine/t1lmr.fd");
    for (const QString& path : {shipped, personal}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2022, 2, 3), QTime(9, 0)),
                                     QFileDevice::FileModificationTime));
    }
    // The path names the trees from the highest priority down, while the scan goes the other way:
    // the shipped copy is entry 0 and the personal one, met later under texmfhome, entry 1. The
    // link comes last and leads to the same folder as main.
    Module1::texmf = {trees.path(3), trees.path(2), trees.path(1), main, trees.path(0), link};
    QString report;
    ui.onModal([&report](QDialog* dialog) {
        report = dynamic_cast<class TextWindow*>(dialog)->TextArea1->toPlainText();
        dialog->close();
    });

    class CatalogfdWindow* window = openCatalogue();
    // The fourth line is already the advice, so t1lmr.fd is the only duplicate. Had the link been
    // scanned as a tree of its own, t1lmr.fd and t1lmss.fd would also have been reported against
    // themselves.
    EXPECT_EQ(reportHead(report, 4), "Duplicate t1lmr.fd noted while scanning texmfhome\n"
                                     "  0: " +
                                         shipped +
                                         "  (dated 2022-02-03)\n"
                                         "  1: " +
                                         personal +
                                         "  (dated 2022-02-03)\n"
                                         "You need take no action unless you are having "
                                         "problems with font behavior.");
    // Rows follow the Berry names lmr, lmss, ptm, whatever tree each file comes from; the row for
    // lmr holds the personal path.
    EXPECT_EQ(column(window->Listbox1, 3), QStringList({personal, sans, times}));
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
}

// On Debian, Latin Modern lies in the packages' own tree beside TEXMFDIST:
// it is catalogued, and a personal copy that hides it is reported.
TEST(CatalogfdInstalled, LatinModernIsCataloguedAndAPersonalCopyReported)
{
    TexSandbox sandbox{false};
    ScriptedUi ui;
    const SandboxTrees sandboxTrees;
    const QStringList savedTexmf = Module1::texmf;
    // Here the search path is the installed one, as kpsewhich gives it, and not a list made up by
    // the test.
    Module1::texmf = Module1::texmfTrees(TexSandbox::kpsewhich({"-var-value=TEXMF"}));
    const QString shipped = TexSandbox::kpsewhich({"t1lmr.fd"});
    const QString sans = TexSandbox::kpsewhich({"t1lmss.fd"});
    ASSERT_FALSE(shipped.isEmpty());
    // The test has a point only where the shipped file lies outside TEXMFDIST; elsewhere it stops
    // here.
    ASSERT_FALSE(shipped.startsWith(Module1::texmfdist + "/")) << shipped.toStdString();
    const QString personal = Module1::texmfhome + "/tex/latex/mine/t1lmr.fd";
    ASSERT_TRUE(writeFile(personal));
    // Confirms that TeX's own lookup now prefers the personal copy, the same winner that the
    // catalogue must choose below.
    ASSERT_EQ(TexSandbox::kpsewhich({"t1lmr.fd"}), personal);

    const QStringList report = Module1::fdsearch();
    // Looks for the whole line, and gives -1 if there is none. The two copies are expected
    // directly below it; value() yields an empty string past the end, so a short report fails the
    // check without crashing.
    const qsizetype at = report.indexOf("Duplicate t1lmr.fd noted while scanning texmfhome");
    ASSERT_GE(at, 0) << report.join('\n').toStdString();
    EXPECT_TRUE(report.value(at + 1).startsWith("  0: " + shipped + "  (dated "));
    EXPECT_TRUE(report.value(at + 2).startsWith("  1: " + personal + "  (dated "));
    ASSERT_TRUE(Module1::fdDict);
    EXPECT_EQ(Module1::fdDict->value("t1lmss.fd"), sans);
    EXPECT_EQ(Module1::fdDict->value("t1lmr.fd"), personal);
    Module1::texmf = savedTexmf;
}

// An empty catalogue does not count as built: fdDict has a value but no entries, and the next
// command scans again and finds the file added meanwhile. A catalogue with entries is kept
// instead.
TEST_F(CatalogfdTest, AnEmptyCatalogueShowsNothingAndIsBuiltAgainNextTime)
{
    add(3, "fonts/tfm/a.tfm"); // no tex/latex anywhere
    class CatalogfdWindow* window = openCatalogue();
    EXPECT_EQ(window->TextField2->text(), "0");
    EXPECT_EQ(window->Listbox1->rowCount(), 0);
    ASSERT_TRUE(Module1::fdDict.has_value());
    EXPECT_TRUE(Module1::fdDict->isEmpty());

    add(1, "tex/latex/mine/t1abc.fd");
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openCatalogue()->TextField2->text(), "1");
    EXPECT_TRUE(ui.modalTitles.isEmpty()); // no duplicate, no report
    EXPECT_TRUE(ui.texts.isEmpty());
}

// The second field shows the size of the whole catalogue, 5, however few rows a filter leaves.
TEST_F(CatalogfdTest, FiltersNarrowTheListAndTheCountStays)
{
    for (const char* path :
         {"tex/latex/psnfss/t1ptm.fd", "tex/latex/psnfss/t1phv.fd", "tex/latex/base/ot1cmr.fd",
          "tex/latex/odd/t0xyz.fd", "tex/latex/odd/t1psnfss.fd"})
        add(0, path);
    class CatalogfdWindow* window = openCatalogue();
    EXPECT_EQ(window->TextField2->text(), "5");
    EXPECT_EQ(column(window->Listbox1, 1), QStringList({"cmr", "phv", "psnfss", "ptm", "t0xyz"}));

    struct Case {
        const char* filter;
        QStringList berries;
    };
    // "psnfss" finds t1phv.fd and t1ptm.fd by their folder and t1psnfss.fd by its name. Outer
    // blanks are dropped, so a blank filter lists everything. "_" keeps all five rows though the
    // names added hold none, as the LIKE wildcard does; a lone quote matches nothing and raises no
    // message.
    const Case cases[] = {
        {"psnfss", {"phv", "psnfss", "ptm"}}, // in the path, or in Berry
        {"  psnfss ", {"phv", "psnfss", "ptm"}},
        {"_", {"cmr", "phv", "psnfss", "ptm", "t0xyz"}},
        {"'", {}},
        {"Berry", {"t0xyz"}}, // the remark
        // In no path: the sandbox's random folder names hold letters and
        // digits alone (one held "ZZz", which the case-blind match found).
        {"zz-none", {}},
        {"   ", {"cmr", "phv", "psnfss", "ptm", "t0xyz"}},
    };
    // Each filter works on the whole catalogue and not on the rows left by the one before: "Berry"
    // finds its row although "'" has just emptied the list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        window->TextField1->setText(c.filter);
        window->PushButton1->click();
        EXPECT_EQ(column(window->Listbox1, 1), c.berries);
        EXPECT_EQ(window->TextField2->text(), "5");
    }

    // Return filters and is not typed; typing alone does not filter.
    window->TextField1->clear();
    // The last case, a blank filter, left all five rows showing, so the count after typing proves
    // that nothing was filtered yet.
    QTest::keyClicks(window->TextField1, "cmr");
    EXPECT_EQ(window->Listbox1->rowCount(), 5);
    QTest::keyClick(window->TextField1, Qt::Key_Return);
    EXPECT_EQ(window->TextField1->text(), "cmr");
    EXPECT_EQ(column(window->Listbox1, 1), QStringList{"cmr"});
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
}

TEST_F(CatalogfdTest, DoubleClickRevealsTheRowsFileOrSaysItIsGone)
{
    const QString cmr = add(0, "tex/latex/base/ot1cmr.fd");
    const QString ptm = add(0, "tex/latex/psnfss/t1ptm.fd");
    class CatalogfdWindow* window = openCatalogue();
    ListBox* list = window->Listbox1;
    ASSERT_EQ(list->rowCount(), 2);

    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // list itself. Row 1 is t1ptm.fd, as cmr sorts before ptm.
    const QRect second = list->visualItemRect(list->topLevelItem(1));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(window->mrow, 1);
    EXPECT_EQ(desktop.revealed, QStringList{ptm});

    // The remembered row is gone after a narrower filter: nothing happens.
    window->TextField1->setText("cmr");
    // One row remains while mrow is still 1, a row past the end. The handler is called directly
    // because there is no second row left to click.
    window->PushButton1->click();
    window->Listbox1_DoubleClick();
    EXPECT_EQ(desktop.revealed.size(), 1);

    // The catalogue still lists the file after it is removed from disk. Clicking row 0 makes it
    // the remembered row, and the double click then reports the missing path; the row itself stays
    // in the list.
    QFile::remove(cmr);
    window->Listbox1_CellClick(0, 4);
    window->Listbox1_DoubleClick();
    EXPECT_EQ(ui.texts, QStringList{"Item not found: " + cmr});
    EXPECT_EQ(list->rowCount(), 1);
}

} // namespace

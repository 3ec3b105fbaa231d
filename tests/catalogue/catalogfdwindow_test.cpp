// Building the catalogue from the menu (its report of duplicates, built once
// per run) and the window "Existing fd files": count, order, filters, the
// Return key and revealing a row's file.
#include "app/app.h"
#include "app/startup.h"
#include "catalogue/catalogfdwindow.h"
#include "catalogue/fdsearch.h"
#include "catalogue/fdtable.h"
#include "core/module1.h"
#include "mainwindow/textwindow.h"
#include "platform/listbox.h"
#include "tests/app/appreset.h"
#include "tests/catalogue/duplicatetrees.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

class CatalogfdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = {Module1::texmfdist, Module1::texmflocal, Module1::texmfhome, Module1::texmfvar};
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
    }
    static void forgetCatalogue()
    {
        Module1::fdDict.reset();
        Module1::mdb = QSqlDatabase();
        FdTable::closeDatabase(Module1::kFdCatalogueConnection);
    }

    // The open catalogue window after the menu command.
    class CatalogfdWindow* openCatalogue()
    {
        const int raised = desktop.broughtToFront;
        EXPECT_TRUE(App()->dispatch("InfoCataloguefdfiles"));
        EXPECT_EQ(desktop.broughtToFront, raised + 1);
        class CatalogfdWindow* window = CatalogfdWindow();
        window->show(); // as the desktop's raise does
        return window;
    }
    static QStringList column(const ListBox* list, int column)
    {
        QStringList cells;
        for (int row = 0; row < list->rowCount(); ++row)
            cells << list->cell(row, column);
        return cells;
    }
    QString add(int tree, const QString& relativePath) const
    {
        trees.add(tree, relativePath);
        return trees.path(tree) + "/" + relativePath;
    }

    TexSandbox sandbox{false};
    ScriptedUi ui;
    RecordingDesktop desktop;
    DuplicateTrees trees;
    std::array<QString, 4> saved;
};

TEST_F(CatalogfdTest, DuplicatesAreReportedModallyOnceThenTheBrowserShowsTheWinners)
{
    const QString dist = add(0, "tex/latex/psnfss/t1ptm.fd");
    add(0, "tex/latex/psnfss/ot1ptm.fd");
    const QString local = add(1, "tex/latex/mine/t1ptm.fd");
    for (const QString& path : {dist, local}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2022, 2, 3), QTime(9, 0)),
                                     QFileDevice::FileModificationTime));
    }
    QString report;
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
    EXPECT_EQ(column(window->Listbox1, 0), QStringList({"ot1", "t1"}));
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();

    // Closed and chosen again: the same catalogue, no new scan, no report.
    add(2, "tex/latex/mine/t1new.fd");
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    class CatalogfdWindow* again = openCatalogue();
    EXPECT_EQ(again->TextField2->text(), "2");
    EXPECT_EQ(again->Listbox1->rowCount(), 2);
    EXPECT_EQ(ui.modalTitles.size(), 1);
}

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
    const Case cases[] = {
        {"psnfss", {"phv", "psnfss", "ptm"}}, // in the path, or in Berry
        {"  psnfss ", {"phv", "psnfss", "ptm"}},
        {"_", {"cmr", "phv", "psnfss", "ptm", "t0xyz"}},
        {"'", {}},
        {"Berry", {"t0xyz"}}, // the remark
        {"zzz", {}},
        {"   ", {"cmr", "phv", "psnfss", "ptm", "t0xyz"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        window->TextField1->setText(c.filter);
        window->PushButton1->click();
        EXPECT_EQ(column(window->Listbox1, 1), c.berries);
        EXPECT_EQ(window->TextField2->text(), "5");
    }

    // Return filters and is not typed; typing alone does not filter.
    window->TextField1->clear();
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

    const QRect second = list->visualItemRect(list->topLevelItem(1));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(window->mrow, 1);
    EXPECT_EQ(desktop.revealed, QStringList{ptm});

    // The remembered row is gone after a narrower filter: nothing happens.
    window->TextField1->setText("cmr");
    window->PushButton1->click();
    window->Listbox1_DoubleClick();
    EXPECT_EQ(desktop.revealed.size(), 1);

    QFile::remove(cmr);
    window->Listbox1_CellClick(0, 4);
    window->Listbox1_DoubleClick();
    EXPECT_EQ(ui.texts, QStringList{"Item not found: " + cmr});
    EXPECT_EQ(list->rowCount(), 1);
}

} // namespace

// The window "Find All Duplicate File Names": its state before, during and
// after a search, the report that "Show report" opens with the path-line menu,
// the trees it leaves untouched, closing it mid-search, and its menu command.
#include "app/app.h"
#include "app/startup.h"
#include "catalogue/duplicateswindow.h"
#include "core/module1.h"
#include "mainwindow/textwindow.h"
#include "platform/elidedlabel.h"
#include "tests/app/appreset.h"
#include "tests/catalogue/duplicatetrees.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// The complete report of a search that finds nothing, and the opening of one that finds groups.
const QString kHeadingOnly = QStringLiteral("Possible duplicate files in the texmf trees\n\n");
const QString kPathLineTitle =
    QStringLiteral("Triple-click a line to select it, then right-click for menu");

// Every ls-R below folder, with its contents and modification time.
QMap<QString, QString> lsrSnapshot(const QString& folder)
{
    // Keyed by path, so two snapshots are equal whatever order the folders were walked in. An ls-R
    // that is added, removed or changed makes them differ.
    QMap<QString, QString> snapshot;
    QDirIterator files(folder, {QStringLiteral("ls-R")}, QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // The time, to the millisecond, goes in beside the contents, so a rewrite with the same
        // bytes shows too.
        snapshot.insert(path, QString::fromUtf8(file.readAll()) + "@" +
                                  files.fileInfo().lastModified().toString(Qt::ISODateWithMs));
    }
    return snapshot;
}

// Dates the file back, so that a rewrite shows in its time stamp.
void setOld(const QString& path)
{
    QFile file(path);
    // ReadWrite keeps the contents; WriteOnly alone would empty the file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2020, 5, 1), QTime(12, 0)),
                                 QFileDevice::FileModificationTime));
}

void writeOldFile(const QString& path, const QByteArray& bytes)
{
    {
        // The inner block closes the file, and so flushes it, before its date is set; bytes
        // written afterwards would renew the time stamp.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    setOld(path);
}

// Lists every plain file, hidden ones too, and not just names like a report's, so a half-written
// leftover would be counted as well.
QStringList reportsIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// qWaitFor keeps handling events while it waits, so the window can go on receiving news of the
// search. False means that the search was still running after 30 seconds.
bool finishSearch(class DuplicatesWindow* window)
{
    return QTest::qWaitFor([window] { return !window->searching(); }, 30000);
}

// Puts scratch trees in place of the installed ones, by the numbers 0 distribution, 1 local, 2
// personal and 3 variable. The windows are opened directly, without the application's menu.
class DuplicatesWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = {Module1::texmfdist, Module1::texmflocal, Module1::texmfhome, Module1::texmfvar};
        savedTexmf = Module1::texmf;
        Module1::texmfdist = trees.path(0);
        Module1::texmflocal = trees.path(1);
        Module1::texmfhome = trees.path(2);
        Module1::texmfvar = trees.path(3);
    }
    void TearDown() override
    {
        // Windows are closed and their posted deletions carried out first, even after a test that
        // stopped halfway, so none lives on when the paths change back and the scratch folders go.
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Module1::texmfdist = saved[0];
        Module1::texmflocal = saved[1];
        Module1::texmfhome = saved[2];
        Module1::texmfvar = saved[3];
        Module1::texmf = savedTexmf;
    }

    TexSandbox sandbox{false}; // a HOME with its own Documents folder
    ScriptedUi ui;
    DuplicateTrees trees;
    std::array<QString, 4> saved;
    QStringList savedTexmf;
};

// No name occurs in two trees, so the report is the heading alone. The snapshot of the ls-R files
// is compared after the search to show that it only read the trees.
TEST_F(DuplicatesWindowTest, CleanTreesGiveAHeadingOnlyReportAndLeaveEveryLsrAsItWas)
{
    trees.add(0, QStringList{"tex/latex/base/article.cls"});
    trees.add(1, QStringList{"fonts/tfm/x/a.tfm"});
    trees.add(2, QStringList{"tex/latex/mine/mine.sty"});
    trees.add(3, QStringList{"fonts/map/pdftex/updmap/pdftex.map"});
    trees.index(0);
    trees.index(1);
    setOld(trees.path(0) + "/ls-R");
    setOld(trees.path(1) + "/ls-R");
    // A stale personal ls-R that, were it read, would give a duplicate.
    writeOldFile(trees.path(2) + "/ls-R", "% ls-R\n./:\n\n./tex/latex/base:\narticle.cls\n");
    const QMap<QString, QString> before = lsrSnapshot(trees.root());
    // Distribution, local and personal tree have an ls-R each. The variable tree has none, so one
    // created there by the search would show as a fourth entry.
    ASSERT_EQ(before.size(), 3);

    class DuplicatesWindow* window = DuplicatesWindow();
    window->show();
    EXPECT_EQ(window->windowTitle(), "Find All Duplicate File Names");
    EXPECT_EQ(window->types.size(), 25);
    EXPECT_TRUE(window->PushButton3->isHidden());
    EXPECT_TRUE(window->TextArea1->toPlainText().isEmpty());
    EXPECT_TRUE(window->TextField1->text().isEmpty());

    window->PushButton2->click();
    // The click returns while the search is still running. These two checks must come before
    // finishSearch, which handles events and lets the window move on to its final state.
    EXPECT_FALSE(window->PushButton2->isEnabled());
    EXPECT_EQ(window->TextField1->text(), "Creating texmf database...");
    ASSERT_TRUE(finishSearch(window));

    EXPECT_EQ(window->TextField1->text(), "Finished checking for all duplicates. See the report.");
    EXPECT_FALSE(window->PushButton3->isHidden());
    EXPECT_TRUE(window->PushButton2->isEnabled());
    const QString documents = sandbox.documents();
    // The number has four digits and no leading zero, 1000 to 9999. The folder is escaped because
    // its path may hold characters that mean something in a pattern.
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(documents) +
                                   "/dups[1-9][0-9]{3}\\.txt$")
                    .match(window->dupsfile)
                    .hasMatch())
        << window->dupsfile.toStdString();
    EXPECT_EQ(window->StaticText2->text(), "Report will be saved in " + window->dupsfile);
    QFile report(window->dupsfile);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(report.readAll()), kHeadingOnly);
    EXPECT_EQ(lsrSnapshot(trees.root()), before);

    window->PushButton3->click();
    class TextWindow* text = TextWindow();
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->TextArea1->toPlainText(), kHeadingOnly);
    EXPECT_EQ(text->saveable, 0);
    EXPECT_TRUE(text->AllowActiveLine);
    EXPECT_EQ(text->windowTitle(), kPathLineTitle);

    // Go again: a new report under a new name; the first stays.
    const QString first = window->dupsfile;
    // "Show report" is hidden again as soon as the new search starts, so it cannot be pressed
    // before there is a new report. The Documents folder then holds both reports and nothing else.
    window->PushButton2->click();
    EXPECT_TRUE(window->PushButton3->isHidden());
    ASSERT_TRUE(finishSearch(window));
    EXPECT_NE(window->dupsfile, first);
    EXPECT_EQ(reportsIn(documents).size(), 2);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join(" | ").toStdString();
}

TEST_F(DuplicatesWindowTest, ClosingDuringASearchStopsItAndWritesNoReport)
{
    // A distribution list long enough that the search is still reading it.
    QByteArray lsr = "% ls-R\n./:\n\n./fonts/tfm/many:\n";
    // Only the list is long: the 300000 names need no files behind them, since the distribution is
    // read from its ls-R.
    for (int i = 0; i < 300000; ++i)
        lsr += "font" + QByteArray::number(i) + ".tfm\n";
    writeOldFile(trees.path(0) + "/ls-R", lsr);

    class DuplicatesWindow* window = DuplicatesWindow();
    window->show();
    window->PushButton2->click();
    // Makes sure that the close really falls in the middle of a search; had it finished already,
    // the checks below would prove nothing about stopping.
    ASSERT_TRUE(window->searching());
    window->PushButton1->click();
    // Pending events are handled first, then the deletion that closing may have posted, which
    // processEvents alone would leave waiting. Only then is the folder looked at.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(reportsIn(sandbox.documents()), QStringList{});
    EXPECT_TRUE(ui.texts.isEmpty());
}

// The distribution is every tree of the search path that is not personal,
// local or variable: a personal file that shadows one in its second tree (as
// Debian's own tree holds Latin Modern beside TEXMFDIST) is a duplicate, and a
// link to a tree does not make its files copies of themselves.
TEST_F(DuplicatesWindowTest, EveryTreeOfTheDistributionIsComparedOnce)
{
    const QString main = trees.root() + "/main";
    const QString shipped = main + "/tex/latex/lm/t1lmr.fd";
    ASSERT_TRUE(writeFile(shipped));
    ASSERT_TRUE(writeFile(main + "/fonts/map/dvips/lm/lm.map"));
    // Lists what lies in the folder at that moment, so it comes after the files are written, as do
    // the calls of index below.
    DuplicateTrees::indexFolder(main);
    const QString link = trees.root() + "/main-link";
    ASSERT_TRUE(QFile::link(main, link));
    trees.add(0, QStringList{"tex/latex/base/article.cls"});
    trees.add(1, QStringList{"fonts/map/dvips/lm/lm.map"});
    trees.add(2, QStringList{"tex/latex/mine/t1lmr.fd"});
    trees.index(0);
    trees.index(1);
    // The trees from the highest priority down. main is none of the four named trees and so
    // belongs to the distribution, and the link names it a second time.
    Module1::texmf = {trees.path(3), trees.path(2), trees.path(1), main, trees.path(0), link};

    class DuplicatesWindow* window = DuplicatesWindow();
    window->show();
    window->PushButton2->click();
    ASSERT_TRUE(finishSearch(window));

    EXPECT_EQ(window->TextField1->text(), "Finished checking for all duplicates. See the report.");
    QFile report(window->dupsfile);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    // The whole text is compared: one group for the personal t1lmr.fd and one for the local
    // lm.map, each with the higher tree's copy first. If the link counted as a tree, both groups
    // would have a third line under main-link.
    EXPECT_EQ(QString::fromUtf8(report.readAll()),
              kHeadingOnly + trees.path(2) + "/tex/latex/mine/t1lmr.fd\n" + shipped + "\n\n" +
                  trees.path(1) + "/fonts/map/dvips/lm/lm.map\n" + main +
                  "/fonts/map/dvips/lm/lm.map\n\n");
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join(" | ").toStdString();
}

// Sets up the application itself, as the fixture above does not, and resets it at both ends so
// that its windows and handlers do not reach other tests.
TEST(DuplicatesWindowMenu, FindAllDuplicatesShowsTheOneWindow)
{
    resetApplication();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();

    ASSERT_TRUE(App()->dispatch("FileFindAllDuplicates"));
    class DuplicatesWindow* window = DuplicatesWindow();
    EXPECT_TRUE(window->isVisible());
    // A second command must bring back the window already open; the same pointer shows that no
    // other was made.
    ASSERT_TRUE(App()->dispatch("FileFindAllDuplicates"));
    EXPECT_EQ(DuplicatesWindow(), window);
    resetApplication();
}

} // namespace

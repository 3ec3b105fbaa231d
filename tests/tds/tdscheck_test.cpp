// The TDS check of a work folder's top level, answered through its dialog:
// what it deletes on its own, what it reports, and how Show Folder, Cancel
// and Continue steer it.
#include "core/module1.h"
#include "mainwindow/window1.h"
#include "platform/workfolder.h"
#include "tds/tdscheck.h"
#include "tds/tdswindow.h"
#include "tests/app/appreset.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kLooseFiles = "A TDS normally has only folders at the top level. Ordinary files "
                            "should be placed inside those folders. \nYou may make changes "
                            "before pressing Continue.";
const QString kNoMainFolder = "A TDS should always contain a 'fonts' or a 'tex' subfolder at the "
                              "top level.\nYou may make changes before pressing Continue.";

// Builds the expected report for one folder name. The tests compare whole texts, so a changed
// wording in the dialog must be changed here too.
QString unusualFolder(const QString& name)
{
    return "The folder name '" + name +
           "' is not normally used in the top level a TDS.\nPlease confirm that this is indeed "
           "a TDS for a font. You may make changes before pressing OK.";
}

// Fixture for checkTDS on a work folder inside the sandbox's documents folder. A test fills the
// folder with make(), queues one answer() per expected report and runs the check. It then compares
// the result with reports, the texts shown in order, and with left(), the entries that survived.
class CheckTds : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetApplication();
        window = Window1();
        window->activated = true;
        QString refusal;
        documents = Platform::documents(&refusal);
        // A fatal failure in SetUp keeps the test body from running, so no test works with a null
        // documents folder.
        ASSERT_FALSE(documents.isNull()) << refusal.toStdString();
        work = documents.checkedFilePath(kName);
        QDir().mkpath(work);
        // The check gets the documents folder and a name, while Module1 holds the full path; both
        // must mean the same folder.
        Module1::tmpfolder = work;
    }
    void TearDown() override
    {
        resetApplication();
        Module1::tmpfolder.clear();
    }

    // Entries ending in a slash become folders, the others empty files. A failed assertion here
    // leaves only make(), not the calling test.
    void make(const QStringList& entries) const
    {
        for (const QString& entry : entries) {
            if (entry.endsWith('/')) {
                QDir().mkpath(work + "/" + entry);
                continue;
            }
            QFile file(work + "/" + entry);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << entry.toStdString();
        }
    }
    // Hidden entries are included, as the tests must see whether those were deleted. Sorting is by
    // name with capitals before small letters, so README comes before fonts.
    QStringList left() const
    {
        return QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                    QDir::Name);
    }
    // Answers the next report with the buttons of these captions, in order,
    // and keeps its text.
    void answer(const QStringList& captions)
    {
        // The handler runs later, inside checkTDS, so it holds its own copy of the captions. Each
        // call serves one dialog: two reports need two calls.
        ui.onModal([this, captions](QDialog* dialog) {
            reports << dialog->findChild<QLabel*>()->text();
            for (const QString& caption : captions) {
                for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                    if (button->text() == caption)
                        button->click();
                }
            }
        });
    }

    static inline const QString kName = "tmp1234567";
    TexSandbox sandbox{false};
    ScriptedUi ui;
    RecordingDesktop desktop;
    // The word class is needed because a function of the same name, used in SetUp, hides the type.
    class Window1* window = nullptr;
    Platform::WorkFolder documents;
    QString work;
    QStringList reports;
};

} // namespace

// LS-R is recognised despite its capitals. The hidden folder .svn is treated as an unusual folder
// name: it is reported and kept, and the three deletions cause no report.
TEST_F(CheckTds, DeletesHiddenFilesAndAMisplacedLsRWithoutAsking)
{
    make({".DS_Store", "._x", "LS-R", "fonts/", "tex/", ".svn/"});
    answer({"Continue"}); // for the hidden folder, which is not deleted
    EXPECT_TRUE(window->checkTDS(documents, kName));
    EXPECT_EQ(left(), QStringList({".svn", "fonts", "tex"}));
    EXPECT_EQ(reports, QStringList{unusualFolder(".svn")});
    EXPECT_TRUE(ui.texts.isEmpty());
}

// Unlike in the test before, .hidden survives: the report on the loose files ends the tidying up.
// Two loose files still give a single report.
TEST_F(CheckTds, OneReportCoversTheLooseFilesAndEndsTheTidyingUp)
{
    // In the folder's order: two loose files, then a hidden one.
    make({"-notes", "README", ".hidden", "fonts/"});
    answer({"Continue"});
    EXPECT_TRUE(window->checkTDS(documents, kName));
    EXPECT_EQ(reports, QStringList{kLooseFiles});
    EXPECT_EQ(left(), QStringList({"-notes", ".hidden", "README", "fonts"}));
    EXPECT_EQ(Module1::tmpfolder, work);
    // TDSResult is 0 after Continue here and after Cancel below, so only the return value tells
    // the two apart.
    EXPECT_EQ(window->TDSResult, 0);

    // Nothing was removed by the first run, so the same report comes again and is now cancelled.
    answer({"Cancel"});
    EXPECT_FALSE(window->checkTDS(documents, kName));
    EXPECT_EQ(window->TDSResult, 0);
}

// doc and source are accepted names, so the lack of fonts and tex is the only thing reported. The
// answer is not remembered: a second run asks again.
TEST_F(CheckTds, MissingMainFolderIsReportedOnceThenAllowedNamesPass)
{
    make({"doc/", "source/"});
    answer({"Continue"});
    EXPECT_TRUE(window->checkTDS(documents, kName));
    EXPECT_EQ(reports, QStringList{kNoMainFolder});

    reports.clear();
    answer({"Cancel"});
    EXPECT_FALSE(window->checkTDS(documents, kName));
    EXPECT_EQ(reports, QStringList{kNoMainFolder});
}

TEST_F(CheckTds, FolderNamesAreComparedWithoutRegardToCase)
{
    make({"Fonts/", "TEX/", "Doc/"});
    // No answer is queued, since none of these spellings may open a dialog.
    EXPECT_TRUE(window->checkTDS(documents, kName)); // no report at all
    EXPECT_EQ(ui.modalTitles, QStringList());
}

// Names are reported one dialog at a time. Cancel at beta ends the check, so gamma is not reported
// in the first run.
TEST_F(CheckTds, EachUnusualNameIsReportedUntilCancel)
{
    make({"fonts/", "alpha/", "beta/", "gamma/"});
    answer({"Continue"});
    answer({"Cancel"});
    EXPECT_FALSE(window->checkTDS(documents, kName));
    EXPECT_EQ(reports, QStringList({unusualFolder("alpha"), unusualFolder("beta")}));

    reports.clear();
    // alpha was accepted in the first run but is asked about again, so the second run needs three
    // answers.
    for (int i = 0; i < 3; ++i)
        answer({"Continue"});
    EXPECT_TRUE(window->checkTDS(documents, kName));
    EXPECT_EQ(reports.size(), 3);
    EXPECT_EQ(window->TDSResult, 1); // the last report's answer
}

TEST_F(CheckTds, ShowFolderRevealsTheWorkFolderAndKeepsTheDialogOpen)
{
    make({"fonts/", "extra/"});
    ui.onModal([](QDialog* dialog) {
        // The cast is unchecked and relies on the first dialog being the checker; the title is
        // compared before its buttons are used.
        auto* checker = static_cast<TDSwindow*>(dialog);
        EXPECT_EQ(dialog->windowTitle(), "TDS Checker");
        checker->PushButton3->click();
        checker->PushButton3->click();
        EXPECT_TRUE(dialog->isVisible());
        // Escape gives no answer either.
        dialog->reject();
        EXPECT_TRUE(dialog->isVisible());
        // This click alone closes the dialog, and checkTDS then returns true, as after Continue.
        checker->PushButton2->click();
    });
    EXPECT_TRUE(window->checkTDS(documents, kName));
    EXPECT_EQ(desktop.revealed, QStringList({work, work}));
}

// Only the command's text is compared and nothing is run, so no administrator rights are needed.
// The file name keeps the spelling it was given, ls-R or LS-R.
TEST(CheckTdsCommand, PrivilegedDeleteNamesOnlyTheQuotedLsRInTheWorkFolder)
{
    EXPECT_EQ(TdsCheck::deleteLsrCommand("/home/u/Documents/tmp1234567", "ls-R"),
              "/usr/bin/sudo /bin/rm -f  '/home/u/Documents/tmp1234567/ls-R'");
    // Inside single quotes a shell leaves $(x) as it is. The apostrophe in o'k cannot stand there,
    // so the quoting closes, adds an escaped apostrophe and opens again.
    EXPECT_EQ(TdsCheck::deleteLsrCommand("/home/o'k $(x)/Documents/tmp1234567", "LS-R"),
              "/usr/bin/sudo /bin/rm -f  '/home/o'\\''k $(x)/Documents/tmp1234567/LS-R'");
}

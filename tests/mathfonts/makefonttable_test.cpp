// The font table document of a math package: its text, typeset in the
// package's folder and opened, and the failures that open nothing.
#include "mainwindow/textwindow.h"
#include "mathfonts/makefonttable.h"
#include "platform/paths.h"
#include "platform/shq.h"
#include "tests/core/sandboxtrees.h"
#include "tests/kit/heldjobfolder.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

namespace {

// A file that cannot be opened reads as empty text, so a missing file shows up as a failed
// comparison in the test.
QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Members are built in the order written and destroyed in reverse, so the sandbox exists before
// the other helpers and outlives them.
class FontTableTest : public ::testing::Test {
protected:
    TexSandbox sandbox;
    SandboxTrees treeVariables;
    ScriptedUi ui;
    RecordingDesktop desktop;
};

// A stand-in for a math package: zpplmt with the option lite, whose two
// fonts are Palatino's T1 roman and bold under the names it makes.
void makeMathPackage(const QString& folder)
{
    // The folder must exist already. A failed ASSERT leaves only this function, not the test that
    // called it. The file is flushed and closed when sty goes out of scope, before pdflatex reads
    // it.
    QFile sty(folder + "/zpplmt.sty");
    ASSERT_TRUE(sty.open(QIODevice::WriteOnly));
    sty.write("\\ProvidesPackage{zpplmt}\n\\DeclareOption{lite}{}\n\\ProcessOptions\\relax\n");
    // The first pair is spelled out so that the list's element type can be deduced; the second can
    // then be plain braces. For example, pplr8t.tfm is copied to zpplmtmit.tfm.
    for (const auto& [font, name] : {std::pair("pplr8t", "zpplmtmit"), {"pplb8t", "zpplmtmbt"}}) {
        for (const char* extension : {".tfm", ".vf"}) {
            const QString source = TexSandbox::kpsewhich({QString(font) + extension});
            // QFile::copy never overwrites, so the folder must not hold these names yet.
            ASSERT_TRUE(QFile::copy(source, folder + "/" + name + extension)) << font;
        }
    }
}

TEST_F(FontTableTest, FontTableOfAMathPackageIsTypesetInItsFolder)
{
    // The blanks and the apostrophe make the run fail if the folder is not quoted properly for the
    // shell.
    const QString folder = sandbox.root() + "/it's a folder";
    ASSERT_FALSE(QFile::exists(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    makeMathPackage(folder);
    QFile::copy(TexSandbox::kpsewhich({"article.cls"}), folder + "/testtable.tex"); // replaced

    Module1::makefonttable(heldJobFolder(folder), "zpplmt");
    // Only the folder and package name were passed, yet the text must carry the option lite and
    // both fonts. Comparing the whole file also proves that nothing of the article.cls copy is
    // left.
    EXPECT_EQ(readFile(folder + "/testtable.tex"), "\\documentclass{article}\n"
                                                   "\\usepackage{lmodern}\n"
                                                   "\\usepackage{fonttable}\n"
                                                   "\\pagestyle{empty}\n"
                                                   "\\parindent0pt\n"
                                                   "\\usepackage[lite]{zpplmt}\n"
                                                   "\\usepackage[TS1,T1]{fontenc}\n"
                                                   "\\begin{document}\n"
                                                   "Font table for zpplmtmit\n"
                                                   "\\fonttable{zpplmtmit}\n"
                                                   "\\newpage\n"
                                                   "Font table for zpplmtmbt\n"
                                                   "\\fonttable{zpplmtmbt}\n"
                                                   "\\end{document}\n");
    // The log shows that pdflatex ran in this folder. Two pages come from the two fonts, one on
    // each side of \newpage.
    EXPECT_TRUE(
        readFile(folder + "/testtable.log").contains("Output written on testtable.pdf (2 pages"));
    EXPECT_EQ(desktop.opened, QStringList{folder + "/testtable.pdf"});
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('|').toStdString();
}

// Three failures in turn: no folder at all, a folder that has gone, and a run that pdflatex cannot
// finish. The check on desktop.opened at the end covers all three.
TEST_F(FontTableTest, FailedRunsAndMissingFoldersAreReportedAndOpenNothing)
{
    Module1::makefonttable({}, "zpplmt");
    EXPECT_EQ(ui.texts, QStringList{"Folder not found."});
    // The next check compares the whole list of messages, so the first one has to be removed.
    ui.texts.clear();
    const QString gone = sandbox.root() + "/gone";
    Module1::makefonttable(goneJobFolder(gone), "zpplmt");
    EXPECT_EQ(ui.texts, QStringList{"The folder " + gone +
                                    " is no longer the one this program made for the job: it is "
                                    "gone. Nothing in it is run or read."});
    // The failed call must not create the folder again.
    EXPECT_FALSE(QFileInfo::exists(gone));

    // No such package: pdflatex stops (its input is closed) and the run is
    // reported as a failed command.
    const QString folder = sandbox.root() + "/table";
    ASSERT_TRUE(QDir().mkpath(folder));
    QString report;
    // The handler has to be in place before the call, because the report is shown as a modal
    // dialog. It copies the text and closes the dialog so that makefonttable can return.
    ui.onModal([&report](QDialog* dialog) {
        // The word class is needed because a function of the same name, TextWindow(), hides the
        // type.
        report = dynamic_cast<class TextWindow*>(dialog)->TextArea1->toPlainText();
        dialog->close();
    });
    Module1::makefonttable(heldJobFolder(folder), "zzznosuchpackage");
    // Only the start is compared, since pdflatex's own output follows the command and its exit
    // code.
    EXPECT_TRUE(report.startsWith("While trying to run command: cd " + shq(folder) + " && " +
                                  shq(Platform::texProgram("pdflatex")) +
                                  " 'testtable'\n"
                                  "shell returned errorcode: 1\n"))
        << report.toStdString();
    EXPECT_TRUE(report.contains("zzznosuchpackage.sty"));
    EXPECT_TRUE(desktop.opened.isEmpty());
}

} // namespace

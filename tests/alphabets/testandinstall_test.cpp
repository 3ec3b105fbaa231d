// "Test" and "Install" on the work folder of a build: the test document and
// its chain of programs, and the TDS tree copied into the personal tree or,
// with two awaited hand-overs, into the local tree.
#include "core/prefkeys.h"
#include "core/shell.h"
#include "mainwindow/textwindow.h"
#include "mathfonts/alphabets/alphabetinstall.h"
#include "mathfonts/alphabets/glyphtest.h"
#include "platform/paths.h"
#include "tds/treemovecommands.h"
#include "tests/alphabets/alphabetfixture.h"
#include "tests/kit/heldjobfolder.h"
#include "tests/kit/treemodes.h"
#include "tests/kit/umask.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>

namespace {

// Drives the glyph test and the installation both through the push buttons of the alphabet window
// and by direct calls to the Alphabets functions, in a sandboxed set of TeX trees. A test usually
// takes a work folder from workFolder(), runs one step on it and then compares what is on disk
// with what the recorders saw: the texts in ui, the opened files in desktop and the hand-overs in
// a RecordingPrivileged. Preferences, files already in the target tree and the recorder are set up
// before the step, because the outcome depends on them.
class TestAndInstall : public AlphabetTest {
protected:
    // A work folder as a build leaves it, with a package that declares
    // \mathfrak from the Euler Fraktur of amsfonts.
    Platform::WorkFolder workFolder() const
    {
        const QString work = sandbox.documents() + "/tmp1234567";
        // The two copies of eufx.sty differ on purpose: this one really declares \mathfrak, while
        // the one under TDS holds just "new sty", so a read after an install shows which copy was
        // taken. The checks are EXPECT because gtest's ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(writeFile(work + "/eufx.sty",
                              "\\ProvidesPackage{eufx}\n"
                              "\\DeclareMathAlphabet{\\mathfrak}{U}{euf}{m}{n}\n"));
        EXPECT_TRUE(writeFile(work + "/TDS/tex/latex/amsfonts/euler/eufx.sty", "new sty\n"));
        EXPECT_TRUE(writeFile(work + "/TDS/fonts/tfm/amsfonts/euler/eufx.tfm", "tfm\n"));
        return heldJobFolder(work);
    }

    // A file that cannot be opened reads as "(missing)", so a failed comparison tells an absent
    // file from an empty one.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
};

TEST_F(TestAndInstall, TheTestDocumentNamesThePackageAndTheKindsCommand)
{
    // The index of the kind is also that of the window's radio button: the next test checks
    // RadioButton1[3] and expects the \mathfrak line.
    const struct {
        int kind;
        const char* line;
    } kinds[] = {{0, "\\def\\mtype#1{\\mathcal{#1}}"},
                 {1, "\\def\\mtype#1{\\mathscr{#1}}"},
                 {2, "\\def\\mtype#1{\\mathbb{#1}}"},
                 {3, "\\def\\mtype#1{\\mathfrak{#1}}"}};
    for (const auto& k : kinds) {
        // The name is padded with spaces to show that it is trimmed: "  cmmfrak " has to arrive as
        // {cmmfrak}.
        EXPECT_EQ(Alphabets::glyphTestDocument("  cmmfrak ", k.kind),
                  QByteArray("\\def\\xxxxxx{cmmfrak}\n") + k.line +
                      "\n\\input mt2testfileMA.tex\n");
    }
}

TEST_F(TestAndInstall, TestWithFrakturMakesThePdfAndOpensIt)
{
    ASSERT_TRUE(MathTimeStandIn::installSupportTree(texmf));
    // The function MathAlphabetWin hides the class of the same name, so the type has to be written
    // with "class" in front.
    QPointer<class MathAlphabetWin> window = MathAlphabetWin();
    ASSERT_TRUE(window);
    const Platform::WorkFolder work = workFolder();
    // A document left by an earlier run must be replaced as a whole; the exact comparison below
    // would catch old text kept or appended to.
    ASSERT_TRUE(writeFile(work.shownPath() + "/glyphtest.tex", "an earlier document"));
    window->tmpfolder = work;
    window->TextField3->setText(" eufx ");
    window->RadioButton1[3]->setChecked(true);
    window->PushButton2_Action();
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    EXPECT_EQ(read(work.shownPath() + "/glyphtest.tex"),
              "\\def\\xxxxxx{eufx}\n\\def\\mtype#1{\\mathfrak{#1}}\n"
              "\\input mt2testfileMA.tex\n");
    EXPECT_TRUE(read(work.shownPath() + "/glyphtest.pdf").startsWith("%PDF"));
    EXPECT_EQ(desktop.opened, QStringList{work.shownPath() + "/glyphtest.pdf"});
}

TEST_F(TestAndInstall, AFailingProgramEndsTheTestWithItsReport)
{
    ASSERT_TRUE(MathTimeStandIn::installSupportTree(texmf));
    const Platform::WorkFolder work = workFolder();
    QString report;
    // The report is read while the dialog is still up, and closing it lets runGlyphTest go on and
    // return.
    ui.onModal([&report](QDialog* dialog) {
        report = dynamic_cast<class TextWindow*>(dialog)->TextArea1->toPlainText();
        dialog->close();
    });
    // The work folder has no package of this name, so latex, the first program of the chain,
    // already fails. The report therefore names latex, and neither a glyphtest.ps nor an opened
    // file may follow.
    EXPECT_FALSE(Alphabets::runGlyphTest(work, "nosuchpackage", 0));
    EXPECT_EQ(ui.modalTitles, QStringList{"Text Window"});
    EXPECT_TRUE(report.startsWith("While trying to run command: '" + Platform::texProgram("latex") +
                                  "' 'glyphtest'"))
        << report.toStdString();
    EXPECT_TRUE(ui.texts.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(work.shownPath() + "/glyphtest.ps")) << "dvips did not run";
    EXPECT_TRUE(desktop.opened.isEmpty());

    // A work folder that is gone: nothing is written anywhere.
    const QString before = QDir::currentPath();
    // With an empty folder path, "/glyphtest.tex" or a relative name could end up outside the work
    // folder. Standing in the sandbox's root makes a relative write visible to the check after the
    // loop.
    ASSERT_TRUE(QDir::setCurrent(sandbox.root()));
    const QString gone = sandbox.root() + "/tmp0000000";
    // A null handle and a handle whose folder has gone are told apart, each with its own text.
    const struct {
        Platform::WorkFolder folder;
        QString told;
    } cases[] = {
        {{}, "No work folder of a build to test in."},
        {goneJobFolder(gone), "The folder " + gone +
                                  " is no longer the one this program made for the job: it is "
                                  "gone. Nothing in it is run or read."},
    };
    for (const auto& c : cases) {
        // The texts pile up over calls, and the comparison is with the whole list, so each round
        // starts from an empty one.
        ui.texts.clear();
        EXPECT_FALSE(Alphabets::runGlyphTest(c.folder, "eufx", 0));
        EXPECT_EQ(ui.texts, QStringList{c.told});
    }
    EXPECT_FALSE(QFileInfo::exists(sandbox.root() + "/glyphtest.tex"));
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(before);
}

TEST_F(TestAndInstall, APersonalInstallMergesTheTreeIntoTexmfhome)
{
    // One file that the install must overwrite and one that it must leave alone: together they
    // tell a merge from a replaced folder.
    ASSERT_TRUE(writeFile(texmf + "/tex/latex/amsfonts/euler/eufx.sty", "old sty\n"));
    ASSERT_TRUE(writeFile(texmf + "/tex/latex/amsfonts/euler/other.sty", "kept\n"));
    // The button takes the target from this preference, so it is set before the action: 0 leads to
    // the personal tree, 1 to the local one.
    BPrefs::setValue(PrefKey::useadmin.name, 0);
    RecordingPrivileged privileged(true);
    QPointer<class MathAlphabetWin> window = MathAlphabetWin();
    ASSERT_TRUE(window);
    window->tmpfolder = workFolder();
    window->PushButton3_Action();
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    EXPECT_EQ(window->TextArea1->toPlainText(), "Install finished.");
    // A personal install needs no other rights, so nothing may be handed over.
    EXPECT_TRUE(privileged.calls.isEmpty());
    EXPECT_EQ(read(texmf + "/tex/latex/amsfonts/euler/eufx.sty"), "new sty\n");
    EXPECT_EQ(read(texmf + "/tex/latex/amsfonts/euler/other.sty"), "kept\n");
    // Beyond the copy itself, TeX's own lookup has to find the metrics in the personal tree.
    EXPECT_EQ(TexSandbox::kpsewhich({"eufx.tfm"}), texmf + "/fonts/tfm/amsfonts/euler/eufx.tfm");
}

// Whatever the umask, what a personal install makes in TEXMFHOME (a missing
// tree too) takes a tree's modes: nothing is writable by others.
TEST_F(TestAndInstall, APersonalInstallUnderAnyUmaskLeavesTheTreesModes)
{
    BPrefs::setValue(PrefKey::useadmin.name, 0);
    // A umask of 0 takes no bits away: a file asked for with 0666 stays 0666, where a umask of 022
    // would give 0644. Right modes can then come from the installer alone.
    const Umask open(0);
    const Platform::WorkFolder work = workFolder();
    // With the whole tree gone, the install has to make every folder down from TEXMFHOME, so the
    // modes of all of them are checked too.
    ASSERT_TRUE(QDir(texmf).removeRecursively());
    EXPECT_TRUE(Alphabets::installAlphabet(work, false)) << ui.texts.join('\n').toStdString();
    EXPECT_EQ(read(texmf + "/fonts/tfm/amsfonts/euler/eufx.tfm"), "tfm\n");
    EXPECT_EQ(entriesWithoutTreeModes(texmf), QStringList());
}

// The copy and mktexlsr go over in one hand-over, chained so that a failed
// copy stops mktexlsr; through the terminal the user is told once.
TEST_F(TestAndInstall, ASystemInstallHandsOverTheCopyThenMktexlsr)
{
    BPrefs::setValue(PrefKey::useadmin.name, 1);
    BPrefs::setValue("sudo", 0);
    const Platform::WorkFolder work = workFolder();
    const QString local = sandbox.texmflocal();
    {
        // This recorder also carries the chain out, which is why the files can be checked below;
        // the one in the next block just notes it.
        RecordingPrivileged privileged(true);
        EXPECT_TRUE(Alphabets::installAlphabet(work, true));
        EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
        ASSERT_EQ(privileged.calls.size(), 1);
        // The expected chain is built from the same Tds commands and compared without sudo, the
        // form in which the hand-over is recorded.
        Platform::Chain copyAndList = Tds::rootCopyToTargetCommand(work, "TDS", local);
        copyAndList.andThen({Tds::mktexlsrCommand(local)});
        EXPECT_EQ(privileged.calls[0].chain, Module1::stripSudo(copyAndList));
        EXPECT_EQ(read(local + "/tex/latex/amsfonts/euler/eufx.sty"), "new sty\n");
        // The listing names the new metrics, which shows that mktexlsr ran after the copy and not
        // before it.
        EXPECT_TRUE(read(local + "/ls-R").contains("eufx.tfm"));
    }
    {
        BPrefs::setValue("sudo", 1);
        RecordingPrivileged privileged; // records only
        // True here means that the commands were handed over: nothing has been copied by this
        // recorder.
        EXPECT_TRUE(Alphabets::installAlphabet(work, true));
        EXPECT_EQ(privileged.calls.size(), 1);
        EXPECT_EQ(ui.texts, QStringList{"Commands are being sent to your terminal window. Your "
                                        "password may be required."});
        // Back to 0, so that the failing case below tells the failure alone and not the terminal
        // text as well.
        BPrefs::setValue("sudo", 0);
    }
    // A copy that fails (the local tree is gone) stops before mktexlsr: the
    // status and the lines are told.
    ASSERT_TRUE(QDir(local).removeRecursively());
    ui.texts.clear();
    RecordingPrivileged privileged(true);
    EXPECT_FALSE(Alphabets::installAlphabet(work, true));
    ASSERT_EQ(privileged.calls.size(), 1);
    // The steps as they ran, without sudo.
    EXPECT_EQ(ui.texts, QStringList{Module1::privilegedChainFailure(
                            1, Module1::stripSudo(Tds::rootCopyToTargetCommand(work, "TDS", local)
                                                      .andThen({Tds::mktexlsrCommand(local)})))})
        << ui.texts.join('|').toStdString();
    // An ls-R here would mean that mktexlsr ran in spite of the failed copy.
    EXPECT_FALSE(QFileInfo::exists(local + "/ls-R"));
}

// A local tree whose folder on the way is a link out of it: the copy is
// refused before any hand-over, and nothing is claimed installed.
TEST_F(TestAndInstall, ASystemInstallThroughALinkInTheLocalTreeHandsNothingOver)
{
    BPrefs::setValue(PrefKey::useadmin.name, 1);
    BPrefs::setValue("sudo", 0);
    const Platform::WorkFolder work = workFolder();
    const QString local = sandbox.texmflocal();
    const QString outside = sandbox.root() + "/elsewhere/amsfonts";
    // The link's target really exists, so a copy that followed the link could succeed and would
    // leave files here. The work folder's tex/latex/amsfonts/euler passes right through that link.
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(local + "/tex/latex"));
    ASSERT_TRUE(QFile::link(outside, local + "/tex/latex/amsfonts"));
    RecordingPrivileged privileged(true);
    QPointer<class MathAlphabetWin> window = MathAlphabetWin();
    ASSERT_TRUE(window);
    window->tmpfolder = work;
    window->PushButton3_Action();
    EXPECT_TRUE(privileged.calls.isEmpty()) << "an empty chain was handed over";
    ASSERT_EQ(ui.texts.size(), 1) << ui.texts.join('\n').toStdString();
    EXPECT_TRUE(ui.texts[0].contains(" leads out of the tree: nothing was copied into " + local))
        << ui.texts[0].toStdString();
    EXPECT_EQ(window->TextArea1->toPlainText(), "Install failed.");
    EXPECT_TRUE(QDir(outside).isEmpty());
    // The direct call gives the same refusal as the button, so the check does not hang on the
    // window.
    EXPECT_FALSE(Alphabets::installAlphabet(work, true));
    EXPECT_TRUE(privileged.calls.isEmpty());
}

TEST_F(TestAndInstall, WithoutATdsTreeNothingIsInstalled)
{
    RecordingPrivileged privileged(true);
    // This folder gets no TDS below it, unlike the one from workFolder().
    const Platform::WorkFolder work = heldJobFolder(sandbox.documents() + "/tmp7654321");
    // The missing tree is told in the same words for both targets, and the folder is named by its
    // last part alone.
    for (bool useAdmin : {true, false}) {
        ui.texts.clear();
        EXPECT_FALSE(Alphabets::installAlphabet(work, useAdmin));
        EXPECT_EQ(ui.texts, QStringList{"No TDS found in tmp7654321 -cannot perform the "
                                        "installation."});
    }
    EXPECT_TRUE(privileged.calls.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(texmf + "/tex"));
}

} // namespace

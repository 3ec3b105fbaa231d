// Math alphabet jobs built for real from the window and from the build
// service: the master folder's files, the spacing, the work folder with the
// virtual font, the package, the patched fd and the TDS tree.
#include "core/kpsewhich.h"
#include "core/prefkeys.h"
#include "mainwindow/textwindow.h"
#include "mathfonts/alphabets/alphabetbuild.h"
#include "mathfonts/alphabets/glyphtest.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "tests/alphabets/alphabetfixture.h"
#include "tests/kit/busystop.h"
#include "tests/kit/failingtexprogram.h"
#include "tests/kit/screenshot.h"
#include "tests/kit/stallingtexprogram.h"
#include "tests/kit/texprogramstandin.h"
#include "tests/kit/unsafeparent.h"

#include <QDate>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace {

// Runs math alphabet builds end to end in a sandbox and checks them by reading the files they
// leave. One route opens the window with openJob, fills its fields and calls process; the other
// hands a FontJob straight to buildAlphabet. Both end in a work folder below Documents, which the
// later steps (Test, glyphs, Install) then use. A window test calls measured before process when
// it wants spacing applied, because without metrics the build is only a measuring one. Failures
// are seen through the scripted ui, which collects messages and modal titles until a test clears
// them.
class AlphabetJob : public AlphabetTest {
protected:
    void SetUp() override
    {
        // The base SetUp must come first: it fills texmf, which the next line uses as the place to
        // install the support files.
        AlphabetTest::SetUp();
        ASSERT_TRUE(MathTimeStandIn::installSupportTree(texmf));
    }

    // The window with a loaded master folder and base as its base font.
    QPointer<class MathAlphabetWin> openJob(const QString& base = "eusm10")
    {
        // A function and a class share this name, so the type needs the word class in front while
        // the plain call runs the function. The QPointer turns null by itself once the window is
        // deleted.
        QPointer<class MathAlphabetWin> window = MathAlphabetWin();
        EXPECT_TRUE(window);
        master = folder("master");
        // Order matters in these four lines: processmaster works on masterfolder, and Resettfm
        // turns the font name in ttfmn into the TFM path in ttfm, so each field is set before the
        // call that needs it.
        window->masterfolder = master;
        window->processmaster();
        window->ttfmn = base;
        window->Resettfm();
        EXPECT_FALSE(window->ttfm.isEmpty());
        EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
        return window;
    }

    // The measured letters of a job: advance 600, ink 520 from 40.
    static void measured(class MathAlphabetWin* window)
    {
        // Clears the flag that would make the next build a measuring one, which leaves spacing and
        // adjustments out. The numbers give each letter 40 units on both sides of its ink: 40 on
        // the left, and 600 - 40 - 520 = 40 on the right.
        window->needMetrics = false;
        window->subpos.fill(600);
        window->gw.fill(520);
        window->leftside.fill(40);
        window->ic.fill(0);
    }

    static QByteArray read(const QString& path)
    {
        // A file that can't be opened yields a marker text and not an empty array, so a test that
        // expects an empty file fails when the file is absent.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    // The files below folder, relative to it, sorted.
    static QStringList filesBelow(const QString& folder)
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(folder).relativeFilePath(it.next());
        // The iterator promises no order, so the list is sorted before tests compare it with a
        // fixed one or with an earlier listing.
        files.sort();
        return files;
    }

    static QString header()
    {
        // The expected start of adjustments.mtx is read from the application's own file, so the
        // tests follow a change to that header without an edit.
        return QString::fromUtf8(read(Platform::appFolder() + "/kwkheader.mtx"));
    }

    // Set by openJob. Tests that call buildAlphabet directly leave it empty and pass
    // folder("master") in the job.
    QString master;
};

TEST_F(AlphabetJob, ABadPackageNameStopsTheBuildBeforeAnythingIsWritten)
{
    QPointer<class MathAlphabetWin> window = openJob();
    // Both files get known contents, so a write made before the name is checked would show up
    // below.
    ASSERT_TRUE(writeFile(master + "/settings", "kept\n"));
    ASSERT_TRUE(writeFile(master + "/adjustments", "A:1:0:0:0\n"));
    window->TextField3->setText(" my cal ");
    // Listing Documents before the build lets the check below catch a work folder or a
    // newesttmp.txt left by a refused build.
    const QStringList documents =
        QDir(sandbox.documents()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    EXPECT_FALSE(window->process());
    EXPECT_EQ(ui.texts,
              QStringList{"Bailing out---the sty name must contain only =, -, _, numbers, "
                          "upper and lower case letters only: <space> is invalid"});
    EXPECT_EQ(read(master + "/settings"), "kept\n");
    EXPECT_EQ(read(master + "/adjustments"), "A:1:0:0:0\n");
    // A build that goes ahead moves the earlier adjustments to this name, so its absence shows
    // that the refusal came before that step.
    EXPECT_FALSE(QFileInfo::exists(master + "/adjustments-old"));
    EXPECT_EQ(QDir(sandbox.documents()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              documents);
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running process fontinst ---FAILED");
    saveScreenshot(window, "failure-math-alphabet-process");
    EXPECT_FALSE(window->PushButton2->isEnabled());
    EXPECT_FALSE(window->PushButton3->isEnabled());

    // Without a master folder or a base TFM the build refuses as well.
    window->TextField3->setText("my-cal_2=x");
    // The package name is now valid and uses each permitted kind of character, so it can't cause
    // the refusal. Each round empties one field through its address and puts it back afterwards,
    // so that the second round lacks the TFM only.
    for (const auto& [what, unset] :
         {std::pair<const char*, QString*>{"master", &window->masterfolder},
          {"tfm", &window->ttfm}}) {
        ui.texts.clear();
        const QString saved = *unset;
        unset->clear();
        EXPECT_FALSE(window->process()) << what;
        EXPECT_EQ(ui.texts.size(), 1) << what;
        *unset = saved;
    }
    EXPECT_EQ(read(master + "/settings"), "kept\n");
}

TEST_F(AlphabetJob, ASpacingHoldingALineFeedIsRefusedBeforeTheSettingsAreWritten)
{
    QPointer<class MathAlphabetWin> window = openJob();
    ASSERT_TRUE(writeFile(master + "/settings", "kept\n"));
    window->TextField3->setText("eusmmcal");
    // The settings file holds one key=value pair per line. Written as it stands, this text would
    // give the line spacing=20 and then a second line, newtfm=other, that reads as a setting of
    // its own.
    window->TextField4->setText("20\nnewtfm=other");
    EXPECT_FALSE(window->process());
    EXPECT_EQ(ui.texts, QStringList{"The spacing may not hold a control character (a NUL, a line "
                                    "feed, a tab...): it is written into the settings file of "
                                    "the master folder."});
    EXPECT_EQ(read(master + "/settings"), "kept\n");
}

TEST_F(AlphabetJob, ZerosWithNoSpacingGiveAnEmptyAdjustmentsFileAndTheMinimalMtx)
{
    QPointer<class MathAlphabetWin> window = openJob();
    measured(window);
    // The index of the chosen button is the method number, stored below as spacingmethod=2. With
    // this method the list stays all zeros.
    window->RadioButton2[2]->setChecked(true);
    window->TextField2->setText("eulermcal");
    window->TextField3->setText("my-cal_2=x");
    ASSERT_TRUE(writeFile(master + "/adjustments", "A:1:0:0:0\n"));
    // An older backup is put in place to show that the build replaces it: adjustments-old must end
    // up with the contents adjustments had before, not with this text.
    ASSERT_TRUE(writeFile(master + "/adjustments-old", "older\n"));
    ASSERT_TRUE(window->process()) << ui.texts.join('\n').toStdString();
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    // Only letters with a number other than zero get a line, so an all-zero list gives an empty
    // file, which still replaces the previous one.
    EXPECT_EQ(read(master + "/adjustments"), "");
    EXPECT_EQ(read(master + "/adjustments-old"), "A:1:0:0:0\n");
    // The test leaves the spacing field alone, so 50 is the value the window already had.
    // spacingactive=1 is the state when the settings were written; the same build switches the
    // field off afterwards, as the next check shows.
    EXPECT_EQ(read(master + "/settings"),
              "srctfmname=eusm10\nsrctfmpath=" + window->ttfm.toUtf8() +
                  "\nnewtfm=eulermcal\nnewsty=my-cal_2=x\nkind=0\nspacing=50\nspacingmethod=2\n"
                  "spacingactive=1\n");
    EXPECT_FALSE(window->TextField4->isEnabled()) << "the spacing is applied once";
    // With nothing to adjust, the file is the header, the definition of \skewkern and the closing
    // line. The macro kerns a letter against the hyphen, which serves as the skew character of the
    // new font.
    EXPECT_EQ(read(window->tmpfolder.shownPath() + "/adjustments.mtx"),
              header().toUtf8() +
                  "\\setcommand\\skewkern#1#2{\\resetkern{#1}{hyphen}{#2}}\n\n\n\\endmetrics");
    EXPECT_TRUE(
        read(window->tmpfolder.shownPath() + "/ueulermcal-drv.tex").contains("  adjustments%\n"));
}

TEST_F(AlphabetJob, TheSpacingMethodsRewriteTheGlyphList)
{
    // Letterspace shares the amount between the two sides: 25 becomes 12 and 13, and 24.5 gives
    // the same whole numbers. Min VR fills up what is missing: a minimum of 50 on a space of 40
    // adds 10, while a minimum of 40 adds nothing, so no line is written.
    const struct {
        const char* what;
        int method;
        const char* amount;
        QString firstLine; // of "adjustments"
        int lines;
    } cases[] = {
        {"Letterspace 25", 1, "25", "A:12:13:0:0", 52},
        {"Letterspace 24.5", 1, "24.5", "A:12:13:0:0", 52},
        {"Min VR 50 on a space of 40", 0, "50", "A:0:10:0:0", 52},
        {"Min VR 40 on a space of 40", 0, "40", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<class MathAlphabetWin> window = openJob();
        measured(window);
        window->RadioButton2[std::size_t(c.method)]->setChecked(true);
        window->TextField4->setText(c.amount);
        window->TextField2->setText("eulermcal");
        window->TextField3->setText("eulermcal");
        ASSERT_TRUE(window->process()) << ui.texts.join('\n').toStdString();
        // Skipping empty parts keeps the final line feed from counting as a line and makes an
        // empty file count as zero lines. value(0) then returns an empty string, which matches the
        // last case.
        const QStringList lines =
            QString::fromUtf8(read(master + "/adjustments")).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.value(0), c.firstLine);
        // Row 51 is the last of the 52 rows, so this shows that the spacing reached the end of the
        // list. Columns 1 to 4 hold the four numbers of an adjustments line in the same order.
        EXPECT_EQ(window->Listbox1->cell(51, 1), c.method == 1 ? "12" : "0");
        EXPECT_EQ(window->Listbox1->cell(51, 4), "0");
        window->close();
        // Deletions posted with deleteLater wait for an event loop, and none runs here, so they
        // are carried out by hand before the master folder goes. The folder must go too, since
        // folder() doesn't empty an existing one and the next round would load this round's files.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir(master).removeRecursively();
    }
}

TEST_F(AlphabetJob, AdjustmentsInTheListAskBeforeTheSpacingReplacesThem)
{
    QPointer<class MathAlphabetWin> window = openJob();
    measured(window);
    window->RadioButton2[1]->setChecked(true);
    window->TextField4->setText("25");
    window->TextField2->setText("eulermcal");
    window->TextField3->setText("eulermcal");
    // Row 16 is Q, counting from A at 0, and column 4 is the last number of its line. Any
    // adjustment in the list is what makes the build ask.
    window->Listbox1->setCell(16, 4, "30");

    // No: the adjustments stay, no spacing, and the spacing is not offered again.
    ui.answerNo();
    // Answering No declines the spacing only; the build itself goes on and succeeds with the
    // adjustments as they are.
    ASSERT_TRUE(window->process()) << ui.texts.join('\n').toStdString();
    EXPECT_EQ(ui.texts, QStringList{"Discard adjustments and apply spacing?"});
    EXPECT_EQ(ui.riskyQuestions, ui.texts) << "a question that discards defaults to No";
    EXPECT_EQ(read(master + "/adjustments"), "Q:0:0:0:30\n");
    EXPECT_TRUE(read(window->tmpfolder.shownPath() + "/adjustments.mtx")
                    .endsWith("\n\n\\skewkern{Q}{30}\n\\endmetrics"));
    EXPECT_FALSE(window->TextField4->isEnabled());
    ui.texts.clear();
    ASSERT_TRUE(window->process());
    EXPECT_TRUE(ui.texts.isEmpty());

    // Yes: the list is cleared and spaced.
    window->spacingenable(1);
    // Q's 30 is still in the list, so turning the spacing on again brings the question back.
    ui.answerYes();
    ASSERT_TRUE(window->process());
    EXPECT_EQ(ui.texts, QStringList{"Discard adjustments and apply spacing?"});
    EXPECT_TRUE(read(master + "/adjustments").startsWith("A:12:13:0:0\n"));
    // Letterspacing sets only the first two numbers, so a zero here comes from clearing the list,
    // not from the new spacing.
    EXPECT_EQ(window->Listbox1->cell(16, 4), "0");
}

TEST_F(AlphabetJob, AMeasuringBuildAppliesNoSpacingAndLeavesTheAdjustmentsOut)
{
    QPointer<class MathAlphabetWin> window = openJob();
    // measured is left out on purpose: the flag has to stay set for process to do a measuring
    // build.
    ASSERT_TRUE(window->needMetrics) << "the master folder holds no metrics";
    window->RadioButton2[1]->setChecked(true);
    window->TextField4->setText("25");
    window->TextField2->setText("eulermcal");
    window->TextField3->setText("eulermcal");
    window->Listbox1->setCell(2, 2, "7");
    ASSERT_TRUE(window->process()) << ui.texts.join('\n').toStdString();
    EXPECT_TRUE(ui.texts.isEmpty()) << "no question";
    // The entry is still saved in the master folder, so the user's work is kept. It is left out of
    // the driver file only, because the metrics have to be taken from the unadjusted letters.
    EXPECT_EQ(read(master + "/adjustments"), "C:0:7:0:0\n");
    // Spacing that was not applied stays on offer for the next build.
    EXPECT_TRUE(window->TextField4->isEnabled());
    EXPECT_TRUE(window->hasLBentries);
    EXPECT_FALSE(
        read(window->tmpfolder.shownPath() + "/ueulermcal-drv.tex").contains("adjustments"));
}

TEST_F(AlphabetJob, AnEulerScriptJobMakesTheFontThePackageTheFdAndTheTds)
{
    QString refusal;
    Alphabets::FontJob job;
    // In order: master folder, path of the base TFM, its name, the name of the new font, the name
    // of the package. Different names for font and package show which one each output file takes.
    job.names = {folder("master"), Module1::kpsewhichFile("eusm10.tfm"), "eusm10", "EuScr",
                 "my-cal_2=x"};
    job.documents = Platform::documents(&refusal);
    job.kind = 1;
    // The service counts the four numbers from 0, so index 3 is the number the window shows in
    // column 4.
    job.adjustments[16][3] = 30; // Q
    // A fixed date makes the \ProvidesPackage line below predictable.
    job.date = QDate(2012, 3, 5);
    const Alphabets::BuildOutcome outcome = Alphabets::buildAlphabet(job);
    ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    const QString work = outcome.workFolder.shownPath();
    EXPECT_EQ(QFileInfo(work).path(), sandbox.documents());
    EXPECT_EQ(read(sandbox.documents() + "/newesttmp.txt"),
              QFileInfo(work).fileName().toUtf8() + "\n");

    // The base font's property list with its coding scheme patched.
    EXPECT_TRUE(read(work + "/eusm10.pl").contains("(CODINGSCHEME TEX TEXT)"));
    // The virtual font takes its letters from eusm10, shifted by the adjustments.
    EXPECT_TRUE(read(work + "/EuScr.vf").size() > 0);
    EXPECT_TRUE(read(work + "/EuScr.tfm").size() > 0);
    const QByteArray vpl = read(work + "/EuScr.vpl");
    EXPECT_TRUE(vpl.contains("(FONTNAME eusm10)"));
    // Character 81 is Q and 45 is the hyphen. The adjustment of 30 is in thousandths of the font
    // size, hence the kern of 0.03.
    EXPECT_TRUE(vpl.contains("(LABEL D 81) (COMMENT Q)\n   (KRN D 45 R 0.03"))
        << "Q's accent kern to the skew character";

    const QByteArray sty = read(work + "/my-cal_2=x.sty");
    EXPECT_EQ(sty.count('\n'), 9);
    EXPECT_TRUE(sty.contains("\\ProvidesPackage{my-cal_2=x}[2012/03/05 v1 U/EuScr]\n"));
    EXPECT_TRUE(sty.contains("\\DeclareMathAlphabet{\\mathscr}{U}{EuScr}{m}{n}\n"));
    // The fd name is the encoding U and the font name, both in lower case, since that is the form
    // in which LaTeX looks for it.
    const QByteArray fd = read(work + "/ueuscr.fd");
    // A TeX command name can't hold digits or punctuation, so my-cal_2=x becomes mycaltwox: the
    // digit is spelled out and the other signs are dropped.
    EXPECT_TRUE(fd.contains("\\let\\mycaltwox@@scale\\@empty\\else"));
    EXPECT_TRUE(fd.contains("<-> \\mycaltwox@@scale  EuScr")) << fd.toStdString();

    // The tree holds the new font's files only, not the copy of the base TFM.
    EXPECT_EQ(filesBelow(work + "/TDS"),
              (QStringList{"fonts/tfm/amsfonts/euler/EuScr.tfm", "fonts/vf/amsfonts/euler/EuScr.vf",
                           "tex/latex/amsfonts/euler/my-cal_2=x.sty",
                           "tex/latex/amsfonts/euler/ueuscr.fd"}));
    // The copy in the tree must be the fd after patching, so it is compared byte for byte with the
    // one in the work folder.
    EXPECT_EQ(read(work + "/TDS/tex/latex/amsfonts/euler/ueuscr.fd"), fd);

    // A second build: a new work folder; the first stays whole.
    const QStringList first = filesBelow(work);
    // The same job again must not reuse or touch the first folder, while newesttmp.txt moves on to
    // name the second.
    const Alphabets::BuildOutcome second = Alphabets::buildAlphabet(job);
    ASSERT_TRUE(second.finished);
    EXPECT_NE(second.workFolder.shownPath(), work);
    EXPECT_EQ(filesBelow(work), first);
    EXPECT_EQ(read(sandbox.documents() + "/newesttmp.txt"),
              QFileInfo(second.workFolder.shownPath()).fileName().toUtf8() + "\n");
}

TEST_F(AlphabetJob, ProcessFinishesAndTestTypesetsTheNewAlphabet)
{
    QPointer<class MathAlphabetWin> window = openJob();
    measured(window);
    window->RadioButton1[3]->setChecked(true);
    window->TextField2->setText("eufx");
    window->TextField3->setText("eufx");
    // With the spacing off, the entry made next is kept and no question is asked.
    window->spacingenable(0);
    // Fractions are rounded to whole units when the file is written: 12.5 becomes 13 below.
    window->Listbox1->setCell(0, 1, "12.5");
    // Set by hand so that the check for 0 shows that a finished build clears it.
    window->dirty = 1;
    ASSERT_TRUE(window->process()) << ui.texts.join('\n').toStdString();
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running process fontinst ---Finished");
    EXPECT_TRUE(window->PushButton2->isEnabled());
    EXPECT_TRUE(window->PushButton3->isEnabled());
    EXPECT_EQ(window->dirty, 0);
    EXPECT_EQ(window->family, "euler");
    EXPECT_EQ(window->vendor, "amsfonts");
    EXPECT_EQ(read(master + "/adjustments"), "A:13:0:0:0\n");
    EXPECT_TRUE(
        read(window->tmpfolder.shownPath() + "/eufx.sty")
            .contains("[" + QDate::currentDate().toString("yyyy/MM/dd").toUtf8() + " v1 U/eufx]"));

    window->PushButton2_Action();
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    EXPECT_TRUE(read(window->tmpfolder.shownPath() + "/glyphtest.pdf").startsWith("%PDF"));
    // The log names the package file only if the typeset test really loaded it, which a PDF alone
    // would not show.
    EXPECT_TRUE(read(window->tmpfolder.shownPath() + "/glyphtest.log").contains("eufx.sty"));
}

// A Documents folder that other users may write to gets nothing of a build:
// the refusal names the folder and what makes it safe, and no step after
// the build is offered.
TEST_F(AlphabetJob, ABuildMakesNothingInADocumentsFolderOthersMayWrite)
{
    QPointer<class MathAlphabetWin> window = openJob();
    measured(window);
    window->TextField2->setText("newmcal");
    window->TextField3->setText("newmcal");
    const QString documents = sandbox.documents();
    const QStringList before = QDir(documents).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    // Mode 01777 is that of a shared temporary folder: others may write, and the sticky bit limits
    // whose entries they can remove. The build refuses it even with that bit.
    ASSERT_EQ(::chmod(QFile::encodeName(documents).constData(), 01777), 0);
    EXPECT_FALSE(window->process());
    EXPECT_EQ(ui.texts, QStringList{unsafeParentRefusal(documents)});
    EXPECT_EQ(QDir(documents).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
    EXPECT_TRUE(window->tmpfolder.isNull());
    EXPECT_FALSE(window->PushButton2->isEnabled());
    EXPECT_FALSE(window->PushButton3->isEnabled());
}

// The steps after a build use its work folder only while it is the folder
// the build made: with another folder in its place (a tree of another
// user's in it), Test, MakeMetrics, Makeglyphs and Install, for the user and
// into the local tree, write, run, open, copy and hand to root nothing, and
// say which folder it was.
TEST_F(AlphabetJob, NoStepAfterTheBuildUsesAFolderPutInThePlaceOfItsWorkFolder)
{
    QPointer<class MathAlphabetWin> window = openJob();
    measured(window);
    window->TextField2->setText("newmcal");
    window->TextField3->setText("newmcal");
    ASSERT_TRUE(window->process()) << ui.texts.join('\n').toStdString();
    const QString work = window->tmpfolder.shownPath();
    // The real folder is moved aside and a new one takes its path, so the path alone can't tell
    // the two apart.
    ASSERT_TRUE(QDir().rename(work, work + "-away"));
    const QString theirs = "TDS/tex/latex/other/newmcal.sty";
    ASSERT_TRUE(writeFile(work + "/" + theirs, "theirs\n"));
    // Owner-only access rules out the permissions as the reason for the refusal, leaving the
    // changed identity of the folder.
    ASSERT_EQ(::chmod(QFile::encodeName(work).constData(), 0700), 0);
    BPrefs::setValue("sudo", 0);
    RecordingPrivileged privileged(true);
    const struct {
        const char* step;
        std::function<void()> run;
    } rows[] = {
        {"Test", [&window] { window->PushButton2_Action(); }},
        {"MakeMetrics", [&window] { EXPECT_FALSE(window->MakeMetrics()); }},
        {"Makeglyphs", [&window] { EXPECT_FALSE(window->Makeglyphs()); }},
        {"Install for the user",
         [&window] {
             // The preference chooses the target of the same button: 0 installs for the user, 1
             // into the local tree through the privileged calls recorded above.
             BPrefs::setValue(PrefKey::useadmin.name, 0);
             window->PushButton3_Action();
         }},
        {"Install into the local tree",
         [&window] {
             BPrefs::setValue(PrefKey::useadmin.name, 1);
             window->PushButton3_Action();
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        ui.texts.clear();
        row.run();
        EXPECT_EQ(ui.texts, QStringList{"The folder " + work +
                                        " is no longer the one this program made for the job: "
                                        "another folder has taken its place. Nothing in it is "
                                        "run or read."});
        // The foreign file must be the only one there, so a step that writes before it checks the
        // folder would fail here.
        EXPECT_EQ(filesBelow(work), QStringList{theirs});
        EXPECT_TRUE(privileged.calls.isEmpty());
        EXPECT_TRUE(desktop.opened.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(texmf + "/tex/latex/other"));
        EXPECT_FALSE(QFileInfo::exists(master + "/metrics"));
    }
}

// A program of the build, or of the test after it, that puts another folder
// in the place of the work folder it ran in: the next program runs nowhere,
// nothing is read from that folder, and the user is told once why.
TEST_F(AlphabetJob, AFolderPutInThePlaceOfTheWorkFolderDuringARunHasNothingMoreRunInIt)
{
    QPointer<class MathAlphabetWin> window = openJob();
    window->TextField2->setText("newmcal");
    window->TextField3->setText("newmcal");
    const std::function<void()> build = [&window] { EXPECT_FALSE(window->process()); };
    const struct {
        const char* program; // the one that swaps the folder
        const char* step;
        std::function<void()> run; // after a whole build, but for the build's own row
    } rows[] = {
        {"tftopl", "the build", build},
        {"tex", "the build", build},
        {"latex", "Test", [&window] { window->PushButton2_Action(); }},
        {"latex", "Makeglyphs", [&window] { EXPECT_FALSE(window->Makeglyphs()); }},
        {"dvipng", "Makeglyphs", [&window] { EXPECT_FALSE(window->Makeglyphs()); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.program) + " in " + row.step);
        measured(window);
        if (QByteArray(row.step) != "the build")
            ASSERT_TRUE(window->process()) << ui.texts.join('\n').toStdString();
        // The script moves its current folder to a name ending in -made and makes an empty one at
        // the old path. It ends without an error, so what stops the step is the check of the
        // folder and not a failed program.
        const TexProgramStandIn swapping(
            sandbox.root() + "/bin-" + row.program, row.program,
            "d=$(pwd) && mv \"$d\" \"$d-made\" && mkdir -m 700 \"$d\"\n");
        ui.texts.clear();
        row.run();
        // Read after the run, because in the build rows the folder is made only during it.
        const QString work = window->tmpfolder.shownPath();
        ASSERT_FALSE(work.isEmpty());
        EXPECT_EQ(ui.texts, QStringList{"The folder " + work +
                                        " is no longer the one this program made for the job: "
                                        "another folder has taken its place. Nothing in it is "
                                        "run or read."});
        EXPECT_TRUE(ui.modalTitles.isEmpty()) << "a program failed in the folder put in its place";
        EXPECT_TRUE(QDir(work).isEmpty());
        EXPECT_TRUE(desktop.opened.isEmpty());
    }
}

TEST_F(AlphabetJob, AVirtualBaseFontGoesThroughVftovp)
{
    QString refusal;
    Alphabets::FontJob job;
    job.names = {folder("master"), Module1::kpsewhichFile("ptmri8t.tfm"), "ptmri8t", "ptmmscr",
                 "ptmmscr"};
    job.documents = Platform::documents(&refusal);
    job.measuring = true;
    job.date = QDate(2012, 3, 5);
    const Alphabets::BuildOutcome outcome = Alphabets::buildAlphabet(job);
    ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
    const QByteArray pl = read(outcome.workFolder.shownPath() + "/ptmri8t.pl");
    // MAPFONT entries occur only in the property list of a virtual font, so they show that vftovp
    // made this file, although it has the same .pl ending as the output of tftopl.
    EXPECT_TRUE(pl.contains("(MAPFONT D 0")) << "a virtual property list";
    EXPECT_TRUE(pl.contains("(CODINGSCHEME TEX TEXT)"));
    EXPECT_FALSE(
        read(outcome.workFolder.shownPath() + "/uptmmscr-drv.tex").contains("adjustments"));
    EXPECT_TRUE(
        read(outcome.workFolder.shownPath() + "/ptmmscr.vpl").contains("(FONTNAME ptmri8t)"));
    EXPECT_EQ(
        filesBelow(outcome.workFolder.shownPath() + "/TDS"),
        (QStringList{"fonts/tfm/adobe/times/ptmmscr.tfm", "fonts/vf/adobe/times/ptmmscr.vf",
                     "tex/latex/adobe/times/ptmmscr.sty", "tex/latex/adobe/times/uptmmscr.fd"}));
}

TEST_F(AlphabetJob, AFailingRunEndsTheBuildWithItsReportAndNoFinish)
{
    const struct {
        const char* program;
        // The base font decides which converter runs: ptmri8t is virtual and goes through vftovp,
        // cmr10 through tftopl. Each program can therefore fail only with a base that reaches it.
        const char* base;
    } cases[] = {{"tftopl", "cmr10"}, {"vftovp", "ptmri8t"}, {"tex", "cmr10"}, {"vptovf", "cmr10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        QPointer<class MathAlphabetWin> window = openJob(c.base);
        measured(window);
        window->TextField2->setText("newmcal");
        window->TextField3->setText("newmcal");
        FailingTexProgram failing(sandbox.root() + "/bin-" + c.program, c.program);
        QString report;
        // The report opens as a modal dialog, so its text has to be taken and the dialog closed
        // from this handler while process is still waiting for it.
        ui.onModal([&report](QDialog* dialog) {
            report = dynamic_cast<class TextWindow*>(dialog)->TextArea1->toPlainText();
            dialog->close();
        });
        EXPECT_FALSE(window->process());
        EXPECT_EQ(ui.modalTitles, QStringList{"Text Window"});
        EXPECT_TRUE(report.contains(FailingTexProgram::kMessage)) << report.toStdString();
        EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
        EXPECT_EQ(window->TextArea1->toPlainText(), "Running process fontinst ---FAILED");
        EXPECT_FALSE(window->PushButton2->isEnabled());
        EXPECT_FALSE(window->PushButton3->isEnabled());
        // The package and the tree are made only after the last program has succeeded; even a
        // failure in vptovf leaves neither behind.
        EXPECT_FALSE(QFileInfo::exists(window->tmpfolder.shownPath() + "/newmcal.sty"));
        EXPECT_FALSE(QFileInfo::exists(window->tmpfolder.shownPath() + "/TDS"));
        EXPECT_EQ(read(sandbox.documents() + "/newesttmp.txt"),
                  QFileInfo(window->tmpfolder.shownPath()).fileName().toUtf8() + "\n")
            << "the newest work folder is named even when its build stops";
        // The ui object lives for the whole test, so titles and handlers of this round would
        // otherwise count in the next.
        ui.modalTitles.clear();
        ui.forgetModalHandlers();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir(master).removeRecursively();
    }
}

// A build whose TeX run fails, and one stopped from the busy window during
// it: the status line says which, and Test and Install stay off.
TEST_F(AlphabetJob, AFailedOrStoppedBuildSaysWhichAndLeavesTestAndInstallOff)
{
    const struct {
        const char* what;
        bool stalls; // tex stalls until stopped, else it fails
        QString status;
        // The failed case expects none, since its report comes in a modal window and not as a
        // message.
        QStringList texts; // by prefix
    } cases[] = {
        {"failed", false, "Running process fontinst ---FAILED", {}},
        {"stopped", true, "Running process fontinst ---Stopped", {"Stopped: "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<class MathAlphabetWin> window = openJob("cmr10");
        measured(window);
        window->TextField2->setText("newmcal");
        window->TextField3->setText("newmcal");
        const QString bin = sandbox.root() + "/bin-" + c.what;
        std::optional<StallingTexProgram> stalling;
        std::optional<FailingTexProgram> failing;
        if (c.stalls)
            stalling.emplace(bin, "tex");
        else
            failing.emplace(bin, "tex");
        // Stop is pressed only once tex is known to hang, so the build is stopped inside that run.
        // In the failed case stalling is empty and the condition stays false.
        const StopPresser presser([&stalling] { return stalling && stalling->stalled(); });
        ui.onModal([](QDialog* dialog) { dialog->close(); }); // the failed run's report
        EXPECT_FALSE(window->process());
        QCoreApplication::processEvents(); // the busy window goes
        EXPECT_EQ(window->TextArea1->toPlainText(), c.status);
        // The sizes must agree before the loop indexes ui.texts, so a mismatch ends the test here.
        ASSERT_EQ(ui.texts.size(), c.texts.size()) << ui.texts.join('\n').toStdString();
        for (qsizetype i = 0; i < c.texts.size(); ++i)
            EXPECT_TRUE(ui.texts[i].startsWith(c.texts[i])) << ui.texts[i].toStdString();
        EXPECT_FALSE(window->PushButton2->isEnabled());
        EXPECT_FALSE(window->PushButton3->isEnabled());
        ui.texts.clear();
        ui.forgetModalHandlers();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir(master).removeRecursively();
    }
}

} // namespace

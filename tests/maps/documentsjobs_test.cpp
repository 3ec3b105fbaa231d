// The jobs that write in the Documents folder and hand what they wrote to
// root or to a program: the system copy of the updmap options, Apply diffs,
// the font sample sheet, the x-height measure and the tree move. A Documents
// folder that other users may write to holds nothing of theirs, and a work
// folder that another folder took the place of while a step ran is used no
// more.
#include "catalogue/makesample.h"
#include "catalogue/testdocument.h"
#include "core/bprefs.h"
#include "core/module1.h"
#include "fontnames/processfnt.h"
#include "mainwindow/window1.h"
#include "maps/updmapchoiceswin.h"
#include "platform/shq.h"
#include "platform/workfolder.h"
#include "tests/app/appreset.h"
#include "tests/kit/heldcommand.h"
#include "tests/kit/recorders.h"
#include "tests/kit/replacedfile.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/startedprogram.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texprogramstandin.h"
#include "tests/kit/texsandbox.h"
#include "tests/kit/unsafeparent.h"
#include "tests/maps/filecontents.h"
#include "tests/tds/filesbelow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {

class DocumentsJobs : public ::testing::Test {
protected:
    void SetUp() override { resetApplication(); }
    void TearDown() override
    {
        resetApplication();
        Module1::tmpfolder.clear();
        Module1::MapsFound.clear();
        BPrefs::resetForTesting();
    }

    void start()
    {
        startProgram(ui);
        window = Window1();
        BPrefs::setValue("sudo", 0);
        BPrefs::setValue("method", 0);
    }

    QStringList documentsEntries() const
    {
        return QDir(sandbox.documents()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    TexSandbox sandbox;
    ScriptedUi ui;
    RecordingPrivileged privileged{true};
    RecordingDesktop desktop;
    class Window1* window = nullptr;
};

// Once the held command runs, puts another folder, with a file of its own,
// in the place of the folder that Module1::tmpfolder names, then lets the
// command go on.
class SwapWhileHeld {
public:
    explicit SwapWhileHeld(const HeldCommand& command)
    {
        QObject::connect(&m_watch, &QTimer::timeout, [this, &command] {
            if (!command.held() || !m_swapped.isEmpty())
                return;
            m_swapped = Module1::tmpfolder;
            EXPECT_TRUE(QDir().rename(m_swapped, m_swapped + "-away"));
            EXPECT_TRUE(QDir().mkdir(m_swapped));
            ::chmod(QFile::encodeName(m_swapped).constData(), 0700);
            writeFile(m_swapped + "/fonts/tfm/public/other/other.tfm");
            command.release();
        });
        m_watch.start(kWatchMs);
    }
    QString swapped() const { return m_swapped; }

private:
    static constexpr int kWatchMs = 5;
    QTimer m_watch;
    QString m_swapped;
};

} // namespace

// Each job refuses a Documents folder that others may write to with the
// text that names it and says what makes it safe: nothing is made there,
// nothing handed to root, nothing typeset or opened.
TEST_F(DocumentsJobs, NoJobWritesInADocumentsFolderOthersMayWrite)
{
    writeFile(sandbox.texmfsysconfig() + "/web2c/updmap.cfg", "LW35 URWkb\n");
    start();
    const QString documents = sandbox.documents();
    const struct {
        const char* job;
        std::function<void()> run;
    } rows[] = {
        {"the system copy of the updmap options",
         [this] {
             ASSERT_TRUE(window->RadioButton1[0]->isChecked());
             window->PushButton12->click();
             class updmapchoicesWin* dialog = updmapchoicesWin();
             dialog->RadioButton1[2]->click();
             dialog->PushButton2->click();
             ui.texts.clear();
             EXPECT_FALSE(window->changeconfigoptions({}));
         }},
        {"Apply diffs",
         [this] {
             window->TextArea4->setPlainText("Map kwy.map");
             ui.answerYes();
             ui.answerNo();
             window->PushButton9->click();
             ui.texts = ui.texts.filter("Nothing is made");
         }},
        {"the font sample sheet", [] { Module1::makesample("ppl", "palatino", "", 1); }},
        {"the x-height measure",
         [this] {
             const QString afm = sandbox.root() + "/kw.afm";
             writeFile(afm, "StartFontMetrics 2.0\nC 120 ; WX 500 ; N x ; B 0 0 400 450 ;\n");
             EXPECT_EQ(Module1::processfnt(".afm", afm), "");
         }},
    };
    ASSERT_EQ(::chmod(QFile::encodeName(documents).constData(), 01777), 0);
    const QString refusal = unsafeParentRefusal(documents);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.job);
        const QStringList before = documentsEntries();
        ui.texts.clear();
        row.run();
        EXPECT_EQ(ui.texts, QStringList{refusal});
        EXPECT_EQ(documentsEntries(), before);
        EXPECT_TRUE(privileged.calls.isEmpty());
        EXPECT_TRUE(desktop.opened.isEmpty());
    }
}

// The system move's copy into TEXMFLOCAL reads the work folder as root:
// another folder put in its place while the fonts are copied into it ends
// the move before anything is handed over, and the user is told which
// folder it was; TEXMFVAR keeps its material.
TEST_F(DocumentsJobs, TheTreeMoveHandsNoSwappedWorkFolderToRoot)
{
    if (!HeldCommand::available())
        GTEST_SKIP() << "needs root to hold a command by a stand-in";
    start();
    writeFile(Module1::texmfvar + "/fonts/tfm/public/kwa/kwar.tfm");
    BPrefs::setValue("useadmin", 1);
    window->Setcaption();
    window->CheckBox2->setChecked(true);
    window->RadioButton2[3]->setChecked(false);
    const HeldCommand command(sandbox.root() + "/held", "/bin/cp", {sandbox.documents()});
    const SwapWhileHeld swap(command);
    ui.texts.clear();

    window->PushButton6->click();

    ASSERT_TRUE(command.held()) << ui.texts.join("|").toStdString();
    ASSERT_FALSE(swap.swapped().isEmpty());
    EXPECT_TRUE(privileged.calls.isEmpty());
    EXPECT_TRUE(ui.texts.contains("The folder " + swap.swapped() +
                                  " is no longer the one this program made for the job: another "
                                  "folder has taken its place. Nothing in it is run or read."))
        << ui.texts.join("|").toStdString();
    EXPECT_TRUE(QFileInfo::exists(Module1::texmfvar + "/fonts/tfm/public/kwa/kwar.tfm"));
    EXPECT_FALSE(QFileInfo::exists(Module1::texmflocal + "/fonts"));
    QDir(swap.swapped() + "-away").removeRecursively();
}

// The options' system copy and Apply diffs hand root a work copy in a job
// folder of its own in Documents: the job (its folder and the file in it
// that root reads), the file root would write and the box when root refuses.
struct RootReadJob {
    const char* job;
    std::function<QString()> folder; // the job's folder, once the copy was written
    std::function<void()> run;
    QString file;       // what root would write
    QString refusedBox; // the box, "%1" for why root refused
};

// The job folders in documents holding a file whose name begins with prefix.
QStringList foldersHolding(const QString& documents, const QString& prefix)
{
    QStringList found;
    for (const QString& folder : QDir(documents).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!QDir(documents + "/" + folder).entryList({prefix + "*"}, QDir::Files).isEmpty())
            found << documents + "/" + folder;
    }
    return found;
}

class RootReadJobs : public DocumentsJobs {
protected:
    QList<RootReadJob> jobs()
    {
        return {
            {"the system copy of the updmap options", [] { return Module1::tmpfolder; },
             [this] {
                 window->PushButton12->click();
                 class updmapchoicesWin* dialog = updmapchoicesWin();
                 dialog->RadioButton1[2]->click();
                 dialog->CheckBox1[2]->click();
                 dialog->PushButton2->click();
                 EXPECT_FALSE(window->changeconfigoptions({}));
             },
             systemCopy, "The options were not written to updmap.cfg. %1"},
            {"Apply diffs",
             [this] { return foldersHolding(sandbox.documents(), "tmpupdmap-").value(0); },
             [this] {
                 window->TextArea4->setPlainText("Map kwy.map");
                 ui.answerYes();
                 ui.answerNo();
                 window->PushButton9->click();
             },
             localCopy, localCopy + " was not written. %1"},
        };
    }
    void start()
    {
        writeFile(systemCopy, "LW35 URWkb\n");
        writeFile(localCopy, "Map old.map\n");
        DocumentsJobs::start();
    }

    const QString systemCopy = sandbox.texmfsysconfig() + "/web2c/updmap.cfg";
    const QString localCopy = sandbox.texmflocal() + "/web2c/updmap.cfg";
};

// Another folder put in the place of the job's folder while sudo or pkexec
// asked for the password is refused by root's own step: root enters the
// folder and compares it before it reads, so the system's file keeps what it
// held, nothing of the other folder reaches it, and the box gives root's
// reason: nothing was written.
TEST_F(RootReadJobs, RootRefusesAFolderSwappedWhileThePasswordIsAsked)
{
    start();
    // Puts another folder of the user's in the place of folder, holding a
    // copy of each of its files with "decoy" in it.
    const auto swapFolder = [](const QString& folder) {
        ASSERT_TRUE(QDir().rename(folder, folder + "-made"));
        ASSERT_TRUE(QDir().mkdir(folder));
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        for (const QString& name : QDir(folder + "-made").entryList(QDir::Files))
            writeFile(folder + "/" + name, "Map decoy.map\n");
    };
    for (const RootReadJob& row : jobs()) {
        SCOPED_TRACE(row.job);
        const QByteArray before = fileContents(row.file);
        privileged.calls.clear();
        ui.texts.clear();
        QString folder;
        privileged.whileAuthenticating = [&] {
            folder = row.folder();
            swapFolder(folder);
        };
        row.run();
        privileged.whileAuthenticating = nullptr;
        ASSERT_FALSE(folder.isEmpty()) << ui.texts.join("|").toStdString();
        EXPECT_EQ(fileContents(row.file), before);
        EXPECT_TRUE(QDir(QFileInfo(row.file).path())
                        .entryList({QFileInfo(row.file).fileName() + ".*"})
                        .isEmpty());
        // The box that tells what became of the job, among the questions asked.
        EXPECT_EQ(ui.texts.filter("written"),
                  QStringList{QString(row.refusedBox)
                                  .arg("With administrator rights, the job's folder " + folder +
                                       " was found "
                                       "changed since this program made it (another folder, a "
                                       "link or a folder in other hands had taken its place): "
                                       "nothing in it was run or read, and no command after "
                                       "that check was run.")});
        QDir(folder).removeRecursively();
        QDir(folder + "-made").removeRecursively();
    }
}

// In a job folder that is still the one made, the work copy root reads is
// the one the program wrote: what another process of the user put at its
// name while the password was asked (another file, a link to a file only
// root may read, a FIFO) is refused by root's own step before it reads
// anything. The system's file keeps what it held, nothing of the other file
// reaches the trees, nothing waits on the FIFO, and the box says why.
TEST_F(RootReadJobs, RootRefusesAWorkCopyReplacedWhileThePasswordIsAsked)
{
    start();
    const QString rootOnly = sandbox.root() + "/etc/root-only";
    QDir().mkpath(QFileInfo(rootOnly).path());
    for (const RootReadJob& job : jobs()) {
        for (const ReplacementRow& row : kReplacements) {
            SCOPED_TRACE(std::string(job.job) + ", " + row.what);
            const QByteArray before = fileContents(job.file);
            const QStringList local = filesBelow(sandbox.texmflocal());
            ui.texts.clear();
            bool replaced = false;
            QString folder;
            QString copy;
            privileged.whileAuthenticating = [&] {
                folder = job.folder();
                const QStringList copies = QDir(folder).entryList(QDir::Files);
                ASSERT_EQ(copies.size(), 1) << copies.join("|").toStdString();
                copy = copies[0];
                replaceFile(folder + "/" + copy, row.kind, "Map decoy.map\n", rootOnly);
                replaced = true;
            };
            job.run();
            privileged.whileAuthenticating = nullptr;
            ASSERT_TRUE(replaced) << ui.texts.join("|").toStdString();
            EXPECT_EQ(fileContents(job.file), before);
            EXPECT_EQ(filesBelow(sandbox.texmflocal()), local);
            EXPECT_EQ(ui.texts.filter("written"),
                      QStringList{QString(job.refusedBox)
                                      .arg("With administrator rights, the file " + copy +
                                           " of the job's folder " + folder +
                                           " was found changed since this program wrote it "
                                           "(another file, a link or no plain file had taken its "
                                           "place): nothing of it was read, and no command after "
                                           "that check was run.")});
            // What stands in the folder now is left to the user; the next
            // job makes a folder of its own.
            for (const QString& folder : foldersHolding(sandbox.documents(), ""))
                QDir(folder).removeRecursively();
        }
    }
}

// The later steps of the sample sheet and the x-height measure in a work
// folder that another folder took the place of: the sample sheet's
// typesetting runs nothing there and opens nothing from it, and the
// measure, whose conversion the other folder replaced, reads nothing from
// it and leaves it as it is when it removes its folder.
TEST_F(DocumentsJobs, ALaterStepInASwappedFolderRunsNothingThereAndRemovesNothingOfIt)
{
    start();
    // A stand-in of a TeX program, run in the job's folder, that notes that
    // it ran and, when asked to, puts another folder in that one's place.
    const QString ran = sandbox.root() + "/ran";
    const auto standIn = [&](const char* program, bool swaps) {
        return std::make_unique<TexProgramStandIn>(
            sandbox.root() + "/bin-" + program, program,
            (": > " + shq(ran) + "\n" +
             (swaps ? QString("d=$(pwd) && mv \"$d\" \"$d-made\" && mkdir -m 700 \"$d\" && "
                              "echo decoy > \"$d/tmp.afm\"\n")
                    : QString()))
                .toUtf8());
    };
    const struct {
        const char* step;
        std::function<QString()> run; // the folder that took the job's folder's place
    } rows[] = {
        {"the sample sheet's typesetting",
         [&] {
             const auto pdflatex = standIn("pdflatex", false);
             QString refusal;
             const Platform::WorkFolder folder =
                 Platform::makeJobFolder(sandbox.documents(), &refusal);
             EXPECT_TRUE(Platform::writeJobFile(folder, "test.tex", "\\bye\n", &refusal));
             EXPECT_TRUE(QDir().rename(folder.shownPath(), folder.shownPath() + "-made"));
             writeFile(folder.shownPath() + "/test.tex", "decoy\n");
             ::chmod(QFile::encodeName(folder.shownPath()).constData(), 0700);
             QFile::remove(ran);
             EXPECT_FALSE(TestDocument::typesetAndOpen(folder, "test"));
             EXPECT_FALSE(QFileInfo::exists(ran));
             return folder.shownPath();
         }},
        {"the x-height measure's removal of its folder",
         [&] {
             const auto convert = standIn("t1rawafm", true);
             const QString pfb = sandbox.root() + "/kw.pfb";
             writeFile(pfb, "font");
             QFile::remove(ran);
             EXPECT_EQ(Module1::processfnt(".pfb", pfb), "");
             EXPECT_TRUE(QFileInfo::exists(ran));
             const QStringList made = QDir(sandbox.documents()).entryList({"tmp*-made"});
             return made.size() == 1 ? sandbox.documents() + "/" + made[0].chopped(5) : QString();
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        ui.texts.clear();
        const QString folder = row.run();
        ASSERT_FALSE(folder.isEmpty());
        EXPECT_TRUE(ui.texts.contains("The folder " + folder +
                                      " is no longer the one this program made for the job: "
                                      "another folder has taken its place. Nothing in it is run "
                                      "or read."))
            << ui.texts.join('|').toStdString();
        EXPECT_TRUE(desktop.opened.isEmpty());
        EXPECT_TRUE(QFileInfo::exists(folder)) << "what took the folder's place was removed";
        QDir(folder).removeRecursively();
        QDir(folder + "-made").removeRecursively();
    }
}

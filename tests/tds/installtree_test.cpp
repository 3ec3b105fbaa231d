// "Install" on the Install tab, in a TeX sandbox: a tree staged by "Make TDS"
// from the URW Times fonts is checked against the target, packed, unpacked
// there (through the recording privileged runner for the system tree), the
// work folder is offered for deletion, and the maps are enabled.
#include "core/bprefs.h"
#include "core/module1.h"
#include "core/shell.h"
#include "mainwindow/textwindow.h"
#include "mainwindow/window1.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/shq.h"
#include "platform/treelock.h"
#include "tds/tdsinstall.h"
#include "tds/tdstransfer.h"
#include "tests/app/appreset.h"
#include "tests/kit/busystop.h"
#include "tests/kit/faketerminal.h"
#include "tests/kit/heldjobfolder.h"
#include "tests/kit/heldstop.h"
#include "tests/kit/heldtexprogram.h"
#include "tests/kit/otherjob.h"
#include "tests/kit/readonlyfolder.h"
#include "tests/kit/recorders.h"
#include "tests/kit/replacedfile.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/startedprogram.h"
#include "tests/kit/testzip.h"
#include "tests/kit/texprogramstandin.h"
#include "tests/kit/texsandbox.h"
#include "tests/kit/treelisting.h"
#include "tests/kit/treemodes.h"
#include "tests/kit/umask.h"
#include "tests/tds/filesbelow.h"
#include "tests/tds/otherfilesystem.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

#include <sys/stat.h>

namespace {

const QString kDelete = "Delete temporary TDS folder?";
QString notFontMessage(const QString& texmflocal)
{
    return "Your TDS does not seem to be font-related. It will be installed in TEXMFLOCAL (" +
           texmflocal +
           "), not in the distribution's tree, which the system's TeX Live packages own.";
}
// A file's bytes; "<missing>" when it cannot be read.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

const QByteArray kMapLine = "kwutmr8r NimbusRomNo9L-Regu \"TeXBase1Encoding ReEncodeFont\" "
                            "<8r.enc <utmr8a.pfb\n";

class InstallTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetApplication();
        startProgram(ui);
        window = Window1();
        BPrefs::setValue("sudo", 0);
    }
    void TearDown() override
    {
        resetApplication();
        Module1::tmpfolder.clear();
        Module1::MapsFound.clear();
        Module1::HasPS = Module1::HasMap = Module1::HasMF = Module1::HasTTF = false;
    }

    // Drops the URW Times fonts, a map of the test's own and the extra files
    // and presses "Make TDS": the tree of foundry "urw", family "kwtimes".
    void stageTimes(const QStringList& extra = {})
    {
        QStringList drops;
        for (const char* name : {"utmr8a.pfb", "utmr8a.afm", "utmr8r.tfm"}) {
            const QString copy = sandbox.root() + "/drops/" + name;
            QDir().mkpath(QFileInfo(copy).path());
            QFile::remove(copy); // staged again by a later case
            ASSERT_TRUE(QFile::copy(TexSandbox::kpsewhich({name}), copy)) << name;
            drops << copy;
        }
        drops << sandbox.writeFile("drops/kwutm.map", kMapLine);
        stage(drops + extra);
    }
    void stage(const QStringList& drops)
    {
        window->dropped = drops;
        window->pathlist = drops;
        for (const QString& drop : drops)
            window->Listbox7->addRow(drop);
        window->TextField1[0]->setText("urw");
        window->TextField1[1]->setText("kwtimes");
        window->PushButton8->setEnabled(true);
        window->PushButton8->click();
        ASSERT_TRUE(window->PushButton7->isEnabled()) << ui.texts.join("|").toStdString();
        work = Module1::tmpfolder;
        stem = QFileInfo(work).fileName();
    }
    // Selects the install location by index; -1 selects none (a chosen folder).
    void chooseLocation(int location)
    {
        for (QRadioButton* button : window->RadioButton2) {
            button->setAutoExclusive(false);
            button->setChecked(false);
        }
        if (location >= 0)
            window->RadioButton2[std::size_t(location)]->setChecked(true);
    }
    void install(int location)
    {
        chooseLocation(location);
        window->PushButton7->click();
    }
    // The drop collection and the buttons after a completed installation.
    void expectReset() const
    {
        EXPECT_TRUE(window->dropped.isEmpty());
        EXPECT_TRUE(window->pathlist.isEmpty());
        EXPECT_EQ(window->Listbox7->rowCount(), 0);
        EXPECT_FALSE(window->PushButton7->isEnabled());
        EXPECT_FALSE(window->PushButton8->isEnabled());
    }
    // The archive packed in the work folder, as the program records it for
    // root's step.
    Platform::WrittenFile packed() const
    {
        QString refusal;
        const std::optional<Platform::WrittenFile> archive =
            heldJobFolder(work).writtenFile(stem + ".zip", &refusal);
        EXPECT_TRUE(archive) << refusal.toStdString();
        return archive.value_or(Platform::WrittenFile{});
    }
    // The drops, the work folder and "Install" after a stopped installation.
    void expectKept() const
    {
        EXPECT_FALSE(window->dropped.isEmpty());
        EXPECT_TRUE(window->PushButton7->isEnabled());
        EXPECT_TRUE(QFileInfo(work).isDir());
    }

    TexSandbox sandbox;
    ScriptedUi ui;
    RecordingDesktop desktop;
    class Window1* window = nullptr;
    QString work;
    QString stem;
    // Installs the staged family into TEXMFHOME with the terminal closed
    // while updmap-user synchronises with the trees (and, with failing, every
    // updmap-user run failing from then on).
    void installClosingTheTerminalDuringTheSync(bool failing)
    {
        BPrefs::setValue("sudo", 1);
        stageTimes();
        FakeTerminal terminal(FakeTerminal::Closing::Late);
        const HeldTexProgram updmap(sandbox.root() + "/bin/held", "updmap-user", "--syncwithtrees");
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (updmap.held() && terminal.windowOpen()) {
                watch.stop();
                terminal.closeWindow();
                if (failing)
                    updmap.failFromNowOn();
                updmap.release();
            }
        });
        watch.start(20);
        install(1);
        EXPECT_TRUE(updmap.held()) << "the terminal was never closed during the sync";
    }
};

} // namespace

// The whole road for the permanent personal tree: the fonts land in TEXMFHOME,
// kpsewhich finds them there, updmap(0) enables the map through updmap-user
// (its font reaches the active pdftex.map). The staged tree was moved, so the
// work folder holds nothing to keep: it goes without a question.
TEST_F(InstallTree, PersonalInstallLandsInTexmfhomeAndEnablesItsMap)
{
    RecordingPrivileged privileged(true);
    const QString sibling = Platform::documentsFolder() + "/tmp7654321";
    QDir().mkpath(sibling);
    stageTimes();

    install(1);

    const QString home = Module1::texmfhome;
    const QString pfb = home + "/fonts/type1/urw/kwtimes/utmr8a.pfb";
    EXPECT_TRUE(QFileInfo(pfb).isFile());
    EXPECT_EQ(TexSandbox::kpsewhich({"utmr8a.pfb"}), pfb);
    EXPECT_FALSE(QFileInfo::exists(home + "/" + stem + ".zip"));
    // The unpack ran with the user's rights; only updmap-user may have been
    // handed over.
    for (const RecordingPrivileged::Call& call : privileged.calls)
        EXPECT_FALSE(call.text.contains("unzip")) << call.text.toStdString();
    QFile pdftex(TexSandbox::kpsewhich({"pdftex.map"}));
    ASSERT_TRUE(pdftex.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdftex.readAll().contains("kwutmr8r NimbusRomNo9L-Regu"));
    EXPECT_FALSE(ui.texts.contains(kDelete));
    EXPECT_TRUE(ui.riskyQuestions.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_TRUE(QFileInfo(sibling).isDir()); // exactly the work folder went
    EXPECT_EQ(window->TextField2->text(), "Install finished.");
    EXPECT_TRUE(window->PushButton11->isHidden());
    expectReset();
}

// TEXMFHOME removed after start-up, and a umask that takes nothing off: the
// Personal install makes the tree again, everyone's to read and its owner's
// alone to write, moves the staged tree into it and enables its map; the
// work folder goes.
TEST_F(InstallTree, APersonalInstallMakesATexmfhomeRemovedAfterStartUp)
{
    RecordingPrivileged privileged(true);
    stageTimes();
    const QString home = Module1::texmfhome;
    ASSERT_TRUE(home.startsWith(sandbox.root()));
    ASSERT_TRUE(QDir(home).removeRecursively());

    {
        const Umask open(0);
        install(1);
    }

    EXPECT_TRUE(QFileInfo(home + "/fonts/type1/urw/kwtimes/utmr8a.pfb").isFile())
        << ui.texts.join("|").toStdString();
    QFile pdftex(TexSandbox::kpsewhich({"pdftex.map"}));
    ASSERT_TRUE(pdftex.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdftex.readAll().contains("kwutmr8r NimbusRomNo9L-Regu"));
    EXPECT_EQ(entriesWithoutTreeModes(home).join(", ").toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_EQ(window->TextField2->text(), "Install finished.");
    expectReset();
}

// A second instance of the program starts a Personal install while the
// first one's job holds the lock of the user's trees (its map steps run), or
// TEXMFVAR is read-only and holds no lock yet, so that none can be made: the
// install writes nothing into any personal tree, says only why (in a message
// and on the status line), and keeps the drops, the work folder and
// "Install". Once the other job has ended, the same drops install.
TEST_F(InstallTree, APersonalInstallThatCannotHoldTheLockWritesNothing)
{
    RecordingPrivileged privileged(true);
    stageTimes();
    const QStringList drops = window->dropped;
    const QStringList trees{Module1::texmfhome, Module1::texmfvar, Module1::texmfconfig};
    const QString lockFile = Platform::treeLockFile(Platform::TreeWriter::User);
    ASSERT_FALSE(lockFile.isEmpty());
    const struct {
        const char* what;
        HandOver why;
    } cases[] = {
        {"another instance's job holds the lock", HandOver::AnotherRuns},
        {"a read-only TEXMFVAR without a lock", HandOver::NoLock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<OtherJob> other;
        std::optional<ReadOnlyFolder> readOnly;
        if (c.why == HandOver::AnotherRuns) {
            other.emplace(lockFile);
        } else {
            QFile::remove(lockFile);
            readOnly.emplace(Module1::texmfvar);
            if (!readOnly->made())
                continue; // nothing here keeps root from writing a folder
        }
        const QStringList before = treesListing(trees);
        ui.texts.clear();

        install(1);

        const std::string why = Module1::handOverFailure(c.why).toStdString();
        EXPECT_EQ(ui.texts.join('|').toStdString(), why);
        EXPECT_EQ(window->TextField2->text().toStdString(), why);
        EXPECT_EQ(treesListing(trees).join('\n').toStdString(), before.join('\n').toStdString());
        EXPECT_EQ(window->dropped, drops);
        EXPECT_EQ(window->Listbox7->rowCount(), drops.size());
        expectKept();
        EXPECT_EQ(Module1::tmpfolder, work);
        EXPECT_TRUE(privileged.calls.isEmpty());
    }

    ui.texts.clear();
    install(1);
    EXPECT_TRUE(QFileInfo::exists(Module1::texmfhome + "/fonts/type1/urw/kwtimes/utmr8a.pfb"))
        << ui.texts.join('|').toStdString();
    EXPECT_EQ(window->TextField2->text(), "Install finished.");
    expectReset();
}

// The tree goes from the work folder that "Make TDS" made into the tree, as
// root too: a folder that took its place since (before "Install", which then
// asks for no target, or while the overwrite list waited for the user),
// another folder or a link to one, is refused, naming it, and nothing of it
// is installed or removed.
TEST_F(InstallTree, AWorkFolderReplacedSinceMakeTdsIsNotInstalled)
{
    RecordingPrivileged privileged(true);
    const QString aside = sandbox.root() + "/aside";
    const QString target = sandbox.root() + "/target";
    // A file the tree would overwrite: the overwrite list is shown.
    sandbox.writeFile("target/fonts/tfm/urw/kwtimes/utmr8r.tfm", "old");
    const auto anotherFolder = [&](const QString& folder) {
        QDir().rename(folder, aside);
        sandbox.writeFile(QDir(sandbox.root()).relativeFilePath(folder) +
                              "/fonts/tfm/urw/kwtimes/evil.tfm",
                          "evil");
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    };
    const auto link = [&](const QString& folder) {
        QDir().rename(folder, aside);
        QFile::link(aside, folder);
    };
    const struct {
        const char* what;
        std::function<void(const QString&)> replace;
        bool duringTheList;
        QString change;
    } cases[] = {
        {"another folder before Install", anotherFolder, false,
         "another folder has taken its place"},
        {"a link before Install", link, false, "a symbolic link has taken its place"},
        {"another folder while the list waits", anotherFolder, true,
         "another folder has taken its place"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stageTimes();
        // What each case moves and removes is the work folder the staging made.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(!work.isEmpty() && QDir::isAbsolutePath(work)) << work.toStdString();
        ui.texts.clear();
        chooseLocation(-1);
        if (c.duringTheList) {
            ui.answerPath(target);
            ui.onModal([&](QDialog*) {
                c.replace(work);
                TextWindow()->PushButton1->click(); // overwrite
            });
        } else {
            c.replace(work);
        }
        const QStringList before = filesBelow(target);

        EXPECT_FALSE(window->install());

        EXPECT_EQ(ui.texts, QStringList{"The folder " + work +
                                        " is no longer the one this program made for the job: " +
                                        c.change + ". Nothing in it is run or read."});
        EXPECT_EQ(filesBelow(target), before);
        EXPECT_TRUE(QFileInfo::exists(work)) << "not removed";
        EXPECT_TRUE(privileged.calls.isEmpty());
        EXPECT_EQ(ui.pendingAnswers(), 0);
        QFile::remove(work);
        QDir(work).removeRecursively();
        QDir(aside).removeRecursively();
    }
}

// The overwrite list in the text window: "Cancel" and the close box stop with
// nothing copied, the status saying so while the box tells it, and remove
// the work folder that Make TDS made for the installation (nothing is left to
// install: "Install" is off, the drops stay for a new "Make TDS"); "OK" goes
// on. Into a chosen folder nothing is enabled; updmap's output and hidden
// top-level files of the staged tree never arrive.
TEST_F(InstallTree, OverwrittenFilesAreListedAndMustBeConfirmed)
{
    RecordingPrivileged privileged(true);
    sandbox.writeFile("target/fonts/afm/urw/kwtimes/utmr8a.afm", "old");
    sandbox.writeFile("target/fonts/tfm/urw/kwtimes/utmr8r.tfm", "old");
    const QString target = sandbox.root() + "/target";
    const QString documents = Platform::documentsFolder();
    QString stagedUpdmap;

    const struct {
        const char* what;
        std::function<void(QDialog*)> answer;
        bool installed;
    } answers[] = {
        {"Cancel", [](QDialog*) { TextWindow()->PushButton2->click(); }, false},
        {"close box", [](QDialog* dialog) { dialog->close(); }, false},
        {"OK", [](QDialog*) { TextWindow()->PushButton1->click(); }, true},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.what);
        const QStringList inDocuments =
            QDir(documents).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        stageTimes();
        stagedUpdmap = work + "/fonts/map/dvipdfmx/updmap/kanjix.map";
        QDir().mkpath(QFileInfo(stagedUpdmap).path());
        QFile(stagedUpdmap).open(QIODevice::WriteOnly);
        QFile(work + "/.hidden").open(QIODevice::WriteOnly);
        ui.texts.clear();
        ui.answerPath(target);
        QString shown;
        QString title;
        ui.onModal([&](QDialog* dialog) {
            shown = TextWindow()->TextArea1->toPlainText();
            title = dialog->windowTitle();
            EXPECT_FALSE(TextWindow()->PushButton2->isHidden());
            a.answer(dialog);
        });
        if (a.installed)
            ui.answerNo(); // keep the work folder
        QStringList statusAtMessage;
        ui.onMessage = [&](const QString&) { statusAtMessage << window->TextField2->text(); };

        install(-1);

        ui.onMessage = {};
        EXPECT_EQ(title, "The following files will be overwritten");
        EXPECT_EQ(shown, target + "/fonts/afm/urw/kwtimes/utmr8a.afm\n" + target +
                             "/fonts/tfm/urw/kwtimes/utmr8r.tfm");
        EXPECT_EQ(window->TextWindowReturn, 0);
        if (!a.installed) {
            EXPECT_EQ(ui.texts, QStringList{"No files were copied"});
            EXPECT_EQ(statusAtMessage, QStringList{"No files installed."});
            EXPECT_EQ(window->TextField2->text(), "No files installed.");
            EXPECT_EQ(filesBelow(target).size(), 2);
            EXPECT_FALSE(QFileInfo::exists(work));
            EXPECT_EQ(QDir(documents).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                      inDocuments);
            EXPECT_TRUE(Module1::tmpfolder.isEmpty());
            EXPECT_FALSE(window->PushButton7->isEnabled());
            EXPECT_TRUE(window->PushButton8->isEnabled());
            EXPECT_FALSE(window->dropped.isEmpty());
        }
    }
    EXPECT_EQ(ui.texts, QStringList{kDelete});
    EXPECT_EQ(window->TextField2->text(), "Done");
    EXPECT_EQ(ui.riskyQuestions, QStringList{kDelete});
    EXPECT_EQ(
        filesBelow(target),
        QStringList({"fonts/afm/urw/kwtimes/utmr8a.afm", "fonts/map/dvips/urw/kwtimes/kwutm.map",
                     "fonts/tfm/urw/kwtimes/utmr8r.tfm", "fonts/type1/urw/kwtimes/utmr8a.pfb"}));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(stagedUpdmap).path()));
    // Kept on No. The target lies in the work folder's file system: the
    // staged files moved there and no archive was made; the hidden top-level
    // file, which the zip transfer leaves out too, stays.
    EXPECT_EQ(filesBelow(work), QStringList{".hidden"});
    EXPECT_TRUE(privileged.calls.isEmpty());
    expectReset();

    // A second installation from the kept folder finds nothing left to move.
    Module1::tmpfolder = work;
    ui.answerPath(target);
    ui.onModal([](QDialog*) { TextWindow()->PushButton1->click(); });
    ui.answerYes();
    window->PushButton7->setEnabled(true);
    install(-1);
    EXPECT_EQ(window->TextField2->text(), "Done");
    EXPECT_FALSE(QFileInfo::exists(work));
}

// Declining to overwrite removes only a work folder that Make TDS made: a
// folder of the user's own, or one outside Documents, stays whole, and
// "Install" stays on.
TEST_F(InstallTree, DecliningToOverwriteKeepsAFolderMakeTdsDidNotMake)
{
    sandbox.writeFile("target/doc/kw/readme", "old");
    const QString target = sandbox.root() + "/target";
    chooseLocation(-1);
    for (const QString& folder :
         {Platform::documentsFolder() + "/mytree", sandbox.root() + "/tmp1234567"}) {
        SCOPED_TRACE(folder.toStdString());
        sandbox.writeFile(QDir(sandbox.root()).relativeFilePath(folder) + "/doc/kw/readme", "new");
        Module1::tmpfolder = folder;
        window->PushButton7->setEnabled(true);
        ui.texts.clear();
        ui.answerPath(target);
        ui.onModal([](QDialog*) { TextWindow()->PushButton2->click(); });

        EXPECT_FALSE(window->install());

        EXPECT_EQ(ui.texts, QStringList{"No files were copied"});
        EXPECT_EQ(filesBelow(folder), QStringList{"doc/kw/readme"});
        EXPECT_EQ(Module1::tmpfolder, folder);
        EXPECT_TRUE(window->PushButton7->isEnabled());
    }
}

// A tree moved into a chosen folder leaves the work folder with nothing but
// empty folders (those merged into the target's), or with what was never
// installed (hidden top-level files): the deletion is offered only then.
TEST_F(InstallTree, TheWorkFolderIsOfferedForDeletionOnlyWhenSomethingIsLeft)
{
    RecordingPrivileged privileged(true);
    const struct {
        const char* what;
        const char* inTarget; // "" for an empty target
        const char* left;     // a file left in the work folder, or ""
    } cases[] = {
        {"moved whole", "", ""},
        {"merged into the target's folders", "fonts/afm/urw/other.afm", ""},
        {"a hidden file left", "", ".notes"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.texts.clear();
        ui.riskyQuestions.clear();
        stageTimes();
        const QString target = sandbox.root() + "/chosen" + QString::number(n++);
        QDir().mkpath(target);
        if (*c.inTarget)
            sandbox.writeFile(QDir(sandbox.root()).relativeFilePath(target) + "/" + c.inTarget,
                              "x");
        ui.answerPath(target);
        const bool left = *c.left;
        if (left) {
            QFile(work + "/" + c.left).open(QIODevice::WriteOnly);
            ui.answerNo(); // keep it
        }

        install(-1);

        EXPECT_TRUE(QFileInfo::exists(target + "/fonts/type1/urw/kwtimes/utmr8a.pfb"));
        EXPECT_EQ(window->TextField2->text(), "Done");
        EXPECT_EQ(ui.riskyQuestions, left ? QStringList{kDelete} : QStringList());
        EXPECT_EQ(QFileInfo::exists(work), left);
        if (left)
            EXPECT_EQ(filesBelow(work), QStringList{c.left});
        EXPECT_EQ(ui.pendingAnswers(), 0);
    }
}

// Into another file system the staged tree goes by zip and unzip: the work
// folder kept on No holds the tree and its archive, and a second
// installation from it removes that archive and packs the tree anew.
TEST_F(InstallTree, AnotherFileSystemGetsTheTreeByZipAndUnzip)
{
    RecordingPrivileged privileged(true);
    const std::unique_ptr<QTemporaryDir> elsewhere = otherFileSystemFolder(sandbox.root());
    if (!elsewhere)
        GTEST_SKIP() << "no other file system in /dev/shm";
    const QString target = elsewhere->path() + "/trees/texmf";
    QDir().mkpath(target);
    stageTimes();
    const QStringList staged = filesBelow(work);

    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "deleted");
        ui.texts.clear();
        ui.answerPath(target);
        ui.onModal([](QDialog*) { TextWindow()->PushButton1->click(); }); // overwrite
        keep ? ui.answerNo() : ui.answerYes();
        Module1::tmpfolder = work;
        window->PushButton7->setEnabled(true);

        install(-1);

        EXPECT_EQ(window->TextField2->text(), "Done");
        EXPECT_EQ(filesBelow(target), staged);
        if (keep) {
            EXPECT_EQ(filesBelow(work), QStringList(staged) << stem + ".zip");
        } else {
            EXPECT_FALSE(QFileInfo::exists(work));
        }
    }
    EXPECT_TRUE(privileged.calls.isEmpty());
}

// The system tree: the unzip, mktexlsr of the tree and updmap's commands by
// preference "method" go over in one hand-over with every path quoted, chained
// so that a failure stops the rest; the user is told once that the commands go
// to the terminal, and the work folder is offered for deletion after them.
// Nothing runs here: the recorder only records.
TEST_F(InstallTree, SystemInstallHandsTheUnpackMktexlsrAndUpdmapOverAtOnce)
{
    RecordingPrivileged privileged;
    BPrefs::setValue("sudo", 1);
    BPrefs::setValue("method", 1);
    stageTimes();
    ui.answerNo();

    install(0);

    ASSERT_EQ(privileged.calls.size(), 1);
    EXPECT_TRUE(privileged.calls[0].terminal);
    const QList<Platform::Step> steps = privileged.calls[0].chain.steps();
    const QList<Platform::Step> unpack =
        Tds::rootUnpackCommand(Module1::texmflocal, heldJobFolder(work), packed()).steps();
    const QString text = privileged.calls[0].text;
    ASSERT_GE(steps.size(), unpack.size() + 2) << text.toStdString();
    EXPECT_TRUE(steps.first(unpack.size()) == unpack) << text.toStdString();
    for (const Platform::Step& step : steps.mid(1))
        EXPECT_EQ(step.join, Platform::StepJoin::OnlyAfterOk) << step.text.toStdString();
    // ls-R and the maps are rewritten whole, whatever a Stop.
    const Platform::Step mktexlsr = steps.at(unpack.size());
    EXPECT_EQ(mktexlsr.text, "/usr/bin/sudo " + shq(Platform::texProgram("mktexlsr")) + " " +
                                 shq(Module1::texmflocal));
    EXPECT_EQ(mktexlsr.rule, Platform::StopRule::RunsToEnd);
    QStringList updmapSteps;
    for (const Platform::Step& step : steps.mid(unpack.size() + 1)) {
        EXPECT_EQ(step.rule, Platform::StopRule::RunsToEnd) << step.text.toStdString();
        updmapSteps << step.text;
    }
    const QString updmap = updmapSteps.join(" && ");
    EXPECT_TRUE(updmap.contains("/usr/bin/sudo -H " + shq(Platform::texProgram("updmap-sys"))))
        << updmap.toStdString();
    EXPECT_TRUE(updmap.contains("--enable 'Map=kwutm.map'")) << updmap.toStdString();
    EXPECT_EQ(ui.texts, QStringList({"Commands are being sent to your terminal window. Your "
                                     "password may be required.",
                                     kDelete}));
    EXPECT_EQ(window->TextField2->text(), "Install finished.");
    expectReset();
}

// A system install as a user with umask 077 runs it (sudo passes the umask
// on): every font and folder it puts into TEXMFLOCAL, and the file list, is
// everyone's to read.
TEST_F(InstallTree, ASystemInstallUnderARestrictiveUmaskIsReadableByAll)
{
    RecordingPrivileged privileged(true);
    stageTimes();
    ui.answerNo(); // keep the work folder
    const mode_t old = ::umask(077);
    install(0);
    ::umask(old);

    ASSERT_EQ(privileged.calls.size(), 1);
    const QString local = Module1::texmflocal;
    ASSERT_TRUE(QFileInfo::exists(local + "/fonts/type1/urw/kwtimes/utmr8a.pfb"))
        << ui.texts.join("|").toStdString();
    QStringList unreadable;
    QDirIterator it(local, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const auto wanted = entry.isDir() ? QFile::ReadOther | QFile::ExeOther : QFile::ReadOther;
        if ((entry.permissions() & wanted) != wanted)
            unreadable << entry.filePath();
    }
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join("|").toStdString();
    EXPECT_TRUE(QFileInfo::exists(local + "/ls-R"));
}

// The archive root unpacks into the system tree is the one the program
// packed. What another process of the user put at its name while the
// password was asked (an archive of another map, a link to a file only root
// may read, a FIFO) is refused by root's own step before it reads anything:
// nothing reaches the tree, no map is enabled in updmap.cfg, nothing waits on
// the FIFO, and the box says why.
TEST_F(InstallTree, RootUnpacksOnlyTheArchiveThatWasPacked)
{
    RecordingPrivileged privileged(true);
    BPrefs::setValue("method", 2);
    const QString config = sandbox.texmfsysconfig() + "/web2c/updmap.cfg";
    const QString rootOnly = sandbox.root() + "/root-only";
    // The archive another process puts there holds a map of the family's name.
    const QByteArray decoy = testZipOfNames({"fonts/map/dvips/decoy/kwutm.map"});
    for (const ReplacementRow& row : kReplacements) {
        SCOPED_TRACE(row.what);
        stageTimes();
        const QStringList local = filesBelow(Module1::texmflocal);
        const QByteArray before = fileBytes(config);
        bool replaced = false;
        privileged.whileAuthenticating = [&] {
            replaceFile(work + "/" + stem + ".zip", row.kind, decoy, rootOnly);
            replaced = true;
        };
        ui.texts.clear();

        install(0);

        privileged.whileAuthenticating = nullptr;
        ASSERT_TRUE(replaced) << ui.texts.join("|").toStdString();
        EXPECT_EQ(filesBelow(Module1::texmflocal), local);
        EXPECT_EQ(fileBytes(config), before);
        EXPECT_EQ(ui.texts,
                  QStringList{"Nothing was installed. With administrator rights, the file " + stem +
                              ".zip of the job's folder " + work +
                              " was found changed since this program wrote it (another file, a "
                              "link or no plain file had taken its place): nothing of it was "
                              "read, and no command after that check was run."});
        EXPECT_EQ(window->TextField2->text(), "Nothing was installed.");
        expectKept();
    }
}

// An archive rewritten in place while the password was asked (the same
// inode, another tree in it, without the family's map) is the user's own
// file, and root unpacks and registers it; the check before the first enable
// then finds no map of the family in the tree and stops the chain: the box
// says which commands ran, why the rest did not and which those are, and the
// status line that the installation is incomplete, with no map enabled.
TEST_F(InstallTree, AnArchiveRewrittenInPlaceIsUnpackedAndNoMapIsEnabled)
{
    RecordingPrivileged privileged(true);
    BPrefs::setValue("method", 2);
    const QString config = sandbox.texmfsysconfig() + "/web2c/updmap.cfg";
    stageTimes();
    const QByteArray before = fileBytes(config);
    const QString archive = work + "/" + stem + ".zip";
    Platform::WrittenFile written;
    privileged.whileAuthenticating = [&] {
        written = packed();
        QFile file(archive);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray other = testZipOfNames({"fonts/type1/kw/other/kwother.pfb"});
        ASSERT_EQ(file.write(other), other.size());
    };

    install(0);

    privileged.whileAuthenticating = nullptr;
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(archive).constData(), &status), 0);
    ASSERT_NE(written.inode, 0u) << ui.texts.join("|").toStdString();
    ASSERT_EQ(quint64(status.st_ino), written.inode); // rewritten, not replaced
    const QString local = Module1::texmflocal;
    EXPECT_TRUE(QFileInfo::exists(local + "/fonts/type1/kw/other/kwother.pfb"));
    EXPECT_TRUE(fileBytes(local + "/ls-R").contains("kwother.pfb"));
    EXPECT_EQ(fileBytes(config), before);
    ASSERT_EQ(privileged.calls.size(), 1);
    const QStringList texts = privileged.calls[0].chain.texts();
    // The unpack (three steps), mktexlsr of the tree, the method's mktexlsr
    // and synchronisation ran; the enable and the run that makes the maps
    // did not.
    ASSERT_EQ(texts.size(), 8) << texts.join('\n').toStdString();
    ASSERT_TRUE(texts[6].endsWith("--enable 'Map=kwutm.map'")) << texts[6].toStdString();
    EXPECT_EQ(ui.texts.join("|").toStdString(),
              QString("The commands run with administrator rights ended with status 92; the "
                      "installation is incomplete. These commands ran:\n" +
                      texts.first(6).join('\n') + "\nThe map kwutm.map was not found in " + local +
                      " once the files had been put there: no map was enabled.\nThat "
                      "check stopped these commands:\n" +
                      texts.sliced(6).join('\n'))
                  .toStdString());
    EXPECT_EQ(window->TextField2->text().toStdString(),
              "Installation incomplete: no map is enabled.");
    expectKept();
}

// The work folder root unpacks from is the one "Make TDS" made: another
// folder put in its place while the password was asked, holding the same
// archive, is refused by root's own step, and the box gives root's reason
// instead of every command of the chain.
TEST_F(InstallTree, RootRefusesASwappedWorkFolderAndTheBoxSaysWhy)
{
    RecordingPrivileged privileged(true);
    BPrefs::setValue("method", 2);
    const QString config = sandbox.texmfsysconfig() + "/web2c/updmap.cfg";
    stageTimes();
    const QStringList local = filesBelow(Module1::texmflocal);
    const QByteArray before = fileBytes(config);
    bool swapped = false;
    privileged.whileAuthenticating = [&] {
        ASSERT_TRUE(QDir().rename(work, work + "-made"));
        ASSERT_TRUE(QDir().mkdir(work));
        ASSERT_EQ(::chmod(QFile::encodeName(work).constData(), 0700), 0);
        ASSERT_TRUE(QFile::copy(work + "-made/" + stem + ".zip", work + "/" + stem + ".zip"));
        swapped = true;
    };

    install(0);

    privileged.whileAuthenticating = nullptr;
    ASSERT_TRUE(swapped) << ui.texts.join("|").toStdString();
    EXPECT_EQ(filesBelow(Module1::texmflocal), local);
    EXPECT_EQ(fileBytes(config), before);
    EXPECT_EQ(ui.texts,
              QStringList{"Nothing was installed. With administrator rights, the job's folder " +
                          work +
                          " was found changed since this program made it (another folder, a "
                          "link or a "
                          "folder in other hands had taken its place): nothing in it was run or "
                          "read, and no command after that check was run."});
    EXPECT_EQ(window->TextField2->text(), "Nothing was installed.");
}

// A privileged unpack that did not run stops the installation like a failed
// one: no map is enabled, no deletion offered, the drops and the work folder
// stay. The user is told why the commands did not run (rights refused, the
// authentication dismissed, another job that writes the system trees), not
// that unzip failed, and the status line says the same: nothing was
// installed, so none is called incomplete.
TEST_F(InstallTree, AFailedPrivilegedUnpackStopsTheInstallation)
{
    stageTimes();
    for (const HandOver outcome :
         {HandOver::Dismissed, HandOver::Refused, HandOver::AnotherRuns, HandOver::NoLock}) {
        SCOPED_TRACE(int(outcome));
        RecordingPrivileged privileged(true);
        privileged.outcome = outcome;
        ui.texts.clear();

        install(0);

        ASSERT_EQ(privileged.calls.size(), 1);
        EXPECT_EQ(ui.texts, QStringList{Module1::handOverFailure(outcome)});
        EXPECT_EQ(window->TextField2->text().toStdString(),
                  Module1::handOverFailure(outcome).toStdString());
        expectKept();
    }
}

// A privileged chain that ran and failed (its unzip, here) stops there: the
// status and the lines are told, no deletion offered, the drops and the work
// folder stay. Nothing reached the tree, and the status line says so.
TEST_F(InstallTree, AFailedPrivilegedUnzipStopsTheInstallation)
{
    RecordingPrivileged privileged(true);
    const QString gone = sandbox.root() + "/no/such/tree";
    Module1::texmflocal = gone;
    stageTimes();

    install(0);

    ASSERT_EQ(privileged.calls.size(), 1);
    ASSERT_EQ(ui.texts.size(), 1) << ui.texts.join("|").toStdString();
    EXPECT_TRUE(ui.texts[0].startsWith("The commands run with administrator rights ended with "
                                       "status 2; the installation is incomplete:\ncd " +
                                       shq(gone) + " && "))
        << ui.texts[0].toStdString();
    EXPECT_EQ(window->TextField2->text(), "Nothing was installed.");
    expectKept();
}

// The family is in the local tree, and updmap-sys --enable wrote its map
// line into updmap.cfg, but the run that makes the font maps failed: the
// status says that updmap.cfg enables the map, not that none is enabled.
TEST_F(InstallTree, AnUpdmapThatFailsAfterEnablingTheMapIsToldAsIt)
{
    RecordingPrivileged privileged(true);
    BPrefs::setValue("method", 1);
    stageTimes();
    // The bare run that makes the maps fails; the others run on.
    const TexProgramStandIn updmap(
        sandbox.root() + "/bin/failing", "updmap-sys",
        "[ $# -eq 0 ] && { echo 'the maps could not be made' >&2; exit 1; }\nexec " +
            shq(Platform::texProgram("updmap-sys")).toLocal8Bit() + " \"$@\"\n");

    install(0);

    ASSERT_EQ(privileged.calls.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(Module1::texmflocal + "/fonts/type1/urw/kwtimes/utmr8a.pfb"));
    QFile config(Module1::texmfsysconfig + "/web2c/updmap.cfg");
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_TRUE(config.readAll().contains("Map kwutm.map"));
    EXPECT_EQ(window->TextField2->text().toStdString(),
              "Installation incomplete: updmap.cfg enables kwutm.map, but the font maps were "
              "not made anew.");
    expectKept();
}

// A tree without font material goes to the local tree like any other, never
// into the distribution's: the user is told so instead of being asked, and
// its maps are still enabled by the system method.
TEST_F(InstallTree, ANonFontTreeGoesToTheLocalTreeAndTheUserIsTold)
{
    RecordingPrivileged privileged;
    stage({sandbox.writeFile("drops/README.kw", "x")});
    ASSERT_TRUE(window->NotFontTDS);
    ui.answerNo(); // keep the work folder

    install(0);

    EXPECT_EQ(ui.texts, QStringList({notFontMessage(sandbox.texmflocal()), kDelete}));
    EXPECT_EQ(ui.riskyQuestions, QStringList{kDelete});
    EXPECT_EQ(ui.pendingAnswers(), 0);
    ASSERT_EQ(privileged.calls.size(), 1);
    const QString text = privileged.calls[0].text;
    const Platform::Chain unpack = Module1::stripSudo(
        Tds::rootUnpackCommand(Module1::texmflocal, heldJobFolder(work), packed()));
    EXPECT_TRUE(text.startsWith(unpack.texts().join('\t') + '\t' +
                                shq(Platform::texProgram("mktexlsr")) + " " +
                                shq(Module1::texmflocal) + '\t'))
        << text.toStdString();
    EXPECT_FALSE(text.contains(Module1::texmfdist)) << text.toStdString();
    EXPECT_EQ(window->TextField2->text(), "Install finished.");
}

// After a system install, personal master maps (an earlier updmap-user run)
// hide the system's: the user is told so only when the install enabled a map,
// never after a tree that brought none.
TEST_F(InstallTree, HiddenSystemMapsAreToldOnlyAfterAMapWasEnabled)
{
    BPrefs::setValue("method", 1);
    BPrefs::setValue("sudo", 1);
    sandbox.writeFile(QDir(sandbox.root()).relativeFilePath(Module1::texmfvar) +
                          "/fonts/map/pdftex/updmap/pdftex.map",
                      "% made by updmap-user\n");
    const struct {
        const char* what;
        bool withMap;
    } cases[] = {{"a style file alone", false}, {"a family with its map", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingPrivileged privileged;
        if (c.withMap)
            stageTimes();
        else
            stage({sandbox.writeFile("drops/kwfam.sty", "\\ProvidesPackage{kwfam}\n")});
        ui.texts.clear();
        ui.answerNo(); // keep the work folder

        install(0);

        ASSERT_EQ(privileged.calls.size(), 1);
        EXPECT_EQ(ui.texts.filter("which hide the system's").size(), c.withMap ? 1 : 0)
            << ui.texts.join("|").toStdString();
        EXPECT_EQ(window->TextField2->text().toStdString(),
                  c.withMap ? "Installed, but hidden by your personal font maps: run updmap-user."
                            : "Install finished.");
        EXPECT_EQ(ui.pendingAnswers(), 0);
    }
}

// The impermanent tree gets no map enabling; "Test installation" shows when
// the tree brought maps. The moved tree leaves nothing to ask about.
TEST_F(InstallTree, TheImpermanentTreeEnablesNothingAndOffersTheTest)
{
    RecordingPrivileged privileged(true);
    stageTimes();

    install(3);

    EXPECT_TRUE(ui.riskyQuestions.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(work));

    EXPECT_TRUE(QFileInfo::exists(Module1::texmfvar + "/fonts/map/dvips/urw/kwtimes/kwutm.map"));
    EXPECT_TRUE(privileged.calls.isEmpty());
    EXPECT_FALSE(window->PushButton11->isHidden());
    EXPECT_EQ(window->TextField2->text(), "Done");
}

// Only a folder "tmp" + seven digits directly in Documents is deleted; any
// other work folder is kept and named. A hidden top-level file, which is
// never installed, stays behind, so the deletion is offered.
TEST_F(InstallTree, OnlyAWorkFolderInDocumentsIsDeleted)
{
    const QString documents = Platform::documentsFolder();
    chooseLocation(-1);
    int n = 0;
    for (const QString& folder :
         {documents + "/mytree", sandbox.root() + "/tmp1234567", documents + "/tmp123456"}) {
        SCOPED_TRACE(folder.toStdString());
        ui.texts.clear();
        QDir().mkpath(folder + "/doc/kw");
        QFile(folder + "/doc/kw/readme").open(QIODevice::WriteOnly);
        QFile(folder + "/.kept").open(QIODevice::WriteOnly);
        Module1::tmpfolder = folder;
        const QString target = sandbox.root() + "/other" + QString::number(n++);
        QDir().mkpath(target);
        ui.answerPath(target);
        ui.answerYes();

        EXPECT_TRUE(window->install());

        EXPECT_EQ(ui.texts, QStringList({kDelete, "The temporary TDS folder " + folder +
                                                      " was not deleted."}));
        EXPECT_TRUE(QFileInfo(folder).isDir()); // kept; its tree moved to the target
        EXPECT_TRUE(QFileInfo::exists(target + "/doc/kw/readme"));
    }
}

TEST_F(InstallTree, WithoutAWorkFolderThereIsNothingToInstall)
{
    Module1::tmpfolder = sandbox.root() + "/gone";
    EXPECT_FALSE(window->install());
    EXPECT_EQ(ui.texts, QStringList{"There is no TDS folder to install"});
}

// A Stop during an installation from the Install tab ends it whole and is
// told as it ended: the report names the family, not the work folder; into a
// folder of the user's it claims no registration; once the files were in
// their place the status says it stopped there and the work folder is kept
// without a question; before, nothing is installed and the status says so.
TEST_F(InstallTree, AStoppedInstallIsToldByTheFamilyAndWhereItEnded)
{
    if (!HeldCommand::available())
        GTEST_SKIP() << "needs root to hold a command by a stand-in";
    const std::unique_ptr<QTemporaryDir> elsewhere = otherFileSystemFolder(sandbox.root());
    const struct {
        const char* name;
        int location;        // -1: a folder of the user's in another file system
        const char* program; // held, with word, as the Stop comes
        const char* word;
        bool placed;
    } cases[] = {
        {"a folder of the user's, during the unzip", -1, "/usr/bin/unzip", "-qq", false},
        {"a folder of the user's, during the rename", -1, "/usr/bin/find", "-fT", true},
        {"the system tree, during the unzip", 0, "/usr/bin/unzip", "-qq", false},
        {"the system tree, during the rename", 0, "/usr/bin/find", "-fT", true},
    };
    BPrefs::setValue("method", 2);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.location < 0 && !elsewhere)
            continue; // no other file system in /dev/shm: the tree would be moved
        RecordingPrivileged privileged(true);
        QDir(sandbox.root() + "/drops").removeRecursively();
        stageTimes({sandbox.writeFile("drops/kwbig.pfb", "a font of its own"),
                    sandbox.writeFile("drops/kwt0.tfm", "tfm")});
        const QString target = c.location < 0 ? elsewhere->path() + "/trees/" + QString::number(++n)
                                              : Module1::texmflocal;
        QDir().mkpath(target);
        if (c.location < 0)
            ui.answerPath(target);
        ui.texts.clear();
        const HeldCommand command(sandbox.root() + "/held" + QString::number(&c - cases), c.program,
                                  {target, c.word});
        const StopWhileHeld stop(command, c.word);

        install(c.location);

        ASSERT_TRUE(command.held());
        const Module1::Registration registration =
            c.location == 0 ? Module1::Registration::LsRAndFontMaps : Module1::Registration::None;
        EXPECT_TRUE(ui.texts.join('\n').contains(Module1::stoppedInstallReport(
            "the family kwtimes in " + target, c.placed, registration)))
            << ui.texts.join("|").toStdString();
        for (const QString& text : ui.texts)
            EXPECT_FALSE(text.contains("the tree of")) << text.toStdString();
        EXPECT_EQ(window->TextField2->text(), c.placed
                                                  ? "Stopped once the files were in their place."
                                                  : "Stopped: nothing was installed.");
        EXPECT_FALSE(ui.riskyQuestions.contains(kDelete));
        EXPECT_EQ(ui.pendingAnswers(), 0);
        EXPECT_TRUE(QFileInfo(work).isDir());
        EXPECT_EQ(QFileInfo::exists(target + "/fonts/type1/urw/kwtimes/utmr8a.pfb"), c.placed);
        EXPECT_EQ(QFileInfo::exists(target + "/fonts/type1/urw/kwtimes/kwbig.pfb"), c.placed);
        EXPECT_FALSE(QFileInfo::exists(target + "/.kernwick-incoming"));
        if (!c.placed)
            expectKept();
    }
}

// The personal install moves the family into TEXMFHOME itself, then hands its
// map steps to the terminal: a terminal closed during the synchronisation lets
// the steps after it run all the same, so the map is enabled, and the user is
// told that the family is in its place, by its name, registered by its font
// maps: nothing rebuilds an ls-R of that tree, and no text names one.
TEST_F(InstallTree, AClosedTerminalDuringThePersonalMapStepsStillEnablesTheMap)
{
    installClosingTheTerminalDuringTheSync(false);
    const QString told = "Stopped once the files were in their place: the family kwtimes in " +
                         Module1::texmfhome +
                         " is installed, and its registration (font maps) ran to its end.";
    EXPECT_TRUE(ui.texts.contains(told)) << ui.texts.join('|').toStdString();
    // The report's own lines; what updmap wrote after the window had gone
    // follows them, as updmap wrote it.
    for (const QString& text : ui.texts) {
        const QString report = text.section("The last lines the commands wrote:", 0, 0);
        EXPECT_FALSE(report.contains("ls-R") || report.contains("mktexlsr")) << text.toStdString();
    }
    EXPECT_TRUE(ui.texts.join('|').contains("The last lines the commands wrote:\n"))
        << ui.texts.join('|').toStdString();
    EXPECT_EQ(window->TextField2->text().toStdString(),
              "Stopped once the files were in their place.");
    QFile config(TexSandbox::kpsewhich({"-var-value=TEXMFCONFIG"}) + "/web2c/updmap.cfg");
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_TRUE(config.readAll().contains("Map kwutm.map"));
}

// Map steps that ran to their end after a stop and failed are told as their
// failure only, never as a stop that registered the family.
TEST_F(InstallTree, MapStepsThatFailAfterAClosedTerminalAreToldOnlyAsAFailure)
{
    installClosingTheTerminalDuringTheSync(true);
    EXPECT_TRUE(window->TextField2->text().startsWith("updmap failed (status "))
        << window->TextField2->text().toStdString() << "|" << ui.texts.join('|').toStdString();
    EXPECT_FALSE(ui.texts.join('|').contains("Stopped")) << ui.texts.join('|').toStdString();
}

// What a stop's report names: a dropped folder or archive by its name, loose
// files by the family they were sorted into.
TEST(TdsInstallName, TheDroppedItemOrTheFamily)
{
    QTemporaryDir drops;
    const QString folder = drops.filePath("kwtree");
    QDir().mkpath(folder);
    const struct {
        QStringList dropped;
        QString family;
        QString name;
    } cases[] = {
        {{drops.filePath("kwtimes.zip")}, "kw times", "the dropped kwtimes.zip"},
        {{folder}, "kwtimes", "the dropped kwtree"},
        {{drops.filePath("a.pfb")}, "kw times", "the family kwtimes"},
        {{drops.filePath("a.pfb"), drops.filePath("b.zip")}, "kwtimes", "the family kwtimes"},
        {{}, "kwtimes", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TdsInstall::installedName(c.dropped, c.family).toStdString(),
                  c.name.toStdString());
}

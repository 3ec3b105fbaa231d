// The "updmap diffs" and "Apply diffs" tabs in the TeX sandbox, with the
// program started for real: the comparison against the distribution's
// updmap.cfg, "Save" with its difference files and command chain, and "Apply",
// which records the differences in the local tree's updmap.cfg.
#include "core/bprefs.h"
#include "core/module1.h"
#include "core/shell.h"
#include "mainwindow/window1.h"
#include "maps/mapdiffs.h"
#include "maps/updmapchoiceswin.h"
#include "platform/folderaccess.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "tests/app/appreset.h"
#include "tests/kit/busystop.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/startedprogram.h"
#include "tests/kit/texsandbox.h"
#include "tests/kit/umask.h"
#include "tests/maps/filecontents.h"
#include "tests/maps/maptestfiles.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSent = "Commands are being sent to your terminal window. Your password may be "
                      "required.";
const QString kApply = "Apply these to modify the active updmap.cfg?";

class DiffTabs : public ::testing::Test {
protected:
    void SetUp() override { resetApplication(); }
    void TearDown() override
    {
        resetApplication();
        BPrefs::resetForTesting();
    }

    // Starts the program; every command text then goes to the recorded
    // terminal, so nothing runs unless the test lets it.
    void start()
    {
        startProgram(ui);
        window = Window1();
        BPrefs::setValue("sudo", 1);
    }

    // The map lines of the distribution's updmap.cfg, in file order.
    static QStringList distributionMaps()
    {
        const QString main = TexSandbox::kpsewhich({"-var-value=TEXMFMAIN"});
        QStringList maps;
        for (const QString& line : MapDiffs::fileText(main + "/web2c/updmap.cfg").split('\n'))
            if (MapDiffs::isMapLine(line))
                maps << line;
        return maps;
    }

    // A copy that disables the first distribution line, leaves out the
    // second, has the third in other letters, the fourth with a trailing blank,
    // repeats the rest, and adds lines of its own: one twice, one beginning with
    // a small "m". Its differences are what updmap reads from it: the disabled
    // line and the map added (once); what it leaves out or repeats, and what
    // updmap does not read as a map line, is none.
    struct Copy {
        QByteArray text;
        QStringList deletions, additions; // as the tab shows them
    };
    static Copy changedCopy()
    {
        const QStringList dist = distributionMaps();
        EXPECT_GE(dist.size(), 5);
        Copy copy;
        copy.text = "# mine\nLW35 URWkb\n#! " + dist[0].toUtf8() + "\n" +
                    dist[2].toUpper().toUtf8() + "\n" + dist[3].toUtf8() +
                    " \nMap kwextra.map\nMap kwextra.map\n" + "mixedMap kwmixed.map\n";
        for (qsizetype i = 4; i < dist.size(); ++i)
            copy.text += dist[i].toUtf8() + "\n";
        copy.deletions = QStringList{dist[0]};
        copy.additions = QStringList{"Map kwextra.map"};
        return copy;
    }

    // The lines an area shows, empty ones left out.
    static QStringList shown(const QPlainTextEdit* area)
    {
        QStringList lines = MapDiffs::areaLines(area->toPlainText());
        lines.removeAll(QString());
        return lines;
    }

    static QByteArray fileOf(const QStringList& lines)
    {
        return (lines.join('\n') + '\n').toUtf8();
    }

    static QString updmapSys() { return shq(Platform::texProgram("updmap-sys")); }

    QString home(const QString& name) const { return sandbox.home() + "/" + name; }

    QStringList texts() const { return ui.texts; }

    // The question before the entries are recorded names the file they go to.
    QString recordQuestion() const
    {
        return "Save this data to " + sandbox.texmflocal() + "/web2c/updmap.cfg?";
    }

    TexSandbox sandbox;
    ScriptedUi ui;
    RecordingPrivileged privileged;
    class Window1* window = nullptr;
};

} // namespace

TEST_F(DiffTabs, ComparisonFillsBothTabsAndSaveWithoutEditsRunsNothing)
{
    const Copy copy = changedCopy();
    writeFile(TexSandbox::kpsewhich({"-var-value=TEXMFCONFIG"}) + "/web2c/updmap.cfg", copy.text);
    const QByteArray oldDisable = "Map old.map\r\nkept byte for byte";
    writeFile(home("disable.txt"), oldDisable);
    start();

    // The personal copy is preselected and compared.
    ASSERT_TRUE(window->RadioButton1[1]->isChecked());
    EXPECT_EQ(Module1::main_user, copy.deletions);
    EXPECT_EQ(Module1::user_main, copy.additions);
    EXPECT_EQ(shown(window->TextArea1), copy.deletions);
    EXPECT_EQ(shown(window->TextArea2), copy.additions);
    EXPECT_EQ(shown(window->TextArea3), QStringList({"Map old.map", "kept byte for byte"}));
    EXPECT_TRUE(shown(window->TextArea4).isEmpty());
    EXPECT_FALSE(window->dirty1 || window->dirty2);

    // No edits: the existing file is kept on No, the missing one is written
    // without a question, and nothing runs.
    ui.answerNo();
    window->PushButton3->click();
    EXPECT_EQ(texts(), QStringList{"Overwrite existing file ~/disable.txt?"});
    EXPECT_EQ(fileContents(home("disable.txt")), oldDisable);
    EXPECT_EQ(fileContents(home("enable.txt")), fileOf(copy.additions));
    EXPECT_EQ(shown(window->TextArea4), copy.additions);
    EXPECT_TRUE(privileged.calls.isEmpty());

    // Yes to both questions replaces both files.
    ui.texts.clear();
    ui.answerYes();
    ui.answerYes();
    window->PushButton3->click();
    EXPECT_EQ(texts(), QStringList({"Overwrite existing file ~/disable.txt?",
                                    "Overwrite existing file ~/enable.txt?"}));
    EXPECT_EQ(ui.riskyQuestions.size(), 3); // every overwrite defaults to No
    EXPECT_EQ(fileContents(home("disable.txt")), fileOf(copy.deletions));
    EXPECT_EQ(shown(window->TextArea3), copy.deletions);
    EXPECT_TRUE(privileged.calls.isEmpty());
    EXPECT_EQ(ui.pendingAnswers(), 0);

    // Options changed in the dialog: "Save" writes them and hands over the
    // first commands and the final run alone, for the personal copy.
    window->PushButton12->click();
    class updmapchoicesWin* dialog = updmapchoicesWin();
    dialog->RadioButton1[0]->click(); // LW35 URW; the copy holds the key
    dialog->PushButton2->click();
    ASSERT_TRUE(window->updmapcchanged);
    ui.texts.clear();
    ui.answerYes();
    ui.answerYes();
    ui.answerNo(); // the refresh's options check: LW35 is no longer URWkb
    window->PushButton3->click();
    const QString user = shq(Platform::texProgram("updmap-user"));
    ASSERT_EQ(privileged.calls.size(), 1);
    EXPECT_EQ(privileged.calls[0].chain.texts(),
              QStringList({"echo y | " + user + " --nohash --nomkmap --syncwithtrees", user}));
    EXPECT_FALSE(window->updmapcchanged);
    EXPECT_EQ(ui.pendingAnswers(), 0);
}

// Difference files set in Preferences to a folder shared as /tmp is, where
// another user put links at their names: root writes nothing through them
// (no file of that user's choosing is made, the file a link leads to stays
// as it was), and the text says why and where another path is chosen.
TEST_F(DiffTabs, ADifferenceFileIsNeverWrittenThroughAnotherUsersLink)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the links are another user's, made as root";
    const QString shared = home("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    ASSERT_TRUE(QDir().mkpath(home("etc")));
    const QString made = home("etc/nologin");
    const QString kept = home("etc/shadow");
    writeFile(kept, "root:*:1:0\n");
    const auto plantLink = [](const QString& target, const QString& link) {
        ASSERT_TRUE(QFile::link(target, link));
        ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 65533, 65533), 0);
    };
    plantLink(made, shared + "/enable.txt");
    plantLink(kept, shared + "/disable.txt");
    start();
    BPrefs::setValue("disablefile", shared + "/disable.txt");
    BPrefs::setValue("enablefile", shared + "/enable.txt");

    // Refused before "Overwrite existing file ...?" is asked of the link to
    // a file, which reads as an existing file.
    window->PushButton3->click();
    const auto refusal = [&](const QString& name) {
        return "The file " + shared + "/" + name +
               " could not be written: users other than its owner may write to its folder " +
               shared +
               ", so another user could have put a link or a file of their own in its place: "
               "nothing is written there.\n\n" +
               Platform::unsafeFolderText(shared) +
               "\n\nIts path is the one set in Preferences: choose another there, in a folder "
               "only you may write to.";
    };
    EXPECT_EQ(texts(), QStringList({refusal("disable.txt"), refusal("enable.txt")}));
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_EQ(fileContents(kept), "root:*:1:0\n");
    EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                     QDir::NoDotAndDotDot),
              QStringList({"disable.txt", "enable.txt"}));
}

// The example of five commands: "System" with method 1, one entry taken out
// of the deletions and one map line typed into them. A difference file that
// cannot be written is named; the other file and the commands go on.
TEST_F(DiffTabs, EditsOfTheSystemCopyGiveTheFiveCommands)
{
    const QStringList dist = distributionMaps();
    // The form a change through updmap-sys leaves: only the changes.
    const QByteArray system =
        "LW35 URWkb\n#! " + dist[0].toUtf8() + "\n#! " + dist[1].toUtf8() + "\n";
    writeFile(sandbox.texmfsysconfig() + "/web2c/updmap.cfg", system);
    start();
    BPrefs::setValue("method", 1);
    BPrefs::setValue("disablefile", "~/missing/disable.txt");
    window->RadioButton1[0]->setChecked(true);
    QStringList deletions{dist[0], dist[1]};
    deletions.sort();
    ASSERT_EQ(shown(window->TextArea1), deletions);

    const QString taken = deletions.takeFirst();
    window->TextArea1->setPlainText(
        (deletions + QStringList{"Map kwnew.map", "# note"}).join('\r'));
    window->PushButton3->click();

    EXPECT_TRUE(texts().value(0).startsWith("The file " + home("missing/disable.txt") +
                                            " could not be written: "))
        << texts().join("\n").toStdString();
    EXPECT_EQ(texts().value(1), kSent);
    EXPECT_EQ(fileContents(home("enable.txt")), "");
    const QString sys = "/usr/bin/sudo -H " + updmapSys() + " ";
    const QString takenName = taken.mid(taken.lastIndexOf(' ') + 1);
    ASSERT_EQ(privileged.calls.size(), 1);
    const Platform::Chain& chain = privileged.calls[0].chain;
    EXPECT_EQ(chain.texts(),
              QStringList({"/usr/bin/sudo " + shq(Platform::texProgram("mktexlsr")),
                           "echo y | " + sys.chopped(1) + " --nohash --nomkmap --syncwithtrees",
                           sys + " --nohash --nomkmap --disable 'kwnew.map'",
                           sys + " --nohash --nomkmap --enable " +
                               taken.left(taken.lastIndexOf(' ')) + " " + shq(takenName),
                           sys}));
    // Each rewrites what TeX reads: it runs to its end; a failure stops the rest.
    for (const Platform::Step& step : chain.steps()) {
        EXPECT_EQ(step.rule, Platform::StopRule::RunsToEnd) << step.text.toStdString();
        if (&step != &chain.steps().first())
            EXPECT_EQ(step.join, Platform::StepJoin::OnlyAfterOk) << step.text.toStdString();
    }
}

// Options and map edits saved together go over in one hand-over that runs
// updmap once: the options are set without making maps, the chain's last
// command makes them.
TEST_F(DiffTabs, OneSaveRunsUpdmapOnce)
{
    const QStringList dist = distributionMaps();
    writeFile(sandbox.texmfsysconfig() + "/web2c/updmap.cfg",
              "LW35 URWkb\n#! " + dist[0].toUtf8() + "\n");
    start();
    BPrefs::setValue("method", 1);
    window->RadioButton1[0]->setChecked(true);
    ASSERT_EQ(shown(window->TextArea1), QStringList{dist[0]});
    window->PushButton12->click();
    class updmapchoicesWin* dialog = updmapchoicesWin();
    dialog->CheckBox1[2]->click(); // pdftexDownloadBase14, which the copy lacks
    dialog->PushButton2->click();
    ASSERT_TRUE(window->updmapcchanged);
    window->TextArea1->setPlainText(""); // enable the disabled map again
    ui.texts.clear();

    window->PushButton3->click();

    // The recorded terminal runs nothing, so the option is not there afterwards.
    EXPECT_EQ(texts(), QStringList({kSent, "updmap-sys did not set these options: "
                                           "pdftexDownloadBase14"}));
    ASSERT_EQ(privileged.calls.size(), 1);
    const QString sys = "/usr/bin/sudo -H " + updmapSys();
    const QString name = dist[0].mid(dist[0].lastIndexOf(' ') + 1);
    const Platform::Chain& chain = privileged.calls[0].chain;
    const QStringList steps = chain.texts();
    // The rewritten copy is put back first, then the rest.
    ASSERT_EQ(steps.size(), 6) << privileged.calls[0].text.toStdString();
    EXPECT_TRUE(steps[0].startsWith("/usr/bin/sudo /bin/sh -c ") &&
                steps[0].contains("/usr/bin/install -m u=rw,go=r -T -- "))
        << steps[0].toStdString();
    EXPECT_EQ(steps.mid(1),
              QStringList({sys + " --nohash --nomkmap --setoption 'pdftexDownloadBase14=false'",
                           "/usr/bin/sudo " + shq(Platform::texProgram("mktexlsr")),
                           "echo y | " + sys + " --nohash --nomkmap --syncwithtrees",
                           sys + "  --nohash --nomkmap --enable " +
                               dist[0].left(dist[0].lastIndexOf(' ')) + " " + shq(name),
                           sys + " "}));
    // Every step rewrites what TeX reads and follows only a step that succeeded.
    for (const Platform::Step& step : chain.steps()) {
        EXPECT_EQ(step.rule, Platform::StopRule::RunsToEnd) << step.text.toStdString();
        if (&step != &chain.steps().first())
            EXPECT_EQ(step.join, Platform::StepJoin::OnlyAfterOk) << step.text.toStdString();
    }
    EXPECT_FALSE(window->updmapcchanged);
}

// Lines from a difference file that may come from another machine: a line
// with shell syntax in its name and one without a name are refused and
// named; a line ending in CR LF is used. Nothing else reaches the runner.
TEST_F(DiffTabs, LinesThatAreNotPlainMapEntriesReachNoCommand)
{
    writeFile(TexSandbox::kpsewhich({"-var-value=TEXMFCONFIG"}) + "/web2c/updmap.cfg",
              changedCopy().text);
    writeFile(home("disable.txt"), "Map x;rm -rf ~.map\nMap \n");
    writeFile(home("enable.txt"), "MixedMap kwok.map\r\n");
    start();
    BPrefs::setValue("method", 2);
    const QString refusedName = "The line \"Map x;rm -rf ~.map\" is not a map entry with a plain "
                                "map file name; it is left out.";
    const QString refusedEmpty =
        "The line \"Map \" is not a map entry with a plain map file name; it is left out.";
    const QString sys = "/usr/bin/sudo " + updmapSys() + " ";
    const QString chain = "/usr/bin/sudo " + shq(Platform::texProgram("mktexlsr")) + "\t" +
                          "echo y | " + sys.chopped(1) + " --nohash --nomkmap --syncwithtrees\t" +
                          sys + " --nohash --nomkmap --enable 'MixedMap=kwok.map'\t" + sys;

    // An administrator is asked about the local configuration first.
    ui.answerNo();
    ui.answerYes();
    window->PushButton9->click();
    EXPECT_EQ(texts(), QStringList({refusedName, refusedEmpty, recordQuestion(), kApply, kSent}));
    ASSERT_EQ(privileged.calls.size(), 1);
    EXPECT_EQ(privileged.calls[0].text, chain);

    // Anybody else only about the active updmap.cfg.
    Module1::isadmin = false;
    privileged.calls.clear();
    ui.texts.clear();
    ui.answerYes();
    window->PushButton9->click();
    EXPECT_EQ(texts(), QStringList({refusedName, refusedEmpty, kApply, kSent}));
    ASSERT_EQ(privileged.calls.size(), 1);
    EXPECT_EQ(privileged.calls[0].text, chain);

    // A hostile line typed into the additions on the other tab is refused too.
    privileged.calls.clear();
    ui.texts.clear();
    window->TextArea2->setPlainText(
        (Module1::user_main + QStringList{"Map y;touch PWNED.map"}).join('\r'));
    ui.answerYes();
    ui.answerYes();
    window->PushButton3->click();
    EXPECT_EQ(texts().mid(2), QStringList{"The line \"Map y;touch PWNED.map\" is not a map entry "
                                          "with a plain map file name; it is left out."});
    EXPECT_TRUE(privileged.calls.isEmpty());
}

// With the real updmap-sys: "Apply" records one disable and one enable in the
// local tree's updmap.cfg, keeping its option lines, and updmap-sys then reads
// them from there.
TEST_F(DiffTabs, ApplyRecordsTheEntriesInTheLocalTreesUpdmapCfg)
{
    privileged.runCommands = true;
    const QString web2c = sandbox.texmflocal() + "/web2c";
    writeFile(web2c + "/updmap.cfg",
              "# local\nLW35 URWkb\nMap old.map\n\npdftexDownloadBase14 true\n");
    start();
    BPrefs::setValue("sudo", 0);
    window->TextArea3->setPlainText("Map lm.map");
    window->TextArea4->setPlainText("# note\rMap kwy.map");

    ui.answerYes();
    ui.answerNo(); // the chain would rebuild the machine's ls-R files
    window->PushButton9->click();

    EXPECT_EQ(texts(), QStringList({recordQuestion(), kApply}));
    EXPECT_EQ(fileContents(web2c + "/updmap.cfg"),
              "LW35 URWkb\npdftexDownloadBase14 true\n#! Map lm.map\nMap kwy.map\n");
    EXPECT_FALSE(QFileInfo::exists(web2c + "/updmap-local.cfg"));
    EXPECT_TRUE(QDir(sandbox.documents())
                    .entryList({"tmp*"}, QDir::AllEntries | QDir::NoDotAndDotDot)
                    .isEmpty());
    const QString listing = QString::fromUtf8(
        Platform::runProgram(Platform::texProgram("updmap-sys"), {"--listmaps"}, {}, -1).output);
    EXPECT_TRUE(listing.contains("Map\tlm.map\tdisabled\t" + web2c + "/updmap.cfg"))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains("Map\tkwy.map\tenabled\t" + web2c + "/updmap.cfg"))
        << listing.toStdString();

    // Before there is a local updmap.cfg, the option lines come from the
    // updmap-local.cfg of older releases, which stays as it was.
    QFile::remove(web2c + "/updmap.cfg");
    writeFile(web2c + "/updmap-local.cfg", "dvipsPreferOutline false\nMap q.map\n");
    ui.texts.clear();
    ui.answerYes();
    ui.answerNo();
    {
        const Umask restrictive(077);
        window->PushButton9->click();
    }
    EXPECT_EQ(fileContents(web2c + "/updmap.cfg"),
              "dvipsPreferOutline false\n#! Map lm.map\nMap kwy.map\n");
    // A new file is readable by all, whatever the umask of the commands.
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(web2c + "/updmap.cfg").constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    EXPECT_EQ(fileContents(web2c + "/updmap-local.cfg"), "dvipsPreferOutline false\nMap q.map\n");

    // A copy that was not made is said, once: by why the commands did not
    // run, or by their status; and the work copy does not stay.
    QFile::remove(web2c + "/updmap.cfg");
    privileged.outcome = HandOver::Dismissed;
    ui.texts.clear();
    ui.answerYes();
    ui.answerNo();
    window->PushButton9->click();
    EXPECT_EQ(texts(), QStringList({recordQuestion(), Module1::handOverFailure(HandOver::Dismissed),
                                    kApply}));
    EXPECT_FALSE(QFileInfo::exists(web2c + "/updmap.cfg"));
    EXPECT_TRUE(QDir(sandbox.documents())
                    .entryList({"tmp*"}, QDir::AllEntries | QDir::NoDotAndDotDot)
                    .isEmpty());

    privileged.outcome = HandOver::Ran;
    ASSERT_TRUE(QDir(web2c).removeRecursively());
    writeFile(web2c); // no folder to copy into: mkdir fails
    ui.texts.clear();
    ui.answerYes();
    ui.answerNo();
    window->PushButton9->click();
    EXPECT_EQ(texts(), QStringList({recordQuestion(),
                                    web2c + "/updmap.cfg may not have been written: the commands "
                                            "ended with status 1.",
                                    kApply}));
    EXPECT_TRUE(QDir(sandbox.documents())
                    .entryList({"tmp*"}, QDir::AllEntries | QDir::NoDotAndDotDot)
                    .isEmpty());
}

namespace {

// Runs the hand-overs as RecordingPrivileged does, with the copy into a tree
// made by a stand-in of install in folder: it writes the first half of the
// file at its target, then waits until released(). For the tests of a Stop
// that comes while a copy is half written.
class HeldCopyPrivileged : public RecordingPrivileged {
public:
    explicit HeldCopyPrivileged(const QString& folder)
        : RecordingPrivileged(true), m_program(folder + "/install"), m_held(folder + "/held"),
          m_released(folder + "/released")
    {
        // Called as install -m MODE -T -- FROM TO.
        writeFile(m_program, ("#!/bin/sh\nhead -c $(($(wc -c <\"$5\") / 2)) -- \"$5\" >\"$6\" || "
                              "exit\n: >" +
                              shq(m_held) + "\nuntil [ -e " + shq(m_released) +
                              " ]; do sleep 0.02; done\nexec /usr/bin/install \"$@\"\n")
                                 .toLocal8Bit());
        QFile::setPermissions(m_program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    HandOverResult run(const Platform::Chain& chain) override
    {
        // The copy runs inside root's check of the work folder: in a script
        // of "sh -c", where the stand-in's path (no quote in it) stands as is.
        return RecordingPrivileged::run(chain.mapped(
            [this](QString text) { return text.replace("/usr/bin/install ", m_program + " "); }));
    }

    // Whether a copy has written its half and waits.
    bool held() const { return QFileInfo::exists(m_held); }
    void release() const { writeFile(m_released); }
    // Makes the next copy wait again.
    void holdAgain() const
    {
        QFile::remove(m_held);
        QFile::remove(m_released);
    }

private:
    QString m_program;
    QString m_held;
    QString m_released;
};

} // namespace

// A Stop during the copy of the local tree's updmap.cfg leaves that file
// whole, the old or the new, and where kpathsea finds it: never beside an
// ls-R that does not name it, nor with the half written copy left beside it.
TEST_F(DiffTabs, AStopDuringTheLocalConfigCopyLeavesAFileKpathseaFinds)
{
    HeldCopyPrivileged held(sandbox.root() + "/held");
    const QString web2c = sandbox.texmflocal() + "/web2c";
    const QString file = web2c + "/updmap.cfg";
    const QByteArray options = "p" + QByteArray(64 << 10, 'x') + "\n";
    start();
    BPrefs::setValue("sudo", 0);
    window->TextArea4->setPlainText("Map kwy.map");
    const struct {
        const char* name;
        bool old; // else the options come from updmap-local.cfg
    } cases[] = {{"no local updmap.cfg yet", false}, {"an old local updmap.cfg", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(web2c).removeRecursively();
        writeFile(web2c + (c.old ? "/updmap.cfg" : "/updmap-local.cfg"), options);
        ASSERT_EQ(
            Platform::runProgram(Platform::texProgram("mktexlsr"), {sandbox.texmflocal()}, {}, -1)
                .exitCode,
            0);
        ui.texts.clear();
        ui.answerYes();
        ui.answerNo();
        held.holdAgain();
        const StopPresser stop(
            [&held] {
                auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget());
                return held.held() && busy && busy->text().contains("install");
            },
            "the copy to have written half the file and to wait");
        // Should the Stop not end the copy, it goes on, so that the job ends.
        QTimer release;
        QObject::connect(&release, &QTimer::timeout, [&held, &stop] {
            if (!stop.pressedDuring().isEmpty() || stop.expired())
                held.release();
        });
        release.start(20);

        window->PushButton9->click();

        ASSERT_FALSE(stop.expired());
        const bool found = TexSandbox::kpsewhich({"-all", "updmap.cfg"}).split('\n').contains(file);
        EXPECT_EQ(found, QFileInfo::exists(file));
        EXPECT_EQ(found, c.old);
        if (QFileInfo::exists(file)) {
            const QByteArray now = fileContents(file);
            EXPECT_TRUE(now == options || now == options + "Map kwy.map\n")
                << now.size() << " bytes";
        }
        EXPECT_TRUE(QDir(web2c).entryList({"updmap.cfg.*"}, QDir::Files | QDir::Hidden).isEmpty());
        // Told as a stop, not as a failure.
        EXPECT_TRUE(ui.texts.value(1).startsWith("Stopped.\n")) << ui.texts.join('|').toStdString();
        EXPECT_EQ(ui.texts.value(2), kApply);
        EXPECT_TRUE(QDir(sandbox.documents())
                        .entryList({"tmp*"}, QDir::AllEntries | QDir::NoDotAndDotDot)
                        .isEmpty());
    }
}

// "Explain" names the one file "Apply" records the entries in, as the
// question before it does, and no other.
TEST_F(DiffTabs, ExplainNamesTheFileApplyWrites)
{
    start();
    window->PushButton10->click();
    const QString file = sandbox.texmflocal() + "/web2c/updmap.cfg";
    EXPECT_EQ(texts(),
              QStringList({"If you press Apply, then (i) if you have administrative privileges, "
                           "you will be asked if you wish to save the data to " +
                           file +
                           ", for use when updating to the next TeXLive distribution. You will "
                           "also be asked if the data should be applied to the active "
                           "updmap.cfg, possibly enabling or disabling one or more Map/MixedMap "
                           "entries, and calling the appropriate version of "
                           "updmap/updmap-sys."}));
    EXPECT_FALSE(texts().join("").contains("updmap-local.cfg"));
}

// The refresh after "Save" names the competing pair of a map it enables, and
// not a pair it left alone.
TEST_F(DiffTabs, TheRefreshAfterSaveNamesThePairOfTheMapItEnabled)
{
    const QString local = sandbox.texmflocal() + "/fonts/map/dvips/kw/kwshared.map";
    const QString personal =
        TexSandbox::kpsewhich({"-var-value=TEXMFHOME"}) + "/fonts/map/dvips/kwshared.map";
    for (const QString& file : {local, personal, sandbox.texmflocal() + "/fonts/map/a/kwtwo.map",
                                sandbox.texmflocal() + "/fonts/map/b/kwtwo.map"})
        writeFile(file, "% map\n");
    start();
    BPrefs::setValue("method", 1);
    window->TextArea2->setPlainText("Map kwshared.map");
    ui.texts.clear();

    window->PushButton3->click();

    EXPECT_EQ(texts(), QStringList({kSent, "Alert!! Found competing .map files: \n" + personal +
                                               "\n" + local}));
}

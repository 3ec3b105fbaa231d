// Enabling the maps of an installed package: the command lines by method and
// staging flags, the name check, and a real run of updmap-user in the sandbox.
#include "app/startup.h"
#include "core/bprefs.h"
#include "core/module1.h"
#include "core/shell.h"
#include "mainwindow/window1.h"
#include "maps/updmapcommand.h"
#include "maps/updmaplistmodel.h"
#include "maps/updmapwindow.h"
#include "platform/paths.h"
#include "platform/shq.h"
#include "tests/app/appreset.h"
#include "tests/kit/failingtexprogram.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/startedprogram.h"
#include "tests/kit/texsandbox.h"
#include "tests/maps/filecontents.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <string>

using namespace Module1;

namespace {

const QString kBin = "/usr/bin";
const QString kUser = "'/usr/bin/updmap-user'";
const QString kSys = "'/usr/bin/updmap-sys'";
// Debian's updmap asks before it drops a map it cannot find: the answer comes along.
const QString kUserSync = "echo y | " + kUser + " --nohash --nomkmap --syncwithtrees";
const QString kMktexlsr = "/usr/bin/sudo '/usr/bin/mktexlsr'";
const QString kIncomplete = "Your TDS is incomplete---there are PostScript fonts but no map files";
const QString kMixed = "It is not a good idea to mix PostScript and TrueType fonts in one "
                       "package---they are used differently.";
const QString kTrueType = "You have no PostScript fonts---the map files for ttf fonts should be "
                          "enabled within the sty file using \\pdfmapfile{}";

QString enable(const QString& prefix, const QString& program, const QString& what)
{
    return prefix + program + " --nohash --nomkmap --enable '" + what + "'";
}

} // namespace

TEST(UpdmapPlan, CommandsByMethodFlagsAndNames)
{
    const StagingFlags ps{true, true, false, false};
    const StagingFlags psMf{true, true, true, false};
    const QString sudoH = "/usr/bin/sudo -H ";
    const QString sudo = "/usr/bin/sudo ";
    const struct {
        const char* what;
        int method;
        QStringList maps;
        StagingFlags flags;
        QStringList commands;
        QStringList warnings;
        QStringList refused;
    } cases[] = {
        {"personal, two maps",
         0,
         {"kwa", "kwb.map"},
         ps,
         {kUserSync, enable("", kUser, "Map=kwa.map"), enable("", kUser, "Map=kwb.map"), kUser},
         {},
         {}},
        {"sudo -H, the example",
         1,
         {"kwa", "kwb.map"},
         ps,
         {kMktexlsr, "echo y | " + sudoH + kSys + " --nohash --nomkmap --syncwithtrees",
          enable(sudoH, kSys, "Map=kwa.map"), enable(sudoH, kSys, "Map=kwb.map"),
          sudoH + kSys + " "},
         {},
         {}},
        {"plain sudo, METAFONT too",
         2,
         {"kwa.MAP"},
         psMf,
         {kMktexlsr, "echo y | " + sudo + kSys + " --nohash --nomkmap --syncwithtrees",
          enable(sudo, kSys, "MixedMap=kwa.MAP"), sudo + kSys + " "},
         {},
         {}},
        {"unknown method",
         7,
         {"a.map.x"},
         ps,
         {enable("", kUser, "Map=a.map.x.map"), kUser},
         {},
         {}},
        {"no maps", 0, {}, ps, {kUserSync}, {}, {}},
        {"unknown method, no maps", 5, {}, ps, {}, {}, {}},
        {"PostScript without maps",
         1,
         {},
         {true, false, false, false},
         {kMktexlsr, "echo y | " + sudoH + kSys + " --nohash --nomkmap --syncwithtrees"},
         {kIncomplete},
         {}},
        {"PostScript and TrueType with maps",
         0,
         {"kwa"},
         {true, true, false, true},
         {kUserSync},
         {kMixed},
         {}},
        {"PostScript and TrueType without maps",
         0,
         {"kwa"},
         {true, false, false, true},
         {kUserSync},
         {kIncomplete, kMixed},
         {}},
        {"TrueType with maps",
         0,
         {"kwa"},
         {false, true, false, true},
         {kUserSync},
         {kTrueType},
         {}},
        {"TrueType without maps", 0, {}, {false, false, false, true}, {kUserSync}, {}, {}},
        {"METAFONT without PostScript",
         0,
         {"kwa"},
         {false, true, true, false},
         {kUserSync, enable("", kUser, "Map=kwa.map"), kUser},
         {},
         {}},
        {"hostile names refused",
         0,
         {"a;touch x", "a b", "$(touch x)", "../x", "ok+1_-."},
         ps,
         {kUserSync, enable("", kUser, "Map=ok+1_-..map"), kUser},
         {},
         {"a;touch x", "a b", "$(touch x)", "../x"}},
        {"every name refused",
         1,
         {"a'b"},
         ps,
         {kMktexlsr, "echo y | " + sudoH + kSys + " --nohash --nomkmap --syncwithtrees"},
         {},
         {"a'b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UpdmapPlan plan = planUpdmap(c.method, c.maps, c.flags, kBin);
        EXPECT_EQ(plan.commands, c.commands);
        QStringList warnings;
        for (const UpdmapWarning& warning : plan.warnings) {
            warnings << warning.message;
            EXPECT_EQ(warning.status, "No map files will be enabled.");
        }
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_EQ(plan.refused, c.refused);
    }
}

TEST(UpdmapPlan, MapNameCheck)
{
    for (const char* good : {"kwtest.map", "KW.MAP", "a+b_c-d.1.map"})
        EXPECT_TRUE(isPlainMapName(good)) << good;
    for (const char* bad : {"", ".map", "a.mapx", "a/b.map", "a b.map", "a;b.map", "-", "a\n.map",
                            "$(x).map", "`x`.map", "'.map", "~.map"})
        EXPECT_FALSE(isPlainMapName(bad)) << bad;
}

namespace {

class UpdmapRun : public ::testing::Test {
protected:
    void SetUp() override { resetApplication(); }
    void TearDown() override
    {
        resetApplication();
        MapsFound.clear();
        HasPS = HasMap = HasMF = HasTTF = false;
    }

    TexSandbox sandbox;
    ScriptedUi ui;
};

} // namespace

// The hooks the Install tab passes: its status line and the refresh cycle.
const UpdmapHooks kInstallTabHooks{
    [](const QString& text) { Window1()->TextField2->setText(text); },
    [] { Window1()->Refresh(); }};

// Argument 0 takes the personal way whatever "method" says; the commands run
// for real: the map is enabled in TEXMFCONFIG's updmap.cfg and its font reaches
// the personal pdftex.map.
TEST_F(UpdmapRun, PersonalEnablingRunsUpdmapUser)
{
    const QString home = TexSandbox::kpsewhich({"-var-value=TEXMFHOME"});
    QDir().mkpath(home + "/fonts/map/dvips/kwtest");
    QFile map(home + "/fonts/map/dvips/kwtest/kwtest.map");
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write("kwtestr8r KernwickTest-Regular <kwtest.pfb\n");
    map.close();
    startProgram(ui);
    BPrefs::setValue("method", 2);
    BPrefs::setValue("sudo", 0);
    RecordingPrivileged privileged(true);
    MapsFound = {"kwtest", "bad name"};
    HasPS = HasMap = true;

    updmap(0, kInstallTabHooks);

    // The personal commands need no administrator rights: they run as the user.
    EXPECT_TRUE(privileged.calls.isEmpty());
    EXPECT_EQ(ui.texts.value(0), refusedMapMessage("bad name"));
    EXPECT_EQ(Window1()->TextField2->text(), "Install finished.");
    QFile config(TexSandbox::kpsewhich({"-var-value=TEXMFCONFIG"}) + "/web2c/updmap.cfg");
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_TRUE(config.readAll().contains("Map kwtest.map"));
    const QString active = TexSandbox::kpsewhich({"pdftex.map"});
    QFile pdftex(active);
    ASSERT_TRUE(pdftex.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdftex.readAll().contains("kwtestr8r KernwickTest-Regular"))
        << active.toStdString();
    // The refresh cycle has read the new state: the active map is the personal one.
    EXPECT_TRUE(psfonts.startsWith(TexSandbox::kpsewhich({"-var-value=TEXMFVAR"})))
        << psfonts.toStdString();
    EXPECT_EQ(MapsFound, QStringList({"kwtest", "bad name"})); // staging state kept

    // Through the terminal the same text is handed over, the refused name left out.
    BPrefs::setValue("sudo", 1);
    updmap(0, kInstallTabHooks);
    ASSERT_EQ(privileged.calls.size(), 1);
    EXPECT_TRUE(privileged.calls[0].terminal);
    EXPECT_TRUE(privileged.calls[0].text.startsWith("echo y | " +
                                                    shq(Platform::texProgram("updmap-user")) +
                                                    " --nohash --nomkmap --syncwithtrees\t"));
    EXPECT_FALSE(privileged.calls[0].text.contains("bad name"));
}

// A map's re-enabling runs for real in the terminal: a map that updmap finds
// is enabled and the run is done; one it cannot find makes updmap fail, and
// that is told, never counted as done.
TEST_F(UpdmapRun, AFailedReenablingIsToldAndNotDone)
{
    const QString home = TexSandbox::kpsewhich({"-var-value=TEXMFHOME"});
    QDir().mkpath(home + "/fonts/map/dvips/kwtest");
    QFile map(home + "/fonts/map/dvips/kwtest/kwtest.map");
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write("kwtestr8r KernwickTest-Regular <kwtest.pfb\n");
    map.close();
    startProgram(ui);
    const struct {
        const char* map;
        bool done;
    } cases[] = {{"kwtest.map", true}, {"kwnowhere.map", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        RecordingPrivileged privileged(true);
        ui.texts.clear();
        const MapReenabling reenabling = planMapReenabling(0, c.map, Platform::texbin());
        EXPECT_EQ(runMapReenabling(reenabling), c.done);
        ASSERT_EQ(privileged.calls.size(), 1);
        EXPECT_TRUE(privileged.calls[0].terminal);
        const QString command = reenabling.commands.join(" && ");
        EXPECT_EQ(ui.texts, c.done
                                ? QStringList()
                                : QStringList{"The command " + command + " ended with status 1."});
    }
    QFile config(TexSandbox::kpsewhich({"-var-value=TEXMFCONFIG"}) + "/web2c/updmap.cfg");
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_TRUE(config.readAll().contains("Map kwtest.map"));
}

TEST_F(UpdmapRun, NothingToRunHandsNothingOverButStillRefreshes)
{
    startProgram(ui);
    BPrefs::setValue("method", 9);
    RecordingPrivileged privileged;
    HasPS = true;
    HasTTF = true;
    HasMap = true;
    MapsFound = {"kwtest"};
    updmap(1, kInstallTabHooks);
    EXPECT_TRUE(privileged.calls.isEmpty());
    EXPECT_EQ(ui.texts,
              QStringList{"It is not a good idea to mix PostScript and TrueType fonts in one "
                          "package---they are used differently."});
    EXPECT_EQ(Window1()->TextField2->text(), "Install finished.");
}

// A hand-over that fails is never "Install finished.": updmap's own failure (a
// map file it cannot find: it prints "[ERROR]" and ends with 1) and commands
// that never ran (said by why) both reach the status line.
TEST_F(UpdmapRun, AFailedUpdmapIsNotAFinishedInstall)
{
    startProgram(ui);
    const struct {
        int sudo;
        HandOver outcome;
        QString told;
    } cases[] = {{0, HandOver::Ran, updmapFailure(1)},
                 {1, HandOver::NoTerminal, handOverFailure(HandOver::NoTerminal)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.outcome));
        BPrefs::setValue("sudo", c.sudo);
        RecordingPrivileged privileged(true);
        privileged.outcome = c.outcome;
        MapsFound = {"kwnowhere"};
        HasPS = HasMap = true;
        ui.texts.clear();

        updmap(0, kInstallTabHooks);

        EXPECT_EQ(Window1()->TextField2->text(), c.told);
    }
}

// A hand-over that ran none of its commands has told the user why (or that
// it was stopped before them), and that is all every map job tells: no
// "updmap failed" or status for commands that never ran.
// The Install tab's status line says why too. Commands that ran and failed
// (updmap-sys ending with 1) are told as updmap's failure, once.
TEST_F(UpdmapRun, AHandOverThatRanNothingIsToldOnlyByWhy)
{
    startProgram(ui);
    BPrefs::setValue("method", 1);
    BPrefs::setValue("sudo", 0);
    MapsFound = {"kwtest"};
    HasPS = HasMap = true;
    const auto systemCommands = [] {
        return planUpdmap(1, {"kwtest"}, kPostScriptWithMap, Platform::texbin()).commands;
    };
    // Each map job: what it does before the hand-over, the job, and whether
    // it writes the Install tab's status line.
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> run;
        bool statusLine;
    } jobs[] = {
        {"runUpdmapCommands", [] {},
         [&systemCommands] { runUpdmapCommands(updmapChain(systemCommands())); }, false},
        {"enableMaps", [] {}, [] { updmap(1, kInstallTabHooks); }, true},
        {"Enable-disable maps",
         [] {
             ASSERT_TRUE(App()->dispatch("InfoEnabledisablemaps"));
             UpdmapListModel* model = UpdmapWindow()->model;
             for (int row = 0; row < model->rows().size(); ++row) {
                 if (model->rows()[row].name == "cm.map")
                     model->setData(model->index(row, UpdmapListModel::ChangeColumn), Qt::Checked,
                                    Qt::CheckStateRole);
             }
         },
         [] { UpdmapWindow()->PushButton1->click(); }, false},
    };
    const HandOver notRun[] = {
        HandOver::Dismissed,  HandOver::NotAuthenticated, HandOver::NoTerminal,
        HandOver::NoScript,   HandOver::Refused,          HandOver::NoSudo,
        HandOver::NotStarted, HandOver::AnotherRuns,      HandOver::NoLock,
        HandOver::Changed,    HandOver::Stopped};
    for (const auto& job : jobs) {
        for (const HandOver outcome : notRun) {
            SCOPED_TRACE(job.what + std::string(" ") + std::to_string(int(outcome)));
            job.prepare();
            RecordingPrivileged privileged;
            privileged.outcome = outcome;
            Window1()->TextField2->clear();
            ui.texts.clear();

            job.run();

            EXPECT_EQ(privileged.calls.size(), 1);
            // A stop before the first command (as sudo asks for the password)
            // says that none ran, once.
            EXPECT_EQ(ui.texts, QStringList{outcome == HandOver::Stopped
                                                ? "Stopped before any command was run."
                                                : handOverFailure(outcome)});
            if (job.statusLine)
                EXPECT_EQ(Window1()->TextField2->text(), handOverFailure(outcome));
        }
        SCOPED_TRACE(job.what + std::string(", updmap-sys failed"));
        job.prepare();
        const FailingTexProgram failing(sandbox.root() + "/failing/bin", "updmap-sys", 1);
        RecordingPrivileged privileged(true);
        ui.texts.clear();

        job.run();

        EXPECT_EQ(privileged.calls.size(), 1);
        if (job.statusLine) {
            EXPECT_EQ(ui.texts, QStringList());
            EXPECT_EQ(Window1()->TextField2->text(), updmapFailure(1));
        } else {
            EXPECT_EQ(ui.texts, QStringList{updmapFailure(1)});
        }
    }
}

// An install's chain enables its maps only once a plain file of each map's
// name lies in the tree the install put its files into: while one is missing
// (its archive held another tree, or a link stands at its name), no map is
// enabled, not even one that is there, the check's step ends with its own
// status and updmap.cfg is left as it was, so that no later updmap-sys
// stumbles on it. The box names the commands that ran before the check, why
// the rest did not and which those are; the status line says that no map is
// enabled. Run for real without sudo.
TEST_F(UpdmapRun, AnInstallEnablesOnlyAMapThatLiesInItsTree)
{
    sandbox.writeFile(sandbox.texmflocal().mid(sandbox.root().size() + 1) +
                          "/fonts/map/dvips/kwtest/kwtest.map",
                      "kwtestr8r KernwickTest-Regular <kwtest.pfb\n");
    // A link of that name is no map put in place.
    QDir().mkpath(sandbox.texmflocal() + "/fonts/map/dvips/kwlink");
    ASSERT_TRUE(QFile::link(sandbox.texmflocal() + "/fonts/map/dvips/kwtest/kwtest.map",
                            sandbox.texmflocal() + "/fonts/map/dvips/kwlink/kwlink.map"));
    const QString config = sandbox.texmfsysconfig() + "/web2c/updmap.cfg";
    const QString tree = sandbox.texmflocal();
    startProgram(ui);
    BPrefs::setValue("sudo", 0);
    BPrefs::setValue("method", 2);
    const struct {
        QStringList maps;
        bool enabled;
        const char* told; // why none was enabled
    } cases[] = {
        // First, while kwtest.map is enabled nowhere.
        {{"kwtest", "kwnowhere"},
         false,
         "The maps kwtest.map, kwnowhere.map were not all found in "},
        {{"kwtest"}, true, ""},
        {{"kwnowhere"}, false, "The map kwnowhere.map was not found in "},
        {{"kwlink"}, false, "The map kwlink.map was not found in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maps.join(' ').toStdString());
        const QByteArray before = fileContents(config);
        RecordingPrivileged privileged(true);
        ui.texts.clear();
        const bool ran =
            enableMaps(c.maps, kPostScriptWithMap, 2, kInstallTabHooks,
                       Platform::Chain::cut("/usr/bin/sudo /bin/true"),
                       "the family " + c.maps.first() + " in " + tree, nullptr, {}, tree);
        EXPECT_EQ(ran, c.enabled) << ui.texts.join('\n').toStdString();
        ASSERT_EQ(privileged.calls.size(), 1);
        const QStringList texts = privileged.calls[0].chain.texts();
        // true, mktexlsr and the synchronisation before the enables.
        ASSERT_EQ(texts.size(), 3 + c.maps.size() + 1) << texts.join('\n').toStdString();
        QString check;
        for (const QString& map : c.maps)
            check += "/usr/bin/find " + shq(tree) + " -name '" + map +
                     ".map' -type f -print -quit | /bin/grep -q . || { printf '%s\\n' 'The map " +
                     map + ".map is not in " + tree + ": no map is enabled.' >&2; exit 92; }; ";
        for (qsizetype i = 0; i < c.maps.size(); ++i)
            EXPECT_EQ(texts[3 + i].toStdString(),
                      (check + enable("", shq(Platform::texProgram("updmap-sys")),
                                      "Map=" + c.maps[i] + ".map"))
                          .toStdString());
        const QByteArray after = fileContents(config);
        for (const QString& map : c.maps)
            EXPECT_EQ(after.contains("Map " + map.toUtf8() + ".map"), c.enabled)
                << after.toStdString();
        if (c.enabled) {
            EXPECT_EQ(ui.texts, QStringList());
            continue;
        }
        EXPECT_EQ(after, before);
        EXPECT_EQ(ui.texts.join('|').toStdString(),
                  ("The commands run with administrator rights ended with status 92; the "
                   "installation is incomplete. These commands ran:\n" +
                   texts.first(3).join('\n') + "\n" + c.told + tree +
                   " once the files had been put there: no map was enabled.\nThat check "
                   "stopped these commands:\n" +
                   texts.sliced(3).join('\n'))
                      .toStdString());
        EXPECT_EQ(Window1()->TextField2->text().toStdString(),
                  "Installation incomplete: no map is enabled.");
    }
}

// A system map whose tree is gone: Debian's updmap-sys asks before it drops
// it, and a system-method enabling answers, so the map is disabled and the new
// one enabled, run for real without sudo; in the terminal the answer goes to
// updmap-sys, and the step still asks for rights.
TEST_F(UpdmapRun, ASystemEnablingDropsAMapWhoseFileIsGone)
{
    sandbox.writeFile(sandbox.texmflocal().mid(sandbox.root().size() + 1) +
                          "/fonts/map/dvips/kwtest/kwtest.map",
                      "kwtestr8r KernwickTest-Regular <kwtest.pfb\n");
    const QString config = sandbox.texmfsysconfig() + "/web2c/updmap.cfg";
    startProgram(ui);
    BPrefs::setValue("sudo", 0);
    for (const int method : {1, 2}) {
        SCOPED_TRACE(method);
        QFile::remove(config);
        sandbox.writeFile(config.mid(sandbox.root().size() + 1), "Map kwgone.map\n");
        BPrefs::setValue("method", method);
        RecordingPrivileged privileged(true);
        MapsFound = {"kwtest"};
        HasPS = HasMap = true;
        ui.texts.clear();

        updmap(1, kInstallTabHooks);

        EXPECT_EQ(Window1()->TextField2->text(), "Install finished.")
            << ui.texts.join('\n').toStdString();
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray lines = file.readAll();
        EXPECT_TRUE(lines.contains("#! Map kwgone.map")) << lines.toStdString();
        EXPECT_TRUE(lines.contains("\nMap kwtest.map")) << lines.toStdString();
        QFile pdftex(sandbox.texmfsysvar() + "/fonts/map/pdftex/updmap/pdftex.map");
        ASSERT_TRUE(pdftex.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdftex.readAll().contains("kwtestr8r KernwickTest-Regular"));

        const Platform::Chain sync =
            updmapChain({planUpdmap(method, {}, kPostScriptWithMap, kBin).commands.at(1)});
        EXPECT_EQ(stripSudo(sync).texts(),
                  QStringList{"echo y | " + kSys + " --nohash --nomkmap --syncwithtrees"});
        EXPECT_FALSE(Platform::terminalPlan(sync, false, true).rightsCheck.isEmpty());
    }
}

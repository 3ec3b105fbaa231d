// The start-up scan against a real TeX installation in the sandbox: the
// personal trees, the map files of every tree, the conditions that end the
// program, and the refresh cycle that repeats it all.
#include "app/app.h"
#include "app/startup.h"
#include "core/bprefs.h"
#include "core/init.h"
#include "core/mapscan.h"
#include "core/module1.h"
#include "core/personaltrees.h"
#include "core/scancommands.h"
#include "core/scanresult.h"
#include "mainwindow/window1.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/tabpanel.h"
#include "platform/treelock.h"
#include "tests/app/appreset.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"
#include "tests/kit/treemodes.h"
#include "tests/kit/umask.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// What the files a scan only lists hold.
const QByteArray kMapText = "% map\n";
// updmap-user reads every map of the installation: with many fonts on a
// loaded machine it takes longer than the runners' usual limit.
constexpr int kUpdmapTimeoutMs = 300000;

QString kpsewhichVar(const QString& name)
{
    return TexSandbox::kpsewhich({"-var-value=" + name});
}

QStringList rowsOf(const ListBox* list)
{
    QStringList rows;
    for (int row = 0; row < list->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list->columnCount(); ++column)
            cells << list->cell(row, column);
        rows << cells.join(" | ");
    }
    return rows;
}

// Every row of the lists the scan and the set-up fill.
QStringList allRows()
{
    class Window1* w = Window1();
    QStringList rows;
    for (const ListBox* list : {w->Listbox1[0], w->Listbox1[1], w->Listbox1[2], w->Listbox2,
                                w->Listbox3, w->Listbox4, w->Listbox5, w->Listbox6})
        rows << "--" << rowsOf(list);
    return rows;
}

class StartupScan : public ::testing::Test {
protected:
    void SetUp() override { resetApplication(); }
    void TearDown() override
    {
        resetApplication();
        qunsetenv("KERNWICK_APPDIR");
        if (!appDir.isEmpty())
            qputenv("KERNWICK_APPDIR", appDir);
    }

    // Starts the program and lets its main window set itself up. A first run
    // ends the set-up with the preferences dialog: it is cancelled, and the
    // number of messages shown before it is kept.
    void startAndSetUp()
    {
        ui.onModal([this](QDialog* dialog) {
            messagesBeforePreferences = ui.texts.size();
            dialog->reject();
        });
        _Startup();
        ASSERT_FALSE(App()->quitRequested()) << ui.texts.join("\n").toStdString();
        ASSERT_TRUE(QTest::qWaitFor([] { return Window1()->activated; }));
    }

    // Starts the program expecting the scan to end it with message.
    void expectStartEndsWith(const QString& message)
    {
        _Startup();
        EXPECT_TRUE(App()->quitRequested());
        EXPECT_EQ(App()->exitCode(), 0);
        ASSERT_FALSE(ui.texts.isEmpty());
        EXPECT_EQ(ui.texts.last(), message);
        EXPECT_FALSE(Window1()->activated);
    }

    QString home() const { return kpsewhichVar("TEXMFHOME"); }
    QString var() const { return kpsewhichVar("TEXMFVAR"); }

    const QByteArray appDir = qgetenv("KERNWICK_APPDIR");
    TexSandbox sandbox;
    RecordingPrivileged privileged;
    RecordingDesktop desktop;
    ScriptedUi ui;
    qsizetype messagesBeforePreferences = -1;
};

} // namespace

TEST_F(StartupScan, FirstStartMakesThePersonalTreesAndListsTheSearchPath)
{
    // Two map files of one name in the local tree: one alert during the scan.
    writeFile(sandbox.texmflocal() + "/fonts/map/dvips/a/kwtwice.map", kMapText);
    writeFile(sandbox.texmflocal() + "/fonts/map/dvips/b/kwtwice.map", kMapText);
    ASSERT_FALSE(QFileInfo::exists(home()));
    ASSERT_FALSE(QFileInfo::exists(var()));

    startAndSetUp();

    // The permanent personal tree with its 16 folders.
    QStringList folders{home()};
    for (const char* folder : {"tex", "dvips", "fonts", "web2c", "pdftex", "doc", "tex/latex",
                               "tex/generic", "fonts/enc", "fonts/map", "fonts/type1",
                               "fonts/truetype", "fonts/tfm", "fonts/afm", "fonts/vf"})
        folders << home() + "/" + folder;
    for (const QString& folder : folders)
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    // The impermanent tree's two sub-trees.
    EXPECT_TRUE(QFileInfo(var()).isDir());
    EXPECT_TRUE(QFileInfo(kpsewhichVar("TEXMFCONFIG") + "/web2c").isDir());
    EXPECT_EQ(Module1::texmfvar, var());
    EXPECT_EQ(Module1::texmflocal, sandbox.texmflocal());

    // "Current Setup": one row per TEXMF tree, named after its variable.
    const ListBox* setup = Window1()->Listbox2;
    ASSERT_EQ(setup->rowCount(), Module1::texmfTrees(kpsewhichVar("TEXMF")).size());
    QMap<QString, QString> aka;
    for (int row = 0; row < setup->rowCount(); ++row)
        aka.insert(setup->cell(row, 0), setup->cell(row, 1));
    EXPECT_EQ(aka.value(home()), "TEXMFHOME");
    EXPECT_EQ(aka.value(var()), "TEXMFVAR");
    EXPECT_EQ(aka.value(sandbox.texmflocal()), "TEXMFLOCAL");
    EXPECT_EQ(aka.value(sandbox.texmfsysvar()), "TEXMFSYSVAR");
    EXPECT_EQ(aka.value(kpsewhichVar("TEXMFDIST")),
              kpsewhichVar("TEXMFDIST") == kpsewhichVar("TEXMFMAIN") ? "TEXMFMAIN" : "TEXMFDIST");

    // The master map of the sandbox as "[M0]", from a system tree.
    ASSERT_GE(Window1()->Listbox1[0]->rowCount(), 1);
    EXPECT_EQ(Window1()->Listbox1[0]->cell(0, 0), "[M0]");
    EXPECT_EQ(Window1()->Listbox1[0]->cell(0, 1), sandbox.texmfsysvar() + "/fonts/map/");
    EXPECT_FALSE(Module1::hasPmaps);
    EXPECT_TRUE(Window1()->StaticText8->text().endsWith("constructed using updmap-sys."));

    // The preferences dialog once, after the scan's alert.
    EXPECT_EQ(ui.modalTitles, QStringList{"Preferences"});
    ASSERT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(ui.texts[0].startsWith("Alert!! Found competing .map files: \n"));
    EXPECT_EQ(messagesBeforePreferences, 1);
    EXPECT_EQ(Window1()->TabPanel1->value(), 1);
    EXPECT_FALSE(Module1::db.tables().isEmpty());
    EXPECT_EQ(Module1::widths, "cenopqrtuvwxy");
    EXPECT_EQ(Module1::variants[4], "234acefgimnqrtuvwxyz");
}

TEST_F(StartupScan, StrayLsRIsOfferedForRemoval)
{
    const QString lsR = home() + "/ls-R";
    writeFile(lsR, kMapText);
    ui.answerNo();
    startAndSetUp();
    EXPECT_EQ(ui.texts.value(0),
              "You have an inappropriate ls-R in your permanent personal tree. Remove?");
    EXPECT_TRUE(QFileInfo::exists(lsR));
    EXPECT_EQ(ui.riskyQuestions, QStringList{ui.texts.value(0)}); // Return keeps the file

    // Asked again at the next refresh; Yes removes it.
    ui.answerYes();
    Window1()->Refresh();
    EXPECT_EQ(ui.texts.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(lsR));
    EXPECT_EQ(ui.pendingAnswers(), 0);
}

TEST_F(StartupScan, ConditionsThatEndTheProgram)
{
    const QString db = "Kernwicks.db";
    const QString unavailable =
        "Database file 'Kernwicks.db' not available.\nFile may have been moved from application "
        "folder.";
    const struct {
        const char* name;
        std::function<void()> arrange;
        QString message;
    } cases[] = {
        {"updmap.cfg in the permanent tree",
         [this] { writeFile(home() + "/web2c/updmap.cfg", kMapText); },
         "You have a possibly inappropriate updmap.cfg in ~/texmf/web2c. The program will quit "
         "to allow you to move it or rename it."},
        {"active pdftex.map outside a pdftex folder",
         [this] { writeFile(home() + "/fonts/map/kpsewhich/pdftex.map", kMapText); },
         "pdftex.map not found in your TeX trees. This should not happen. Check that your TeX is "
         "functional."},
        {"impermanent tree is a file", [this] { writeFile(QFileInfo(var()).path(), kMapText); },
         "The name '~/" + QFileInfo(QFileInfo(var()).path()).fileName() +
             "' is in use by a file. You should check its contents and rename it before "
             "continuing."},
        {"database missing", [this] { qputenv("KERNWICK_APPDIR", sandbox.root().toLocal8Bit()); },
         unavailable},
        {"database is a folder",
         [this, db] {
             QDir().mkpath(sandbox.root() + "/app/" + db);
             qputenv("KERNWICK_APPDIR", (sandbox.root() + "/app").toLocal8Bit());
         },
         unavailable},
        {"database is garbage",
         [this, db] {
             writeFile(sandbox.root() + "/junk/" + db, QByteArray(4096, 'x'));
             qputenv("KERNWICK_APPDIR", (sandbox.root() + "/junk").toLocal8Bit());
         },
         "Cannot connect to 'Kernwicks.db'. Must quit."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetApplication();
        ui.texts.clear();
        qunsetenv("KERNWICK_APPDIR");
        if (!appDir.isEmpty())
            qputenv("KERNWICK_APPDIR", appDir);
        // Each case starts without personal trees.
        QDir(home()).removeRecursively();
        const QString impermanent = QFileInfo(var()).path();
        QFile::remove(impermanent);
        QDir(impermanent).removeRecursively();
        c.arrange();
        expectStartEndsWith(c.message);
    }
}

TEST_F(StartupScan, MapFilesOfTheTrees)
{
    const QString local = sandbox.texmflocal() + "/fonts/map/dvips/kw/kwshared.map";
    const QString personal = home() + "/fonts/map/dvips/kwshared.map";
    const QString impermanent = var() + "/fonts/map/dvips/kwown.map";
    const QString updmapOutput = var() + "/fonts/map/dvips/updmap/psfonts.map";
    const QString deprecated = home() + "/dvips/kwold.map";
    for (const QString& file : {local, personal, impermanent, updmapOutput, deprecated})
        writeFile(file, kMapText);

    startAndSetUp();

    class Window1* w = Window1();
    EXPECT_EQ(ui.texts,
              QStringList({"There are font map files in deprecated locations. They should be "
                           "moved into a .../fonts/map folder. Check the Deprecated tab for the "
                           "list.",
                           "Alert!! Found competing .map files: \n" + personal + "\n" + local}));
    EXPECT_EQ(rowsOf(w->Listbox3), QStringList{deprecated});
    EXPECT_FALSE(w->StaticText11->isHidden());
    EXPECT_EQ(rowsOf(w->Listbox4), QStringList{local});
    EXPECT_EQ(rowsOf(w->Listbox5), QStringList{personal});
    EXPECT_EQ(rowsOf(w->Listbox6), QStringList{impermanent});
    // The earlier tree keeps the name; deprecated files are not known maps.
    EXPECT_EQ(Module1::mapdict.value("kwshared.map"), local);
    EXPECT_EQ(Module1::mapdict.value("kwown.map"), impermanent);
    EXPECT_FALSE(Module1::mapdict.contains("kwold.map"));
    EXPECT_NE(Module1::mapdict.value("psfonts.map"), updmapOutput);
    // The distribution's maps are known by name, as TeX finds them.
    for (const char* name : {"lm.map", "mflogo.map"}) {
        EXPECT_EQ(Module1::mapdict.value(name), TexSandbox::kpsewhich({name})) << name;
    }
    // The main updmap.cfg's map lines, whole.
    EXPECT_FALSE(Module1::mainmaps.isEmpty());
    for (const QString& line : std::as_const(Module1::mainmaps)) {
        EXPECT_TRUE(line.startsWith('M', Qt::CaseInsensitive)) << line.toStdString();
        EXPECT_TRUE(Module1::mainconf.contains(line));
    }
}

// The refresh says again what is still so (map files in deprecated places);
// of the competing maps, only what the job brought (below).
TEST_F(StartupScan, RefreshCycleRebuildsTheSameWindowAndRepeatsTheMessages)
{
    writeFile(sandbox.texmflocal() + "/fonts/map/dvips/kw/kwshared.map", kMapText);
    writeFile(home() + "/fonts/map/dvips/kwshared.map", kMapText);
    writeFile(home() + "/dvips/kwold.map", kMapText);
    startAndSetUp();
    const QStringList rows = allRows();
    const QStringList messages = ui.texts;
    ASSERT_EQ(messages.size(), 2);
    Window1()->TabPanel1->setValue(3);

    Window1()->Refresh();

    EXPECT_EQ(allRows(), rows);
    EXPECT_EQ(ui.texts, messages + messages.first(1));
    EXPECT_EQ(Window1()->TabPanel1->value(), 3);
    EXPECT_EQ(ui.modalTitles, QStringList{"Preferences"}); // not again
    EXPECT_FALSE(App()->quitRequested());
}

// Competing map files come in one alert that lists the pairs: at start-up
// every pair, after a job only the pairs that hold a map the job brought (a
// file new or changed since) or enabled; the job log gets the same text.
TEST_F(StartupScan, CompetingMapsComeInOneAlertForThePairsOfTheJob)
{
    const QString mapFolder = "/fonts/map/dvips/";
    const QString twiceA = sandbox.texmflocal() + mapFolder + "a/kwtwice.map";
    const QString twiceB = sandbox.texmflocal() + mapFolder + "b/kwtwice.map";
    const QString shared = sandbox.texmflocal() + mapFolder + "kw/kwshared.map";
    const QString sharedCopy = home() + mapFolder + "kwshared.map";
    const QString later = sandbox.texmflocal() + mapFolder + "kw/kwlater.map";
    for (const QString& file : {twiceA, twiceB, shared, sharedCopy, later})
        writeFile(file, kMapText);
    const QString alert = "Alert!! Found competing .map files: \n";

    startAndSetUp();
    EXPECT_EQ(ui.texts,
              QStringList({alert + twiceB + "\n" + twiceA + "\n\n" + sharedCopy + "\n" + shared}));
    EXPECT_EQ(Module1::logs, ui.texts.value(0));

    // A job that touched none of them: no alert.
    ui.texts.clear();
    Window1()->Refresh();
    EXPECT_EQ(ui.texts, QStringList());

    // A job brings a map whose name the local tree has: that pair alone.
    const QString laterCopy = var() + mapFolder + "kwlater.map";
    writeFile(laterCopy, kMapText);
    Window1()->Refresh();
    EXPECT_EQ(ui.texts, QStringList({alert + laterCopy + "\n" + later}));

    // A job enables a map of a pair: that pair alone, and only after that job.
    ui.texts.clear();
    Module1::noteJobMaps({"kwtwice.map", "lm.map"});
    Window1()->Refresh();
    EXPECT_EQ(ui.texts, QStringList({alert + twiceB + "\n" + twiceA}));
    ui.texts.clear();
    Window1()->Refresh();
    EXPECT_EQ(ui.texts, QStringList());

    // The next start tells every pair again.
    resetApplication();
    startAndSetUp();
    EXPECT_EQ(ui.texts.value(0), alert + twiceB + "\n" + twiceA + "\n\n" + sharedCopy + "\n" +
                                     shared + "\n\n" + laterCopy + "\n" + later);
}

// Map files are one name only when their names are the same bytes: two that
// differ in one byte that is no UTF-8 (and decode alike) compete with nothing
// and are listed apart; the same such name in two trees competes, and the
// alert shows both paths as their bytes tell them.
TEST_F(StartupScan, MapNamesAreComparedAndShownByTheirBytes)
{
    const QString mapFolder = "/fonts/map/dvips/kw/";
    const QByteArray local = QFile::encodeName(sandbox.texmflocal() + mapFolder);
    const QByteArray personal = QFile::encodeName(home() + mapFolder);
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(local)));
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(personal)));
    const QByteArrayList files{local + "kwn\xb0.map", local + "kwn\xb1.map"};
    // Qt cannot remove what it cannot name: the sandbox would stay.
    const auto removeOdd = qScopeGuard([&] {
        for (const QByteArray& file : files + QByteArrayList{personal + "kwn\xb0.map"})
            ::unlink(file.constData());
    });
    for (const QByteArray& file : files) {
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << file.toStdString();
        ::close(fd);
    }
    const QString shown = sandbox.texmflocal() + mapFolder;

    startAndSetUp();
    EXPECT_EQ(ui.texts, QStringList());
    EXPECT_EQ(Module1::scan.localMaps,
              QStringList({shown + "kwn\\xb0.map", shown + "kwn\\xb1.map"}));
    EXPECT_EQ(rowsOf(Window1()->Listbox4), Module1::scan.localMaps);

    const int fd =
        ::open((personal + "kwn\xb0.map").constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    resetApplication();
    ui.texts.clear();
    startAndSetUp();
    EXPECT_EQ(ui.texts, QStringList({"Alert!! Found competing .map files: \n" + home() + mapFolder +
                                     "kwn\\xb0.map\n" + shown + "kwn\\xb0.map"}));
}

// Behind the scan's first alert the "Current Setup" tab guesses nothing: what
// the account may do and the TeX Live year show once they are known.
TEST(StartupDisplay, CurrentSetupShowsNoValueBeforeTheScanFoundIt)
{
    resetApplication();
    {
        TexSandbox sandbox;
        RecordingPrivileged privileged;
        RecordingDesktop desktop;
        // Records what the tab shows at each message.
        struct LookingUi : ScriptedUi {
            QStringList seen;
            void message(const QString& text) override
            {
                ScriptedUi::message(text);
                if (!mainWindowExists())
                    return;
                const class Window1* w = Window1();
                seen << w->StaticText4->text() + " | " + w->StaticText10->text() + " | " +
                            (w->CheckBox1->isHidden() ? "no box" : "box");
            }
        } ui;
        writeFile(sandbox.texmflocal() + "/fonts/map/dvips/a/kwtwice.map", kMapText);
        writeFile(sandbox.texmflocal() + "/fonts/map/dvips/b/kwtwice.map", kMapText);
        ui.onModal([](QDialog* dialog) { dialog->reject(); });
        _Startup();
        ASSERT_FALSE(App()->quitRequested()) << ui.texts.join("\n").toStdString();
        ASSERT_TRUE(QTest::qWaitFor([] { return Window1()->activated; }));

        ASSERT_TRUE(ui.texts.value(0).startsWith("Alert!! Found competing .map files"));
        EXPECT_EQ(ui.seen.value(0), " |  | no box");
        const class Window1* w = Window1();
        EXPECT_EQ(w->StaticText4->text(),
                  Module1::isadmin ? "• Your account allows administrator access to system areas."
                                   : "• You do NOT have administrator access to system areas.");
        EXPECT_EQ(w->CheckBox1->isHidden(), !Module1::isadmin);
        EXPECT_FALSE(Module1::texliveyear.isEmpty());
        EXPECT_EQ(w->StaticText10->text(), Module1::texliveyear);
        resetApplication();
    }
}

TEST_F(StartupScan, ActiveMapInTheImpermanentTreeAndANewerSystemCopy)
{
    // A personal updmap run: the active maps come from the impermanent tree.
    ASSERT_EQ(Platform::runProgram(Platform::texProgram("updmap-user"), {}, sandbox.root(),
                                   kUpdmapTimeoutMs)
                  .exitCode,
              0);
    const QString systemMap = sandbox.texmfsysvar() + "/fonts/map/pdftex/updmap/pdftex.map";
    const auto setDate = [&systemMap](const QDateTime& time) {
        QFile file(systemMap);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    };
    setDate(QDateTime(QDate(2001, 2, 3), QTime(12, 0)));

    startAndSetUp();
    EXPECT_TRUE(Module1::hasPmaps);
    EXPECT_TRUE(Module1::psfonts.startsWith(var() + "/"));
    const ListBox* masters = Window1()->Listbox1[0];
    ASSERT_EQ(masters->rowCount(), 2);
    EXPECT_EQ(masters->cell(1, 0), "[M1]");
    EXPECT_EQ(masters->cell(1, 1), sandbox.texmfsysvar() + "/fonts/map/");
    EXPECT_EQ(masters->cell(1, 2), "2001-02-03");
    EXPECT_TRUE(Window1()->StaticText8->text().endsWith("constructed using updmap."));
    EXPECT_FALSE(Module1::psfontsalert);
    const QString userTreeAlert =
        "• ALERT: Your font maps are not in the system areas, but you have administrative "
        "access. This is not optimal. See documentation.";
    EXPECT_EQ(ui.texts.contains(userTreeAlert), Window1()->CheckBox1->isChecked());

    // The system copy made later than the active one: the alert at the next refresh.
    setDate(QDateTime::currentDateTime().addDays(1));
    ui.texts.clear();
    Window1()->Refresh();
    EXPECT_TRUE(Module1::psfontsalert);
    EXPECT_TRUE(ui.texts.contains(
        "• ALERT: The active pdftex.map is not the most recent generated. You may have used "
        "updmap at some time before you (or perhaps tlmgr) used updmap-sys. You should delete "
        "the older version."));
}

// The tree move saves updmap's output in a zip archive and restores it: the
// restored active map keeps only whole seconds, and a system copy written in the
// same second must not count as newer; one written a second later does.
TEST_F(StartupScan, AMapRestoredFromAZipArchiveIsComparedInWholeSeconds)
{
    ASSERT_EQ(Platform::runProgram(Platform::texProgram("updmap-user"), {}, sandbox.root(),
                                   kUpdmapTimeoutMs)
                  .exitCode,
              0);
    const QString systemMap = sandbox.texmfsysvar() + "/fonts/map/pdftex/updmap/pdftex.map";
    const QString pdftexFolder = var() + "/fonts/map/pdftex";
    const QString activeFolder = pdftexFolder + "/updmap";
    const QString activeMap = activeFolder + "/pdftex.map";
    const auto setDate = [](const QString& path, const QDateTime& time) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    };
    // An even second: the archive's DOS time field keeps no odd ones.
    const QDateTime second(QDate(2021, 6, 7), QTime(11, 48, 38));
    setDate(activeMap, second.addMSecs(486));
    setDate(systemMap, second.addMSecs(300));

    const QString archive = sandbox.root() + "/work/pdftexupd.zip";
    ASSERT_TRUE(QDir().mkpath(sandbox.root() + "/work"));
    ASSERT_EQ(Platform::runProgram("zip", {"-q", "-r", archive, "updmap"}, pdftexFolder).exitCode,
              0);
    ASSERT_TRUE(QDir(activeFolder).removeRecursively());
    ASSERT_EQ(Platform::runProgram("unzip", {"-q", archive}, pdftexFolder).exitCode, 0);
    ASSERT_EQ(QFileInfo(activeMap).lastModified(), second); // the milliseconds are gone

    startAndSetUp();
    ASSERT_TRUE(Module1::psfonts.startsWith(var() + "/"));
    EXPECT_FALSE(Module1::psfontsalert);
    for (const QString& text : std::as_const(ui.texts))
        EXPECT_FALSE(text.startsWith("• ALERT: The active pdftex.map")) << text.toStdString();

    setDate(systemMap, second.addSecs(1));
    Window1()->Refresh();
    EXPECT_TRUE(Module1::psfontsalert);
}

TEST_F(StartupScan, ScanRunsToAResultWithoutTheMainWindowWhichThenShowsIt)
{
    const QString local = sandbox.texmflocal() + "/fonts/map/dvips/kw/kwshared.map";
    const QString personal = home() + "/fonts/map/dvips/kwshared.map";
    const QString impermanent = var() + "/fonts/map/dvips/kwown.map";
    const QString deprecated = sandbox.texmflocal() + "/dvips/kwold.map";
    for (const QString& file : {local, personal, impermanent, deprecated})
        writeFile(file, kMapText);

    Module1::init();

    EXPECT_FALSE(mainWindowExists());
    const QString activeMap = sandbox.texmfsysvar() + "/fonts/map/pdftex/updmap/pdftex.map";
    const Module1::ScanResult found = Module1::scan;
    EXPECT_EQ(
        found.masterMaps,
        QList<Module1::MapRow>({{"[M0]", sandbox.texmfsysvar() + "/fonts/map/",
                                 QFileInfo(activeMap).lastModified().toString("yyyy-MM-dd")}}));
    EXPECT_EQ(found.deprecatedMaps, QStringList{deprecated});
    EXPECT_EQ(found.localMaps, QStringList{local});
    EXPECT_EQ(found.permanentMaps, QStringList{personal});
    EXPECT_EQ(found.impermanentMaps, QStringList{impermanent});
    EXPECT_EQ(ui.texts.size(), 2); // the deprecated places, the competing maps

    // The program's own start shows the same rows, and the note of the
    // "Deprecated" tab.
    startAndSetUp();
    class Window1* w = Window1();
    EXPECT_EQ(rowsOf(w->Listbox1[0]),
              QStringList{"[M0] | " + found.masterMaps[0].path + " | " + found.masterMaps[0].date});
    EXPECT_EQ(rowsOf(w->Listbox3), found.deprecatedMaps);
    EXPECT_EQ(rowsOf(w->Listbox4), found.localMaps);
    EXPECT_EQ(rowsOf(w->Listbox5), found.permanentMaps);
    EXPECT_EQ(rowsOf(w->Listbox6), found.impermanentMaps);
    EXPECT_FALSE(w->StaticText11->isHidden());

    // A later scan that finds none hides the note again.
    QFile::remove(deprecated);
    Window1()->Refresh();
    EXPECT_TRUE(Module1::scan.deprecatedMaps.isEmpty());
    EXPECT_EQ(w->Listbox3->rowCount(), 0);
    EXPECT_TRUE(w->StaticText11->isHidden());
}

TEST_F(StartupScan, ATreeVariableHoldingALineFeedIsRefused)
{
    // Read line by line, "Documents" would become TEXMFVAR, the tree that
    // "Delete TEXMFVAR files" empties.
    const QString config = kpsewhichVar("TEXMFCONFIG");
    qputenv("TEXMFCONFIG", (config + "\n" + sandbox.documents()).toLocal8Bit());
    const QString keep = sandbox.documents() + "/keep.txt";
    writeFile(keep, kMapText);

    expectStartEndsWith("The value of the TeX variable TEXMFCONFIG holds a line feed, so "
                        "Kernwick cannot tell which folder it names. Correct TEXMFCONFIG (in your "
                        "environment or in texmf.cnf) and start Kernwick again.");
    EXPECT_EQ(ui.texts.size(), 1);
    EXPECT_NE(Module1::texmfvar, sandbox.documents());
    EXPECT_TRUE(QFileInfo::exists(keep));
}

TEST_F(StartupScan, WithoutKpsewhichOneMessageNamesItAndTheProgramEnds)
{
    const QString emptyBin = sandbox.root() + "/empty-bin";
    QDir().mkpath(emptyBin);
    const QByteArray path = qgetenv("PATH");
    const struct {
        const char* name;
        QByteArray texbin; // KERNWICK_TEXBIN; empty: unset
        QByteArray path;
        QString where;
    } cases[] = {
        {"a TeX folder without it", emptyBin.toLocal8Bit(), path, "in " + emptyBin},
        {"nothing of TeX on PATH", {}, emptyBin.toLocal8Bit(), "on your PATH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetApplication();
        QFile::remove(BPrefs::PrefsFile());
        ui.texts.clear();
        if (!c.texbin.isEmpty())
            qputenv("KERNWICK_TEXBIN", c.texbin);
        qputenv("PATH", c.path);

        expectStartEndsWith("Kernwick cannot find the TeX program kpsewhich " + c.where +
                            ". It needs a working TeX Live installation: install TeX Live, or "
                            "make its programs reachable through your PATH, then start Kernwick "
                            "again.");
        qunsetenv("KERNWICK_TEXBIN");
        qputenv("PATH", path);
        // One message: no failed command was shown before it.
        EXPECT_EQ(ui.texts.size(), 1) << ui.texts.join("\n").toStdString();
        EXPECT_TRUE(ui.modalTitles.isEmpty());
    }
}

// Made under a umask that takes nothing off, the permanent personal tree and
// its folders are everyone's to read and their owner's alone to write, as
// every tree fonts are installed into.
// The chains that write the trees hold their locks in the variable trees the
// scan found: the system trees' in TEXMFSYSVAR, the user's in TEXMFVAR.
TEST_F(StartupScan, TheTreesLocksLieInTheVariableTreesFound)
{
    Module1::init();
    EXPECT_EQ(Platform::treeLockFile(Platform::TreeWriter::System),
              kpsewhichVar("TEXMFSYSVAR") + "/.kernwick-lock");
    EXPECT_EQ(Platform::treeLockFile(Platform::TreeWriter::User), var() + "/.kernwick-lock");
}

TEST_F(StartupScan, ThePermanentTreeIsMadeWithATreesModesWhateverTheUmask)
{
    ASSERT_FALSE(QFileInfo::exists(home()));
    {
        const Umask open(0);
        startAndSetUp();
    }
    ASSERT_TRUE(QFileInfo(home() + "/fonts/type1").isDir());
    EXPECT_EQ(entriesWithoutTreeModes(home()).join(", ").toStdString(), "");
}

TEST_F(StartupScan, PermanentTreeBelowAFileIsReportedAndTheScanGoesOn)
{
    const QString blocker = sandbox.home() + "/blocker";
    writeFile(blocker, "not a folder");
    qputenv("TEXMFHOME", (blocker + "/texmf").toLocal8Bit());

    startAndSetUp();

    EXPECT_EQ(ui.texts,
              QStringList{"Your permanent personal tree ~/blocker/texmf (TEXMFHOME) could "
                          "not be created. Check that no file stands in the way of its "
                          "folders and that you may write there; until it exists, fonts "
                          "cannot be installed into it."});
    EXPECT_EQ(messagesBeforePreferences, 1);
    EXPECT_TRUE(QFileInfo(blocker).isFile());
    EXPECT_FALSE(Module1::db.tables().isEmpty()); // the scan went on to its end
}

namespace {

// Makes a folder immutable, so that not even root may write in it or change
// its mode, as a tree left behind by "sudo updmap" is to its user; undone when
// the object goes.
class ImmutableFolder {
public:
    explicit ImmutableFolder(const QString& folder) : m_folder(folder)
    {
        m_set = chattr("+i") && !QFileInfo(folder).isWritable();
    }
    ~ImmutableFolder() { chattr("-i"); }
    bool isSet() const { return m_set; }

private:
    bool chattr(const char* flag) const
    {
        return Platform::runProgram("chattr", {flag, m_folder}).exitCode == 0;
    }
    QString m_folder;
    bool m_set = false;
};

} // namespace

// An impermanent tree that its user cannot write: immutable, so that the
// tests, which run as root, meet it as the user meets a tree that
// "sudo updmap" left behind.
class UnwriteableImpermanentTree : public StartupScan {
protected:
    void SetUp() override
    {
        StartupScan::SetUp();
        QDir().mkpath(var());
        QDir().mkpath(kpsewhichVar("TEXMFCONFIG") + "/web2c");
        immutable = std::make_unique<ImmutableFolder>(tree);
        if (!immutable->isSet())
            GTEST_SKIP() << "this machine cannot make a folder that root may not write";
    }
    void TearDown() override
    {
        immutable.reset();
        StartupScan::TearDown();
    }

    const QString tree = QFileInfo(var()).path();
    const QString question =
        "The impermanent folder ~/" + QFileInfo(tree).fileName() +
        " is not writeable. \nMost likely you issued the incorrect command 'sudo updmap' instead "
        "of 'sudo [-H] updmap-sys.\nPress OK to have program correct this.";
    std::unique_ptr<ImmutableFolder> immutable;
};

TEST_F(UnwriteableImpermanentTree, NoEndsTheProgram)
{
    ui.answerNo();
    expectStartEndsWith(question);
    EXPECT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(privileged.calls.isEmpty());
}

TEST_F(UnwriteableImpermanentTree, YesHandsTheTreeBackToTheUserThenOpensItAgain)
{
    // chmod as the user fails, so the tree is given back to the user with
    // administrator rights (through the terminal, the default), then chmod runs again.
    ui.answerYes();
    QStringList failures;
    for (int i = 0; i < 2; ++i)
        ui.onModal([&failures](QDialog* dialog) {
            failures << dialog->findChild<QPlainTextEdit*>()
                            ->toPlainText()
                            .replace('\r', '\n')
                            .section('\n', 0, 0);
            dialog->reject();
        });

    ui.onModal([](QDialog* dialog) { dialog->reject(); }); // the first run's preferences
    _Startup();
    ASSERT_FALSE(App()->quitRequested());
    // The failure reports took the activation: the user comes back to the window.
    Window1()->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return Window1()->activated; }));

    const QString chmod = "While trying to run command: /bin/chmod -R 755 -- '" + tree + "'";
    EXPECT_EQ(failures.join("\n").toStdString(), (chmod + "\n" + chmod).toStdString());
    ASSERT_EQ(privileged.calls.size(), 1);
    EXPECT_TRUE(privileged.calls[0].terminal);
    EXPECT_EQ(privileged.calls[0].text.toStdString(),
              ("/usr/bin/sudo /bin/chown -R -- 'root' '" + tree + "'").toStdString());
    EXPECT_EQ(ui.texts.mid(0, 2).join("\n").toStdString(),
              (question + "\nCommands are being sent to your terminal window. Your password may "
                          "be required.")
                  .toStdString());
    EXPECT_EQ(ui.pendingAnswers(), 0);
}

TEST(ScanCommands, QuoteEveryNameAfterTheOptions)
{
    const QString kpsewhich = "'" + Platform::texProgram("kpsewhich") + "'";
    const struct {
        QString command;
        QString text;
    } cases[] = {
        {Module1::kpsewhichFileCommand("pdftex.map", false), kpsewhich + " -- 'pdftex.map'"},
        {Module1::kpsewhichFileCommand("updmap.cfg", true), kpsewhich + " -all -- 'updmap.cfg'"},
        {Module1::texVersionCommand(), "'" + Platform::texProgram("tex") + "' --version"},
        {Module1::makeFoldersCommand({"/h/.texlive2022/texmf-config/web2c", "/h/it's/fonts"}),
         "/bin/mkdir -p -- '/h/.texlive2022/texmf-config/web2c' '/h/it'\\''s/fonts'"},
        {Module1::makeFoldersCommand({"-x"}), "/bin/mkdir -p -- '-x'"},
        {Module1::openTreeCommand("/h/a b"), "/bin/chmod -R 755 -- '/h/a b'"},
        {Module1::reclaimTreeCommand("jo", "/h/.texlive2022"),
         "/usr/bin/sudo /bin/chown -R -- 'jo' '/h/.texlive2022'"},
        {Module1::reclaimTreeCommand("-R", "~/$(x)"),
         "/usr/bin/sudo /bin/chown -R -- '-R' '~/$(x)'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.command.toStdString(), c.text.toStdString());
}

TEST(TexEnvironment, SearchPathRowsNameTheirVariables)
{
    const QStringList paths = {"/h/.texlive2022/texmf-config",
                               "/h/.texlive2022/texmf-var",
                               "/h/texmf",
                               "/etc/texmf",
                               "/var/lib/texmf",
                               "/usr/share/texlive/texmf-dist",
                               "/usr/local/share/texmf",
                               "/usr/share/texlive/texmf-dist"};
    const QStringList names = {"TEXMFCONFIG", "TEXMFVAR",  "TEXMFHOME",  "TEXMFSYSCONFIG",
                               "TEXMFSYSVAR", "TEXMFMAIN", "TEXMFLOCAL", "TEXMFDIST"};
    using Row = Module1::SearchPathRow;
    EXPECT_EQ(Module1::searchPathRows({"/H/TEXMF", "/usr/share/texmf",
                                       "/usr/share/texlive/texmf-dist", "/usr/local/share/texmf"},
                                      paths, names),
              QList<Row>({{"/H/TEXMF", "TEXMFHOME"},
                          {"/usr/share/texmf", ""},
                          {"/usr/share/texlive/texmf-dist", "TEXMFMAIN"}, // the first match
                          {"/usr/local/share/texmf", "TEXMFLOCAL"}}));
    EXPECT_TRUE(Module1::searchPathRows({}, paths, names).isEmpty());
}

TEST(TexEnvironment, SearchPathAndTreeVariables)
{
    EXPECT_EQ(Module1::texmfTrees("{{}/h/.tl/texmf-config,!!/a,/b,!!/c}"),
              QStringList({"/h/.tl/texmf-config", "/a", "/b", "/c"}));
    EXPECT_EQ(Module1::texmfTrees("{!!A,B,!!C}"), QStringList({"A", "B", "C"}));
    EXPECT_TRUE(Module1::texmfTrees("").isEmpty());

    // The values come back between unit separators: an empty one keeps its
    // place, a line feed stays inside its value, an unknown variable and
    // missing values are empty.
    using namespace Qt::StringLiterals;
    const QStringList two{"TEXMFVAR", "TEXMFHOME"};
    EXPECT_EQ(Module1::variableValuesArguments(two),
              QStringList{u"-expand-var=$TEXMFVAR\x1f$TEXMFHOME"_s});
    EXPECT_EQ(Module1::variableValues(u"/c\x1f\x1f/h\n"_s, {"A", "B", "C"}),
              QStringList({"/c", "", "/h"}));
    EXPECT_EQ(Module1::variableValues(u"/c\n/h/Documents\x1f/v\n"_s, {"A", "B", "C"}),
              QStringList({"/c\n/h/Documents", "/v", ""}));
    EXPECT_EQ(Module1::variableValues(u"$KWNOSUCH\x1f/l\n"_s, {"KWNOSUCH", "TEXMFLOCAL"}),
              QStringList({"", "/l"}));

    // One real run gives what "-var-value" gives for each variable.
    TexSandbox sandbox(false);
    const QStringList names =
        QStringList{"SELFAUTOPARENT", "TEXMF", "KWNOSUCHVARIABLE"} + Module1::treeVariableNames();
    const QString out =
        QString::fromUtf8(Platform::runProgram(Platform::texProgram("kpsewhich"),
                                               Module1::variableValuesArguments(names))
                              .output);
    const QStringList values = Module1::variableValues(out, names);
    for (qsizetype k = 0; k < names.size(); ++k)
        EXPECT_EQ(values.at(k), kpsewhichVar(names.at(k))) << names.at(k).toStdString();
}

// Whole removals in the TeX sandbox, through the uninstaller window of a
// started program: a personal family with its map, a system family whose map
// is chosen among two, hostile names, and a save copy that fails.
#include "core/bprefs.h"
#include "core/module1.h"
#include "mainwindow/window1.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "removal/familyremoval.h"
#include "removal/removalplan.h"
#include "removal/uninstallfontwin.h"
#include "tests/app/appreset.h"
#include "tests/kit/busystop.h"
#include "tests/kit/failingtexprogram.h"
#include "tests/kit/filesizelimit.h"
#include "tests/kit/heldstop.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/startedprogram.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texprogramstandin.h"
#include "tests/kit/texsandbox.h"
#include "tests/kit/unsafeparent.h"
#include "tests/removal/removaltest.h"
#include "tests/removal/urwfamily.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kComplete = "\nUninstallation complete";

QString run(const QString& program, const QStringList& arguments)
{
    const Platform::ProcessResult r =
        Platform::runProgram(Platform::texProgram(program), arguments, {}, 120000);
    EXPECT_EQ(r.exitCode, 0) << program.toStdString() << ": " << r.output.toStdString();
    return QString::fromLocal8Bit(r.output);
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : "<missing>";
}

// Every entry below folder, relative, sorted.
QStringList contentsOf(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

class FamilyRemoval : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetApplication();
        m_before = QDir::currentPath();
        QDir::setCurrent(sandbox.root()); // where a stray "touch PWNED" would land
    }
    void TearDown() override
    {
        resetApplication();
        QDir::setCurrent(m_before);
    }

    QString local() const { return sandbox.texmflocal(); }
    QString home() const { return TexSandbox::kpsewhich({"-var-value=TEXMFHOME"}); }

    // Starts the program in the sandbox (a first run: the preferences dialog is
    // cancelled) and opens the uninstaller for a user who is an administrator
    // or not, on the system tree or the personal ones.
    class UninstallFontWin* open(bool admin, bool system, int method)
    {
        startProgram(ui);
        Module1::isadmin = admin;
        BPrefs::setValue("useadmin", system ? 1 : 0);
        BPrefs::setValue("method", method);
        BPrefs::setValue("sudo", 0);
        class UninstallFontWin* window = UninstallFontWin();
        window->show();
        return window;
    }

    TexSandbox sandbox;
    ScriptedUi ui;
    QString m_before;
};

} // namespace

// A non-administrator removes a personal family: saved, gone from the tree,
// the personal configuration and the maps. A second one, whose map the system
// configuration enables too, leaves the user's maps without a password asked.
TEST_F(FamilyRemoval, PersonalFamiliesWithTheirMaps)
{
    const UrwFamily pal{home(), "kwurw", "kwpal", "kwpl"};
    const UrwFamily both{home(), "kwurw", "kwsen", "kwsn"};
    const UrwFamily neighbour{home(), "kwurw", "kwnbr", "kwnb"};
    for (const UrwFamily& family : {pal, both, neighbour}) {
        family.install();
        family.installMap();
    }
    run("updmap-user", {"--nomkmap", "--enable", "Map=kwpal.map"});
    run("updmap-user", {"--nomkmap", "--enable", "Map=kwsen.map"});
    run("updmap-user", {"--enable", "Map=kwnbr.map"});
    // In the sandbox updmap-sys would write the personal copy, which it reads
    // first: the system copy is written here.
    const QString systemConfig = sandbox.texmfsysconfig() + "/web2c/updmap.cfg";
    const QByteArray systemLines =
        readText(systemConfig).replace("<missing>", "").toUtf8() + "Map kwsen.map\n";
    sandbox.writeFile("texmf-config/web2c/updmap.cfg", systemLines);
    ASSERT_FALSE(TexSandbox::kpsewhich({"kwplr8r.tfm"}).isEmpty());

    RecordingPrivileged privileged;
    class UninstallFontWin* w = open(false, true, 0);
    ASSERT_TRUE(w->RadioButton1[1]->isChecked());
    ASSERT_TRUE(Module1::mapdict.contains("kwpal.map"));
    const QString saveIn = sandbox.documents() + "/saved";
    QDir().mkpath(saveIn);
    choose(w->PopupMenu1, "kwurw");
    EXPECT_EQ(w->families, QStringList({"kwnbr", "kwpal", "kwsen"}));
    ui.answerPath(saveIn);
    choose(w->PopupMenu2, "kwpal"); // one map file: the removal runs at once

    EXPECT_EQ(ui.texts, refreshAlerts());
    EXPECT_EQ(w->TextArea1->toPlainText(), kComplete);
    const QStringList saved = pal.filesWithMap() << "tex/latex/kwpal";
    for (const QString& file : saved) {
        EXPECT_TRUE(QFileInfo::exists(saveIn + "/TDS/" + file)) << file.toStdString();
        EXPECT_FALSE(QFileInfo::exists(home() + "/" + file)) << file.toStdString();
    }
    for (const QString& entry : pal.files())
        EXPECT_FALSE(QFileInfo::exists(home() + "/" + QFileInfo(entry).path()));
    for (const QString& file : neighbour.filesWithMap())
        EXPECT_TRUE(QFileInfo::exists(home() + "/" + file)) << file.toStdString();
    EXPECT_EQ(TexSandbox::kpsewhich({"kwplr8r.tfm"}), "");
    EXPECT_NE(TexSandbox::kpsewhich({"kwnbr8r.tfm"}), "");

    const QString config = TexSandbox::kpsewhich({"-var-value=TEXMFCONFIG"}) + "/web2c/";
    EXPECT_EQ(readText(config + "updmap.sav"), "Map kwpal.map\nMap kwsen.map\nMap kwnbr.map\n");
    EXPECT_EQ(readText(config + "updmap.cfg"), "Map kwsen.map\nMap kwnbr.map\n");
    QString userMaps = run("updmap-user", {"--listmaps"});
    EXPECT_FALSE(userMaps.contains("\tkwpal.map\t")) << userMaps.toStdString();
    EXPECT_TRUE(userMaps.contains("Map\tkwnbr.map\tenabled")) << userMaps.toStdString();
    const QString pdftexMap = TexSandbox::kpsewhich({"pdftex.map"});
    EXPECT_TRUE(readText(pdftexMap).contains("kwnbr8r"));
    EXPECT_FALSE(readText(pdftexMap).contains("kwplr8r"));
    EXPECT_FALSE(Module1::mapdict.contains("kwpal.map")) << "the refresh cycle has run";

    Module1::isadmin = false; // the refresh cycle found root
    w->CheckBox1->setChecked(false);
    choose(w->PopupMenu2, "kwsen");
    EXPECT_EQ(ui.texts, refreshAlerts() + refreshAlerts());
    EXPECT_TRUE(w->TextArea1->toPlainText().endsWith(kComplete + kComplete));
    EXPECT_TRUE(privileged.calls.isEmpty()) << "no password was asked";
    EXPECT_FALSE(QFileInfo::exists(home() + "/" + both.mapFile()));
    userMaps = run("updmap-user", {"--listmaps"});
    EXPECT_TRUE(userMaps.contains("Map\tkwsen.map\tdisabled\t" + config + "updmap.cfg"))
        << userMaps.toStdString();
    EXPECT_FALSE(readText(pdftexMap).contains("kwsnr8r"));
    EXPECT_EQ(readText(systemConfig).toUtf8(), systemLines);
}

// A family that TeX Live ships too, copied into the personal tree and its map
// enabled there: removing the copy leaves the configuration alone, so that
// TeX takes TeX Live's map and fonts, and a document that uses it is typeset.
TEST_F(FamilyRemoval, PersonalCopyOfAShippedFamilyLeavesTheShippedOneInUse)
{
    const QString dist = TexSandbox::kpsewhich({"-var-value=TEXMFDIST"});
    const struct {
        const char* file;
        const char* folder;
    } shipped[] = {
        {"marvosym.sty", "tex/latex/marvosym"},
        {"umvs.fd", "tex/latex/marvosym"},
        {"umvs.tfm", "fonts/tfm/public/marvosym"},
        {"marvosym.pfb", "fonts/type1/public/marvosym"},
        {"marvosym.afm", "fonts/afm/public/marvosym"},
        {"marvosym.map", "fonts/map/dvips/marvosym"},
    };
    for (const auto& item : shipped) {
        const QString source = TexSandbox::kpsewhich({item.file});
        ASSERT_TRUE(source.startsWith(dist + "/")) << source.toStdString();
        UrwFamily::copy(source, home() + "/" + item.folder + "/" + item.file);
    }
    run("updmap-user", {"--enable", "Map=marvosym.map"});
    const QString config = TexSandbox::kpsewhich({"-var-value=TEXMFCONFIG"}) + "/web2c/updmap.cfg";
    const QString configBefore = readText(config);
    ASSERT_TRUE(configBefore.contains("Map marvosym.map"));
    const QString shippedMap = dist + "/fonts/map/dvips/marvosym/marvosym.map";
    ASSERT_NE(TexSandbox::kpsewhich({"marvosym.map"}), shippedMap);

    RecordingPrivileged privileged;
    class UninstallFontWin* w = open(false, false, 0);
    w->CheckBox1->setChecked(false);
    choose(w->PopupMenu1, "public");
    choose(w->PopupMenu2, "marvosym"); // one map file: the removal runs at once

    EXPECT_EQ(ui.texts, refreshAlerts());
    EXPECT_EQ(w->TextArea1->toPlainText(), kComplete);
    EXPECT_TRUE(privileged.calls.isEmpty());
    for (const char* gone :
         {"tex/latex/marvosym", "fonts/tfm/public/marvosym", "fonts/type1/public/marvosym",
          "fonts/map/dvips/marvosym/marvosym.map"})
        EXPECT_FALSE(QFileInfo::exists(home() + "/" + gone)) << gone;
    EXPECT_EQ(readText(config), configBefore);
    EXPECT_EQ(TexSandbox::kpsewhich({"marvosym.map"}), shippedMap);
    const QString userMaps = run("updmap-user", {"--listmaps"});
    EXPECT_TRUE(userMaps.contains("Map\tmarvosym.map\tenabled")) << userMaps.toStdString();

    const QString folder = sandbox.root() + "/doc";
    ASSERT_TRUE(writeFile(folder + "/symbols.tex", "\\documentclass{article}\n"
                                                   "\\usepackage{marvosym}\n"
                                                   "\\begin{document}\\Smiley\\end{document}\n"));
    const Platform::ProcessResult tex = Platform::runProgram(
        Platform::texProgram("pdflatex"),
        {"-interaction=nonstopmode", "-halt-on-error", "symbols.tex"}, folder, 120000);
    EXPECT_EQ(tex.exitCode, 0) << tex.output.toStdString();
    EXPECT_TRUE(readText(folder + "/symbols.log").contains("marvosym.pfb"))
        << readText(folder + "/symbols.log").toStdString();
}

// With the method set to updmap-sys, a personal removal regenerates the
// system's maps and also the user's own, which TeX reads before them.
TEST_F(FamilyRemoval, PersonalRemovalUnderTheSystemMethodRegeneratesTheUsersMaps)
{
    const UrwFamily pal{home(), "kwurw", "kwpal", "kwpl"};
    pal.install();
    pal.installMap();
    run("updmap-user", {"--enable", "Map=kwpal.map"});
    const QString pdftexMap = TexSandbox::kpsewhich({"pdftex.map"});
    ASSERT_TRUE(pdftexMap.startsWith(TexSandbox::kpsewhich({"-var-value=TEXMFVAR"}) + "/"))
        << pdftexMap.toStdString();
    ASSERT_TRUE(readText(pdftexMap).contains("kwplr8r"));

    RecordingPrivileged privileged(true);
    class UninstallFontWin* w = open(false, false, 1);
    w->CheckBox1->setChecked(false);
    choose(w->PopupMenu1, "kwurw");
    choose(w->PopupMenu2, "kwpal");

    EXPECT_EQ(ui.texts, refreshAlerts());
    EXPECT_EQ(w->TextArea1->toPlainText(), kComplete);
    ASSERT_EQ(privileged.calls.size(), 1);
    EXPECT_EQ(privileged.calls[0].text, "'" + Platform::texProgram("updmap-sys") + "'");
    EXPECT_EQ(TexSandbox::kpsewhich({"pdftex.map"}), pdftexMap);
    EXPECT_FALSE(readText(pdftexMap).contains("kwplr8r"));
}

// An administrator removes a system family, choosing one of its two map
// files: one hand-over disables and regenerates, deletes and rebuilds ls-R.
TEST_F(FamilyRemoval, SystemFamilyWithAChosenMap)
{
    const UrwFamily sys{local(), "kwurw", "kwsys", "kwsy"};
    const UrwFamily neighbour{local(), "kwurw", "kwnbr", "kwnb"};
    for (const UrwFamily& family : {sys, neighbour}) {
        family.install();
        family.installMap();
    }
    sys.installMap("pdftex", "KWSYS.MAP");
    run("mktexlsr", {local()});
    run("updmap-sys", {"--nomkmap", "--enable", "Map=kwsys.map"});
    run("updmap-sys", {"--nomkmap", "--enable", "Map=kwnbr.map"});
    ASSERT_FALSE(TexSandbox::kpsewhich({"kwsyr8r.tfm"}).isEmpty());

    RecordingPrivileged privileged(true);
    class UninstallFontWin* w = open(true, true, 2);
    ASSERT_TRUE(w->RadioButton1[0]->isChecked());
    w->CheckBox1->setChecked(false);
    choose(w->PopupMenu1, "kwurw");
    choose(w->PopupMenu2, "kwsys");
    ASSERT_TRUE(w->PopupMenu3->isVisible());
    choose(w->PopupMenu3, "kwsys.map");
    w->PushButton1->click();

    EXPECT_EQ(ui.texts, QStringList());
    EXPECT_TRUE(w->TextArea1->toPlainText().endsWith(kComplete));
    const QString tree = QFileInfo(local()).canonicalFilePath();
    const QString sysProgram = "'" + Platform::texProgram("updmap-sys") + "'";
    QStringList lines = {sysProgram + " --nohash --nomkmap --disable 'kwsys.map'", sysProgram};
    for (const char* entry :
         {"fonts/tfm/kwurw/kwsys", "fonts/vf/kwurw/kwsys", "fonts/type1/kwurw/kwsys",
          "fonts/afm/kwurw/kwsys", "tex/latex/kwurw/kwsys"})
        lines << "/bin/rm -rf -- '" + tree + "/" + entry + "'";
    lines << "/bin/rm -f -- '" + tree + "/" + sys.mapFile() + "'";
    // The folders that held them, deepest first: the neighbour keeps them.
    for (const char* folder : {"fonts/map/dvips/kwurw", "fonts/tfm/kwurw", "fonts/vf/kwurw",
                               "fonts/type1/kwurw", "fonts/afm/kwurw", "tex/latex/kwurw"})
        lines << "/bin/rmdir --ignore-fail-on-non-empty -- '" + tree + "/" + folder + "'";
    lines << "'" + Platform::texProgram("mktexlsr") + "' '" + local() + "'";
    ASSERT_EQ(privileged.calls.size(), 1);
    EXPECT_FALSE(privileged.calls[0].terminal);
    EXPECT_EQ(privileged.calls[0].chain.texts(), lines);
    // Once begun, every step runs to its end whatever a Stop; a failed one
    // ends the chain.
    for (const Platform::Step& step : privileged.calls[0].chain.steps()) {
        EXPECT_EQ(step.rule, Platform::StopRule::Commits) << step.text.toStdString();
        EXPECT_EQ(step.join, Platform::StepJoin::OnlyAfterOk) << step.text.toStdString();
    }

    for (const QString& file : sys.filesWithMap())
        EXPECT_FALSE(QFileInfo::exists(local() + "/" + file)) << file.toStdString();
    EXPECT_TRUE(QFileInfo::exists(local() + "/" + sys.mapFile("pdftex", "KWSYS.MAP")));
    for (const QString& file : neighbour.files())
        EXPECT_TRUE(QFileInfo::exists(local() + "/" + file)) << file.toStdString();
    EXPECT_EQ(TexSandbox::kpsewhich({"kwsyr8r.tfm"}), "");
    EXPECT_NE(TexSandbox::kpsewhich({"kwnbr8r.tfm"}), "");
    const QString systemMaps = run("updmap-sys", {"--listmaps"});
    EXPECT_TRUE(systemMaps.contains("Map\tkwsys.map\tdisabled")) << systemMaps.toStdString();
    EXPECT_TRUE(systemMaps.contains("Map\tkwnbr.map\tenabled")) << systemMaps.toStdString();
}

// The last family of a supplier: the folders the removal emptied go, up to the
// tree's standard folders, so that the supplier is no longer listed; folders
// it did not empty stay, an empty one of another supplier among them. The
// same from the system tree, where the emptied folders go with administrator
// rights before ls-R is made again.
TEST_F(FamilyRemoval, TheFoldersARemovalEmptiesGoWithIt)
{
    for (const bool system : {false, true}) {
        SCOPED_TRACE(system ? "system" : "personal");
        const QString tree = system ? local() : home();
        const UrwFamily lone{tree, "kwlone", "kwonly", "kwon"};
        const UrwFamily other{tree, "kwother", "kwstay", "kwst"};
        for (const UrwFamily& family : {lone, other}) {
            family.install();
            family.installMap();
        }
        lone.write("doc/fonts/kwlone/README", "kept: not the family's\n");
        ASSERT_TRUE(QDir().mkpath(tree + "/fonts/type1/kwempty"));
        if (system)
            run("mktexlsr", {local()});
        const QStringList before = contentsOf(tree);

        RecordingPrivileged privileged(true);
        class UninstallFontWin* w = open(true, system, 2);
        w->CheckBox1->setChecked(false);
        choose(w->PopupMenu1, "kwlone");
        choose(w->PopupMenu2, "kwonly"); // one map file: the removal runs at once
        EXPECT_TRUE(w->TextArea1->toPlainText().endsWith(kComplete))
            << w->TextArea1->toPlainText().toStdString();
        EXPECT_EQ(privileged.calls.isEmpty(), !system);

        QStringList expected;
        for (const QString& entry : before) {
            if (!entry.contains("kwlone") || entry.startsWith("doc/"))
                expected << entry;
        }
        QStringList after = contentsOf(tree);
        after.removeAll("ls-R");
        expected.removeAll("ls-R");
        EXPECT_EQ(after, expected);
        for (const char* standard : {"fonts/tfm", "fonts/map/dvips", "tex/latex", "fonts/afm"})
            EXPECT_TRUE(QFileInfo(tree + "/" + standard).isDir()) << standard;
        EXPECT_EQ(w->getsuppliers(tree), QStringList({"kwother"}));
        resetApplication();
    }
}

// A privileged line that fails ends the hand-over there, and the closing text
// says so with its status instead of "Uninstallation complete", without the
// commands: here the last line, the ls-R rebuild, fails after the files are
// gone.
TEST_F(FamilyRemoval, AFailedPrivilegedStepIsReported)
{
    const UrwFamily sys{local(), "kwurw", "kwsys", "kwsy"};
    sys.install();
    sys.installMap();
    run("mktexlsr", {local()});
    run("updmap-sys", {"--nomkmap", "--enable", "Map=kwsys.map"});

    RecordingPrivileged privileged(true);
    class UninstallFontWin* w = open(true, true, 2);
    w->CheckBox1->setChecked(false);
    const FailingTexProgram broken(sandbox.root() + "/bin/broken", "mktexlsr");
    choose(w->PopupMenu1, "kwurw");
    choose(w->PopupMenu2, "kwsys"); // one map file: the removal runs at once

    EXPECT_EQ(ui.texts, QStringList());
    ASSERT_EQ(privileged.calls.size(), 1);
    const QString closing = w->TextArea1->toPlainText();
    EXPECT_FALSE(closing.contains("Uninstallation complete")) << closing.toStdString();
    EXPECT_TRUE(closing.endsWith("\nUninstallation incomplete: the commands run with "
                                 "administrator rights ended with status 3"))
        << closing.toStdString();
    EXPECT_FALSE(closing.contains("mktexlsr")) << closing.toStdString();
    EXPECT_FALSE(closing.contains("Still present")) << closing.toStdString();
    for (const QString& file : sys.filesWithMap())
        EXPECT_FALSE(QFileInfo::exists(local() + "/" + file)) << file.toStdString();
}

// Hostile family and supplier names are removed exactly, or refused with the
// reason; a supplier linked out of the tree deletes nothing; no name runs.
TEST_F(FamilyRemoval, HostileNamesStayNames)
{
    const QString tfm = home() + "/fonts/tfm/";
    const QStringList hostile = {"x ~", "a *", "$(touch PWNED)", "it's"};
    const QStringList neighbours = {"x", "a b", "~", "it"};
    for (const QString& family : hostile + neighbours) {
        writeFile(tfm + "hostile/" + family + "/f.tfm");
        writeFile(home() + "/tex/latex/" + family + "/f.sty");
    }
    const QString outside = sandbox.root() + "/outside";
    writeFile(outside + "/victim/f.tfm");
    ASSERT_TRUE(QFile::link(outside, tfm + "linked"));
    writeFile(tfm + "$(touch PWNED)/a;b/f.tfm");
    writeFile(home() + "/fonts/map/dvips/x/a;b.map");
    const QStringList outsideBefore = contentsOf(outside);

    class UninstallFontWin* w = open(false, false, 0);
    const QString saveIn = sandbox.root() + "/saved";
    QDir().mkpath(saveIn);
    const auto chooseFamily = [&](const QString& supplier, const QString& family) {
        choose(w->PopupMenu1, supplier);
        ui.answerPath(saveIn);
        if (QFileInfo::exists(saveIn + "/TDS"))
            ui.answerYes();
        choose(w->PopupMenu2, family);
    };
    for (const QString& family : hostile) {
        SCOPED_TRACE(family.toStdString());
        chooseFamily("hostile", family);
        ASSERT_TRUE(w->TextField1->isVisible()) << "no map file";
        w->TextField1->setText(" nothere ");
        w->PushButton1->click();
        EXPECT_EQ(w->TextArea1->toPlainText(), "No map file found in specified are with exact "
                                               "name nothere.map\nProceeding without the map "
                                               "file." +
                                                   kComplete);
        EXPECT_FALSE(QFileInfo::exists(tfm + "hostile/" + family));
        EXPECT_FALSE(QFileInfo::exists(home() + "/tex/latex/" + family));
        EXPECT_TRUE(QFileInfo::exists(saveIn + "/TDS/fonts/tfm/hostile/" + family + "/f.tfm"));
    }
    for (const QString& family : neighbours) {
        EXPECT_TRUE(QFileInfo::exists(tfm + "hostile/" + family + "/f.tfm"))
            << family.toStdString();
        EXPECT_TRUE(QFileInfo::exists(home() + "/tex/latex/" + family + "/f.sty"));
    }
    const QString overwrite = "Overwrite existing TDS in selected folder?";
    EXPECT_EQ(ui.texts, QStringList(hostile.size() - 1, overwrite));
    ui.texts.clear();

    chooseFamily("linked", "victim");
    w->PushButton1->click();
    EXPECT_EQ(ui.texts, QStringList({overwrite, home() +
                                                    "/fonts/tfm/linked/victim leads out of "
                                                    "its tree " +
                                                    home() + ". Nothing was removed."}));
    EXPECT_EQ(contentsOf(outside), outsideBefore);
    EXPECT_TRUE(QFileInfo(tfm + "linked").isSymLink());
    ui.texts.clear();

    chooseFamily("$(touch PWNED)", "a;b"); // its one map file starts the removal
    EXPECT_EQ(ui.texts, QStringList({overwrite, "The map file name \"a;b.map\" is not a plain "
                                                "file name. Nothing was removed."}));
    EXPECT_TRUE(QFileInfo::exists(tfm + "$(touch PWNED)/a;b/f.tfm"));
    EXPECT_TRUE(QFileInfo::exists(home() + "/fonts/map/dvips/x/a;b.map"));

    for (const QString& folder : {sandbox.root(), sandbox.home(), home(), QDir::currentPath()})
        EXPECT_FALSE(QFileInfo::exists(folder + "/PWNED")) << folder.toStdString();
}

namespace {

// A folder that not even root may write in: made immutable when the file
// system allows it; otherwise only its mode says so.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : m_path(path)
    {
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        if (::geteuid() == 0)
            m_immutable = Platform::runProgram("chattr", {"+i", path}).exitCode == 0;
    }
    ~ReadOnlyFolder()
    {
        if (m_immutable)
            Platform::runProgram("chattr", {"-i", m_path});
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Whether writing there really fails.
    bool holds() const
    {
        if (QDir().mkdir(m_path + "/probe")) {
            QDir().rmdir(m_path + "/probe");
            return false;
        }
        return true;
    }

private:
    QString m_path;
    bool m_immutable = false;
};

} // namespace

// A save copy that cannot be written completely deletes nothing and leaves
// the configuration as it was.
TEST_F(FamilyRemoval, FailedSaveRemovesNothing)
{
    const UrwFamily pal{home(), "kwurw", "kwpal", "kwpl"};
    pal.install();
    pal.installMap();
    run("updmap-user", {"--nomkmap", "--enable", "Map=kwpal.map"});
    const QString config = TexSandbox::kpsewhich({"-var-value=TEXMFCONFIG"}) + "/web2c/";
    RecordingPrivileged privileged;
    class UninstallFontWin* w = open(false, false, 0);

    // Chooses the family with folder as the save folder; its one map file
    // starts the removal, which must stop at the save copy (or before it,
    // where the copy's folder cannot even be made), with the text that
    // begins with told and ends with ends.
    const auto removeSavingIn = [&](const QString& folder, const QString& told,
                                    const QString& ends) {
        choose(w->PopupMenu1, "kwurw");
        w->PopupMenu2->setCurrentIndex(-1); // so that the choice below is a change
        ui.answerPath(folder);
        choose(w->PopupMenu2, "kwpal");
        const QStringList texts = ui.texts;
        ui.texts.clear();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].startsWith(told)) << texts[0].toStdString();
        EXPECT_TRUE(texts[0].endsWith(ends)) << texts[0].toStdString();
        for (const QString& file : pal.filesWithMap())
            EXPECT_TRUE(QFileInfo::exists(home() + "/" + file)) << file.toStdString();
        EXPECT_EQ(readText(config + "updmap.cfg"), "Map kwpal.map\n");
        EXPECT_FALSE(QFileInfo::exists(config + "updmap.sav"));
        EXPECT_TRUE(privileged.calls.isEmpty());
        EXPECT_FALSE(w->TextArea1->toPlainText().contains("Uninstallation"));
    };
    {
        SCOPED_TRACE("a disk too small for the copy");
        const FileSizeLimit limit(1000); // the TFM files are larger
        removeSavingIn(sandbox.root(),
                       "The family could not be saved in " + sandbox.root() + "/TDS: ",
                       ". Nothing was removed.");
    }
    SCOPED_TRACE("a read-only folder");
    const ReadOnlyFolder readOnly(sandbox.root() + "/readonly");
    if (!readOnly.holds())
        GTEST_SKIP() << "this file system lets the test write into a read-only folder";
    removeSavingIn(sandbox.root() + "/readonly",
                   "The folder " + sandbox.root() + "/readonly/TDS cannot be made: ", ".");
}

// The save copy goes only into the folder made for it, where it was made:
// another folder, or a link to the one made, put in its place since gets
// nothing, nor does the folder made once it was moved away with a link put
// in place of the folder chosen for it; the user is told which folder it
// was (and where it lies now), and the removal is told that nothing was
// saved.
TEST_F(FamilyRemoval, ASaveFolderReplacedSinceItWasMadeGetsNothing)
{
    const QString chosen = sandbox.root() + "/chosen";
    const QString tds = chosen + "/TDS";
    const QString made = sandbox.root() + "/made";
    const QString moved = sandbox.root() + "/moved";
    const QString map = sandbox.root() + "/kwpal.map";
    writeFile(map, "kwplr8r URWPalladioL-Roma <uplr8a.pfb\n");
    const QString noLonger = "The folder " + tds +
                             " is no longer the one this program made for "
                             "the job: ";
    const struct {
        const char* what;
        std::function<void()> replace;
        QString told;
        QString copyIn; // where the copy would have gone
    } cases[] = {
        {"another folder",
         [&] {
             QDir().rename(tds, made);
             QDir().mkdir(tds);
             ::chmod(QFile::encodeName(tds).constData(), 0700);
         },
         noLonger + "another folder has taken its place. Nothing in it is run or read.", made},
        {"a link to the folder made",
         [&] {
             QDir().rename(tds, made);
             QFile::link(made, tds);
         },
         noLonger + "a symbolic link has taken its place. Nothing in it is run or read.", made},
        {"the chosen folder moved, a link to it in its place",
         [&] {
             QDir().rename(chosen, moved);
             QFile::link(moved, chosen);
         },
         noLonger + "it was moved to " + moved +
             "/TDS, and a symbolic link leads there now. Nothing in it is run or read.",
         moved + "/TDS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(chosen));
        ui.answerPath(chosen);
        const Platform::WorkFolder folder = FontRemoval::prepareSaveFolder();
        ASSERT_FALSE(folder.isNull()) << ui.texts.join('|').toStdString();
        c.replace();
        ui.texts.clear();

        EXPECT_EQ(FontRemoval::saveCopy(folder, "kwurw", "kwpal", {}, map, "kwpal.map"),
                  "The family was not saved in " + tds + ".");

        EXPECT_EQ(ui.texts, QStringList{c.told});
        EXPECT_EQ(contentsOf(c.copyIn), QStringList());
        EXPECT_EQ(contentsOf(tds), QStringList());
        for (const QString& path : {chosen, made, moved}) {
            QFile::remove(path);
            QDir(path).removeRecursively();
        }
    }
}

// A save folder refused (or none chosen) removes nothing and says so in the
// window, which keeps the plan it shows: "Go" asks for the folder again, and
// with one it can use, removes the family after saving it there.
TEST_F(FamilyRemoval, ARefusedSaveFolderKeepsThePlanForGo)
{
    const UrwFamily pal{home(), "kwurw", "kwpal", "kwpl"};
    pal.install();
    pal.installMap();
    run("updmap-user", {"--nomkmap", "--enable", "Map=kwpal.map"});
    RecordingPrivileged privileged;
    class UninstallFontWin* w = open(false, false, 0);
    const QString open = sandbox.root() + "/open";
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    choose(w->PopupMenu1, "kwurw");
    ui.answerPath(open);
    choose(w->PopupMenu2, "kwpal"); // one map file: the removal would run at once

    EXPECT_EQ(ui.texts, QStringList{unsafeParentRefusal(open)});
    EXPECT_EQ(w->TextArea1->toPlainText(),
              "Nothing of kwpal was removed: there is no folder to save it in.\nPress Go to "
              "choose one, or uncheck \"Save uninstalled files to a TDS\" to remove it without "
              "a copy.");
    EXPECT_EQ(w->PopupMenu2->currentText(), "kwpal");
    for (const QString& file : pal.filesWithMap())
        EXPECT_TRUE(QFileInfo::exists(home() + "/" + file)) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(open + "/TDS"));

    const QString saveIn = sandbox.documents() + "/saved";
    QDir().mkpath(saveIn);
    ui.texts.clear();
    ui.answerPath(saveIn);
    w->PushButton1->click();
    EXPECT_EQ(ui.texts, refreshAlerts());
    EXPECT_EQ(ui.pendingAnswers(), 0);
    EXPECT_TRUE(w->TextArea1->toPlainText().endsWith(kComplete))
        << w->TextArea1->toPlainText().toStdString();
    for (const QString& file : pal.filesWithMap()) {
        EXPECT_TRUE(QFileInfo::exists(saveIn + "/TDS/" + file)) << file.toStdString();
        EXPECT_FALSE(QFileInfo::exists(home() + "/" + file)) << file.toStdString();
    }
}

// updmap-sys cannot list the maps: whether the system enables the family's
// map is unknown, so the removal says what failed and changes nothing.
TEST_F(FamilyRemoval, UnlistableMapsRemoveNothing)
{
    const UrwFamily pal{home(), "kwurw", "kwpal", "kwpl"};
    pal.install();
    pal.installMap();
    run("updmap-user", {"--nomkmap", "--enable", "Map=kwpal.map"});
    const QString config = TexSandbox::kpsewhich({"-var-value=TEXMFCONFIG"}) + "/web2c/";
    RecordingPrivileged privileged(true);
    class UninstallFontWin* w = open(false, false, 0);
    w->CheckBox1->setChecked(false);
    const FailingTexProgram broken(sandbox.root() + "/bin/broken", "updmap-sys");

    choose(w->PopupMenu1, "kwurw");
    choose(w->PopupMenu2, "kwpal"); // one map file: the removal runs at once

    EXPECT_EQ(ui.texts, QStringList{"Whether the system enables kwpal.map could not be read: "
                                    "updmap-sys --listmaps ended with status 3: this updmap is "
                                    "broken Nothing was removed."});
    for (const QString& file : pal.filesWithMap())
        EXPECT_TRUE(QFileInfo::exists(home() + "/" + file)) << file.toStdString();
    EXPECT_EQ(readText(config + "updmap.cfg"), "Map kwpal.map\n");
    EXPECT_FALSE(QFileInfo::exists(config + "updmap.sav"));
    EXPECT_TRUE(privileged.calls.isEmpty());
    EXPECT_FALSE(w->TextArea1->toPlainText().contains("Uninstallation"));
}

// A Stop during the first rm of a removal lets the removal run to its end,
// mktexlsr of the system tree with it: the family is all gone, ls-R and the
// maps agree, and the closing line says it was stopped once begun. A Stop
// during the save copy, before the removal began, removes nothing and says
// so. No text shows a status of the stop, the chain, or (to root) sudo.
TEST_F(FamilyRemoval, AStoppedRemovalEndsWholeAndSaysWhich)
{
    if (!HeldCommand::available())
        GTEST_SKIP() << "needs root to hold a command by a stand-in";
    const struct {
        const char* name;
        bool system;
        const char* program; // held when it works on the family's metrics, as the Stop comes
        bool removed;
    } cases[] = {
        {"system, during the first rm", true, "rm", true},
        {"personal, during the first rm", false, "rm", true},
        {"system, during the save copy", true, "cp", false},
        {"personal, during the save copy", false, "cp", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        const QString tree = c.system ? local() : home();
        const UrwFamily family{tree, "kwurw", QString("kwstop%1").arg(n), QString("kws%1").arg(n)};
        family.install();
        family.installMap();
        const QString metrics = "fonts/tfm/kwurw/" + family.family;
        writeFile(tree + "/" + metrics + "/pad1.tfm");
        const QString mapName = family.family + ".map";
        if (c.system) {
            run("mktexlsr", {local()});
            run("updmap-sys", {"--nomkmap", "--enable", "Map=" + mapName});
        } else {
            run("updmap-user", {"--nomkmap", "--enable", "Map=" + mapName});
        }
        const QString personalConfig =
            TexSandbox::kpsewhich({"-var-value=TEXMFCONFIG"}) + "/web2c/updmap.cfg";
        const QString configBefore = readText(personalConfig);

        RecordingPrivileged privileged(true);
        privileged.root = true;
        class UninstallFontWin* w = open(c.system, c.system, c.system ? 2 : 0);
        const bool saves = QString(c.program) == "cp";
        w->CheckBox1->setChecked(saves);
        const QString saveIn = sandbox.root() + "/saved" + QString::number(n);
        QDir().mkpath(saveIn);
        ui.texts.clear();
        const HeldCommand command(sandbox.root() + "/held" + QString::number(n),
                                  QString("/bin/") + c.program, {tree + "/" + metrics});
        const StopWhileHeld stop(command, metrics);
        choose(w->PopupMenu1, "kwurw");
        if (saves)
            ui.answerPath(saveIn);
        choose(w->PopupMenu2, family.family); // one map file: the removal runs at once

        ASSERT_TRUE(command.held());
        for (const QString& file : family.filesWithMap())
            EXPECT_EQ(QFileInfo::exists(tree + "/" + file), !c.removed) << file.toStdString();
        EXPECT_EQ(QFileInfo::exists(tree + "/" + metrics), !c.removed);
        EXPECT_EQ(TexSandbox::kpsewhich({family.prefix + "r8r.tfm"}).isEmpty(), c.removed);
        if (c.system) {
            const QString lsR = readText(local() + "/ls-R");
            EXPECT_EQ(lsR.contains(family.prefix + "r8r.tfm"), !c.removed);
            EXPECT_EQ(lsR.contains("pad1.tfm"), !c.removed);
            const QString systemMaps = run("updmap-sys", {"--listmaps"});
            EXPECT_TRUE(systemMaps.contains("Map\t" + mapName + "\t" +
                                            (c.removed ? "disabled" : "enabled")))
                << systemMaps.toStdString();
        } else {
            EXPECT_EQ(readText(personalConfig).contains("Map " + mapName), !c.removed);
            if (!c.removed)
                EXPECT_EQ(readText(personalConfig), configBefore);
        }
        const QString closing = w->TextArea1->toPlainText();
        if (c.removed) {
            EXPECT_TRUE(closing.endsWith(
                "\nStopped once the removal had begun; it ran to its end. Uninstallation "
                "complete"))
                << closing.toStdString();
        } else {
            EXPECT_TRUE(ui.texts.contains("Stopped: nothing was removed."))
                << ui.texts.join("|").toStdString();
            EXPECT_FALSE(closing.contains("Uninstallation")) << closing.toStdString();
        }
        for (const QString& text : ui.texts + QStringList{closing}) {
            EXPECT_FALSE(text.contains("status")) << text.toStdString();
            EXPECT_FALSE(text.contains("/usr/bin/sudo")) << text.toStdString();
            EXPECT_FALSE(text.contains("rmdir")) << "the chain is listed: " << text.toStdString();
        }
        resetApplication();
    }
}

// A Stop while updmap-sys lists the maps again, after the map's lines left
// the personal configuration and before anything was removed: the removal
// ends as it never began, its configuration byte for byte as it was, and says
// so. updmap-sys stands in for itself and stalls there (once the lines are
// gone from the configuration), so that the Stop comes at that very moment.
TEST_F(FamilyRemoval, AStopWhileTheMapsAreReadAgainPutsThePersonalConfigurationBack)
{
    const UrwFamily pal{home(), "kwurw", "kwpal", "kwpl"};
    pal.install();
    pal.installMap();
    const QString config = TexSandbox::kpsewhich({"-var-value=TEXMFCONFIG"}) + "/web2c/updmap.cfg";
    // A line the removal keeps and three it drops, the last without a line end.
    const QByteArray configBefore = "# the user's own\nMap kwpal.map\n  #! Map kwpal.map\n"
                                    "MixedMap kwpal.map";
    ASSERT_TRUE(writeFile(config, configBefore));
    RecordingPrivileged privileged(true);
    class UninstallFontWin* w = open(false, false, 0);
    w->CheckBox1->setChecked(false);
    ui.texts.clear();

    // updmap-sys as it is, except that it stalls listing the maps once the
    // map's lines have left the configuration (a query's bound ends it at last).
    const QString real = Platform::texProgram("updmap-sys");
    const QString stalled = sandbox.root() + "/bin/stalled";
    const QString script = QString("if [ \"$*\" = --listmaps ] && ! grep -q kwpal.map %1; then\n"
                                   "    : >%2\n"
                                   "    exec sleep 300\n"
                                   "fi\n"
                                   "exec %3 \"$@\"\n")
                               .arg(shq(config), shq(stalled), shq(real));
    const TexProgramStandIn updmapSys(sandbox.root() + "/bin/updmap", "updmap-sys",
                                      script.toLocal8Bit());
    const StopPresser stop([&stalled] { return QFileInfo::exists(stalled); });
    choose(w->PopupMenu1, "kwurw");
    choose(w->PopupMenu2, "kwpal"); // one map file: the removal runs at once

    ASSERT_TRUE(QFileInfo::exists(stalled)) << "the maps were not read again after the edit";
    EXPECT_TRUE(stop.pressedDuring().contains("--listmaps")) << stop.pressedDuring().toStdString();
    EXPECT_EQ(readText(config), QString::fromUtf8(configBefore));
    for (const QString& entry : pal.filesWithMap())
        EXPECT_TRUE(QFileInfo::exists(home() + "/" + entry)) << entry.toStdString();
    EXPECT_EQ(ui.texts, QStringList{"Stopped: nothing was removed."});
    EXPECT_FALSE(w->TextArea1->toPlainText().contains("Uninstallation"))
        << w->TextArea1->toPlainText().toStdString();
    EXPECT_TRUE(privileged.calls.isEmpty());
}

// "Install" of the OpenType installer on a small stand-in of what the otfinst
// scripts leave: a few files below TEXMFVAR under the scripts' vendor, the
// family's .fd and .sty files below TEXMFHOME. Real zip and unzip, inside a
// TeX sandbox.
#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "core/shell.h"
#include "installers/opentype/otfinstinstall.h"
#include "platform/commandtext.h"
#include "platform/paths.h"
#include "tds/tdstransfer.h"
#include "tds/treemovecommands.h"
#include "tds/updmapoutput.h"
#include "tests/core/sandboxtrees.h"
#include "tests/kit/heldjobfolder.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"
#include "tests/kit/treelisting.h"
#include "tests/opentype/workfolderswap.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <memory>

#include <sys/stat.h>

using namespace Otfinst;

namespace {

// Files below folder, relative to it, sorted.
QStringList files(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

// A list as the failure message shows it.
std::string lines(const QStringList& list)
{
    return list.join('\n').toStdString();
}

QStringList logLines()
{
    QFile log(Module1::logfile);
    EXPECT_TRUE(log.open(QIODevice::ReadOnly)) << Module1::logfile.toStdString();
    return QString::fromUtf8(log.readAll()).split('\n');
}

class OtfinstInstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BPrefs::setValue("sudo", 0);
        var = Module1::texmfvar + "/fonts/";
        fd = Module1::texmfhome + "/tex/latex/minion/";
        // What two scripts run with the vendor "lcdftools" leave, and updmap's output.
        for (const char* file :
             {"tfm/lcdftools/minion/T1-minion-regular.tfm",
              "vf/lcdftools/minion/T1-minion-regular.vf",
              "type1/lcdftools/minion/MinionPro-Regular.pfb", "enc/dvips/lcdftools/a_x7q2ab.enc",
              "map/dvips/lcdftools/lcdftools.map", "map/dvips/updmap/psfonts.map",
              "map/dvipdfmx/updmap/kanjix.map", "map/pdftex/updmap/pdftex.map"})
            writeFile(var + file);
        writeFile(fd + "T1pmn.fd");
        writeFile(fd + "minion.sty");
        QString refusal;
        documents = Platform::documents(&refusal);
        ASSERT_FALSE(documents.isNull()) << refusal.toStdString();
        scripts = Platform::makeJobFolder(documents, "otfinst-pmn-", 4, &refusal);
        ASSERT_FALSE(scripts.isNull()) << refusal.toStdString();
        Module1::makelogfile(scripts);
    }
    void TearDown() override
    {
        Module1::endjoblog();
        BPrefs::resetForTesting();
    }

    OtfinstInstall::Input input(int method = 0, const QString& vendor = "adobe") const
    {
        return {"minion", vendor, "/tex/latex/minion/", "pmn", scripts, documents, method};
    }
    // Runs the step; true when it installed.
    bool install(OtfinstInstall::Input in)
    {
        OtfinstInstall step(std::move(in), {[this](const QString& text) { statuses << text; }});
        const bool done = step.run();
        work = step.workFolder().shownPath();
        vendor = step.vendor();
        return done;
    }
    // The archive packed in the work folder, as the program records it for
    // root's step.
    Platform::WrittenFile packed(const QString& name) const
    {
        QString refusal;
        const std::optional<Platform::WrittenFile> archive =
            heldJobFolder(work).writtenFile(name, &refusal);
        EXPECT_TRUE(archive) << refusal.toStdString();
        return archive.value_or(Platform::WrittenFile{});
    }

    TexSandbox sandbox{false};
    SandboxTrees trees;
    ScriptedUi ui;
    QString var;
    QString fd;
    Platform::WorkFolder documents; // as the window takes it from the gateway
    Platform::WorkFolder scripts;
    QStringList statuses;
    QString work;
    QString vendor;
};

} // namespace

// Only a folder of a family's own below tex: never a TDS folder that every
// package shares, nor any folder below fonts, where a vendor's folders hold
// every family's fonts and metrics.
TEST(FdStyFolder, SplitsIntoParentAndLeafOnlyForAFolderOfTheFamilysOwn)
{
    struct Case {
        const char* field;
        const char* parent; // nullptr: refused
        const char* leaf;
    };
    const Case cases[] = {
        {"/tex/latex/minion/", "tex/latex", "minion"},
        {"tex/latex/minion", "tex/latex", "minion"},
        {"  /tex//latex/minion// ", "tex/latex", "minion"},
        {"/tex/generic/minion", "tex/generic", "minion"},
        {"tex/latex/adobe/minion", "tex/latex/adobe", "minion"},
        {"/fonts/tfm/adobe/minion", nullptr, nullptr},
        {"fonts/enc/dvips/adobe/minion", nullptr, nullptr},
        {"fonts/map/pdftex/adobe/minion", nullptr, nullptr},
        {"fonts/tfm/adobe/minion/tex", nullptr, nullptr},
        {"doc/latex/minion", nullptr, nullptr},
        {"latex/tex/minion", nullptr, nullptr},
        {"TEX/latex/minion", nullptr, nullptr},
        {"/latex/minion", nullptr, nullptr},
        {"/tex/latex/", nullptr, nullptr},
        {"tex/generic", nullptr, nullptr},
        {"fonts/tfm/adobe", nullptr, nullptr},
        // A vendor's folder of each kind, which every family of the vendor shares.
        {"fonts/enc/dvips/adobe", nullptr, nullptr},
        {"/fonts/map/dvips/adobe/", nullptr, nullptr},
        {"fonts/map/pdftex/updmap", nullptr, nullptr},
        {"fonts/pk/ljfour/public", nullptr, nullptr},
        {"fonts/vf/adobe", nullptr, nullptr},
        {"fonts/type1/adobe", nullptr, nullptr},
        {"fonts/truetype/adobe", nullptr, nullptr},
        {"fonts/opentype/adobe", nullptr, nullptr},
        {"fonts/afm/adobe", nullptr, nullptr},
        {"fonts/enc/dvips", nullptr, nullptr},
        {"/minion/", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"/tex/../minion/", nullptr, nullptr},
        {"/tex/./minion/", nullptr, nullptr},
        {"/tex/la tex/minion/", nullptr, nullptr},
        {"/tex/-x/minion/", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const std::optional<FdStyFolder> split = splitFdStyFolder(c.field);
        ASSERT_EQ(split.has_value(), c.parent != nullptr);
        if (split) {
            EXPECT_EQ(split->parent, c.parent);
            EXPECT_EQ(split->leaf, c.leaf);
        }
    }
}

// A run's scripts write the fd/sty folder and otftotfm's folders of the
// vendor and typeface; names that are not plain give no folder below TEXMFVAR,
// so that a take-back never reaches a kind's own folder.
TEST(RunFolders, AreTheVendorsAndTypefacesFoldersOfEachKindOnly)
{
    EXPECT_EQ(runFolders("/h/tex/latex/minion", "/v/", "adobe", "minion"),
              QStringList({"/h/tex/latex/minion", "/v/fonts/enc/dvips/adobe",
                           "/v/fonts/tfm/adobe/minion", "/v/fonts/vf/adobe/minion",
                           "/v/fonts/type1/adobe/minion", "/v/fonts/map/dvips/adobe"}));
    const struct {
        const char* texmfvar;
        const char* vendor;
        const char* typeface;
    } alone[] = {{"", "adobe", "minion"},
                 {"/v", "", "minion"},
                 {"/v", "..", "minion"},
                 {"/v", "adobe", ""},
                 {"/v", "adobe", "a/b"}};
    for (const auto& c : alone) {
        SCOPED_TRACE(std::string(c.texmfvar) + "|" + c.vendor + "|" + c.typeface);
        EXPECT_EQ(runFolders("/h/tex/latex/minion", c.texmfvar, c.vendor, c.typeface),
                  QStringList{"/h/tex/latex/minion"});
    }
}

TEST_F(OtfinstInstallTest, PersonalInstallationRenamesTheRunsVendorAndUnpacksTheTdsInTexmfhome)
{
    ASSERT_TRUE(install(input()));
    EXPECT_EQ(vendor, "adobe");
    EXPECT_EQ(QFileInfo(work).path(), sandbox.documents());
    EXPECT_TRUE(QFileInfo(work).fileName().contains(QRegularExpression("^tmp\\d{7}$")));
    const QStringList tree = {"fonts/enc/dvips/adobe/minion/a_x7q2ab.enc",
                              "fonts/map/dvips/adobe/minion.map",
                              "fonts/tfm/adobe/minion/T1-minion-regular.tfm",
                              "fonts/type1/adobe/minion/MinionPro-Regular.pfb",
                              "fonts/vf/adobe/minion/T1-minion-regular.vf",
                              "tex/latex/minion/T1pmn.fd",
                              "tex/latex/minion/minion.sty"};
    QStringList packed = QStringList(tree) << "minion.zip";
    packed.sort();
    EXPECT_EQ(lines(files(work)), lines(packed));
    const QStringList home = files(Module1::texmfhome);
    for (const QString& file : tree)
        EXPECT_TRUE(home.contains(file)) << file.toStdString();

    // TEXMFVAR keeps the output, renamed; updmap's own maps are gone.
    EXPECT_EQ(lines(files(var)), lines({"enc/dvips/adobe/a_x7q2ab.enc", "map/dvips/adobe/adobe.map",
                                        "tfm/adobe/minion/T1-minion-regular.tfm",
                                        "type1/adobe/minion/MinionPro-Regular.pfb",
                                        "vf/adobe/minion/T1-minion-regular.vf"}));
    EXPECT_EQ(statuses, QStringList({"Running install", "", "Ready to run 'updmap'"}));
    EXPECT_EQ(ui.texts, QStringList({"A TDS zip file minion.zip including all font support files "
                                     "has been constructed in the temporary folder \n" +
                                     work}));
    const QStringList log = logLines();
    EXPECT_EQ(log.first(), "Dumping results of last updmap");
    EXPECT_TRUE(log.contains("Moving font files to " + Module1::texmfhome));
    const qsizetype listing = log.indexOf("Zip file contents:");
    ASSERT_GE(listing, 0);
    EXPECT_TRUE(log[listing + 1].startsWith("Archive:  minion.zip"))
        << log[listing + 1].toStdString();

    // Pressed again: the vendor folder is in place, nothing is renamed.
    ui.texts.clear();
    ASSERT_TRUE(install(input()));
    EXPECT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(var + "map/dvips/adobe/adobe.map"));
}

TEST_F(OtfinstInstallTest, ABlankVendorKeepsTheScriptsOwnName)
{
    ASSERT_TRUE(install(input(0, "")));
    EXPECT_EQ(vendor, "lcdftools");
    EXPECT_TRUE(QFileInfo::exists(work + "/fonts/map/dvips/lcdftools/minion.map"));
    EXPECT_TRUE(QFileInfo::exists(var + "map/dvips/lcdftools/lcdftools.map"));
}

TEST_F(OtfinstInstallTest, WhatCannotBeInstalledEndsTheStepWithoutAnUnpack)
{
    struct Case {
        const char* what;
        std::function<void(OtfinstInstall::Input&)> arrange;
        QString message;
        bool beforeAnyChange = false; // a refused name leaves updmap's output too
    };
    const QString maps = Module1::texmfvar + "/fonts/map/dvips";
    const Case cases[] = {
        {"no map folder", [&](OtfinstInstall::Input&) { QDir(maps).removeRecursively(); },
         "Bailing out---cannot locate " + maps},
        {"no map file",
         [&](OtfinstInstall::Input&) { QFile::remove(maps + "/lcdftools/lcdftools.map"); },
         "Bailing out---no map file found in " + maps},
        {"two map files", [&](OtfinstInstall::Input&) { writeFile(maps + "/other/other.map"); },
         "Bailing out---more than one map file in " + maps},
        {"a map without its folder",
         [&](OtfinstInstall::Input&) {
             QFile::rename(maps + "/lcdftools/lcdftools.map", maps + "/lcdftools/urw.map");
         },
         "Bailing out---no folder named " + maps + "/urw"},
        // Which two, and what to do.
        {"two maps under the vendor",
         [&](OtfinstInstall::Input& in) {
             in.vendor = "lcdftools";
             writeFile(maps + "/lcdftools/minion.map");
         },
         "Problem copying minion.map to temporary folder\nThe folder " + maps +
             "/lcdftools holds the map files lcdftools.map and minion.map, and only one of them "
             "can be the family's map. The otfinst scripts wrote lcdftools.map: move minion.map "
             "out of that folder and press 'Install' again."},
        {"three maps under the vendor, none the scripts'",
         [&](OtfinstInstall::Input& in) {
             in.vendor = "lcdftools";
             QFile::rename(maps + "/lcdftools/lcdftools.map", maps + "/lcdftools/a.map");
             writeFile(maps + "/lcdftools/b.map");
             writeFile(maps + "/lcdftools/c.map");
         },
         "Problem copying minion.map to temporary folder\nThe folder " + maps +
             "/lcdftools holds the map files a.map, b.map and c.map, and only one of them can be "
             "the family's map. Move every map but this family's out of that folder and press "
             "'Install' again."},
        {"a map line whose PostScript name is no name",
         [&](OtfinstInstall::Input& in) {
             in.vendor = "lcdftools";
             writeFile(maps + "/lcdftools/lcdftools.map",
                       "T1-minion-regular--base Evil<evil.pfb \"a_x7q2ab ReEncodeFont\" "
                       "<[a_x7q2ab.enc <MinionPro-Regular.pfb\n");
         },
         "The PostScript name \"Evil<evil.pfb\" in " + maps +
             "/lcdftools/lcdftools.map cannot stand in a font map: a PostScript name holds "
             "printable ASCII characters only, without blanks and without ( ) < > [ ] { } / % "
             "or \". The font is not installed."},
        {"a vendor that cannot name a folder",
         [&](OtfinstInstall::Input& in) { in.vendor = "../x"; },
         "The name '../x' cannot name a folder: use letters, digits, '.', '_' and '-' only.", true},
        {"a short name that cannot name a file",
         [&](OtfinstInstall::Input& in) { in.shortname = "a b"; },
         "The name 'a b' cannot name a folder: use letters, digits, '.', '_' and '-' only.", true},
        {"an fd/sty folder that every package shares",
         [&](OtfinstInstall::Input& in) { in.fdField = "/tex/latex/"; },
         "The folder for fd and sty files must be a folder of the family's own, three levels or "
         "more inside TEXMFHOME, as tex/latex/<family>: /tex/latex/ is shared by every package.",
         true},
        {"an fd/sty folder below fonts",
         [&](OtfinstInstall::Input& in) { in.fdField = "fonts/tfm/adobe/minion"; },
         "The folder for fd and sty files must lie below tex/ in TEXMFHOME, as "
         "tex/latex/<family>, where LaTeX looks for them: fonts/tfm/adobe/minion does not.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        QDir(Module1::texmfvar + "/fonts").removeRecursively();
        SetUp();
        ui.texts.clear();
        statuses.clear();
        const QString updmapOutput =
            Module1::texmfvar + '/' + Tds::updmapOutputFolders().first() + "/kept.map";
        writeFile(updmapOutput);
        OtfinstInstall::Input in = input();
        c.arrange(in);
        EXPECT_FALSE(install(in));
        ASSERT_FALSE(ui.texts.isEmpty());
        EXPECT_EQ(ui.texts.last(), c.message);
        EXPECT_NE(statuses.value(statuses.size() - 1), "Ready to run 'updmap'");
        EXPECT_FALSE(QFileInfo::exists(Module1::texmfhome + "/fonts")) << "nothing unpacked";
        EXPECT_TRUE(QFileInfo::exists(var + "tfm/lcdftools/minion/T1-minion-regular.tfm"))
            << "nothing renamed";
        EXPECT_EQ(QFileInfo::exists(updmapOutput), c.beforeAnyChange);
    }
}

TEST_F(OtfinstInstallTest, OlderCopiesOfThePackageAndFdFilesAreReportedAndTheStepGoesOn)
{
    writeFile(Module1::texmflocal + "/tex/latex/old/minion.sty");
    writeFile(Module1::texmflocal + "/tex/latex/old/T1pmnx.fd");
    writeFile(Module1::texmfhome + "/tex/latex/other/LY1pmn.fd");
    writeFile(Module1::texmfhome + "/tex/latex/other/T1abc.fd");
    ASSERT_TRUE(install(input()));
    EXPECT_EQ(ui.texts.mid(0, 3),
              QStringList({"One or more copies of minion.sty were found in areas searched by "
                           "LaTeX. See log.",
                           "In the folder " + Module1::texmflocal +
                               ", there are existing .fd files for pmn. See logfile.txt.",
                           "In the folder " + Module1::texmfhome +
                               ", there are existing .fd files for pmn. See logfile.txt."}));
    const QStringList log = logLines();
    const qsizetype copies = log.indexOf("Existing copies of minion.sty:");
    ASSERT_GE(copies, 0);
    EXPECT_EQ(log.mid(copies + 1, 2),
              QStringList({Module1::texmflocal + "/tex/latex/old/minion.sty", fd + "minion.sty"}));
    // The family's own new files are not older ones.
    EXPECT_TRUE(log.contains(Module1::texmfhome + "/tex/latex/other/LY1pmn.fd"));
    EXPECT_FALSE(log.contains(fd + "T1pmn.fd"));
    EXPECT_FALSE(log.join('\n').contains("T1abc.fd"));
}

TEST_F(OtfinstInstallTest, AStyFileWithAnotherNameIsReportedAndOneDifferingInCaseIsNot)
{
    QFile::rename(fd + "minion.sty", fd + "MINION.STY");
    ASSERT_TRUE(install(input()));
    EXPECT_EQ(ui.texts.size(), 1) << ui.texts.join("|").toStdString();

    QFile::rename(fd + "MINION.STY", fd + "minion-x.sty");
    ui.texts.clear();
    ASSERT_TRUE(install(input()));
    EXPECT_EQ(ui.texts.mid(0, 2),
              QStringList({"Expected sty file not found: minion.sty",
                           "There are sty files with unexpected names:\nminion-x.sty"}));
}

// Records a terminal hand-over as one, and runs its commands as the sudo in
// the terminal would, here with the test's own rights.
class TerminalRuns : public RecordingPrivileged {
public:
    TerminalRuns() : RecordingPrivileged(true) {}
    HandOverResult terminal(const Platform::Chain& chain) override
    {
        const HandOverResult result = RecordingPrivileged::run(Platform::withoutSudo(chain));
        calls.last() = {true, chain.texts().join(u'\t'), chain};
        return result;
    }
};

TEST_F(OtfinstInstallTest, LocalInstallationUnpacksAndListsAsRootThenEmptiesThePersonalFolder)
{
    TerminalRuns privileged;
    ASSERT_TRUE(install(input(1)));
    // The unzip and mktexlsr in one hand-over, chained so that a failed unzip
    // stops mktexlsr: the user is told once that they go to the terminal.
    ASSERT_EQ(privileged.calls.size(), 1);
    Platform::Chain unpackAndList =
        Tds::rootUnpackCommand(Module1::texmflocal, heldJobFolder(work), packed("minion.zip"));
    unpackAndList.andThen({Tds::mktexlsrCommand(Module1::texmflocal)});
    EXPECT_EQ(privileged.calls[0].chain, unpackAndList);
    EXPECT_EQ(privileged.calls[0].chain.texts().last(), "/usr/bin/sudo '" +
                                                            Platform::texProgram("mktexlsr") +
                                                            "' '" + Module1::texmflocal + "'");
    EXPECT_EQ(ui.texts.count("Commands are being sent to your terminal window. Your password may "
                             "be required."),
              1)
        << lines(ui.texts);
    // In the terminal, though the preference "sudo" is 0.
    EXPECT_TRUE(privileged.calls[0].terminal);
    EXPECT_TRUE(QFileInfo::exists(Module1::texmflocal + "/tex/latex/minion/minion.sty"));
    QFile lsR(Module1::texmflocal + "/ls-R");
    ASSERT_TRUE(lsR.open(QIODevice::ReadOnly));
    EXPECT_TRUE(lsR.readAll().contains("/fonts/tfm/adobe/minion:\nT1-minion-regular.tfm\n"));
    EXPECT_EQ(files(fd), QStringList()) << "the personal copies would hide the local ones";
    EXPECT_TRUE(QFileInfo::exists(work + "/tex/latex/minion/minion.sty"));
    EXPECT_FALSE(QFileInfo::exists(Module1::texmfhome + "/fonts"));
}

// Run as root, the unpack and mktexlsr need neither the terminal nor sudo
// (which the system may not have): they run directly, as the other
// installers' privileged lines do.
TEST_F(OtfinstInstallTest, AsRootTheLocalInstallationRunsItsCommandsDirectly)
{
    RecordingPrivileged privileged(true);
    privileged.root = true;
    ASSERT_TRUE(install(input(1))) << lines(ui.texts);
    ASSERT_EQ(privileged.calls.size(), 1);
    EXPECT_FALSE(privileged.calls[0].terminal);
    Platform::Chain unpackAndList =
        Tds::rootUnpackCommand(Module1::texmflocal, heldJobFolder(work), packed("minion.zip"));
    unpackAndList.andThen({Tds::mktexlsrCommand(Module1::texmflocal)});
    EXPECT_EQ(privileged.calls[0].chain, Platform::withoutSudo(unpackAndList));
    EXPECT_FALSE(privileged.calls[0].text.contains("sudo"))
        << privileged.calls[0].text.toStdString();
    EXPECT_FALSE(ui.texts.join('\n').contains("terminal window")) << lines(ui.texts);
    EXPECT_TRUE(QFileInfo::exists(Module1::texmflocal + "/tex/latex/minion/minion.sty"));
}

// A link among the family's files would be unpacked into the local tree as
// root, and a later copy would write through it: the gathered tree is refused
// before the hand-over, and nothing outside the work folder changes.
TEST_F(OtfinstInstallTest, ALinkInTheGatheredTreeIsNeverUnpackedAsRoot)
{
    RecordingPrivileged privileged(true);
    const QString outside = sandbox.root() + "/outside";
    writeFile(outside + "/kept.sty");
    ASSERT_TRUE(QFile::link(outside, fd + "out"));
    // TEXMFVAR's vendor folders are renamed on the way, as in every run.
    const QStringList skipped{sandbox.documents(), Module1::texmfvar};
    const QStringList before = treeListing(sandbox.root(), skipped);
    EXPECT_FALSE(install(input(1)));
    EXPECT_EQ(ui.texts.last(), "The TDS tree in " + work +
                                   " holds a link or a special file and is not installed: "
                                   "tex/latex/minion/out");
    EXPECT_TRUE(privileged.calls.isEmpty());
    EXPECT_EQ(treeListing(sandbox.root(), skipped), before);
}

// The gathered tree is packed and unpacked from its work folder, as root
// for the local tree: a folder that took its place while a message was read
// is refused, naming it, and nothing is packed or unpacked. A Documents
// folder that another user may write to since it was handed out holds no
// work folder: the step says so, naming it, and installs nothing.
TEST_F(OtfinstInstallTest, AWorkFolderThatOthersCouldReplaceIsNotUsed)
{
    RecordingPrivileged privileged(true);
    // A kind without the vendor's folder is told on the way.
    QDir(var + "vf/lcdftools").removeRecursively();
    writeFile(var + "vf/other/other.vf");
    const QString aside = sandbox.root() + "/aside";
    QString replaced;
    ui.onMessage = [&](const QString& text) {
        if (!text.startsWith("Folder fonts/vf has no subfolder"))
            return;
        replaced = QDir(sandbox.documents()).entryInfoList({"tmp*"}, QDir::Dirs).first().filePath();
        ASSERT_TRUE(QDir().rename(replaced, aside));
        ASSERT_TRUE(QDir().mkdir(replaced));
        ::chmod(QFile::encodeName(replaced).constData(), 0700);
    };
    const QStringList home = files(Module1::texmfhome);
    EXPECT_FALSE(install(input(1)));
    EXPECT_EQ(lines(ui.texts),
              lines({"Folder fonts/vf has no subfolder named adobe. Nothing to copy.",
                     "The folder " + replaced +
                         " is no longer the one this program made for the job: another folder "
                         "has taken its place. Nothing in it is run or read."}));
    EXPECT_TRUE(QDir(replaced).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(aside + "/minion.zip"));
    EXPECT_TRUE(privileged.calls.isEmpty());
    EXPECT_EQ(files(Module1::texmfhome), home);
    ui.onMessage = nullptr;

    ::chmod(QFile::encodeName(sandbox.documents()).constData(), 0777);
    const QStringList documents = QDir(sandbox.documents()).entryList();
    ui.texts.clear();
    EXPECT_FALSE(install(input(1)));
    EXPECT_EQ(lines(ui.texts), lines({"The folder " + sandbox.documents() +
                                      " is no longer the one this program checked for the job: "
                                      "users other than its owner may write to it now. Nothing "
                                      "in it is run or read."}));
    EXPECT_EQ(QDir(sandbox.documents()).entryList(), documents);
    EXPECT_TRUE(privileged.calls.isEmpty());
}

// After the gathering's last message, and while the zip is listed for the
// log, another folder may take the work folder's place: nothing more is
// gathered, packed or unpacked from it, and nothing is handed to root for
// the local tree. The step names the folder once.
TEST_F(OtfinstInstallTest, NoStepAfterTheGatheringUsesAFolderPutInThePlaceOfItsWorkFolder)
{
    const QString bin = sandbox.root() + "/swapping";
    const struct {
        const char* moment;
        int method;
        std::function<std::unique_ptr<SwappingUnzip>()> arrange;
        QStringList before; // what the step tells first
    } rows[] = {
        {"after the gathering's last message",
         0,
         [&] {
             // type1 is the last kind gathered.
             QDir(var + "type1/lcdftools").removeRecursively();
             writeFile(var + "type1/other/other.pfb");
             ui.onMessage = [&](const QString& text) {
                 if (text.startsWith("Folder fonts/type1 has no subfolder"))
                     swapWorkFolder(sandbox.documents());
             };
             return nullptr;
         },
         {"Folder fonts/type1 has no subfolder named adobe. Nothing to copy."}},
        {"while the zip is listed, for TEXMFHOME",
         0,
         [&] { return std::make_unique<SwappingUnzip>(bin, sandbox.documents(), "-l minion.zip"); },
         {}},
        {"while the zip is listed, for TEXMFLOCAL",
         1,
         [&] { return std::make_unique<SwappingUnzip>(bin, sandbox.documents(), "-l minion.zip"); },
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.moment);
        TearDown();
        QDir(Module1::texmfvar + "/fonts").removeRecursively();
        QDir(sandbox.documents()).removeRecursively();
        SetUp();
        RecordingPrivileged privileged(true);
        const QStringList trees = files(Module1::texmfhome) + files(Module1::texmflocal);
        ui.texts.clear();
        {
            const std::unique_ptr<SwappingUnzip> unzip = row.arrange();
            EXPECT_FALSE(install(input(row.method)));
        }
        ui.onMessage = nullptr;
        ASSERT_TRUE(QFileInfo::exists(work + "-made")) << "the row never swapped the folder";
        EXPECT_EQ(lines(ui.texts),
                  lines(QStringList(row.before)
                        << "The folder " + work +
                               " is no longer the one this program made for the job: another "
                               "folder has taken its place. Nothing in it is run or read."));
        EXPECT_EQ(lines(files(work)), lines(files(work + "-made")));
        EXPECT_EQ(files(Module1::texmfhome) + files(Module1::texmflocal), trees);
        EXPECT_TRUE(privileged.calls.isEmpty());
    }
}

// "Install" opens the job log again in the folder "Prepare" made for the
// scripts. A folder that took its name since gets nothing written: the log
// goes on where it was open, without a word.
TEST_F(OtfinstInstallTest, TheLogIsOpenedAgainOnlyInTheScriptFolderPrepareMade)
{
    const QString folder = scripts.shownPath();
    ASSERT_TRUE(QDir().rename(folder, folder + "-made"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    ASSERT_TRUE(install(input()));
    EXPECT_EQ(ui.texts.size(), 1) << lines(ui.texts);
    EXPECT_TRUE(QDir(folder).isEmpty());
    QFile log(folder + "-made/logfile.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("\nZip file contents:\n"));
}

// A hand-over that did not run, or whose unzip failed (the local tree is
// gone), is told and keeps the personal folder; mktexlsr does not run after a
// failed unzip.
TEST_F(OtfinstInstallTest, AFailedLocalUnpackIsReportedAndKeepsThePersonalFolder)
{
    const QString local = Module1::texmflocal;
    for (const bool ran : {false, true}) {
        SCOPED_TRACE(ran);
        TerminalRuns privileged;
        if (!ran)
            privileged.outcome = HandOver::Dismissed;
        Module1::texmflocal = ran ? sandbox.root() + "/no/such/tree" : local;
        ui.texts.clear();
        EXPECT_FALSE(install(input(2)));
        ASSERT_EQ(privileged.calls.size(), 1);
        // Why the commands did not run, not an unzip error; or the status
        // with the lines.
        const QString told =
            ran ? Module1::privilegedChainFailure(
                      2, Tds::rootUnpackCommand(Module1::texmflocal, heldJobFolder(work),
                                                packed("minion.zip"))
                             .andThen({Tds::mktexlsrCommand(Module1::texmflocal)}))
                : Module1::handOverFailure(HandOver::Dismissed);
        EXPECT_EQ(ui.texts.last(), told);
        EXPECT_FALSE(QFileInfo::exists(Module1::texmflocal + "/ls-R"));
        EXPECT_EQ(files(fd), QStringList({"T1pmn.fd", "minion.sty"}));
        EXPECT_NE(statuses.last(), "Ready to run 'updmap'");
    }
}

// The trees and the Documents folder of a user whose folder names hold shell
// syntax: every path reaches the programs as the path it is.
TEST_F(OtfinstInstallTest, TreesNamedWithShellSyntaxInstallLikeAnyOther)
{
    const QString before = QDir::currentPath();
    QDir::setCurrent(sandbox.root()); // where a stray "touch PWNED" would land
    int n = 0;
    for (const QString& name :
         QStringList{"it's", "$(touch PWNED)", "a;touch PWNED", "a b", "-x", "a\nb"}) {
        SCOPED_TRACE(name.toStdString());
        const QString root = sandbox.root() + "/users" + QString::number(n++) + "/" + name;
        Module1::texmfvar = root + "/var";
        Module1::texmfhome = root + "/home";
        var = Module1::texmfvar + "/fonts/";
        fd = Module1::texmfhome + "/tex/latex/minion/";
        writeFile(var + "tfm/lcdftools/minion/T1-minion-regular.tfm");
        writeFile(var + "enc/dvips/lcdftools/a.enc");
        writeFile(var + "map/dvips/lcdftools/lcdftools.map");
        writeFile(fd + "minion.sty");
        OtfinstInstall::Input in = input();
        QDir().mkpath(root + "/Documents");
        QString refusal;
        in.documents = Platform::jobParent(root + "/Documents", &refusal);
        ui.texts.clear();
        ASSERT_TRUE(install(in)) << ui.texts.join("|").toStdString();
        EXPECT_EQ(ui.texts.size(), 1) << ui.texts.join("|").toStdString();
        for (const char* file :
             {"/fonts/tfm/adobe/minion/T1-minion-regular.tfm",
              "/fonts/enc/dvips/adobe/minion/a.enc", "/fonts/map/dvips/adobe/minion.map",
              "/tex/latex/minion/minion.sty"})
            EXPECT_TRUE(QFileInfo::exists(Module1::texmfhome + file)) << file;
    }
    QDir::setCurrent(before);
    EXPECT_FALSE(QFileInfo::exists(sandbox.root() + "/PWNED"));
    EXPECT_FALSE(QFileInfo::exists(sandbox.home() + "/PWNED"));
}

// The MinionPro installer: its choices (fonts taken, extent, archives,
// version, where the dialog starts), and whole runs on free stand-ins renamed
// MinionPro-*.otf against archives served on the loopback address: the
// personal and the local tree, the script-l archive, and the failures that
// stop a run (a missing archive, one past the unpacking limit or cut short, a
// member that climbs out, a cancelled dialog, which leaves no work folder,
// fonts already installed, no regular font), and a run the user stops.
#include "core/bprefs.h"
#include "core/module1.h"
#include "installers/opentype/minionproinstall.h"
#include "installers/opentype/minionproplan.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "tds/treemovecommands.h"
#include "tests/core/sandboxtrees.h"
#include "tests/kit/busystop.h"
#include "tests/kit/heldjobfolder.h"
#include "tests/kit/loopbackhttpserver.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/stallingtexprogram.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"
#include "tests/kit/treelisting.h"
#include "tests/kit/unsafeparent.h"
#include "tests/opentype/workfolderswap.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {

const QString kUrw = "/usr/share/fonts/opentype/urw-base35/";
const QString kMath = "/usr/share/texmf/fonts/opentype/public/lm-math/latinmodern-math.otf";
const QString kMetricsMessage = "The program will begin downloading the appropriate metrics "
                                "files from CTAN. This may take some time.";

// The files below folder, relative to it, sorted.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QStringList lines(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QStringList text = QString::fromUtf8(file.readAll()).split('\n');
    if (text.last().isEmpty())
        text.removeLast();
    return text;
}

// The scripted Ui, with what happens while the folder dialog is open.
class DialogUi : public ScriptedUi {
public:
    std::function<void()> whileChoosing;
    QString chooseFolder(const Ui::FolderChooser& chooser) override
    {
        if (whileChoosing)
            whileChoosing();
        return ScriptedUi::chooseFolder(chooser);
    }
};

class MinionProTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listening());
        BPrefs::setValue("MinionProArchive", server.url("/ctan/fonts/minionpro/"));
        BPrefs::setValue("MinionProAttachment", server.url("/list/attachments"));
        BPrefs::setValue("useadmin", 0);
        BPrefs::setValue("method", 1);
        BPrefs::setValue("sudo", 0);
    }
    void TearDown() override { BPrefs::resetForTesting(); }

    // A folder of stand-ins: name to the font it is a copy of.
    QString fontFolder(const QList<QPair<QString, QString>>& fonts)
    {
        const QString folder =
            sandbox.home() + "/fonts here " + QString::number(m_folders++) + "/MinionPro";
        for (const auto& [name, from] : fonts) {
            QDir().mkpath(QFileInfo(folder + "/" + name).path());
            EXPECT_TRUE(QFile::copy(from, folder + "/" + name)) << name.toStdString();
        }
        return folder;
    }
    QString nimbus(const char* face) const { return kUrw + "NimbusRoman-" + face + ".otf"; }

    // Serves a zip of these files (relative path to contents) and links
    // (relative path to where it leads) under path.
    // madeOn, when not -1, marks every member as made on that system (the
    // high byte of the central directory's "version made by"); cutShort
    // serves only the first half, as a broken download leaves it.
    void serveZip(const QByteArray& path, const QList<QPair<QString, QByteArray>>& files,
                  const QList<QPair<QString, QString>>& links = {}, int madeOn = -1,
                  bool cutShort = false)
    {
        const QString src = sandbox.root() + "/zips/src" + QString::number(m_zips++);
        QStringList names;
        for (const auto& [name, contents] : files) {
            writeFile(src + "/" + name, contents);
            names << name;
        }
        for (const auto& [name, target] : links) {
            QDir().mkpath(QFileInfo(src + "/" + name).path());
            ASSERT_TRUE(QFile::link(target, src + "/" + name));
            names << name;
        }
        const QString zip = src + ".zip";
        ASSERT_EQ(Platform::runProgram("zip", QStringList{"-qy", zip} + names, src).exitCode, 0);
        QFile file(zip);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        for (qsizetype at = bytes.indexOf("PK\1\2"); madeOn >= 0 && at >= 0;
             at = bytes.indexOf("PK\1\2", at + 4))
            bytes[at + 5] = char(madeOn);
        if (cutShort)
            bytes.truncate(bytes.size() / 2);
        server.serve(path, bytes);
    }
    void serveArchives()
    {
        serveZip("/ctan/fonts/minionpro/enc-2.000.zip", {{"fonts/enc/dvips/MinionPro/a.enc", "%"}});
        serveZip("/ctan/fonts/minionpro/metrics-base.zip",
                 {{"fonts/map/dvips/MinionPro/MinionPro.map",
                   "MinionPro-Regular MinionPro-Regular <MinionPro-Regular.pfb\n"},
                  {"tex/latex/MinionPro/MinionPro.sty", "%"}});
        serveZip("/ctan/fonts/minionpro/metrics-full.zip",
                 {{"fonts/tfm/adobe/MinionPro/f.tfm", "x"}});
        serveZip("/ctan/fonts/minionpro/metrics-opticals.zip",
                 {{"fonts/tfm/adobe/MinionPro/o.tfm", "x"}});
    }

    // Runs the installer; the status lines it left and whether it finished.
    bool install()
    {
        MinionProInstall run({[this](const QString& text) { statuses << text; }, [] {}});
        const bool finished = run.run();
        work = run.workFolder().shownPath();
        return finished;
    }
    QStringList log() const { return lines(work + "/logfile.txt"); }

    TexSandbox sandbox;
    SandboxTrees trees;
    DialogUi ui;
    RecordingPrivileged privileged{true};
    LoopbackHttpServer server;
    QStringList statuses;
    QString work;
    int m_zips = 0;
    int m_folders = 0;
};

} // namespace

TEST(MinionProPlan, FontsExtentAndArchives)
{
    for (const char* name : {"MinionPro-Regular.otf", "minionpro-regular.OTF", "MINIONPROx.Otf"})
        EXPECT_TRUE(MinionPro::isFamilyFont(name)) << name;
    for (const char* name :
         {"MinionPro-Regular.otf.bak", "Minion-Regular.otf", "MinionPro.pfb", "xMinionPro-It.otf"})
        EXPECT_FALSE(MinionPro::isFamilyFont(name)) << name;

    const struct {
        QStringList names;
        QStringList archives;
    } extents[] = {
        {{"MinionPro-Regular.otf", "MinionPro-It.otf"}, {"metrics-base.zip"}},
        {{"MinionPro-Regular.otf", "MinionPro-SemiboldIt.otf"},
         {"metrics-base.zip", "metrics-full.zip"}},
        {{"MinionPro-CAPT.otf", "MinionPro-Regular.otf"},
         {"metrics-base.zip", "metrics-full.zip", "metrics-opticals.zip"}},
        {{"MinionPro-SemiboldCapt.otf"}, {"metrics-base.zip", "metrics-full.zip"}},
        {{"MinionPro-Capt.otf", "MinionPro-semibold.otf"},
         {"metrics-base.zip", "metrics-full.zip", "metrics-opticals.zip"}},
    };
    for (const auto& c : extents)
        EXPECT_EQ(MinionPro::metricArchives(MinionPro::extentLevel(c.names)), c.archives)
            << c.names.join(" ").toStdString();

    const struct {
        const char* version;
        bool scriptL;
        const char* archive;
    } encodings[] = {
        {"Version 1.000;PS 001.000;Core 1.0.22", false, "enc-1.000.zip"},
        {"Version 1.001;PS 001.001;Core 1.0.22", false, "enc-1.001.zip"},
        {"Version 2.015;PS 002.000;hotconv 1.0.51", false, "enc-2.000.zip"},
        {"Version 1.000;PS 001.000", true, "attachment.zip"},
        {"Version 1.00", false, "enc-2.000.zip"},
        {"Version 1.00;PS", false, "enc-2.000.zip"},
        {"", false, "enc-2.000.zip"},
    };
    for (const auto& c : encodings)
        EXPECT_EQ(MinionPro::encodingArchive(MinionPro::versionNumber(c.version), c.scriptL),
                  c.archive)
            << c.version;

    EXPECT_EQ(MinionPro::archiveUrl("https://h/a/b", "x.zip").toString(), "https://h/a/b/x.zip");
    EXPECT_EQ(MinionPro::archiveUrl("https://h/a/", "x.zip").toString(), "https://h/a/x.zip");
}

TEST(MinionProPlan, TheDialogStartsBesideTheFirstFontOutsideFontFoldersAndUsr)
{
    EXPECT_EQ(MinionPro::dialogStart({"/home/u/Library/Fonts/MinionPro-Regular.otf",
                                      "/home/u/texmf/fonts/opentype/MinionPro-Regular.otf",
                                      "/usr/local/MinionPro-Regular.otf",
                                      "/home/u/Mine/MinionPro-Regular.otf",
                                      "/home/u/Other/MinionPro-Regular.otf"},
                                     "/docs"),
              "/home/u/Mine");
    EXPECT_EQ(MinionPro::dialogStart({"/home/u/.local/share/FONTS/MinionPro-Regular.otf"}, "/docs"),
              "/docs");
    EXPECT_EQ(MinionPro::dialogStart({}, "/docs"), "/docs");
}

TEST(MinionProPlan, ScriptLAndDotlessJAreReadFromTheProgramsOutput)
{
    EXPECT_TRUE(MinionPro::hasScriptL("C -1 ; WX 420 ; N uni2113 ; B 1 2 3 4 ;\n"));
    EXPECT_FALSE(MinionPro::hasScriptL("C -1 ; WX 420 ; N uni2113.alt ; B 1 2 3 4 ;\n"));
    EXPECT_FALSE(MinionPro::hasScriptL("Comment uni2113\n"));
    EXPECT_TRUE(MinionPro::hasDotlessJ("LMRoman10-Italic: already has a 'dotlessj' glyph\n"));
    EXPECT_FALSE(MinionPro::hasDotlessJ("t1dotlessj: x.pfb: No such file or directory"));
}

// The personal tree (useadmin 0, method 1): every font converted with its
// dotless-j companion, the archives fetched in order from the loopback
// server only, the tree in TEXMFHOME and the map enabled by updmap-user.
TEST_F(MinionProTest, APersonalInstallFetchesBaseFullAndOpticalsAndEnablesTheMap)
{
    serveArchives();
    const QString folder = fontFolder({{"MinionPro-Regular.otf", nimbus("Regular")},
                                       {"MinionPro-It.otf", nimbus("Italic")},
                                       {"MinionPro-Bold.otf", nimbus("Bold")},
                                       {"MinionPro-BoldIt.otf", nimbus("BoldItalic")},
                                       {"MinionPro-SemiboldIt.otf", nimbus("Italic")},
                                       {"MinionPro-ItCapt.otf", nimbus("Italic")},
                                       {"notes.otf", nimbus("Regular")},
                                       {"sub/MinionPro-Medium.otf", nimbus("Regular")}});
    ui.answerPath(folder);
    ASSERT_TRUE(install()) << ui.texts.join("|").toStdString();
    EXPECT_EQ(ui.texts, QStringList{kMetricsMessage});
    EXPECT_EQ(server.requests, QList<QByteArray>({"/ctan/fonts/minionpro/enc-2.000.zip",
                                                  "/ctan/fonts/minionpro/metrics-base.zip",
                                                  "/ctan/fonts/minionpro/metrics-full.zip",
                                                  "/ctan/fonts/minionpro/metrics-opticals.zip"}));

    QStringList expected{"fonts/enc/dvips/MinionPro/a.enc",
                         "fonts/map/dvips/MinionPro/MinionPro.map",
                         "fonts/tfm/adobe/MinionPro/f.tfm", "fonts/tfm/adobe/MinionPro/o.tfm",
                         "tex/latex/MinionPro/MinionPro.sty"};
    for (const char* font : {"Bold", "BoldIt", "It", "ItCapt", "Regular", "SemiboldIt"}) {
        expected << QString("fonts/type1/adobe/MinionPro/MinionPro-%1.pfb").arg(font)
                 << QString("fonts/type1/adobe/MinionPro/MinionPro-%1LCDFJ.pfb").arg(font);
    }
    expected.sort();
    EXPECT_EQ(filesBelow(Module1::texmfhome), expected);
    EXPECT_EQ(filesBelow(work + "/TDS"), expected);
    EXPECT_EQ(QDir(work).entryList(QDir::Files), QStringList{"logfile.txt"});
    EXPECT_EQ(
        log(),
        QStringList({"Search for existing MinionPro files in texmf trees...", "Nothing found",
                     "Selected folder " + folder, "Created pfb files, removed otf files.",
                     "Preparing to download metrics-full.zip",
                     "Preparing to download metrics-opticals.zip", "Removing zip file downloads",
                     "Copied " + work + "/TDS into " + Module1::texmfhome}));

    // The map reaches updmap as a value: the staging state is left alone.
    EXPECT_TRUE(Module1::MapsFound.isEmpty());
    const QByteArray listed = Platform::runProgram(Platform::texProgram("updmap-user"),
                                                   {"--listmaps"}, sandbox.root(), -1)
                                  .output;
    EXPECT_TRUE(listed.contains("Map\tMinionPro.map\tenabled")) << listed.toStdString();
    EXPECT_EQ(statuses, QStringList{"Install finished."});
}

// An italic with a script l: the encoding archive is the mailing list's
// attachment; a font that has a dotless j already needs no companion. With
// useadmin 1 the tree is handed over for TEXMFLOCAL, then mktexlsr of that
// tree, then updmap-sys's chain, in this order and in one hand-over.
TEST_F(MinionProTest, AScriptLItalicFetchesTheAttachmentAndTheLocalTreeGetsTheFonts)
{
    BPrefs::setValue("useadmin", 1);
    BPrefs::setValue("sudo", 1); // the texts are handed over as they are
    RecordingPrivileged recorder;
    serveZip("/list/attachments/attachment.zip", {{"fonts/enc/dvips/MinionPro/l.enc", "%"}});
    serveZip("/ctan/fonts/minionpro/metrics-base.zip",
             {{"fonts/map/dvips/MinionPro/MinionPro.map",
               "MinionPro-Regular MinionPro-Regular <MinionPro-Regular.pfb\n"}});
    ui.answerPath(
        fontFolder({{"MinionPro-Regular.otf", nimbus("Regular")}, {"MinionPro-It.otf", kMath}}));
    ASSERT_TRUE(install()) << ui.texts.join("|").toStdString();
    EXPECT_EQ(server.requests, QList<QByteArray>({"/list/attachments/attachment.zip",
                                                  "/ctan/fonts/minionpro/metrics-base.zip"}));
    EXPECT_EQ(
        filesBelow(work + "/TDS"),
        QStringList({"fonts/enc/dvips/MinionPro/l.enc", "fonts/map/dvips/MinionPro/MinionPro.map",
                     "fonts/type1/adobe/MinionPro/MinionPro-It.pfb",
                     "fonts/type1/adobe/MinionPro/MinionPro-Regular.pfb",
                     "fonts/type1/adobe/MinionPro/MinionPro-RegularLCDFJ.pfb"}));
    EXPECT_TRUE(log().contains("MinionPro-It.pfb has a dotless j already: no "
                               "MinionPro-ItLCDFJ.pfb is made."));
    // One hand-over, chained so that a failure stops the rest: the user is
    // told once that the commands go to the terminal.
    ASSERT_EQ(recorder.calls.size(), 1);
    const Platform::Chain& chain = recorder.calls[0].chain;
    const QString text = recorder.calls[0].text;
    Platform::Chain copyAndList =
        Tds::rootCopyToTargetCommand(heldJobFolder(work), "TDS", Module1::texmflocal);
    copyAndList.andThen({Tds::mktexlsrCommand(Module1::texmflocal)});
    EXPECT_EQ(chain.steps().mid(0, copyAndList.steps().size()), copyAndList.steps())
        << text.toStdString();
    // Enabled once the map lies in the tree.
    EXPECT_TRUE(chain.texts().contains(
        "/usr/bin/find " + shq(Module1::texmflocal) +
        " -name 'MinionPro.map' -type f -print -quit | /bin/grep -q . || { printf '%s\\n' 'The "
        "map MinionPro.map is not in " +
        Module1::texmflocal + ": no map is enabled.' >&2; exit 92; }; /usr/bin/sudo -H " +
        shq(Platform::texProgram("updmap-sys")) +
        " --nohash --nomkmap --enable 'Map=MinionPro.map'"))
        << text.toStdString();
    for (qsizetype i = 1; i < chain.steps().size(); ++i)
        EXPECT_EQ(chain.steps()[i].join, Platform::StepJoin::OnlyAfterOk)
            << chain.steps()[i].text.toStdString();
    EXPECT_EQ(ui.texts.count("Commands are being sent to your terminal window. Your password may "
                             "be required."),
              1)
        << ui.texts.join("|").toStdString();
    EXPECT_EQ(statuses, QStringList{"Install finished."});
}

// Each failure says why, stops the run and leaves the trees and the maps
// alone.
TEST_F(MinionProTest, AFailureStopsTheRunBeforeAnythingIsInstalled)
{
    const QString regular = nimbus("Regular");
    const struct {
        const char* what;
        std::function<void()> arrange;
        QStringList texts; // "" stands for a text checked by prefix below
        QString lastLog;
        QList<QByteArray> requests;
    } cases[] = {
        {"a missing archive (404)",
         [&] {
             ui.answerPath(fontFolder({{"MinionPro-Regular.otf", regular}}));
         },
         {"Failure downloading enc-2.000.zip: "},
         "Failure downloading enc-2.000.zip: ",
         {"/ctan/fonts/minionpro/enc-2.000.zip"}},
        {"an archive member that climbs out",
         [&] {
             serveZip("/ctan/fonts/minionpro/enc-2.000.zip", {{"fonts/enc/a.enc", "%"}});
             const QString src = sandbox.root() + "/zips/evil";
             writeFile(src + "/in/fonts/a.enc");
             writeFile(src + "/x");
             ASSERT_EQ(Platform::runProgram("zip", {"-q", src + "/e.zip", "fonts/a.enc", "../x"},
                                            src + "/in")
                           .exitCode,
                       0);
             QFile zip(src + "/e.zip");
             ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
             server.serve("/ctan/fonts/minionpro/metrics-base.zip", zip.readAll());
             ui.answerPath(fontFolder({{"MinionPro-Regular.otf", regular}}));
         },
         {kMetricsMessage, "The archive metrics-base.zip holds a member that would be written "
                           "outside the TDS folder: ../x. Nothing of it was unpacked."},
         "The archive metrics-base.zip holds a member that would be written outside the TDS "
         "folder: ../x. Nothing of it was unpacked.",
         {"/ctan/fonts/minionpro/enc-2.000.zip", "/ctan/fonts/minionpro/metrics-base.zip"}},
        // More than the unpacking limit: 270 MB of zeros, a few hundred KB packed.
        {"an archive past the limit",
         [&] {
             const QString big = sandbox.root() + "/zips/big";
             QDir().mkpath(big);
             QFile zeros(big + "/zeros");
             ASSERT_TRUE(zeros.open(QIODevice::WriteOnly) && zeros.resize(270000000));
             zeros.close();
             ASSERT_EQ(Platform::runProgram("zip", {"-q", "-1", "big.zip", "zeros"}, big).exitCode,
                       0);
             QFile::remove(big + "/zeros");
             QFile zip(big + "/big.zip");
             ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
             server.serve("/ctan/fonts/minionpro/enc-2.000.zip", zip.readAll());
             ui.answerPath(fontFolder({{"MinionPro-Regular.otf", regular}}));
         },
         {"The archive enc-2.000.zip unpacks to more than 256 MB. Nothing of it was unpacked."},
         "The archive enc-2.000.zip unpacks to more than 256 MB. Nothing of it was unpacked.",
         {"/ctan/fonts/minionpro/enc-2.000.zip"}},
        // No TDS is that deep: refused before anything is unpacked.
        {"an archive too deep",
         [&] {
             serveZip("/ctan/fonts/minionpro/enc-2.000.zip",
                      {{QString("d/").repeated(39) + "a.enc", "%"}});
             ui.answerPath(fontFolder({{"MinionPro-Regular.otf", regular}}));
         },
         {"The archive enc-2.000.zip would make files and folders 40 levels deep, more than 32. "
          "Nothing of it was unpacked."},
         "The archive enc-2.000.zip would make files and folders 40 levels deep, more than 32. "
         "Nothing of it was unpacked.",
         {"/ctan/fonts/minionpro/enc-2.000.zip"}},
        {"an archive cut short",
         [&] {
             serveZip("/ctan/fonts/minionpro/enc-2.000.zip", {{"fonts/enc/a.enc", "%"}});
             serveZip("/ctan/fonts/minionpro/metrics-base.zip",
                      {{"fonts/map/dvips/MinionPro/MinionPro.map", QByteArray(4000, '%')},
                       {"tex/latex/MinionPro/MinionPro.sty", QByteArray(4000, '%')}},
                      {}, -1, true);
             ui.answerPath(fontFolder({{"MinionPro-Regular.otf", regular}}));
         },
         {kMetricsMessage, "The archive metrics-base.zip could not be unpacked: "},
         "The archive metrics-base.zip could not be unpacked: ",
         {"/ctan/fonts/minionpro/enc-2.000.zip", "/ctan/fonts/minionpro/metrics-base.zip"}},
        // dvips would copy the name into its output as a literal name.
        {"a map line whose PostScript name is no name",
         [&] {
             serveZip("/ctan/fonts/minionpro/enc-2.000.zip", {{"fonts/enc/a.enc", "%"}});
             serveZip("/ctan/fonts/minionpro/metrics-base.zip",
                      {{"fonts/map/dvips/MinionPro/MinionPro.map",
                        "MinionPro-Regular-osf MinionPro-Regular <MinionPro-Regular.pfb\n"
                        "MinionPro-It-osf Evil\"{}loop <MinionPro-It.pfb\n"}});
             ui.answerPath(fontFolder({{"MinionPro-Regular.otf", regular}}));
         },
         {kMetricsMessage, "The PostScript name \"Evil\"{}loop\" in "},
         "The PostScript name \"Evil\"{}loop\" in ",
         {"/ctan/fonts/minionpro/enc-2.000.zip", "/ctan/fonts/minionpro/metrics-base.zip"}},
        // Said plainly, with the file looked for and the folder, before any copy.
        {"no regular font",
         [&] {
             ui.answerPath(fontFolder({{"MinionPro-Bold.otf", regular}}));
         },
         {"There is no MinionPro-Regular.otf in "},
         "There is no MinionPro-Regular.otf in ",
         {}},
        {"fonts installed already, and No",
         [&] {
             writeFile(Module1::texmfhome + "/fonts/type1/adobe/MinionPro/minionpro-x.pfb");
             ui.answerNo();
         },
         {"There appear to be files installed already for at least parts of MinionPro. "
          "Continue?",
          ""},
         Module1::texmfhome + "/fonts/type1/adobe/MinionPro/minionpro-x.pfb",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.texts.clear();
        server.requests.clear();
        c.arrange();
        const QStringList home = filesBelow(Module1::texmfhome);
        EXPECT_FALSE(install());
        EXPECT_EQ(ui.pendingAnswers(), 0);
        ASSERT_EQ(ui.texts.size(), c.texts.size()) << ui.texts.join("|").toStdString();
        for (qsizetype i = 0; i < c.texts.size(); ++i)
            EXPECT_TRUE(ui.texts[i].startsWith(c.texts[i])) << ui.texts[i].toStdString();
        // The log ends with the entry that starts so (a message of several
        // lines, as unzip's own words make it, ends it whole).
        const QStringList lines = log();
        qsizetype at = lines.size() - 1;
        while (at >= 0 && !lines[at].startsWith(c.lastLog))
            --at;
        ASSERT_GE(at, 0) << lines.join("|").toStdString();
        EXPECT_TRUE(at == lines.size() - 1 || ui.texts.last() == lines.mid(at).join('\n'))
            << lines.join("|").toStdString();
        EXPECT_EQ(server.requests, c.requests);
        EXPECT_EQ(filesBelow(Module1::texmfhome), home);
        EXPECT_TRUE(privileged.calls.isEmpty());
        EXPECT_TRUE(statuses.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(work + "/x"));
        EXPECT_FALSE(QFileInfo::exists(work + "/TDS/fonts/a.enc"));
    }
}

// The run's tree is installed from its work folder, as root too: a folder
// that took its place while the user read the message before the downloads
// is refused, naming it, and nothing is fetched into it or installed. A
// Documents folder that another user may write to holds no work folder: the
// run says which folder it is and what makes it safe, and does nothing.
TEST_F(MinionProTest, AWorkFolderThatOthersCouldReplaceIsNotUsed)
{
    serveArchives();
    const QString aside = sandbox.root() + "/aside";
    QString replaced;
    ui.onMessage = [&](const QString& text) {
        if (text != kMetricsMessage)
            return;
        replaced = QDir(sandbox.documents()).entryInfoList({"tmp*"}, QDir::Dirs).first().filePath();
        ASSERT_TRUE(QDir().rename(replaced, aside));
        ASSERT_TRUE(QDir().mkdir(replaced));
        ::chmod(QFile::encodeName(replaced).constData(), 0700);
    };
    const QStringList home = filesBelow(Module1::texmfhome);
    ui.answerPath(fontFolder({{"MinionPro-Regular.otf", nimbus("Regular")}}));
    EXPECT_FALSE(install());
    EXPECT_EQ(ui.texts, QStringList({kMetricsMessage,
                                     "The folder " + replaced +
                                         " is no longer the one this program made for the job: "
                                         "another folder has taken its place. Nothing in it is "
                                         "run or read."}));
    EXPECT_EQ(server.requests, QList<QByteArray>{"/ctan/fonts/minionpro/enc-2.000.zip"});
    EXPECT_TRUE(QDir(replaced).isEmpty());
    EXPECT_EQ(filesBelow(Module1::texmfhome), home);
    EXPECT_TRUE(privileged.calls.isEmpty());
    ui.onMessage = nullptr;

    QDir(sandbox.documents()).removeRecursively();
    QDir().mkpath(sandbox.documents());
    ::chmod(QFile::encodeName(sandbox.documents()).constData(), 0777);
    ui.texts.clear();
    server.requests.clear();
    EXPECT_FALSE(install());
    EXPECT_EQ(ui.texts, QStringList{unsafeParentRefusal(sandbox.documents())});
    EXPECT_TRUE(QDir(sandbox.documents()).isEmpty());
    EXPECT_TRUE(server.requests.isEmpty());
}

// The run's work folder is used again after each wait: the folder dialog,
// a download (which ends with its unpacking). Another folder put in its
// place then has nothing copied, converted, moved, removed or installed from
// it; the run names it once.
TEST_F(MinionProTest, NoStepAfterAWaitUsesAFolderPutInThePlaceOfItsWorkFolder)
{
    const QString bin = sandbox.root() + "/swapping";
    const struct {
        const char* moment;
        std::function<std::unique_ptr<SwappingUnzip>()> arrange;
        QStringList before; // what the run tells first
    } rows[] = {
        {"while the folder dialog is open",
         [&] {
             ui.whileChoosing = [&] { swapWorkFolder(sandbox.documents()); };
             return nullptr;
         },
         {}},
        {"as the encoding archive is unpacked",
         [&] { return std::make_unique<SwappingUnzip>(bin, sandbox.documents(), " -d ", 1); },
         {}},
        {"as the last metrics archive is unpacked",
         [&] { return std::make_unique<SwappingUnzip>(bin, sandbox.documents(), " -d ", 2); },
         {kMetricsMessage}},
    };
    serveArchives();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.moment);
        ASSERT_TRUE(QDir(sandbox.documents()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(sandbox.documents()));
        ui.texts.clear();
        ui.answerPath(fontFolder({{"MinionPro-Regular.otf", nimbus("Regular")}}));
        const QStringList home = filesBelow(Module1::texmfhome);
        {
            const std::unique_ptr<SwappingUnzip> unzip = row.arrange();
            EXPECT_FALSE(install());
        }
        ui.whileChoosing = nullptr;
        ASSERT_TRUE(QFileInfo::exists(work + "-made")) << "the row never swapped the folder";
        EXPECT_EQ(ui.texts, QStringList(row.before)
                                << "The folder " + work +
                                       " is no longer the one this program made for the job: "
                                       "another folder has taken its place. Nothing in it is "
                                       "run or read.");
        EXPECT_EQ(filesBelow(work), filesBelow(work + "-made"));
        EXPECT_EQ(filesBelow(Module1::texmfhome), home);
        EXPECT_TRUE(privileged.calls.isEmpty());
        EXPECT_TRUE(statuses.isEmpty());
    }
}

// A cancelled folder dialog ends the run quietly and takes back what the run
// made: its log, its work folder and a Documents folder it had to make;
// nothing else in the Documents folder goes. Answering No to the question
// about installed files keeps the log that the message names.
TEST_F(MinionProTest, ACancelledDialogLeavesNoWorkFolderBehind)
{
    writeFile(sandbox.documents() + "/tmp1234567/kept.txt");
    writeFile(sandbox.documents() + "/logfile.txt", "another tool's log");
    const QStringList before = treeListing(sandbox.root());
    ui.answerPath("");
    EXPECT_FALSE(install());
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    EXPECT_FALSE(work.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_EQ(treeListing(sandbox.root()), before);
    EXPECT_TRUE(server.requests.isEmpty());

    // A Documents folder that the run made for its work folder goes too.
    ASSERT_TRUE(QDir(sandbox.documents()).removeRecursively());
    const QStringList withoutDocuments = treeListing(sandbox.root());
    ui.answerPath("");
    EXPECT_FALSE(install());
    EXPECT_EQ(QFileInfo(work).path(), sandbox.documents());
    EXPECT_EQ(treeListing(sandbox.root()), withoutDocuments);

    writeFile(Module1::texmfhome + "/fonts/type1/adobe/MinionPro/minionpro-x.pfb");
    ui.answerNo();
    EXPECT_FALSE(install());
    EXPECT_EQ(ui.texts.last(), "The list of files is in " + work + "/logfile.txt");
    EXPECT_TRUE(QFileInfo::exists(work + "/logfile.txt"));
}

// "Stop" in the busy window during a conversion, and during a download from
// a server too slow to wait for (the run having made the Documents folder):
// the run ends there, quietly but for the runner's notice of a stopped
// program, says so on the status line, and takes back its work folder with
// the font copies, the tree and the half-downloaded archive in it.
TEST_F(MinionProTest, AStoppedRunEndsQuietlyAndLeavesNoWorkFolder)
{
    const QString regular = nimbus("Regular");
    const QString stallFolder = sandbox.root() + "/stalling";
    std::unique_ptr<StallingTexProgram> cfftot1;
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::function<bool()> ready;
        QString during;    // what the busy window said at the stop
        QStringList texts; // by prefix
        bool madeDocuments;
    } cases[] = {
        {"during cfftot1",
         [&] {
             cfftot1 = std::make_unique<StallingTexProgram>(stallFolder, "cfftot1");
             ui.answerPath(fontFolder({{"MinionPro-Regular.otf", regular}}));
         },
         [&] { return cfftot1 && cfftot1->stalled(); },
         "cfftot1",
         {"Stopped: "},
         false},
        {"during a metrics download",
         [&] {
             serveArchives();
             server.trickle("/ctan/fonts/minionpro/metrics-full.zip");
             ui.answerPath(fontFolder(
                 {{"MinionPro-Regular.otf", regular}, {"MinionPro-Semibold.otf", regular}}));
             ASSERT_TRUE(QDir(sandbox.documents()).removeRecursively());
         },
         [&] { return server.trickledBytes() > 0; },
         "Downloading metrics-full.zip",
         {kMetricsMessage},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.texts.clear();
        statuses.clear();
        c.arrange();
        const QStringList before = treeListing(sandbox.root(), {stallFolder});
        const StopPresser presser(c.ready);
        EXPECT_FALSE(install());
        cfftot1.reset();
        QCoreApplication::processEvents(); // the busy window goes
        EXPECT_TRUE(presser.pressedDuring().contains(c.during))
            << presser.pressedDuring().toStdString();
        EXPECT_EQ(ui.texts.size(), c.texts.size()) << ui.texts.join("|").toStdString();
        for (qsizetype i = 0; i < std::min(c.texts.size(), ui.texts.size()); ++i)
            EXPECT_TRUE(ui.texts[i].startsWith(c.texts[i])) << ui.texts[i].toStdString();
        EXPECT_EQ(statuses, QStringList{"Stopped: Install MinionPro"});
        EXPECT_FALSE(work.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(work));
        EXPECT_EQ(QFileInfo::exists(sandbox.documents()), !c.madeDocuments);
        EXPECT_EQ(treeListing(sandbox.root(), {stallFolder}), before);
        EXPECT_TRUE(privileged.calls.isEmpty());
    }
}

// A link in one archive, followed by the members of the next: no link is
// unpacked, the run stops at the archive that holds it, and nothing outside
// the work folder changes.
TEST_F(MinionProTest, ALinkMemberIsRefusedAndNoLaterArchiveWritesThroughIt)
{
    const QString outside = sandbox.root() + "/outside";
    writeFile(outside + "/kept.enc", "%");
    serveZip("/ctan/fonts/minionpro/enc-2.000.zip", {{"fonts/enc/dvips/MinionPro/a.enc", "%"}},
             {{"fonts/enc/dvips/MinionPro/l", outside}});
    serveZip("/ctan/fonts/minionpro/metrics-base.zip",
             {{"fonts/enc/dvips/MinionPro/l/kept.enc", "written through"},
              {"fonts/enc/dvips/MinionPro/l/new.enc", "written through"}});
    ui.answerPath(fontFolder({{"MinionPro-Regular.otf", nimbus("Regular")}}));
    const QStringList before = treeListing(sandbox.root(), {sandbox.documents()});
    EXPECT_FALSE(install());
    EXPECT_EQ(ui.texts, QStringList{"The archive enc-2.000.zip holds a link or a special file: "
                                    "fonts/enc/dvips/MinionPro/l. Nothing of it was unpacked."});
    EXPECT_EQ(server.requests, QList<QByteArray>{"/ctan/fonts/minionpro/enc-2.000.zip"});
    EXPECT_FALSE(QFileInfo::exists(work + "/TDS/fonts/enc/dvips/MinionPro/a.enc"));
    EXPECT_EQ(treeListing(sandbox.root(), {sandbox.documents()}), before);
    EXPECT_TRUE(privileged.calls.isEmpty());
}

// The same link marked as made on another system, which zipinfo does not
// show as a link: the unpacked folder shows it, and the run stops there.
TEST_F(MinionProTest, ALinkMadeOnAnotherSystemIsFoundInTheUnpackedFolder)
{
    const QString outside = sandbox.root() + "/outside";
    writeFile(outside + "/kept.enc", "%");
    serveZip("/ctan/fonts/minionpro/enc-2.000.zip", {{"fonts/enc/dvips/MinionPro/a.enc", "%"}},
             {{"fonts/enc/dvips/MinionPro/l", outside}}, 2);
    serveZip("/ctan/fonts/minionpro/metrics-base.zip",
             {{"fonts/enc/dvips/MinionPro/l/kept.enc", "written through"},
              {"fonts/enc/dvips/MinionPro/l/new.enc", "written through"}});
    ui.answerPath(fontFolder({{"MinionPro-Regular.otf", nimbus("Regular")}}));
    const QStringList before = treeListing(sandbox.root(), {sandbox.documents()});
    EXPECT_FALSE(install());
    EXPECT_EQ(ui.texts, QStringList{"The archive enc-2.000.zip left a link or a special file in "
                                    "the TDS folder: fonts/enc/dvips/MinionPro/l. Nothing is "
                                    "installed."});
    EXPECT_EQ(server.requests, QList<QByteArray>{"/ctan/fonts/minionpro/enc-2.000.zip"});
    EXPECT_EQ(treeListing(sandbox.root(), {sandbox.documents()}), before);
    EXPECT_TRUE(privileged.calls.isEmpty());
}

// A link that an earlier installation left in the local tree, to a folder or
// a file outside it: the privileged copy would write through it as root. The
// copy is refused before anything is handed over, and nothing outside the
// work folder changes.
TEST_F(MinionProTest, TheCopyIntoTheLocalTreeNeverWritesThroughALinkThere)
{
    BPrefs::setValue("useadmin", 1);
    const QString outside = sandbox.root() + "/outside";
    writeFile(outside + "/MinionPro.map", "kept");
    const struct {
        const char* link; // below TEXMFLOCAL
        QString target;
        bool found; // the search for installed files finds it, and the user goes on
    } cases[] = {
        {"fonts/map/dvips/MinionPro", outside, false},
        {"fonts/map/dvips/MinionPro/MinionPro.map", outside + "/MinionPro.map", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        ui.texts.clear();
        serveArchives();
        const QString link = Module1::texmflocal + "/" + c.link;
        QDir().mkpath(QFileInfo(link).path());
        ASSERT_TRUE(QFile::link(c.target, link));
        if (c.found)
            ui.answerYes();
        ui.answerPath(fontFolder({{"MinionPro-Regular.otf", nimbus("Regular")}}));
        const QStringList before = treeListing(sandbox.root(), {sandbox.documents()});
        EXPECT_FALSE(install());
        EXPECT_EQ(ui.pendingAnswers(), 0);
        ASSERT_GE(ui.texts.size(), 2);
        EXPECT_EQ(ui.texts.mid(ui.texts.size() - 2),
                  QStringList({link + " leads out of the tree: nothing was copied into " +
                                   Module1::texmflocal + ".",
                               "The MinionPro files could not be copied into " +
                                   Module1::texmflocal + "; MinionPro.map is not enabled."}));
        EXPECT_TRUE(privileged.calls.isEmpty());
        EXPECT_EQ(treeListing(sandbox.root(), {sandbox.documents()}), before);
        QFile::remove(link);
    }
}

// "Make TDS" on the Install tab, in a TeX sandbox with fonts from the
// installed packages: loose files sorted into the TDS folder layout, a dropped
// TDS folder copied, ".zip" and ".tgz" archives unpacked, hostile trees
// refused, the non-font test and the duplicate-map check.
#include "core/joblog.h"
#include "core/module1.h"
#include "mainwindow/window1.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tds/maketds.h"
#include "tds/tdsarchive.h"
#include "tests/app/appreset.h"
#include "tests/kit/environmentvariable.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testzip.h"
#include "tests/kit/texsandbox.h"
#include "tests/kit/treelisting.h"
#include "tests/kit/umask.h"
#include "tests/kit/unsafeparent.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kNamesMissing = "You may not leave foundry or family names unspecified";
const QString kDuplicateMap = "There are map files in your texmf trees that are the same as one "
                              "you are installing, perhaps with different case. See log.";

// An installed file, found by kpsewhich (or in Debian's font folders).
QString installed(const QString& name)
{
    if (name.endsWith(".ttf"))
        return "/usr/share/fonts/truetype/dejavu/" + name;
    const QString path = TexSandbox::kpsewhich({name});
    EXPECT_FALSE(path.isEmpty()) << name.toStdString();
    return path;
}

class MakeTdsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetApplication();
        window = Window1();
        window->Event_Open();
        window->activated = true;
        documents = Platform::documentsFolder();
        savedMaps = Module1::mapdict;
        Module1::mapdict.clear();
        Module1::tmpfolder.clear();
    }
    void TearDown() override
    {
        resetApplication();
        Module1::mapdict = savedMaps;
        Module1::tmpfolder.clear();
    }

    // Copies an installed file into the sandbox under a name of the test's.
    QString fixture(const QString& installedName, const QString& relative) const
    {
        const QString path = sandbox.root() + "/" + relative;
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(QFile::copy(installed(installedName), path)) << relative.toStdString();
        return path;
    }
    QString text(const QString& relative, const QByteArray& bytes = "x") const
    {
        return sandbox.writeFile(relative, bytes);
    }
    // Presses "Make TDS" on these drops and names.
    void make(const QStringList& drops, const QString& foundry = {}, const QString& family = {})
    {
        window->dropped = drops;
        window->pathlist = drops;
        window->TextField1[0]->setText(foundry);
        window->TextField1[1]->setText(family);
        window->PushButton8->setEnabled(true);
        window->PushButton8->click();
    }
    QStringList workFolders() const
    {
        return QDir(documents).entryList({"tmp*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // Every file below the work folder, relative to it, sorted.
    QStringList staged() const
    {
        QStringList files;
        QDirIterator it(Module1::tmpfolder, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(Module1::tmpfolder).relativeFilePath(it.next());
        files.sort();
        return files;
    }
    bool ready() const
    {
        return window->PushButton7->isEnabled() &&
               window->TextField2->text() ==
                   "Made TDS " + Module1::tmpfolder + ". Ready to Install.";
    }
    // Answers the next TDS check report with "Continue".
    void continueCheck()
    {
        ui.onModal([](QDialog* dialog) {
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->text() == "Continue")
                    button->click();
            }
        });
    }

    TexSandbox sandbox{false};
    ScriptedUi ui;
    RecordingDesktop desktop;
    class Window1* window = nullptr;
    QString documents;
    QMap<QString, QString> savedMaps;
};

} // namespace

TEST_F(MakeTdsTest, LooseFilesAreSortedIntoTheLayoutUnderFoundryAndFamily)
{
    const QString folder = sandbox.root() + "/times";
    fixture("utmr8a.pfb", "times/UTMR8A.PFB");
    fixture("utmr8a.afm", "times/Utmr8a.AFM");
    fixture("utmr8r.tfm", "times/metrics/utmr8r.tfm");
    fixture("utmr7t.vf", "times/metrics/utmr7t.vf");
    text("times/.DS_Store");
    text("times/README");
    const QString fd = fixture("t1utm.fd", "loose/t1utm.fd");
    const QString map = fixture("utm.map", "loose/utm.map");
    const QString enc = fixture("8r.enc", "loose/8r.enc");

    make({folder, fd, map, enc}, "  URW ", " Times New Roman ");

    ASSERT_TRUE(ready()) << ui.texts.join("|").toStdString();
    EXPECT_EQ(workFolders(), QStringList{QFileInfo(Module1::tmpfolder).fileName()});
    EXPECT_TRUE(Module1::tmpfolder.contains(QRegularExpression("/tmp[0-9]{7}$")));
    EXPECT_EQ(
        staged(),
        QStringList(
            {"doc/fonts/URW/TimesNewRoman/README", "fonts/afm/URW/TimesNewRoman/utmr8a.afm",
             "fonts/enc/dvips/URW/TimesNewRoman/8r.enc",
             "fonts/map/dvips/URW/TimesNewRoman/utm.map", "fonts/tfm/URW/TimesNewRoman/utmr8r.tfm",
             "fonts/type1/URW/TimesNewRoman/utmr8a.pfb", "fonts/vf/URW/TimesNewRoman/utmr7t.vf",
             "tex/latex/URW/TimesNewRoman/t1utm.fd"}));
    // The copies are the files themselves.
    QFile copy(Module1::tmpfolder + "/fonts/type1/URW/TimesNewRoman/utmr8a.pfb");
    QFile original(installed("utmr8a.pfb"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());
    EXPECT_FALSE(window->NotFontTDS);
    // No map of that name is installed here: no message.
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
}

TEST_F(MakeTdsTest, NothingDroppedMakesTheEmptySkeleton)
{
    make({}, "URW", "Times");
    ASSERT_TRUE(ready());
    for (const char* folder :
         {"fonts/afm", "fonts/map/dvips", "fonts/enc/dvips", "fonts/type1", "fonts/truetype",
          "fonts/opentype", "fonts/tfm", "fonts/vf", "tex/latex", "doc/fonts"})
        EXPECT_TRUE(QFileInfo(Module1::tmpfolder + "/" + folder + "/URW/Times").isDir()) << folder;
    EXPECT_TRUE(staged().isEmpty());
    EXPECT_TRUE(window->NotFontTDS);
}

TEST_F(MakeTdsTest, NamesAreRequiredAndMustBePlainFolderNames)
{
    const QString tfm = fixture("utmr8r.tfm", "utmr8r.tfm");
    const struct {
        const char* foundry;
        const char* family;
        bool refusedAsPath;
    } cases[] = {{"", "Times", false},
                 {"URW", "   ", false},
                 {"../..", "Times", true},
                 {"URW", "a/b", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.foundry) + "|" + c.family);
        ui.texts.clear();
        make({tfm}, c.foundry, c.family);
        ASSERT_EQ(ui.texts.size(), 1);
        if (c.refusedAsPath)
            EXPECT_TRUE(ui.texts.first().startsWith("Foundry and family names become folder"));
        else
            EXPECT_EQ(ui.texts.first(), kNamesMissing);
        EXPECT_FALSE(window->PushButton7->isEnabled());
        EXPECT_TRUE(Module1::tmpfolder.isEmpty());
        EXPECT_TRUE(QDir(documents).isEmpty()); // nothing copied, no work folder made
    }
    EXPECT_FALSE(QFileInfo::exists(sandbox.root() + "/Times"));
}

// Several archives in the list are loose files, sorted under the foundry and
// family: a press without names for the layout makes no work folder, one with
// them makes the one that holds the archives.
TEST_F(MakeTdsTest, SeveralArchivesLeaveAWorkFolderOnlyWhenSorted)
{
    const QStringList drops = {text("drops/a.zip", testZipOfNames({"fonts/tfm/a.tfm"})),
                               text("drops/b.zip", testZipOfNames({"fonts/tfm/b.tfm"}))};
    const struct {
        const char* foundry;
        const char* family;
    } refused[] = {{"", ""}, {"F", ""}, {"..", "f"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.foundry) + "|" + c.family);
        ui.texts.clear();
        make(drops, c.foundry, c.family);
        EXPECT_EQ(ui.texts.size(), 1);
        EXPECT_FALSE(ready());
        EXPECT_TRUE(QDir(documents).isEmpty())
            << QDir(documents).entryList().join('|').toStdString();
    }
    ui.texts.clear();
    make(drops, "F", "f");
    ASSERT_TRUE(ready()) << ui.texts.join('|').toStdString();
    EXPECT_EQ(workFolders(), QStringList{QFileInfo(Module1::tmpfolder).fileName()});
    EXPECT_EQ(staged(), QStringList({"doc/fonts/F/f/a.zip", "doc/fonts/F/f/b.zip"}));
}

TEST_F(MakeTdsTest, ALaterFileOfTheSameNameReplacesAnEarlierOne)
{
    text("one/a.tfm", "first");
    text("two/a.tfm", "second");
    text("two/.hidden.tfm", "hidden");
    make({sandbox.root() + "/one", sandbox.root() + "/two"}, "F", "f");
    ASSERT_TRUE(ready());
    EXPECT_EQ(staged(), QStringList{"fonts/tfm/F/f/a.tfm"});
    QFile copy(Module1::tmpfolder + "/fonts/tfm/F/f/a.tfm");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "second");
}

TEST_F(MakeTdsTest, NonFontTreesAreMarked)
{
    const struct {
        const char* what;
        QStringList files;
        bool notFont;
    } cases[] = {
        {"TrueType only", {"DejaVuSans.ttf"}, true},
        {"OpenType only", {"lmroman10-regular.otf"}, true},
        {"documentation only", {"README", "times.pdf"}, true},
        {"metrics", {"utmr8r.tfm"}, false},
        {"a map only", {"utm.map"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList drops;
        for (const QString& name : c.files) {
            drops << (name.contains('.') && !name.endsWith(".pdf")
                          ? fixture(name, QString("nf/") + c.what + "/" + name)
                          : text(QString("nf/") + c.what + "/" + name));
        }
        window->NotFontTDS = !c.notFont;
        make(drops, "F", "f");
        ASSERT_TRUE(ready());
        EXPECT_EQ(window->NotFontTDS, c.notFont);
    }
}

TEST_F(MakeTdsTest, AStagedMapNamedLikeAnInstalledOneIsReportedAndLogged)
{
    Module1::mapdict.insert("utm.map", installed("utm.map"));
    Module1::mapdict.insert("other.map", "/elsewhere/other.map");
    Module1::makelogfile(sandbox.root());
    const QString staged = fixture("utm.map", "maps/UTM.map");

    make({staged}, "URW", "Times");

    ASSERT_TRUE(ready());
    EXPECT_EQ(ui.texts, QStringList{kDuplicateMap});
    Module1::endjoblog();
    QFile log(sandbox.root() + "/logfile.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()),
              "Matches to UTM.map\n" + installed("utm.map") + "\n");
}

TEST_F(MakeTdsTest, ATdsFolderIsCopiedWholeAndChecked)
{
    fixture("utmr8r.tfm", "Times TDS/fonts/tfm/urw/times/utmr8r.tfm");
    fixture("t1utm.fd", "Times TDS/tex/latex/times/t1utm.fd");
    fixture("utm.map", "Times TDS/fonts/map/dvips/times/utm.map");
    text("Times TDS/.DS_Store");
    Module1::mapdict.insert("utm.map", installed("utm.map"));

    make({sandbox.root() + "/Times TDS"}); // no names needed, no question asked

    ASSERT_TRUE(ready()) << ui.texts.join("|").toStdString();
    EXPECT_EQ(staged(),
              QStringList({"fonts/map/dvips/times/utm.map", "fonts/tfm/urw/times/utmr8r.tfm",
                           "tex/latex/times/t1utm.fd"}));
    // The map found in the tree is compared by its name.
    EXPECT_EQ(ui.texts, QStringList{kDuplicateMap});
}

// The tree is installed from its work folder, as root too: a Documents folder
// that another user may write to holds none, and the refusal says which
// folder it is and what makes it safe (a group of the user's own may write);
// a folder that took the work folder's place while the TDS check waited for
// the user is refused, naming it, and the tree is not taken.
TEST_F(MakeTdsTest, NoTreeIsTakenFromAFolderOthersCouldReplace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the Documents folder to another group";
    fixture("utmr8r.tfm", "Times TDS/fonts/tfm/urw/times/utmr8r.tfm");
    const QString tds = sandbox.root() + "/Times TDS";
    const QByteArray native = QFile::encodeName(documents);
    for (const gid_t group : {gid_t(65534), gid_t(0)}) {
        SCOPED_TRACE(group);
        ASSERT_EQ(::chown(native.constData(), 0, group), 0);
        ASSERT_EQ(::chmod(native.constData(), 0775), 0);
        ui.texts.clear();
        make({tds});
        if (group == 0) {
            EXPECT_TRUE(ready()) << ui.texts.join("|").toStdString();
            continue;
        }
        EXPECT_EQ(ui.texts, QStringList{unsafeParentRefusal(documents)});
        EXPECT_EQ(workFolders(), QStringList());
        EXPECT_FALSE(window->PushButton7->isEnabled());
    }

    // Replaced while the report of a file at the top waits for "Continue".
    text("Times TDS/readme.txt");
    const QString aside = sandbox.root() + "/aside";
    QString replaced;
    ui.onModal([&](QDialog* dialog) {
        replaced = Module1::tmpfolder;
        QDir().rename(replaced, aside);
        QDir().mkpath(replaced + "/fonts");
        ::chmod(QFile::encodeName(replaced).constData(), 0700);
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == "Continue")
                button->click();
        }
    });
    ui.texts.clear();
    make({tds});
    EXPECT_EQ(ui.texts, QStringList{"The folder " + replaced +
                                    " is no longer the one this program made for the job: another "
                                    "folder has taken its place. Nothing in it is run or read."});
    EXPECT_FALSE(window->PushButton7->isEnabled());
    EXPECT_EQ(QDir(replaced).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"fonts"});
}

TEST_F(MakeTdsTest, AFolderThatDoesNotLookLikeATdsIsAskedAbout)
{
    fixture("utmr8r.tfm", "plain/metrics/utmr8r.tfm");
    const QString folder = sandbox.root() + "/plain";

    ui.answerNo(); // sorted as loose files: names needed
    make({folder}, "URW", "Times");
    ASSERT_TRUE(ready());
    EXPECT_EQ(staged(), QStringList{"fonts/tfm/URW/Times/utmr8r.tfm"});

    ui.answerYes(); // taken as a TDS: the check reports the missing main folder
    continueCheck();
    continueCheck(); // and the unusual name "metrics"
    make({folder});
    ASSERT_TRUE(ready());
    EXPECT_EQ(staged(), QStringList{"metrics/utmr8r.tfm"});
    EXPECT_EQ(ui.texts.first(), "Is this really a TDS?---I have some doubts.");
    EXPECT_EQ(ui.pendingAnswers(), 0);
}

TEST_F(MakeTdsTest, ZipAndTgzArchivesAreUnpackedWhateverTheCaseOfTheirExtension)
{
    fixture("utmr8r.tfm", "tree/fonts/tfm/urw/times/utmr8r.tfm");
    fixture("t1utm.fd", "tree/tex/latex/times/t1utm.fd");
    const QString tree = sandbox.root() + "/tree";
    // Names that are names only, however a shell would read them.
    const QString zip = sandbox.root() + "/it's $(touch PWNED) [*].ZIP";
    const QString tgz = sandbox.root() + "/times `touch PWNED`.tgz";
    ASSERT_EQ(Platform::runProgram("zip", {"-qr", sandbox.root() + "/a.zip", "fonts", "tex"}, tree)
                  .exitCode,
              0);
    ASSERT_TRUE(QFile::rename(sandbox.root() + "/a.zip", zip));
    ASSERT_EQ(Platform::runProgram("tar", {"-czf", tgz, "fonts", "tex"}, tree).exitCode, 0);

    for (const QString& archive : {zip, tgz}) {
        SCOPED_TRACE(archive.toStdString());
        make({archive});
        ASSERT_TRUE(ready()) << ui.texts.join("|").toStdString();
        EXPECT_EQ(staged(),
                  QStringList({"fonts/tfm/urw/times/utmr8r.tfm", "tex/latex/times/t1utm.fd"}));
    }
    EXPECT_TRUE(ui.texts.isEmpty());
    EXPECT_TRUE(QDir(sandbox.root()).entryList({"PWNED"}).isEmpty());
    EXPECT_FALSE(QFileInfo::exists("PWNED"));
}

// From Make TDS to Install the work folder is the user's alone, whatever the
// umask: no other user may add what would then be installed, as root for a
// system tree. The staged tree, the archive's and the layout's, alike.
TEST_F(MakeTdsTest, TheWorkFolderIsTheUsersAloneWhateverTheUmask)
{
    fixture("utmr8r.tfm", "tree/fonts/tfm/urw/times/utmr8r.tfm");
    const QString zip = sandbox.root() + "/times.zip";
    ASSERT_EQ(Platform::runProgram("zip", {"-qr", zip, "fonts"}, sandbox.root() + "/tree").exitCode,
              0);
    const QString afm = fixture("utmr8a.afm", "loose/utmr8a.afm");
    for (const mode_t mask : {mode_t(000), mode_t(077)}) {
        for (const QString& drop : {zip, afm}) {
            SCOPED_TRACE(drop.toStdString() + " under umask " + std::to_string(mask));
            {
                const Umask umask(mask);
                make({drop}, "urw", "times");
            }
            ASSERT_TRUE(ready()) << ui.texts.join('|').toStdString();
            struct stat status;
            ASSERT_EQ(::stat(QFile::encodeName(Module1::tmpfolder).constData(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, 0700u);
        }
    }
}

TEST_F(MakeTdsTest, ACorruptArchiveGivesTheUnpackErrorAndNoInstall)
{
    fixture("utmr8r.tfm", "ok/fonts/tfm/utmr8r.tfm");
    make({sandbox.root() + "/ok"});
    ASSERT_TRUE(ready()); // an earlier tree was made

    const struct {
        const char* name;
        const char* message;
    } cases[] = {{"broken.zip", "Error unzipping: "}, {"broken.tgz", "Error expanding .tgz: "}};
    const QStringList before = workFolders();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.texts.clear();
        make({text(c.name, "this is no archive")});
        ASSERT_EQ(ui.texts.size(), 1);
        // The status, the program's own words and the removed work folder.
        const QString told = ui.texts.first();
        EXPECT_TRUE(told.startsWith(c.message)) << told.toStdString();
        EXPECT_NE(told.mid(QString(c.message).size()).section(':', 0, 0).toInt(), 0);
        EXPECT_TRUE(told.contains(c.name)) << told.toStdString();
        // The program's words end in a full stop, whether they had one or not.
        EXPECT_TRUE(told.contains(QRegularExpression("[^.]\\. The work folder [^ ]+ has been "
                                                     "removed\\.$")))
            << told.toStdString();
        EXPECT_EQ(workFolders(), before);
        EXPECT_TRUE(Module1::tmpfolder.isEmpty());
        // Neither "Install" nor the status line speaks of the earlier tree.
        EXPECT_FALSE(window->PushButton7->isEnabled());
        EXPECT_TRUE(window->TextField2->text().isEmpty());
    }
}

TEST_F(MakeTdsTest, HostileArchivesAndTreesAreRefusedAndTheirWorkFolderRemoved)
{
    // Made at test time: a member that climbs out, a link to a system file,
    // a member named like a command, in zip and tar form, and a TDS folder
    // holding a link.
    const QString src = sandbox.root() + "/src";
    text("src/fonts/tfm/a.tfm");
    text("src/evil", "evil");
    text("src/fonts/$(touch PWNED)");
    QFile::link("/etc/passwd", src + "/fonts/passwd");
    const QString climb = sandbox.root() + "/climb.zip";
    const QString linkZip = sandbox.root() + "/link.zip";
    const QString climbTgz = sandbox.root() + "/climb.tgz";
    const QString linkTgz = sandbox.root() + "/link.tgz";
    ASSERT_EQ(
        Platform::runProgram("zip", {"-q", climb, "fonts/tfm/a.tfm", "../src/evil"}, src).exitCode,
        0);
    ASSERT_EQ(Platform::runProgram("zip", {"-qry", linkZip, "fonts"}, src).exitCode, 0);
    ASSERT_EQ(
        Platform::runProgram(
            "tar", {"-czPf", climbTgz, "--transform", "s,^evil,../evil,", "fonts/tfm", "evil"}, src)
            .exitCode,
        0);
    ASSERT_EQ(Platform::runProgram("tar", {"-czf", linkTgz, "fonts"}, src).exitCode, 0);
    text("linked/tex/x.sty");
    QFile::link("/etc", sandbox.root() + "/linked/fonts");
    // Deep in TDS folders: a pipe; a link to a file and, later in byte order,
    // a pipe (the first is named).
    text("piped/tex/latex/kw/t1kw.fd");
    ASSERT_EQ(::mkfifo(qPrintable(sandbox.root() + "/piped/tex/latex/kw/pipe"), 0600), 0);
    text("deep/fonts/tfm/kw/a.tfm");
    QFile::link("/etc/passwd", sandbox.root() + "/deep/fonts/tfm/kw/b.tfm");
    QDir().mkpath(sandbox.root() + "/deep/tex");
    ASSERT_EQ(::mkfifo(qPrintable(sandbox.root() + "/deep/tex/pipe"), 0600), 0);

    const struct {
        QString drop;
        QString member;
    } cases[] = {
        {climb, "../src/evil"},
        {linkZip, "fonts/passwd"},
        {climbTgz, "../evil"},
        {linkTgz, "fonts/passwd"},
        {sandbox.root() + "/linked", "fonts"},
        {sandbox.root() + "/piped", "tex/latex/kw/pipe"},
        {sandbox.root() + "/deep", "fonts/tfm/kw/b.tfm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drop.toStdString());
        ui.texts.clear();
        make({c.drop});
        ASSERT_EQ(ui.texts.size(), 1);
        EXPECT_TRUE(ui.texts.first().contains("'" + c.member + "'"))
            << ui.texts.first().toStdString();
        EXPECT_FALSE(QFileInfo::exists(Module1::tmpfolder));
        EXPECT_FALSE(window->PushButton7->isEnabled());
        EXPECT_TRUE(window->TextField2->text().isEmpty());
        // Where a climbing member would have landed.
        EXPECT_FALSE(QFileInfo::exists(documents + "/evil"));
        EXPECT_FALSE(QFileInfo::exists(documents + "/src"));
    }
    EXPECT_TRUE(workFolders().isEmpty());
    QDirIterator it(sandbox.root(), {"PWNED"}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(it.hasNext());
    EXPECT_FALSE(QFileInfo::exists("PWNED"));
}

TEST_F(MakeTdsTest, TwoPressesMakeTwoWorkFolders)
{
    make({}, "F", "f");
    const QString first = Module1::tmpfolder;
    make({}, "F", "f");
    EXPECT_NE(Module1::tmpfolder, first);
    EXPECT_EQ(workFolders().size(), 2);
    EXPECT_TRUE(ready());
}

namespace {

// Writes a zip as Windows programs make them: made on MS-DOS/FAT, names with
// backslashes.
void windowsZip(const QString& path, const QStringList& members)
{
    QString script = "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n";
    for (const QString& member : members)
        script += "i = zipfile.ZipInfo(r'" + member +
                  "')\ni.create_system = 0\nz.writestr(i, 'x' * 100)\n";
    script += "z.close()\n";
    ASSERT_EQ(Platform::runProgram("python3", {"-c", script, path}).exitCode, 0);
}

} // namespace

// A Windows zip whose members all land inside is unpacked with its folders
// (unzip warns and ends with 1); one whose backslash names climb out is
// refused before anything is unpacked.
TEST_F(MakeTdsTest, WindowsZipsAreTakenWhenAllMembersLandInside)
{
    const QString good = sandbox.root() + "/drops/win.zip";
    const QString climbing = sandbox.root() + "/drops/climb.zip";
    QDir().mkpath(sandbox.root() + "/drops");
    windowsZip(good, {"fonts\\tfm\\kw\\a.tfm", "tex\\latex\\kw\\t1kw.fd"});
    windowsZip(climbing, {"fonts\\tfm\\a.tfm", "..\\..\\evil"});

    make({good});
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    EXPECT_TRUE(QFileInfo(Module1::tmpfolder + "/fonts/tfm/kw/a.tfm").isFile());
    EXPECT_TRUE(QFileInfo(Module1::tmpfolder + "/tex/latex/kw/t1kw.fd").isFile());
    EXPECT_TRUE(ready());

    ui.texts.clear();
    const QStringList before = workFolders();
    make({climbing});
    ASSERT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(ui.texts[0].startsWith("The TDS was refused: '..\\..\\evil' would be written "
                                       "outside the work folder."))
        << ui.texts[0].toStdString();
    EXPECT_EQ(workFolders(), before);
    EXPECT_FALSE(QFileInfo::exists(sandbox.root() + "/evil"));
    EXPECT_FALSE(QFileInfo::exists(documents + "/evil"));
    EXPECT_FALSE(ready());
}

// A zip whose headers state 10 bytes for a member that inflates to 5000: the
// bytes are counted as they come, so the limit holds all the same, and
// nothing is written anywhere in the sandbox.
TEST(TdsArchiveUnpack, AnArchiveThatUnderstatesItsSizeIsCountedAndRefused)
{
    TexSandbox sandbox(false);
    const QString work = sandbox.root() + "/w/work";
    QDir().mkpath(work);
    sandbox.writeFile("w/src/fonts/a.tfm", QByteArray(5000, '\0'));
    const QString archive = sandbox.root() + "/w/lies.zip";
    ASSERT_EQ(Platform::runProgram("zip", {"-q", archive, "fonts/a.tfm"}, sandbox.root() + "/w/src")
                  .exitCode,
              0);
    QFile zip(archive);
    ASSERT_TRUE(zip.open(QIODevice::ReadWrite));
    QByteArray bytes = zip.readAll();
    // The uncompressed size in the local header (offset 22) and in the
    // central directory (offset 24).
    for (const auto& [signature, offset] :
         {std::pair{QByteArray("PK\3\4"), 22}, std::pair{QByteArray("PK\1\2"), 24}}) {
        const qsizetype at = bytes.indexOf(signature);
        ASSERT_GE(at, 0);
        qToLittleEndian<quint32>(10, bytes.data() + at + offset);
    }
    ASSERT_TRUE(zip.seek(0));
    ASSERT_EQ(zip.write(bytes), bytes.size());
    zip.close();
    ASSERT_EQ(
        Tds::unpackedSize(Tds::ArchiveKind::Zip,
                          QString::fromUtf8(Platform::runProgram("unzip", {"-Z", archive}).output)),
        10);

    const QStringList before = treeListing(sandbox.root());
    const Tds::UnpackResult refused =
        Tds::unpackArchive(Tds::ArchiveKind::Zip, archive, work, 3000);
    EXPECT_TRUE(refused.tooLarge);
    EXPECT_GT(refused.size, 3000);
    EXPECT_EQ(treeListing(sandbox.root()), before);

    const Tds::UnpackResult taken = Tds::unpackArchive(Tds::ArchiveKind::Zip, archive, work, 5000);
    EXPECT_FALSE(taken.tooLarge);
    EXPECT_EQ(taken.size, 5000);
    EXPECT_EQ(QFileInfo(work + "/fonts/a.tfm").size(), 5000);
}

// An archive that unpacks to more than it may take is refused before
// anything is unpacked, the limit named.
TEST(TdsArchiveUnpack, BeyondTheLimitNothingIsUnpacked)
{
    TexSandbox sandbox(false);
    const QString work = sandbox.root() + "/w/work";
    QDir().mkpath(work);
    const QString src = sandbox.root() + "/w/src";
    sandbox.writeFile("w/src/fonts/a.tfm", QByteArray(3000, 'x'));
    const struct {
        Tds::ArchiveKind kind;
        const char* program;
        QStringList arguments;
    } cases[] = {{Tds::ArchiveKind::Zip, "zip", {"-qr", src + "/../a.zip", "fonts"}},
                 {Tds::ArchiveKind::Tgz, "tar", {"-czf", src + "/../a.tgz", "fonts"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        ASSERT_EQ(Platform::runProgram(c.program, c.arguments, src).exitCode, 0);
        const QString archive = c.arguments[1];
        const Tds::UnpackResult refused = Tds::unpackArchive(c.kind, archive, work, 2999);
        EXPECT_TRUE(refused.tooLarge);
        EXPECT_EQ(refused.size, 3000);
        EXPECT_TRUE(QDir(work).isEmpty());
        const Tds::UnpackResult taken = Tds::unpackArchive(c.kind, archive, work, 3000);
        EXPECT_FALSE(taken.tooLarge);
        EXPECT_EQ(taken.status, 0);
        EXPECT_TRUE(QFileInfo(work + "/fonts/a.tfm").isFile());
        EXPECT_TRUE(QDir(work + "/fonts").removeRecursively());
    }
}

namespace {

// Zips a link to target as the member fonts/enc/dvips/MinionPro/l, marked as
// made on another system (host 2: zipinfo shows its mode as
// "RWED,RWED,RWED", not as a link); unzip still makes it a link. src is a
// folder of the test's to make the link in.
void hiddenLinkZip(const QString& archive, const QString& src, const QString& target)
{
    QDir().mkpath(src + "/fonts/enc/dvips/MinionPro");
    QDir().mkpath(QFileInfo(archive).path());
    ASSERT_TRUE(QFile::link(target, src + "/fonts/enc/dvips/MinionPro/l"));
    ASSERT_EQ(
        Platform::runProgram("zip", {"-qy", archive, "fonts/enc/dvips/MinionPro/l"}, src).exitCode,
        0);
    QFile zip(archive);
    ASSERT_TRUE(zip.open(QIODevice::ReadWrite));
    QByteArray bytes = zip.readAll();
    // The central directory's "version made by": its high byte names the system.
    const qsizetype at = bytes.indexOf("PK\1\2");
    ASSERT_GE(at, 0);
    bytes[at + 5] = 2;
    ASSERT_TRUE(zip.seek(0));
    ASSERT_EQ(zip.write(bytes), bytes.size());
    zip.close();
    const QString listing =
        QString::fromUtf8(Platform::runProgram("unzip", {"-Z", archive}).output);
    ASSERT_TRUE(listing.contains("RWED,RWED,RWED")) << listing.toStdString();
}

} // namespace

// A zip link member the listing does not show as one still unpacks as a
// link: the listing lets it by, the unpacked folder does not. An archive
// following it never runs, so nothing is written through the link.
TEST(TdsArchiveUnpack, ALinkTheListingHidesIsFoundInTheUnpackedFolder)
{
    TexSandbox sandbox(false);
    const QString work = sandbox.root() + "/w/work";
    const QString outside = sandbox.root() + "/w/outside";
    QDir().mkpath(work);
    QDir().mkpath(outside + "/dir");
    const QString archive = sandbox.root() + "/w/enc.zip";
    ASSERT_NO_FATAL_FAILURE(hiddenLinkZip(archive, sandbox.root() + "/w/src", outside + "/dir"));

    const QStringList before = treeListing(sandbox.root(), {work});
    const Tds::UnpackResult result =
        Tds::unpackArchive(Tds::ArchiveKind::Zip, archive, work, 1 << 20);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.unsafeEntry, "fonts/enc/dvips/MinionPro/l");
    EXPECT_EQ(treeListing(sandbox.root(), {work}), before);
}

// Members that state no bytes still take a disk block each (an empty folder
// does): an archive of more members than the limit has blocks for is
// refused before anything is unpacked; one within it is taken.
TEST(TdsArchiveUnpack, MembersAreCountedAgainstTheLimit)
{
    TexSandbox sandbox(false);
    const QString work = sandbox.root() + "/w/work";
    const QString src = sandbox.root() + "/w/src";
    QDir().mkpath(work);
    for (int i = 0; i < 1200; ++i)
        QDir().mkpath(src + "/d/" + QString::number(i));
    const struct {
        Tds::ArchiveKind kind;
        const char* program;
        QStringList arguments;
    } cases[] = {{Tds::ArchiveKind::Zip, "zip", {"-qr", src + "/../a.zip", "d"}},
                 {Tds::ArchiveKind::Tgz, "tar", {"-czf", src + "/../a.tgz", "d"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        ASSERT_EQ(Platform::runProgram(c.program, c.arguments, src).exitCode, 0);
        const QString archive = c.arguments[1];
        // 1201 members: 1024 at most under 4 MB, 2048 under 8 MB.
        const Tds::UnpackResult refused = Tds::unpackArchive(c.kind, archive, work, 4 << 20);
        EXPECT_TRUE(refused.tooMany);
        EXPECT_EQ(refused.entries.count, 1201);
        EXPECT_TRUE(QDir(work).isEmpty());
        const Tds::UnpackResult taken = Tds::unpackArchive(c.kind, archive, work, 8 << 20);
        EXPECT_FALSE(taken.tooMany);
        EXPECT_EQ(taken.status, 0);
        EXPECT_TRUE(QFileInfo(work + "/d/1199").isDir());
        EXPECT_TRUE(QDir(work + "/d").removeRecursively());
    }
    // A small limit still lets a small tree's members in.
    EXPECT_EQ(Tds::mostMembers(3000), 1000);
}

namespace {

// Puts text at offset at of bytes, over what stands there.
void putText(QByteArray& bytes, qsizetype at, QByteArrayView text)
{
    std::copy(text.begin(), text.end(), bytes.begin() + at);
}

// A tar of empty files under these names, a longer name than 100 bytes in a
// "././@LongLink" member of type L before its own, as GNU tar writes it.
QByteArray emptyFilesTar(const QByteArrayList& names)
{
    QByteArray tar;
    const auto header = [&tar](const QByteArray& name, char type, qint64 size) {
        QByteArray block(512, '\0');
        putText(block, 0, name.left(100));
        putText(block, 100, "0000644");
        putText(block, 108, "0000000");
        putText(block, 116, "0000000");
        putText(block, 124, QByteArray::number(size, 8).rightJustified(11, '0'));
        putText(block, 136, "00000000000");
        block[156] = type;
        putText(block, 257, QByteArrayView("ustar  \0", 8));
        // The checksum sums the header with its own field as blanks.
        putText(block, 148, "        ");
        int sum = 0;
        for (const char c : std::as_const(block))
            sum += uchar(c);
        putText(block, 148, QByteArray::number(sum, 8).rightJustified(6, '0') + '\0');
        tar += block;
    };
    for (const QByteArray& name : names) {
        if (name.size() > 100) {
            header("././@LongLink", 'L', name.size() + 1);
            tar += name + QByteArray(512 - name.size() % 512, '\0');
        }
        header(name, '0', 0);
    }
    return tar + QByteArray(1024, '\0');
}

// Writes an archive of empty files under these names, a zip or a gzipped tar
// by the path's ending, the names as given: no folder of theirs need exist
// anywhere.
void emptyFilesArchive(const QString& path, const QByteArrayList& names)
{
    QDir().mkpath(QFileInfo(path).path());
    const bool zip = path.endsWith(".zip");
    QFile file(zip ? path : path + ".tar");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray bytes = zip ? testZipOfNames(names) : emptyFilesTar(names);
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    if (!zip) {
        ASSERT_EQ(Platform::runProgram("gzip", {"-nf", file.fileName()}).exitCode, 0);
        ASSERT_TRUE(QFile::rename(file.fileName() + ".gz", path));
    }
}

// The names of members files, each in a folder of its own and depth folders
// below it: "d0/a/a/.../x".
QByteArrayList deepNames(int members, int depth)
{
    QByteArrayList names;
    for (int i = 0; i < members; ++i)
        names << "d" + QByteArray::number(i) + "/" + QByteArray("a/").repeated(depth) + "x";
    return names;
}

// The names of 4096 members in one folder, each two bytes that are no UTF-8
// ("d/<80><80>.tex" to "d/<bf><bf>.tex"): decoded, they would be one.
QByteArrayList notUtf8Names()
{
    QByteArrayList names;
    for (int first = 0x80; first < 0xc0; ++first) {
        for (int second = 0x80; second < 0xc0; ++second)
            names << "d/" + QByteArray(1, char(first)) + char(second) + ".tex";
    }
    return names;
}

} // namespace

// A small archive makes a folder for every component of its names, and an
// entry of every name, whatever its bytes: they count toward the entries it
// may make, and past those, or past the depth a TDS goes, it is refused
// before anything is unpacked. Folders the names share count once.
TEST(TdsArchiveUnpack, TheEntriesOfTheNamesAreCountedBeforeAnythingIsUnpacked)
{
    TexSandbox sandbox(false);
    const QString work = sandbox.root() + "/w/work";
    QDir().mkpath(work);
    // 1 MiB allows 1000 entries.
    constexpr qint64 limit = 1 << 20;
    ASSERT_EQ(Tds::mostMembers(limit), 1000);
    const QByteArray shared = "d/" + QByteArray("a/").repeated(28);
    enum Outcome { Taken, TooMany, TooDeep };
    const struct {
        const char* what;
        QByteArrayList names;
        qint64 entries;
        Outcome outcome;
    } cases[] = {
        // Forty names 30 levels deep, each in a folder of its own.
        {"apart", deepNames(40, 28), 1200, TooMany},
        {"sharing their folders", {shared + "x", shared + "y", shared + "z"}, 32, Taken},
        {"not UTF-8", notUtf8Names(), 4097, TooMany},
        {"deeper than a TDS", deepNames(1, 31), 33, TooDeep},
    };
    for (const char* kind : {"zip", "tgz"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind) + ": " + c.what);
            const QString archive = sandbox.root() + "/w/" + c.what + "." + kind;
            ASSERT_NO_FATAL_FAILURE(emptyFilesArchive(archive, c.names));

            const QStringList before = treeListing(sandbox.root());
            const Tds::UnpackResult result =
                Tds::unpackArchive(Tds::archiveKind(archive), archive, work, limit);
            EXPECT_EQ(result.entries.count, c.entries);
            EXPECT_EQ(result.tooMany, c.outcome == TooMany);
            EXPECT_EQ(result.tooDeep, c.outcome == TooDeep);
            if (c.outcome != Taken) {
                EXPECT_EQ(treeListing(sandbox.root()), before);
                continue;
            }
            EXPECT_EQ(result.status, 0);
            EXPECT_TRUE(QFileInfo(work + "/" + shared + "z").isFile());
            ASSERT_TRUE(QDir(work + "/d").removeRecursively());
        }
    }
}

// Names that unzip lists alike, one holding "a^A" as it stands where another
// holds "a" and the control byte 1, which unzip drops when it writes the
// name: nine levels of them list as one name nine levels deep, and make a
// folder of each kind at every level, 1022 files and folders. They are
// counted as unzip writes them and refused before anything is unpacked; with
// room for them, unzip makes what was counted.
TEST(TdsArchiveUnpack, NamesUnzipListsAlikeAreCountedAsItWritesThem)
{
    TexSandbox sandbox(false);
    const QString work = sandbox.root() + "/w/work";
    QDir().mkpath(work);
    QByteArrayList names = {{}};
    for (int level = 0; level < 9; ++level) {
        QByteArrayList deeper;
        for (const QByteArray& name : std::as_const(names)) {
            for (const QByteArray component : {"a^A", "a\x01"})
                deeper << (name.isEmpty() ? component : name + '/' + component);
        }
        names = deeper;
    }
    const QString archive = sandbox.root() + "/w/alike.zip";
    ASSERT_NO_FATAL_FAILURE(emptyFilesArchive(archive, names));
    QByteArrayList listed = Platform::runProgram("unzip", {"-Z1", archive}).output.split('\n');
    listed.removeLast(); // after the last line end
    EXPECT_EQ(listed, QByteArrayList(512, QByteArrayList(9, "a^A").join('/')));

    // 1 MiB allows 1000 entries, 8 MiB 2048.
    const QStringList before = treeListing(sandbox.root());
    const Tds::UnpackResult refused =
        Tds::unpackArchive(Tds::ArchiveKind::Zip, archive, work, 1 << 20);
    EXPECT_TRUE(refused.tooMany);
    EXPECT_EQ(refused.entries.count, 1022);
    EXPECT_EQ(treeListing(sandbox.root()), before);

    const Tds::UnpackResult taken =
        Tds::unpackArchive(Tds::ArchiveKind::Zip, archive, work, 8 << 20);
    EXPECT_FALSE(taken.tooMany);
    EXPECT_EQ(taken.status, 0) << taken.message.toStdString();
    EXPECT_EQ(treeListing(work).size(), 1022);
    EXPECT_TRUE(QFileInfo(work + "/a/a^A/a/a^A/a/a^A/a/a^A/a").isFile());
}

// A backslash separates folders only in a zip made on MS-DOS, where unzip
// takes it for one: in a zip made on Unix or on Windows NTFS, unzip keeps it
// in the name, and forty names joined by backslashes make one file, not a
// folder forty levels deep.
TEST(TdsArchiveUnpack, BackslashesSeparateOnlyInAZipMadeOnMsDos)
{
    TexSandbox sandbox(false);
    const QString work = sandbox.root() + "/w/work";
    QDir().mkpath(work);
    const QByteArray name = QByteArrayList(40, "a").join('\\');
    const struct {
        const char* what;
        quint8 host;
        qint64 entries;
        qint64 depth;
    } cases[] = {{"Unix", 3, 1, 1}, {"Windows NTFS", 11, 1, 1}, {"MS-DOS", 0, 40, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive =
            sandbox.writeFile("w/" + QString(c.what) + ".zip", testZip({{name, c.host}}));
        const QStringList before = treeListing(sandbox.root());
        const Tds::UnpackResult result =
            Tds::unpackArchive(Tds::ArchiveKind::Zip, archive, work, 1 << 20);
        EXPECT_EQ(result.entries.count, c.entries);
        EXPECT_EQ(result.entries.depth, c.depth);
        EXPECT_EQ(result.tooDeep, c.depth > Tds::kDeepestName);
        if (result.tooDeep) {
            EXPECT_EQ(treeListing(sandbox.root()), before);
            continue;
        }
        EXPECT_EQ(result.status, 0) << result.message.toStdString();
        EXPECT_TRUE(QFileInfo(work + "/" + QFile::decodeName(name)).isFile());
        ASSERT_TRUE(QFile::remove(work + "/" + QFile::decodeName(name)));
    }
}

// Archives of a few kilobytes whose names run thousands of levels deep would
// make up to a million folders, which the free space has blocks for; a zip
// made on Windows, whose backslash names unzip turns into folders, goes
// deeper than a TDS. Make TDS on the Install tab refuses them before anything
// is unpacked, saying what they would make, and leaves nothing in Documents.
TEST_F(MakeTdsTest, ArchivesThatExpandBeyondAnyTdsAreRefused)
{
    const QString drops = sandbox.root() + "/drops";
    const QString deep = drops + "/deep.tgz";
    const QString deeper = drops + "/deeper.tgz";
    const QString windows = drops + "/windows.zip";
    ASSERT_NO_FATAL_FAILURE(emptyFilesArchive(deep, deepNames(3, 20025)));
    ASSERT_NO_FATAL_FAILURE(emptyFilesArchive(deeper, deepNames(50, 19998)));
    ASSERT_NO_FATAL_FAILURE(windowsZip(windows, {QStringList(40, "a").join("\\")}));
    EXPECT_LT(QFileInfo(deep).size(), 2000);
    EXPECT_LT(QFileInfo(deeper).size(), 20000);

    const struct {
        QString archive;
        QString refusal; // how the refusal starts
    } cases[] = {
        {deep, "The TDS was refused: " + deep + " would make 60081 files and folders"},
        {deeper, "The TDS was refused: " + deeper + " would make 1000000 files and folders"},
        {windows, "The TDS was refused: " + windows +
                      " would make files and folders 40 levels deep, and it may make them at most "
                      "32 deep. The work folder "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.toStdString());
        ui.texts.clear();
        make({c.archive});
        ASSERT_EQ(ui.texts.size(), 1);
        EXPECT_TRUE(ui.texts[0].startsWith(c.refusal)) << ui.texts[0].toStdString();
        EXPECT_TRUE(ui.texts[0].endsWith(" has been removed.")) << ui.texts[0].toStdString();
        EXPECT_TRUE(QDir(documents).isEmpty())
            << QDir(documents).entryList().join('|').toStdString();
        EXPECT_FALSE(ready());
    }
}

// Make TDS on an archive that the unpacking refused, or whose unpacked tree
// holds a link its listing did not show: the refusal is told, the work
// folder removed, and nothing goes on to the TDS check.
TEST(MakeTdsUnpack, ARefusedArchiveLeavesNoWorkFolder)
{
    TexSandbox sandbox(false);
    ScriptedUi ui;
    const QString drops = sandbox.root() + "/drops";
    const QString hiddenLink = drops + "/hidden link.zip";
    const QString many = drops + "/many.tgz";
    const QString deep = drops + "/deep.zip";
    const QString wide = drops + "/wide.tgz";
    const QString deeper = drops + "/deeper.zip";
    QDir().mkpath(sandbox.root() + "/outside");
    ASSERT_NO_FATAL_FAILURE(
        hiddenLinkZip(hiddenLink, sandbox.root() + "/src", sandbox.root() + "/outside"));
    QByteArrayList flat;
    for (int i = 0; i < 1100; ++i)
        flat << "fonts/" + QByteArray::number(i) + ".tfm";
    ASSERT_NO_FATAL_FAILURE(emptyFilesArchive(many, flat));
    ASSERT_NO_FATAL_FAILURE(emptyFilesArchive(deep, deepNames(3, 400)));
    // Two hundred names ten levels deep, each in a folder of its own: 2000
    // entries, fewer than 64 MiB has blocks for.
    ASSERT_NO_FATAL_FAILURE(emptyFilesArchive(wide, deepNames(200, 8)));
    ASSERT_NO_FATAL_FAILURE(emptyFilesArchive(deeper, deepNames(1, 38)));
    // Names that unzip would not write as they are judged: it would fail on
    // the second, or ask whether it replaces the first.
    const QString fileAndFolder = sandbox.writeFile(
        "drops/file and folder.zip", testZipOfNames({"fonts/tfm", "fonts/tfm/a.tfm"}));
    const QString msDosAlike = sandbox.writeFile(
        "drops/dos.zip", testZip({{"fonts/\xc4x.tfm", 0}, {"fonts/\xcdx.tfm", 0}}));
    // unzip drops the 255 of each: the names differ in bytes that are no UTF-8.
    const QString highBytes = sandbox.writeFile(
        "drops/high.zip", testZipOfNames({"fonts/a\xb0\xff.sty", "fonts/a\xff\xb0.sty"}));

    // 1 MiB allows 1000 entries, 64 MiB 16384.
    constexpr qint64 small = 1 << 20;
    constexpr qint64 large = 64 << 20;
    const struct {
        QString archive;
        qint64 most;
        QString refusal;
    } cases[] = {
        {hiddenLink, small,
         "The TDS was refused: 'fonts/enc/dvips/MinionPro/l' is a symbolic link or a "
         "special file."},
        {many, small,
         "The TDS was refused: " + many +
             " would make 1101 files and folders, and it may make at most 1000."},
        {deep, small,
         "The TDS was refused: " + deep +
             " would make 1206 files and folders, and it may make at most 1000."},
        {wide, large,
         "The TDS was refused: " + wide +
             " would make 2000 files and folders from 200 members, and it may make at most 1600 "
             "(8 for each member, and never fewer than 1000)."},
        {deeper, large,
         "The TDS was refused: " + deeper +
             " would make files and folders 40 levels deep, and it may make them at most 32 "
             "deep."},
        // unzip never ran: no status of its own is told.
        {fileAndFolder, small,
         "Nothing of " + fileAndFolder +
             " was unpacked: the member 'fonts/tfm' would make a file where 'fonts/tfm/a.tfm' "
             "makes a folder."},
        {msDosAlike, small,
         "Nothing of " + msDosAlike +
             " was unpacked: two members, 'fonts/\\xc4x.tfm' and 'fonts/\\xcdx.tfm', would make "
             "one file."},
        {highBytes, small,
         "Nothing of " + highBytes +
             " was unpacked: two members, 'fonts/a\\xb0\\xff.sty' and 'fonts/a\\xff\\xb0.sty', "
             "would make one file."},
    };
    const QStringList outside = treeListing(sandbox.root() + "/outside");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.toStdString());
        ui.texts.clear();
        int checks = 0;
        QString refusal;
        MakeTds make({{c.archive}, {}, {}, Platform::documents(&refusal), c.most},
                     [&](const QString&) {
                         ++checks;
                         return true;
                     });
        EXPECT_FALSE(make.run());
        ASSERT_FALSE(make.workFolder().isEmpty());
        EXPECT_EQ(ui.texts.join('|').toStdString(),
                  (c.refusal + " The work folder " + make.workFolder() + " has been removed.")
                      .toStdString());
        EXPECT_FALSE(QFileInfo::exists(make.workFolder()));
        EXPECT_TRUE(Module1::tmpfolder.isEmpty());
        EXPECT_EQ(checks, 0);
    }
    EXPECT_TRUE(QDir(sandbox.documents()).entryList({"tmp*"}, QDir::AllEntries).isEmpty());
    EXPECT_EQ(treeListing(sandbox.root() + "/outside"), outside);
}

// A user's TAR_OPTIONS would let tar write its members elsewhere than it
// lists them: the tree unpacked is the one listed and counted.
TEST(TdsArchiveUnpack, TheUsersTarOptionsChangeNothing)
{
    TexSandbox sandbox(false);
    sandbox.writeFile("src/fonts/a.tfm", "tfm");
    const QString archive = sandbox.root() + "/a.tgz";
    ASSERT_EQ(
        Platform::runProgram("tar", {"-czf", archive, "fonts"}, sandbox.root() + "/src").exitCode,
        0);
    const QString work = sandbox.root() + "/w/work";
    QDir().mkpath(work);
    const EnvironmentVariable options("TAR_OPTIONS", "--transform=s,^,elsewhere/,");
    const Tds::UnpackResult result =
        Tds::unpackArchive(Tds::ArchiveKind::Tgz, archive, work, 1 << 20);
    EXPECT_EQ(result.status, 0) << result.message.toStdString();
    EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"fonts"});
    EXPECT_TRUE(QFileInfo::exists(work + "/fonts/a.tfm"));
}

// A stand-in unzip on PATH lists one member of 100 bytes and, asked to
// unpack, makes it: the listing of names, the size listing and the counting
// run decide whether it is asked. A listing of another name than the
// archive's directory holds cannot be judged; a listing without the total
// tells no size; the bytes counted decide, one past the limit as much as
// many; a failed counting run is the unpacking's failure.
TEST(TdsArchiveUnpack, TheSizeListingAndTheCountingRunDecide)
{
    TexSandbox sandbox(false);
    const QString work = sandbox.root() + "/w/work";
    const QString bin = sandbox.root() + "/w/bin";
    QDir().mkpath(work);
    QDir().mkpath(bin);
    // The stand-in reads none of it; the program reads its directory.
    const QString archive = sandbox.writeFile("w/a.zip", testZipOfNames({"fonts/a.tfm"}));
    const EnvironmentVariable path("PATH", bin.toLocal8Bit() + ":" + qgetenv("PATH"));
    constexpr qint64 limit = 100;
    const QByteArray member = "-rw-r--r--  3.0 unx      100 tx stor 26-Dec-15 07:17 fonts/a.tfm\n";
    const QByteArray total = "1 file, 100 bytes uncompressed, 100 bytes compressed:  0.0%\n";
    const struct {
        const char* what;
        QByteArray listed;   // the name "unzip -Z1" prints
        QByteArray sizes;    // what "unzip -Z" prints
        QByteArray contents; // the shell commands of "unzip -p"
        bool unpacked;
        bool tooLarge;
        qint64 size; // -2: more than the limit
        int status;
        QString message;
    } cases[] = {
        {"writes the limit", "fonts/a.tfm", member + total, "head -c 100 /dev/zero", true, false,
         100, 0, ""},
        {"writes one byte past the limit and ends", "fonts/a.tfm", member + total,
         "head -c 101 /dev/zero", false, true, 101, 0, ""},
        {"writes far past the limit", "fonts/a.tfm", member + total, "head -c 1000000 /dev/zero",
         false, true, -2, 0, ""},
        {"prints no total line", "fonts/a.tfm", member, "head -c 100 /dev/zero", false, true, -1, 0,
         ""},
        {"fails counting", "fonts/a.tfm", member + total,
         "head -c 50 /dev/zero; echo 'bad CRC' >&2; exit 3", false, false, -1, 3, "bad CRC"},
        {"lists another name", "fonts/b.tfm", member + total, "head -c 100 /dev/zero", false, false,
         -1, 1, "unzip lists other member names than the archive's central directory holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox.writeFile("w/sizes", c.sizes);
        QFile script(sandbox.writeFile(
            "w/bin/unzip", "#!/bin/sh\ncase \"$1\" in\n-Z1) echo " + c.listed + " ;;\n-Z) cat '" +
                               sandbox.root().toLocal8Bit() + "/w/sizes' ;;\n-p) " + c.contents +
                               " ;;\n-q) mkdir -p \"$4/fonts\" && head -c 100 /dev/zero > "
                               "\"$4/fonts/a.tfm\" ;;\n*) exit 9 ;;\nesac\n"));
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        const Tds::UnpackResult result =
            Tds::unpackArchive(Tds::ArchiveKind::Zip, archive, work, limit);
        EXPECT_EQ(QFileInfo::exists(work + "/fonts/a.tfm"), c.unpacked);
        EXPECT_EQ(result.tooLarge, c.tooLarge);
        if (c.size == -2)
            EXPECT_GT(result.size, limit);
        else
            EXPECT_EQ(result.size, c.size);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.message, c.message);
        ASSERT_TRUE(QDir(work + "/fonts").removeRecursively());
    }
}

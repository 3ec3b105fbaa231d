// The start-up defaults of the main settings and the module state derived
// from them.
#include "core/bdictionary.h"
#include "core/bprefs.h"
#include "core/module1.h"
#include "core/readprefs.h"
#include "platform/paths.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// The keys in the order in which a first run stores them. "app_vers" is not among them, so a file
// filled by readprefs holds these ten and that one, 11 pairs.
const QStringList kDefaultKeys = {"useadmin",   "method",       "enablefile",  "disablefile",
                                  "sudo",       "AdobeAFMLink", "useFontsite", "otftotfm",
                                  "sourcemaps", "PathToTFM"};

// Runs readprefs against a preferences file in the sandbox. Tests prepare the file with
// givenPrefs, call readprefs, then compare both the Module1 variables and the pairs read back from
// disk, so a value that is right in memory but was not saved is noticed.
class ReadPrefsTest : public ::testing::Test {
protected:
    // The Module1 variables and BPrefs are global to the test program and outlive a fixture. The
    // members below are constructed before this runs and destroyed after TearDown, so both resets
    // happen while the sandbox still stands.
    void SetUp() override
    {
        BPrefs::resetForTesting();
        Module1::prefsflag = false;
        Module1::sources.clear();
        Module1::tfmfolder.clear();
        Module1::texmflocal.clear();
    }
    void TearDown() override { SetUp(); }

    // A preferences file holding these pairs, as an earlier run left it.
    static void givenPrefs(std::initializer_list<BDict::Pair> pairs)
    {
        for (const auto& [key, value] : pairs)
            BPrefs::setValue(key, value);
        // ASSERT_TRUE leaves this helper alone, not the test that called it; after a failed save
        // the reset below is skipped and the test goes on.
        ASSERT_TRUE(BPrefs::Save());
        // Drops the values just set, so that readprefs has to take them from the file.
        BPrefs::resetForTesting();
    }

    static QByteArray prefsBytes()
    {
        QFile file(BPrefs::PrefsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The dictionary block starts after nine bytes: six for "BPrefs", two for the version and one
    // for the flags. A file that Convert cannot read gives an empty dictionary, which then fails
    // the comparisons of keys or sizes.
    static BDict filePairs() { return BDictionary::Convert(prefsBytes().mid(9)).value_or(BDict()); }

    TexSandbox sandbox{false};
    ScriptedUi ui;
};

} // namespace

TEST_F(ReadPrefsTest, FirstRunStoresTheTenDefaultsInOrder)
{
    Module1::readprefs();

    EXPECT_TRUE(Module1::prefsflag);
    // "BPrefs", version 256, flags 0, then the dictionary block.
    EXPECT_TRUE(prefsBytes().startsWith(QByteArray("BPrefs\x01\x00\x00\x00\x5B", 11)));
    const BDict pairs = filePairs();
    QStringList keys;
    for (const auto& pair : pairs.pairs())
        keys.append(pair.first);
    EXPECT_EQ(keys, kDefaultKeys + QStringList{"app_vers"});

    // The {TEXMFDIST} prefix is expected unexpanded, both in the stored text, where tabs join the
    // eight paths, and in Module1::sources.
    const QStringList maps = {"{TEXMFDIST}/fonts/map/fontname/adobe.map",
                              "{TEXMFDIST}/fonts/map/fontname/monotype.map",
                              "{TEXMFDIST}/fonts/map/fontname/apple.map",
                              "{TEXMFDIST}/fonts/map/fontname/bitstrea.map",
                              "{TEXMFDIST}/fonts/map/fontname/urw.map",
                              "{TEXMFDIST}/fonts/map/fontname/yandy.map",
                              "{TEXMFDIST}/fonts/map/fontname/special.map",
                              "{TEXMFDIST}/fonts/map/fontname/typeface.map"};
    const struct {
        const char* key;
        QVariant value;
    } defaults[] = {
        {"useadmin", 1},
        {"method", 1},
        {"enablefile", "~/enable.txt"},
        {"disablefile", "~/disable.txt"},
        {"sudo", 1},
        {"AdobeAFMLink",
         "https://ftp.funet.fi/pub/mirrors/ftp.adobe.com/pub/adobe/type/win/all/afmfiles"},
        {"useFontsite", 1},
        {"otftotfm", Platform::texProgram("otftotfm")},
        {"sourcemaps", maps.join('\t')},
        {"PathToTFM", sandbox.texmflocal() + "/fonts/tfm"}, // TEXMFLOCAL from kpsewhich
        {"app_vers", BPrefs::AppVersionCode()},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(pairs.value(d.key), d.value) << d.key;

    EXPECT_EQ(Module1::sources, maps);
    EXPECT_EQ(Module1::defaultSourceMaps(), maps);
    // The default TFM folder does not exist in the sandbox.
    EXPECT_EQ(Module1::tfmfolder, Platform::documentsFolder());
    EXPECT_TRUE(ui.texts.isEmpty());
}

TEST_F(ReadPrefsTest, KnownTexmfLocalIsUsedForTheTfmDefault)
{
    // SetUp leaves this variable empty, and the first-run test then gets the sandbox's tree. A
    // value set beforehand must win over that one; the folder need not exist, as the default is
    // stored as plain text.
    Module1::texmflocal = "/opt/tex/local";
    Module1::readprefs();
    EXPECT_EQ(BPrefs::textValue("PathToTFM"), "/opt/tex/local/fonts/tfm");
}

TEST_F(ReadPrefsTest, PresentValuesStayWhateverTheyHold)
{
    // Presence alone decides: a method of 7, an empty path and a sudo that is no number all stay.
    // "temp" is none of the default keys and must survive the save as well.
    givenPrefs({{"useadmin", 0},
                {"method", 7},
                {"enablefile", ""},
                {"disablefile", "/x/disable.txt"},
                {"sudo", "not a number"},
                {"AdobeAFMLink", "http://example.org/afm"},
                {"useFontsite", 0},
                {"otftotfm", "/opt/bin/otftotfm"},
                {"sourcemaps", "/a.map"},
                {"PathToTFM", sandbox.home()},
                {"temp", "mytemp"}});
    const BDict before = filePairs();

    Module1::readprefs();

    EXPECT_FALSE(Module1::prefsflag);
    EXPECT_EQ(filePairs(), before); // "app_vers" is the same value again
    EXPECT_EQ(Module1::sources, QStringList{"/a.map"});
    EXPECT_EQ(Module1::tfmfolder, sandbox.home());
}

TEST_F(ReadPrefsTest, OnlyUseadminGivesTheNineOthersWithoutFirstRunMark)
{
    givenPrefs({{"useadmin", 0}});
    Module1::readprefs();
    // A missing "useadmin" is what marks a first run; nine other missing keys do not.
    EXPECT_FALSE(Module1::prefsflag);
    EXPECT_EQ(BPrefs::intValue("useadmin"), 0);
    for (const QString& key : kDefaultKeys)
        EXPECT_TRUE(BPrefs::HasKey(key)) << key.toStdString();
    EXPECT_EQ(filePairs().size(), 11);
}

TEST_F(ReadPrefsTest, UseadminWithACapitalCountsAsPresent)
{
    givenPrefs({{"Useadmin", 1}});
    Module1::readprefs();
    EXPECT_FALSE(Module1::prefsflag);
    EXPECT_EQ(filePairs().pairs().first().first, "Useadmin");
    // The key is matched without regard to case and keeps its stored spelling. Were "useadmin"
    // added beside "Useadmin", there would be 12 pairs.
    EXPECT_EQ(filePairs().size(), 11);
}

TEST_F(ReadPrefsTest, SourceMapsAreTakenAsStored)
{
    // The empty text must give an empty list, whereas a plain split at tabs would give one empty
    // entry. It also counts as present, so the eight default maps do not replace it.
    const struct {
        QString stored;
        QStringList sources;
    } cases[] = {
        {"/a.map\t{TEXMFDIST}/b.map\t/c.map", {"/a.map", "{TEXMFDIST}/b.map", "/c.map"}},
        {"/only.map", {"/only.map"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // The cases share one fixture, so what the previous readprefs left in memory is dropped
        // before the next file is written.
        BPrefs::resetForTesting();
        givenPrefs({{"sourcemaps", c.stored}});
        Module1::readprefs();
        EXPECT_EQ(Module1::sources, c.sources) << c.stored.toStdString();
        EXPECT_EQ(BPrefs::Value("sourcemaps"), QVariant(c.stored));
    }
}

TEST_F(ReadPrefsTest, TfmFolderIsThePathWhenItIsAFolder)
{
    const QString folder = sandbox.home() + "/tfm";
    QDir().mkpath(folder);
    const QString file = sandbox.writeFile("home/plain.tfm", "x");
    // A trailing slash is removed from the folder taken over. "tfm" falls back to Documents
    // although the home folder holds a folder of that name, so a relative path is not looked up
    // there.
    const struct {
        QString stored;
        QString folder; // empty: Documents
    } cases[] = {
        {folder, folder},
        {folder + "/", folder},
        {sandbox.home() + "/missing", {}},
        {file, {}},
        {"", {}},
        {"tfm", {}}, // not a full path
    };
    for (const auto& c : cases) {
        BPrefs::resetForTesting();
        givenPrefs({{"PathToTFM", c.stored}});
        Module1::readprefs();
        const QString expected = c.folder.isEmpty() ? Platform::documentsFolder() : c.folder;
        EXPECT_EQ(Module1::tfmfolder, expected) << c.stored.toStdString();
        EXPECT_EQ(BPrefs::textValue("PathToTFM"), c.stored); // never corrected
    }
}

TEST_F(ReadPrefsTest, TwoRefreshCyclesChangeNothing)
{
    Module1::readprefs();
    const QByteArray first = prefsBytes();
    Module1::readprefs();
    EXPECT_EQ(prefsBytes(), first);
    EXPECT_TRUE(Module1::prefsflag); // only ever set here, never cleared

    // The flag was still true from the first call, so it is cleared by hand to show that a run
    // which finds the stored file does not set it again.
    Module1::prefsflag = false;
    Module1::readprefs();
    EXPECT_FALSE(Module1::prefsflag);
}

TEST_F(ReadPrefsTest, ADamagedFileIsReplacedLikeAFirstRun)
{
    QFile damaged(BPrefs::PrefsFile());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // The nine header bytes are intact and the dictionary breaks off six bytes later, so the
    // damage lies in the block and not in the header.
    damaged.write("BPrefs\x01\x00\x00\x00\x5B\x00\x00\x00\x01", 15);
    // Closing writes out the buffered bytes before readprefs opens the same file.
    damaged.close();

    Module1::readprefs();

    EXPECT_TRUE(Module1::prefsflag);
    EXPECT_EQ(filePairs().size(), 11);
}

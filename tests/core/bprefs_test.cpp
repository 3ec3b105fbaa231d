// The preferences store and its file: loading, saving, damaged files and
// failed saves.
#include "core/bdictionary.h"
#include "core/bprefs.h"
#include "tests/kit/filesizelimit.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace {

// Turns hex digits into bytes. QByteArray::fromHex skips characters that are not hex digits, so
// the spaces in the arguments only group the fields: "0100 00" gives the three bytes 01 00 00.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Nine bytes: six of magic, a two-byte version with the high byte first (0x0100 is 256) and one
// byte of flags. The payload starts at offset 9, which is why other tests cut the file with
// mid(kHeader.size()).
const QByteArray kHeader = QByteArray("BPrefs") + hex("0100 00");

// The store is static and outlives a test, so it is reset on both sides of each one. TearDown runs
// before the members are destroyed, so the last reset happens while the sandbox still exists.
class BPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { BPrefs::resetForTesting(); }
    void TearDown() override { BPrefs::resetForTesting(); }

    QString path() const { return BPrefs::PrefsFile(); }

    // Replaces the whole file, and the QFile closes on return, so a load that follows sees every
    // byte. A failed ASSERT leaves only this helper; the calling test goes on.
    void writePrefs(const QByteArray& bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A file that cannot be opened gives an empty array, the same answer as an empty file.
    QByteArray readPrefs() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The pairs of the file's payload.
    std::optional<BDict> filePairs() const
    {
        // The header must match kHeader byte for byte, so a file of version 257 gives nullopt here
        // although the store loads it. A payload that does not convert gives nullopt too.
        const QByteArray bytes = readPrefs();
        if (!bytes.startsWith(kHeader))
            return std::nullopt;
        return BDictionary::Convert(bytes.mid(kHeader.size()));
    }

    TexSandbox sandbox{false};
    ScriptedUi ui;
};

// Silences qDebug and qWarning while it lives.
struct QuietMessages {
    // qInstallMessageHandler returns the handler it replaces. It is kept so that the destructor
    // can put it back, also when a failed ASSERT leaves the test early.
    QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    ~QuietMessages() { qInstallMessageHandler(previous); }
};

// The file of a store of the usual size; its last pair is a text.
QByteArray typicalPrefs()
{
    // Save adds "app_vers" to a store that lacks it. Setting the key first lets the text
    // "PathToTFM" be the last pair, which the test of cut files relies on.
    BPrefs::setValue("app_vers", 0);
    BPrefs::setValue("useadmin", 1);
    BPrefs::setValue("method", 2);
    BPrefs::setValue("enablefile", "~/enable.txt");
    BPrefs::setValue("sourcemaps", "{TEXMFDIST}/a.map\t{TEXMFDIST}/b.map");
    BPrefs::setValue("PathToTFM", "/usr/local/share/texmf/fonts/tfm");
    BPrefs::Save();
    QFile file(BPrefs::PrefsFile());
    // The pairs stay in memory after the return. A test that wants them read from the file must
    // call resetForTesting first.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(BPrefsTest, TheFileLivesInThePreferencesFolder)
{
    EXPECT_EQ(path(), sandbox.config() + "/Kernwick Prefs");
}

TEST_F(BPrefsTest, HeadersDecideWhetherTheFileIsRead)
{
    const QByteArray payload = BDictionary::Convert([] {
        BDict d;
        d.insert("a", 1);
        return d;
    }());
    // The rows probe both sides of each limit: version 255 is refused and 256 accepted, 0x8100 is
    // negative as a signed 16-bit number, and flags of 1 pass where 128 does not. The last payload
    // begins with 0002, the mark of an integer, where a dictionary begins with 005B.
    const struct {
        const char* what;
        QByteArray file;
        bool loaded;
    } cases[] = {
        {"empty file", {}, false},
        {"five bytes", "BPref", false},
        {"header only", kHeader, false},
        {"wrong magic", "BPrefz" + hex("0100 00") + payload, false},
        {"version 255", "BPrefs" + hex("00FF 00") + payload, false},
        {"negative version", "BPrefs" + hex("8100 00") + payload, false},
        {"flags 128", "BPrefs" + hex("0100 80") + payload, false},
        {"version 256", kHeader + payload, true},
        {"version 257", "BPrefs" + hex("0101 00") + payload, true},
        {"flags 1", "BPrefs" + hex("0100 01") + payload, true},
        {"payload not a dictionary", kHeader + hex("00020000"), false},
    };
    for (const auto& c : cases) {
        // The reset has to come before the lookup, or the store loaded for the previous row would
        // answer. HasKey then triggers the load of the file just written.
        BPrefs::resetForTesting();
        writePrefs(c.file);
        EXPECT_EQ(BPrefs::HasKey("a"), c.loaded) << c.what;
        EXPECT_EQ(BPrefs::intValue("a"), c.loaded ? 1 : 0) << c.what;
    }
}

TEST_F(BPrefsTest, MissingFileGivesAnEmptyStore)
{
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_FALSE(BPrefs::HasKey("useadmin"));
    EXPECT_FALSE(BPrefs::Value("useadmin").isValid());
}

TEST_F(BPrefsTest, EmptyStoreSavedHoldsOnlyTheVersion)
{
    EXPECT_FALSE(BPrefs::HasKey("x")); // loads the (missing) file
    ASSERT_TRUE(BPrefs::Save());
    // The bytes are "BPrefs", version 0100, flags 00 and then 005B, the mark that opens a
    // dictionary.
    EXPECT_TRUE(readPrefs().startsWith(hex("42 50 72 65 66 73 01 00 00 00 5B")));
    BDict expected;
    expected.insert("app_vers", BPrefs::AppVersionCode());
    EXPECT_EQ(filePairs(), expected);
    EXPECT_EQ(BPrefs::intValue("app_vers"), BPrefs::AppVersionCode());
}

TEST_F(BPrefsTest, VersionCodePacksTheVersion)
{
    // The parts sit at bits 23, 17, 11 and 8, with the last number in the low byte and bit 10 set
    // in any case. Stage 3 fills bits 8 and 9, so 1, 0, 0, 3, 0 gives 8388608 + 1024 + 512 + 256 =
    // 8390400.
    EXPECT_EQ(BPrefs::versionCode(1, 0, 0, 3, 0), (1 << 23) | (1 << 10) | (1 << 9) | (1 << 8));
    EXPECT_EQ(BPrefs::versionCode(2, 3, 4, 1, 5),
              (2 << 23) | (3 << 17) | (4 << 11) | (1 << 10) | (1 << 8) | 5);
    const qint32 code = BPrefs::AppVersionCode();
    // Shifting by 8 leaves the two stage bits and bit 10 lowest, so 7 means stage 3 with the fixed
    // bit set.
    EXPECT_EQ((code >> 8) & 7, 7) << "release stage and the always-set bit";
    EXPECT_EQ(code & 0xFF, 0) << "no non-release number";
}

TEST_F(BPrefsTest, KeysCompareWithoutCase)
{
    BPrefs::setValue("ignoreupdmap", 0);
    EXPECT_TRUE(BPrefs::HasKey("Ignoreupdmap"));
    BPrefs::setValue("IGNOREUPDMAP", 1);
    EXPECT_EQ(BPrefs::intValue("ignoreupdmap"), 1);
}

TEST_F(BPrefsTest, BothSpellingsInTheFileLoadAsOneEntryWithTheLaterValue)
{
    // The file is built by hand because setValue would merge the two spellings before they could
    // be saved.
    const QByteArray key1 = hex("0008 08000100") + "Ignoreupdmap";
    const QByteArray key2 = hex("0008 08000100") + "ignoreupdmap";
    const QByteArray zero = hex("0002 00000000");
    const QByteArray one = hex("0002 00000001");
    QByteArray block = hex("005B");
    // Offsets count from the 005B mark, not from the start of the file. The mark takes 2 bytes and
    // four offsets take 16, so the first block lies at 18. Each key block has 2 + 4 + 12 = 18
    // bytes and each integer 6, which gives the offsets 18, 36, 42 and 60.
    qint32 offset = 18;
    for (const QByteArray& b : {key1, zero, key2, one}) {
        // Padding to eight hex digits makes each offset four bytes, high byte first: 18 becomes
        // 00000012.
        block += hex(QByteArray::number(offset, 16).rightJustified(8, '0'));
        offset += b.size();
    }
    writePrefs(kHeader + block + key1 + zero + key2 + one);
    EXPECT_EQ(BPrefs::intValue("ignoreupdmap"), 1);
    BPrefs::Save();
    ASSERT_TRUE(filePairs());
    EXPECT_EQ(filePairs()->size(), 2); // the key and "app_vers"
}

TEST_F(BPrefsTest, LookingUpAnAbsentKeyCreatesNoEntry)
{
    EXPECT_FALSE(BPrefs::Value("nothing").isValid());
    EXPECT_EQ(BPrefs::intValue("nothing"), 0);
    EXPECT_EQ(BPrefs::textValue("nothing"), "");
    EXPECT_FALSE(BPrefs::HasKey("nothing"));
    BPrefs::Save();
    // The one pair is "app_vers", which Save adds; a lookup that inserted its key would make it
    // two.
    EXPECT_EQ(filePairs()->size(), 1);
}

TEST_F(BPrefsTest, ValuesConvertToIntegerAndText)
{
    // Text that is no number counts as 0, and so does a file item, while true is 1 as a number but
    // "true" as text. The byte E9 in a text without encoding reads as "é".
    const struct {
        QVariant value;
        int asInt;
        QString asText;
    } cases[] = {
        {QVariant(7), 7, "7"},
        {QVariant(QStringLiteral("12")), 12, "12"},
        {QVariant(QStringLiteral("abc")), 0, "abc"},
        {QVariant(QStringLiteral("")), 0, ""},
        {QVariant(true), 1, "true"},
        {QVariant::fromValue(BText{BText::kNoEncoding, "caf\xE9"}), 0, QStringLiteral("café")},
        {QVariant::fromValue(BFileItem{"/a/b"}), 0, "/a/b"},
    };
    for (const auto& c : cases) {
        BPrefs::setValue("k", c.value);
        EXPECT_EQ(BPrefs::intValue("k"), c.asInt) << c.asText.toStdString();
        EXPECT_EQ(BPrefs::textValue("k"), c.asText);
    }
}

TEST_F(BPrefsTest, SettingsChangeOnlyMemoryUntilSaved)
{
    BPrefs::setValue("method", 1);
    EXPECT_FALSE(QFile::exists(path()));
    ASSERT_TRUE(BPrefs::Save());
    // This value is never saved, so the reset drops it and the reload finds the 1 written before.
    BPrefs::setValue("method", 2);
    BPrefs::resetForTesting();
    EXPECT_EQ(BPrefs::intValue("method"), 1);
}

TEST_F(BPrefsTest, TheFileIsReadOnlyOncePerRun)
{
    writePrefs(typicalPrefs());
    BPrefs::resetForTesting();
    EXPECT_EQ(BPrefs::intValue("method"), 2);
    // With the file gone, the second lookup can only be answered from memory.
    QFile::remove(path());
    EXPECT_EQ(BPrefs::intValue("method"), 2);
}

TEST_F(BPrefsTest, EveryKindSurvivesSaveAndLoad)
{
    BDict nested;
    nested.insert("inner", QStringLiteral("x"));
    const QDateTime date(QDate(2024, 1, 31), QTime(23, 59, 58));
    const struct {
        const char* key;
        QVariant value;
    } values[] = {
        {"nested", QVariant::fromValue(nested)},
        {"bytes", QByteArray("\x00\xFF", 2)},
        {"date", date},
        {"double", -0.125},
        {"bool", true},
        {"colour", QVariant::fromValue(BColor{255, 128, 0})},
        {"text", QStringLiteral("ünï")},
    };
    for (const auto& v : values)
        BPrefs::setValue(v.key, v.value);
    ASSERT_TRUE(BPrefs::Save());
    // Without the reset the comparison would see the values in memory and prove nothing about the
    // file.
    BPrefs::resetForTesting();
    for (const auto& v : values)
        EXPECT_EQ(BPrefs::Value(v.key), v.value) << v.key;
}

TEST_F(BPrefsTest, TwoSavesWriteIdenticalFiles)
{
    const QByteArray first = typicalPrefs();
    ASSERT_TRUE(BPrefs::Save());
    EXPECT_EQ(readPrefs(), first);
    BPrefs::resetForTesting();
    ASSERT_TRUE(BPrefs::Save()); // loads, then writes the same pairs again
    EXPECT_EQ(readPrefs(), first);
}

TEST_F(BPrefsTest, AFileCutShortLoadsEmptyOrAsFarAsItGoes)
{
    const QByteArray whole = typicalPrefs();
    const BDict full = *filePairs();
    const BDict::Pair last = full.pairs().last();
    int loadedCuts = 0;
    // Runs from the empty file up to and including the whole one, so the last pass leaves the
    // complete file loaded for the checks after the loop.
    for (qsizetype length = 0; length <= whole.size(); ++length) {
        BPrefs::resetForTesting();
        writePrefs(whole.left(length));
        // This lookup triggers the load. "useadmin" is not the last pair, so its absence means
        // that nothing was loaded.
        if (!BPrefs::HasKey("useadmin"))
            continue; // read as empty
        ++loadedCuts;
        // Only the last block has no end of its own: cut inside it, it is shorter.
        for (const auto& [key, value] : full.pairs()) {
            if (key == last.first)
                continue;
            EXPECT_EQ(BPrefs::Value(key), value) << "cut at " << length;
        }
        // Comparing encoded blocks shows that a shortened text is a true beginning of the full
        // one, not merely some other value.
        const QByteArray lastBlock = BDictionary::VariantData(last.second);
        const QByteArray loaded = BDictionary::VariantData(BPrefs::Value(last.first));
        EXPECT_TRUE(lastBlock.startsWith(loaded)) << "cut at " << length;
    }
    EXPECT_EQ(BPrefs::intValue("method"), 2); // the whole file
    // Every cut inside the last text's bytes still loads, with a shorter text.
    EXPECT_EQ(loadedCuts, BPrefs::textValue(last.first).toUtf8().size() + 1);
}

TEST_F(BPrefsTest, CorruptedFilesNeverCrashTheLoad)
{
    const QByteArray whole = typicalPrefs();
    // Each damaged file is reported on the console; hundreds of them are noise here.
    const QuietMessages quiet;
    // The fixed seed gives the same damage in each run, so a round number in a failure can be
    // reproduced.
    QRandomGenerator random(1234);
    for (int round = 0; round < 500; ++round) {
        QByteArray damaged = whole;
        const int changes = 1 + random.bounded(4);
        // Odd rounds hit bytes 11 to 50. The table starts at 11, after 9 bytes of header and the
        // 2-byte mark, and the 12 offsets of six pairs fill 48 bytes from there.
        for (int i = 0; i < changes; ++i) {
            // Mostly the offset table, sometimes anywhere.
            const qsizetype at = round % 2 ? 11 + random.bounded(40) : random.bounded(whole.size());
            damaged[at] = char(random.bounded(256));
        }
        BPrefs::resetForTesting();
        writePrefs(damaged);
        // Whatever loads, a save writes a file that loads back to the same store.
        ASSERT_TRUE(BPrefs::Save());
        // Encoding the reloaded pairs must give the same bytes again, so whatever was salvaged
        // from the damage is stable from the first save on.
        const QByteArray payload = readPrefs().mid(kHeader.size());
        const auto reloaded = BDictionary::Convert(payload);
        ASSERT_TRUE(reloaded) << "round " << round;
        ASSERT_EQ(BDictionary::Convert(*reloaded), payload) << "round " << round;
    }
}

TEST_F(BPrefsTest, AFailedSaveIntoADirectoryKeepsItAndReports)
{
    // A folder in the file's place makes each save fail, whatever rights the user has.
    QDir().mkpath(path());
    BPrefs::setValue("method", 1);
    // Start-up saves three times: the same failure is told once.
    for (int save = 0; save < 3; ++save)
        EXPECT_FALSE(BPrefs::Save());
    ASSERT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(ui.texts[0].startsWith("Could not save the preferences file " + path() + ": "))
        << ui.texts[0].toStdString();
    EXPECT_TRUE(QFileInfo(path()).isDir());
    // An empty list, hidden files included, shows that the failed saves left no partly written
    // file behind.
    EXPECT_EQ(QDir(sandbox.config()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(BPrefs::intValue("method"), 1);
}

// A full disk: no file may grow past a few bytes while the save runs.
TEST_F(BPrefsTest, AFailedWriteKeepsTheOldFile)
{
    const QByteArray old = typicalPrefs();
    BPrefs::setValue("method", 0);

    bool written = true;
    {
        // The 16 bytes hold the header but not the pairs, so the write breaks off midway. The
        // inner block ends the limit before the checks run.
        const FileSizeLimit limit(16);
        written = BPrefs::Save();
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(readPrefs(), old);
    ASSERT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(ui.texts[0].startsWith("Could not save the preferences file " + path() + ": "));
    EXPECT_EQ(QDir(sandbox.config()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Kernwick Prefs"});
    // Memory keeps the new 0 although the file still holds the old 2, so a later save can still
    // write it.
    EXPECT_EQ(BPrefs::intValue("method"), 0);
}

// A file that cannot be read is kept beside itself, the user is told once,
// and the next save writes a good file in its place.
TEST_F(BPrefsTest, ADamagedFileIsKeptAsACopyAndTold)
{
    const QByteArray damaged = "BPrefs\x01\x00\x00 not a dictionary";
    writePrefs(damaged);
    BPrefs::resetForTesting();
    // The first lookup loads the file and reports the damage; the second must not report it again,
    // hence the single text below.
    EXPECT_FALSE(BPrefs::HasKey("useadmin"));
    EXPECT_FALSE(BPrefs::HasKey("method"));
    ASSERT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(ui.texts[0].startsWith("Your preferences file " + path() + " could not be read ("))
        << ui.texts[0].toStdString();
    EXPECT_TRUE(ui.texts[0].endsWith("A copy of the file was kept as " + path() + ".damaged."))
        << ui.texts[0].toStdString();
    QFile copy(path() + ".damaged");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);

    ASSERT_TRUE(BPrefs::Save());
    // The count is still one: replacing the damaged file raises no further message.
    EXPECT_EQ(ui.texts.size(), 1);
    EXPECT_TRUE(readPrefs().startsWith("BPrefs"));
    EXPECT_NE(readPrefs(), damaged);
}

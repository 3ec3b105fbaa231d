// The names of a zip's members as unzip writes them, read from the central
// directory: zips made byte by byte are unpacked by the real unzip, and what
// it makes is what was counted; a directory that cannot be read says where.
#include "tds/zipnames.h"

#include "platform/treeremoval.h"
#include "platform/treewalk.h"
#include "tds/tdsarchive.h"
#include "tests/kit/environmentvariable.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/testzip.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Tds;

namespace {

// The entries below the folder path, relative to root, as the bytes of their
// paths, which need not be UTF-8: Qt's own listing would lose them.
void collectEntries(std::string& path, std::size_t root, QByteArrayList& entries)
{
    std::vector<std::string> folders;
    Platform::readFolder(
        path,
        [&](const Platform::WalkEntry& entry) {
            entries << entry.path.sliced(qsizetype(root) + 1).toByteArray();
            if (entry.isFolder && !entry.isLink)
                folders.emplace_back(entry.path.data(), std::size_t(entry.path.size()));
            return true;
        },
        nullptr);
    for (std::string& folder : folders)
        collectEntries(folder, root, entries);
}

// Every entry below folder, relative to it, as the bytes of its path, sorted.
QByteArrayList entriesBelow(const QString& folder)
{
    std::string path = Platform::walkPath(folder);
    QByteArrayList entries;
    collectEntries(path, path.size(), entries);
    std::sort(entries.begin(), entries.end());
    return entries;
}

// A temporary folder that goes with whatever names it holds: unzip writes
// names that are not UTF-8, which Qt cannot remove.
struct TemporaryFolder : QTemporaryDir {
    ~TemporaryFolder() { Platform::removeTree(path()); }
};

// zip with "version made by" of each member set to version (its system
// kept) and its external attributes to attributes.
QByteArray madeBy(QByteArray zip, quint8 version, quint32 attributes)
{
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0;
         at = zip.indexOf("PK\x01\x02", at + 1)) {
        zip[at + 4] = char(version);
        for (int i = 0; i < 4; ++i)
            zip[at + 38 + i] = char(attributes >> (8 * i));
    }
    return zip;
}

// The end of central directory record: the last 22 bytes of a zip without a
// comment, its disk numbers 4 and 6 bytes into it.
constexpr qsizetype kEndSize = 22;

// zip's end record with all-ones disk numbers, its counts, size and offset
// as they stand.
QByteArray allOnesDisks(QByteArray zip)
{
    for (qsizetype at = 4; at < 8; ++at)
        zip[zip.size() - kEndSize + at] = char(0xff);
    return zip;
}

// A Zip64 archive whose end record gives the real counts, size and offset and
// leaves only its disk numbers to the Zip64 end record.
QByteArray zip64ForDisksAlone(const QList<TestZipMember>& members)
{
    QByteArray zip = testZip(members, true);
    zip.replace(zip.size() - kEndSize, kEndSize, testZip(members).right(kEndSize));
    return allOnesDisks(zip);
}

// Each case's members make what the real unzip made of them on Debian.
TEST(ZipNames, WhatUnzipMakesIsWhatIsCounted)
{
    TemporaryFolder dir;
    const auto unicode = [](const QByteArray& name, const QByteArray& path, quint8 version = 1) {
        return unicodePathField(name, path, version);
    };
    const struct {
        const char* what;
        QList<TestZipMember> members;
        QByteArrayList made;
        bool zip64 = false;
    } cases[] = {
        {"control bytes dropped, other bytes kept",
         {{"a\x01"
           "b"},
          {"c\x7f"},
          {"d/\x01/e"},
          {"e\x1b/f"},
          {"caf\xc3\xa9"}},
         {"ab", "c", "caf\xc3\xa9", "d", "d/e", "e", "e/f"}},
        {"a file named \".\"", {{"g/."}}, {"g", "g/_"}},
        {"a name ending at a zero byte", {{QByteArray("h\0i", 3)}}, {"h"}},
        {"backslashes made on Unix", {{"p\\q\\r", 3}}, {"p\\q\\r"}},
        {"backslashes made on MS-DOS", {{"p\\q\\r", 0}}, {"p", "p/q", "p/q/r"}},
        {"backslashes and a slash made on MS-DOS", {{"s/t\\u", 0}}, {"s", "s/t\\u"}},
        {"backslashes made on Windows NTFS", {{"v\\w", 11}}, {"v\\w"}},
        // unzip takes the OEM code page for the names made on MS-DOS, and
        // writes its box-drawing "\xc4" as "-".
        {"a name in the MS-DOS character set",
         {{"a\xc4"
           "b",
           0}},
         {"a-b"}},
        // It writes "\x98" as 255, which it drops, "\xd5" as "i" and "\x80"
        // as the Latin-1 "\xc7".
        {"MS-DOS bytes to 255, ASCII and Latin-1",
         {{"c\x98"
           "d",
           0},
          {"e\xd5"
           "f",
           0},
          {"g\x80"
           "h",
           0}},
         {"cd", "eif", "g\xc7h"}},
        {"a Unicode Path", {{"n", 3, unicode("n", "one")}}, {"one"}},
        {"a Unicode Path of another name", {{"n", 3, unicode("x", "two")}}, {"n"}},
        {"a Unicode Path of a later version", {{"n", 3, unicode("n", "three", 2)}}, {"n"}},
        {"a Unicode Path of version 0", {{"n", 3, unicode("n", "four", 0)}}, {"four"}},
        {"the later of two Unicode Paths",
         {{"n", 3, unicode("n", "one") + unicode("n", "five")}},
         {"five"}},
        {"a Unicode Path after one of another name",
         {{"n", 3, unicode("x", "one") + unicode("n", "six")}},
         {"n"}},
        {"an empty Unicode Path after one",
         {{"n", 3, unicode("n", "one") + unicode("n", "")}},
         {"n"}},
        {"a Unicode Path after another field",
         {{"n", 3, extraField(0x5455, "\x01\x02\x03\x04\x05") + unicode("n", "seven")}},
         {"seven"}},
        {"a Unicode Path holding a control byte", {{"n", 3, unicode("n", "eig\x01ht")}}, {"eight"}},
        {"a Unicode Path with backslashes made on MS-DOS",
         {{"n", 0, unicode("n", "ni\\ne")}},
         {"ni", "ni/ne"}},
        {"Zip64 end records", {{"ten/a"}, {"ten/b"}}, {"ten", "ten/a", "ten/b"}, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = dir.filePath(QString("archives/%1.zip").arg(n));
        const QString work = dir.filePath(QString("work/%1").arg(n++));
        ASSERT_TRUE(writeFile(archive, testZip(c.members, c.zip64)));
        ASSERT_TRUE(QDir().mkpath(work));
        const UnpackResult result = unpackArchive(ArchiveKind::Zip, archive, work, 1 << 20);
        ASSERT_EQ(result.status, 0) << result.message.toStdString();
        ASSERT_EQ(result.escapingMember, "");
        EXPECT_EQ(entriesBelow(work), c.made);
        EXPECT_EQ(result.entries.count, c.made.size());
    }
}

// Archives that unzip would read otherwise than they were judged: a user's
// option variables, two members it would write to one file (it would stop to
// ask whether to replace the first), a file where another member makes a
// folder, a file whose name it leaves empty, names it maps to one from the
// OEM code page, an archive's name that it reads as a pattern beside an
// archive the pattern matches, and Zip64 archives whose end record leaves
// its disk numbers to the Zip64 one. What is unpacked is what was counted,
// from the archive named; a refusal comes before unzip runs and writes
// nothing.
TEST(ZipNames, UnzipWritesWhatWasJudgedOrNothing)
{
    TemporaryFolder dir;
    const QList<TestZipMember> zMembers = {{"z/a"}, {"z/b"}};
    const QByteArray controlByte = testZipOfNames({"d/\x01/e"});
    const QString fileAndFolder = "the member 'd' would make a file where 'd/x' makes a folder";
    const struct {
        const char* what;
        QByteArray bytes;
        QString name; // of the archive, in a folder of its own
        const char* variable = nullptr;
        QByteArray value = {};
        QByteArrayList made = {};
        QString refusal = {};
        QString beside = {}; // an archive of other members beside it
    } cases[] = {
        {"UNZIP keeping control bytes", controlByte, "a.zip", "UNZIP", "-^", {"d", "d/e"}},
        {"UNZIPOPT keeping control bytes", controlByte, "a.zip", "UNZIPOPT", "-^", {"d", "d/e"}},
        // zipinfo would list the names alone, without the total of the sizes.
        {"ZIPINFO listing names alone", controlByte, "a.zip", "ZIPINFO", "-1", {"d", "d/e"}},
        {"ZIPINFOOPT listing names alone", controlByte, "a.zip", "ZIPINFOOPT", "-1", {"d", "d/e"}},
        {"one file by a control byte",
         testZipOfNames({"f/a.tfm", "f/a\x01.tfm"}),
         "a.zip",
         nullptr,
         {},
         {},
         "two members, 'f/a.tfm' and 'f/a\\x01.tfm', would make one file"},
        {"one file by two Unicode Paths",
         testZip({{"x", 3, unicodePathField("x", "f/b.tfm")},
                  {"y", 3, unicodePathField("y", "f/b.tfm")}}),
         "a.zip",
         nullptr,
         {},
         {},
         "two members, 'f/b.tfm' (stored as 'x') and 'f/b.tfm' (stored as 'y'), would make one "
         "file"},
        {"one file by an empty component",
         testZipOfNames({"f/c.tfm", "f//c.tfm"}),
         "a.zip",
         nullptr,
         {},
         {},
         "two members, 'f/c.tfm' and 'f//c.tfm', would make one file"},
        {"a name unzip reads as a pattern",
         testZipOfNames({"own/a"}),
         "drop [*]/fonts[12].zip",
         nullptr,
         {},
         {"own", "own/a"},
         {},
         "drop [*]/fonts1.zip"},
        {"Zip64 with all-ones disk numbers",
         allOnesDisks(testZip(zMembers, true)),
         "a.zip",
         nullptr,
         {},
         {"z", "z/a", "z/b"}},
        // Only the disk numbers are left to the Zip64 end record: unzip takes
        // them from it; without one, it warns of several disks, unpacks all
        // the same and ends with 1.
        {"Zip64 for the disk numbers alone",
         zip64ForDisksAlone(zMembers),
         "a.zip",
         nullptr,
         {},
         {"z", "z/a", "z/b"}},
        {"all-ones disk numbers without Zip64",
         allOnesDisks(testZip(zMembers)),
         "a.zip",
         nullptr,
         {},
         {},
         "the archive's end record leaves its directory to a Zip64 record that no locator "
         "leads to"},
        // unzip makes "d" and fails on what lies below it, or stops to ask
        // whether a file replaces its folder.
        {"a file and a member below it",
         testZipOfNames({"d", "d/x"}),
         "a.zip",
         nullptr,
         {},
         {},
         fileAndFolder},
        {"a member and a file above it",
         testZipOfNames({"d/x", "d"}),
         "a.zip",
         nullptr,
         {},
         {},
         fileAndFolder},
        {"a file and a folder member",
         testZipOfNames({"d", "d/"}),
         "a.zip",
         nullptr,
         {},
         {},
         "the member 'd' would make a file where 'd/' makes a folder"},
        {"a folder member by its \".\" and a file",
         testZipOfNames({"a/./", "a"}),
         "a.zip",
         nullptr,
         {},
         {},
         "the member 'a' would make a file where 'a/./' makes a folder"},
        {"a file by a control byte and a member below it",
         testZipOfNames({"d\x01", "d/x"}),
         "a.zip",
         nullptr,
         {},
         {},
         "the member 'd\\x01' would make a file where 'd/x' makes a folder"},
        {"a file named \".\" and a member below its \"_\"",
         testZipOfNames({"a/.", "a/_/x"}),
         "a.zip",
         nullptr,
         {},
         {},
         "the member 'a/.' would make a file where 'a/_/x' makes a folder"},
        // A backslash in a name is shown doubled, apart from an escaped byte.
        {"a file and a member below it by backslashes made on MS-DOS",
         testZip({{"d", 0}, {"d\\x", 0}}),
         "a.zip",
         nullptr,
         {},
         {},
         "the member 'd' would make a file where 'd\\\\x' makes a folder"},
        {"a file whose name is bytes unzip drops",
         testZipOfNames({"x/\x01"}),
         "a.zip",
         nullptr,
         {},
         {},
         "unzip would make no file of the member 'x/\\x01', whose name ends in bytes that it "
         "drops"},
        // unzip writes the box-drawing characters of the MS-DOS character
        // set as "-" and "+", and drops the 255 it writes for "\x98".
        {"one file by two MS-DOS box-drawing characters",
         testZip({{"n\xc4m", 0}, {"n\xc1m", 0}}),
         "a.zip",
         nullptr,
         {},
         {},
         "two members, 'n\\xc4m' and 'n\\xc1m', would make one file"},
        {"one file by an MS-DOS box-drawing character and ASCII",
         testZip({{"n+m", 3}, {"n\xbbm", 0}}),
         "a.zip",
         nullptr,
         {},
         {},
         "two members, 'n+m' and 'n\\xbbm', would make one file"},
        {"one file by the MS-DOS byte written as 255",
         testZip({{"op", 3}, {"o\x98p", 0}}),
         "a.zip",
         nullptr,
         {},
         {},
         "two members, 'op' and 'o\\x98p', would make one file"},
        {"one file by OS/2 box-drawing characters",
         testZip({{"n\xc4m", 6}, {"n\xcdm", 6}}),
         "a.zip",
         nullptr,
         {},
         {},
         "two members, 'n\\xc4m' and 'n\\xcdm', would make one file"},
        {"one file by Windows NTFS box-drawing characters of version 5.0",
         madeBy(testZip({{"n\xc4m", 11}, {"n\xcdm", 11}}), 50, 0),
         "a.zip",
         nullptr,
         {},
         {},
         "two members, 'n\\xc4m' and 'n\\xcdm', would make one file"},
        // Read as Latin-1, the same bytes are two names.
        {"Windows NTFS names of version 3.0",
         testZip({{"n\xc4m", 11}, {"n\xcdm", 11}}),
         "a.zip",
         nullptr,
         {},
         {"n\xc4m", "n\xcdm"}},
        {"MS-DOS names of version 2.5 with a Unix mode",
         madeBy(testZip({{"n\xc4m", 0}, {"n\xcdm", 0}}), 25, 0100644u << 16),
         "a.zip",
         nullptr,
         {},
         {"n\xc4m", "n\xcdm"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = dir.filePath(QString("archives/%1/").arg(n));
        const QString work = dir.filePath(QString("work/%1").arg(n++));
        const QString archive = folder + c.name;
        ASSERT_TRUE(writeFile(archive, c.bytes));
        if (!c.beside.isEmpty())
            ASSERT_TRUE(writeFile(folder + c.beside, testZipOfNames({"other/b"})));
        ASSERT_TRUE(QDir().mkpath(work));
        std::unique_ptr<EnvironmentVariable> variable;
        if (c.variable != nullptr)
            variable = std::make_unique<EnvironmentVariable>(c.variable, c.value);
        const UnpackResult result = unpackArchive(ArchiveKind::Zip, archive, work, 1 << 20);
        EXPECT_EQ(entriesBelow(work), c.made);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(result.status, 0) << result.message.toStdString();
            EXPECT_FALSE(result.tooLarge);
            EXPECT_EQ(result.entries.count, c.made.size());
        } else {
            // Refused before unzip ran: no program's status or words.
            EXPECT_NE(result.status, 0);
            EXPECT_FALSE(result.fromProgram);
            EXPECT_EQ(result.message, c.refusal);
        }
    }
}

// A refusal names each member by its own bytes, as the central directory
// holds them: names that unzip writes as one, or lists alike after mapping
// them from the MS-DOS code page, read apart, and a control byte is shown
// escaped, never acting on the screen or showing as nothing.
TEST(ZipNames, ARefusalNamesEachMemberByItsOwnBytes)
{
    TemporaryFolder dir;
    const struct {
        const char* what;
        QList<TestZipMember> members;
        QString refusal;
    } cases[] = {
        {"MS-DOS bytes unzip maps to one broken bar",
         {{"a\xb0.sty", 0}, {"a\xb1.sty", 0}},
         "two members, 'a\\xb0.sty' and 'a\\xb1.sty', would make one file"},
        {"other MS-DOS bytes unzip maps to one broken bar",
         {{"a\xdb.sty", 0}, {"a\xdd.sty", 0}},
         "two members, 'a\\xdb.sty' and 'a\\xdd.sty', would make one file"},
        {"MS-DOS bytes of a file and a folder",
         {{"d\xb0", 0}, {"d\xb1/x", 0}},
         "the member 'd\\xb0' would make a file where 'd\\xb1/x' makes a folder"},
        {"an escape sequence",
         {{"[2J.sty"}, {"\x1b[2J.sty"}},
         "two members, '[2J.sty' and '\\x1b[2J.sty', would make one file"},
        {"a line feed", {{"gh"}, {"g\nh"}}, "two members, 'gh' and 'g\\x0ah', would make one file"},
        {"a zero byte",
         {{"h"}, {QByteArray("h\0i", 3)}},
         "two members, 'h' and 'h\\x00i', would make one file"},
        {"a control byte in a Unicode Path",
         {{"x", 3, unicodePathField("x", "caf\xc3\xa9\x01")}, {"caf\xc3\xa9"}},
         QString::fromUtf8("two members, 'caf\xc3\xa9\\x01' (stored as 'x') and 'caf\xc3\xa9', "
                           "would make one file")},
        // A format character would hide, or turn round what follows it.
        {"a zero-width space in a Unicode Path",
         {{"a.sty", 3, unicodePathField("a.sty", "a\xe2\x80\x8b.sty")}, {"a\xe2\x80\x8b.sty"}},
         "two members, 'a\\xe2\\x80\\x8b.sty' (stored as 'a.sty') and 'a\\xe2\\x80\\x8b.sty', "
         "would make one file"},
        {"a right-to-left override",
         {{"\xe2\x80\xae"
           "fts.x"},
          {"\xe2\x80\xae"
           "fts.x/a.tfm"}},
         "the member '\\xe2\\x80\\xaefts.x' would make a file where '\\xe2\\x80\\xaefts.x/a.tfm' "
         "makes a folder"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = dir.filePath(QString("archives/%1.zip").arg(n));
        const QString work = dir.filePath(QString("work/%1").arg(n++));
        ASSERT_TRUE(writeFile(archive, testZip(c.members)));
        ASSERT_TRUE(QDir().mkpath(work));
        const UnpackResult result = unpackArchive(ArchiveKind::Zip, archive, work, 1 << 20);
        EXPECT_FALSE(result.fromProgram);
        EXPECT_EQ(result.message.toStdString(), c.refusal.toStdString());
        EXPECT_EQ(entriesBelow(work), QByteArrayList());
    }
}

// Every byte above 127 of a name, under each system and version that makes
// unzip read names in the OEM code page or as they stand: what unzip makes
// of them is what was judged, each in a folder of its own.
TEST(ZipNames, EachByteOfANameIsJudgedAsUnzipWritesIt)
{
    TemporaryFolder dir;
    constexpr quint32 unixMode = 0100644u << 16;
    const struct {
        const char* what;
        quint8 host;
        quint8 version;
        quint32 attributes;
        bool oem;
    } cases[] = {
        {"MS-DOS", 0, 30, 0, true},
        {"MS-DOS with a Unix mode", 0, 30, unixMode, true},
        {"MS-DOS of version 2.6 with a Unix mode", 0, 26, unixMode, false},
        {"OS/2", 6, 30, 0, true},
        {"Windows NTFS of version 5.0", 11, 50, 0, true},
        {"Windows NTFS of version 3.0", 11, 30, 0, false},
        {"Unix", 3, 30, unixMode, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QList<TestZipMember> members;
        for (int byte = 128; byte < 256; ++byte)
            members << TestZipMember{QByteArray::number(byte) + "/a" + char(byte) + "b", c.host};
        const QString archive = dir.filePath(QString("archives/%1.zip").arg(n));
        const QString work = dir.filePath(QString("work/%1").arg(n++));
        ASSERT_TRUE(writeFile(archive, madeBy(testZip(members), c.version, c.attributes)));
        ASSERT_TRUE(QDir().mkpath(work));
        const ZipMembers read = readZipMembers(archive);
        ASSERT_EQ(read.members.size(), 128);
        QByteArrayList judged;
        for (const ZipMember& member : read.members) {
            EXPECT_EQ(unzipReadsOem(member), c.oem);
            judged << member.name.first(3) << unzipPath(member);
        }
        std::sort(judged.begin(), judged.end());
        const UnpackResult result = unpackArchive(ArchiveKind::Zip, archive, work, 1 << 20);
        ASSERT_EQ(result.status, 0) << result.message.toStdString();
        EXPECT_EQ(entriesBelow(work), judged);
    }
}

// The directory read as unzip reads it, or what cannot be read, and where.
TEST(ZipNames, ReadsTheDirectoryOrSaysWhereItFails)
{
    QTemporaryDir dir;
    const QByteArray good = testZipOfNames({"fonts/a.tfm", "fonts/b.tfm"});
    // The end record (the last 22 bytes) gives the directory's size 12 bytes
    // into it, its offset 16 bytes into it.
    QByteArray beyond = good;
    beyond[beyond.size() - 22 + 16] = char(0xf0);
    QByteArray cut = good;
    cut.remove(cut.size() - 22 - 10, 10); // the second header's last bytes
    cut[cut.size() - 22 + 12] = char(cut.at(cut.size() - 22 + 12) - 10);
    const struct {
        const char* what;
        QByteArray bytes;
        const char* error; // how the error starts
    } cases[] = {
        {"no zip", "fonts/a.tfm\n", "the archive has no end of central directory record"},
        {"a directory past the end", beyond, "the central directory of 114 bytes at offset 240"},
        {"a header cut short", cut, "file name runs past the end (11 bytes wanted, 1 left)"},
        {"a Unicode Path field without its checksum",
         testZip({{"n", 3, extraField(0x7075, "\x01\x02\x03")}}),
         "a Unicode Path extra field too short for its version and checksum at offset "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = dir.filePath("archives/bad.zip");
        ASSERT_TRUE(writeFile(archive, c.bytes));
        const ZipMembers read = readZipMembers(archive);
        EXPECT_TRUE(read.error.startsWith(c.error)) << read.error.toStdString();
    }
    // The headers end at the first record that is none, as a digital
    // signature at the directory's end.
    QByteArray signedZip = good;
    signedZip.insert(signedZip.size() - 22, QByteArray("PK\x05\x05\x00\x00", 6));
    signedZip[signedZip.size() - 22 + 12] = char(signedZip.at(signedZip.size() - 22 + 12) + 6);
    for (const QByteArray& bytes : {good, signedZip}) {
        const QString archive = dir.filePath("archives/good.zip");
        ASSERT_TRUE(writeFile(archive, bytes));
        const ZipMembers read = readZipMembers(archive);
        EXPECT_EQ(read.error, "");
        ASSERT_EQ(read.members.size(), 2);
        EXPECT_EQ(read.members[1].name, "fonts/b.tfm");
        EXPECT_EQ(read.members[1].host, 3);
    }
}

} // namespace

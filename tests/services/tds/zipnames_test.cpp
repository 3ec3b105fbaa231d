// The names of a zip's members as unzip writes them, read from the central
// directory: zips made byte by byte are unpacked by the real unzip, and what
// it makes is what was counted; a directory that cannot be read says where.
#include "tds/zipnames.h"

#include "tds/tdsarchive.h"
#include "tests/kit/environmentvariable.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/testzip.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using namespace Tds;

namespace {

// Every entry below folder, relative to it, as the bytes of its path, sorted.
QByteArrayList entriesBelow(const QString& folder)
{
    QByteArrayList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QFile::encodeName(QDir(folder).relativeFilePath(it.next()));
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Each case's members make what the real unzip made of them on Debian.
TEST(ZipNames, WhatUnzipMakesIsWhatIsCounted)
{
    QTemporaryDir dir;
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
        // unzip takes CP437 for the names made on MS-DOS, and writes its
        // box-drawing "\xc4" as "-".
        {"a name in the MS-DOS character set",
         {{"a\xc4"
           "b",
           0}},
         {"a-b"}},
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
// ask whether to replace the first), an archive's name that it reads as a
// pattern beside an archive the pattern matches, and a Zip64 archive whose end
// record leaves its disk numbers to the Zip64 one. What is unpacked is what
// was counted, from the archive named; a refusal writes nothing.
TEST(ZipNames, UnzipWritesWhatWasJudgedOrNothing)
{
    QTemporaryDir dir;
    QByteArray allOnesDisks = testZip({{"z/a"}, {"z/b"}}, true);
    // The end record's two disk numbers, 4 bytes into it.
    for (qsizetype at = 4; at < 8; ++at)
        allOnesDisks[allOnesDisks.size() - 22 + at] = char(0xff);
    const QByteArray controlByte = testZipOfNames({"d/\x01/e"});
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
         "two members, 'f/a.tfm' and 'f/a^A.tfm', would make one file"},
        {"one file by two Unicode Paths",
         testZip({{"x", 3, unicodePathField("x", "f/b.tfm")},
                  {"y", 3, unicodePathField("y", "f/b.tfm")}}),
         "a.zip",
         nullptr,
         {},
         {},
         "two members, 'f/b.tfm' and 'f/b.tfm', would make one file"},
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
         allOnesDisks,
         "a.zip",
         nullptr,
         {},
         {"z", "z/a", "z/b"}},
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
            EXPECT_NE(result.status, 0);
            EXPECT_EQ(result.message, c.refusal);
        }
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

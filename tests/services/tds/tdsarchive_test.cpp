// The argument lists that bring a dropped TDS into a work folder, the kind of
// an archive by its name, and which member names would leave the folder.
#include "tds/tdsarchive.h"

#include <gtest/gtest.h>

using namespace Tds;

TEST(TdsArchive, ArgumentListsAreExact)
{
    const QString w = "/home/u/Documents/tmp1234567";
    const QString a = "/home/u/it's $(x) a.zip";
    const struct {
        ProgramCall call;
        const char* program;
        QStringList arguments;
    } cases[] = {
        {listMembersCall(ArchiveKind::Zip, a), "unzip", {"-Z1", a}},
        {listMembersCall(ArchiveKind::Tgz, a), "tar", {"-tf", a}},
        {unpackCall(ArchiveKind::Zip, a, w), "unzip", {"-q", a, "-d", w}},
        {unpackCall(ArchiveKind::Tgz, a, w), "tar", {"-xf", a, "-C", w, "--no-same-owner"}},
        {copyContentsCall("/x/-fonts", w), "cp", {"-R", "--", "/x/-fonts/.", w}},
        {sizeListingCall(ArchiveKind::Zip, a), "unzip", {"-Zt", a}},
        {sizeListingCall(ArchiveKind::Tgz, a), "tar", {"-tvf", a}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call.program, c.program);
        EXPECT_EQ(c.call.arguments, c.arguments);
    }
}

TEST(TdsArchive, KindByTheNameCaseIgnored)
{
    EXPECT_EQ(archiveKind("Times.ZIP"), ArchiveKind::Zip);
    EXPECT_EQ(archiveKind("times.Tgz"), ArchiveKind::Tgz);
    for (const char* name : {"times.tar.gz", "times.zip.txt", "zip", "times.tar"})
        EXPECT_EQ(archiveKind(name), ArchiveKind::None) << name;
}

TEST(TdsArchive, MembersThatLeaveTheFolder)
{
    for (const char* name : {"../evil", "/etc/passwd", "fonts/../../x", "a/..", "..",
                             "..\\..\\evil", "fonts\\..\\..\\x", "\\evil", "a/..\\b"})
        EXPECT_TRUE(leavesFolder(name)) << name;
    for (const char* name : {"fonts/tfm/a.tfm", "..x", "a..b/c", "./fonts/", "$(touch PWNED)", "",
                             "fonts\\tfm\\a.tfm", "a..\\b"})
        EXPECT_FALSE(leavesFolder(name)) << name;
}

// The unpacked size as unzip and tar list it (outputs of the real programs).
TEST(TdsArchive, UnpackedSizeFromTheListings)
{
    const struct {
        ArchiveKind kind;
        QString listing;
        qint64 size;
    } cases[] = {
        {ArchiveKind::Zip, "2 files, 2001 bytes uncompressed, 2001 bytes compressed:  0.0%\n",
         2001},
        {ArchiveKind::Zip, "1 file, 6442450944 bytes uncompressed, 6254 bytes compressed:  99.9%\n",
         6442450944},
        {ArchiveKind::Zip, "Empty zipfile.\n", -1},
        {ArchiveKind::Tgz,
         "drwxr-xr-x root/root         0 2026-12-14 15:55 o/\n"
         "-rw------- root/root         1 2026-12-14 15:55 o/a b.sty\n"
         "-rw------- root/root      2000 2026-12-14 15:55 o/fonts/a.tfm\n"
         "crw-r--r-- root/root       1,3 2026-12-14 15:55 o/null\n",
         2001},
        {ArchiveKind::Tgz, "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unpackedSize(c.kind, c.listing), c.size) << c.listing.toStdString();
}

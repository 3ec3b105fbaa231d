// The argument lists that bring a dropped TDS into a work folder, the kind of
// an archive by its name, and which member names would leave the folder.
#include "tds/tdsarchive.h"

#include <gtest/gtest.h>

using namespace Tds;

// Each call is a program with a list of separate arguments, so the archive's name stays one
// argument, unquoted, despite its apostrophe, blanks and $(x). The lists are only compared; no
// program runs.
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
        {copyIntoCall("/x/-fonts", w), "cp", {"-R", "--", "/x/-fonts", w}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call.program, c.program);
        EXPECT_EQ(c.call.arguments, c.arguments);
    }
}

// Only the last ending decides: times.tar.gz ends in .gz and is no Tgz, and the bare name zip has
// no ending.
TEST(TdsArchive, KindByTheNameCaseIgnored)
{
    EXPECT_EQ(archiveKind("Times.ZIP"), ArchiveKind::Zip);
    EXPECT_EQ(archiveKind("times.Tgz"), ArchiveKind::Tgz);
    for (const char* name : {"times.tar.gz", "times.zip.txt", "zip", "times.tar"})
        EXPECT_EQ(archiveKind(name), ArchiveKind::None) << name;
}

TEST(TdsArchive, MembersThatLeaveTheFolder)
{
    // A path part that is exactly two dots is enough, even in a/.., which would end in the folder
    // itself. An absolute path counts too.
    for (const char* name : {"../evil", "/etc/passwd", "fonts/../../x", "a/..", ".."})
        EXPECT_TRUE(leavesFolder(name)) << name;
    // Dots inside a longer name, as in ..x or a..b, do not climb. The empty name counts as staying
    // inside.
    for (const char* name : {"fonts/tfm/a.tfm", "..x", "a..b/c", "./fonts/", "$(touch PWNED)", ""})
        EXPECT_FALSE(leavesFolder(name)) << name;
}

// The argument lists that bring a dropped TDS into a work folder, the kind of
// an archive by its name, and which member names would leave the folder.
#include "tds/tdsarchive.h"

#include <gtest/gtest.h>

using namespace Tds;

TEST(TdsArchive, ArgumentListsAreExact)
{
    const QString w = "/home/u/Documents/tmp1234567";
    const QString a = "/home/u/it's $(x) a.zip";
    const QStringList utf8 = {"LC_ALL=C.UTF-8"};
    // unzip and tar run with the option variables of every archive program unset.
    const QString env = "/usr/bin/env";
    const QStringList unset = {"-u", "ZIP",         "-u", "ZIPOPT",  "-u", "UNZIP",
                               "-u", "UNZIPOPT",    "-u", "ZIPINFO", "-u", "ZIPINFOOPT",
                               "-u", "TAR_OPTIONS", "-u", "GZIP"};
    const QStringList unzip = unset + QStringList{"unzip"};
    const QStringList tar = unset + QStringList{"tar"};
    const struct {
        ProgramCall call;
        QString program;
        QStringList arguments;
        QStringList environment = {};
    } cases[] = {
        {listMembersCall(ArchiveKind::Zip, a), env, unzip + QStringList{"-Z1", a}, utf8},
        {listMembersCall(ArchiveKind::Tgz, a), env, tar + QStringList{"-tf", a}},
        {unpackCall(ArchiveKind::Zip, a, w), env, unzip + QStringList{"-q", a, "-d", w}, utf8},
        {unpackCall(ArchiveKind::Tgz, a, w), env,
         tar + QStringList{"-xf", a, "-C", w, "--no-same-owner"}},
        {sizeListingCall(ArchiveKind::Zip, a), env, unzip + QStringList{"-Z", a}},
        {sizeListingCall(ArchiveKind::Tgz, a), env, tar + QStringList{"-tvf", a}},
        {contentsCall(ArchiveKind::Zip, a), env, unzip + QStringList{"-p", a}},
        {contentsCall(ArchiveKind::Tgz, a), env, tar + QStringList{"-xOf", a}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call.program, c.program);
        EXPECT_EQ(c.call.arguments, c.arguments);
        EXPECT_EQ(c.call.environment, c.environment);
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
    for (const char* name :
         {"../evil", "/etc/passwd", "fonts/../../x", "a/..", "..", "..\\..\\evil",
          "fonts\\..\\..\\x", "\\evil", "a/..\\b", "\xff\xfe/../../x"})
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
        {ArchiveKind::Zip,
         "Archive:  a.zip\n"
         "Zip file size: 482 bytes, number of entries: 2\n"
         "-rw-r--r--  3.0 unx        1 tx stor 26-Dec-15 07:17 fonts/a b.sty\n"
         "-rw-r--r--  3.0 unx     2000 tx stor 26-Dec-15 07:17 fonts/a.tfm\n"
         "2 files, 2001 bytes uncompressed, 2001 bytes compressed:  0.0%\n",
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

// Members that are neither files nor folders, by the listings of the real
// programs: the first one's name, blanks kept, without a link's target.
TEST(TdsArchive, LinkMembersFromTheListings)
{
    const QString zipHead = "Archive:  l.zip\nZip file size: 482 bytes, number of entries: 3\n"
                            "drwxr-xr-x  3.0 unx        0 bx stor 26-Dec-15 07:17 fonts/\n"
                            "-rw-r--r--  3.0 unx        3 tx stor 26-Dec-15 07:17 fonts/a b.tfm\n";
    const QString zipTail = "3 files, 14 bytes uncompressed, 14 bytes compressed:  0.0%\n";
    const QString tarFile = "-rw-r--r-- root/root         3 2026-12-15 07:17 fonts/a b.tfm\n";
    const struct {
        ArchiveKind kind;
        QString listing;
        QString member;
    } cases[] = {
        {ArchiveKind::Zip, zipHead + zipTail, ""},
        {ArchiveKind::Zip,
         zipHead + "lrwxrwxrwx  3.0 unx       11 bx stor 26-Dec-15 07:17 fonts/l in k\n" + zipTail,
         "fonts/l in k"},
        // Made on Windows: no Unix modes.
        {ArchiveKind::Zip, "-rw-a--     2.0 fat        3 t- defN 26-Dec-15 07:17 fonts\\a.tfm\n",
         ""},
        {ArchiveKind::Tgz, tarFile, ""},
        {ArchiveKind::Tgz,
         tarFile + "lrwxrwxrwx root/root         0 2026-12-15 07:17 fonts/passwd -> /etc/passwd\n",
         "fonts/passwd"},
        {ArchiveKind::Tgz,
         "hrw-r--r-- root/root         0 2026-12-15 07:17 fonts/b.tfm link to fonts/a.tfm\n",
         "fonts/b.tfm link to fonts/a.tfm"},
        {ArchiveKind::Tgz, "prw-r--r-- root/root         0 2026-12-15 07:17 pipe\n" + tarFile,
         "pipe"},
        {ArchiveKind::Tgz, "crw-r--r-- root/root       1,3 2026-12-15 07:17 o/null\n", "o/null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstLinkMember(c.kind, c.listing), c.member) << c.listing.toStdString();
}

// What unpacking the paths makes: each member and each folder its path
// implies, once however many paths share it; the distinct paths; the levels
// of the deepest.
TEST(TdsArchive, EntriesAreTheMembersAndTheFoldersTheirNamesImply)
{
    const QByteArray deep = QByteArrayList(500, "a").join('/');
    const struct {
        ArchiveKind kind;
        QByteArrayList members;
        qint64 entries;
        qint64 named;
        qint64 depth;
    } cases[] = {
        {ArchiveKind::Tgz, {}, 0, 0, 0},
        {ArchiveKind::Tgz, {"", "./", "."}, 0, 0, 0},
        {ArchiveKind::Tgz, {"a.tfm"}, 1, 1, 1},
        {ArchiveKind::Tgz, {"fonts/tfm/a.tfm"}, 3, 1, 3},
        // Listed folders are the folders the names imply, whatever their order.
        {ArchiveKind::Tgz, {"fonts/tfm/a.tfm", "fonts/", "fonts/tfm/"}, 3, 3, 3},
        {ArchiveKind::Tgz, {"fonts/tfm/b.tfm", "fonts/tfm/a.tfm", "fonts/vf/a.vf"}, 6, 3, 3},
        {ArchiveKind::Tgz, {"./fonts//tfm/./a.tfm", "fonts/tfm/a.tfm", "fonts/tfm/a.tfm"}, 3, 1, 3},
        // Names that sort between a folder and what lies in it.
        {ArchiveKind::Tgz, {"a/", "a!", "a-b/x", "a/x", "a/x!/y", "a/x/y"}, 8, 6, 3},
        {ArchiveKind::Tgz, {"ab/c", "a/bc"}, 4, 2, 2},
        // A backslash is a character of the path (unzipPath gives slashes
        // where unzip takes it for one).
        {ArchiveKind::Zip, {"fonts\\tfm\\a.tfm", "fonts/tfm/b.tfm"}, 4, 2, 3},
        {ArchiveKind::Zip, {"a\\b\\c\\d", "a\\b\\c\\e"}, 2, 2, 1},
        {ArchiveKind::Tgz, {"fonts\\tfm\\a.tfm"}, 1, 1, 1},
        // unzip writes a file named "." as "_"; tar takes it for its folder.
        {ArchiveKind::Zip, {"a/.", "a/_", "b/./", "c/./d"}, 5, 3, 2},
        {ArchiveKind::Tgz, {"a/.", "a/_", "b/./", "c/./d"}, 5, 4, 2},
        // Names are their bytes, whatever their encoding: no two are one.
        {ArchiveKind::Zip, {"d/\x80\x80.tex", "d/\x80\x81.tex", "d/\xbf\xbf.tex"}, 4, 3, 2},
        {ArchiveKind::Tgz, {"\xe9/a", "\xe8/a"}, 4, 2, 2},
        // A few deep names make many folders.
        {ArchiveKind::Tgz,
         {"d1/" + deep + "/x", "d2/" + deep + "/x", "d2/" + deep + "/y"},
         1005,
         3,
         502},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members.join('|').toStdString());
        const Entries made = entriesMade(c.kind, c.members);
        EXPECT_EQ(made.count, c.entries);
        EXPECT_EQ(made.members, c.named);
        EXPECT_EQ(made.depth, c.depth);
    }
}

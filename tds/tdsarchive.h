#pragma once
// Bringing a dropped TDS into a work folder: the archive's kind by its name,
// the argument lists of the listing and unpacking programs, and the
// check that no archive member would land outside the folder.
#include <QByteArrayList>
#include <QString>
#include <QStringList>

namespace Tds {

enum class ArchiveKind { None, Zip, Tgz };

// Zip for a name ending in ".zip", Tgz for ".tgz" (case ignored), else None.
ArchiveKind archiveKind(const QString& fileName);

struct ProgramCall {
    QString program;
    QStringList arguments;
    // "NAME=value" entries for the program's environment.
    QStringList environment = {};
};

// The calls run unzip and tar through Platform::kOptionsClearingProgram,
// their option variables unset (platform/optionvariables.h).

// Lists the member names of archive, one per line. unzip lists and writes
// names of Unicode Path fields as they stand in a UTF-8 locale (elsewhere as
// "#U00e9" escapes): both calls run unzip in one.
ProgramCall listMembersCall(ArchiveKind kind, const QString& archive);
// Unpacks archive into workFolder.
ProgramCall unpackCall(ArchiveKind kind, const QString& archive, const QString& workFolder);

// Lists archive's members with their kinds and the sizes they state, in a
// form unpackedSize and firstLinkMember read.
ProgramCall sizeListingCall(ArchiveKind kind, const QString& archive);
// The bytes the members state they take unpacked, from sizeListingCall's
// output; -1 when the output tells none.
qint64 unpackedSize(ArchiveKind kind, const QString& listing);
// The name of the first member in sizeListingCall's output that is neither a
// file nor a folder (a link, a hard link, a device or a pipe); "" for none.
QString firstLinkMember(ArchiveKind kind, const QString& listing);
// Writes the contents of every member of archive to standard output: what
// unpacking writes, counted without writing it.
ProgramCall contentsCall(ArchiveKind kind, const QString& archive);

// Whether a member's path, as bytes, would be written outside the folder it
// is unpacked in: an absolute path, or one with a ".." component. A
// backslash separates as a slash does, which can only refuse more.
bool leavesFolder(QByteArrayView member);

// What unpacking the members would make.
struct Entries {
    // Each member and each folder its name implies ("a/b/c" makes "a", "a/b"
    // and "a/b/c"), counted once however many names share it.
    qint64 count = 0;
    // The members, each name counted once.
    qint64 members = 0;
    // The levels of the deepest name: "a/b/c" is 3 deep.
    qint64 depth = 0;
};

// The entries of the paths the members are written to, as bytes (for a zip,
// Tds::unzipPath; for a tar, its listing): paths that differ in any byte are
// different entries, whatever their encoding. A slash separates, a backslash
// is a character; empty and "." components make nothing, but for a zip's
// last "." of a file, which unzip writes as "_".
Entries entriesMade(ArchiveKind kind, const QByteArrayList& members);

// The fewest entries any archive may make, however small its limit or few
// its members.
inline constexpr qint64 kFewestEntries = 1000;

// The most entries (members and the folders their names imply) an archive
// unpacked under limit bytes may make: each takes at least a disk block,
// which the bytes do not count (an empty folder takes a block and states no
// bytes), so that their blocks take no more than limit either; never fewer
// than kFewestEntries.
qint64 mostMembers(qint64 limit);

// Bounds on how much an archive expands, which no real TDS meets: TeX Live's
// texmf-dist is 12 levels deep at most and makes 1.14 entries for each file;
// a TDS zip of one of its packages makes at most 6 for each member (a single
// file six levels down), and fewer than 2 once it makes more than fifty
// entries. A handful of names thousands of levels deep would make tens of
// thousands of folders from a few hundred bytes of archive, in paths too long
// for the tools that walk them.
inline constexpr qint64 kDeepestName = 32;
inline constexpr qint64 kEntriesPerMember = 8;

// The most entries an archive of this many members may make, whatever its
// size: kEntriesPerMember for each, never fewer than kFewestEntries.
qint64 mostEntries(qint64 members);

struct UnpackResult {
    int status = 0; // the failed program's exit status, or 1: see fromProgram
    // The program's own words, or why nothing was unpacked (fromProgram).
    QString message;
    QString escapingMember;  // a member that would leave the folder; then nothing was unpacked
    QString linkMember = {}; // a link or special member; then nothing was unpacked
    // The unpacked size; more than the limit: nothing was unpacked (the
    // bytes counted until the count stopped, when the stated size lied).
    qint64 size = -1;
    bool tooLarge = false;
    // The entries the members would make (entriesMade); more than
    // mostMembers(limit) or mostEntries(their members): nothing was unpacked.
    Entries entries = {};
    bool tooMany = false;
    // A name deeper than kDeepestName: nothing was unpacked.
    bool tooDeep = false;
    // After unpacking, the first entry in the work folder that is a link or
    // a special file (firstUnsafeEntry), whatever the listing said of it:
    // the archive was unpacked, and the work folder must go no further.
    QString unsafeEntry = {};
    // Whether a failure's status and message are a program's. When not, no
    // program failed and nothing was unpacked: message says why (a zip's
    // names cannot be judged, or unzip would not write them as judged; no
    // stand-in link to the archive could be made).
    bool fromProgram = true;
};

// Lists the members of archive and, when none leaves the folder or is a link,
// they and the folders their names imply number no more than
// mostMembers(limit) and mostEntries(members), no name is deeper than
// kDeepestName and they take no more than limit bytes, unpacks it into
// workFolder. A zip's names are read from its central directory as unzip
// writes them (Tds::unzipPath), and must be the ones unzip lists, each
// writing a file or a folder of its own: no two files at one path (unzip
// would stop to ask whether to replace the first), no file where a folder
// is made, no file whose name unzip leaves empty (unzip would fail on it
// part way); the bytes are counted as they are unpacked, not taken from what
// the archive states; the unpacked tree itself is looked at for links after.
// A zip whose backslashes unzip takes for slashes (made on MS-DOS: unzip
// warns and ends with 1) counts as unpacked. The archive's name reaches the
// programs unchanged, however it is spelt: unzip reads a zip's as a pattern,
// and is given a link of a plain name to it.
UnpackResult unpackArchive(ArchiveKind kind, const QString& archive, const QString& workFolder,
                           qint64 limit);

} // namespace Tds

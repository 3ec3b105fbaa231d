#pragma once
// The names of a zip archive's members as unzip takes them and writes them,
// read from the archive's central directory as bytes. unzip's listing shows
// a control byte as "^" and a letter, which a name may also hold as it
// stands, and unpacking drops the byte: names the listing shows alike may be
// written apart, and names it shows apart may be written as one.
#include <QByteArray>
#include <QList>
#include <QString>

namespace Tds {

// A member as the central directory holds it.
struct ZipMember {
    // The file name, its bytes as they stand.
    QByteArray name;
    // The system the member was made on: the high byte of "version made by".
    quint8 host = 0;
    // The version of the format that made it: the low byte of "version made by".
    quint8 hostVersion = 0;
    // Its external file attributes: a Unix mode, where it has one, in the high
    // 16 bits.
    quint32 attributes = 0;
    // The name that the member's Unicode Path extra fields give it, as unzip
    // takes them: in order, each of version 0 or 1 and made for this very
    // file name (by its CRC-32) replacing the one before, until one that is
    // not; an empty one, or none, leaves the file name.
    QByteArray unicodePath = {};
};

struct ZipMembers {
    QList<ZipMember> members; // in the directory's order
    QString error;            // what could not be read, and at which offset; "" for none
};

// The members of the zip archive at path by its central directory, which the
// end record (or the Zip64 one) says where to find.
ZipMembers readZipMembers(const QString& path);

// The member's name as the archive holds it, byte for byte: its Unicode Path
// where unzip takes one, else its file name, nothing mapped, dropped or cut
// at a zero byte. Names that unzip takes or writes alike are told apart by it.
QByteArray storedName(const ZipMember& member);
// The name unzip takes for member, up to a zero byte, where unzip ends a
// name: its Unicode Path as it stands, else its file name, whose bytes above
// 127 unzip maps byte for byte from the OEM code page to Latin-1 where it
// takes the name for one of MS-DOS, OS/2 or Windows NTFS (unzipReadsOem).
QByteArray unzipName(const ZipMember& member);
// Whether unzip reads the member's file name in the OEM code page: made on
// MS-DOS (host 0) but by versions 2.5, 2.6 and 4.0 with a Unix mode, on OS/2
// HPFS (host 6), or on Windows NTFS (host 11) by version 5.0.
bool unzipReadsOem(const ZipMember& member);
// Whether line of unzip's listing ("unzip -Z1") names member: it shows
// unzipName with a byte below 32 as "^" and the letter 64 above it ("^A" for
// 1).
bool unzipLists(const ZipMember& member, QByteArrayView line);
// Whether unzip takes the backslashes of the member's name for folder
// separators: in a member made on MS-DOS (host 0) whose name holds no slash.
// It then warns, and ends with 1.
bool unzipSplitsAtBackslashes(const ZipMember& member);
// Whether unzip makes a folder of member: its name, with its backslashes as
// slashes where unzip takes them so, ends with a slash. Any other member is a
// file.
bool unzipMakesFolder(const ZipMember& member);
// The path, relative to the folder it unpacks in, that unzip writes member
// to, as bytes: unzipName with its backslashes as slashes where unzip takes
// them so, and without the bytes that unzip drops: the control bytes (below
// 32, and 127) and 255.
QByteArray unzipPath(const ZipMember& member);

} // namespace Tds

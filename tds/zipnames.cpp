#include "tds/zipnames.h"

#include "core/bigendianreader.h"

#include <QFile>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace Tds {

namespace {

// The records of the zip format that lead to the member names, with their
// signatures and their sizes without the variable fields that follow.
constexpr char kEndSignature[] = "PK\x05\x06"; // end of central directory record
constexpr qsizetype kEndSize = 22;
constexpr qsizetype kLongestComment = 0xffff;          // the end record's comment follows it
constexpr quint32 kZip64LocatorSignature = 0x07064b50; // Zip64 end of central directory locator
constexpr qsizetype kZip64LocatorSize = 20;
constexpr quint32 kZip64EndSignature = 0x06064b50; // Zip64 end of central directory record
constexpr qsizetype kZip64EndSize = 56;
constexpr quint32 kEntrySignature = 0x02014b50; // central directory file header
// A disk number, count, size or offset of all ones leaves its value to the
// Zip64 end record.
constexpr quint64 kInZip64Disk = 0xffff;
constexpr quint64 kInZip64Count = 0xffff;
constexpr quint64 kInZip64Size = 0xffffffff;
// An extra field: its tag and its size, then its data.
constexpr qsizetype kExtraHeadSize = 4;
constexpr quint64 kUnicodePathTag = 0x7075;   // Info-ZIP Unicode Path extra field
constexpr qsizetype kUnicodePathHeadSize = 5; // its version and the file name's CRC-32
constexpr quint8 kLatestUnicodePath = 1;
// The systems of "version made by" whose names unzip reads in the OEM code
// page; on MS-DOS a backslash also separates folders.
constexpr quint8 kMsDosHost = 0;
constexpr quint8 kOs2Host = 6;
constexpr quint8 kNtfsHost = 11;
// The versions whose MS-DOS names with a Unix mode unzip reads as Latin-1,
// and the one whose Windows NTFS names it reads in the OEM code page.
constexpr quint8 kLatinMsDosVersions[] = {25, 26, 40};
constexpr quint8 kOemNtfsVersion = 50;
// The bytes 128 to 255 of an OEM name as unzip 6.0 writes them: in Latin-1,
// the box-drawing characters as look-alikes ("+", "-", the broken bar).
constexpr quint8 kOemToLatin1[128] = {
    0xc7, 0xfc, 0xe9, 0xe2, 0xe4, 0xe0, 0xe5, 0xe7, // 0x80
    0xea, 0xeb, 0xe8, 0xef, 0xee, 0xec, 0xc4, 0xc5, // 0x88
    0xc9, 0xe6, 0xc6, 0xf4, 0xf6, 0xf2, 0xfb, 0xf9, // 0x90
    0xff, 0xd6, 0xdc, 0xf8, 0xa3, 0xd8, 0xd7, 0x83, // 0x98
    0xe1, 0xed, 0xf3, 0xfa, 0xf1, 0xd1, 0xaa, 0xba, // 0xa0
    0xbf, 0xae, 0xac, 0xbd, 0xbc, 0xa1, 0xab, 0xbb, // 0xa8
    0xa6, 0xa6, 0xa6, 0xa6, 0xa6, 0xc1, 0xc2, 0xc0, // 0xb0
    0xa9, 0xa6, 0xa6, 0x2b, 0x2b, 0xa2, 0xa5, 0x2b, // 0xb8
    0x2b, 0x2d, 0x2d, 0x2b, 0x2d, 0x2b, 0xe3, 0xc3, // 0xc0
    0x2b, 0x2b, 0x2d, 0x2d, 0xa6, 0x2d, 0x2b, 0xa4, // 0xc8
    0xf0, 0xd0, 0xca, 0xcb, 0xc8, 0x69, 0xcd, 0xce, // 0xd0
    0xcf, 0x2b, 0x2b, 0xa6, 0x5f, 0xa6, 0xcc, 0xaf, // 0xd8
    0xd3, 0xdf, 0xd4, 0xd2, 0xf5, 0xd5, 0xb5, 0xfe, // 0xe0
    0xde, 0xda, 0xdb, 0xd9, 0xfd, 0xdd, 0xaf, 0xb4, // 0xe8
    0xad, 0xb1, 0x3d, 0xbe, 0xb6, 0xa7, 0xf7, 0xb8, // 0xf0
    0xb0, 0xa8, 0xb7, 0xb9, 0xb3, 0xb2, 0xa6, 0xa0, // 0xf8
};
// The bytes unzip leaves out of the names it writes: what is no printable
// character to it.
bool droppedByUnzip(char c)
{
    return quint8(c) < 32 || quint8(c) == 127 || quint8(c) == 255;
}

// unzipName with its backslashes as slashes where unzip takes them so.
QByteArray separatedName(const ZipMember& member)
{
    QByteArray name = unzipName(member);
    if (unzipSplitsAtBackslashes(member))
        name.replace('\\', '/');
    return name;
}

// A little-endian number of width bytes, read with reader's bounds checks.
quint64 littleEndian(BigEndianReader& reader, int width, const char* field)
{
    const QByteArray bytes = reader.bytes(width, field);
    quint64 value = 0;
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes.at(i));
    return value;
}

// The size bytes of file from offset on; fewer where the file ends before.
QByteArray readAt(QFile& file, qint64 offset, qint64 size)
{
    return file.seek(offset) ? file.read(size) : QByteArray();
}

quint32 crc32(QByteArrayView bytes)
{
    quint32 crc = 0xffffffff;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xedb88320 : crc >> 1;
    }
    return ~crc;
}

// The bytes before the first zero byte: a name as a C string holds it.
QByteArrayView upToZero(QByteArrayView bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.first(zero);
}

// The Unicode Path that unzip takes from a member's extra fields for its file
// name (ZipMember::unicodePath); nullopt when a Unicode Path field is too
// short for its version and checksum, which unzip would then read from the
// bytes after it.
std::optional<QByteArray> unicodePath(BigEndianReader& extra, QByteArrayView name)
{
    QByteArray path;
    const quint32 nameCrc = crc32(upToZero(name));
    while (extra.remaining() >= kExtraHeadSize) {
        const quint64 tag = littleEndian(extra, 2, "extra field tag");
        const qsizetype size = qsizetype(littleEndian(extra, 2, "extra field size"));
        // unzip reads no field past one that runs out of the extra fields.
        if (size > extra.remaining())
            break;
        if (tag != kUnicodePathTag) {
            extra.skip(size, "extra field");
            continue;
        }
        if (size < kUnicodePathHeadSize)
            return std::nullopt;
        const quint64 version = littleEndian(extra, 1, "Unicode Path version");
        const quint64 crc = littleEndian(extra, 4, "Unicode Path name CRC-32");
        if (version > kLatestUnicodePath || crc != nameCrc)
            break;
        path = extra.bytes(size - kUnicodePathHeadSize, "Unicode Path name");
    }
    return path;
}

// The members whose headers start directory, which starts at offset of the
// file: as unzip, up to the first record that is no such header.
ZipMembers readDirectory(QByteArrayView directory, qint64 offset)
{
    ZipMembers read;
    BigEndianReader entries(directory, offset);
    while (entries.remaining() > 0 && entries.ok()) {
        if (littleEndian(entries, 4, "central directory header signature") != kEntrySignature)
            break;
        ZipMember member;
        const quint64 madeBy = littleEndian(entries, 2, "version made by");
        member.host = quint8(madeBy >> 8);
        member.hostVersion = quint8(madeBy);
        // Version needed, flags, method, time, date, CRC-32 and the two sizes.
        entries.skip(22, "central directory header");
        const qsizetype nameSize = qsizetype(littleEndian(entries, 2, "file name length"));
        const qsizetype extraSize = qsizetype(littleEndian(entries, 2, "extra field length"));
        const qsizetype commentSize = qsizetype(littleEndian(entries, 2, "file comment length"));
        // Disk number and internal attributes.
        entries.skip(4, "central directory header");
        member.attributes = quint32(littleEndian(entries, 4, "external file attributes"));
        entries.skip(4, "local header offset");
        member.name = entries.bytes(nameSize, "file name");
        if (!entries.ok())
            break;
        const qsizetype extraAt = entries.position();
        BigEndianReader extra(entries.ahead().first(std::min(extraSize, entries.remaining())),
                              offset + extraAt);
        const std::optional<QByteArray> path = unicodePath(extra, member.name);
        if (!path) {
            entries.fail(u"a Unicode Path extra field too short for its version and checksum"_s,
                         extraAt);
            break;
        }
        member.unicodePath = *path;
        entries.skip(extraSize, "extra field");
        entries.skip(commentSize, "file comment");
        if (entries.ok())
            read.members << member;
    }
    read.error = entries.error();
    return read;
}

} // namespace

ZipMembers readZipMembers(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, u"the archive could not be read: "_s + file.errorString()};
    // The end record lies at the end, but for its comment.
    const qint64 tailAt = std::max<qint64>(0, file.size() - kEndSize - kLongestComment);
    const QByteArray tail = readAt(file, tailAt, file.size() - tailAt);
    const qsizetype end =
        tail.size() < kEndSize ? -1 : tail.lastIndexOf(kEndSignature, tail.size() - kEndSize);
    if (end < 0)
        return {{}, u"the archive has no end of central directory record"_s};
    const qint64 endAt = tailAt + end;
    BigEndianReader record(QByteArrayView(tail).sliced(end), endAt);
    record.skip(4, "end of central directory signature");
    const quint64 disk = littleEndian(record, 2, "number of this disk");
    const quint64 directoryDisk = littleEndian(record, 2, "disk of the central directory");
    littleEndian(record, 2, "entries on this disk");
    const quint64 count = littleEndian(record, 2, "entries");
    quint64 size = littleEndian(record, 4, "size of the central directory");
    quint64 offset = littleEndian(record, 4, "offset of the central directory");
    const auto inZip64 = [](quint64 diskNumber) { return diskNumber == kInZip64Disk; };
    if ((disk != 0 && !inZip64(disk)) || (directoryDisk != 0 && !inZip64(directoryDisk)))
        return {{}, u"the archive spans several disks"_s};
    if (inZip64(disk) || inZip64(directoryDisk) || count == kInZip64Count || size == kInZip64Size ||
        offset == kInZip64Size) {
        const qint64 locatorAt = endAt - kZip64LocatorSize;
        const QByteArray locatorBytes =
            locatorAt < 0 ? QByteArray() : readAt(file, locatorAt, kZip64LocatorSize);
        BigEndianReader locator(locatorBytes, locatorAt);
        if (littleEndian(locator, 4, "Zip64 locator signature") != kZip64LocatorSignature)
            return {{},
                    u"the archive's end record leaves its directory to a Zip64 record that "
                    "no locator leads to"_s};
        locator.skip(4, "disk of the Zip64 end record");
        const quint64 zip64At = littleEndian(locator, 8, "offset of the Zip64 end record");
        const QByteArray zip64Bytes =
            readAt(file, qint64(std::min<quint64>(zip64At, file.size())), kZip64EndSize);
        BigEndianReader zip64(zip64Bytes, qint64(zip64At));
        if (littleEndian(zip64, 4, "Zip64 end record signature") != kZip64EndSignature)
            return {{}, u"no Zip64 end record where its locator says"_s};
        // Its size and versions, its disks, then its entries.
        zip64.skip(12, "Zip64 end record");
        const quint64 zip64Disk = littleEndian(zip64, 4, "Zip64 number of this disk");
        const quint64 zip64DirectoryDisk =
            littleEndian(zip64, 4, "Zip64 disk of the central directory");
        zip64.skip(16, "Zip64 end record");
        size = littleEndian(zip64, 8, "size of the central directory");
        offset = littleEndian(zip64, 8, "offset of the central directory");
        if (!zip64.ok())
            return {{}, zip64.error()};
        if (zip64Disk != 0 || zip64DirectoryDisk != 0)
            return {{}, u"the archive spans several disks"_s};
    }
    if (offset > quint64(file.size()) || size > quint64(file.size()) - offset)
        return {{},
                u"the central directory of %1 bytes at offset %2 runs past the end of the "
                "archive"_s.arg(size)
                    .arg(offset)};
    return readDirectory(readAt(file, qint64(offset), qint64(size)), qint64(offset));
}

QByteArray storedName(const ZipMember& member)
{
    return member.unicodePath.isEmpty() ? member.name : member.unicodePath;
}

QByteArray unzipName(const ZipMember& member)
{
    if (!member.unicodePath.isEmpty())
        return upToZero(member.unicodePath).toByteArray();
    QByteArray name = upToZero(member.name).toByteArray();
    if (unzipReadsOem(member)) {
        for (char& c : name) {
            if (quint8(c) >= 128)
                c = char(kOemToLatin1[quint8(c) - 128]);
        }
    }
    return name;
}

bool unzipReadsOem(const ZipMember& member)
{
    switch (member.host) {
    case kMsDosHost:
        return (member.attributes >> 16) == 0 ||
               std::ranges::find(kLatinMsDosVersions, member.hostVersion) ==
                   std::end(kLatinMsDosVersions);
    case kOs2Host:
        return true;
    case kNtfsHost:
        return member.hostVersion == kOemNtfsVersion;
    default:
        return false;
    }
}

bool unzipLists(const ZipMember& member, QByteArrayView line)
{
    QByteArray listed;
    for (const char c : unzipName(member)) {
        if (quint8(c) < 32) {
            listed += '^';
            listed += char(64 + c);
        } else {
            listed += c;
        }
    }
    return listed == line;
}

bool unzipSplitsAtBackslashes(const ZipMember& member)
{
    const QByteArray name = unzipName(member);
    return member.host == kMsDosHost && name.contains('\\') && !name.contains('/');
}

bool unzipMakesFolder(const ZipMember& member)
{
    return separatedName(member).endsWith('/');
}

QByteArray unzipPath(const ZipMember& member)
{
    QByteArray path = separatedName(member);
    path.removeIf(droppedByUnzip);
    return path;
}

} // namespace Tds

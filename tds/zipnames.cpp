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
// The system of "version made by" on which a backslash separates folders.
constexpr quint8 kMsDosHost = 0;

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
        member.host = quint8(littleEndian(entries, 2, "version made by") >> 8);
        // Version needed, flags, method, time, date, CRC-32 and the two sizes.
        entries.skip(22, "central directory header");
        const qsizetype nameSize = qsizetype(littleEndian(entries, 2, "file name length"));
        const qsizetype extraSize = qsizetype(littleEndian(entries, 2, "extra field length"));
        const qsizetype commentSize = qsizetype(littleEndian(entries, 2, "file comment length"));
        // Disk number, internal and external attributes, local header offset.
        entries.skip(12, "central directory header");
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

QByteArray unzipName(const ZipMember& member)
{
    const QByteArray& name = member.unicodePath.isEmpty() ? member.name : member.unicodePath;
    return upToZero(name).toByteArray();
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
    if (listed.size() != line.size())
        return false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char shown = line.at(i);
        if (shown != listed.at(i) && (quint8(listed.at(i)) < 128 || shown == '/' || shown == '\\'))
            return false;
    }
    return true;
}

bool unzipSplitsAtBackslashes(const ZipMember& member)
{
    const QByteArray name = unzipName(member);
    return member.host == kMsDosHost && name.contains('\\') && !name.contains('/');
}

QByteArray unzipPath(const ZipMember& member)
{
    QByteArray path = unzipName(member);
    if (unzipSplitsAtBackslashes(member))
        path.replace('\\', '/');
    path.removeIf([](char c) { return quint8(c) < 32 || c == 127; });
    return path;
}

} // namespace Tds

#include "tests/kit/testzip.h"

namespace {

// value, little-endian in size bytes.
QByteArray number(quint64 value, int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes += char(value >> (8 * i));
    return bytes;
}

// The CRC-32 of zip and gzip, one bit at a time.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = ~0u;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

} // namespace

QByteArray testZip(const QList<TestZipMember>& members, bool zip64)
{
    QByteArray zip;
    QByteArray central;
    for (const TestZipMember& member : members) {
        // Local header: signature, version 1.0, no flags, stored, time 0,
        // 1980-01-01, crc and sizes 0, the name's length, the extra fields
        // (unzip compares a Unicode Path with the one there).
        const quint64 localAt = quint64(zip.size());
        zip += number(0x04034b50, 4) + number(10, 2) + number(0, 2) + number(0, 2) + number(0, 2) +
               number(0x21, 2) + number(0, 4) + number(0, 4) + number(0, 4) +
               number(quint64(member.name.size()), 2) + number(quint64(member.extra.size()), 2) +
               member.name + member.extra;
        // Central entry: made by the host with version 3.0, the same fields,
        // the extra fields, no comment, a Unix member's mode 0644, the local
        // header's offset.
        central += number(0x02014b50, 4) + number(quint64(member.host) << 8 | 30, 2) +
                   number(10, 2) + number(0, 2) + number(0, 2) + number(0, 2) + number(0x21, 2) +
                   number(0, 4) + number(0, 4) + number(0, 4) +
                   number(quint64(member.name.size()), 2) +
                   number(quint64(member.extra.size()), 2) + number(0, 2) + number(0, 2) +
                   number(0, 2) + number(member.host == 3 ? 0100644u << 16 : 0, 4) +
                   number(localAt, 4) + member.name + member.extra;
    }
    const quint64 count = quint64(members.size());
    const quint64 centralAt = quint64(zip.size());
    zip += central;
    if (zip64) {
        const quint64 recordAt = quint64(zip.size());
        // The Zip64 end record (its size without the first 12 bytes, made by
        // and needing version 4.5, disk 0), then its locator.
        zip += number(0x06064b50, 4) + number(44, 8) + number(45, 2) + number(45, 2) +
               number(0, 4) + number(0, 4) + number(count, 8) + number(count, 8) +
               number(quint64(central.size()), 8) + number(centralAt, 8);
        zip += number(0x07064b50, 4) + number(0, 4) + number(recordAt, 8) + number(1, 4);
    }
    // The end record: the members and where the central directory lies.
    zip += number(0x06054b50, 4) + number(0, 2) + number(0, 2) + number(zip64 ? 0xffff : count, 2) +
           number(zip64 ? 0xffff : count, 2) +
           number(zip64 ? 0xffffffff : quint64(central.size()), 4) +
           number(zip64 ? 0xffffffff : centralAt, 4) + number(0, 2);
    return zip;
}

QByteArray testZipOfNames(const QByteArrayList& names)
{
    QList<TestZipMember> members;
    for (const QByteArray& name : names)
        members << TestZipMember{name};
    return testZip(members);
}

QByteArray extraField(quint16 tag, const QByteArray& data)
{
    return number(tag, 2) + number(quint64(data.size()), 2) + data;
}

QByteArray unicodePathField(const QByteArray& fileName, const QByteArray& path, quint8 version)
{
    return extraField(0x7075, char(version) + number(crc32(fileName), 4) + path);
}

/*
 * Walks a view of bytes from front to back, turning big-endian bytes into numbers. The reads
 * defined here pass through available() or test ok() first, so after one failure the position
 * stays put and a caller may do several reads before testing ok() once.
 */
#include "core/bigendianreader.h"

#include <bit>

using namespace Qt::StringLiterals;

BigEndianReader::BigEndianReader(QByteArrayView data, qsizetype base) : m_data(data), m_base(base)
{}

void BigEndianReader::fail(const QString& what, qsizetype offset)
{
    // The first failure is kept, since later ones would hide where the data went wrong. With base
    // 100, offset 4 is reported as 104.
    if (m_error.isEmpty())
        m_error = u"%1 at offset %2"_s.arg(what).arg(m_base + offset);
}

bool BigEndianReader::available(qsizetype count, const char* field)
{
    if (!ok())
        return false;
    // A length taken from the data can be negative. Comparing with remaining() avoids a sum with
    // the position, which could overflow.
    if (count < 0 || count > remaining()) {
        fail(u"%1 runs past the end (%2 bytes wanted, %3 left)"_s.arg(QLatin1String(field))
                 .arg(count)
                 .arg(remaining()),
             m_pos);
        return false;
    }
    return true;
}

quint64 BigEndianReader::readUnsigned(int width, const char* field)
{
    if (!available(width, field))
        return 0;
    quint64 value = 0;
    // Bytes 01 02 give 1, then 1 * 256 + 2 = 258. Without the cast to quint8 a byte of 128 or more
    // could be sign-extended and overwrite the higher bits.
    for (int i = 0; i < width; ++i)
        value = (value << 8) | static_cast<quint8>(m_data[m_pos + i]);
    m_pos += width;
    return value;
}

quint16 BigEndianReader::u16(const char* field)
{
    return static_cast<quint16>(readUnsigned(2, field));
}

qint16 BigEndianReader::i16(const char* field)
{
    return static_cast<qint16>(u16(field));
}

qint32 BigEndianReader::i32(const char* field)
{
    return static_cast<qint32>(static_cast<quint32>(readUnsigned(4, field)));
}

double BigEndianReader::f64(const char* field)
{
    return std::bit_cast<double>(readUnsigned(8, field));
}

QByteArray BigEndianReader::bytes(qsizetype count, const char* field)
{
    if (!available(count, field))
        return {};
    const QByteArray result = m_data.sliced(m_pos, count).toByteArray();
    m_pos += count;
    return result;
}

QByteArray BigEndianReader::rest()
{
    if (!ok())
        return {};
    const QByteArray result = m_data.sliced(m_pos).toByteArray();
    m_pos = m_data.size();
    return result;
}

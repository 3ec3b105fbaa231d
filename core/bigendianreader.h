#pragma once
// A bounds-checked reader of big-endian numbers over a view of bytes. A read
// that would pass the end fails and records what was being read and at which
// offset; the reader then stays failed and every later read returns 0 or
// nothing. Offsets in errors count from base, the position of the view in the
// enclosing data.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class BigEndianReader {
public:
    explicit BigEndianReader(QByteArrayView data, qsizetype base = 0);

    qsizetype position() const { return m_pos; }
    qsizetype size() const { return m_data.size(); }
    qsizetype remaining() const { return m_data.size() - m_pos; }
    bool ok() const { return m_error.isEmpty(); }
    // "what at offset n"; empty while nothing failed.
    QString error() const { return m_error; }

    // Each read names the field it reads, for the error text.
    quint8 u8(const char* field)
    {
        // Inline for the common case: readers of long files read most bytes one at a time.
        if (m_pos < m_data.size() && ok())
            return static_cast<quint8>(m_data[m_pos++]);
        return static_cast<quint8>(readUnsigned(1, field));
    }
    quint16 u16(const char* field);
    qint16 i16(const char* field);
    qint32 i32(const char* field);
    double f64(const char* field);
    // An unsigned number of width bytes (1 to 8), checked whole before it is read.
    quint64 readUnsigned(int width, const char* field);
    QByteArray bytes(qsizetype count, const char* field);
    // Passes over count bytes without copying them; false (and failed) when
    // fewer are left.
    bool skip(qsizetype count, const char* field)
    {
        if (count < 0 || count > remaining() || !ok())
            return available(count, field); // records why
        m_pos += count;
        return true;
    }
    // Everything from the current position to the end.
    QByteArray rest();
    // The bytes not read yet, left unread (skip() passes over them).
    QByteArrayView ahead() const { return ok() ? m_data.sliced(m_pos) : QByteArrayView(); }

    // Records an inconsistency that the caller found at offset (relative to the view).
    void fail(const QString& what, qsizetype offset);

private:
    bool available(qsizetype count, const char* field);

    QByteArrayView m_data;
    qsizetype m_base;
    qsizetype m_pos = 0;
    QString m_error;
};

/*
 * Calls append to one byte array and return the builder, so a chain reads in stream order; nothing
 * checks that order, which lets a test end a stream in mid-command.
 */
#pragma once
// Builds DVI byte fixtures: opcodes and big-endian parameters, in order.
#include <QByteArray>
#include <initializer_list>

class DviBytes {
public:
    DviBytes& op(int opcode)
    {
        m_bytes.append(char(opcode));
        return *this;
    }
    DviBytes& bytes(std::initializer_list<int> values)
    {
        for (int value : values)
            m_bytes.append(char(value));
        return *this;
    }
    DviBytes& text(const QByteArray& characters)
    {
        m_bytes.append(characters);
        return *this;
    }
    DviBytes& u32(quint32 value)
    {
        // High byte first: 1000 (0x3E8) becomes 00 00 03 E8.
        for (int shift = 24; shift >= 0; shift -= 8)
            m_bytes.append(char((value >> shift) & 0xFF));
        return *this;
    }
    // pre, format 2, TeX's num and den, mag 1000, then the comment.
    DviBytes& pre(const QByteArray& comment)
    {
        op(247).bytes({2}).u32(25400000).u32(473628672).u32(1000);
        // The length goes into one byte, so the comment must stay within 255 bytes.
        return bytes({int(comment.size())}).text(comment);
    }
    DviBytes& bop()
    {
        op(139);
        // Ten zero counters, then -1 as the back pointer, which marks a first page.
        for (int i = 0; i < 11; ++i)
            u32(i == 10 ? 0xFFFFFFFF : 0);
        return *this;
    }
    // fnt_def1 number, with scaled size s and design size d.
    DviBytes& fntDef1(int number, quint32 s, quint32 d, const QByteArray& name,
                      const QByteArray& area = {})
    {
        op(243).bytes({number}).u32(0x12345678).u32(s).u32(d);
        // Both lengths come before the joined text; a reader needs them to split area from name.
        return bytes({int(area.size()), int(name.size())}).text(area + name);
    }
    DviBytes& post()
    {
        op(248);
        // Seven words fill 28 parameter bytes; the last covers two 2-byte fields.
        for (int i = 0; i < 7; ++i)
            u32(0);
        return *this;
    }
    DviBytes& postPost() { return op(249).u32(0).bytes({2, 223, 223, 223, 223}); }

    QByteArray data() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

#pragma once
// The listing of a DVI file: one row per listed opcode with the text that the
// page sets after it, as the DVI lister shows it and saves it. Rows are kept
// compact (a DVI file of a thousand pages gives about a million rows): a few
// bytes each in parallel arrays (opcode, offset, where its text starts in one
// shared buffer), and the font numbers of the few rows that have one beside
// them; the cell texts are made when asked for.
#include <QByteArray>
#include <QString>
#include <string>
#include <utility>
#include <vector>

class DviListing {
public:
    enum class Kind : quint8 {
        Opcode,  // a listed opcode
        Leading, // text set before the first listed opcode (a file that is not DVI)
        Failure, // the last row of a file that ends inside an opcode
    };

    // A row as its parts are asked for.
    struct Row {
        qint64 offset = 0; // of the opcode byte (of the failed opcode for Failure)
        qint32 number = 0; // the font number of fnt and fnt_def
        quint8 opcode = 0;
        Kind kind = Kind::Opcode;
    };

    // The largest file a listing can hold: offsets and text positions are kept
    // in 32 bits (a DVI file's own pointers have 32 bits too).
    static constexpr qint64 kMaxFileSize = 0xFFFFFFFF;

    qsizetype rowCount() const { return qsizetype(m_opcodes.size()); }
    Row row(qsizetype index) const;
    Kind kind(qsizetype index) const
    {
        if (index == 0 && m_leading)
            return Kind::Leading;
        if (index == rowCount() - 1 && !m_failure.isEmpty())
            return Kind::Failure;
        return Kind::Opcode;
    }
    quint8 opcode(qsizetype index) const { return m_opcodes[std::size_t(index)]; }
    qint32 number(qsizetype index) const;
    // The row's text: character codes, one byte each, as the file set them.
    QByteArrayView text(qsizetype index) const;
    // The bytes of text of all rows together.
    qsizetype textSize() const { return qsizetype(m_buffer.size()); }
    // Column 0 the opcode in decimal, 1 its label, 2 the text that follows it.
    // Characters above 127 are taken as Latin-1.
    QString cell(qsizetype index, int column) const;
    // The label of an opcode row; number is its font number.
    static QByteArray label(quint8 opcode, qint32 number);
    // Whether an opcode's label shows a font number (fnt1-fnt4, fnt_def1-fnt_def4).
    static bool labelHasNumber(quint8 opcode);
    // The longest label ("fdef4(-2147483648)") and number, in bytes.
    static constexpr qsizetype kMaxLabel = 20;
    static constexpr qsizetype kMaxNumber = 20;
    // Write the label or the number at out; return the end of what they wrote.
    static char* writeLabel(char* out, quint8 opcode, qint32 number);
    static char* writeNumber(char* out, qint64 number);
    // Why the listing ends early; empty when the file was read to its end or
    // to post_post.
    QString failure() const { return m_failure; }

    // Building, in file order, from data of at most kMaxFileSize bytes: the
    // text that follows belongs to the row added last. reserve() makes room
    // for about that many rows and bytes of text.
    void reserve(qsizetype rows, qsizetype text);
    void addRow(qint64 offset, quint8 opcode)
    {
        keepLeadingText();
        push(offset, opcode);
    }
    // The font number of the row added last; rows without one have 0.
    void setNumber(qint32 number);
    void appendText(char code) { m_buffer.push_back(code); }
    void appendText(QByteArrayView codes)
    {
        m_buffer.append(codes.data(), std::size_t(codes.size()));
    }
    void fail(qint64 offset, quint8 opcode, const QString& reason);
    // Ends the listing: text read before any row gets a row of its own.
    void finish() { keepLeadingText(); }

private:
    static const char* fixedLabel(quint8 opcode);
    void keepLeadingText()
    {
        if (m_opcodes.empty() && !m_buffer.empty())
            keepLeadingRow();
    }
    void keepLeadingRow();
    void push(qint64 offset, quint8 opcode)
    {
        m_opcodes.push_back(opcode);
        m_offsets.push_back(quint32(offset));
        m_textStarts.push_back(quint32(textSize()));
    }

    std::vector<quint8> m_opcodes;
    std::vector<quint32> m_offsets;
    std::vector<quint32> m_textStarts;
    std::vector<std::pair<quint32, qint32>> m_numbers; // row, font number; rows ascending
    bool m_leading = false;                            // row 0 holds text set before any opcode
    std::string m_buffer;
    QString m_failure; // set when the last row is the failure row
};

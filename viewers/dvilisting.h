#pragma once
// The listing of a DVI file: one row per listed opcode with the text that the
// page sets after it, as the DVI lister shows it and saves it. Rows are kept
// compact (a DVI file of a thousand pages gives about a million rows): a row
// holds its opcode, its font number and where its text starts in one shared
// buffer; the cell texts are made when asked for.
#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

class DviListing {
public:
    enum class Kind : quint8 {
        Opcode,  // a listed opcode
        Leading, // text set before the first listed opcode (a file that is not DVI)
        Failure, // the last row of a file that ends inside an opcode
    };

    struct Row {
        qint64 offset = 0;  // of the opcode byte (of the failed opcode for Failure)
        qsizetype text = 0; // where the row's text starts in the buffer
        qint32 number = 0;  // the font number of fnt and fnt_def
        quint8 opcode = 0;
        Kind kind = Kind::Opcode;
    };

    qsizetype rowCount() const { return qsizetype(m_rows.size()); }
    const Row& row(qsizetype index) const { return m_rows[std::size_t(index)]; }
    // The row's text: character codes, one byte each, as the file set them.
    QByteArrayView text(qsizetype index) const;
    // The bytes of text of all rows together.
    qsizetype textSize() const { return qsizetype(m_buffer.size()); }
    // Column 0 the opcode in decimal, 1 its label, 2 the text that follows it.
    // Characters above 127 are taken as Latin-1.
    QString cell(qsizetype index, int column) const;
    // The label of an opcode row; number is its font number.
    static QByteArray label(quint8 opcode, qint32 number);
    // The longest label ("fdef4(-2147483648)") and number, in bytes.
    static constexpr qsizetype kMaxLabel = 20;
    static constexpr qsizetype kMaxNumber = 20;
    // Write the label or the number at out; return the end of what they wrote.
    static char* writeLabel(char* out, quint8 opcode, qint32 number);
    static char* writeNumber(char* out, qint64 number);
    // Why the listing ends early; empty when the file was read to its end or
    // to post_post.
    QString failure() const { return m_failure; }

    // Building, in file order: the text that follows belongs to the row added last.
    // reserve() makes room for about that many rows and bytes of text.
    void reserve(qsizetype rows, qsizetype text);
    void addRow(qint64 offset, quint8 opcode);
    void setNumber(qint32 number) { m_rows.back().number = number; }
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
    void keepLeadingText();

    std::vector<Row> m_rows;
    std::string m_buffer;
    QString m_failure;
};

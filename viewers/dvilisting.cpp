/*
 * Stores a decoded DVI listing in parallel arrays and makes its cell texts on request. Each row
 * records how long the shared text buffer was when it was added, so text appended afterwards is
 * that row's until the next row starts. Font numbers sit apart as pairs sorted by row, which holds
 * because rows are added in file order. A row's kind is not stored but derived from its position,
 * the leading flag and the failure message.
 */
#include "viewers/dvilisting.h"

#include "viewers/dviopcodes.h"

#include <algorithm>
#include <charconv>

using namespace Qt::StringLiterals;

qint32 DviListing::number(qsizetype index) const
{
    const auto at = std::lower_bound(
        m_numbers.cbegin(), m_numbers.cend(), quint32(index),
        [](const std::pair<quint32, qint32>& entry, quint32 row) { return entry.first < row; });
    // lower_bound stops at the first entry at or after the row, so the row must still match: with
    // entries for rows 3 and 8, asking for 5 finds 8 and gives 0.
    return at != m_numbers.cend() && at->first == quint32(index) ? at->second : 0;
}

DviListing::Row DviListing::row(qsizetype index) const
{
    return Row{m_offsets[std::size_t(index)], number(index), opcode(index), kind(index)};
}

QByteArrayView DviListing::text(qsizetype index) const
{
    if (kind(index) == Kind::Failure)
        return {};
    const qsizetype start = m_textStarts[std::size_t(index)];
    // A row's text ends where the next one's starts. Starts 0, 3 and 3 in a buffer of 7 bytes give
    // texts of 3, 0 and 4 bytes.
    const qsizetype end =
        index + 1 < rowCount() ? qsizetype(m_textStarts[std::size_t(index) + 1]) : textSize();
    // A view into the buffer, not a copy: it must not outlive the listing or a later change to its
    // text.
    return QByteArrayView(m_buffer.data() + start, end - start);
}

QString DviListing::cell(qsizetype index, int column) const
{
    const Kind rowKind = kind(index);
    switch (column) {
    case 0:
        return rowKind == Kind::Opcode ? QString::number(opcode(index)) : QString();
    case 1:
        if (rowKind == Kind::Failure)
            return u"cut short"_s;
        return rowKind == Kind::Opcode ? QString::fromLatin1(label(opcode(index), number(index)))
                                       : QString();
    case 2:
        return rowKind == Kind::Failure ? m_failure : QString::fromLatin1(text(index));
    default:
        return {};
    }
}

QByteArray DviListing::label(quint8 opcode, qint32 number)
{
    char text[kMaxLabel];
    return QByteArray(text, writeLabel(text, opcode, number) - text);
}

char* DviListing::writeNumber(char* out, qint64 number)
{
    // to_chars writes no terminating null. The 20 bytes it may use hold the longest qint64, 19
    // digits and a minus sign.
    return std::to_chars(out, out + 20, number).ptr;
}

bool DviListing::labelHasNumber(quint8 opcode)
{
    using namespace Dvi;
    return (opcode >= kFnt1 && opcode <= kFnt4) || (opcode >= kFntDef1 && opcode <= kFntDef4);
}

char* DviListing::writeLabel(char* out, quint8 opcode, qint32 number)
{
    using namespace Dvi;
    const auto text = [&out](const char* prefix) {
        for (; *prefix; ++prefix)
            *out++ = *prefix;
    };
    // prefix + the opcode's place in its group, counted from first.
    const auto numbered = [&](const char* prefix, int first) {
        text(prefix);
        out = writeNumber(out, opcode - first);
    };
    if (opcode >= kFntNum0 && opcode <= kFntNum63) {
        numbered("usefnt(", kFntNum0);
        text(")");
    } else if (opcode >= kFnt1 && opcode <= kFnt4) {
        // The base is one below the group's first opcode, so counting starts at 1: opcode 235 with
        // font 70 gives "usefnt1(70)".
        numbered("usefnt", kFnt1 - 1);
        text("(");
        out = writeNumber(out, number);
        text(")");
    } else if (opcode >= kFntDef1 && opcode <= kFntDef4) {
        numbered("fdef", kFntDef1 - 1);
        text("(");
        out = writeNumber(out, number);
        text(")");
    } else if (opcode >= kXxx1 && opcode <= kXxx4) {
        numbered("xxx", kXxx1 - 1);
    } else if (opcode >= kRight1 && opcode <= kRight4) {
        text("mvrt");
    } else if (opcode >= kW0 && opcode < kX0) {
        numbered("w", kW0);
    } else if (opcode >= kX0 && opcode < kDown1) {
        numbered("x", kX0);
    } else if (opcode >= kDown1 && opcode <= kDown4) {
        numbered("dn", kDown1 - 1);
    } else if (opcode >= kY0 && opcode < kZ0) {
        numbered("y", kY0);
    } else if (opcode >= kZ0 && opcode < kFntNum0) {
        numbered("z", kZ0);
    } else {
        text(fixedLabel(opcode));
    }
    return out;
}

const char* DviListing::fixedLabel(quint8 opcode)
{
    // put_rule reads "set_rule" too; set1-set4, put1-put4 and the undefined
    // opcodes have no label.
    if (opcode == Dvi::kPutRule)
        return "set_rule";
    const char* plain = Dvi::plainName(opcode);
    // An empty string instead of null, because writeLabel() reads the result up to its terminating
    // null.
    return plain ? plain : "";
}

void DviListing::reserve(qsizetype rows, qsizetype text)
{
    m_opcodes.reserve(std::size_t(rows));
    m_offsets.reserve(std::size_t(rows));
    m_textStarts.reserve(std::size_t(rows));
    m_buffer.reserve(std::size_t(text));
}

void DviListing::keepLeadingRow()
{
    // Its text is all text so far, from the buffer's start.
    m_opcodes.push_back(0);
    // Opcode 0 and offset 0 only fill the arrays, which must stay equally long; cell() leaves the
    // first two columns of this row blank.
    m_offsets.push_back(0);
    m_textStarts.push_back(0);
    m_leading = true;
}

void DviListing::setNumber(qint32 number)
{
    // Zero is not stored, since number() gives 0 for a row without an entry. A row must have been
    // added before.
    if (number != 0)
        m_numbers.emplace_back(quint32(rowCount() - 1), number);
}

void DviListing::fail(qint64 offset, quint8 opcode, const QString& reason)
{
    // Has to come before push(): once a row exists, text read before it could no longer get a row
    // of its own.
    keepLeadingText();
    push(offset, opcode);
    // A message that is not empty makes kind() take the last row for the failure, so no row may be
    // added after this.
    m_failure = u"%1 at offset %2 is cut short: %3"_s.arg(QLatin1String(Dvi::name(opcode)))
                    .arg(offset)
                    .arg(reason);
}

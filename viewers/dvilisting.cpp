#include "viewers/dvilisting.h"

#include "viewers/dviopcodes.h"

#include <charconv>

QByteArrayView DviListing::text(qsizetype index) const
{
    const Row& r = row(index);
    if (r.kind == Kind::Failure)
        return {};
    const qsizetype end = index + 1 < rowCount() ? row(index + 1).text : m_buffer.size();
    return QByteArrayView(m_buffer).sliced(r.text, end - r.text);
}

QString DviListing::cell(qsizetype index, int column) const
{
    const Row& r = row(index);
    switch (column) {
    case 0:
        return r.kind == Kind::Opcode ? QString::number(r.opcode) : QString();
    case 1:
        if (r.kind == Kind::Failure)
            return QStringLiteral("cut short");
        return r.kind == Kind::Opcode ? QString::fromLatin1(label(r.opcode, r.number)) : QString();
    case 2:
        return r.kind == Kind::Failure ? m_failure : QString::fromLatin1(text(index));
    default:
        return {};
    }
}

QByteArray DviListing::label(quint8 opcode, qint64 number)
{
    QByteArray out;
    appendLabel(out, opcode, number);
    return out;
}

void DviListing::appendNumber(QByteArray& out, qint64 number)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end - digits);
}

void DviListing::appendLabel(QByteArray& out, quint8 opcode, qint64 number)
{
    using namespace Dvi;
    // "prefix" + the opcode's place in its group, counted from first.
    const auto numbered = [&out, opcode](const char* prefix, int first) {
        out.append(prefix);
        appendNumber(out, opcode - first);
    };
    if (opcode >= kFntNum0 && opcode <= kFntNum63) {
        numbered("usefnt(", kFntNum0);
        out.append(')');
    } else if (opcode >= kFnt1 && opcode <= kFnt4) {
        numbered("usefnt", kFnt1 - 1);
        out.append('(');
        appendNumber(out, number);
        out.append(')');
    } else if (opcode >= kFntDef1 && opcode <= kFntDef4) {
        numbered("fdef", kFntDef1 - 1);
        out.append('(');
        appendNumber(out, number);
        out.append(')');
    } else if (opcode >= kXxx1 && opcode <= kXxx4) {
        numbered("xxx", kXxx1 - 1);
    } else if (opcode >= kRight1 && opcode <= kRight4) {
        out.append("mvrt");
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
        out.append(fixedLabel(opcode));
    }
}

const char* DviListing::fixedLabel(quint8 opcode)
{
    using namespace Dvi;
    switch (opcode) {
    case kSetRule:
    case kPutRule:
        return "set_rule";
    case kBop:
        return "bop";
    case kEop:
        return "eop";
    case kPush:
        return "push";
    case kPop:
        return "pop";
    case kPre:
        return "pre";
    case kPost:
        return "post";
    case kPostPost:
        return "post_post";
    default:
        return ""; // set1-set4, put1-put4 and the undefined opcodes
    }
}

void DviListing::keepLeadingText()
{
    if (m_rows.empty() && !m_buffer.isEmpty())
        m_rows.push_back(Row{0, 0, 0, 0, Kind::Leading});
}

void DviListing::addRow(qint64 offset, quint8 opcode)
{
    keepLeadingText();
    m_rows.push_back(Row{offset, 0, m_buffer.size(), opcode, Kind::Opcode});
}

void DviListing::fail(qint64 offset, quint8 opcode, const QString& reason)
{
    keepLeadingText();
    m_rows.push_back(Row{offset, 0, m_buffer.size(), opcode, Kind::Failure});
    m_failure = QStringLiteral("%1 at offset %2 is cut short: %3")
                    .arg(QLatin1String(Dvi::name(opcode)))
                    .arg(offset)
                    .arg(reason);
}

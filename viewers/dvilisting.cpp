#include "viewers/dvilisting.h"

#include "viewers/dviopcodes.h"

#include <charconv>

using namespace Qt::StringLiterals;

QByteArrayView DviListing::text(qsizetype index) const
{
    const Row& r = row(index);
    if (r.kind == Kind::Failure)
        return {};
    const qsizetype end = index + 1 < rowCount() ? row(index + 1).text : textSize();
    return QByteArrayView(m_buffer.data() + r.text, end - r.text);
}

QString DviListing::cell(qsizetype index, int column) const
{
    const Row& r = row(index);
    switch (column) {
    case 0:
        return r.kind == Kind::Opcode ? QString::number(r.opcode) : QString();
    case 1:
        if (r.kind == Kind::Failure)
            return u"cut short"_s;
        return r.kind == Kind::Opcode ? QString::fromLatin1(label(r.opcode, r.number)) : QString();
    case 2:
        return r.kind == Kind::Failure ? m_failure : QString::fromLatin1(text(index));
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
    return std::to_chars(out, out + 20, number).ptr;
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
    return plain ? plain : "";
}

void DviListing::reserve(qsizetype rows, qsizetype text)
{
    m_rows.reserve(std::size_t(rows));
    m_buffer.reserve(std::size_t(text));
}

void DviListing::keepLeadingText()
{
    if (m_rows.empty() && !m_buffer.empty())
        m_rows.push_back(Row{0, 0, 0, 0, Kind::Leading});
}

void DviListing::addRow(qint64 offset, quint8 opcode)
{
    keepLeadingText();
    m_rows.push_back(Row{offset, textSize(), 0, opcode, Kind::Opcode});
}

void DviListing::fail(qint64 offset, quint8 opcode, const QString& reason)
{
    keepLeadingText();
    m_rows.push_back(Row{offset, textSize(), 0, opcode, Kind::Failure});
    m_failure = u"%1 at offset %2 is cut short: %3"_s.arg(QLatin1String(Dvi::name(opcode)))
                    .arg(offset)
                    .arg(reason);
}

#include "viewers/dvilistingfile.h"

namespace DviListingFile {

namespace {

// Character codes taken as Latin-1, written as UTF-8.
void appendLatin1(QByteArray& out, QByteArrayView codes)
{
    for (const char c : codes) {
        const auto code = static_cast<quint8>(c);
        if (code < 0x80) {
            out.append(c);
        } else {
            out.append(char(0xC0 | (code >> 6)));
            out.append(char(0x80 | (code & 0x3F)));
        }
    }
}

} // namespace

QString nameFor(const QString& dviName)
{
    const QString listing = dviName.left(qMax(0, dviName.size() - 3)) + QStringLiteral("sav");
    return listing == dviName ? dviName + QStringLiteral(".sav") : listing;
}

QByteArray contents(const DviListing& listing)
{
    QByteArray out;
    out.reserve(listing.rowCount() * 16);
    for (qsizetype i = 0; i < listing.rowCount(); ++i) {
        const DviListing::Row& row = listing.row(i);
        switch (row.kind) {
        case DviListing::Kind::Opcode:
            DviListing::appendNumber(out, row.opcode);
            out.append('\t');
            DviListing::appendLabel(out, row.opcode, row.number);
            out.append('\t');
            appendLatin1(out, listing.text(i));
            break;
        case DviListing::Kind::Leading:
            out.append("\t\t");
            appendLatin1(out, listing.text(i));
            break;
        case DviListing::Kind::Failure:
            out.append('\t').append(listing.cell(i, 1).toUtf8()).append('\t');
            out.append(listing.cell(i, 2).toUtf8());
            break;
        }
        out.append('\n');
    }
    return out;
}

} // namespace DviListingFile

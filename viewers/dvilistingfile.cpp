#include "viewers/dvilistingfile.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace DviListingFile {

namespace {

// Character codes taken as Latin-1, written as UTF-8: two bytes at most each.
char* writeLatin1(char* out, QByteArrayView codes)
{
    for (const char c : codes) {
        const auto code = static_cast<quint8>(c);
        if (code < 0x80) {
            *out++ = c;
        } else {
            *out++ = char(0xC0 | (code >> 6));
            *out++ = char(0x80 | (code & 0x3F));
        }
    }
    return out;
}

char* writeBytes(char* out, const QByteArray& bytes)
{
    return std::copy(bytes.cbegin(), bytes.cend(), out);
}

} // namespace

QString nameFor(const QString& dviName)
{
    const QString listing = dviName.left(qMax(0, dviName.size() - 3)) + u"sav"_s;
    return listing == dviName ? dviName + u".sav"_s : listing;
}

QByteArray contents(const DviListing& listing)
{
    // One pass into room for the longest cells, cut to what was written.
    constexpr qsizetype kRowBytes = DviListing::kMaxNumber + DviListing::kMaxLabel + 3;
    QByteArray failure;
    if (!listing.failure().isEmpty())
        failure =
            listing.cell(listing.rowCount() - 1, 1).toUtf8() + '\t' + listing.failure().toUtf8();
    QByteArray out(listing.rowCount() * kRowBytes + listing.textSize() * 2 + failure.size(),
                   Qt::Uninitialized);
    char* at = out.data();
    for (qsizetype i = 0; i < listing.rowCount(); ++i) {
        const DviListing::Row& row = listing.row(i);
        switch (row.kind) {
        case DviListing::Kind::Opcode:
            at = DviListing::writeNumber(at, row.opcode);
            *at++ = '\t';
            at = DviListing::writeLabel(at, row.opcode, row.number);
            *at++ = '\t';
            at = writeLatin1(at, listing.text(i));
            break;
        case DviListing::Kind::Leading:
            *at++ = '\t';
            *at++ = '\t';
            at = writeLatin1(at, listing.text(i));
            break;
        case DviListing::Kind::Failure:
            *at++ = '\t';
            at = writeBytes(at, failure);
            break;
        }
        *at++ = '\n';
    }
    out.truncate(at - out.data());
    return out;
}

} // namespace DviListingFile

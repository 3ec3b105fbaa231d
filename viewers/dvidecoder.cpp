#include "viewers/dvidecoder.h"

#include "core/bigendianreader.h"
#include "viewers/dviopcodes.h"

#include <QFile>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace DviDecoder {

namespace {

using namespace Dvi;

// An unsigned big-endian number of width bytes (1 to 4).
quint32 readUnsigned(BigEndianReader& in, int width, const char* field)
{
    return quint32(in.readUnsigned(width, field));
}

// A font number of width bytes: four-byte numbers may be negative.
qint32 readFontNumber(BigEndianReader& in, int width)
{
    return qint32(readUnsigned(in, width, "font number"));
}

// A font's magnification, 1000 × scaled / design rounded to the nearest
// whole number, in dvitype's own arithmetic: floating point, through its
// conversion of TeX's DVI units to pixels at 300 dpi. That factor cancels out
// but decides the side to which a value that ends in .5 falls: 1562.5 (cmss8
// at 12.5pt) becomes 1562, 1087.5 (cmr10 at 10.875pt) 1088.
quint64 magnification(quint64 scaled, quint64 design)
{
    if (design == 0)
        return 0;
    constexpr double kNumerator = 25400000.0; // TeX's num and den
    constexpr double kDenominator = 473628672.0;
    constexpr double kResolution = 300.0;
    const double conversion = (kNumerator / 254000.0) * (kResolution / kDenominator);
    const double exact = (1000.0 * conversion * double(scaled)) / (conversion * double(design));
    return quint64(std::floor(exact + 0.5));
}

// fnt_def1 to fnt_def4: the font's name and "*" with its magnification go
// into the text; the area is skipped. Returns the font number.
qint32 readFontDefinition(BigEndianReader& in, int width, DviListing& listing)
{
    const qint32 number = readFontNumber(in, width);
    in.skip(4, "checksum");                                    // c[4]
    const quint64 scaled = readUnsigned(in, 4, "scaled size"); // s[4]
    const quint64 design = readUnsigned(in, 4, "design size"); // d[4]
    const int areaLength = in.u8("area length");               // a[1]
    const int nameLength = in.u8("name length");               // l[1]
    in.skip(areaLength, "area");
    const QByteArray name = in.bytes(nameLength, "font name"); // n[a+l]
    if (in.ok()) {
        listing.appendText(name);
        listing.appendText("*" + QByteArray::number(magnification(scaled, design)));
    }
    return number;
}

// Reads the parameters of opcode (128 or above, not nop) and adds to the text
// what they set. Returns the font number of fnt and fnt_def, else 0.
qint32 readParameters(BigEndianReader& in, quint8 opcode, DviListing& listing)
{
    // set1-set4 and put1-put4: one character code of 1 to 4 bytes, shown as
    // dvitype shows it, by its low byte.
    const bool set = opcode < kSetRule;
    if (set || (opcode >= kPut1 && opcode < kPutRule)) {
        // c[k], big-endian: its low byte is the last.
        const quint32 code = readUnsigned(in, opcode - (set ? kSet1 : kPut1) + 1, "character");
        if (in.ok())
            listing.appendText(char(code & 0xFF));
        return 0;
    }
    if (opcode >= kRight1 && opcode <= kRight4)
        in.skip(opcode - kRight1 + 1, "distance");
    else if (opcode >= kW0 && opcode < kX0)
        in.skip(opcode - kW0, "distance");
    else if (opcode >= kX0 && opcode < kDown1)
        in.skip(opcode - kX0, "distance");
    else if (opcode >= kDown1 && opcode <= kDown4)
        in.skip(opcode - kDown1 + 1, "distance");
    else if (opcode >= kY0 && opcode < kZ0)
        in.skip(opcode - kY0, "distance");
    else if (opcode >= kZ0 && opcode < kFntNum0)
        in.skip(opcode - kZ0, "distance");
    else if (opcode >= kFnt1 && opcode <= kFnt4)
        return readFontNumber(in, opcode - kFnt1 + 1);
    else if (opcode >= kXxx1 && opcode <= kXxx4) {
        const quint32 length = readUnsigned(in, opcode - kXxx1 + 1, "special length");
        in.skip(qsizetype(length), "special text"); // checked against what is left
    } else if (opcode >= kFntDef1 && opcode <= kFntDef4)
        return readFontDefinition(in, opcode - kFntDef1 + 1, listing);
    else if (opcode == kSetRule || opcode == kPutRule)
        in.skip(8, "rule size"); // a[4] b[4]
    else if (opcode == kBop)
        in.skip(44, "page numbers"); // c0[4]..c9[4] p[4]
    else if (opcode == kPre)
        in.skip(14, "preamble"); // i[1] num[4] den[4] mag[4] k[1]; the comment is read as opcodes
    else if (opcode == kPost)
        in.skip(28, "postamble"); // p[4] num[4] den[4] mag[4] l[4] u[4] s[2] t[2]
    return 0;
}

} // namespace

DviListing decode(QByteArrayView data, bool fontChangesOnly)
{
    Q_ASSERT(data.size() <= DviListing::kMaxFileSize);
    DviListing listing;
    // A page's opcodes and characters take about four bytes a row, and a
    // character is a byte of text: room for those saves regrowing.
    constexpr qsizetype kBytesPerRow = 4;
    constexpr qsizetype kBytesPerFontChange = 64;
    listing.reserve(data.size() / (fontChangesOnly ? kBytesPerFontChange : kBytesPerRow),
                    data.size() / 2);
    BigEndianReader in(data);
    while (in.remaining() > 0) {
        // set_char_0 to set_char_127: a run of them is the text it sets, as it stands.
        const QByteArrayView ahead = in.ahead();
        const qsizetype run =
            std::find_if(ahead.begin(), ahead.end(), [](char c) { return quint8(c) >= kSet1; }) -
            ahead.begin();
        if (run > 0) {
            listing.appendText(ahead.first(run));
            in.skip(run, "characters");
            continue;
        }
        const qsizetype offset = in.position();
        const quint8 opcode = in.u8("opcode");
        if (opcode == kNop)
            continue;
        const bool listed = !fontChangesOnly || isFontChange(opcode);
        if (listed)
            listing.addRow(offset, opcode);
        const qint32 number = readParameters(in, opcode, listing);
        if (!in.ok()) {
            listing.fail(offset, opcode, in.error());
            break;
        }
        if (listed)
            listing.setNumber(number);
        if (opcode == kPostPost)
            break;
    }
    listing.finish();
    return listing;
}

bool decodeFile(const QString& path, bool fontChangesOnly, DviListing& listing, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const qint64 size = file.size();
    if (size > DviListing::kMaxFileSize) {
        *error = u"the file is 4 GB or larger, which no DVI file is"_s;
        return false;
    }
    if (size == 0) {
        listing = DviListing();
        return true;
    }
    // Mapped, so that a large file is not copied first; read when it cannot be.
    if (const uchar* mapped = file.map(0, size)) {
        listing = decode(QByteArrayView(mapped, size), fontChangesOnly);
        file.unmap(const_cast<uchar*>(mapped));
        return true;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    listing = decode(bytes, fontChangesOnly);
    return true;
}

} // namespace DviDecoder

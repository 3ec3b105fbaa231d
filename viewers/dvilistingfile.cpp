#include "viewers/dvilistingfile.h"

#include "platform/workfolder.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace DviListingFile {

namespace {

// The start of an opcode row's line, "opcode<tab>label<tab>", for every
// opcode whose label shows no font number: made once, copied per row.
struct LineStart {
    char text[DviListing::kMaxNumber + DviListing::kMaxLabel + 2];
    quint8 size;
};

const std::array<LineStart, 256>& lineStarts()
{
    static const std::array<LineStart, 256> starts = [] {
        std::array<LineStart, 256> table{};
        for (int opcode = 0; opcode < 256; ++opcode) {
            LineStart& start = table[std::size_t(opcode)];
            char* at = DviListing::writeNumber(start.text, opcode);
            *at++ = '\t';
            at = DviListing::writeLabel(at, quint8(opcode), 0);
            *at++ = '\t';
            start.size = quint8(at - start.text);
        }
        return table;
    }();
    return starts;
}

// Collects the lines in a block of memory and writes it to the device when
// it is full, so that a listing of any size needs no more memory than that.
class BlockWriter {
public:
    static constexpr qsizetype kBlockSize = 256 * 1024;
    // The most that one reserve() may ask for.
    static constexpr qsizetype kMaxPiece = kBlockSize / 2;

    explicit BlockWriter(QIODevice& device)
        : m_device(device), m_block(kBlockSize, Qt::Uninitialized)
    {
        m_at = m_block.data();
    }

    // Room for count bytes (at most kMaxPiece) at the returned place;
    // done() says where what was written there ends.
    char* reserve(qsizetype count)
    {
        if (m_block.data() + m_block.size() - m_at < count)
            flush();
        return m_at;
    }
    void done(char* end) { m_at = end; }

    void put(char c)
    {
        char* at = reserve(1);
        *at = c;
        done(at + 1);
    }

    void append(QByteArrayView bytes)
    {
        for (qsizetype from = 0; from < bytes.size(); from += kMaxPiece) {
            const QByteArrayView piece =
                bytes.sliced(from, std::min(kMaxPiece, bytes.size() - from));
            done(std::copy(piece.begin(), piece.end(), reserve(piece.size())));
        }
    }

    // Character codes taken as Latin-1, written as UTF-8: two bytes at most each.
    void appendLatin1(QByteArrayView codes)
    {
        for (qsizetype from = 0; from < codes.size(); from += kMaxPiece / 2) {
            const QByteArrayView piece =
                codes.sliced(from, std::min(kMaxPiece / 2, codes.size() - from));
            char* out = reserve(2 * piece.size());
            for (const char c : piece) {
                const auto code = static_cast<quint8>(c);
                if (code < 0x80) {
                    *out++ = c;
                } else {
                    *out++ = char(0xC0 | (code >> 6));
                    *out++ = char(0x80 | (code & 0x3F));
                }
            }
            done(out);
        }
    }

    // Writes what the block holds; false once any write failed.
    bool flush()
    {
        const qsizetype size = m_at - m_block.data();
        if (m_ok && size > 0)
            m_ok = m_device.write(m_block.constData(), size) == size;
        m_at = m_block.data();
        return m_ok;
    }

private:
    QIODevice& m_device;
    QByteArray m_block;
    char* m_at = nullptr;
    bool m_ok = true;
};

} // namespace

QString nameFor(const QString& dviName)
{
    const QString listing = dviName.left(qMax(0, dviName.size() - 3)) + u"sav"_s;
    return listing == dviName ? dviName + u".sav"_s : listing;
}

bool write(const DviListing& listing, QIODevice& device)
{
    const std::array<LineStart, 256>& starts = lineStarts();
    BlockWriter out(device);
    for (qsizetype i = 0; i < listing.rowCount(); ++i) {
        switch (listing.kind(i)) {
        case DviListing::Kind::Opcode: {
            const quint8 opcode = listing.opcode(i);
            if (DviListing::labelHasNumber(opcode)) {
                char* at = out.reserve(sizeof(LineStart::text));
                at = DviListing::writeNumber(at, opcode);
                *at++ = '\t';
                at = DviListing::writeLabel(at, opcode, listing.number(i));
                *at++ = '\t';
                out.done(at);
            } else {
                // Copied at its full fixed size, which compiles to a few moves.
                const LineStart& start = starts[opcode];
                char* at = out.reserve(sizeof(start.text));
                std::memcpy(at, start.text, sizeof(start.text));
                out.done(at + start.size);
            }
            out.appendLatin1(listing.text(i));
            break;
        }
        case DviListing::Kind::Leading:
            out.append("\t\t");
            out.appendLatin1(listing.text(i));
            break;
        case DviListing::Kind::Failure:
            out.append((u'\t' + listing.cell(i, 1) + u'\t' + listing.failure()).toUtf8());
            break;
        }
        out.put('\n');
    }
    return out.flush();
}

QString save(const DviListing& listing, const QString& folder, const QString& name)
{
    QString refusal;
    const Platform::WorkFolder target = Platform::jobParent(folder, &refusal);
    if (target.isNull())
        return !refusal.isEmpty() ? refusal
                                  : u"Could not save %1: %2 is no folder."_s.arg(name, folder);
    if (!Platform::writeRecordedJobFile(
            target, name, [&listing](QIODevice& file) { return write(listing, file); }, &refusal))
        return refusal;
    return {};
}

} // namespace DviListingFile

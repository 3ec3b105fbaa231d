#include "maps/hitsection.h"

#include "platform/pagemapping.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <string_view>
#include <thread>
#include <vector>

namespace Module1 {

namespace {

using namespace std::string_view_literals;

// The least a thread of its own writes: fewer characters cost less than
// starting it.
constexpr qsizetype kCharsPerThread = qsizetype(1) << 20;
// The most lines of a block, the least that a thread writes.
constexpr std::size_t kLinesPerBlock = 1024;

constexpr std::u16string_view kAfterColon = u":\r  "sv;

// What a layout writes for the characters it lays out.
struct Layout {
    std::u16string_view opening;
    std::u16string_view lineEnd; // for a line feed
    bool breaksAtColons;

    static Layout of(HitLayout layout)
    {
        if (layout == HitLayout::Indented)
            return {u"  "sv, u"\r  "sv, false};
        return {u"\r"sv, u"\r"sv, true};
    }

    // The characters that text of length characters, with colons and line
    // feeds among them, is laid out in.
    qsizetype chars(qsizetype length, qsizetype colons, qsizetype lineFeeds) const
    {
        return length + (breaksAtColons ? 3 * colons : 0) +
               qsizetype(lineEnd.size() - 1) * lineFeeds;
    }
};

char16_t* put(char16_t* out, std::u16string_view text)
{
    return std::copy(text.begin(), text.end(), out);
}

// Writes text laid out; returns the end.
char16_t* put(char16_t* out, QStringView text, const Layout& layout)
{
    for (const QChar c : text) {
        if (c == u'\n')
            out = put(out, layout.lineEnd);
        else if (c == u':' && layout.breaksAtColons)
            out = put(out, kAfterColon);
        else
            *out++ = c.unicode();
    }
    return out;
}

// Writes a line of ASCII bytes, which holds no line feed, laid out; returns
// the end.
char16_t* put(char16_t* out, QByteArrayView line, const Layout& layout)
{
    const char* from = line.begin();
    while (from < line.end()) {
        const void* colon = layout.breaksAtColons
                                ? std::memchr(from, ':', std::size_t(line.end() - from))
                                : nullptr;
        const char* to = colon ? static_cast<const char*>(colon) : line.end();
        out = std::transform(from, to, out, [](char c) { return char16_t(uchar(c)); });
        if (!colon)
            break;
        out = put(out, kAfterColon);
        from = to + 1;
    }
    return out;
}

qsizetype laidOutChars(QStringView text, const Layout& layout)
{
    return layout.chars(text.size(), text.count(u':'), text.count(u'\n'));
}

// The hit lines in the order of the report, as blocks that a thread writes
// whole: some lines of a file found here, or lines given as text (grep's).
class Blocks {
public:
    explicit Blocks(const Layout& layout) : m_layout(layout) {}

    void add(const FoundHits& hits)
    {
        for (const HitPiece& piece : hits.pieces) {
            // A path is laid out once for all its lines.
            if (piece.byGrep) {
                addText(piece.text);
                continue;
            }
            QString& laidOut =
                m_texts.emplace_back(laidOutChars(piece.prefix, m_layout), Qt::Uninitialized);
            put(reinterpret_cast<char16_t*>(laidOut.data()), piece.prefix, m_layout);
            for (std::size_t from = 0; from < piece.lines.size(); from += kLinesPerBlock)
                addLines(piece, laidOut, from, std::min(from + kLinesPerBlock, piece.lines.size()));
        }
    }

    void addText(QStringView lines)
    {
        m_blocks.push_back({.text = lines, .at = m_chars});
        m_chars += laidOutChars(lines, m_layout);
    }

    qsizetype chars() const { return m_chars; }

    // Writes the blocks that begin in [from, to) of the characters, each at its
    // place from out on.
    void write(char16_t* out, qsizetype from, qsizetype to) const
    {
        for (const Block& block : m_blocks) {
            if (block.at >= from && block.at < to)
                write(out + block.at, block);
        }
    }

private:
    struct Block {
        const HitPiece* piece = nullptr; // lines found here; else text
        QStringView text;                // grep's lines, or the laid out prefix
        std::size_t from = 0;
        std::size_t to = 0;
        qsizetype at = 0; // the first character's place
    };

    void addLines(const HitPiece& piece, QStringView prefix, std::size_t from, std::size_t to)
    {
        m_blocks.push_back({&piece, prefix, from, to, m_chars});
        for (std::size_t i = from; i < to; ++i) {
            const LineSpan& line = piece.lines[i];
            // The line with its line feed.
            m_chars += prefix.size() + m_layout.chars(line.end - line.begin + 1, line.colons, 1);
        }
    }

    void write(char16_t* out, const Block& block) const
    {
        if (!block.piece) {
            put(out, block.text, m_layout);
            return;
        }
        const std::u16string_view prefix(reinterpret_cast<const char16_t*>(block.text.utf16()),
                                         std::size_t(block.text.size()));
        const QByteArrayView bytes(block.piece->bytes);
        for (std::size_t i = block.from; i < block.to; ++i) {
            const LineSpan& line = block.piece->lines[i];
            out = put(out, prefix);
            out = put(out, bytes.sliced(line.begin, line.end - line.begin), m_layout);
            out = put(out, m_layout.lineEnd);
        }
    }

    const Layout& m_layout;
    // The texts that blocks view: a QString's characters stay where they are
    // when it moves.
    std::vector<QString> m_texts;
    std::vector<Block> m_blocks;
    qsizetype m_chars = 0;
};

// Makes room in report for needed characters in all. A report too small
// grows into a buffer whose pages are mapped before anything is copied into
// it, with half as much room again for the sections to come, whose pages are
// mapped only once they are written.
void makeRoom(QString& report, qsizetype needed)
{
    if (needed <= report.capacity())
        return;
    QString grown;
    grown.reserve(needed + needed / 2);
    Platform::mapPagesForWriting(grown.data(), std::size_t(needed) * sizeof(QChar));
    grown += report;
    report = std::move(grown);
}

// Writes the blocks at out, a few threads side by side for many characters.
void writeSideBySide(const Blocks& blocks, char16_t* out)
{
    const qsizetype threads =
        std::clamp(blocks.chars() / kCharsPerThread, qsizetype(1),
                   qsizetype(std::max(1u, std::thread::hardware_concurrency())));
    const auto partStart = [&](qsizetype part) { return blocks.chars() * part / threads; };
    std::vector<std::future<void>> others;
    for (qsizetype part = 1; part < threads; ++part)
        others.push_back(std::async(std::launch::async, [&, part] {
            blocks.write(out, partStart(part), partStart(part + 1));
        }));
    blocks.write(out, partStart(0), partStart(1));
    for (std::future<void>& other : others)
        other.get();
}

// Lays out the section of blocks at the end of report; false, the report as
// it was, when there was nothing but white space.
bool appendBlocks(QString& report, const Blocks& blocks, const Layout& layout, qsizetype more)
{
    if (blocks.chars() == 0)
        return false;
    const qsizetype start = report.size();
    const qsizetype body = start + qsizetype(layout.opening.size());
    // The section's last line end comes after the blocks.
    makeRoom(report, body + blocks.chars() + 1 + more);
    report.resize(body + blocks.chars() + 1);
    char16_t* const chars = reinterpret_cast<char16_t*>(report.data());
    put(chars + start, layout.opening);
    writeSideBySide(blocks, chars + body);
    // White space at both ends of the hits is left out. Their white space is
    // laid out as white space, anything else begins with what it was; only a
    // colon at the end loses the line end and blanks laid out after it.
    const auto isSpace = [](char16_t c) { return QChar(c).isSpace(); };
    char16_t* end = chars + body + blocks.chars();
    while (end > chars + body && isSpace(end[-1]))
        --end;
    if (end == chars + body) {
        report.truncate(start);
        return false;
    }
    if (end[-1] == u':' && layout.breaksAtColons)
        end = put(end, kAfterColon.substr(1));
    const char16_t* first = std::find_if_not(chars + body, end, isSpace);
    if (first > chars + body)
        end = std::copy(first, static_cast<const char16_t*>(end), chars + body);
    *end++ = u'\r';
    report.truncate(end - chars);
    return true;
}

} // namespace

bool appendHitSection(QString& report, const FoundHits& hits, HitLayout layout, qsizetype more)
{
    const Layout laidOut = Layout::of(layout);
    Blocks blocks(laidOut);
    blocks.add(hits);
    return appendBlocks(report, blocks, laidOut, more);
}

bool appendHitSection(QString& report, QStringView lines, HitLayout layout)
{
    const Layout laidOut = Layout::of(layout);
    Blocks blocks(laidOut);
    blocks.addText(lines);
    return appendBlocks(report, blocks, laidOut, 0);
}

} // namespace Module1

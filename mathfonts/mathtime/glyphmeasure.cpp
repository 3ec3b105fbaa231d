#include "mathfonts/mathtime/glyphmeasure.h"

#include "core/bigendianreader.h"
#include "fontnames/afmmetrics.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace MathTime {

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";

int rowOfCode(int code, bool bold)
{
    if (code >= 65 && code <= 90)
        return bold ? code - 11 : code - 65;
    return bold ? code - 17 : code - 71;
}

// 1000 x the number after key in block up to its ")", rounded; nullopt
// without key.
std::optional<int> thousandths(const QString& block, const QString& key)
{
    const qsizetype at = block.indexOf(key);
    if (at < 0)
        return std::nullopt;
    const QString value = block.mid(at + key.size()).section(u')', 0, 0);
    return int(std::lround(1000 * Module1::leadingNumber(value).value_or(0.0)));
}

} // namespace

std::optional<QSize> pngSize(const QByteArray& png, QString* error)
{
    BigEndianReader reader(png);
    const QByteArray signature = reader.bytes(8, "PNG signature");
    reader.i32("IHDR length");
    const QByteArray type = reader.bytes(4, "IHDR chunk type");
    const qint32 width = reader.i32("IHDR width");
    const qint32 height = reader.i32("IHDR height");
    if (reader.ok() && signature != QByteArray(kSignature, 8))
        reader.fail(u"no PNG signature"_s, 0);
    else if (reader.ok() && type != "IHDR")
        reader.fail(u"no IHDR chunk"_s, 12);
    else if (reader.ok() && (width <= 0 || height <= 0))
        reader.fail(u"an empty picture"_s, 16);
    if (!reader.ok()) {
        *error = reader.error();
        return std::nullopt;
    }
    return QSize(width, height);
}

std::optional<QByteArray> pictureListing(const QString& folder, QString* error)
{
    static const QRegularExpression name(u"^glt[0-9]+\\.png$"_s);
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.removeIf([](const QString& n) { return !name.match(n).hasMatch(); });
    std::sort(names.begin(), names.end()); // the shell's order in the C locale
    QByteArray listing;
    for (const QString& file : std::as_const(names)) {
        QFile png(QDir(folder).filePath(file));
        QString problem = u"cannot be read"_s;
        const std::optional<QSize> size =
            png.open(QIODevice::ReadOnly) ? pngSize(png.read(64), &problem) : std::nullopt;
        if (!size) {
            *error = png.fileName() + u": "_s + problem;
            return std::nullopt;
        }
        listing += file.toUtf8() + ": PNG image data, " + QByteArray::number(size->width()) +
                   " x " + QByteArray::number(size->height()) + '\n';
    }
    return listing;
}

std::array<int, kMeasuringPages> pageWidths(const QStringList& listingLines)
{
    std::array<int, kMeasuringPages> widths{};
    for (const QString& line : listingLines) {
        if (line.isEmpty())
            continue;
        const QString rest = line.mid(3);
        const int page = Module1::leadingInteger(rest.section(u'.', 0, 0));
        const QString beforeSize = rest.section(u" x "_s, 0, 0);
        const int width = Module1::leadingInteger(beforeSize.section(u' ', -1));
        if (page >= 1 && page <= kMeasuringPages)
            widths[std::size_t(page - 1)] = width;
    }
    return widths;
}

bool readVplMetrics(const QString& vpl, bool bold, GlyphMetrics& metrics)
{
    const QStringList pieces = vpl.split(u"(CHARACTER D 65 "_s);
    if (pieces.size() != 2)
        return false;
    QStringList blocks = pieces.at(1).split(u"(CHARACTER D "_s);
    blocks.first().prepend(u"65 "_s);
    const int last = bold ? 122 : 124;
    for (const QString& raw : std::as_const(blocks)) {
        const QString block = raw.trimmed();
        const int code = Module1::leadingInteger(block.section(u' ', 0, 0));
        if (code > last)
            break;
        if (code < 65 || (code > 90 && code < 97))
            continue;
        const int row = rowOfCode(code, bold);
        if (const std::optional<int> advance = thousandths(block, u"CHARWD R "_s))
            metrics.advance[std::size_t(row)] = *advance;
        metrics.italic[std::size_t(row)] = thousandths(block, u"CHARIC R "_s).value_or(0);
    }
    return true;
}

void setPictureMetrics(const std::array<int, kMeasuringPages>& widths, GlyphMetrics& metrics)
{
    for (std::size_t row = 0; row < std::size_t(kGlyphRows); ++row) {
        const int first = widths[2 * row];
        metrics.left[row] = widths[2 * row + 1] - 300 - first;
        metrics.width[row] = int(std::lround(first * 1.004));
    }
}

} // namespace MathTime

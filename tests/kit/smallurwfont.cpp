/*
 * Cuts installed URW font files down in memory for tests that need only their names. Both kinds of
 * file come through installed(), which locates them with kpsewhich and fails the test when one
 * cannot be opened. The AFM functions differ only in what they hand cutAfm() for the FontName
 * line, while the PFB functions keep the first segment and write a new header around it.
 */
#include "tests/kit/smallurwfont.h"

#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QList>

namespace {

QByteArray installed(const QString& file)
{
    QFile font(TexSandbox::kpsewhich({file}));
    EXPECT_TRUE(font.open(QIODevice::ReadOnly)) << file.toStdString() << " is not installed";
    return font.readAll();
}

// fontNameLines: what replaces the FontName line; nullopt keeps it.
QByteArray cutAfm(const QString& berryName, const std::optional<QByteArray>& fontNameLines)
{
    const QList<QByteArray> lines = installed(berryName + ".afm").split('\n');
    QByteArray text;
    bool inMetrics = false;
    for (const QByteArray& line : lines) {
        if (line.startsWith("FontName ")) {
            // A replacement must bring its own line end; an empty one drops the line.
            text += fontNameLines.value_or(line + '\n');
        } else if (line.startsWith("StartCharMetrics")) {
            text += "StartCharMetrics 1\n";
            inMetrics = true;
        } else if (inMetrics && line.startsWith("C ")) {
            // The first character's line ends the copy, so the two end lines are added here to
            // match the count of 1.
            text += line + "\nEndCharMetrics\nEndFontMetrics\n";
            return text;
        } else if (!inMetrics) {
            text += line + '\n';
        }
    }
    ADD_FAILURE() << berryName.toStdString() << ".afm has no character metrics";
    return text;
}

} // namespace

QByteArray smallUrwAfm(const QString& berryName, const std::optional<QByteArray>& fontName)
{
    // The two optionals differ: a null fontName removes the line, but cutAfm() keeps the line on
    // nullopt, so an empty text is passed.
    return cutAfm(berryName, fontName ? "FontName " + *fontName + '\n' : QByteArray());
}

QByteArray smallUrwAfm(const QString& berryName)
{
    return cutAfm(berryName, std::nullopt);
}

QByteArray smallUrwAfmWithLines(const QString& berryName, const QByteArray& fontNameLines)
{
    return cutAfm(berryName, fontNameLines);
}

QByteArray smallUrwPfb(const QString& berryName)
{
    return smallUrwPfb(berryName, 0);
}

QByteArray smallUrwPfb(const QString& berryName, int encodingLines)
{
    const QByteArray font = installed(berryName + ".pfb");
    // A segment header: 0x80, the type, the length in four bytes, low first.
    EXPECT_GE(font.size(), 6);
    // EXPECT_GE does not leave the function, so a short file must return before its header bytes
    // are read.
    if (font.size() < 6 || quint8(font.at(0)) != 0x80)
        return {};
    const auto byteAt = [&font](int i) { return quint32(quint8(font.at(i))); };
    // Bytes 34 12 00 00 (hex) give 0x1234, or 4660.
    const qsizetype length = byteAt(2) | byteAt(3) << 8 | byteAt(4) << 16 | byteAt(5) << 24;
    QByteArray clear = font.mid(6, length);
    if (encodingLines > 0) {
        QByteArray encoding = "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n";
        for (int code = 0; code < encodingLines; ++code)
            encoding +=
                "dup " + QByteArray::number(code) + " /a" + QByteArray::number(code) + " put\n";
        const qsizetype name = clear.indexOf("/FontName ");
        EXPECT_GE(name, 0) << berryName.toStdString() << ".pfb declares no /FontName";
        clear.insert(qMax<qsizetype>(name, 0), encoding + "readonly def\n");
    }
    // Taken after the insertion, as the header must count the added encoding too.
    const quint32 size = quint32(clear.size());
    QByteArray header("\x80\x01", 2);
    for (int shift = 0; shift < 32; shift += 8)
        header += char((size >> shift) & 0xff);
    return header + clear + QByteArray("\x80\x03", 2);
}

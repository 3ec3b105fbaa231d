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

QByteArray cutAfm(const QString& berryName, const std::optional<QByteArray>& fontName,
                  bool keepName)
{
    const QList<QByteArray> lines = installed(berryName + ".afm").split('\n');
    QByteArray text;
    bool inMetrics = false;
    for (const QByteArray& line : lines) {
        if (line.startsWith("FontName ")) {
            if (keepName)
                text += line + '\n';
            else if (fontName)
                text += "FontName " + *fontName + '\n';
        } else if (line.startsWith("StartCharMetrics")) {
            text += "StartCharMetrics 1\n";
            inMetrics = true;
        } else if (inMetrics && line.startsWith("C ")) {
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
    return cutAfm(berryName, fontName, false);
}

QByteArray smallUrwAfm(const QString& berryName)
{
    return cutAfm(berryName, std::nullopt, true);
}

QByteArray smallUrwPfb(const QString& berryName)
{
    const QByteArray font = installed(berryName + ".pfb");
    // A segment header: 0x80, the type, the length in four bytes, low first.
    EXPECT_GE(font.size(), 6);
    if (font.size() < 6 || quint8(font.at(0)) != 0x80)
        return {};
    const auto byteAt = [&font](int i) { return quint32(quint8(font.at(i))); };
    const qsizetype length = byteAt(2) | byteAt(3) << 8 | byteAt(4) << 16 | byteAt(5) << 24;
    return font.left(6 + length) + QByteArray("\x80\x03", 2);
}

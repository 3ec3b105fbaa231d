// The scale factor from the OS/2 and head tables of a family's plain font.
#include "installers/opentype/xheightscale.h"
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Otfinst;

namespace {

// An OS/2 table of version with sxHeight at offset 86, cut to length bytes.
QByteArray os2(quint16 version, qint16 xHeight, int length = 96)
{
    // The table is built at full size and cut only on return, so the writes at 86 and 87 stay in
    // range even when length is 60.
    QByteArray table(96, '\0');
    table[0] = char(version >> 8);
    table[1] = char(version & 0xff);
    // Font tables are big-endian, so the high byte goes first: 431 is 0x01AF and becomes 01 AF.
    table[86] = char(quint16(xHeight) >> 8);
    table[87] = char(xHeight & 0xff);
    return table.left(length);
}

// Builds a head table of zeros except for unitsPerEm at offset 18, high byte first; 1000 becomes
// 03 E8.
QByteArray head(quint16 unitsPerEm)
{
    QByteArray table(54, '\0');
    table[18] = char(unitsPerEm >> 8);
    table[19] = char(unitsPerEm & 0xff);
    return table;
}

} // namespace

// This test reads real fonts and fails where they are not installed under these paths.
TEST(XHeightScale, FactorsOfTheInstalledFonts)
{
    QTemporaryDir dir;
    struct Case {
        const char* font;
        // The selector picks the height to match. Latin Modern gives 1. for selector 1 and 1.044
        // for 2, while Nimbus Roman gives .958 and 1., and .958 is 1 / 1.044 rounded.
        int selector;
        const char* factor;
    };
    const Case cases[] = {
        {"/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf", 1, "1."},
        {"/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf", 2, "1.044"},
        {"/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf", 1, ".958"},
        {"/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf", 2, "1."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        // Each case gets a folder of its own because a font occurs twice and QFile::copy does not
        // overwrite.
        const QString folder = dir.filePath("f" + QString::number(n++));
        const QString name = QString(c.font).section('/', -1);
        // The file only serves to make the folder exist, since QFile::copy creates none.
        writeFile(folder + "/keep");
        ASSERT_TRUE(QFile::copy(c.font, folder + "/" + name));
        const ScaleFactor factor = computeScale(folder, {name}, c.selector);
        EXPECT_EQ(factor.text, c.factor) << factor.error.toStdString();
    }
}

TEST(XHeightScale, FontsWithoutAUsableXHeightSayWhy)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("fonts");
    writeFile(folder + "/keep");
    // The TrueType font is copied under an .otf name. Its OS/2 table has version 1, and sxHeight
    // only came with version 2.
    ASSERT_TRUE(
        QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", folder + "/DejaVuSans.otf"));
    ASSERT_TRUE(QFile::copy("/usr/share/fonts/opentype/urw-base35/NimbusRoman-Bold.otf",
                            folder + "/NimbusRoman-Bold.otf"));
    // Only the first plain font counts: the bold one is passed over.
    EXPECT_EQ(computeScale(folder, {"NimbusRoman-Bold.otf", "DejaVuSans.otf"}, 1).error,
              "The OS/2 table of version 1 has no x-height.");
    EXPECT_EQ(computeScale(folder, {"NimbusRoman-Bold.otf"}, 1).error,
              "No font of the family is a plain (upright, regular) one.");

    struct Case {
        const char* what;
        QByteArray os2;
        QByteArray head;
        const char* factor;
        const char* error;
    };
    // The factor is the reference height divided by the font's height per em. For 2048 units, 1000
    // / 2048 is .4883, and .431 / .4883 gives .883. In the truncated row the two version bytes are
    // read first, which leaves 58 of the 60, while 84 lie between them and sxHeight at 86. An
    // empty table fails at the very first read, so the message names the version.
    const Case cases[] = {
        {"version 5, 100 bytes", os2(5, 431) + QByteArray(4, '\0'), head(1000), "1.", ""},
        {"2048 units per em", os2(3, 1000), head(2048), ".883", ""},
        {"truncated", os2(3, 431, 60), head(1000), "",
         "The OS/2 table is too short: OS/2 fields before sxHeight runs past the end (84 bytes "
         "wanted, 58 left) at offset 2"},
        {"no table", QByteArray(), head(1000), "",
         "The OS/2 table is too short: OS/2 version runs past the end (2 bytes wanted, 0 left) at "
         "offset 0"},
        {"zero x-height", os2(4, 0), head(1000), "", "The font gives no x-height."},
        {"no head", os2(4, 431), QByteArray(), "",
         "The head table gives no units per em: head fields before unitsPerEm runs past the end "
         "(18 "
         "bytes wanted, 0 left) at offset 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScaleFactor factor = scaleFromTables(c.os2, c.head, kCmrXHeight);
        EXPECT_EQ(factor.text, c.factor);
        EXPECT_EQ(factor.error, c.error) << factor.error.toStdString();
    }
}

TEST(XHeightScale, FormatsAndSubfamilies)
{
    // 431 / 480 is .89791..., rounded to three decimals, with the leading zero dropped. Trailing
    // zeros go as well, but the point stays, hence "1." below.
    EXPECT_EQ(formatFactor(431.0 / 480), ".898");
    EXPECT_EQ(formatFactor(1.0), "1.");
    EXPECT_EQ(formatFactor(2.5), "2.5");
    EXPECT_EQ(formatFactor(1.0004), "1.");
    // This still rounds to a nonzero third decimal. The two smaller values below would become .000
    // and therefore keep more digits.
    EXPECT_EQ(formatFactor(0.0006), ".001");
    EXPECT_EQ(formatFactor(0.000431), ".000431") << "not rounded away to a bare point";
    EXPECT_EQ(formatFactor(0.0000125), ".0000125");
    // The preferred subfamily wins over the plain one, even though it comes later in the text.
    EXPECT_EQ(subfamilyOf("Subfamily: Bold Italic\nPreferred subfamily: 10 Regular\n"),
              "10 Regular");
    EXPECT_EQ(subfamilyOf("Subfamily: Regular"), "") << "no line feed after it";
    // A design size in front of the style does not stop a font from being plain.
    EXPECT_TRUE(isPlainSubfamily("10 Regular"));
    for (const char* style : {"Bold", "Italic", "Black", "Light", "ExtraCondensed"})
        EXPECT_FALSE(isPlainSubfamily(style)) << style;
}

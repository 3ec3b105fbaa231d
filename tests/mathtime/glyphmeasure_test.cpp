// Measuring a build's glyphs: PNG sizes, the picture listing, page widths,
// the master folder's picture folders, and the advance widths and italic
// corrections of the property lists.
#include "mathfonts/mathtime/glyphmeasure.h"
#include "mathfonts/measuringpictures.h"

#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

using namespace MathTime;
using namespace MathFonts;

namespace {

// The first 29 bytes of a PNG: 8 of signature, the length 13, "IHDR", then width, height and five
// zero bytes, which make up those 13. There is no checksum and no image data, so this serves code
// that reads the header but not a decoder.
QByteArray png(quint32 width, quint32 height)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    char number[4];
    qToBigEndian<quint32>(13, number);
    bytes += QByteArray(number, 4) + "IHDR";
    qToBigEndian<quint32>(width, number);
    bytes += QByteArray(number, 4);
    qToBigEndian<quint32>(height, number);
    bytes += QByteArray(number, 4) + QByteArray(5, '\0');
    return bytes;
}

// One good header, then four damaged ones, each of which must be refused with an error that names
// its own fault.
TEST(GlyphMeasure, PngSizesComeFromTheHeaderAndBadFilesAreRefused)
{
    QString error;
    EXPECT_EQ(pngSize(png(693, 705), &error), QSize(693, 705));
    const struct {
        // Cutting at 20 bytes keeps signature, length, tag and width (8 + 4 + 4 + 4), so the
        // height is the first field missing. The GIF row swaps the first six bytes and keeps the
        // length, so the signature is at fault and not the size.
        QByteArray bytes;
        const char* error;
    } bad[] = {{png(693, 705).left(20), "IHDR height runs past the end"},
               {"GIF89a" + png(1, 1).mid(6), "no PNG signature"},
               {png(1, 1).replace("IHDR", "IDAT"), "no IHDR chunk"},
               {png(0, 5), "an empty picture"}};
    for (const auto& c : bad) {
        SCOPED_TRACE(c.error);
        // Cleared so that the text of the row before cannot satisfy the check below.
        error.clear();
        EXPECT_FALSE(pngSize(c.bytes, &error));
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
    }
}

// The order is that of the names as text, as a shell pattern gives it: glt10 and glt100 come
// before glt2.
TEST(GlyphMeasure, TheListingNamesEachPictureInTheShellsOrder)
{
    QTemporaryDir dir;
    const QString tmp = dir.filePath("master/tmp");
    // Made out of order, with widths of ten times the page number, so each line of the listing
    // shows which picture it was read from.
    for (int page : {2, 10, 1, 100})
        ASSERT_TRUE(writeFile(tmp + QString("/glt%1.png").arg(page), png(page * 10, 7)));
    // The name lacks the "t" of the measuring pictures. Its bytes are no PNG, so reading it would
    // fail the listing.
    ASSERT_TRUE(writeFile(tmp + "/gl1.png", "not listed"));
    QString error;
    const std::optional<QByteArray> listing = pictureListing(tmp, &error);
    ASSERT_TRUE(listing) << error.toStdString();
    EXPECT_EQ(*listing, "glt1.png: PNG image data, 10 x 7\nglt10.png: PNG image data, 100 x 7\n"
                        "glt100.png: PNG image data, 1000 x 7\nglt2.png: PNG image data, 20 x 7\n");
    // Six bytes are fewer than the signature's eight. One bad picture fails the whole listing,
    // though the four others are still good.
    ASSERT_TRUE(writeFile(tmp + "/glt3.png", "broken"));
    EXPECT_FALSE(pictureListing(tmp, &error));
    EXPECT_TRUE(error.contains("glt3.png: PNG signature runs past the end")) << error.toStdString();
}

// The named pictures go from the work folder to the master's "tmp", and their listing is both
// returned and written to lst.txt there. The failures that follow use what this first part leaves
// in both folders.
TEST(GlyphMeasure, TheMeasuringListingMovesTheNamedPicturesOrSaysWhyNot)
{
    QTemporaryDir dir;
    const QString work = dir.filePath("tmp1234567");
    const QString tmp = dir.filePath("master/tmp");
    ASSERT_TRUE(writeFile(work + "/glt1.png", png(30, 7)));
    ASSERT_TRUE(writeFile(work + "/glt2.png", png(40, 7)));
    ASSERT_TRUE(writeFile(work + "/glt3.png", png(50, 7)));
    ASSERT_TRUE(QDir().mkpath(tmp));
    {
        // Lives in its own block, so it is gone before the loop below makes one for each failure.
        ScriptedUi ui;
        const std::optional<QByteArray> listing =
            measuringListing(work, {"glt1.png", "glt2.png"}, tmp);
        EXPECT_EQ(listing, QByteArray("glt1.png: PNG image data, 30 x 7\n"
                                      "glt2.png: PNG image data, 40 x 7\n"));
        QFile written(tmp + "/lst.txt");
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), listing.value_or(""));
        EXPECT_TRUE(QFile::exists(work + "/glt3.png")) << "a picture not named stays";
        EXPECT_TRUE(ui.texts.isEmpty());
    }
    // The first row names glt3.png, which is still in the work folder, and glt4.png, which never
    // was: the message must name the missing one.
    const struct {
        const char* what;
        QStringList names;
        QString message;
    } failures[] = {
        {"a picture not made", {"glt3.png", "glt4.png"}, "glt4.png was not made in " + work},
        {"a folder where the listing goes",
         {},
         "Unable to write " + QDir::toNativeSeparators(tmp + "/lst.txt") + ": "},
    };
    ASSERT_TRUE(QFile::remove(tmp + "/lst.txt"));
    // A folder with something in it takes the listing's name, so no file can be written there. The
    // row with the missing picture still expects a single message, so it has to end before the
    // listing is written.
    ASSERT_TRUE(QDir().mkpath(tmp + "/lst.txt/x"));
    for (const auto& c : failures) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        EXPECT_FALSE(measuringListing(work, c.names, tmp));
        ASSERT_EQ(ui.texts.size(), 1);
        // Compared by its beginning, because the reason after the colon comes from the system.
        EXPECT_TRUE(ui.texts[0].startsWith(c.message)) << ui.texts[0].toStdString();
    }
}

TEST(GlyphMeasure, AMasterSubfolderIsMadeOrTheUserIsToldWhyNot)
{
    QTemporaryDir dir;
    // A space, an apostrophe and a dollar sign would each go wrong if the path reached a shell
    // unquoted.
    const QString master = dir.filePath("it's a $job");
    ASSERT_TRUE(writeFile(master + "/tmp", "a file"));
    ASSERT_TRUE(QDir().mkpath(master + "/imgs"));
    const struct {
        const char* what;
        QString master;
        const char* name;
        bool made;
    } cases[] = {
        {"a new folder", master, "new", true},
        {"a folder that is there", master, "imgs", true},
        {"a file in its place", master, "tmp", false},
        {"no master folder", "", "imgs", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        EXPECT_EQ(makeMasterSubfolder(c.master, c.name), c.made);
        // QDir of an empty path is the current folder, so without this guard the check would look
        // for "imgs" wherever the test runs.
        if (!c.master.isEmpty()) {
            EXPECT_EQ(QFileInfo(QDir(c.master).filePath(c.name)).isDir(), c.made);
        }
        const QStringList messages{QString("Unable to create folder named ") + c.name +
                                   " in your master folder: " + c.master};
        EXPECT_EQ(ui.texts, c.made ? QStringList() : messages);
    }
}

// Page n lands at index n - 1, whatever its line's position in the listing. The second half turns
// such widths into row metrics, two pages to a row.
TEST(GlyphMeasure, PageWidthsLandAtTheirPageNumbers)
{
    // The trailing colormap text, an empty line, gaps between pages and a page after 212 must not
    // disturb the widths around them.
    const std::array<int, kMeasuringPages> widths = pageWidths<kMeasuringPages>(
        {"glt1.png: PNG image data, 693 x 705, 4-bit colormap, non-interlaced",
         "glt10.png: PNG image data, 12 x 5", "", "glt12.png: PNG image data, 1502 x 9",
         "glt212.png: PNG image data, 4 x 4", "glt213.png: PNG image data, 9 x 9"});
    EXPECT_EQ(widths[0], 693);
    EXPECT_EQ(widths[9], 12);
    EXPECT_EQ(widths[11], 1502);
    EXPECT_EQ(widths[211], 4);
    EXPECT_EQ(widths[1], 0) << "a picture not listed";

    // Row r takes pages 2r and 2r + 1. Row 0: the width is 693 + 3 = 696 and the left side 1025 -
    // 693 - 300 = 32. Row 2: 650 - 400 - 300 = -50.
    GlyphMetrics metrics;
    std::array<int, kMeasuringPages> pages{};
    pages[0] = 693;
    pages[1] = 1025;
    pages[3] = 250; // row 1 without its first picture
    pages[4] = 400;
    pages[5] = 650;
    setPictureMetrics(pages, metrics);
    EXPECT_EQ(metrics.width[0], 696);
    EXPECT_EQ(metrics.left[0], 32);
    // A missing first picture gives width 0, without the 3 added, while the left side is still
    // worked out: 250 - 0 - 300 = -50.
    EXPECT_EQ(metrics.width[1], 0);
    EXPECT_EQ(metrics.left[1], -50);
    EXPECT_EQ(metrics.left[2], -50) << "less than 300 wider: a negative left side";
}

// One character entry of a property list. The nested comment closes before the body starts, so a
// reader that ended the entry at the first closing parenthesis would miss the widths.
QString block(int code, const QString& body)
{
    return QString("(CHARACTER D %1 (COMMENT c)\n   %2\n   )\n").arg(code).arg(body);
}

// Italic codes 65 to 90 fill rows 0 to 25, 97 to 122 rows 26 to 51, and 123 and 124 rows 52 and
// 53. Bold starts at row 54 and ends with code 122 at 54 + 26 + 25 = 105.
TEST(GlyphMeasure, PropertyListsGiveAdvanceWidthsAndItalicCorrections)
{
    // Code 92 lies between the two alphabets and has no row; if it took one, the later codes would
    // shift.
    const QString italic = "(FAMILY X)\n" + block(65, "(CHARWD R 0.772) (CHARIC R 0.0504)") +
                           block(66, "(CHARWD R 0.611)") + block(92, "(CHARWD R 0.9)") +
                           block(97, "(CHARWD R 0.5) (CHARIC R -0.025)") +
                           block(123, "(CHARWD R 0.3)") + block(124, "(CHARWD R 0.31)") +
                           block(125, "(CHARWD R 0.99)");
    GlyphMetrics metrics;
    // Values left from an earlier reading: row 1 is in the list and must be overwritten, its
    // correction with 0, while row 3 is not in it.
    metrics.advance[1] = 7;
    metrics.italic[1] = 9;
    metrics.advance[3] = 42;
    ASSERT_TRUE(readVplMetrics(italic, false, metrics));
    EXPECT_EQ(metrics.advance[0], 772);
    // Thousandths, rounded: 0.0504 becomes 50.
    EXPECT_EQ(metrics.italic[0], 50);
    EXPECT_EQ(metrics.advance[1], 611);
    EXPECT_EQ(metrics.italic[1], 0) << "no CHARIC";
    EXPECT_EQ(metrics.advance[3], 42) << "a missing code keeps its value";
    EXPECT_EQ(metrics.advance[26], 500);
    EXPECT_EQ(metrics.italic[26], -25);
    EXPECT_EQ(metrics.advance[52], 300);
    EXPECT_EQ(metrics.advance[53], 310);
    EXPECT_EQ(metrics.advance[54], 0) << "code 125 ends the italic list";

    GlyphMetrics bold;
    ASSERT_TRUE(readVplMetrics(block(65, "(CHARWD R 0.828)") + block(122, "(CHARWD R 0.4)") +
                                   block(123, "(CHARWD R 0.8)"),
                               true, bold));
    EXPECT_EQ(bold.advance[54], 828);
    EXPECT_EQ(bold.advance[105], 400);
    EXPECT_EQ(bold.advance[52], 0) << "the bold list ends after 122";

    // Neither list gives a width for code 65: the first lacks the code, the second has it twice
    // with empty bodies. Both are refused.
    EXPECT_FALSE(readVplMetrics(block(66, "(CHARWD R 0.5)"), false, metrics));
    EXPECT_FALSE(readVplMetrics(block(65, "") + block(65, ""), false, metrics));
}

} // namespace

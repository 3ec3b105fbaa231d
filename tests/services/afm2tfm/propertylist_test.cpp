// The design-size patch and the virtual entries taken out of a property list.
#include "installers/afm2tfm/propertylist.h"

#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Afm2tfm;

namespace {

TEST(PropertyList, PatchesTheFirstDesignSizeLineOnly)
{
    QStringList lines{"(FAMILY X)", "(designsize R 10.0)", "(DESIGNSIZE R 9.0)"};
    EXPECT_TRUE(patchDesignSize(lines, "12.0"));
    EXPECT_EQ(lines, QStringList({"(FAMILY X)", "(DESIGNSIZE R 12.0)", "(DESIGNSIZE R 9.0)"}));

    QStringList none{"(FAMILY X)", " (DESIGNSIZE R 10.0)", "(DESIGNUNITS R 1000)"};
    const QStringList before = none;
    EXPECT_FALSE(patchDesignSize(none, "12.0"));
    EXPECT_EQ(none, before);
}

// The file is written anew with line feeds, trailing blank lines gone; one
// without the line keeps its bytes; a missing file is a failure.
TEST(PropertyList, PatchesAFile)
{
    QTemporaryDir dir;
    const QString patched = dir.filePath("a/x.pl");
    const QString untouched = dir.filePath("a/y.pl");
    writeFile(patched, "(FAMILY X)\r\n(DESIGNSIZE R 10.0)\r\n(CHECKSUM O 0)\r\n\r\n");
    writeFile(untouched, "(FAMILY X)\r\n\r\n");
    EXPECT_TRUE(patchDesignSizeFile(patched, "7.5"));
    EXPECT_TRUE(patchDesignSizeFile(untouched, "7.5"));
    EXPECT_FALSE(patchDesignSizeFile(dir.filePath("a/missing.pl"), "7.5"));
    QFile a(patched);
    QFile b(untouched);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), "(FAMILY X)\n(DESIGNSIZE R 7.5)\n(CHECKSUM O 0)\n");
    EXPECT_EQ(b.readAll(), "(FAMILY X)\r\n\r\n");
}

// VTITLE, MAPFONT and MAP go whole, with what they hold over several lines;
// names that merely begin alike (MAPX) and comments stay.
TEST(PropertyList, TakesOutTheVirtualEntries)
{
    const QString vpl = "(VTITLE Created by afm2tfm x -v x)\n"
                        "(COMMENT Please edit that VTITLE if you edit this file)\n"
                        "(DESIGNSIZE R 10.0)\n"
                        "(MAPFONT D 0\n"
                        "   (FONTNAME xr)\n"
                        "   )\n"
                        "(LIGTABLE\n"
                        "   (LABEL O 37) (comment Oslash)\n"
                        "   (STOP)\n"
                        "   )\n"
                        "(CHARACTER C A\n"
                        "   (CHARWD R 722)\n"
                        "   (MAP\n"
                        "      (SETCHAR C A)\n"
                        "      )\n"
                        "   )\n"
                        "(MAPX 1)\n";
    EXPECT_EQ(withoutVirtualEntries(vpl).toStdString(),
              "(COMMENT Please edit that VTITLE if you edit this file)\n"
              "(DESIGNSIZE R 10.0)\n"
              "(LIGTABLE\n"
              "   (LABEL O 37) (comment Oslash)\n"
              "   (STOP)\n"
              "   )\n"
              "(CHARACTER C A\n"
              "   (CHARWD R 722)\n"
              "   )\n"
              "(MAPX 1)\n");
    // An entry left open takes the rest of the text with it.
    EXPECT_EQ(withoutVirtualEntries("(DESIGNSIZE R 10.0)\n(MAP (SETCHAR C A)"),
              "(DESIGNSIZE R 10.0)\n");
}

} // namespace

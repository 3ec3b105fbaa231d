// The active-map lookup: lines that begin with the font name and a blank.
#include "core/module1.h"
#include "maps/mapsearch.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace Module1;

// Checks the lookup of a font's lines, first on a small text with near misses, then through the
// global psfonts on the pdftex.map that kpsewhich finds.
TEST(MapSearch, TakesOnlyLinesThatBeginWithTheNameAndABlank)
{
    const QString map = "cmr10 CMR10 <cmr10.pfb\n"
                        "cmr10x CMR10X <cmr10x.pfb\n"
                        "lmr cmr10 <x.pfb\n"
                        " cmr10 indented\n"
                        "cmr10 second <other.pfb\r\n"
                        "a.b Dotted <d.pfb\n"
                        "axb Other <o.pfb\n";
    EXPECT_EQ(mapLinesOf(map, "cmr10"),
              QStringList({"cmr10 CMR10 <cmr10.pfb", "cmr10 second <other.pfb"}));
    EXPECT_EQ(mapLinesOf(map, "a.b"), QStringList{"a.b Dotted <d.pfb"}); // no pattern
    EXPECT_EQ(mapLinesOf(map, "cmr"), QStringList());
    // An empty name must not match the indented line, though that line does begin with a blank.
    EXPECT_EQ(mapLinesOf(map, ""), QStringList());
}

TEST(MapSearch, ReadsTheActivePdftexMap)
{
    TexSandbox sandbox;
    const QString active = TexSandbox::kpsewhich({"pdftex.map"});
    ASSERT_TRUE(active.contains("pdftex/"));
    const QString saved = psfonts;
    // psfonts ends just before "pdftex/", so ".../map/pdftex/updmap/pdftex.map" gives ".../map/";
    // the lookup adds the rest. Without the check above, a missing "pdftex/" would leave the whole
    // path.
    psfonts = active.left(active.indexOf("pdftex/"));
    const QStringList lines = searchpdftexmap("ptmr8r");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("ptmr8r NimbusRomNo9L-Regu ")) << lines[0].toStdString();
    EXPECT_EQ(searchpdftexmap("no-such-font"), QStringList());
    // A map that cannot be found gives an empty list, just like an unknown font.
    psfonts = sandbox.root() + "/nowhere/";
    EXPECT_EQ(searchpdftexmap("ptmr8r"), QStringList());
    psfonts = saved;
}

// The checks that a whole text is a name, a number or an entry: a line feed
// after an accepted text is not accepted with it.
#include "installers/fontinst/fontinstpackage.h"
#include "installers/opentype/fontintake.h"
#include "installers/opentype/otfinsttemplate.h"
#include "maps/mapdiffs.h"
#include "maps/updmapcommand.h"
#include "tds/tdstransfer.h"

#include <gtest/gtest.h>

#include <functional>

TEST(WholeStringChecks, ATrailingLineFeedIsNotAccepted)
{
    const struct {
        const char* what;
        std::function<bool(const QString&)> accepts;
        QString accepted;
    } cases[] = {
        {"otfinst's folder names", Otfinst::isPlainComponent, "ab"},
        {"fontinst's Berry prefix", FontinstPackage::isMakePrefix, "abc"},
        {"map names", Module1::isPlainMapName, "a.map"},
        {"the TDS archive's stem", Tds::isPlainStem, "a"},
        {"otfinst's scale factor",
         [](const QString& factor) { return Otfinst::scaleLiteral(factor) == factor; }, "1.5"},
        {"the map differences' entries",
         [](const QString& line) { return MapDiffs::parseMapLines({line}).refused.isEmpty(); },
         "Map a.map"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.accepts(c.accepted)) << c.what;
        EXPECT_FALSE(c.accepts(c.accepted + "\n")) << c.what;
    }
}

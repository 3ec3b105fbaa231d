// The arguments "Test" gives the sample sheet.
#include "installers/opentype/testsheet.h"
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Otfinst;

// sheetArguments turns the fields of the form and the maps found in TEXMFVAR into the sample
// sheet's arguments. The temporary trees stand for its three situations: no family map, exactly
// one, and more than one, which is an error unless the family is installed. The three ticks at the
// end of the call choose the encoding independently of that.
TEST(TestSheet, ArgumentsFollowTheInstallationsProgress)
{
    QTemporaryDir none;
    QTemporaryDir one;
    writeFile(one.filePath("fonts/map/dvips/adobe/minion.map"));
    // What any personal updmap run leaves: its own maps are no family's.
    writeFile(one.filePath("fonts/map/dvips/updmap/psfonts_t1.map"));
    writeFile(one.filePath("fonts/map/dvips/updmap/download35.map"));
    QTemporaryDir two;
    writeFile(two.filePath("fonts/map/dvips/adobe/minion.map"));
    writeFile(two.filePath("fonts/map/dvips/lcdftools/lcdftools.map"));
    struct Case {
        const char* what;
        QString field;
        QString vendor;
        bool installed;
        QString texmfvar;
        QString package;
        QString mapfile;
    };
    // The first row passes the tree with two maps and still gets no error, because an installed
    // family needs no map file. With one map, its file name is used. With none, the name is built
    // from the vendor, or from the last part of the folder field if the vendor is empty, and the
    // package stays empty.
    const Case cases[] = {
        {"installed", "/tex/latex/minion/", "adobe", true, two.path(), "minion", ""},
        {"one map in TEXMFVAR", " /tex/latex/minion ", "", false, one.path(), "minion",
         "minion.map"},
        {"no map, a vendor", "/tex/latex/minion/", " adobe ", false, none.path(), "", "adobe.map"},
        {"no map, no vendor", "minion", "", false, none.path(), "", "minion.map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The blanks around the berry name, the folder and the vendor must be trimmed away.
        const SheetArguments sheet =
            sheetArguments(" pmn ", c.field, c.vendor, c.installed, c.texmfvar, false, true, false);
        EXPECT_EQ(sheet.error, "");
        EXPECT_EQ(sheet.berry, "pmn");
        EXPECT_EQ(sheet.package, c.package);
        EXPECT_EQ(sheet.mapfile, c.mapfile);
        EXPECT_EQ(sheet.encoding, 1);
    }
    EXPECT_EQ(sheetArguments("pmn", "/tex/latex/minion/", "", false, two.path(), false, true, false)
                  .error,
              "Bailing out---there is more than one map file in texmfvar. Clean out texmfvar and "
              "start over.");
    // The first tick wins over the third, giving 0. The third alone gives 2, and no tick falls
    // back to 0. The second alone gives 1, as the rows above show.
    const bool ticks[][3] = {{true, false, true}, {false, false, true}, {false, false, false}};
    const int encodings[] = {0, 2, 0};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(
            sheetArguments("pmn", "m", "", true, none.path(), ticks[i][0], ticks[i][1], ticks[i][2])
                .encoding,
            encodings[i]);
}

// What "Run otfinst" hands over and how it judges the scripts' output.
#include "installers/opentype/supportcheck.h"

#include <gtest/gtest.h>

using namespace Otfinst;

TEST(SupportCheck, TheFirstFaultOfTheFdStyFolderEndsTheStep)
{
    const QString lining = "Bailing out! There is a problem with your otf files. It appears that "
                           "some have correct lnum tables and some do not.";
    struct Case {
        QStringList entries;
        QString message;
    };
    const Case cases[] = {
        {{"T1pmn.fd", "T1pmnj.fd", "minion.sty"}, ""},
        {{"MINION.STY", "LY1pmnj.fd"}, ""},
        {{"TS1pmn.fd", "T1pmnx.fd", "minion.sty"}, ""}, // TS1pmn gives "n", never ""
        {{}, "Bailing out! No support files found in /h/tex/latex/minion/"},
        {{"T1pmn.fd", "LY1pmnx.fd", "minion.sty"}, lining},
        {{"T1pmn.fd", "LY1pmnX.fd"}, lining},
        {{"T1pmn.fd", "minion-x.sty"},
         "Bailing out! Did not find expected support file minion.sty"},
        {{"minion.sty", "readme.txt"}, "Bailing out! No .fd files produced."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries.join(",").toStdString());
        EXPECT_EQ(checkSupportFiles(c.entries, "minion", "/h/tex/latex/minion/"), c.message);
    }
    EXPECT_EQ(variantSuffix("T1pmn"), "");
    EXPECT_EQ(variantSuffix("T1pmnj"), "j");
    EXPECT_EQ(variantSuffix("OT1pmnx"), "x");
    EXPECT_EQ(scriptCommand("/d/otfinst-pmn-1234", 1, "/f/it's"),
              "cd '/d/otfinst-pmn-1234' && ./otfinst1 '/f/it'\\''s'");
}

// What the fontinst runs of both math font builds share: the names a driver
// may read and the adjustment metric files.
#include "mathfonts/fontinstdriver.h"

#include <gtest/gtest.h>

using namespace MathFonts;

TEST(FontinstDriver, OnlyNamesTexReadsAsOneFontNameMayStandInADriver)
{
    // An extension, a leading digit and the signs _, + and - inside a name are all accepted.
    for (const char* name : {"cmr10", "ptmri8t", "eurm10.tfm", "a_b+c-d", "9x"})
        EXPECT_TRUE(isDriverFontName(name)) << name;
    // The last three matter most: a line break is refused even at the very end, where a pattern
    // ending in $ could let it pass, and an accented letter is refused although Unicode counts it
    // as a letter.
    for (const char* name : {"", ".", "..", "-cmr10", "ptm ri8t", "a/b", "x}\\input", "x,y", "x%",
                             "ptm\nri8t", "cmr10\n", "\xc3\xa9t\xc3\xa9"})
        EXPECT_FALSE(isDriverFontName(QString::fromUtf8(name))) << name;
}

TEST(FontinstDriver, AdjustmentMetricFilesCompleteTheHeader)
{
    // The series picks the glyph that skewkern kerns against: hyphen for Italic here, space for
    // Bold below.
    EXPECT_EQ(adjustmentMetricFile("HEAD\n", Series::Italic,
                                   {"\\shiftglyph{A}{1}{2}{3}", "\\shiftglyph{B}{0}{0}{0}"},
                                   {"\\skewkern{A}{15}"}),
              "HEAD\n\\setcommand\\skewkern#1#2{\\resetkern{#1}{hyphen}{#2}}\n\n"
              "\\shiftglyph{A}{1}{2}{3}\n\\shiftglyph{B}{0}{0}{0}\n\n\\skewkern{A}{15}\n"
              "\\endmetrics");
    // Empty lists still leave their blank lines, so the header is followed directly by the closing
    // \endmetrics.
    EXPECT_EQ(adjustmentMetricFile("HEAD\n", Series::Bold, {}, {}),
              "HEAD\n\\setcommand\\skewkern#1#2{\\resetkern{#1}{space}{#2}}\n\n\n\\endmetrics");
}

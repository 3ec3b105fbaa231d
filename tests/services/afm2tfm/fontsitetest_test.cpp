// The FontSite test document: its kind, the package option, the fd file it
// reads, and its exact text for both kinds.
#include "installers/afm2tfm/fontsitetest.h"

#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace FontSite;

namespace {

TEST(FontSiteTest, KindAndPackageOption)
{
    // The capitals in PiFont do not keep a Pi family from being recognised.
    EXPECT_TRUE(isPiFamily("\\usepackage{PiFont} \\Pisymbol{5sm}"));
    EXPECT_FALSE(isPiFamily("\\usepackage{smpl} %5sm"));
    // The answer is either "[rm]" or empty; other options are dropped. rm matches in any letter
    // case but as a whole option, so norm fails. The command itself must be in lower case, and the
    // bracket must follow it directly and be closed.
    const struct {
        const char* properties;
        const char* option;
    } cases[] = {
        {"\\usepackage[osf, rm]{x} %5xx", "[rm]"},
        {"\\usepackage[RM]{x}", "[rm]"},
        {"\\usepackage[osf]{x}\r\\usepackage[rm]{y}", ""}, // the first one counts
        {"\\usepackage[norm]{x}", ""},
        {"\\UsePackage[rm]{x}", ""},
        {"\\usepackage[rm", ""},
        {"\\usepackage{x} [rm]", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(packageOption(c.properties), c.option) << c.properties;
}

TEST(FontSiteTest, TheFirstFdFileInByteOrder)
{
    // Both t15xy.fd and t15xyj.fd fit the text prefix; the first wins because a full stop sorts
    // before j. ot15xy.fd holds the prefix but does not begin with it, and t15xy.sty has the wrong
    // extension.
    QTemporaryDir dir;
    for (const char* name : {"t15xyj.fd", "t15xy.fd", "u5xy.fd", "t15xy.sty", "ot15xy.fd"})
        writeFile(dir.filePath("f/" + QString(name)));
    EXPECT_EQ(firstFdFile(dir.filePath("f"), false, "xy"), "t15xy.fd");
    EXPECT_EQ(firstFdFile(dir.filePath("f"), true, "xy"), "u5xy.fd");
    // An empty name, not an error, reports that no fd file fits.
    EXPECT_EQ(firstFdFile(dir.filePath("f"), true, "zz"), "");
    EXPECT_EQ(fdPrefix(false, "xy"), "t15xy");
}

TEST(FontSiteTest, TheTwoDocuments)
{
    // The Pi document loads pifont in place of a family package and has no fontenc line. The
    // family name is 5 plus the Berry name (zp gives 5zp), while the tfm name is passed in whole.
    EXPECT_EQ(testDocumentText({true, "Zapf Pi", "zp", "", "", "5zpr"}).toStdString(),
              "\\documentclass{article}\n"
              "\\usepackage{lmodern}\n"
              "\\usepackage{fonttable}\n"
              "\\pagestyle{empty}\n"
              "\\parindent0pt\n"
              "\\usepackage{pifont}\n"
              "\\begin{document}\n"
              "Font table for Zapf Pi (family {\\tt 5zp}), tfm name {\\tt 5zpr.tfm}\n"
              "\\fonttable{5zpr}\n"
              "\\par\n"
              "Symbols may be accessed using, eg,  \\verb|\\Pisymbol{5zp}{65}|, which yields "
              "\\Pisymbol{5zp}{65}.\\end{document}\n");
    // The ampersand of the family name must come out as \&, since a bare one is TeX's alignment
    // character and would stop the run. The package option goes in with its brackets. T1 stands
    // last in the fontenc options because LaTeX makes the last one the default encoding.
    EXPECT_EQ(testDocumentText({false, "Deanna Script & Swash", "dn", "deanna", "[rm]", "5dnr8t"})
                  .toStdString(),
              "\\documentclass{article}\n"
              "\\usepackage{lmodern}\n"
              "\\usepackage{fonttable}\n"
              "\\pagestyle{empty}\n"
              "\\parindent0pt\n"
              "\\usepackage[rm]{deanna}\n"
              "\\usepackage[TS1,T1]{fontenc}\n"
              "\\begin{document}\n"
              "Font table and font sample for Deanna Script \\& Swash (family {\\tt 5dn}), tfm "
              "name {\\tt 5dnr8t.tfm}\n"
              "\\fonttable{5dnr8t}\n"
              "\\newpage\n"
              "\\moreknutext\n\n"
              "\\capknutext\n\n"
              "\\knunames\n\n"
              "\\par\\vspace{30pt} The following text should be set in italics, if available "
              "for this typeface.\\par\\vspace{15pt}\n"
              "\\emph{\\moreknutext}\n\n"
              "\\emph{\\capknutext}\n\n"
              "\\emph{\\knunames}\n\n"
              "\\end{document}\n");
}

} // namespace

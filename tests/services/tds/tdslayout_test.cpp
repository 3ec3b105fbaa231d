// The TDS folder layout: where each loose file goes and under which name, and
// the names of the foundry and family folders.
#include "tds/tdslayout.h"

#include <gtest/gtest.h>

using namespace Tds;

// The extension is matched in either case, but only the .pfb, .pfa and .afm rows expect a lowered
// name: "UTMR8A.AFM" becomes "utmr8a.afm", while "UTMR8A.PFM" stays as it is. A name with no
// extension or one not in the table, such as "map" or "times.tar.gz", goes to doc/fonts.
TEST(TdsLayout, PlacesEachFileByItsExtension)
{
    // Starts with a slash because it is appended straight to a row's folder: "fonts/type1" gives
    // "fonts/type1/URW/Times".
    const QString s = "/URW/Times";
    const struct {
        const char* file;
        const char* folder;
        const char* name;
        bool isMap;
    } cases[] = {
        {"utmr8a.pfb", "fonts/type1", "utmr8a.pfb", false},
        {"UTMR8A.PFB", "fonts/type1", "utmr8a.pfb", false},
        {"Font.Pfa", "fonts/type1", "font.pfa", false},
        {"UTMR8A.AFM", "fonts/afm", "utmr8a.afm", false},
        {"UTMR8A.PFM", "fonts/afm", "UTMR8A.PFM", false},
        {"UTMR8R.TFM", "fonts/tfm", "UTMR8R.TFM", false},
        {"utmr7t.vf", "fonts/vf", "utmr7t.vf", false},
        {"times.Sty", "tex/latex", "times.Sty", false},
        {"t1utm.fd", "tex/latex", "t1utm.fd", false},
        {"x.cfg", "tex/latex", "x.cfg", false},
        {"x.def", "tex/latex", "x.def", false},
        {"utm.map", "fonts/map/dvips", "utm.map", true},
        {"UTM.MAP", "fonts/map/dvips", "UTM.MAP", true},
        {"8r.enc", "fonts/enc/dvips", "8r.enc", false},
        {"DejaVuSans.ttf", "fonts/truetype", "DejaVuSans.ttf", false},
        {"lmroman10-regular.otf", "fonts/opentype", "lmroman10-regular.otf", false},
        {"README", "doc/fonts", "README", false},
        {"README.", "doc/fonts", "README.", false},
        {"times.tar.gz", "doc/fonts", "times.tar.gz", false},
        {"map", "doc/fonts", "map", false},
        // The lowered copy drops the backslashes; every other copy keeps its name.
        {"A\\B.AFM", "fonts/afm", "ab.afm", false},
        {"A\\B.tfm", "fonts/tfm", "A\\B.tfm", false},
    };
    for (const auto& c : cases) {
        // The checks below do not stop the loop, so a failure needs the row's file name to be
        // traced.
        SCOPED_TRACE(c.file);
        const Placement place = placeFile(c.file, s);
        EXPECT_EQ(place.folder, QString(c.folder) + s);
        EXPECT_EQ(place.name, c.name);
        EXPECT_EQ(place.isMap, c.isMap);
    }
}

TEST(TdsLayout, FoundryIsTrimmedAndFamilyLosesEveryBlank)
{
    EXPECT_EQ(foundryName("  Bitstream Inc \t"), "Bitstream Inc");
    EXPECT_EQ(familyName("  Times New  Roman "), "TimesNewRoman");
    // Blanks alone leave an empty name, which isPlainFolderName refuses below.
    EXPECT_EQ(familyName("   "), "");
    EXPECT_EQ(familySuffix("URW", "TimesNewRoman"), "/URW/TimesNewRoman");

    // Inner blanks, dots and shell characters are allowed; what is refused is an empty name, a
    // slash, "." or "..".
    for (const char* name : {"URW", "Bitstream Inc", "a.b", "$(x)"})
        EXPECT_TRUE(isPlainFolderName(name)) << name;
    for (const char* name : {"", ".", "..", "a/b", "/x", "../x"})
        EXPECT_FALSE(isPlainFolderName(name)) << name;
    // The zero is added as a QChar because a C string literal would end at it, leaving just "a".
    EXPECT_FALSE(isPlainFolderName(QString("a") + QChar(0) + "b"));
}

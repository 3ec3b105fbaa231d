// What the x-height measurement reads: the heights in AFM text, the tool that
// makes AFM text, the fonts a VPL maps to and which one sets a character,
// the font file of a pdftex.map line, and the text of the x-height field.
#include "core/pdftexmapline.h"
#include "fontnames/afmconversion.h"
#include "fontnames/afmmetrics.h"
#include "fontnames/encodingvector.h"
#include "fontnames/fontentry.h"
#include "fontnames/glyphtrace.h"
#include "fontnames/vplfonts.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Module1;

namespace {

// Character metrics in code order, as t1rawafm writes them.
const char* const kB = "C 66 ; WX 667 ; N B ; B 17 0 593 662 ;\n";
const char* const kb = "C 98 ; WX 500 ; N b ; B 3 -10 468 683 ;\n";
const char* const kx = "C 120 ; WX 500 ; N x ; B 17 0 479 450 ;\n";

TEST(AfmHeights, TopOfTheBoxesOfBAndX)
{
    struct Case {
        const char* what;
        QString text;
        int x, cap; // as set, from 7 and 9 passed in
    };
    const QString head = "StartFontMetrics 2.0\nStartCharMetrics 3\n";
    const Case cases[] = {
        {"B, b and x", head + kB + kb + kx + "EndCharMetrics\n", 450, 662},
        {"B and x without b", head + kB + kx, 450, 662},
        {"no x", head + kB + kb, 7, 662},
        {"no B: b is no cap height", head + kb + kx, 450, 9},
        {"out of code order", head + kx + kb + kB, 450, 662},
        {"unencoded glyphs, line ends CR LF",
         "C -1 ; WX 600 ; N B ; B 1 0 2 700 ;\r\nC -1 ; WX 600 ; N x ; B 1 0 2 500.7 ;\r\n", 500,
         700},
        {"a box cut short is no box", "C 66 ; WX 667 ; N B ; B 17 0 593 ;\n" + QString(kx), 450, 9},
        {"no metrics", "Comment N B ; B 1 2 3 4 ;\n", 7, 9},
    };
    for (const Case& c : cases) {
        int x = 7;
        int cap = 9;
        afmHeights(c.text, x, cap);
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(cap, c.cap) << c.what;
    }
}

TEST(AfmHeights, BoxTopOfOneCode)
{
    const QString text = QString(kB) + kb + kx + "C 88 ; WX 1 ; N X ;\n" +
                         "C 65 ; N A ; B 1 2 3 4 ;\nC 65 ; N Aring ; B 1 2 3 5 ;\n" +
                         "C 0 ; WX 600 ; N .notdef ; B 49 -176 549 705 ;\n" +
                         "C 90 ; WX 600 ; N .notdef ; B 49 -176 549 705 ;\n" +
                         "C 90 ; WX 600 ; N Z ; B 1 0 2 700 ;\n";
    EXPECT_EQ(afmBoxTopOfCode(text, 120), 450);
    EXPECT_EQ(afmBoxTopOfCode(text, 0), -1);   // the box a font shows for what it lacks
    EXPECT_EQ(afmBoxTopOfCode(text, 90), 700); // beside it, the code's one glyph
    EXPECT_EQ(afmBoxTopOfCode(text, 66), 662);
    EXPECT_EQ(afmBoxTopOfCode(text, 12), -1); // "C 12" is no prefix of "C 120"
    EXPECT_EQ(afmBoxTopOfCode(text, 88), -1); // no box
    EXPECT_EQ(afmBoxTopOfCode(text, 65), -1); // two glyphs claim the code
    EXPECT_EQ(afmBoxTopOfCode("", 120), -1);
}

TEST(AfmHeights, BoxTopOfOneGlyphName)
{
    const QString text =
        QString(kB) + kx + "C -1 ; WX 1 ; N x.sc ; B 1 0 2 559 ;\n" +
        "C 88 ; WX 1 ; N X ;\nC -1 ; N A ; B 1 2 3 4 ;\nC 65 ; N A ; B 1 2 3 5 ;\n" +
        "C -1 ; WX 600 ; N .notdef ; B 49 -176 549 705 ;\n";
    EXPECT_EQ(afmBoxTopOfGlyph(text, "x.sc"), 559);   // unencoded
    EXPECT_EQ(afmBoxTopOfGlyph(text, ".notdef"), -1); // an empty slot's name, no glyph
    EXPECT_EQ(afmBoxTopOfGlyph(text, "x"), 450);
    EXPECT_EQ(afmBoxTopOfGlyph(text, "x.s"), -1); // no prefix
    EXPECT_EQ(afmBoxTopOfGlyph(text, "X"), -1);   // no box
    EXPECT_EQ(afmBoxTopOfGlyph(text, "A"), -1);   // two glyphs of the name
    EXPECT_EQ(afmBoxTopOfGlyph(text, ""), -1);
}

// The vector of an encoding file as pdfTeX reads it: the names between the
// brackets in slot order, comments skipped, names written without blanks
// between them.
TEST(EncodingVector, GlyphNamesInSlotOrder)
{
    const struct {
        const char* what;
        QByteArray text;
        std::optional<QStringList> glyphs;
    } cases[] = {
        {"the usual form", "% comment [ /no ]\n/Enc [ % slots 0-2\n/.notdef /x.sc\r\n/B\n] def\n",
         QStringList{".notdef", "x.sc", "B"}},
        {"names without blanks", "/Enc[/a/b.sc/c]def", QStringList{"a", "b.sc", "c"}},
        {"an empty vector", "/Enc [ ] def", QStringList{}},
        {"no bracket", "/Enc /a /b def", std::nullopt},
        {"no closing bracket", "/Enc [ /a /b", std::nullopt},
        {"the brackets in a comment only", "% [ /a ]\n/Enc /a", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encodingVector(c.text), c.glyphs) << c.what;
}

TEST(AfmHeights, LeadingNumbers)
{
    EXPECT_EQ(leadingInteger("662"), 662);
    EXPECT_EQ(leadingInteger("662.9 ;"), 662);
    EXPECT_EQ(leadingInteger("-12.5"), -12);
    EXPECT_EQ(leadingInteger("abc"), 0);
    EXPECT_EQ(leadingInteger("9999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ(leadingInteger("-9999999999.5"), std::numeric_limits<int>::min());
    EXPECT_EQ(leadingInteger(QString(400, '9')), std::numeric_limits<int>::max());
    EXPECT_EQ(leadingNumber(" 0.8)"), 0.8);
    EXPECT_EQ(leadingNumber(".5"), 0.5);
    EXPECT_FALSE(leadingNumber("R"));
}

TEST(AfmConversion, ToolAndArgumentsByExtension)
{
    const std::pair<const char*, const char*> tools[] = {
        {".pfb", "t1rawafm"},
        {".PFA", "t1rawafm"},
        {"utmr8a.pfb", "t1rawafm"},
        {".TtF", "ttf2afm"},
        {".afm", ""},
        {".otf", ""},
        {"", ""},
    };
    for (const auto& [extension, tool] : tools)
        EXPECT_EQ(afmTool(extension), tool) << extension;
    EXPECT_EQ(afmToolArguments("-x y.pfb"), QStringList({"-o", "tmp.afm", "./-x y.pfb"}));
}

const char* const kVpl = R"vpl((VTITLE )
(DESIGNSIZE R 10.0)
(MAPFONT D 0
   (FONTNAME ptmr8r)
   (FONTCHECKSUM O 4767720433)
   (FONTAT R 1.0)
   (FONTDSIZE R 10.0)
   )
(MAPFONT D 1
   (FONTNAME pcrr8r
      )
   (FONTAT R 0.8)
   )
(MAPFONT D 2
   (FONTNAME ptmri8r)
   )
(CHARACTER C B
   (CHARWD R 0.667)
   (MAP
      (SETCHAR C B)
      )
   )
(CHARACTER C x
   (CHARWD R 0.5)
   (MAP
      (SELECTFONT D 1)
      (SETCHAR C x)
      (SELECTFONT D 2)
      )
   )
)
)vpl";

TEST(VplFonts, MappedFontsWithTheirNumbersAndFactors)
{
    const QList<MappedFont> fonts = vplMappedFonts(kVpl);
    ASSERT_EQ(fonts.size(), 3);
    const std::tuple<int, const char*, double> expected[] = {
        {0, "ptmr8r", 1.0}, {1, "pcrr8r", 0.8}, {2, "ptmri8r", 1.0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fonts[i].number, std::get<0>(expected[i]));
        EXPECT_EQ(fonts[i].name, std::get<1>(expected[i]));
        EXPECT_DOUBLE_EQ(fonts[i].at, std::get<2>(expected[i]));
    }
    // Font numbers are the file's own, not positions.
    const QList<MappedFont> swapped =
        vplMappedFonts("(MAPFONT D 1 (FONTNAME b))\n(MAPFONT D 0 (FONTNAME a) (FONTAT R 0.5))\n");
    ASSERT_EQ(swapped.size(), 2);
    EXPECT_EQ(swapped[0].number, 1);
    EXPECT_EQ(swapped[1].number, 0);
    EXPECT_DOUBLE_EQ(swapped[1].at, 0.5);
    EXPECT_TRUE(vplMappedFonts("(DESIGNSIZE R 10.0)\n").isEmpty());
}

TEST(VplFonts, TheEntryOfACharacterAndItsFont)
{
    const std::optional<QString> x = vplCharacterEntry(kVpl, u'x');
    ASSERT_TRUE(x);
    EXPECT_TRUE(x->startsWith("(CHARACTER C x"));
    EXPECT_TRUE(x->endsWith(")\n)\n")); // the last entry runs to the end of the text
    const std::optional<SetGlyph> xGlyph = vplFirstSetChar(*x);
    ASSERT_TRUE(xGlyph);
    EXPECT_EQ(xGlyph->font, 1); // the SELECTFONT after the SETCHAR does not count
    EXPECT_EQ(xGlyph->character, u'x');

    const std::optional<QString> b = vplCharacterEntry(kVpl, u'B');
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->contains("CHARACTER C x")); // ends where the next entry begins
    const std::optional<SetGlyph> bGlyph = vplFirstSetChar(*b);
    ASSERT_TRUE(bGlyph);
    EXPECT_EQ(bGlyph->font, 0); // no SELECTFONT: font 0

    // x without X is found; X is never taken for x, nor b for B.
    EXPECT_FALSE(vplCharacterEntry(kVpl, u'X'));
    EXPECT_FALSE(vplCharacterEntry(kVpl, u'b'));
}

TEST(VplFonts, TheGlyphAnEntrySetsFirst)
{
    const struct {
        const char* entry;
        int font;
        char16_t character;
    } cases[] = {
        // A small capital: x is set as the X of font 0.
        {"(CHARACTER C x (MAP (MOVERIGHT R 0.025) (SETCHAR C X) (MOVERIGHT R 0.025)))", 0, u'X'},
        {"(CHARACTER C x (MAP (SELECTFONT D 2) (SELECTFONT D 3) (SETCHAR C y)))", 3, u'y'},
        {"(CHARACTER C x (MAP (SETCHAR C a) (SELECTFONT D 1) (SETCHAR C b)))", 0, u'a'},
        {"(CHARACTER C x (MAP (SETCHAR O 130)))", 0, u'X'},
        {"(CHARACTER C x (MAP (setchar d 88)))", 0, u'X'},
        {"(CHARACTER C x (MAP (SETCHAR H 58)))", 0, u'X'},
    };
    for (const auto& c : cases) {
        const std::optional<SetGlyph> glyph = vplFirstSetChar(c.entry);
        ASSERT_TRUE(glyph) << c.entry;
        EXPECT_EQ(glyph->font, c.font) << c.entry;
        EXPECT_EQ(glyph->character, QChar(c.character)) << c.entry;
    }
    for (const char* none : {"(CHARACTER C x (MAP (SETRULE R 0.1 R 0.2)))",
                             "(CHARACTER C x (MAP (SETCHAR O 9)))", "(CHARACTER C x)"})
        EXPECT_FALSE(vplFirstSetChar(none)) << none;
}

// The outline font file and the encoding that tracing takes from a map line.
TEST(MapLine, TheOutlineFontFileAndItsEncoding)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"ptmr8r NimbusRomNo9L-Regu \" TeXBase1Encoding ReEncodeFont \" <8r.enc <utmr8a.pfb",
         "utmr8a.pfb", "8r.enc"},
        {"cmr10 CMR10 <cmr10.pfb", "cmr10.pfb", ""},
        {"x X <<x.ttf", "x.ttf", ""},
        {"x X <[T1.ENC <[x.pfb", "x.pfb", "T1.ENC"},
        {"x X < x.pfa", "x.pfa", ""},
        {"x X \"0.167 SlantFont\" <x.pfb <y.pfb", "x.pfb", ""},
        {"x X <only.enc", "", "only.enc"},
        {"ptmr8r Times-Roman", "", ""},
        {"", "", ""},
    };
    for (const auto& [line, file, encoding] : cases) {
        const std::optional<PdftexMapLine> parsed = PdftexMapLine::parse(line);
        EXPECT_EQ(parsed ? parsed->fontFile : QString(), file) << line;
        EXPECT_EQ(parsed ? parsed->encodingFiles.value(0) : QString(), encoding) << line;
    }
}

TEST(FontEntry, WhatTheFieldNames)
{
    using Kind = FontEntry::Kind;
    struct Case {
        const char* typed;
        Kind kind;
        const char* name;
        const char* extension;
        const char* path;
    };
    const Case cases[] = {
        {"", Kind::Empty, "", "", ""},
        {" \n\t ", Kind::Empty, "", "", ""},
        {"ptmr8t", Kind::Name, "ptmr8t", "", ""},
        {"  utmr8a.TFM\n", Kind::Name, "utmr8a", ".TFM", ""},
        {"a.b.tfm", Kind::TwoPeriods, "", "", ""},
        {"/fonts/my dir.d/x.pfb", Kind::Path, "x", ".pfb", "/fonts/my dir.d/x.pfb"},
        {"/fonts/noextension", Kind::Path, "noextension", "", "/fonts/noextension"},
        {"/fonts/x.y.pfb", Kind::TwoPeriods, "", "", ""},
        {"/", Kind::Path, "", "", "/"},
        {"cmr10.", Kind::Name, "cmr10", ".", ""},
    };
    for (const Case& c : cases) {
        const FontEntry entry = parseFontEntry(c.typed);
        EXPECT_EQ(entry.kind, c.kind) << c.typed;
        EXPECT_EQ(entry.name, c.name) << c.typed;
        EXPECT_EQ(entry.extension, c.extension) << c.typed;
        EXPECT_EQ(entry.path, c.path) << c.typed;
    }
    EXPECT_TRUE(isMeasuredAsFile(".AFM"));
    EXPECT_TRUE(isMeasuredAsFile(".ttf"));
    EXPECT_FALSE(isMeasuredAsFile(".tfm"));
    EXPECT_FALSE(isMeasuredAsFile(""));
    EXPECT_TRUE(isTraced(".TFM"));
    EXPECT_FALSE(isTraced(".vf"));
}

} // namespace

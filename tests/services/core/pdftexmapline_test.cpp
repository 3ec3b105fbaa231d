// The PostScript names of a map text that cannot stand in a font map: one
// with a delimiter, and one written with blanks, whose words a reader takes
// for more fields (dvips asks for the last one, pdfTeX for the first).
#include "core/pdftexmapline.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(PdftexMapText, RefusesANameSplitByBlanksOrHoldingADelimiter)
{
    const struct {
        const char* text;
        std::optional<QString> refused;
    } cases[] = {
        {"uplr8r URW PalladioL Roman \"TeXBase1Encoding ReEncodeFont\" <8r.enc <uplr8a.pfb",
         "URW PalladioL Roman"},
        {"x A\tB <x.pfb", "A\tB"},
        {"x A \"0.167 SlantFont\" B <x.pfb", "A \"0.167 SlantFont\" B"},
        {"a A <a.pfb\nb B C <b.pfb", "B C"},
        {"x Evil(1) <x.pfb", "Evil(1)"},
        {"ptmr8r NimbusRomNo9L-Regu \" TeXBase1Encoding ReEncodeFont \" <8r.enc <utmr8a.pfb",
         std::nullopt},
        {"x X 4 <x.pfb", std::nullopt},
        {"x X 4 \"0.167 SlantFont\" << x.pfb", std::nullopt},
        {"amarbi <amarbi.pfb", std::nullopt},
        {"% uplr8r URW PalladioL Roman", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusedPostScriptName(c.text), c.refused) << c.text;
}

} // namespace

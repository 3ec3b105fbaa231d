// The resolution of a TFM to its base fonts and their rows in the real font
// listing: the map-line rules, depth-first order with each base font once and
// each virtual font followed once, and real virtual fonts resolved with
// vftovp against the active pdftex.map.
#include "core/tfmworkfiles.h"
#include "fontnames/fontheaders.h"
#include "maps/mapsearch.h"
#include "tests/fontnames/mapsandbox.h"
#include "tests/viewers/tfmfixtures.h"
#include "viewers/realfont.h"
#include "viewers/tfmcatalogue.h"
#include "viewers/tfmresolver.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QTemporaryDir>

TEST(RealFont, TheFirstMapLineGivesThePostScriptNameAndTheFontFile)
{
    struct Case {
        const char* what;
        QStringList lines;
        const char* postScriptName;
        const char* fontFile;
        bool unresolved;
    };
    const Case cases[] = {
        {"no line", {}, "????", "????", true},
        {"encoding first",
         {"ptmr8r NimbusRomNo9L-Regu \" TeXBase1Encoding ReEncodeFont \" <8r.enc <utmr8a.pfb"},
         "NimbusRomNo9L-Regu",
         "utmr8a.pfb",
         false},
        {"font file first", {"x PSX <x.pfb <8r.enc"}, "PSX", "x.pfb", false},
        {"only encodings", {"x PSX <a.enc <[b.ENC"}, "PSX", "????", true},
        {"no \"<\"", {"x PSX \" 0.2 SlantFont \""}, "PSX", "", false},
        {"ends after the name", {"x PSX"}, "PSX", "", false},
        {"download prefixes", {"x PSX <[t1.enc <<x.pfa"}, "PSX", "x.pfa", false},
        {"blanks after \"<\"", {"x PSX < x.pfb"}, "PSX", "x.pfb", false},
        {"no PostScript name", {"amarbi <amarbi.pfb"}, "", "amarbi.pfb", false},
        {"a \"<\" standing alone",
         {"plimsoll < plimsoll.enc < plimsoll.pfb"},
         "",
         "plimsoll.pfb",
         false},
        {"font flags", {"x PSX 4 <x.pfb"}, "PSX", "x.pfb", false},
        {"font flags without a name", {"x 4 <x.pfb"}, "", "x.pfb", false},
        {"a special without a name", {"x \" .167 SlantFont \" <x.pfb"}, "", "x.pfb", false},
        {"a \"<\" in a special", {"x PSX \"a <b\" <x.pfb"}, "PSX", "x.pfb", false},
        {"only the first line counts",
         {"x First <first.pfb", "x Second <second.pfb"},
         "First",
         "first.pfb",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RealFont font = RealFont::fromMapLines("x", c.lines);
        EXPECT_EQ(font.tfm, "x");
        EXPECT_EQ(font.postScriptName, c.postScriptName);
        EXPECT_EQ(font.fontFile, c.fontFile);
        EXPECT_EQ(font.unresolved, c.unresolved);
    }
}

TEST(TfmResolver, BaseFontsComeDepthFirstOnceAndEveryVirtualFontIsFollowedOnce)
{
    // Each virtual font and the fonts its VPL maps to.
    const QHash<QString, QStringList> vpl = {
        {"chain", {"inner", "a", "inner", "b"}},
        {"inner", {"b", "c", "b"}},
        {"shared", {"one", "two"}},
        {"one", {"x", "y"}},
        {"two", {"y", "z"}},
        {"cycle", {"loop", "a"}},
        {"loop", {"cycle", "self", "b"}},
        {"self", {"self", "c"}},
        {"empty", {}},
        {"deep", {"shared", "chain"}},
    };
    // The virtual fonts asked for together, one request a depth.
    QList<QStringList> followed;
    TfmResolver resolver([&vpl](const QString& name) { return vpl.contains(name); },
                         [&vpl, &followed](const QStringList& names) {
                             followed << names;
                             QHash<QString, QStringList> mapped;
                             for (const QString& name : names)
                                 mapped.insert(name, vpl.value(name));
                             return mapped;
                         });
    const struct {
        const char* name;
        bool isVirtual;
        QStringList base;
        QList<QStringList> followed;
    } cases[] = {
        {"plain", false, {"plain"}, {}},
        {"chain", true, {"b", "c", "a"}, {{"chain"}, {"inner"}}},
        {"shared", true, {"x", "y", "z"}, {{"shared"}, {"one", "two"}}},
        {"cycle", true, {"c", "b", "a"}, {{"cycle"}, {"loop"}, {"self"}}},
        {"self", true, {"c"}, {{"self"}}},
        {"empty", true, {}, {{"empty"}}},
        {"deep",
         true,
         {"x", "y", "z", "b", "c", "a"},
         {{"deep"}, {"shared", "chain"}, {"one", "two", "inner"}}},
        // A name the catalogue does not call virtual is a base font.
        {"unknown", false, {"unknown"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        followed.clear();
        const TfmResolver::Resolution resolution = resolver.resolve(c.name, c.isVirtual);
        EXPECT_EQ(resolution.tfmbase, c.base);
        EXPECT_EQ(resolution.vfbase, c.isVirtual ? vpl.value(c.name) : QStringList());
        EXPECT_EQ(followed, c.followed);
    }
}

namespace {

// Resolves name as the examiner does, with its work folder and catalogue,
// and gives the listing's rows as "tfm|PostScript name|font file".
QStringList listing(const TfmCatalogue& catalogue, const QString& folder, const QString& name)
{
    EXPECT_TRUE(TfmWorkFiles::fetch(folder, name, ".tfm")) << name.toStdString();
    TfmResolver resolver([&catalogue](const QString& font) { return catalogue.isVirtual(font); },
                         TfmResolver::fromWorkFolder(folder));
    QStringList rows;
    for (const QString& font : resolver.resolve(name, catalogue.isVirtual(name)).tfmbase) {
        const RealFont real = RealFont::fromMapLines(font, Module1::searchpdftexmap(font));
        rows << real.tfm + "|" + real.postScriptName + "|" + real.fontFile;
    }
    return rows;
}

} // namespace

TEST(TfmResolver, RealVirtualFontsResolveThroughVftovpAndTheActiveMap)
{
    MapSandbox sandbox;
    const QString home = TexSandbox::kpsewhich({"-var-value=TEXMFHOME"});
    const QString vf = home + "/fonts/vf/kernwick/test";
    TfmFixtures::makeVirtualFont(vf, "zzkwa", {"zzkwb", "cmr10", "cmtt10"});
    TfmFixtures::makeVirtualFont(vf, "zzkwb", {"cmr10", "cmmi10"});
    TfmFixtures::makeVirtualFont(vf, "zzkwc", {"zzkwd", "cmbx10"});
    TfmFixtures::makeVirtualFont(vf, "zzkwd", {"zzkwc", "cmsl10", "zzkwnone"});

    TfmCatalogue catalogue;
    QString error;
    ASSERT_TRUE(catalogue.open(&error));
    const QString dist = TexSandbox::kpsewhich({"-var-value=TEXMFDIST"});
    ASSERT_EQ(catalogue.build({{dist, false}, {home, true}}), QStringList());
    QTemporaryDir work;

    // Debian's map names the URW clone of Times for the base font of ptmr7t.
    EXPECT_EQ(listing(catalogue, work.path(), "ptmr7t"),
              QStringList({"ptmr8r|NimbusRomNo9L-Regu|utmr8a.pfb"}));
    EXPECT_EQ(listing(catalogue, work.path(), "cmr10"), QStringList({"cmr10|CMR10|cmr10.pfb"}));
    EXPECT_EQ(listing(catalogue, work.path(), "zzkwa"),
              QStringList({"cmr10|CMR10|cmr10.pfb", "cmmi10|CMMI10|cmmi10.pfb",
                           "cmtt10|CMTT10|cmtt10.pfb"}));
    // The cycle ends; a font that TeX does not know is listed with "????".
    EXPECT_EQ(listing(catalogue, work.path(), "zzkwc"),
              QStringList(
                  {"cmsl10|CMSL10|cmsl10.pfb", "zzkwnone|????|????", "cmbx10|CMBX10|cmbx10.pfb"}));
    // The VPLs stay in the work folder for "Show the VPL".
    EXPECT_EQ(Module1::parsevpl(work.filePath("zzkwd.vpl")),
              QStringList({"zzkwc", "cmsl10", "zzkwnone"}));
}

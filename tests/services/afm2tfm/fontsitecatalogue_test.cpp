// The FontSite catalogue read from the two info files, and the name fix-ups.
#include "installers/afm2tfm/fontsitecatalogue.h"

#include <gtest/gtest.h>

using namespace FontSite;

namespace {

// A node as the info files write it: "File:" line, blank, name, underline,
// blank, usage line, description.
QString node(const QString& name, const QString& usage, const QString& description = "Text.\n")
{
    return "File: fs500tex.info,  Node: " + name + ",  Next: x\n\n" + name + "\n=====\n\n" + usage +
           "\n" + description;
}

TEST(FontSiteCatalogue, ParsesTheUsageLine)
{
    const struct {
        const char* usage;
        const char* berry;
        bool pi;
        const char* shortName;
    } cases[] = {
        {"\\usepackage[sc]{smpl} %5sm", "sm", false, "smpl"},
        {"  \\usepackage{arrowsx} %5ax  ", "ax", false, "arrowsx"},
        {"\\usepackage{pifont} \\Pisymbol{5sm}", "sm", true, "pifont"},
        {"\\usepackage{x}", "x}", true, ""}, // too short for its tail: see below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.usage);
        const std::optional<Family> family = parseNode(node("Some Name", c.usage));
        if (QString(c.shortName).isEmpty()) {
            EXPECT_FALSE(family);
            continue;
        }
        ASSERT_TRUE(family);
        EXPECT_EQ(family->name, "Some Name");
        EXPECT_EQ(family->berry, c.berry);
        EXPECT_EQ(family->pi, c.pi);
        EXPECT_EQ(family->shortName, c.shortName);
    }
}

// The usage line trimmed, then the description up to its last non-blank
// line, joined with CR; a node without a usage line is no family.
TEST(FontSiteCatalogue, PropertiesTextAndShortNodes)
{
    const std::optional<Family> family =
        parseNode(node("Smpl", "  \\usepackage{smpl} %5sm ", "One.\n\nTwo.  \n \n\n"));
    ASSERT_TRUE(family);
    EXPECT_EQ(family->properties, "\\usepackage{smpl} %5sm\rOne.\r\rTwo.  ");
    EXPECT_FALSE(parseNode("x\n\nName\n===\n"));
    EXPECT_FALSE(parseNode("x\n\nName\n===\n\n   \nText"));
}

// A usage line long enough to cut its tail, but whose package part is too
// short once the blanks before that tail are trimmed, is no family: it is
// skipped like a short node, whatever its length is made of.
TEST(FontSiteCatalogue, UsageLinesTooShortAfterTrimmingAreSkipped)
{
    const char* const usages[] = {
        "\\u            %5sm",          // nothing left of \usepackage
        "\\usepackage      %5sm",       // "\usepackage" alone, no name after it
        "\\u          \\Pisymbol{5zp}", // the same with a Pi tail
        "x\t\t\t\t\t\t\t\t\t\t\t\t %5sm",
    };
    for (const char* usage : usages) {
        SCOPED_TRACE(usage);
        EXPECT_FALSE(parseNode(node("Broken", usage)));
        const Catalogue catalogue = readCatalogue(
            "* Walbaum:: " + node("Broken", usage) + node("Smpl", "\\usepackage{smpl} %5sm"), "");
        ASSERT_EQ(catalogue.families.size(), 1);
        EXPECT_EQ(catalogue.families.first().name, "Smpl");
        EXPECT_EQ(catalogue.skipped, QStringList{"Broken"});
    }
}

// File 1 after "* Walbaum::" without its Arnold nodes, then file 2 up to
// "* Menu:" without its last node; any line ends; short nodes skipped.
TEST(FontSiteCatalogue, ReadsBothFilesInOrder)
{
    const QString info1 =
        "Preamble File: not a node\r\n* Walbaum:: x\r\n" +
        QString(node("Smpl", "\\usepackage[sc]{smpl} %5sm") +
                node("Arnold Boecklin", "\\usepackage{arnold} %5ab") +
                node("Zapf Pi", "\\usepackage{pifont} \\Pisymbol{5zp}") + "file: x\n\nShorty\n")
            .replace("\n", "\r\n");
    const QString info2 = "Intro\n" + node("Arrows X", "\\usepackage{arrowsx} %5ax") +
                          node("Arnold Boecklin", "\\usepackage{arnold} %5ab") +
                          node("Last", "\\usepackage{last} %5la") + "* Menu:\n" +
                          node("After", "\\usepackage{after} %5af");
    const Catalogue catalogue = readCatalogue(info1, info2);
    QStringList names;
    for (const Family& family : catalogue.families)
        names << family.name + "|" + family.berry + "|" + family.shortName;
    EXPECT_EQ(names, QStringList({"Smpl|sm|smpl", "Zapf Pi|zp|pifont", "Arrows X|ax|arrowsx",
                                  "Arnold Boecklin|ab|arnold"}));
    EXPECT_EQ(catalogue.skipped, QStringList{"Shorty"});
    EXPECT_TRUE(readCatalogue("", "").families.isEmpty());
}

TEST(FontSiteCatalogue, NameFixUps)
{
    const struct {
        const char* name;
        const char* shortName; // as the catalogue has it
        const char* cdFolder;
        const char* installed;
        bool fixed;
    } cases[] = {
        {"Arrows X", "arrows", "Arrows", "arrowsx", true},
        {"arrows", "arrows", "Arrows", "arrows", false},
        {"Linedraw Fixed", "linedraw", "Line Draw", "linedraw", false},
        {"Chap Borders", "chapborders", "Chap Borders", "chapbord", true},
        {"Deanna Script", "deanna", "Deanna Script & Swash", "deanna", false},
        {"OCR", "ocr", "OCR B", "ocr", false},
        {"Smpl", "smpl", "Smpl", "smpl", false},
    };
    for (const auto& c : cases) {
        const InstallNames names = installNames({c.name, "xx", false, c.shortName, ""});
        EXPECT_EQ(names.cdFolder, c.cdFolder) << c.name;
        EXPECT_EQ(names.shortName, c.installed) << c.name;
        EXPECT_EQ(names.shortNameFixed, c.fixed) << c.name;
    }
}

} // namespace

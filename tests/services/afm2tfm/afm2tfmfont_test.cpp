// The names, design sizes and afm2tfm arguments of one font.
#include "installers/afm2tfm/afm2tfmfont.h"

#include <gtest/gtest.h>

using namespace Afm2tfm;

namespace {

// Under LY1 a closing 8a, in either letter case, gives way to 8y and the rest keeps its case:
// XYZR8A becomes XYZR8y. A name that does not end in 8a gets 8y added whole, so xyz8ab becomes
// xyz8ab8y. The default encoding leaves the name as it is.
TEST(Afm2tfmFont, MetricAndRawNames)
{
    const struct {
        const char* afm;
        Encoding encoding;
        const char* metric;
    } cases[] = {
        {"xyzr8a", Encoding::Default, "xyzr8a"}, {"xyzr8a", Encoding::LY1, "xyzr8y"},
        {"XYZR8A", Encoding::LY1, "XYZR8y"},     {"xyzr", Encoding::LY1, "xyzr8y"},
        {"xyz8ab", Encoding::LY1, "xyz8ab8y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(metricName(c.afm, c.encoding), c.metric) << c.afm;
    EXPECT_EQ(rawName("xyzr8a"), "xyzr7z");
    // A one-letter name loses that letter too, so the raw name comes from a cut by length, not
    // from a match on 8a.
    EXPECT_EQ(rawName("x"), "7z");
}

// An empty result and no result differ: "" accepts the cell but names no size, as for a blank
// cell, 10 or 0, while nullopt refuses it. A whole number gains its decimals (12 and 12. become
// 12.0), but a fraction stays as typed, so 10.0 is kept where 10 is not.
TEST(Afm2tfmFont, DesignSizeIsANumberOrNothing)
{
    const struct {
        const char* cell;
        std::optional<QString> size;
    } cases[] = {
        {"", ""},
        {"  ", ""},
        {"10", ""},
        {"0", ""},
        {" 12 ", "12.0"},
        {"12.", "12.0"},
        {"12.5", "12.5"},
        {"7.50", "7.50"},
        {".5", ".5"},
        {"10.0", "10.0"},
        {"12pt", std::nullopt},
        {"-3", std::nullopt},
        {"1.2.3", std::nullopt},
        {"12 5", std::nullopt},
        {"x)", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(designSize(c.cell), c.size) << c.cell;
}

// The options cell is split into words, each one argument: shell syntax in it
// is plain text; RAW adds the raw name in the default encoding only.
TEST(Afm2tfmFont, Afm2tfmArguments)
{
    // The order is the AFM file, the words of the options cell, the encoding, then -v with the
    // metric name and the raw name. The ./ in front keeps a file such as -x.AFM from being read as
    // an option.
    const struct {
        FontRow row;
        Encoding encoding;
        QStringList arguments;
    } cases[] = {
        {{"xyzr8a", "xyzr8a.afm", "", false}, Encoding::Default, {"./xyzr8a.afm", "-v", "xyzr8a"}},
        {{"xyzr8a", "xyzr8a.afm", " -s  .167 ", false},
         Encoding::Default,
         {"./xyzr8a.afm", "-s", ".167", "-v", "xyzr8a"}},
        {{"xyzr8a", "xyzr8a.afm", "; touch x", false},
         Encoding::Default,
         {"./xyzr8a.afm", ";", "touch", "x", "-v", "xyzr8a"}},
        {{"xyzr8a", "xyzr8a.afm", "", false},
         Encoding::LY1,
         {"./xyzr8a.afm", "-T", "texnansx.enc", "-v", "xyzr8y"}},
        {{"xyzr8a", "xyzr8a.afm", "", true},
         Encoding::Default,
         {"./xyzr8a.afm", "-v", "xyzr8a", "xyzr7z"}},
        {{"xyzr8a", "xyzr8a.afm", "-e 1.1", true},
         Encoding::LY1,
         {"./xyzr8a.afm", "-e", "1.1", "-T", "texnansx.enc", "-v", "xyzr8y"}},
        {{"-x", "-x.AFM", "", false}, Encoding::Default, {"./-x.AFM", "-v", "-x"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(afm2tfmArguments(c.row, c.encoding), c.arguments) << c.row.options.toStdString();
        // The raw name in the arguments and this answer must agree: both need the row's raw flag
        // and the default encoding.
        EXPECT_EQ(makesRawFont(c.row, c.encoding), c.row.raw && c.encoding == Encoding::Default);
    }
    EXPECT_EQ(encodingPrefix(Encoding::Default), "u");
    EXPECT_EQ(encodingPrefix(Encoding::LY1), "ly1");
}

} // namespace

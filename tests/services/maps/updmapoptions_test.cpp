// Reading the five basic options from updmap.cfg text and from the report of
// updmap's --showoption.
#include "maps/updmapoptions.h"

#include "tests/kit/recordedoutput.h"

#include <gtest/gtest.h>

using Module1::UpdmapOptions;

namespace {

// Expected values by index; nullptr for an absent entry.
using Expected = std::array<const char*, 5>;

// An Expected list shorter than five is filled up with nullptr, so {} demands that all options be
// absent and {"URW", "False"} that the last three are.
void expectOptions(const UpdmapOptions& actual, const Expected& expected)
{
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(Module1::kUpdmapOptionKeys[i]);
        if (expected[i]) {
            // ASSERT leaves this helper before an empty optional would be dereferenced. It returns
            // from here only, so the caller goes on with its next row.
            ASSERT_TRUE(actual[i].has_value());
            EXPECT_EQ(actual[i]->toStdString(), expected[i]);
        } else {
            // The streamed value is evaluated just when the check fails, which is when there is a
            // value to read.
            EXPECT_FALSE(actual[i].has_value()) << actual[i]->toStdString();
        }
    }
}

TEST(UpdmapOptions, OptionLines)
{
    // Keys match in any case, while values keep theirs. A later line replaces an earlier one (URW,
    // then ADOBE gives ADOBE), but a commented line or one without a value leaves the earlier
    // value standing. Blanks separate key and value, a tab does not, and a comment after the value
    // is cut off.
    const struct {
        const char* text;
        Expected expected;
    } cases[] = {
        {"  LW35   ADOBEkb  ", {"ADOBEkb"}},
        {"#LW35 ADOBEkb", {}},
        {"   # LW35 ADOBEkb", {}},
        {"LW35", {}},
        {"LW35   ", {}},
        {"LW35\tADOBEkb", {}},
        {"LW35 URW\nLW35 ADOBE", {"ADOBE"}},
        {"LW35 URWkb\n#LW35 ADOBE\nLW35", {"URWkb"}},
        {"lw35 URW\nDVIPSPREFEROUTLINE False", {"URW", "False"}},
        {"dvipsDownloadBase35 true # the default\r\nMap lm.map\r\n", {nullptr, nullptr, "true"}},
        {"LW35x URW\nMixedMap LW35", {}},
        {"LW35 URWkb\ndvipsPreferOutline true\ndvipsDownloadBase35 false\n"
         "pdftexDownloadBase14 true\ndvipdfmDownloadBase14 false\n",
         {"URWkb", "true", "false", "true", "false"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        expectOptions(Module1::updmapOptions(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(UpdmapOptions, ShowOptionCommandAsksForAllFiveInOneRun)
{
    // The program arrives already quoted for the shell and goes in unchanged. The keys follow the
    // index order that Expected uses.
    EXPECT_EQ(Module1::showOptionCommand("'/usr/bin/updmap-sys'").toStdString(),
              "'/usr/bin/updmap-sys' --showoption LW35 --showoption dvipsPreferOutline "
              "--showoption dvipsDownloadBase35 --showoption pdftexDownloadBase14 "
              "--showoption dvipdfmDownloadBase14");
}

TEST(UpdmapOptions, ShowOptionReportOfUpdmap)
{
    // Two options set in TEXMFSYSCONFIG's copy, one in the personal copy, two
    // defaults; the report begins with updmap's warning and its list of copies.
    for (const char* name : {"showoption-sys.txt", "showoption-user.txt"}) {
        SCOPED_TRACE(name);
        expectOptions(Module1::showOptionValues(recordedOutput("updmap", name)),
                      {"ADOBEkb", "false", "true", "false", "true"});
    }
}

TEST(UpdmapOptions, ShowOptionLinesOfOtherForms)
{
    // The key must open the line, so the warning containing LW35=x sets nothing. The value ends
    // before "(default)": the first row yields "true" at index 3, while "LW35= (default)" leaves
    // nothing and counts as absent.
    const struct {
        const char* output;
        Expected expected;
    } cases[] = {
        {"pdftexdownloadbase14=true (default)\n", {nullptr, nullptr, nullptr, "true"}},
        {"LW35= (default)\n", {}},
        {"updmap [WARNING]: unknown option: LW35=x\n", {}},
        {"=URW\nLW35x=URW\n", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        expectOptions(Module1::showOptionValues(QString::fromUtf8(c.output)), c.expected);
    }
}

TEST(UpdmapOptions, FillMissingKeepsWhatTheCopySets)
{
    UpdmapOptions fromFile = Module1::updmapOptions("LW35 ADOBEkb\ndvipsPreferOutline false");
    EXPECT_TRUE(Module1::anyMissing(fromFile));
    const UpdmapOptions reported =
        Module1::showOptionValues("LW35=URWkb (default)\ndvipsPreferOutline=true (default)\n"
                                  "dvipsDownloadBase35=true (default)\n");
    // Options 0 and 1 are set on both sides and the file's values win; 2 comes from the report; 3
    // and 4 stay missing, so anyMissing is still true below.
    Module1::fillMissing(fromFile, reported);
    expectOptions(fromFile, {"ADOBEkb", "false", "true", nullptr, nullptr});
    EXPECT_TRUE(Module1::anyMissing(fromFile));
    Module1::fillMissing(fromFile, Module1::updmapOptions("pdftexDownloadBase14 true\n"
                                                          "dvipdfmDownloadBase14 true"));
    EXPECT_FALSE(Module1::anyMissing(fromFile));
}

} // namespace

// The DVI listing file: its name beside the DVI file, its lines, and the
// model that shows the same rows.
#include "tests/viewers/dvibytes.h"
#include "tests/viewers/listingbytes.h"
#include "viewers/dvidecoder.h"
#include "viewers/dvilistingfile.h"
#include "viewers/dvilistmodel.h"

#include <gtest/gtest.h>

TEST(DviListingFile, NameReplacesTheLastThreeCharactersAndNeverTheDviItself)
{
    const std::pair<const char*, const char*> cases[] = {
        {"paper.dvi", "paper.sav"},
        {"paper", "pasav"},
        {"abc", "sav"},
        {"ab", "sav"},
        {"paper.sav", "paper.sav.sav"},
        {"sav", "sav.sav"},
        {"a b;c.dvi", "a b;c.sav"},
    };
    for (const auto& [dvi, listing] : cases)
        EXPECT_EQ(DviListingFile::nameFor(dvi), listing) << dvi;
}

TEST(DviListingFile, OneTabSeparatedLinePerRowWithCellsAsTheyAre)
{
    // A tab and a line feed set by the page stay in their cell; a code above
    // 127 is written as its Latin-1 character in UTF-8.
    DviBytes dvi;
    dvi.pre("c")
        .bop()
        .fntDef1(3, 655360, 655360, "cmr10")
        .op(174)
        .text("a\tb\nc")
        .op(133)
        .bytes({0xE9});
    dvi.op(140).op(242).u32(0x7FFFFFFF);
    const DviListing listing = DviDecoder::decode(dvi.data(), true);
    EXPECT_EQ(listingBytes(listing),
              "247\tpre\tc\n"
              "139\tbop\t\n"
              "243\tfdef1(3)\tcmr10*1000\n"
              "174\tusefnt(3)\ta\tb\nc\xC3\xA9\n"
              "140\teop\t\n"
              "\tcut short\txxx4 at offset 91 is cut short: special text runs past the end "
              "(2147483647 bytes wanted, 0 left) at offset 96\n");

    EXPECT_EQ(listingBytes(DviListing()), "");
    EXPECT_EQ(listingBytes(DviDecoder::decode(DviBytes().text("ab").data(), false)), "\t\tab\n");
}

TEST(DviListModel, ShowsTheListingsRowsUnderTheHeadings)
{
    DviListModel model;
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Opcode");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Instruction");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Followed by text:");

    model.setListing(
        DviDecoder::decode(DviBytes().bop().op(133).bytes({0xE9}).op(140).data(), false));
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "139");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "bop");
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "133");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "");
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QString(QChar(0xE9)));
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "eop");
    EXPECT_FALSE(model.data(model.index(2, 1), Qt::DecorationRole).isValid());
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

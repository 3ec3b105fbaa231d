// The bounds-checked reader: values in big-endian order, and a read past the
// end that names the field and the offset where it began, counted from the
// view's place in the enclosing data.
#include "core/bigendianreader.h"

#include <gtest/gtest.h>

TEST(BigEndianReader, ReadsInOrderAndStopsAtTheFirstShortRead)
{
    const QByteArray data = QByteArray::fromHex("0102 fffe 00000005 41");
    BigEndianReader reader(data, 100);
    EXPECT_EQ(reader.u16("magic"), 0x0102);
    EXPECT_EQ(reader.i16("version"), -2);
    EXPECT_EQ(reader.i32("count"), 5);
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(reader.u16("flags"), 0);
    EXPECT_FALSE(reader.ok());
    EXPECT_EQ(reader.error(), "flags runs past the end (2 bytes wanted, 1 left) at offset 108");
    // Failed, it stays failed: a read that would fit gives nothing.
    EXPECT_EQ(reader.u8("tail"), 0);
    EXPECT_EQ(reader.error(), "flags runs past the end (2 bytes wanted, 1 left) at offset 108");
}

TEST(BigEndianReader, AnInconsistencyFoundByTheCallerNamesItsOffset)
{
    BigEndianReader reader(QByteArray(8, '\0'), 10);
    reader.fail("count too large", 4);
    EXPECT_EQ(reader.error(), "count too large at offset 14");
}

TEST(BigEndianReader, SkipPassesOverBytesAndFailsLikeARead)
{
    const QByteArray data = QByteArray::fromHex("00112233 44");
    BigEndianReader reader(data, 10);
    EXPECT_TRUE(reader.skip(3, "padding"));
    EXPECT_EQ(reader.u8("value"), 0x33);
    EXPECT_TRUE(reader.skip(0, "nothing"));
    EXPECT_FALSE(reader.skip(2, "special text"));
    EXPECT_EQ(reader.error(),
              "special text runs past the end (2 bytes wanted, 1 left) at offset 14");
    EXPECT_EQ(reader.position(), 4);
    EXPECT_FALSE(reader.skip(-1, "negative"));
    EXPECT_EQ(reader.u8("tail"), 0);
}

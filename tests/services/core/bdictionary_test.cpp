// The typed big-endian encoding of the preferences file: golden bytes, round
// trips of every kind, and damaged blocks.
#include "core/bdictionary.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

// Turns hexadecimal text into bytes. Blanks are skipped by fromHex, so the tests can group digits
// by field: type code first, then the contents. The blocks built this way are either compared with
// what the writer produces or joined into dictionaries for the reader.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Inserts the pairs one at a time, so they keep the order given, and a repeated key would replace
// the earlier value instead of adding a pair.
BDict dictOf(std::initializer_list<BDict::Pair> pairs)
{
    BDict dict;
    for (const auto& [key, value] : pairs)
        dict.insert(key, value);
    return dict;
}

// A dictionary block from its offsets and blocks, as a writer would lay it
// out, so that tests can damage one part of it.
QByteArray dictBlock(const QList<qint32>& offsets, const QByteArray& blocks)
{
    // Offsets count from this type code, so with n offsets the first block starts at 2 + 4n: 10
    // for one pair, 18 for two.
    QByteArray out = hex("005B");
    // Written high byte first and without any check, so that wrong offsets can be made: -5 becomes
    // FFFFFFFB.
    for (qint32 o : offsets)
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((o >> shift) & 0xFF));
    return out + blocks;
}

// Seven bytes: type code 2, encoding 4, one letter. With the six bytes of kOne, a single pair has
// its key at 10, its value at 17 and its end at 23; many offsets below rest on these lengths.
const QByteArray kKeyA = hex("0008 08000100 61"); // the text "a"
const QByteArray kKeyB = hex("0008 08000100 62"); // the text "b"
const QByteArray kOne = hex("0002 00000001");     // the integer 1

} // namespace

TEST(BDictionary, SinglePairEncodesToTheDocumentedBytes)
{
    const QByteArray bytes = BDictionary::Convert(dictOf({{"a", 1}}));
    // Offsets 0A and 11 are 10 and 17: two bytes of code and eight of table, then a key of seven
    // bytes. Comparing hexadecimal text makes a mismatch readable.
    EXPECT_EQ(bytes.toHex(' '),
              hex("005B 0000000A 00000011 000808000100 61 000200000001").toHex(' '));
    EXPECT_EQ(bytes.size(), 23);

    const auto back = BDictionary::Convert(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, dictOf({{"a", 1}}));
}

TEST(BDictionary, EmptyDictionaryIsTwoBytes)
{
    // No offset table and no count are written, only the type code.
    EXPECT_EQ(BDictionary::Convert(BDict()), hex("005B"));
}

TEST(BDictionary, TextWithoutEncodingKeepsMinusOne)
{
    // The byte E9 at the end is not valid UTF-8, so the text has to travel as raw bytes beside its
    // encoding code; -1 is written as FFFFFFFF.
    const BText raw{BText::kNoEncoding, "caf\xE9"};
    const QByteArray block = BDictionary::VariantData(QVariant::fromValue(raw));
    EXPECT_EQ(block, hex("0008 FFFFFFFF 636166E9"));
    const auto back = BDictionary::ToVariant(block);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->value<BText>(), raw);
}

TEST(BDictionary, FindsTheDictionaryInShortPayloads)
{
    // Edge cases of the search for the type code. One byte after the code still gives an empty
    // dictionary, while two bytes are taken as the start of an offset and fail.
    const struct {
        const char* payload;
        bool found;
    } cases[] = {
        {"", false},         {"00", false},       {"005B", true},
        {"005C", false},     {"005B00", true},    // at offset 0
        {"FF005B", true},                         // at offset 1
        {"5B0000", false},   {"00005B00", false}, // the scan stops four bytes before the end
        {"005B0000", false},                      // found, but too short to hold its first offset
    };
    for (const auto& c : cases) {
        const auto dict = BDictionary::Convert(hex(c.payload));
        EXPECT_EQ(dict.has_value(), c.found) << c.payload;
        // A dictionary that is found in these payloads must be empty, since none of them has room
        // for an offset.
        if (dict) {
            EXPECT_TRUE(dict->isEmpty()) << c.payload;
        }
    }
}

TEST(BDictionary, FindsTheDictionaryAfterLeadingBytes)
{
    const QByteArray block = BDictionary::Convert(dictOf({{"a", 1}}));
    // The stray 5B has no 00 before it and must not be taken for the type code. The real block
    // starts at byte 4, yet its offsets 10 and 17 still hold, as they count from the block and not
    // from the payload.
    const auto dict = BDictionary::Convert(hex("0102035B") + block);
    ASSERT_TRUE(dict);
    EXPECT_EQ(*dict, dictOf({{"a", 1}}));
}

TEST(BDictionary, EveryKindSurvivesARoundTrip)
{
    // Whole seconds only: the date is stored as text down to the second, so milliseconds would not
    // come back.
    const QDateTime date(QDate(2023, 4, 5), QTime(6, 7, 8));
    const BDict nested =
        dictOf({{"inner", QStringLiteral("Grüße")}, {"empty", QVariant::fromValue(BDict())}});
    // The last two texts are given as BText because their bytes must survive as they are; C3
    // followed by a parenthesis is not valid UTF-8 and could not pass through a QString unchanged.
    const BDict dict = dictOf({
        {"int", 42},
        {"negative", -7},
        {"double", 2.5},
        {"date", date},
        {"text", QStringLiteral("Ä → ok")},
        {"emptytext", QString()},
        {"true", true},
        {"false", false},
        {"colour", QVariant::fromValue(BColor{10, 200, 30})},
        {"nil", QVariant()},
        {"bytes", QByteArray("\x00\x01\xFF", 3)},
        {"nested", QVariant::fromValue(nested)},
        {"file", QVariant::fromValue(BFileItem{"/tmp/some folder/f.txt"})},
        {"macroman", QVariant::fromValue(BText{0, "\x8A"})},
        {"badutf8", QVariant::fromValue(BText{BText::kUtf8, "\xC3("})},
    });
    const QByteArray bytes = BDictionary::Convert(dict);
    const auto back = BDictionary::Convert(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, dict);
    EXPECT_EQ(back->value("date").toDateTime(), date);
    EXPECT_EQ(back->value("colour").value<BColor>(), (BColor{10, 200, 30}));
    // A missing key also gives an invalid value, so it is the comparison of the whole dictionaries
    // above that shows the pair was kept.
    EXPECT_FALSE(back->value("nil").isValid());
    // Byte for byte the same when written again.
    EXPECT_EQ(BDictionary::Convert(*back), bytes);
}

TEST(BDictionary, BlocksOfEachKindHaveTheirLayout)
{
    // Contents follow the two-byte type code with no length: -2 is four bytes in two's complement,
    // FFFFFFFE, and a file item without a path is its code alone. An invalid date is written as
    // nil instead of a date block.
    const struct {
        QVariant value;
        const char* block;
    } cases[] = {
        {QVariant(-2), "0002 FFFFFFFE"},
        {QVariant(1.0), "0005 3FF0000000000000"},
        {QVariant(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6))),
         "0007 323030312D30322D30332030343A30353A3036"},
        {QVariant(true), "000B 01"},
        {QVariant::fromValue(BColor{1, 2, 3}), "0010 010203"},
        {QVariant(), "0033"},
        {QVariant::fromValue(nullptr), "0033"},
        {QVariant(QByteArray("ab")), "0047 6162"},
        {QVariant::fromValue(BFileItem{"/x"}), "017D 2F78"},
        {QVariant::fromValue(BFileItem{}), "017D"},
        {QVariant(QDateTime()), "0033"}, // no date: nil
    };
    for (const auto& c : cases)
        EXPECT_EQ(BDictionary::VariantData(c.value).toHex(' '), hex(c.block).toHex(' ')) << c.block;
}

TEST(BDictionary, FileItemWithoutPathReadsAsNil)
{
    const auto value = BDictionary::ToVariant(hex("017D"));
    // Two levels have to be kept apart: the optional is set because the block was read, and the
    // value inside it is invalid because it means nil. An empty file item therefore does not come
    // back as one.
    ASSERT_TRUE(value);
    EXPECT_FALSE(value->isValid());
}

TEST(BDictionary, KindsOutsideTheEncodingAreLeftOut)
{
    // The cast comes before the shift because shifting a 32-bit int by 40 is undefined; the result
    // does not fit the four bytes of an integer block.
    const BDict dict = dictOf({{"big", qint64(1) << 40}, {"list", QStringList{"x"}}, {"a", 1}});
    // Equal bytes show that the key goes together with its value and that the offsets are computed
    // without the pair.
    EXPECT_EQ(BDictionary::Convert(dict), BDictionary::Convert(dictOf({{"a", 1}})));
}

TEST(BDictionary, UnknownTypeCodesComeBackAsTheWholeBlock)
{
    for (const char* unknown : {"0009 0102", "03E8", "03E8 FFFF"}) {
        const QByteArray value = hex(unknown);
        // The value is the last block, so it runs from 17 to the end of the payload whatever its
        // length; "03E8" is a type code with no contents.
        const auto dict = BDictionary::Convert(dictBlock({10, 17}, kKeyA + value));
        ASSERT_TRUE(dict) << unknown;
        // The bytes returned include the type code, so nothing of the unknown value is lost.
        EXPECT_EQ(dict->value("a").toByteArray(), value) << unknown;
    }
}

TEST(BDictionary, KeysCompareWithoutCaseAndTheLaterPairWins)
{
    const QByteArray upper = hex("0008 08000100 4B6579"); // "Key"
    const QByteArray lower = hex("0008 08000100 6B6579"); // "key"
    const QByteArray two = hex("0002 00000002");
    // Four offsets end the table at 18. Each key takes nine bytes and each integer six, which
    // gives 18, 27, 33 and 42.
    const auto dict = BDictionary::Convert(dictBlock({18, 27, 33, 42}, upper + kOne + lower + two));
    ASSERT_TRUE(dict);
    ASSERT_EQ(dict->size(), 1);
    EXPECT_EQ(dict->pairs().first().first, "Key"); // the first spelling stays
    EXPECT_EQ(dict->value("KEY"), QVariant(2));
}

TEST(BDictionary, TrailingKeyWithoutValueIsDropped)
{
    // An odd number of offsets: the table ends at 14, the key takes 7 bytes, the value 6, and the
    // second key at 27 has nothing after it. The complete pair before it is still read.
    const auto dict = BDictionary::Convert(dictBlock({14, 21, 27}, kKeyA + kOne + kKeyB));
    ASSERT_TRUE(dict);
    EXPECT_EQ(*dict, dictOf({{"a", 1}}));
}

TEST(BDictionary, BytesAfterTheLastBlockBelongToIt)
{
    const QByteArray text = hex("0008 08000100 78"); // "x"
    // Blocks carry no length, so the end of the data closes the last one and the two extra bytes
    // become part of its text.
    const auto dict = BDictionary::Convert(dictBlock({10, 17}, kKeyA + text + "yz"));
    ASSERT_TRUE(dict);
    EXPECT_EQ(dict->value("a"), QVariant(QStringLiteral("xyz")));
}

TEST(BDictionary, PairsUnderKeysThatAreNotTextsAreLeftOut)
{
    // The first pair has an integer as its key, at 18; reading goes on with the good pair at 30
    // and 37.
    const auto dict = BDictionary::Convert(dictBlock({18, 24, 30, 37}, kOne + kOne + kKeyA + kOne));
    ASSERT_TRUE(dict);
    EXPECT_EQ(*dict, dictOf({{"a", 1}}));
}

TEST(BDictionary, DamagedBlocksGiveNoDictionary)
{
    // Thirteen bytes, which with the code and two offsets make the 23 that the messages mention.
    const QByteArray good = kKeyA + kOne;
    // Each check names what it found and the offset where it read it.
    const struct {
        const char* what;
        QByteArray payload;
        // Positions after "at offset" count from the start of the payload, while the offsets
        // quoted in the message count from their own dictionary. In "integer cut short" the value
        // begins at 17, its code takes two bytes, and the failed read starts at 19 with two bytes
        // left. For the nested dictionary, 19 is likewise where its own offset table starts.
        const char* error;
    } cases[] = {
        {"first offset below 2", dictBlock({1, 17}, good),
         "dictionary first offset 1 does not fit a block of 23 bytes at offset 2"},
        {"first offset inside the table", dictBlock({4, 17}, good),
         "dictionary first offset 4 does not fit a block of 23 bytes at offset 2"},
        {"first offset past the end", dictBlock({40, 17}, good),
         "dictionary first offset 40 does not fit a block of 23 bytes at offset 2"},
        {"table not whole offsets", dictBlock({8, 17}, hex("0000") + good),
         "dictionary first offset 8 does not fit a block of 25 bytes at offset 2"},
        {"offsets decreasing", dictBlock({10, 9}, good),
         "dictionary offset 10 leaves no room for its block before 9 at offset 2"},
        {"offset past the end", dictBlock({10, 30}, good),
         "dictionary offset 30 leaves no room for its block before 23 at offset 6"},
        {"negative offset", dictBlock({10, -5}, good),
         "dictionary offset 10 leaves no room for its block before -5 at offset 2"},
        {"two offsets equal", dictBlock({10, 10}, good),
         "dictionary offset 10 leaves no room for its block before 10 at offset 2"},
        {"last block one byte", dictBlock({10, 17}, kKeyA + hex("00")),
         "dictionary offset 17 leaves no room for its block before 18 at offset 6"},
        {"last block empty", dictBlock({10, 17}, kKeyA),
         "dictionary offset 17 leaves no room for its block before 17 at offset 6"},
        {"integer cut short", dictBlock({10, 17}, kKeyA + hex("0002 0000")),
         "integer runs past the end (4 bytes wanted, 2 left) at offset 19"},
        {"double cut short", dictBlock({10, 17}, kKeyA + hex("0005 3FF00000")),
         "double runs past the end (8 bytes wanted, 4 left) at offset 19"},
        {"date cut short", dictBlock({10, 17}, kKeyA + hex("0007 32303031")),
         "date and time runs past the end (19 bytes wanted, 4 left) at offset 19"},
        {"text without encoding code", dictBlock({10, 17}, kKeyA + hex("0008 0800")),
         "text encoding runs past the end (4 bytes wanted, 2 left) at offset 19"},
        {"boolean without its byte", dictBlock({10, 17}, kKeyA + hex("000B")),
         "boolean runs past the end (1 bytes wanted, 0 left) at offset 19"},
        {"colour cut short", dictBlock({10, 17}, kKeyA + hex("0010 0102")),
         "colour blue runs past the end (1 bytes wanted, 0 left) at offset 21"},
        {"nested dictionary damaged", dictBlock({10, 17}, kKeyA + dictBlock({3, 9}, kOne)),
         "dictionary first offset 3 does not fit a block of 16 bytes at offset 19"},
        {"dictionary too short for its offset", hex("005B 0000 00"),
         "dictionary first key offset runs past the end (4 bytes wanted, 3 left) at offset 2"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a message from one row can't satisfy the next.
        QString error;
        EXPECT_FALSE(BDictionary::Convert(c.payload, &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(BDictionary, DeepNestingIsTakenAsDamage)
{
    BDict dict;
    // Each round wraps the dictionary so far in a new one, which makes 200 levels around an empty
    // core.
    for (int depth = 0; depth < 200; ++depth)
        dict = dictOf({{"d", QVariant::fromValue(dict)}});
    // The inner call writes the bytes and the outer one reads them back. Only the refusal is
    // checked, so the exact depth limit may change as long as it stays below this.
    EXPECT_FALSE(BDictionary::Convert(BDictionary::Convert(dict)));
}

TEST(BDictionary, AnUnreadableDateReadsAsNil)
{
    // Has the full 19 characters, so it passes the length check that a date cut short fails; only
    // the month, day and hour are impossible. That makes the value nil and does not reject the
    // block.
    const auto value = BDictionary::ToVariant(hex("0007") + "2001-13-45 99:00:00");
    ASSERT_TRUE(value);
    EXPECT_FALSE(value->isValid());
}

TEST(BDictionary, InsertionOrderIsKeptAndReplacingKeepsThePlace)
{
    BDict dict = dictOf({{"b", 1}, {"a", 2}, {"c", 3}});
    // Matches the key b without regard to case, so it replaces a value and adds no pair.
    dict.insert("B", 4);
    ASSERT_EQ(dict.size(), 3);
    // The first spelling and the first place both stay; only the value changes from 1 to 4.
    EXPECT_EQ(dict.pairs()[0], BDict::Pair("b", 4));
    EXPECT_EQ(dict.pairs()[1].first, "a");
    EXPECT_TRUE(dict.contains("C"));
    EXPECT_FALSE(dict.value("d").isValid());
}

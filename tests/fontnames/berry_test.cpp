// The Berry font-name parser against the staged font database: every outcome
// as the exact record it leaves, the code tables and the encoding clause.
#include "fontnames/berry.h"

#include "tests/fontnames/fontnamesfixture.h"

#include <QSqlDatabase>
#include <QStringList>

#include <utility>

namespace {

// A record as one line: key='value' pairs in the order they were set, tabs
// written as \t, lists as [a|b].
std::string describe(const BerryNameRecord& record)
{
    QStringList pairs;
    for (const auto& [key, value] : record.pairs()) {
        QString text = value.typeId() == QMetaType::QStringList
                           ? u'[' + value.toStringList().join(u'|') + u']'
                           : u'\'' + value.toString() + u'\'';
        pairs << key + u'=' + text.replace(u'\t', QLatin1String("\\t"));
    }
    return pairs.join(QLatin1String(", ")).toStdString();
}

std::string parsed(const QString& name)
{
    BerryNameRecord record;
    Module1::parseBerryName(name, record);
    return describe(record);
}

// The start every understood Times roman record shares.
const std::string kTimesRoman = "SupplierCode='p', Supplier='adobe', FamilyCode='tm', "
                                "Family='times', WeightCode='r', "
                                "Weight='Regular\\tRoman\\tNormal'";

using BerryNameTest = FontNamesTest;

TEST_F(BerryNameTest, RecordsWhatEachNameHolds)
{
    const std::pair<const char*, std::string> cases[] = {
        {"ptmr8t", "OK='Y', orig='ptmr8t', " + kTimesRoman + ", vlist='', Encoding='8t'"},
        // The width letter is recorded nowhere; what follows it is "endvalues".
        {"phvr8tn", "OK='Y', orig='phvr8tn', SupplierCode='p', Supplier='adobe', "
                    "FamilyCode='hv', Family='helvetic', WeightCode='r', "
                    "Weight='Regular\\tRoman\\tNormal', vlist='', Encoding='8t', endvalues=''"},
        {"ptmr8tnab",
         "OK='Y', orig='ptmr8tnab', " + kTimesRoman + ", vlist='', Encoding='8t', endvalues='ab'"},
        {"pplri8t", "OK='Y', orig='pplri8t', SupplierCode='p', Supplier='adobe', "
                    "FamilyCode='pl', Family='palatino', WeightCode='r', "
                    "Weight='Regular\\tRoman\\tNormal', vlist='i', Encoding='8t', vr=[i], "
                    "vrv=[Italic Kursiv Ital]"},
        {"ptmr5z8t", "OK='Y', orig='ptmr5z8t', " + kTimesRoman +
                         ", vlist='5z', Encoding='8t', vr=[5z], vrv=[user]"},
        // The encoding part begins at the last digit 5 to 9: 8t is a variant here.
        {"ptmr8t9x", "OK='Y', orig='ptmr8t9x', " + kTimesRoman +
                         ", vlist='8t', Encoding='9x', vr=[8t], vrv=[ECEncoding CorkEncoding]"},
        // A variant without a name in the database is no error.
        {"ptmrq8t",
         "OK='Y', orig='ptmrq8t', " + kTimesRoman + ", vlist='q', Encoding='8t', vr=[q], vrv=[]"},
        {"ptmr", "OK='Y', orig='ptmr', " + kTimesRoman},
        {"ptmr8t12",
         "OK='Y', orig='ptmr8t12', size='12', " + kTimesRoman + ", vlist='', Encoding='8t'"},
        // 8 is not below 8: only the 9 is the size, and the 8 is a lone digit.
        {"ptmr89", "OK='N', orig='ptmr89', size='9', " + kTimesRoman +
                       ", vlist='', ErrorMsg='Digit 8 at end of name not understood'"},
        {"ptmr5q8t", "OK='N', orig='ptmr5q8t', " + kTimesRoman +
                         ", vlist='5q', Encoding='8t', ErrorMsg='UnknownVariant: '5q''"},
        {"p", "OK='N', orig='p', SupplierCode='p', Supplier='adobe', FamilyCode='  ', "
              "Family='Unrecognized', Remarks='Unrecognized Font Family ID: '  '', "
              "WeightCode=' ', ErrorMsg='Unrecognized Font Weight ID: ' ''"},
        {"p##r8t", "OK='Y', orig='p##r8t', SupplierCode='p', Supplier='adobe', "
                   "FamilyCode='##', Family='Unrecognized', "
                   "Remarks='Unrecognized Font Family ID: '##'', WeightCode='r', "
                   "Weight='Regular\\tRoman\\tNormal', vlist='', Encoding='8t'"},
        {"ptmq8t", "OK='N', orig='ptmq8t', SupplierCode='p', Supplier='adobe', "
                   "FamilyCode='tm', Family='times', WeightCode='q', "
                   "ErrorMsg='Unrecognized Font Weight ID: 'q''"},
        {"!tmr8t", "OK='N', orig='!tmr8t', SupplierCode='!', "
                   "ErrorMsg='Unrecognized supplier ID: '!''"},
        {"zabr8t", "OK='Y', orig='zabr8t', SupplierCode='z', Supplier='-', Family='-', "
                   "WeightCode='r', Weight='Regular\\tRoman\\tNormal', vlist='', Encoding='8t'"},
        // Underscores go before anything else, blanks at the ends too.
        {" p_tmr8t__ ", "OK='Y', orig='ptmr8t', " + kTimesRoman + ", vlist='', Encoding='8t'"},
        // Capitals compare as small letters; the lookups get the codes as written.
        {"PTMR8T", "OK='Y', orig='PTMR8T', SupplierCode='P', Supplier='adobe', "
                   "FamilyCode='TM', Family='times', WeightCode='R', "
                   "Weight='Regular\\tRoman\\tNormal', vlist='', Encoding='8T'"},
        {"ptmr5Z8t", "OK='Y', orig='ptmr5Z8t', " + kTimesRoman +
                         ", vlist='5Z', Encoding='8t', vr=[5Z], vrv=[user]"},
        {"Zabr8t", "OK='Y', orig='Zabr8t', SupplierCode='Z', Supplier='-', Family='-', "
                   "WeightCode='r', Weight='Regular\\tRoman\\tNormal', vlist='', Encoding='8t'"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(parsed(name), expected) << name;
}

TEST_F(BerryNameTest, AnExceptionIsTakenWithoutParsing)
{
    // The shipped list holds the database's Berry names that the rules cannot read.
    EXPECT_EQ(parsed("ppi028"), "OK='Y', orig='ppi028'");
    EXPECT_EQ(parsed(""), "OK='N', orig='', SupplierCode=' ', "
                          "ErrorMsg='Unrecognized supplier ID: ' ''");

    AppFolderOverride folder;
    folder.write("Exceptions.txt", "NotBerry\nptmr5q8t\n");
    EXPECT_EQ(parsed("notberry"), "OK='Y', orig='notberry'");
    EXPECT_EQ(parsed("ptmr5q8t"), "OK='Y', orig='ptmr5q8t'");
    // Listed as it reads after the underscores went.
    EXPECT_EQ(parsed("Not_Berry"), "OK='Y', orig='NotBerry'");
}

TEST_F(BerryNameTest, SupplierZAndTheFontSiteSupplierNeedNoSupplierQuery)
{
    // Without a database, a lookup finds nothing: what still parses asked none.
    const QSqlDatabase saved = Module1::db;
    Module1::db = QSqlDatabase();
    BPrefs::setValue("useFontsite", 0);
    const std::string zabr8t = parsed("zabr8t");
    const std::string fontsite = parsed("5gar8t");
    Module1::db = saved;

    EXPECT_EQ(zabr8t, "OK='Y', orig='zabr8t', SupplierCode='z', Supplier='-', Family='-', "
                      "WeightCode='r', Weight='Regular\\tRoman\\tNormal', vlist='', "
                      "Encoding='8t'");
    EXPECT_EQ(fontsite, "OK='Y', orig='5gar8t', SupplierCode='5', Supplier='softmake', "
                        "FamilyCode='ga', Family='Unrecognized', "
                        "Remarks='Unrecognized Font Family ID: 'ga'', WeightCode='r', "
                        "Weight='Regular\\tRoman\\tNormal', vlist='', Encoding='8t'");
}

TEST(BerryTables, WeightLettersAndDigits)
{
    const std::pair<const char*, const char*> weights[] = {
        {"a", "Thin\tHairline"},
        {"b", "Bold"},
        {"c", "Black"},
        {"d", "Demi"},
        {"h", "Heavy\tHeavyface"},
        {"j", "ExtraLight"},
        {"k", "Book"},
        {"l", "Light"},
        {"m", "Medium"},
        {"p", "Poster"},
        {"r", "Regular\tRoman\tNormal"},
        {"s", "Semibold"},
        {"u", "Ultra"},
        {"x", "ExtraBold\tExtraBlack"},
        {"B", "Bold"},
        {"e", ""},
        {" ", ""},
        {"", ""},
        {"rb", ""},
    };
    for (const auto& [letter, names] : weights)
        EXPECT_EQ(Module1::getWeight(letter).toStdString(), names) << '"' << letter << '"';

    for (const char* digit : {"0", "9", "7t"})
        EXPECT_TRUE(Module1::isdigit(digit)) << digit;
    for (const char* other : {"", "a9", " 1", "\xd9\xa3"}) // the last an Arabic-Indic three
        EXPECT_FALSE(Module1::isdigit(QString::fromUtf8(other))) << other;
}

TEST(BerryTables, EncodingClauseOfAName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"T1-Times", " encoding t1"},
        {"t1-times", " encoding t1"},
        {"T1-ptmr7t", " encoding t1"}, // the prefix rules come first
        {"OT1-ptmr9d", ""},
        {"LY1-ptmr8t", " encoding ly1"},
        {"ptmr7t", ""},
        {"ptmr9t", ""},
        {"ptmr8r", " encoding 8r"},
        {"ptmr8t", " encoding t1"},
        {"PTMR8T", " encoding t1"},
        {"ptmr8y", " encoding ly1"},
        {"ptmr9x", " encoding ly1"},
        {"ptmr9d", " encoding t1"},
        {"ptmr9e", " encoding t1"},
        {"cmr10", ""},
        {"", ""},
    };
    for (const auto& [name, clause] : cases)
        EXPECT_EQ(Module1::getenc(name).toStdString(), clause) << name;
}

} // namespace

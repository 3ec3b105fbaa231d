// The font database lookups: codes and names against the staged database, the
// file-name matching rules against a small database of their own, values that
// would break or widen an unbound query, and the exceptions file.
#include "fontnames/fontlookup.h"

#include "tests/fontnames/fontnamesfixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>

namespace {

using FontLookupTest = FontNamesTest;

// The lookup is stored as a callable, so its query runs in the checking loop and not while the
// table is built. Expected values are std::string so that a failed check prints readable text. A
// null and an empty QString both become "", so these tables cannot tell one from the other.
struct Case {
    const char* what;
    std::function<QString()> lookup;
    std::string expected;
};

// In this table "" stands for "nothing found". The code "z" is the odd one: getSupplier answers
// "-" for it, a real answer, while proposedSupplier turns the same code into "".
TEST_F(FontLookupTest, AnswersFromTheStagedDatabase)
{
    using namespace Module1;
    const Case cases[] = {
        {"supplier", [] { return getSupplier("p"); }, "adobe"},
        {"supplier as a capital", [] { return getSupplier("P"); }, "adobe"},
        {"unknown supplier", [] { return getSupplier("!"); }, ""},
        {"no supplier", [] { return getSupplier("z"); }, "-"},
        {"proposed supplier", [] { return proposedSupplier("p"); }, "adobe"},
        {"no supplier is never proposed", [] { return proposedSupplier("z"); }, ""},
        {"typeface", [] { return getfamily("tm"); }, "times"},
        {"typeface with blanks", [] { return getfamily(" tm "); }, "times"},
        {"one character", [] { return getfamily("t"); }, ""},
        {"four characters", [] { return getfamily("ptmr"); }, ""},
        {"two blanks", [] { return getfamily("  "); }, ""},
        {"variant", [] { return getVariant("8t"); }, "ECEncoding CorkEncoding"},
        {"variant with blanks", [] { return getVariant(" i "); }, "Italic Kursiv Ital"},
        {"file name with \"_\"", [] { return findfontfilename("tir_____"); }, "ptmr8a"},
        {"PostScript name", [] { return findfontfilename("Times-Roman"); }, "ptmr8a"},
        {"PostScript name with blanks", [] { return findfontfilename(" Times-Roman "); }, "ptmr8a"},
        {"PostScript name with \"'\"", [] { return findfontfilename("Lightnin'"); }, "i_____"},
        {"unknown name", [] { return findfontfilename("no-such-font"); }, ""},
    };
    // EXPECT_EQ lets the loop go on after a wrong row, and the text in "what" tells which row it
    // was.
    for (const Case& c : cases)
        EXPECT_EQ(c.lookup().toStdString(), c.expected) << c.what;

    // A three-character prefix names a font of that Berry prefix.
    EXPECT_TRUE(getfamily("ptm").startsWith("Times-")) << qPrintable(getfamily("ptm"));
}

// The prefixes are three characters long on purpose, since shorter or longer ones may be turned
// down for their length alone. Read as patterns, "pt%" and "p_m" would both match the prefix
// "ptm", which the test above shows to be present, and "tir%" would match the file name
// "tir_____".
TEST_F(FontLookupTest, QuotesAndWildCardsAreOrdinaryCharacters)
{
    using namespace Module1;
    // Each would break the statement or match other rows if it reached the SQL text.
    const Case cases[] = {
        {"quote", [] { return findfontfilename("tir'"); }, ""},
        {"quote alone", [] { return findfontfilename("'"); }, ""},
        {"quote in a supplier", [] { return getSupplier("p' OR '1'='1"); }, ""},
        {"quote in a variant", [] { return getVariant("i'"); }, ""},
        {"quote in a prefix", [] { return getfamily("p'%"); }, ""},
        {"percent", [] { return findfontfilename("%"); }, ""},
        {"percent after a name", [] { return findfontfilename("tir%"); }, ""},
        {"percent in a prefix", [] { return getfamily("pt%"); }, ""},
        {"underscore in a prefix", [] { return getfamily("p_m"); }, ""},
        {"backslash", [] { return findfontfilename("tir\\"); }, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lookup().toStdString(), c.expected) << c.what;
    // The connection still answers.
    EXPECT_EQ(getSupplier("p").toStdString(), "adobe");
}

TEST_F(FontLookupTest, FontSiteSupplierFollowsThePreferenceWithoutAQuery)
{
    // QSqlDatabase is a handle to a shared connection, so this copy keeps the staged database
    // reachable while the global one is replaced by an invalid handle.
    const QSqlDatabase saved = Module1::db;
    Module1::db = QSqlDatabase(); // any query would now find nothing
    BPrefs::setValue("useFontsite", 1);
    const QString withFontsite = Module1::getSupplier("5");
    BPrefs::setValue("useFontsite", 0);
    const QString without = Module1::getSupplier("5");
    // The global is put back before anything is checked, because the tests that follow use the
    // same connection. Keep the checks below this line: an assertion that returned early above it
    // would leave them without a database.
    Module1::db = saved;

    EXPECT_EQ(withFontsite.toStdString(), "fontsite");
    EXPECT_EQ(without.toStdString(), "softmake");
}

// A database of a few font rows, used in place of the staged one.
class FileNameRules : public FontNamesTest {
protected:
    // The old handle is saved before the first assertion and the global is replaced last. If a
    // step fails, SetUp returns early, but TearDown still runs and puts back a valid handle.
    void SetUp() override
    {
        FontNamesTest::SetUp();
        m_saved = Module1::db;
        // The connection has a name of its own, so the default connection is not replaced.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "filenamerules");
        db.setDatabaseName(m_dir.filePath("rows.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // NOCASE makes comparisons on the PostScript and file name columns ignore ASCII case. The
        // Berry name column keeps SQLite's exact comparison.
        ASSERT_TRUE(query.exec("CREATE TABLE FontFiles (FilBerryName TEXT, FilPSName TEXT "
                               "COLLATE NOCASE, FilFName TEXT COLLATE NOCASE)"));
        // Each row holds a Berry name, a PostScript name and a file name field, which may list
        // several names separated by blanks. Two pairs compete on purpose: "ab~c" is a middle file
        // name in one row and a PostScript name in another, and "dual" is a file name in one and a
        // PostScript name in another.
        const char* const rows[][3] = {
            {"middle", "Middle-PS", "x ab~c y"},
            {"byps", "ab~c", "z"},
            {"first", "First-PS", "first x"},
            {"last", "Last-PS", "x last"},
            {"exact", "Exact-PS", "exact"},
            {"byfile", "Other-PS", "dual"},
            {"byname", "dual", "w"},
            {"digits", "Digits-PS", "name123"},
        };
        for (const auto& row : rows) {
            query.prepare("INSERT INTO FontFiles VALUES (?, ?, ?)");
            for (int i = 0; i < 3; ++i)
                query.bindValue(i, row[i]);
            ASSERT_TRUE(query.exec());
        }
        Module1::db = db;
    }
    void TearDown() override
    {
        // Qt warns when a connection is removed while a handle to it is still held, so the global
        // lets go of it first. The handle in the next line is a temporary that is gone before the
        // removal; its "false" keeps Qt from opening the connection again.
        Module1::db = m_saved;
        QSqlDatabase::database("filenamerules", false).close();
        QSqlDatabase::removeDatabase("filenamerules");
        FontNamesTest::TearDown();
    }

private:
    // The folder is deleted with the fixture object, after TearDown has closed the database file
    // in it.
    QTemporaryDir m_dir;
    QSqlDatabase m_saved;
};

TEST_F(FileNameRules, NameMatchesAWholeFileNameFirstOrLastElseThePostScriptName)
{
    // The last three names must find nothing. "name%" and "nam_123" would both match "name123" if
    // their wild cards were live, and "ab" is only the beginning of "ab~c".
    const std::pair<const char*, const char*> cases[] = {
        {"exact", "exact"},
        {"EXACT", "exact"},
        {"first", "first"},
        {"last", "last"},
        // Not as a file name in the middle; the PostScript query then finds it,
        // with "_" read as "~" there too.
        {"ab_c", "byps"},
        // The file names win over a PostScript name.
        {"dual", "byfile"},
        {"name%", ""},
        {"nam_123", ""},
        {"ab", ""},
    };
    for (const auto& [name, berry] : cases)
        EXPECT_EQ(Module1::findfontfilename(name).toStdString(), berry) << name;
}

TEST(LikeEscaping, EscapesTheWildCardsAndTheEscapeCharacter)
{
    // The C++ literals double each backslash: the input holds one before the "d" and the result
    // holds two. Left single, it would escape the character after it. The quote passes unchanged,
    // as it has no meaning in a LIKE pattern. SQLite has no default escape character, so the
    // result suits only a LIKE with an ESCAPE clause naming the backslash.
    EXPECT_EQ(Module1::likeEscaped("a%b_c\\d'e").toStdString(), "a\\%b\\_c\\\\d'e");
}

TEST(Exceptions, WholeLinesCaseIgnoredReadAtEveryCall)
{
    AppFolderOverride folder;
    EXPECT_FALSE(Module1::isexceptional("")) << "no file, no exception";

    // Lines are divided at "\n" alone and not trimmed. "beta " therefore needs its blank, and
    // "gamma" is not found because its line still ends in "\r".
    folder.write("Exceptions.txt", "Alpha\nbeta \ngamma\r\ndelta\n");
    const std::pair<const char*, bool> cases[] = {
        {"alpha", true},  {"ALPHA", true}, {"beta", false}, {"beta ", true},
        {"gamma", false}, {"delta", true}, {"", true}, // the empty last line
        {"alph", false},
    };
    for (const auto& [name, listed] : cases)
        EXPECT_EQ(Module1::isexceptional(name), listed) << '"' << name << '"';

    folder.write("Exceptions.txt", "epsilon");
    EXPECT_TRUE(Module1::isexceptional("Epsilon"));
    EXPECT_FALSE(Module1::isexceptional("alpha"));
    // This text has no final line break, so there is no empty last line for "" to match, unlike in
    // the first file.
    EXPECT_FALSE(Module1::isexceptional(""));
}

} // namespace

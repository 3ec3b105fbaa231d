// The .fd catalogue without a window: the encoding prefix rules, the walk of
// a tree, the scan of the four trees with its precedence and duplicate
// report, and the table fdfiles with the browser's queries.
#include "catalogue/fdencoding.h"
#include "catalogue/fdrowfeed.h"
#include "catalogue/fdscan.h"
#include "catalogue/fdtable.h"
#include "catalogue/fdtreewalk.h"
#include "tests/catalogue/duplicatetrees.h"
#include "tests/kit/asotheruser.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Noon keeps the date well away from midnight, as the reports print the day. The file must be open
// for its time to be set. A failed ASSERT here leaves this helper, not the calling test, which
// then goes on with the wrong date.
void setDate(const QString& path, QDate date)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.setFileTime(QDateTime(date, QTime(12, 0)), QFileDevice::FileModificationTime));
}

// The split depends on the order of the rules. For "t2acmr" the listed encoding t2a is tried
// before the rule of letters and a digit, which would have cut it into t2 and acmr. Where no rule
// applies, the encoding is empty, the whole stem becomes the berry part and the row gets a remark.
TEST(FdEncoding, FirstRuleThatAppliesSplitsTheStem)
{
    struct Case {
        const char* path;
        const char* enc;
        const char* berry;
    };
    // Several stems recur in other folders or in a longer form to show what decides: c70song gives
    // c70 in "cjk" but c7 in "CJK", and ts0xabc gives ts0x where ts0abc gives ts0. A new rule has
    // to be placed so that these pairs still come out apart.
    const Case cases[] = {
        {"/t/tex/latex/psnfss/t1ptm.fd", "t1", "ptm"},
        {"/t/tex/latex/base/ot1cmr.fd", "ot1", "cmr"},
        {"/t/tex/latex/psnfss/ly1ptm.fd", "ly1", "ptm"},
        {"/t/tex/latex/cyrillic/t2acmr.fd", "t2a", "cmr"}, // a listed encoding before any digit
        {"/t/tex/latex/chessfss/ucmr.fd", "u", "cmr"},     // "u" before every folder rule
        {"/t/tex/latex/other/u.fd", "u", ""},
        {"/t/tex/latex/other/t0xyz.fd", "", "t0xyz"}, // 0 is no digit here
        {"/t/tex/latex/other/.fd", "", ""},
        {"/t/tex/latex/other/8rzzz.fd", "8r", "zzz"},
        {"/t/tex/latex/cjk/c70song.fd", "c70", "song"}, // the CJK folders
        {"/t/tex/latex/CJK/c70song.fd", "c7", "0song"}, // ... compared with case
        {"/t/tex/latex/ctex/zhsong.fd", "zhs", "ong"},
        {"/t/tex/latex/chessfss/lsbc4skak.fd", "lsbc4", "skak"},
        {"/t/tex/latex/chessfss/lsisabc.fd", "lsi", "sabc"},
        {"/t/tex/latex/chessfss/LSFSabc.fd", "LSF", "Sabc"},
        {"/t/tex/latex/chessfss/lsb1skak.fd", "lsb1", "skak"},
        {"/t/tex/latex/cbcoptic/lcopcoptic.fd", "lcop", "coptic"},
        {"/t/tex/latex/bg5/c00bsmi.fd", "c00", "bsmi"}, // "Bg5" without regard to case
        {"/t/tex/latex/mdwtools/omsrsfs.fd", "oms", "rsfs"},
        {"/t/tex/latex/sauterfonts/sucmr.fd", "su", "cmr"},
        {"/t/tex/latex/sauterfonts/ot1zcmr.fd", "ot1z", "cmr"},
        {"/t/tex/latex/other/ts0xabc.fd", "ts0x", "abc"},
        {"/t/tex/latex/other/ts0abc.fd", "ts0", "abc"},
        {"/t/tex/latex/other/mdomxabc.fd", "mdomx", "abc"},
        {"/t/tex/latex/other/qxptm.fd", "qx", "ptm"},
        {"/t/tex/latex/other/OT1cmr.fd", "OT1", "cmr"}, // spelled as the name has it
        {"/t/tex/latex/other/lgrcmr.fd", "lgr", "cmr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const FdRow row = FdTable::rowOf(QString::fromLatin1(c.path));
        EXPECT_EQ(row.enc, c.enc);
        EXPECT_EQ(row.berry, c.berry);
        EXPECT_EQ(row.path, c.path);
        // The remark goes with an empty encoding, so the nameless ".fd" gets it too, while "u.fd"
        // with its empty berry part does not.
        EXPECT_EQ(row.remarks, row.enc.isEmpty() ? FdTable::kNotBerry : "");
    }
    EXPECT_EQ(FdTable::rowOf("/t/tex/latex/psnfss/t1ptm.fd").parent, "psnfss");
    // Case is ignored for the folder names as well, and letters beyond ASCII
    // compare by their case folding: the long s is an s, an o with umlaut no o.
    EXPECT_EQ(FdTable::rowOf("/t/tex/latex/ZHMetrics/abcdef.fd").enc, "abc");
    EXPECT_EQ(FdTable::rowOf(QString::fromUtf8("/t/o/om\u017Frsfs.fd")).enc,
              QString::fromUtf8("om\u017F"));
    // Were the umlaut folded to a plain o, the stem would begin with the encoding oml; it stays
    // whole instead.
    EXPECT_EQ(FdTable::rowOf(QString::fromUtf8("/t/o/\u00F6mlx.fd")).berry,
              QString::fromUtf8("\u00F6mlx"));
    // The stem ends at the first dot, not at the last one.
    EXPECT_EQ(FdEncoding::stem("t1ptm.old.fd"), "t1ptm");
}

TEST(FdTreeWalk, FindsFdFilesInByteOrderAndSkipsOnlyWhatItCannotRead)
{
    DuplicateTrees trees;
    // Two of the folders have names that end in ".fd". They must not be listed as files, and
    // neither must the text file inside one of them.
    trees.add(0, QStringList{"tex/latex/b/t1b.fd", "tex/latex/a/t1a.FD", "tex/latex/a/Z.fd",
                             "tex/latex/a/readme.txt", "tex/latex/folder.fd/", ".fd/x.txt",
                             "tex/latex/locked/t1locked.fd", "tex/latex/c/deep/er/t1c.fd"});
    const QString latex = trees.path(0) + "/tex/latex";
    // A link to a folder is not entered, so t1b.fd is listed once, under b. The link to a file
    // made next is listed like a file.
    ASSERT_EQ(::symlink((latex + "/b").toLocal8Bit().constData(),
                        (latex + "/link").toLocal8Bit().constData()),
              0);
    ASSERT_EQ(::symlink((latex + "/b/t1b.fd").toLocal8Bit().constData(),
                        (latex + "/a/t1link.fd").toLocal8Bit().constData()),
              0);

    // Byte order puts capitals first, hence Z.fd before t1a.FD.
    EXPECT_EQ(FdTreeWalk::fdFiles(latex, Qt::CaseInsensitive),
              QStringList({latex + "/a/Z.fd", latex + "/a/t1a.FD", latex + "/a/t1link.fd",
                           latex + "/b/t1b.fd", latex + "/c/deep/er/t1c.fd",
                           latex + "/locked/t1locked.fd"}));
    // One fewer than above: "t1a.FD" drops out when case counts.
    EXPECT_EQ(FdTreeWalk::fdFiles(latex, Qt::CaseSensitive).size(), 5);
    EXPECT_TRUE(FdTreeWalk::fdFiles(trees.path(0) + "/missing", Qt::CaseInsensitive).isEmpty());
    EXPECT_TRUE(FdTreeWalk::fdFiles(QString(), Qt::CaseInsensitive).isEmpty());

    // A folder that cannot be read loses its own files, not the tree's.
    ASSERT_EQ(::chmod(trees.root().toLocal8Bit().constData(), 0755), 0);
    // With mode 0 the folder can be neither listed nor entered by an ordinary user.
    ASSERT_EQ(::chmod((latex + "/locked").toLocal8Bit().constData(), 0), 0);
    QStringList found;
    {
        // Permission bits do not hold back root, so the walk has to run as another user to meet
        // the locked folder. The block ends that state before the mode is put back, and found is
        // declared outside it so that the result can be compared afterwards.
        AsOtherUser other;
        found = FdTreeWalk::fdFiles(latex, Qt::CaseInsensitive);
    }
    ::chmod((latex + "/locked").toLocal8Bit().constData(), 0755);
    EXPECT_EQ(found, QStringList({latex + "/a/Z.fd", latex + "/a/t1a.FD", latex + "/a/t1link.fd",
                                  latex + "/b/t1b.fd", latex + "/c/deep/er/t1c.fd"}));
}

// The sub-folders are walked apart: their files still come in the byte order
// of one walk among the top folder's own ("a-b.fd" and "a.fd" before "a/",
// "a0.fd" after it), also when a folder's name is no UTF-8.
TEST(FdTreeWalk, TopFilesAndSubFoldersKeepTheOrderOfOneWalk)
{
    // The names are chosen around the slash in byte order: "-" and "." come before "/", "0" and
    // the letters after it. So a.fd comes before the files in a/, and a0.fd after them. Listing a
    // folder's files first and its sub-folders later would give another order.
    DuplicateTrees trees;
    trees.add(0, QStringList{"tex/latex/a/t1x.fd", "tex/latex/a/b/t1y.fd", "tex/latex/a.fd",
                             "tex/latex/a-b.fd", "tex/latex/a0.fd", "tex/latex/b.fd",
                             "tex/latex/B/t1z.fd", "tex/latex/ab/t1w.fd"});
    const QString latex = trees.path(0) + "/tex/latex";
    const QStringList expected{latex + "/B/t1z.fd",   latex + "/a-b.fd",   latex + "/a.fd",
                               latex + "/a/b/t1y.fd", latex + "/a/t1x.fd", latex + "/a0.fd",
                               latex + "/ab/t1w.fd",  latex + "/b.fd"};
    EXPECT_EQ(FdTreeWalk::fdFiles(latex, Qt::CaseInsensitive), expected);

    // The byte e9 on its own is not valid UTF-8, so the folder is made with system calls on raw
    // bytes rather than through a QString.
    const QByteArray odd = QFile::encodeName(latex) + "/caf\xe9";
    // Qt cannot remove what it cannot name: the temporary folder would stay.
    const auto removeOdd = qScopeGuard([&odd] {
        ::unlink((odd + "/t1o.fd").constData());
        ::rmdir(odd.constData());
    });
    ASSERT_EQ(::mkdir(odd.constData(), 0755), 0);
    const int file = ::creat((odd + "/t1o.fd").constData(), 0644);
    ASSERT_GE(file, 0);
    ::close(file);
    // The odd folder comes last, since "c" sorts after every other name at the top.
    EXPECT_EQ(FdTreeWalk::fdFiles(latex, Qt::CaseInsensitive),
              expected + QStringList{QFile::decodeName(odd + "/t1o.fd")});
}

// GoogleTest builds a new fixture for each test, so the four trees start out empty every time.
class FdScanTest : public ::testing::Test {
protected:
    // The tree numbers stand for the roles in the scan: 0 is the distribution, 1 the local tree, 2
    // the home tree and 3 the variable tree. The distribution is passed as a list, the others as
    // single paths.
    FdScan scan() const
    {
        return FdScan::run(
            FdScan::trees({trees.path(0)}, trees.path(1), trees.path(2), trees.path(3)));
    }
    // Adds the file and dates it.
    QString add(int tree, const QString& relativePath, QDate date = QDate(2021, 3, 4)) const
    {
        trees.add(tree, relativePath);
        const QString path = trees.path(tree) + "/" + relativePath;
        setDate(path, date);
        return path;
    }

    DuplicateTrees trees;
};

// Within the distribution the first copy stays recorded, while a copy in a later tree replaces the
// recorded one. The key keeps the spelling it was first found with: the local T1ptm.fd changes the
// path under "t1ptm.fd" and adds no second key.
TEST_F(FdScanTest, LaterTreesWinAndEveryRepeatedNameIsReported)
{
    const QString dist = add(0, "tex/latex/psnfss/t1ptm.fd", QDate(2020, 1, 2));
    const QString distAgain = add(0, "tex/latex/zother/t1ptm.fd", QDate(2020, 5, 6));
    const QString distOt1 = add(0, "tex/latex/psnfss/ot1ptm.fd");
    add(0, "fonts/misc/outside.fd"); // not in tex/latex
    const QString local = add(1, "tex/latex/mine/T1ptm.fd", QDate(2022, 7, 8));
    const QString home = add(2, "tex/latex/mine/t1ptm.fd", QDate(2023, 9, 10));
    // The home tree takes the ending in either case, unlike the variable tree, where y.FD below is
    // passed over.
    const QString homeUpper = add(2, "tex/latex/mine/x.FD");
    const QString var = add(3, "tex/latex/v/ot1ptm.fd", QDate(2024, 11, 12));
    add(3, "tex/latex/v/y.FD"); // the variable tree's names end in ".fd" exactly

    const FdScan result = scan();
    EXPECT_EQ(result.dict, (QMap<QString, QString>{
                               {"t1ptm.fd", home}, {"ot1ptm.fd", var}, {"x.FD", homeUpper}}));
    // A repeat gives three lines: a heading with the new copy's spelling, the copy recorded so far
    // as 0 and the new one as 1. The second heading still shows the first distribution copy, as
    // the one in zother never replaced it.
    EXPECT_EQ(
        result.report,
        QStringList(
            {"Duplicate t1ptm.fd noted in texmfdist", "  0: " + dist + "  (dated 2020-01-02)",
             "  1: " + distAgain + "  (dated 2020-05-06)",
             "Duplicate T1ptm.fd noted while scanning texmflocal",
             "  0: " + dist + "  (dated 2020-01-02)", "  1: " + local + "  (dated 2022-07-08)",
             "Duplicate t1ptm.fd noted while scanning texmfhome",
             "  0: " + local + "  (dated 2022-07-08)", "  1: " + home + "  (dated 2023-09-10)",
             "Duplicate ot1ptm.fd noted while scanning texmfvar",
             "  0: " + distOt1 + "  (dated 2021-03-04)", "  1: " + var + "  (dated 2024-11-12)"}));
    // Four repeats of three lines make twelve; the advice starts after them.
    EXPECT_EQ(
        result.reportWithAdvice().mid(12),
        QStringList({"You need take no action unless you are having problems with font behavior.",
                     "Search for all occurrences of the duplicated names, and delete unwanted "
                     "copies.",
                     "Use 'kpsewhich x.fd' (where x.fd is the duplicate name) to learn which is "
                     "currently read by LaTeX."}));
}

TEST_F(FdScanTest, WithinTheLocalTreeTheLastCopyWinsAndMissingBranchesAddNothing)
{
    // Folder a is scanned before b, so the copy in b is the later one. In the distribution the
    // same layout would keep the first.
    add(1, "tex/latex/a/t1abc.fd");
    const QString last = add(1, "tex/latex/b/t1abc.fd");
    add(3, "fonts/tfm/x.tfm"); // a variable tree without tex/latex
    const FdScan result = scan();
    EXPECT_EQ(result.dict, (QMap<QString, QString>{{"t1abc.fd", last}}));
    EXPECT_EQ(result.report.size(), 3);
    EXPECT_TRUE(result.report.first().endsWith(" noted while scanning texmflocal"));

    // Unset trees and trees without .fd files give an empty catalogue.
    EXPECT_TRUE(FdScan::run(FdScan::trees({}, {}, {}, trees.path(3))).dict.isEmpty());
}

// The walk's threads find the copies of a name in any order: the catalogue is
// the one of the scan's order all the same (each tree in turn, its files in
// byte order), and a run's table holds the rows of the copies kept only.
TEST_F(FdScanTest, CopiesInManyFoldersAreSortedOutInTheOrderOfTheScan)
{
    const QString phraseDist = " noted in texmfdist";
    const QString phraseLocal = " noted while scanning texmflocal";
    const QString date = "  (dated 2021-03-04)";
    QStringList expected;
    // Builds the three report lines expected for one repeat, with the copy recorded at that moment
    // as 0. Calls must follow the order of the scan, because the report is compared as a list.
    const auto again = [&](const QString& name, const QString& phrase, const QString& recorded,
                           const QString& path) {
        expected << "Duplicate " + name + phrase << "  0: " + recorded + date
                 << "  1: " + path + date;
    };
    QMap<QString, QString> dict;
    QString firstDup;
    QString firstOnly;
    // Two digits in the folder name make byte order and number order agree: p02 comes before p10.
    // The differing spelling in the first folder checks that later copies are filed under that
    // first name.
    for (int i = 0; i < 12; ++i) {
        const QString folder = QString("tex/latex/p%1/").arg(i, 2, 10, QChar('0'));
        const QString dup = add(0, folder + (i == 0 ? "T1Dup.fd" : "t1dup.fd"));
        const QString only = add(0, folder + "ot1only.fd");
        dict.insert(QString("t1u%1.fd").arg(i), add(0, folder + QString("t1u%1.fd").arg(i)));
        // The first folder's copies are recorded without a report, as there is nothing to repeat
        // yet.
        if (i == 0) {
            firstDup = dup;
            firstOnly = only;
            continue;
        }
        // Within a folder "ot1only.fd" sorts before "t1dup.fd", so its report comes first.
        again("ot1only.fd", phraseDist, firstOnly, only);
        again("t1dup.fd", phraseDist, firstDup, dup);
    }
    // In the local tree every copy replaces the one before it, so the recorded path moves along
    // with the loop. It starts at the distribution's first copy, which the first local one
    // replaces.
    QString recorded = firstDup;
    for (int i = 0; i < 12; ++i) {
        const QString dup = add(1, QString("tex/latex/q%1/t1dup.fd").arg(i, 2, 10, QChar('0')));
        again("t1dup.fd", phraseLocal, recorded, dup);
        recorded = dup;
    }
    // The key keeps the distribution's spelling although the path now leads to the last local
    // copy.
    dict.insert("T1Dup.fd", recorded);
    dict.insert("ot1only.fd", firstOnly);

    QSqlDatabase db = FdTable::openDatabase("fdscanorder");
    QString error;
    ASSERT_TRUE(FdTable::create(db, &error)) << error.toStdString();
    QList<FdRow> rows;
    {
        // The scan hands over its files as it finds them, before it is known which copies will be
        // kept. The rows of the others are removed by finish, which therefore needs the complete
        // result of the scan.
        FdTable::RowFeed feed(db);
        const FdScan result = FdScan::run(
            FdScan::trees({trees.path(0)}, trees.path(1), trees.path(2), trees.path(3)),
            [&feed](qsizetype, const QList<FdTreeWalk::FdFile>& files) { feed.add(files); });
        EXPECT_EQ(result.dict, dict);
        EXPECT_EQ(result.report, expected);
        // 11 repeats each of ot1only and t1dup in the distribution, then the distribution's first
        // t1dup and 11 of the 12 local ones. Of 48 files this leaves 14 rows, as many as the
        // catalogue has names.
        EXPECT_EQ(result.superseded.size(), 11 + 11 + 12);
        ASSERT_TRUE(feed.finish(result.superseded, &error)) << error.toStdString();
        rows = FdTable::select(db, QString());
    }
    QStringList paths;
    for (const FdRow& row : rows)
        paths << row.path;
    // The table and the map give their rows in different orders; what is compared here is the set
    // of paths.
    paths.sort();
    QStringList kept = dict.values();
    kept.sort();
    EXPECT_EQ(paths, kept);
    db = QSqlDatabase();
    FdTable::closeDatabase("fdscanorder");
}

class FdTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = FdTable::openDatabase(kConnection);
        ASSERT_TRUE(db.isOpen());
        QString error;
        ASSERT_TRUE(FdTable::create(db, &error)) << error.toStdString();
    }
    void TearDown() override
    {
        // The member has to let go of the connection first: Qt complains when a connection is
        // removed while a QSqlDatabase still refers to it.
        db = QSqlDatabase();
        FdTable::closeDatabase(kConnection);
    }
    // Keeps the order in which select returns the rows, so the comparisons below check the sorting
    // as well.
    QStringList berries(const QString& filter) const
    {
        QStringList names;
        for (const FdRow& row : FdTable::select(db, filter))
            names << row.berry;
        return names;
    }

    static constexpr const char* kConnection = "fdtabletest";
    QSqlDatabase db;
};

TEST_F(FdTableTest, FiltersAreBoundTextsWithLikeWildcards)
{
    // The paths are picked for the filters: a folder with an underscore, one with a quote, one
    // with an asterisk, and a stem without a known encoding, which gets the remark.
    const QStringList paths = {"/d/tex/latex/psnfss/t1ptm.fd", "/d/tex/latex/base/ot1cmr.fd",
                               "/d/tex/latex/x_y/t0xyz.fd",    "/d/tex/latex/it's/t1abc.fd",
                               "/d/tex/latex/a*b/t1aaa.fd",    "/d/tex/latex/psnfss/t1phv.fd"};
    QString error;
    ASSERT_TRUE(FdTable::insert(db, paths, &error)) << error.toStdString();
    EXPECT_EQ(FdTable::count(db), 6);

    const QList<FdRow> all = FdTable::select(db, QString());
    ASSERT_EQ(all.size(), 6);
    EXPECT_EQ(all.first().berry, "aaa");
    EXPECT_EQ(all.first().parent, "a*b");
    // The rows come sorted by berry name. t0xyz was not split, so its whole stem is sorted and it
    // ends up last.
    EXPECT_EQ(berries(QString()), QStringList({"aaa", "abc", "cmr", "phv", "ptm", "t0xyz"}));

    struct Case {
        const char* filter;
        QStringList berries;
    };
    // The filter may match anywhere in a column's text. "p%m" finds ptm but not phv, which has no
    // m after its p. The text with "OR 1=1" is searched for as it stands and finds nothing, where
    // a statement pasted together from it could have returned all six rows.
    const Case cases[] = {
        {"psnfss", {"phv", "ptm"}},
        {"PSNFSS", {"phv", "ptm"}},                          // LIKE ignores case
        {"_", {"aaa", "abc", "cmr", "phv", "ptm", "t0xyz"}}, // any one character
        {"x_y", {"t0xyz"}},
        {"p%m", {"ptm"}},
        {"scheme not", {"t0xyz"}}, // the remark
        {"*", {"aaa"}},            // no wild card for LIKE
        {"'", {"abc"}},            // harmless, and matched
        {"') OR 1=1 --", {}},
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        QString queryError;
        EXPECT_EQ(berries(c.filter), c.berries);
        // An empty list would also come from a failed query, so the cases that expect no rows need
        // this look at the error text.
        FdTable::select(db, c.filter, &queryError);
        EXPECT_TRUE(queryError.isEmpty()) << queryError.toStdString();
    }
}

TEST(FdTableErrors, MissingTableCountsNothingAndAFailedInsertCommitsNothing)
{
    QSqlDatabase db = FdTable::openDatabase("fdtableerrors");
    // The connection is open but has no table yet. The -1 sets this apart from an empty table,
    // which counts 0.
    EXPECT_EQ(FdTable::count(db), -1);
    QString error;
    EXPECT_TRUE(FdTable::select(db, "x", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(FdTable::insert(db, {"/a/b/t1x.fd"}, &error));
    EXPECT_FALSE(error.isEmpty());

    // A table made to refuse a second row: the first is rolled back with it.
    QSqlQuery(db).exec("CREATE TABLE fdfiles (Berry VarChar UNIQUE, Parent VarChar, Enc VarChar,"
                       " Path VarChar, Remarks VarChar)");
    // Emptied so that the text found after the next insert cannot be left over from the failure
    // above.
    error.clear();
    // Both stems split into t1 and x, so the second row repeats the unique berry name.
    EXPECT_FALSE(FdTable::insert(db, {"/a/b/t1x.fd", "/a/c/t1x.fd"}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(FdTable::count(db), 0);
    db = QSqlDatabase();
    FdTable::closeDatabase("fdtableerrors");
}

TEST(FdTableErrors, ManyRowsArriveWholeAndALateFailureCommitsNothing)
{
    // More rows than one statement takes, the last block a short one.
    QStringList paths;
    QStringList berries;
    // Both places in the path get the same number from one arg call, so a row's folder can be
    // worked out from its berry name.
    for (int i = 0; i < 130; ++i) {
        paths << QString("/d/tex/latex/p%1/t1f%1.fd").arg(i);
        berries << QString("f%1").arg(i);
    }
    // Sorted as text, where f10 comes before f2, which is also the order expected from the table.
    berries.sort();
    QSqlDatabase db = FdTable::openDatabase("fdtableblocks");
    QString error;
    ASSERT_TRUE(FdTable::create(db, &error)) << error.toStdString();
    ASSERT_TRUE(FdTable::insert(db, paths, &error)) << error.toStdString();
    QStringList found;
    for (const FdRow& row : FdTable::select(db, QString())) {
        // Rebuilds the other columns from the berry name: f57 must come with folder p57 and path
        // /d/tex/latex/p57/t1f57.fd. Values that slipped into a neighbouring row would pass a mere
        // count.
        const QString number = row.berry.mid(1);
        EXPECT_EQ(row.path, "/d/tex/latex/p" + number + "/t1" + row.berry + ".fd");
        EXPECT_EQ(row.parent, "p" + number);
        EXPECT_EQ(row.enc, "t1");
        found << row.berry;
    }
    EXPECT_EQ(found, berries);
    db = QSqlDatabase();
    FdTable::closeDatabase("fdtableblocks");

    // The last row breaks the table's rule: the blocks before it go too.
    db = FdTable::openDatabase("fdtableblocks");
    QSqlQuery(db).exec("CREATE TABLE fdfiles (Berry VarChar UNIQUE, Parent VarChar, Enc VarChar,"
                       " Path VarChar, Remarks VarChar)");
    // The added file splits into t1 and f0 and so repeats the berry name of the very first row;
    // the failure comes at row 131, after the earlier blocks have gone in.
    EXPECT_FALSE(FdTable::insert(db, paths + QStringList{"/d/again/t1f0.fd"}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(FdTable::count(db), 0);
    db = QSqlDatabase();
    FdTable::closeDatabase("fdtableblocks");
}

// Runs on the TeX installation of the machine, so it checks a lower bound and one well-known file
// rather than exact numbers. The three other trees are left unset.
TEST(FdCatalogueInstalled, DistributionTreeGivesOneRowPerNameWithPsnfssSplit)
{
    const QString dist = TexSandbox::kpsewhich({"-var-value=TEXMFDIST"});
    ASSERT_FALSE(dist.isEmpty());
    const FdScan result = FdScan::run(FdScan::trees({dist}, {}, {}, {}));
    ASSERT_GT(result.dict.size(), 100);
    // Must end the test when the name is missing, as value would then return an empty path and the
    // checks below would report the wrong cause.
    ASSERT_TRUE(result.dict.contains("t1ptm.fd"));
    const FdRow row = FdTable::rowOf(result.dict.value("t1ptm.fd"));
    EXPECT_EQ(row.enc, "t1");
    EXPECT_EQ(row.berry, "ptm");
    EXPECT_EQ(row.parent, "psnfss");
    EXPECT_EQ(row.remarks, "");
}

} // namespace

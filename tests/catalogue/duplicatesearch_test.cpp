// The duplicate search without its window: the reports of small trees against
// golden files, the progress it shows, trees that cannot be read, the report's
// name, and a search that is stopped or cannot write its report.
#include "catalogue/duplicatesearch.h"
#include "tests/catalogue/duplicatetrees.h"
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Where the golden reports lie, beside this source.
QString fixture(const QString& name)
{
    return fixturePath(QStringLiteral("duplicates/") + name);
}

std::string readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString()
                                          : "<unreadable " + path.toStdString() + ">";
}

class RecordingObserver : public DuplicateSearch::Observer {
public:
    void statusChanged(const QString& status) override { statuses << status; }
    void textChanged(const QString& text) override { texts << text; }
    void reportChosen(const QString& path) override { reports << path; }

    QStringList statuses;
    QStringList texts;
    QStringList reports;
};

// folder as the gateway checks it, for the report.
Platform::WorkFolder checked(const QString& folder)
{
    QString refusal;
    return Platform::jobParent(folder, &refusal);
}

const QString kClosingNote = QStringLiteral(
    "TEXMFHOME and TEXMFVAR were listed from their folders; no ls-R file was written or removed.");

class DuplicateSearchTest : public ::testing::Test {
protected:
    DuplicateSearch::Outcome search(int number = 4242)
    {
        DuplicateSearch::Settings settings;
        settings.trees = trees.paths();
        settings.types = DuplicateCatalogue::defaultTypes();
        settings.reportFolder = checked(documents.path());
        settings.drawNumber = [number] { return number; };
        return DuplicateSearch(settings, observer, stop).run();
    }

    DuplicateTrees trees;
    QTemporaryDir documents;
    RecordingObserver observer;
    std::atomic_bool stop{false};
};

struct GoldenCase {
    const char* name;
    const char* golden; // in tests/fixtures/duplicates
    std::array<QStringList, DuplicateCatalogue::kTreeCount> files;
    bool indexLocal = true; // give the local tree an ls-R
};

void PrintTo(const GoldenCase& c, std::ostream* out)
{
    *out << c.name;
}

class DuplicateReportGolden : public DuplicateSearchTest,
                              public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(DuplicateReportGolden, ReportMatchesGoldenFile)
{
    const GoldenCase& c = GetParam();
    for (int tree = 0; tree < DuplicateCatalogue::kTreeCount; ++tree)
        trees.add(tree, c.files.at(std::size_t(tree)));
    trees.index(0);
    if (c.indexLocal)
        trees.index(1);

    const DuplicateSearch::Outcome outcome = search();

    const QString report = documents.filePath(QStringLiteral("dups4242.txt"));
    EXPECT_EQ(outcome.reportPath, report);
    EXPECT_EQ(readText(report),
              trees.expand(QString::fromStdString(readText(fixture(c.golden)))).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCaseTrees, DuplicateReportGolden,
    ::testing::Values(
        // One copy in the local tree and one in the distribution.
        GoldenCase{"LocalAndDistribution",
                   "local_and_distribution.txt",
                   {QStringList{"fonts/tfm/public/cm/cmr10.tfm", "tex/latex/base/article.cls"},
                    QStringList{"fonts/tfm/local/cmr10.tfm"},
                    {},
                    {}}},
        // Reported once, under the variable tree, with the personal copy first.
        GoldenCase{"VariablePersonalDistribution",
                   "variable_personal_distribution.txt",
                   {QStringList{"tex/latex/foo/foo.sty"},
                    {},
                    QStringList{"tex/latex/foo/foo.sty"},
                    QStringList{"tex/generic/foo.sty"}}},
        // Each personal copy makes a group; copies in one tree alone make none.
        GoldenCase{"TwoPersonalCopies",
                   "two_personal_copies.txt",
                   {QStringList{"fonts/enc/dvips/base/8r.enc"},
                    {},
                    QStringList{"fonts/enc/a/8r.enc", "fonts/enc/b/8r.enc", "tex/x/solo.sty",
                                "tex/y/solo.sty"},
                    {}}},
        GoldenCase{"BranchDifference",
                   "no_duplicates.txt",
                   {QStringList{"tex/latex/x/same.sty", "tex/plain/top.tex"},
                    QStringList{"fonts/misc/same.sty"},
                    QStringList{"top.tex"},
                    {}}},
        // doc, metafont and source, in any case, are never catalogued.
        GoldenCase{"IgnoredBranches",
                   "no_duplicates.txt",
                   {QStringList{"doc/latex/x/sample.tex", "metafont/config/mf.ini",
                                "source/latex/x/x.tex", "DOC/guide.tex"},
                    QStringList{"doc/latex/y/sample.tex"},
                    QStringList{"metafont/config/mf.ini", "source/latex/x/x.tex"},
                    QStringList{"DOC/guide.tex"}}},
        // Capitals, quotes and a folder named like a file are catalogued;
        // names without a dot, with two dots or another extension are not;
        // names that differ in case are different files.
        GoldenCase{
            "Names",
            "names.txt",
            {QStringList{"fonts/tfm/public/cm/CMR10.TFM", "fonts/tfm/public/cm/cmr12.tfm",
                         "fonts/vf/public/odd.vf", "tex/latex/readme/README", "tex/latex/a.b.sty",
                         "fonts/afm/x/ptmr.afm"},
             QStringList{"fonts/tfm/x/CMR10.TFM", "fonts/tfm/x/CMR12.TFM", "tex/latex/o'brien.sty",
                         "tex/latex/README", "tex/latex/z/a.b.sty", "fonts/afm/y/ptmr.afm"},
             QStringList{"tex/latex/o'brien/o'brien.sty"}, QStringList{"fonts/vf/odd.vf/"}}},
        // Names beyond ASCII compare as exactly as the others, as UTF-8: the
        // local name spelt by café's bytes read as Latin-1 is no copy of it;
        // an extension beyond ASCII is no catalogued type.
        GoldenCase{"NamesBeyondAscii",
                   "names_beyond_ascii.txt",
                   {QStringList{"tex/latex/x/café.sty", "tex/latex/x/naïve.stý",
                                "fonts/tfm/x/Ärger.tfm", "fonts/tfm/x/ärger.tfm"},
                    QStringList{"tex/latex/cafÃ©.sty"},
                    QStringList{"tex/latex/café.sty", "tex/latex/naïve.stý"},
                    QStringList{"fonts/tfm/Ärger.tfm"}}},
        // A file in the top folder: parent "/", so two slashes in its path.
        GoldenCase{"TopFolder",
                   "top_folder.txt",
                   {QStringList{"top.tex"}, {}, {}, QStringList{"top.tex"}}},
        // A name in a higher tree that differs in case only hides nothing.
        GoldenCase{"CaseVariant",
                   "case_variant.txt",
                   {QStringList{"tex/latex/base/foo.sty"},
                    {},
                    QStringList{"tex/latex/foo.sty"},
                    QStringList{"tex/Foo.sty"}}},
        // A local tree without ls-R is named; the others are searched.
        GoldenCase{"UnreadableLocal",
                   "unreadable_local.txt",
                   {QStringList{"fonts/map/dvips/y/x.map"},
                    QStringList{"fonts/map/dvips/x/x.map"},
                    {},
                    QStringList{"fonts/map/dvips/x/x.map"}},
                   false}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

TEST_F(DuplicateSearchTest, ProgressCountsEachTreesRowsAndSkipsExaminedOnes)
{
    QStringList variable;
    for (int i = 0; i < 250; ++i)
        variable << QStringLiteral("fonts/tfm/v/f%1.tfm").arg(i, 3, 10, QLatin1Char('0'));
    QStringList personal = variable.mid(0, 150);
    personal.replaceInStrings(QStringLiteral("/v/"), QStringLiteral("/h/"));
    trees.add(3, variable);
    trees.add(2, personal); // all examined in the variable tree's pass
    trees.index(0);
    trees.index(1); // nothing catalogued: no line

    const DuplicateSearch::Outcome outcome = search();

    EXPECT_EQ(outcome.end, DuplicateSearch::End::Finished);
    EXPECT_EQ(outcome.groups, 150);
    const QString variableLine = "Checking 250 files in " + trees.path(3) + " for duplicates\n";
    const QString personalLine = "Checking 150 files in " + trees.path(2) + " for duplicates\n";
    EXPECT_EQ(
        observer.texts,
        (QStringList{variableLine, variableLine + "Finished checking 100 files of 250",
                     variableLine + "Finished checking 200 files of 250",
                     variableLine + personalLine, variableLine + personalLine + kClosingNote}));
    EXPECT_EQ(observer.statuses,
              (QStringList{"Creating texmf database...",
                           "Finished creating texmf database. Searching for duplicates...",
                           "Searching for duplicates of items in " + trees.path(3) + "...",
                           "Searching for duplicates of items in " + trees.path(2) + "...",
                           "Searching for duplicates of items in " + trees.path(1) + "...",
                           "Finished checking for all duplicates. See the report."}));
    EXPECT_EQ(observer.reports, QStringList{documents.filePath("dups4242.txt")});
}

TEST_F(DuplicateSearchTest, UnreadableListsAreNamedAndTheOtherTreesStillSearched)
{
    trees.add(0, QStringList{"ls-R/", "tex/latex/x/x.sty"}); // an ls-R that is a folder
    trees.add(1, QStringList{"tex/latex/x/x.sty"});          // and no ls-R at all
    trees.add(2, QStringList{"tex/latex/x/x.sty"});
    trees.add(3, QStringList{"tex/latex/y/x.sty"});

    const DuplicateSearch::Outcome outcome = search();

    EXPECT_EQ(outcome.end, DuplicateSearch::End::Finished);
    EXPECT_EQ(outcome.unsearched, (QStringList{"TEXMFDIST", "TEXMFLOCAL"}));
    const std::string report = readText(outcome.reportPath);
    EXPECT_NE(report.find("\nTEXMFDIST was not searched: cannot read " +
                          trees.path(0).toStdString() + "/ls-R"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\nTEXMFLOCAL was not searched: cannot read " +
                          trees.path(1).toStdString() + "/ls-R"),
              std::string::npos)
        << report;
    EXPECT_TRUE(report.ends_with("\n\n" + trees.path(3).toStdString() + "/tex/latex/y/x.sty\n" +
                                 trees.path(2).toStdString() + "/tex/latex/x/x.sty\n\n"))
        << report;
    ASSERT_FALSE(observer.texts.isEmpty());
    EXPECT_TRUE(observer.texts.first().startsWith("TEXMFDIST was not searched: "));
    EXPECT_EQ(observer.statuses.last(), "Finished checking for duplicates, but TEXMFDIST, "
                                        "TEXMFLOCAL could not be read. See the report.");
}

TEST_F(DuplicateSearchTest, TreesWhoseFolderIsMissingAreLeftOutQuietly)
{
    trees.add(0, QStringList{"tex/latex/x/x.sty"});
    trees.index(0);
    for (int tree = 1; tree < DuplicateCatalogue::kTreeCount; ++tree)
        ASSERT_TRUE(QDir(trees.path(tree)).removeRecursively());

    const DuplicateSearch::Outcome outcome = search();

    EXPECT_EQ(outcome.end, DuplicateSearch::End::Finished);
    EXPECT_TRUE(outcome.unsearched.isEmpty());
    EXPECT_EQ(observer.texts, QStringList{kClosingNote});
    EXPECT_EQ(readText(outcome.reportPath), "Possible duplicate files in the texmf trees\n\n");
}

TEST_F(DuplicateSearchTest, StoppedSearchWritesNoReport)
{
    trees.add(0, QStringList{"tex/a.sty"});
    trees.add(3, QStringList{"tex/a.sty"});
    trees.index(0);
    stop = true;

    EXPECT_EQ(search().end, DuplicateSearch::End::Stopped);
    EXPECT_TRUE(QDir(documents.path()).isEmpty());
}

TEST_F(DuplicateSearchTest, ReportThatCannotBeWrittenFailsTheSearch)
{
    trees.index(0);
    // The folder checked for the report is a plain file by the time it is written.
    const QString reports = documents.filePath("reports");
    ASSERT_TRUE(QDir().mkdir(reports));
    DuplicateSearch::Settings settings;
    settings.trees = trees.paths();
    settings.types = DuplicateCatalogue::defaultTypes();
    settings.reportFolder = checked(reports);
    settings.drawNumber = [] { return 4242; };
    ASSERT_TRUE(QDir().rmdir(reports));
    writeFile(reports, "plain\n");

    const DuplicateSearch::Outcome outcome = DuplicateSearch(settings, observer, stop).run();

    EXPECT_EQ(outcome.end, DuplicateSearch::End::Failed);
    EXPECT_EQ(outcome.error, "The folder " + reports +
                                 " is no longer the one this program checked for the job: "
                                 "something that is no folder has taken its place. Nothing in "
                                 "it is run or read.");
    EXPECT_NE(observer.statuses.last(), "Finished checking for all duplicates. See the report.");
}

TEST(DuplicateReportName, TakenNamesAreDrawnAgain)
{
    QTemporaryDir folder;
    for (const int taken : {1000, 1001, 1234})
        QFile(folder.filePath(QStringLiteral("dups%1.txt").arg(taken))).open(QIODevice::WriteOnly);

    // A dangling link takes its name as a file does: the report is never
    // written to where it leads.
    ASSERT_TRUE(QFile::link(folder.filePath("gone"), folder.filePath("dups1002.txt")));

    QList<int> draws{1234, 1234, 5678};
    EXPECT_EQ(DuplicateReport::chooseName(folder.path(), [&draws] { return draws.takeFirst(); }),
              "dups5678.txt");
    // A draw that keeps hitting taken names ends at the first free number.
    EXPECT_EQ(DuplicateReport::chooseName(folder.path(), [] { return 1234; }), "dups1003.txt");

    for (int i = 0; i < 1000; ++i) {
        const int number = DuplicateReport::drawNumber();
        ASSERT_GE(number, 1000);
        ASSERT_LE(number, 9999);
    }
}

} // namespace

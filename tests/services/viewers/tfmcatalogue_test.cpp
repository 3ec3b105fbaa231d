// The TFM examiner's catalogue: the filter's patterns, the names read from the
// ls-R lists of the system trees and from walks of the personal trees, the
// virtual-font marks across trees, and filters that hold SQL.
#include "tests/viewers/tfmfixtures.h"
#include "viewers/tfmcatalogue.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(TfmCatalogue, FilterPatterns)
{
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"", "%"},
        {"*", "%"},
        {"**", "%%"},
        {"  tm  ", "tm%"},
        {"tm", "tm%"},
        {"tm*", "tm%"},
        {"*tm", "%tm"},
        {"*tm*", "%tm%"},
        {"t_1*", "t_1%"},
        {"it's", "it's%"},
        {"t*m", std::nullopt},
        {"tm**", std::nullopt},
        {"***", std::nullopt},
        {"*t*m", std::nullopt},
        {"**tm", std::nullopt},
    };
    for (const auto& [filter, pattern] : cases)
        EXPECT_EQ(TfmCatalogue::likePattern(filter), pattern) << '"' << filter << '"';
}

namespace {

class TfmCatalogueTrees : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The distribution tree by its ls-R only: a name in two folders, a
        // folder whose name ends like a TFM, a VF named in capitals.
        writeFile(root("dist") + "/ls-R",
                  "% ls-R -- filename database\n"
                  "./:\nls-R\nfonts\n\n"
                  "./fonts/tfm/a:\ncmr10.tfm\ntmxx.tfm\nabctm.tfm\nodd.tfm\n\n"
                  "./fonts/tfm/b:\ncmr10.tfm\nxtmx.tfm\n\n"
                  "./fonts/tfm/odd.tfm:\nplain.txt\n\n"
                  "./fonts/vf/v:\nTMXX.vf\n");
        // The local tree: its ls-R does not list a file installed since.
        writeFile(root("local") + "/ls-R", "% ls-R\n./:\nls-R\n\n./fonts/tfm/l:\nlocalv.tfm\n");
        writeFile(root("local") + "/fonts/tfm/l/unlisted.tfm");
        // The personal tree is walked: the VF of the local localv lies here.
        writeFile(root("home") + "/fonts/tfm/h/home.tfm");
        writeFile(root("home") + "/fonts/vf/h/LocalV.vf");
    }

    QString root(const QString& tree) const { return dir.filePath(tree); }

    QStringList listed(const QString& pattern) const
    {
        std::vector<TfmCatalogue::Entry> rows;
        QString error;
        EXPECT_TRUE(catalogue.query(pattern, rows, &error)) << error.toStdString();
        QStringList names;
        for (const TfmCatalogue::Entry& row : rows)
            names << row.tfmname + (row.vf ? "(vf)" : "");
        return names;
    }

    QTemporaryDir dir;
    TfmCatalogue catalogue;
};

} // namespace

TEST_F(TfmCatalogueTrees, ListsTheTreesNamesWithTheirVirtualFontMarks)
{
    QString error;
    ASSERT_TRUE(catalogue.open(&error)) << error.toStdString();
    EXPECT_EQ(catalogue.build({{root("dist"), false},
                               {root("local"), false},
                               {root("home"), true},
                               {root("missing"), true},
                               {root("no-ls-R"), false}}),
              QStringList());
    EXPECT_EQ(listed("%"), QStringList({"abctm", "cmr10", "cmr10", "home", "localv(vf)", "odd",
                                        "tmxx(vf)", "xtmx"}));
    EXPECT_EQ(listed("tm%"), QStringList({"tmxx(vf)"}));
    EXPECT_EQ(listed("%tm"), QStringList({"abctm"}));
    EXPECT_EQ(listed("%tm%"), QStringList({"abctm", "tmxx(vf)", "xtmx"}));
    EXPECT_EQ(listed("TM%"), QStringList({"tmxx(vf)"})) << "LIKE ignores case";
    EXPECT_TRUE(catalogue.isVirtual("localv"));
    EXPECT_FALSE(catalogue.isVirtual("cmr10"));
    EXPECT_FALSE(catalogue.isVirtual("LocalV")) << "a name is matched as written";

    // A filter holding SQL is only a pattern.
    EXPECT_EQ(listed("it's%"), QStringList());
    EXPECT_EQ(listed("%' or '1'='1"), QStringList());
    EXPECT_EQ(listed("x'); DROP TABLE tfmfiles; --%"), QStringList());
    EXPECT_EQ(listed("%").size(), 8);

    // The walk wrote nothing into the personal tree.
    EXPECT_FALSE(QFileInfo::exists(root("home") + "/ls-R"));
    EXPECT_FALSE(QFileInfo::exists(root("missing")));
}

TEST(TfmCatalogue, TheExaminedTreesAreTheDistributionsAndTheExistingOthers)
{
    using Tree = TfmCatalogue::Tree;
    const std::array<QString, 4> trees = {"/dist", "/local", "/home/u/texmf", "/home/u/var"};
    const std::vector<Tree> debian = {{"/usr/share/texlive/texmf-dist", false},
                                      {"/usr/share/texmf", false}};
    const struct {
        const char* what;
        QStringList distribution;
        std::array<bool, 4> exists;
        std::vector<Tree> expected;
    } cases[] = {
        {"Debian's two distribution trees, read from their ls-R files",
         {"/usr/share/texlive/texmf-dist", "/usr/share/texmf"},
         {true, false, false, false},
         debian},
        {"no distribution tree known: TEXMFDIST",
         {},
         {true, true, false, false},
         {{"/dist", false}, {"/local", false}}},
        {"the personal trees walked, a missing one left out",
         {"/usr/share/texlive/texmf-dist"},
         {true, false, true, true},
         {{"/usr/share/texlive/texmf-dist", false},
          {"/home/u/texmf", true},
          {"/home/u/var", true}}},
        {"whether TEXMFDIST exists is not asked",
         {},
         {false, false, false, true},
         {{"/dist", false}, {"/home/u/var", true}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TfmCatalogue::examinedTrees(c.distribution, trees, c.exists), c.expected)
            << c.what;
}

TEST_F(TfmCatalogueTrees, WithoutADatabaseNothingIsListed)
{
    // Not opened: the window stays usable with an empty catalogue.
    EXPECT_EQ(catalogue.build({{root("dist"), false}}), QStringList());
    EXPECT_EQ(listed("%"), QStringList());
    EXPECT_FALSE(catalogue.isVirtual("tmxx"));
}

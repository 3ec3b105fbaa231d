// The catalogue of the duplicate search: which entries become rows, with
// which branch, and in which order the copies of a file are found.
#include "catalogue/duplicatecatalogue.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Writes the rows as "tree parent/name [branch]", so that one string comparison covers the choice,
// the order and the branch of the rows. The root section's parent is "/", hence the doubled slash
// in "//top.tex".
std::string describeRows(const DuplicateCatalogue& catalogue, const std::vector<int>& indexes)
{
    QStringList parts;
    for (const int index : indexes) {
        const DuplicateCatalogue::Row& row = catalogue.rows().at(std::size_t(index));
        parts
            << QStringLiteral("%1 %2/%3 [%4]").arg(row.tree).arg(row.parent, row.name, row.branch);
    }
    return parts.join(" | ").toStdString();
}

// Hands the catalogue a section written as text, as an ls-R file holds it.
void addSection(DuplicateCatalogue& catalogue, const LsrSection& section)
{
    // The UTF-8 copies of the parent and the entries live until the end of the function, so they
    // outlast the call that reads raw, whether or not raw has copies of its own.
    const QByteArray parent = section.parent.toUtf8();
    QByteArrayList entries;
    LsrRawSection raw{parent, {}};
    for (const QString& entry : section.entries)
        entries << entry.toUtf8();
    // The const view keeps the loop from detaching the Qt list, which could move the entries to
    // new storage.
    for (const QByteArray& entry : std::as_const(entries))
        raw.entries.push_back(entry);
    catalogue.addRawSection(raw);
}

// The indexes 0 to size - 1 give the rows in the order in which they were added.
std::vector<int> allRows(const DuplicateCatalogue& catalogue)
{
    std::vector<int> indexes(catalogue.rows().size());
    std::iota(indexes.begin(), indexes.end(), 0);
    return indexes;
}

// The last ending decides, in any case: "a.MP" and a bare ".sty" stay, "cmr10.tfm.bak" goes. Whole
// sections under doc and source are left out, even with a .tex file in them. The branch is the
// first folder of the heading, and it is empty for the root.
TEST(DuplicateCatalogue, CataloguesNamesMeaningfulToTexWithTheirBranch)
{
    DuplicateCatalogue catalogue(DuplicateCatalogue::defaultTypes());
    catalogue.beginTree(1);
    addSection(catalogue, {"/", {".:", "ls-R", "top.tex", "README"}});
    addSection(catalogue,
               {"/fonts/tfm/cm",
                {"cmr10.tfm", "CMR10.TFM", "cmr10.tfm.bak", "x.afm", "odd.vf", ".sty", "a.MP"}});
    addSection(catalogue, {"/Doc/latex", {"manual.tex"}});
    addSection(catalogue, {"/SOURCE", {"x.tex"}});
    addSection(catalogue, {"/tex/latex", {"o'brien.sty"}});
    // A heading without "/" keeps the branch of the section before it.
    addSection(catalogue, {"odd", {"kept.sty"}});
    catalogue.beginTree(2); // a new tree starts with the empty branch
    addSection(catalogue, {"odd", {"fresh.sty"}});

    EXPECT_EQ(describeRows(catalogue, allRows(catalogue)),
              "1 //top.tex [] | 1 /fonts/tfm/cm/cmr10.tfm [fonts] | "
              "1 /fonts/tfm/cm/CMR10.TFM [fonts] | 1 /fonts/tfm/cm/odd.vf [fonts] | "
              "1 /fonts/tfm/cm/.sty [fonts] | 1 /fonts/tfm/cm/a.MP [fonts] | "
              "1 /tex/latex/o'brien.sty [tex] | 1 odd/kept.sty [tex] | 2 odd/fresh.sty []");
    EXPECT_EQ(catalogue.rowsOfTree(1).size(), 8u);
    EXPECT_EQ(catalogue.rowsOfTree(2).size(), 1u);
    // A tree that was never begun has no rows; asking for it is no error.
    EXPECT_TRUE(catalogue.rowsOfTree(0).empty());
}

// A copy counts when it lies in a lower tree, in the same branch and under the same name, compared
// with case.
TEST(DuplicateCatalogue, CopiesBelowComeHighestTreeFirstInListedOrder)
{
    // In the search's order: the distribution last, keeping known names only.
    DuplicateCatalogue catalogue(DuplicateCatalogue::defaultTypes());
    catalogue.beginTree(1);
    addSection(catalogue, {"/tex/c", {"x.sty"}});
    catalogue.beginTree(2);
    addSection(catalogue, {"/tex/d", {"x.sty"}});
    addSection(catalogue, {"/tex/e", {"x.sty"}});
    catalogue.beginTree(3);
    addSection(catalogue, {"/tex/f", {"x.sty"}});
    // This tree has to be added after the others, since its entries are checked against the names
    // known by then: x.sty stays, while other.sty and the differently spelled X.sty get no row.
    catalogue.beginTree(0, true);
    addSection(catalogue, {"/tex/a", {"x.sty", "other.sty"}});
    addSection(catalogue, {"/tex/b", {"x.sty", "X.sty"}});
    addSection(catalogue, {"/fonts/x", {"x.sty"}}); // another branch

    EXPECT_EQ(describeRows(catalogue, catalogue.rowsOfTree(0)),
              "0 /tex/a/x.sty [tex] | 0 /tex/b/x.sty [tex] | 0 /fonts/x/x.sty [fonts]");
    const auto copiesOf = [&catalogue](int tree) {
        const int index = catalogue.rowsOfTree(tree).front();
        return describeRows(catalogue,
                            catalogue.copiesBelow(catalogue.rows().at(std::size_t(index))));
    };
    // From tree 3 the search goes down through 2, 1 and 0, and within a tree the sections keep
    // their listed order. The row in /fonts/x is missing because its branch is not tex.
    EXPECT_EQ(copiesOf(3), "2 /tex/d/x.sty [tex] | 2 /tex/e/x.sty [tex] | 1 /tex/c/x.sty [tex] | "
                           "0 /tex/a/x.sty [tex] | 0 /tex/b/x.sty [tex]");
    EXPECT_EQ(copiesOf(1), "0 /tex/a/x.sty [tex] | 0 /tex/b/x.sty [tex]");
    // Nothing lies below tree 0, and the second copy within the same tree is not counted.
    EXPECT_EQ(copiesOf(0), "");
}

} // namespace

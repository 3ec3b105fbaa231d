// The target of an installation as one value: which tree each button means,
// its folder, and whether it takes administrator rights.
#include "core/module1.h"
#include "tds/treeinstall.h"

#include <gtest/gtest.h>

using Tds::Tree;

TEST(TreeInstallTest, EachTreeHasItsFolderAndRights)
{
    Module1::texmflocal = "/trees/local";
    Module1::texmfhome = "/home/u/texmf";
    Module1::texmfvar = "/home/u/.texlive2022/texmf-var";
    struct Case {
        Tree tree;
        QString other;
        QString path;
        bool privileged;
    };
    const Case cases[] = {
        {Tree::System, "/ignored", "/trees/local", true},
        {Tree::Personal, "/ignored", "/home/u/texmf", false},
        {Tree::Impermanent, {}, "/home/u/.texlive2022/texmf-var", false},
        // A folder the user chose is written with the user's own rights.
        {Tree::Other, "/home/u/chosen", "/home/u/chosen", false},
        {Tree::Other, {}, {}, false},
    };
    for (const Case& c : cases) {
        const Tds::InstallTarget target = Tds::installTarget(c.tree, c.other);
        EXPECT_EQ(target.tree, c.tree);
        EXPECT_EQ(target.path, c.path);
        EXPECT_EQ(target.privileged, c.privileged) << c.path.toStdString();
    }
    // A tree the environment lacks stays empty: nothing is installed into "".
    Module1::texmflocal.clear();
    EXPECT_TRUE(Tds::installTarget(Tree::System).path.isEmpty());
}

TEST(TreeInstallTest, StatusMessagesPutTheNumberBetweenTheirParts)
{
    EXPECT_EQ((Tds::StatusMessage{"Error zipping /w/%1. Errorcode=", {}}.text(12)),
              "Error zipping /w/%1. Errorcode=12");
    EXPECT_EQ(
        (Tds::StatusMessage{"Error unzipping a into /t. Errorcode=", "; no map is enabled."}.text(
            9)),
        "Error unzipping a into /t. Errorcode=9; no map is enabled.");
}

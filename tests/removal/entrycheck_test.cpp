// The checks before a deletion: entries and map files that stay inside their
// tree once links are resolved.
#include "removal/entrycheck.h"
#include "tests/removal/removaltest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace FontRemoval;

namespace {

// Takes the link's target first and its own path second. The target need not exist, which is how
// the dangling links are made. A failed ASSERT_TRUE returns from this helper only, so the calling
// test runs on with its failure recorded.
void link(const QString& target, const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(QFile::link(target, path)) << path.toStdString();
}

} // namespace

TEST(EntryCheck, EntriesAndMapStayInsideTheirTree)
{
    QTemporaryDir dir;
    const QString tree = dir.path() + "/tree";
    const QString outside = dir.path() + "/outside";
    writeFile(outside + "/victim/a.tfm");
    writeFile(tree + "/fonts/tfm/urw/kwpal/a.tfm");
    writeFile(tree + "/fonts/vf/urw/kwpal/a.vf");
    writeFile(tree + "/fonts/tfm/urw/other/a.tfm");
    writeFile(tree + "/fonts/map/dvips/urw/kwpal.map");
    link(outside, tree + "/fonts/tfm/linked");
    link(outside + "/victim", tree + "/fonts/tfm/urw/famlink");
    link(tree + "/fonts/tfm/urw/other", tree + "/fonts/tfm/urw/inner");
    // Neither "gone" is ever created, so these two links differ only in where their target would
    // lie: outside here, inside on the next line.
    link(outside + "/gone", tree + "/fonts/tfm/urw/dangling");
    link(tree + "/fonts/tfm/urw/gone", tree + "/fonts/tfm/urw/dangling-in");
    link(outside + "/victim/a.tfm", tree + "/fonts/map/dvips/urw/out.map");
    link(tree, dir.path() + "/treelink");
    // Resolves to the root of the tree, not to something below it; deleting through it would take
    // the whole tree.
    link(tree, tree + "/fonts/tfm/urw/rootlink");

    const QString map = tree + "/fonts/map/dvips/urw/kwpal.map";
    const QString leadsOut = " leads out of its tree ";
    const struct {
        const char* what;
        QString tree;
        QStringList entries;
        // Absolute, unlike the entries; empty when the case has no map.
        QString map;
        QStringList found; // relative to tree
        QString refusal;   // a part of it
    } cases[] = {
        {"present and missing entries",
         tree,
         {"fonts/tfm/urw/kwpal", "fonts/type1/urw/kwpal", "fonts/vf/urw/kwpal"},
         map,
         {"fonts/tfm/urw/kwpal", "fonts/vf/urw/kwpal"},
         ""},
        {"a link inside the tree is deleted as a link",
         tree,
         {"fonts/tfm/urw/inner"},
         "",
         {"fonts/tfm/urw/inner"},
         ""},
        {"a dangling link pointing inside",
         tree,
         {"fonts/tfm/urw/dangling-in"},
         "",
         {"fonts/tfm/urw/dangling-in"},
         ""},
        {"the tree reached through a link",
         dir.path() + "/treelink",
         {"fonts/tfm/urw/kwpal"},
         dir.path() + "/treelink/fonts/map/dvips/urw/kwpal.map",
         {"fonts/tfm/urw/kwpal"},
         ""},
        {"supplier linked out of the tree",
         tree,
         {"fonts/tfm/urw/kwpal", "fonts/tfm/linked/victim"},
         "",
         {},
         leadsOut},
        {"family linked out of the tree", tree, {"fonts/tfm/urw/famlink"}, "", {}, leadsOut},
        {"dangling link pointing out", tree, {"fonts/tfm/urw/dangling"}, "", {}, leadsOut},
        {"the tree itself", tree, {"fonts/tfm/urw/rootlink"}, "", {}, leadsOut},
        {"a step back", tree, {"fonts/tfm/.."}, "", {}, leadsOut},
        {"a map linked out of the tree",
         tree,
         {},
         tree + "/fonts/map/dvips/urw/out.map",
         {},
         leadsOut},
        {"a map in no tree", tree, {}, outside + "/victim/a.tfm", {}, " lies in none of the trees"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first tree does not exist, so each case also shows that a missing tree is passed
        // over and the second one still searched.
        const Resolution r = resolveEntries({dir.path() + "/missing", c.tree}, c.entries, c.map);
        QStringList found;
        for (const FoundEntry& entry : r.found) {
            EXPECT_EQ(entry.tree, c.tree);
            // The path is spelled through the real tree even when c.tree is "treelink", while the
            // last step stays unresolved: "inner" gives tree/fonts/tfm/urw/inner, not the "other"
            // folder it points to.
            EXPECT_EQ(entry.path, tree + "/" + entry.entry);
            found << entry.entry;
        }
        // Checked for refusals too: kwpal is sound in the supplier case, yet the bad entry beside
        // it must leave the list empty.
        EXPECT_EQ(found, c.found);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(r.refusal, "");
            EXPECT_EQ(r.mapPath, c.map.isEmpty() ? QString() : map);
        } else {
            // The same wording is expected for "fonts/tfm/..", although it amounts to tree/fonts,
            // which is still inside the tree.
            EXPECT_TRUE(r.refusal.contains(c.refusal)) << r.refusal.toStdString();
            EXPECT_TRUE(r.refusal.endsWith("Nothing was removed.")) << r.refusal.toStdString();
        }
    }
}

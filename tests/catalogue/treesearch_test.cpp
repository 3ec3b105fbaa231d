// The search of every tree by file name: the order of its two steps, whole
// names matched and folders left out, missing trees, and patterns that a
// shell would read.
#include "catalogue/treesearch.h"
#include "core/init.h"
#include "core/module1.h"
#include "tests/core/sandboxtrees.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Module1;

namespace {

class TreeSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A small distribution of its own, Debian's tree before TEXMFDIST in
        // the search path; the real one is searched below.
        texmfdist = sandbox.root() + "/dist";
        debian = sandbox.root() + "/debian";
        savedSearchPath = texmf;
        texmf = {texmfconfig,    texmfvar,    texmfhome, texmflocal,
                 texmfsysconfig, texmfsysvar, debian,    texmfdist};
        impermanent = QFileInfo(texmfvar).path();
        ASSERT_EQ(QFileInfo(impermanent).path(), sandbox.home());
    }
    void TearDown() override { texmf = savedSearchPath; }

    QString make(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        return path;
    }

    static std::string search(const QString& pattern) { return kpsewhichx(pattern).toStdString(); }

    // The paths sorted, one per line.
    static QString lines(QStringList paths)
    {
        paths.sort();
        return paths.join('\n');
    }
    // The same, each followed by a line feed.
    static QString step(const QStringList& paths) { return lines(paths) + '\n'; }

    TexSandbox sandbox{false};
    SandboxTrees trees;
    ScriptedUi ui; // no message or question may come up
    RecordingPrivileged privileged;
    QString impermanent;
    QString debian;
    QStringList savedSearchPath;
};

TEST_F(TreeSearchTest, ListsTheNameMatchesOfEachStepAndNoNearMatches)
{
    const QStringList personal = {make(impermanent + "/texmf-var/fonts/tfm/Foo.tfm"),
                                  make(texmfhome + "/fonts/tfm/x/FOO.TFM"),
                                  make(texmfsysvar + "/fonts/tfm/foo.tfm")};
    const QStringList system = {
        make(texmfsysconfig + "/foo.tfm"), make(texmflocal + "/fonts/tfm/foo.tfm"),
        make(debian + "/fonts/tfm/foo.tfm"), make(texmfdist + "/fonts/tfm/foo.tfm")};
    // Never listed: other names, also those that hold the pattern (a backup,
    // a name that holds it after its start, as mlmodern.sty holds
    // lmodern.sty), a file in a folder of the name, a folder.
    make(texmflocal + "/fonts/tfm/bar.tfm");
    make(texmflocal + "/fonts/tfm/foo.tfm.bak");
    make(texmfdist + "/fonts/tfm/xfoo.tfm");
    make(texmfdist + "/doc/foo.tfm.d/readme");
    make(debian + "/doc/foo.tfm~");
    make(texmfhome + "/foo.tfm.bak");
    QDir().mkpath(texmfsysconfig + "/dir/foo.tfm");

    EXPECT_EQ(search("foo.tfm"), (step(personal) + step(system)).toStdString());
    EXPECT_TRUE(ui.texts.isEmpty());
}

// Patterns match whole names as find -name matches them, and only files.
TEST_F(TreeSearchTest, APatternMatchesWholeFileNamesNotFolders)
{
    const QString t1lmr = make(texmflocal + "/tex/latex/lm/t1lmr.fd");
    const QString ot1lmr = make(texmfdist + "/tex/latex/lm/ot1lmr.fd");
    make(texmfdist + "/tex/latex/lm/ot1lmr.fdf");
    const QString updmap = make(texmfdist + "/web2c/updmap.cfg");
    make(texmfdist + "/web2c/updmap.cfg-DEBIAN");
    const QString ptmr = make(texmfdist + "/fonts/afm/urw/times/ptmr8a.afm");
    make(texmfdist + "/fonts/afm/paratype/ptmono/readme.txt");

    const struct {
        const char* pattern;
        QString result;
    } cases[] = {
        {"t1lmr.fd", step({t1lmr})},        {"*.fd", step({t1lmr, ot1lmr})},
        {"updmap.cfg", step({updmap})},     {"ptm*", step({ptmr})},
        {"*LMR.FD", step({t1lmr, ot1lmr})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search(c.pattern), c.result.toStdString()) << c.pattern;
}

TEST_F(TreeSearchTest, SkipsMissingTreesAndEndsWithALineFeed)
{
    const QString personal = make(impermanent + "/texmf-var/fonts/tfm/cmx10.tfm");
    const QString local = make(texmflocal + "/fonts/tfm/public/cmx10.tfm");
    texmfhome = sandbox.home() + "/no-such-tree"; // beside existing ones of its step
    texmfsysconfig = sandbox.root() + "/no-such-config";

    EXPECT_EQ(search("cmx10.tfm"), (personal + '\n' + local + '\n').toStdString());
    EXPECT_EQ(search("nothing-here.tfm"), "");
}

// With no per-release folder, TEXMFVAR and TEXMFCONFIG are searched in its place.
TEST_F(TreeSearchTest, WithoutAPerReleaseFolderSearchesTexmfvarAndTexmfconfig)
{
    texmfvar = sandbox.home() + "/.local/share/texmf-var";
    texmfconfig = sandbox.home() + "/.config/texmf";
    const QString var = make(texmfvar + "/fonts/tfm/cmy10.tfm");
    const QString config = make(texmfconfig + "/cmy10.tfm");
    EXPECT_EQ(search("cmy10.tfm"), step({config, var}).toStdString());
}

TEST_F(TreeSearchTest, WildCardsMatchInAnyCase)
{
    const QString named = make(texmflocal + "/fonts/xAbYcDz.tfm");
    make(texmfdist + "/AB/x/CD.txt");
    make(texmfsysvar + "/cd-then-ab");
    make(texmfhome + "/ab/cd");

    const struct {
        const char* pattern;
        QString result;
    } cases[] = {
        {"*ab*cd*", step({named})},
        {"*AB*CD*", step({named})},
        // No name ends in "cd" after "ab".
        {"**ab***cd", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search(c.pattern), c.result.toStdString()) << c.pattern;
}

TEST_F(TreeSearchTest, PatternsAreNeverReadByAShell)
{
    const QString marker = sandbox.root() + "/x"; // the commands run in the sandbox root
    const QString odd = make(texmflocal + "/it's $(touch x) `touch x`.tfm");
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(sandbox.root());

    const QString patterns[] = {
        "$(touch " + marker + ")",      "`touch " + marker + "`",
        "'; touch " + marker + "; '",   "\"; touch " + marker + "; \"",
        "-exec touch " + marker + " ;",
    };
    for (const QString& pattern : patterns) {
        SCOPED_TRACE(pattern.toStdString());
        EXPECT_EQ(search(pattern), "");
    }
    // The name is matched as it stands, quote and all, and listed once.
    EXPECT_EQ(search("IT'S $(touch x) `touch x`.tfm"), (odd + '\n').toStdString());
    EXPECT_EQ(search("*$(touch x)*"), (odd + '\n').toStdString());

    QDir::setCurrent(cwd);
    EXPECT_FALSE(QFileInfo::exists(marker)); // also where "touch x" would have left it
}

TEST_F(TreeSearchTest, FindsFilesOfTheRealDistributionAndOfDebiansOwnTreeOnce)
{
    // Read only: the machine's own distribution trees, as the search path has them.
    texmfdist = SandboxTrees::kpseVarValue("TEXMFDIST");
    texmf = texmfTrees(TexSandbox::kpsewhich({"-var-value=TEXMF"}));
    const QString cmr10 = TexSandbox::kpsewhich({"cmr10.tfm"});
    ASSERT_TRUE(cmr10.startsWith(texmfdist + "/")) << cmr10.toStdString();
    // Latin Modern's package lies in Debian's own tree (TEXMFDEBIAN).
    const QString lmodern = "/usr/share/texmf/tex/latex/lm/lmodern.sty";
    ASSERT_TRUE(QFileInfo::exists(lmodern));

    EXPECT_EQ(search("CMR10.tfm"), (cmr10 + '\n').toStdString());
    EXPECT_EQ(search("lmodern.sty"), (lmodern + '\n').toStdString());
}

} // namespace

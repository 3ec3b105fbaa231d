// Finding a font's metric file: an AFM before a TFM, the TeX trees before the
// home folder, and names that kpsewhich must not take for options.
#include "core/scancommands.h"
#include "fontnames/seekafmtfm.h"

#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

namespace {

TEST(SeekAFMtfm, FindsTheAFMElseTheTFMOfTheTeXTrees)
{
    TexSandbox sandbox(false); // an empty home folder
    const QString afm = TexSandbox::kpsewhich({"utmr8a.afm"});
    const QString tfm = TexSandbox::kpsewhich({"ptmr8t.tfm"});
    ASSERT_FALSE(afm.isEmpty());
    ASSERT_FALSE(tfm.isEmpty());
    ASSERT_TRUE(TexSandbox::kpsewhich({"ptmr8t.afm"}).isEmpty());

    EXPECT_EQ(Module1::seekAFMtfm("utmr8a"), afm);
    EXPECT_EQ(Module1::seekAFMtfm("ptmr8t"), tfm);
    EXPECT_EQ(Module1::seekAFMtfm("no-such-font"), QString());
}

TEST(SeekAFMtfm, AnAFMInTheHomeFolderWinsOverATFMInTheTrees)
{
    TexSandbox sandbox(false);
    // Found without regard to case; of two, the first in byte order.
    const QString first = sandbox.writeFile("home/a/PTMR8T.AFM", "FontName Times-Roman\n");
    sandbox.writeFile("home/b/ptmr8t.afm", "FontName Times-Roman\n");
    EXPECT_EQ(Module1::seekAFMtfm("ptmr8t"), first);
}

TEST(SeekAFMtfm, ANameIsNeverAnOption)
{
    TexSandbox sandbox(false);
    // As an option, this would print "/etc.afm", a file that is not there.
    EXPECT_EQ(Module1::seekAFMtfm("-expand-var=/etc"), QString());
    const QString dashed = sandbox.writeFile("home/-odd.tfm", "");
    EXPECT_EQ(Module1::seekAFMtfm("-odd"), dashed);
    EXPECT_EQ(Module1::kpsewhichFileArguments("-odd.afm"), QStringList({"--", "-odd.afm"}));
}

} // namespace

// The fontinst driver files byte for byte, the prefix check, the expert
// level of a family and the TeX run command.
#include "installers/fontinst/fontinstdrivers.h"

#include "installers/fontinst/driverstep.h"

#include "platform/paths.h"
#include "platform/shq.h"
#include "tests/kit/heldjobfolder.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

using namespace FontinstDrivers;

TEST(FontinstDrivers, ThePlainFamilyDriverAndTheMapDriverByteForByte)
{
    EXPECT_EQ(familyDriver("upl", false, 0), QByteArray("\\input fontinst.sty\n"
                                                        "\\needsfontinstversion{1.933}\n"
                                                        "\\recordtransforms{upl.rec}\n"
                                                        "\\latinfamily{upl}{}\n"
                                                        "\\endrecordtransforms\n"
                                                        "\\bye\n"));
    EXPECT_EQ(mapDriver("UPL"), QByteArray("\\input finstmsc.sty\n"
                                           "\\resetstr{PSfontsuffix}{.pfb}\n"
                                           "\\adddriver{dvips}{UPLmap}\n"
                                           "\\adddriver{pltotf}{pltotf-script}\n"
                                           "\\adddriver{debug}{mapdump.txt}\n"
                                           "\\input UPL.rec\n"
                                           "\\donedrivers\n"
                                           "\\bye\n"));
    EXPECT_EQ(familyDriverName("upl"), "upl-drv.tex");
    EXPECT_EQ(mapDriverName("upl"), "upl.tex");
}

TEST(FontinstDrivers, LinesFourToSixFollowMonowidthAndTheExpertLevel)
{
    struct Case {
        bool monowidth;
        int hasexpert;
        QList<QByteArray> lines; // between \recordtransforms and \endrecordtransforms
    };
    const QList<Case> cases = {
        {false, 0, {"\\latinfamily{pcr}{}"}},
        {true, 0, {"\\setint{monowidth}{1}", "\\latinfamily{pcr}{\\hyphenchar\\font=-1}"}},
        {false, 1, {"\\latinfamily{pcrx}{}"}},
        {true, 1, {"\\setint{monowidth}{1}", "\\latinfamily{pcrx}{}"}},
        {false, 2, {"\\latinfamily{pcrx}{}", "\\latinfamily{pcrj}{}"}},
        {true, 2, {"\\setint{monowidth}{1}", "\\latinfamily{pcrx}{}", "\\latinfamily{pcrj}{}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.monowidth << " " << c.hasexpert);
        QList<QByteArray> lines = familyDriver("pcr", c.monowidth, c.hasexpert).split('\n');
        ASSERT_EQ(lines.takeLast(), QByteArray()) << "the last line ends with a line feed";
        EXPECT_EQ(lines.mid(3, lines.size() - 5), c.lines);
        EXPECT_EQ(lines.size(), c.lines.size() + 5);
    }
}

TEST(FontinstDrivers, ThePrefixIsThreeLettersOrDigits)
{
    for (const char* good : {"upl", "UPL", "5bd", "p0l"})
        EXPECT_TRUE(isValidPrefix(good)) << good;
    for (const char* bad : {"", "up", "uplr", "a;b", "a b", "a/b", "-ab", "ab.", "u\xc3\xa9l"})
        EXPECT_FALSE(isValidPrefix(QString::fromUtf8(bad))) << bad;
}

TEST(FontinstDrivers, TheExpertLevelComesFromTheNamesOfThisFamilyAlone)
{
    const QList<std::pair<QStringList, int>> cases = {
        {{}, 0},          {{"pplr8a", "pplri8a"}, 0},  {{"pplr8a", "pplr8x"}, 1},   {{"PPLR8X"}, 1},
        {{"pplrc8a"}, 2}, {{"pplr8x", "pplrcj8a"}, 2}, {{"pplrcj8a", "pplr8x"}, 2},
    };
    for (const auto& [names, level] : cases)
        EXPECT_EQ(expertLevel(names), level) << names.join(',').toStdString();
}

TEST(FontinstDrivers, TheTexRunQuotesTheFolderAndRunsTexByItsPath)
{
    const QString folder = "/home/o'neil/Documents/tmp1234567";
    EXPECT_EQ(texRunCommand(folder, "upl-drv.tex"),
              "cd '/home/o'\\''neil/Documents/tmp1234567' && " + shq(Platform::texProgram("tex")) +
                  " 'upl-drv.tex'");
}

// A plain family processed after an expert one: the expert level is the
// current family's, not the highest seen so far.
TEST(DriverStep, APlainFamilyAfterAnExpertOneGetsNoExpertLine)
{
    TexSandbox sandbox(false);
    ScriptedUi ui;
    RecordingPrivileged privileged;
    const QString folder = sandbox.root() + "/work/tmp1234567";
    const Platform::WorkFolder work = heldJobFolder(folder);
    const DriverStep::Outcome expert = DriverStep::run(work, "ppl", false, {"pplr8a", "pplrcj8a"});
    EXPECT_EQ(expert.hasexpert, 2);
    const DriverStep::Outcome plain = DriverStep::run(work, "ppl", false, {"pplr8a"});
    EXPECT_EQ(plain.hasexpert, 0);
    QFile driver(folder + "/ppl-drv.tex");
    ASSERT_TRUE(driver.open(QIODevice::ReadOnly));
    const QByteArray text = driver.readAll();
    EXPECT_TRUE(text.contains("\\latinfamily{ppl}{}\n"));
    EXPECT_FALSE(text.contains("pplx")) << text.toStdString();
    EXPECT_EQ(privileged.calls.size(), 4);
}

} // namespace

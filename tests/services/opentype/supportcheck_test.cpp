// What "Run otfinst" hands over and how it judges the scripts' output.
#include "installers/opentype/supportcheck.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Otfinst;

// These tests check how the support step words its verdicts and its shell line. checkSupportFiles
// turns a folder listing into the first fault it meets, or an empty text, and variantSuffix gives
// the ending that separates plain fonts from their variants. scriptCommand builds a line that the
// second test really runs through /bin/sh, and scriptErrors names the file that line leaves
// behind. lastLines is tried on byte texts alone.
TEST(SupportCheck, TheFirstFaultOfTheFdStyFolderEndsTheStep)
{
    const QString lining = "Bailing out! There is a problem with your otf files. It appears that "
                           "some have correct lnum tables and some do not.";
    struct Case {
        QStringList entries;
        QString message;
    };
    // An empty suffix beside an "x" suffix is the lining fault, while "j" beside an empty one is
    // fine. The row with LY1pmnX.fd also lacks minion.sty, so it proves that the lining fault is
    // reported first and that the case of the "x" does not matter.
    const Case cases[] = {
        {{"T1pmn.fd", "T1pmnj.fd", "minion.sty"}, ""},
        {{"MINION.STY", "LY1pmnj.fd"}, ""},
        {{"TS1pmn.fd", "T1pmnx.fd", "minion.sty"}, ""}, // TS1pmn gives "n", never ""
        {{}, "Bailing out! No support files found in /h/tex/latex/minion/"},
        {{"T1pmn.fd", "LY1pmnx.fd", "minion.sty"}, lining},
        {{"T1pmn.fd", "LY1pmnX.fd"}, lining},
        {{"T1pmn.fd", "minion-x.sty"},
         "Bailing out! Did not find expected support file minion.sty"},
        {{"minion.sty", "readme.txt"}, "Bailing out! No .fd files produced."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries.join(",").toStdString());
        EXPECT_EQ(checkSupportFiles(c.entries, "minion", "/h/tex/latex/minion/"), c.message);
    }
    EXPECT_EQ(variantSuffix("T1pmn"), "");
    EXPECT_EQ(variantSuffix("T1pmnj"), "j");
    EXPECT_EQ(variantSuffix("OT1pmnx"), "x");
    // A quote cannot be escaped inside single quotes, so it's closes them, adds an escaped quote
    // and opens them again. The closing false is needed because cat succeeds and would otherwise
    // hide the script's failure.
    EXPECT_EQ(scriptCommand("/d/otfinst-pmn-1234", 1, "/f/it's"),
              "cd '/d/otfinst-pmn-1234' && ./otfinst1 '/f/it'\\''s' 2>otfinst1.errors || { cat "
              "otfinst1.errors; false; }");
}

// The line keeps a copy of the script's errors, shows them after a failure,
// and fails when the script failed.
TEST(SupportCheck, AScriptKeepsItsErrorsAndFailsWithIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        int status;
        // Status 3 becomes 1 here, since the line ends with the status of false and not with the
        // script's own.
        int lineStatus;
        QByteArray shown;
    } cases[] = {
        {0, 0, "fonts in /f/a b\n"},
        {3, 1, "fonts in /f/a b\notfinst: broke\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        QFile script(dir.filePath("otfinst1"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\necho \"fonts in $1\"\necho 'otfinst: broke' >&2\nexit " +
                     QByteArray::number(c.status) + "\n");
        // The script must be closed before it runs: buffered text would be missing, and Linux
        // refuses to execute a file still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const Platform::ProcessResult run = Platform::runProgram(
            "/bin/sh", {"-c", scriptCommand(dir.path(), 1, "/f/a b")}, dir.path());
        EXPECT_EQ(run.exitCode, c.lineStatus);
        EXPECT_EQ(run.output, c.shown);
        QFile copy(dir.filePath(scriptErrors(1)));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        // The copy is there after a success too, although nothing of it was shown.
        EXPECT_EQ(copy.readAll(), "otfinst: broke\n");
    }
}

TEST(SupportCheck, TheEndOfAnOutputIsItsLastLinesThatAreNotBlank)
{
    const struct {
        QByteArray output;
        int count;
        QString end;
    } cases[] = {
        {"", 3, ""},           {"\n  \n", 3, ""},
        {"a\nb\n", 3, "a\nb"}, {"a\n\nb\n \nc\nd\n\n", 3, "b\nc\nd"},
        {"a\r\nb", 1, "b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lastLines(c.output, c.count), c.end) << c.output.toStdString();
}

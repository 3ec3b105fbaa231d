// The installer's shell runner and its line splitting.
#include "installer/notices.h"
#include "installer/shellrunner.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

// Keeps each text and path it is given, in call order, so that a test can check afterwards what
// was reported, and how often.
class RecordingNotices : public Module1::Notices {
public:
    void show(const QString& text) override { shown << text; }
    void openLog(const QString& path) override { opened << path; }
    QStringList shown;
    QStringList opened;
};

struct ParseCase {
    const char* text;
    QStringList lines;
    // The case as test names and failures show it: its text.
    friend void PrintTo(const ParseCase& parseCase, std::ostream* out)
    {
        *out << ::testing::PrintToString(parseCase.text);
    }
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, CutsAtTheSeparatorTheTextHolds)
{
    EXPECT_EQ(Module1::parse(QString::fromLatin1(GetParam().text)), GetParam().lines);
}

// Blank lines are dropped at the end only: "x\n  \n" gives just x, while the empty line between x
// and y stays. Text of nothing but blanks gives no lines, and spaces around a kept line are not
// trimmed.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseTest,
    ::testing::Values(ParseCase{"a\nb\n", {u"a"_s, u"b"_s}},
                      ParseCase{"a\r\nb\r\n\r\n", {u"a"_s, u"b"_s}},
                      ParseCase{"a\rb", {u"a"_s, u"b"_s}},
                      // Only the CR LF pair cuts when the text holds both.
                      ParseCase{"a\r\nb\nc", {u"a"_s, u"b\nc"_s}},
                      ParseCase{"x\n\ny", {u"x"_s, QString(), u"y"_s}},
                      ParseCase{"x\n  \n", {u"x"_s}}, ParseCase{"", {}}, ParseCase{" \n\t\n", {}},
                      ParseCase{"  lead\ntrail  \n", {u"  lead"_s, u"trail  "_s}}));

TEST(ShellRunnerTest, ExitCodesZeroAndTwoFiftyFiveGiveTheLines)
{
    RecordingNotices notices;
    EXPECT_TRUE(Module1::doshell(u"true"_s, notices).isEmpty());
    // The doubled backslashes leave \n for the shell's printf to turn into line breaks.
    EXPECT_EQ(Module1::doshell(u"printf 'a\\nb\\n'; exit 255"_s, notices),
              (QStringList{u"a"_s, u"b"_s}));
    // The error stream is part of the output: a complaint is quoted from it.
    EXPECT_EQ(Module1::doshell(u"echo complaint >&2"_s, notices), QStringList{u"complaint"_s});
    // One recorder serves all three calls, so this also shows that exit code 255 raised no notice.
    EXPECT_TRUE(notices.shown.isEmpty());
}

TEST(ShellRunnerTest, AnyOtherExitCodeShowsTheCommandAndEnds)
{
    RecordingNotices notices;
    const QString command = u"echo 'it failed' >&2; exit 1"_s;
    EXPECT_THROW(Module1::doshell(command, notices), Module1::InstallerEnded);
    // The notice carries the output unsplit, with its last line break, and must be recorded before
    // the exception leaves doshell.
    EXPECT_EQ(notices.shown, QStringList{u"While running command "_s + command +
                                         u", error code: 1\nit failed\n"_s});
}

TEST(ShellRunnerTest, CommandsReadNothing)
{
    RecordingNotices notices;
    QElapsedTimer timer;
    timer.start();
    // Without arguments cat copies its input until that ends, so it returns at once, with no
    // lines, only if its input is empty.
    EXPECT_TRUE(Module1::doshell(u"cat"_s, notices).isEmpty());
    EXPECT_LT(timer.elapsed(), 10000);
}

} // namespace

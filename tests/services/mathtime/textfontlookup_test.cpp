// Finding a text family's three TFM names from its font definition files.
#include "mathfonts/mathtime/textfontlookup.h"

#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace MathTime;

namespace {

TEST(TextFontLookup, PicksTheFilesOfTheFirstEncodingThatFillsASlot)
{
    const struct {
        const char* search;
        // The slots are, in order, the file whose name ends in x, the plain one and the one ending
        // in j. An empty string marks a slot without a file.
        FdSlots expected;
    } cases[] = {
        {"/a/t1ppl.fd\n/a/t1pplx.fd\n/a/ts1ppl.fd\n", {"/a/t1pplx.fd", "/a/t1ppl.fd", ""}},
        {"/a/t1pplj.fd", {"", "", "/a/t1pplj.fd"}},
        {"/a/ot1ppl.fd\n/a/ly1ppl.fd\n", {"", "/a/ly1ppl.fd", ""}},
        {"/a/ly1pplx.fd\n/a/ot1ppl.fd\n/a/ot1pplx.fd", {"/a/ly1pplx.fd", "", ""}},
        {"/a/ts1ppl.fd\n/a/t1ppl9.fd\n", {"", "", ""}},
        {"/fonts/T1PPLX.FD\n", {"/fonts/T1PPLX.FD", "", ""}},
        {"/one/t1ppl.fd\n/two/t1ppl.fd\n", {"", "/two/t1ppl.fd", ""}},
        {"/a/t1pplw.fd\n/a/ot1ppl.fd\n", {"", "/a/ot1ppl.fd", ""}},
        {"", {"", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(pickFdFiles(QString::fromLatin1(c.search)), c.expected);
    }
}

class TextFontFiles : public ::testing::Test {
protected:
    // Returns the full path because readTextFonts opens its files by the paths in the slots; the
    // messages quote only the bare file name.
    QString fd(const QString& name, const QByteArray& shapes)
    {
        const QString path = m_dir.filePath("tree/" + name);
        writeFile(path, shapes);
        return path;
    }
    // Googletest builds a new fixture for each test, so the t1qqq.fd of one test cannot be seen by
    // another, and the folder goes when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(TextFontFiles, EachFontComesFromTheFirstFileThatDeclaresIt)
{
    // Both files declare m/it. The x slot is read first, so the italic is qqqrix and the qqqri of
    // the plain file is passed over.
    const QString x = fd("t1qqqx.fd", "\\DeclareFontShape{T1}{qqqx}{m}{it}{<-> qqqrix}{}\n");
    const QString plain = fd("t1qqq.fd", "\\DeclareFontShape{T1}{qqq}{m}{it}{<-> qqqri}{}\n"
                                         "\\DeclareFontShape{T1}{qqq}{m}{n}{<-> qqqr}{}\n"
                                         "\\DeclareFontShape{T1}{qqq}{bx}{n}{<-> qqqbx}{}\n");
    const TextFonts fonts = readTextFonts({x, plain, ""});
    EXPECT_EQ(fonts.names, (std::array<QString, 3>{"qqqrix", "qqqr", "qqqbx"}));
    // The same shape in two files does not count as several; only a repetition within one file
    // does, as the next test shows.
    EXPECT_FALSE(fonts.several);
    EXPECT_EQ(missingShapesMessage(fonts), QString());
}

TEST_F(TextFontFiles, MissingAndRepeatedShapesAreReported)
{
    // Two names for m/n in one file: the first is kept and the flag is raised.
    const QString plain = fd("t1qqq.fd", "\\DeclareFontShape{T1}{qqq}{m}{n}{<-> qqqr}{}\n"
                                         "\\DeclareFontShape{T1}{qqq}{m}{n}{<-> qqqr2}{}\n");
    const TextFonts fonts = readTextFonts({"", plain, ""});
    EXPECT_EQ(fonts.names, (std::array<QString, 3>{"", "qqqr", ""}));
    EXPECT_TRUE(fonts.several);
    // The trailing space belongs to the message, which puts one after each missing shape.
    EXPECT_EQ(missingShapesMessage(fonts), "No fd entry found for m/i b/n, sb/n or bx/n ");
}

// A shape whose only declarations build the font's name from macros is
// neither found nor missing: the user is told its name is unknown and which
// file declares it. A later file that names the font plainly is used.
TEST_F(TextFontFiles, FontNamesBuiltFromMacrosAreUnknownNotMissing)
{
    // The scale macro before the name is dropped from the message: \qqq@scale qqq\qqq@fig-it is
    // reported as qqq\qqq@fig-it.
    const QString x =
        fd("t1qqqx.fd", "\\DeclareFontShape{T1}{qqqx}{m}{it}{<-> \\qqq@scale qqq\\qqq@fig-it}{}\n"
                        "\\DeclareFontShape{T1}{qqqx}{m}{n}{<-> \\qqq@scale qqq\\qqq@fig-r}{}\n");
    const QString plain = fd("t1qqq.fd", "\\DeclareFontShape{T1}{qqq}{m}{n}{<-> qqqr}{}\n"
                                         "\\DeclareFontShape{T1}{qqq}{b}{n}{<-> \\qqq@b}{}\n");
    const TextFonts fonts = readTextFonts({x, plain, ""});
    // The m/n of the x file is built from macros too, but the plain file names it as qqqr, so the
    // message below says nothing of that shape.
    EXPECT_EQ(fonts.names, (std::array<QString, 3>{"", "qqqr", ""}));
    EXPECT_FALSE(fonts.several);
    EXPECT_EQ(missingShapesMessage(fonts), QString());
    EXPECT_EQ(unknownNamesMessage(fonts).toStdString(),
              "The font of m/i in t1qqqx.fd is built from package macros (qqq\\qqq@fig-it), so "
              "its tfm name is unknown.\n"
              "The font of b/n, sb/n or bx/n in t1qqq.fd is built from package macros "
              "(\\qqq@b), so its tfm name is unknown.\n"
              "You may type the tfm name(s) in the list.");
}

} // namespace

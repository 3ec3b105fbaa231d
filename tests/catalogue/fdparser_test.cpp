// Reading .fd files: the installed t1ppl.fd, and the normalisation and
// selection rules on small files of our own.
#include "catalogue/fdparser.h"

#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Runs Module1's .fd readers on real files and compares their results exactly, order and repeats
// included. A test either locates an installed file or writes its own text with write(), then
// hands the path to the readers: parsefd picks font names by series and shape, parsefdFormn gives
// a single name, and readFdDeclarations gives the declarations themselves. The temporary folder
// belongs to the fixture, so paths from write() are good only within one test.
class FdParser : public ::testing::Test {
protected:
    QString write(const QByteArray& contents)
    {
        // The name is the same on each call and WriteOnly truncates, so a second write() in a test
        // replaces the text behind the first path too.
        const QString path = m_dir.filePath("test.fd");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        // The QFile is closed, and its buffer flushed, as it goes out of scope here, so the caller
        // can parse the path at once.
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(FdParser, ReadsTheInstalledPalatinoDefinitions)
{
    const QString fd = TexSandbox::kpsewhich({"t1ppl.fd"});
    ASSERT_FALSE(fd.isEmpty());
    // bx/n substitutes b/n: a shape path, no font.
    EXPECT_EQ(Module1::parsefd(fd, "b", "n"), QStringList({"pplb8t"}));
    EXPECT_EQ(Module1::parsefd(fd, "m", "n"), QStringList({"pplr8t"}));
    EXPECT_EQ(Module1::parsefd(fd, "m", "it"), QStringList({"pplri8t"}));
    EXPECT_EQ(Module1::parsefdFormn(fd).toStdString(), "pplr8t");
}

TEST_F(FdParser, NormalisesTheTextBeforeTakingDeclarationsApart)
{
    const QString fd =
        write("\\ProvidesFile{test.fd}\n"
              "\\DeclareFontShape{T1}{ppl}{m}{n}{\n   <-> pplr8t\n}{}\n"  // over several lines
              "\\DeclareFontShape{T1}{ppl}{m}{n}{<->pplx8t}{}\n"          // no blank after ">"
              "\\DeclareFontShape{OT1}{cmr}{m}{n}{<5> <6> <7> cmr7}{}\n"  // the last word
              "% \\DeclareFontShape{T1}{ppl}{m}{n}{<-> comment8t}{}\n"    // counts all the same
              "\\DeclareFontShape{T1}{ppl}{M}{N}{<-> capital8t}{}\n"      // case ignored
              "\\DeclareFontShape{T1}{ppl}{m}{n}{<-> ssub * ppl/b/n}{}\n" // a substitution
              "\\DeclareFontShape{T1}{ppl}{m}\n"                          // too few fields
              "\\endinput\n"
              "\\DeclareFontShape{T1}{ppl}{r}{n}{<-> after8t}{}\n" // read past \endinput
              "\\DeclareFontShape{T1}{ppl}{m}{sl}{<-> slanted8t}{}\r\n");
    // Encoding and family take no part in the choice: cmr7 from OT1/cmr is listed beside the
    // T1/ppl fonts. Names stand in file order.
    EXPECT_EQ(Module1::parsefd(fd, "m", "n"),
              QStringList({"pplr8t", "pplx8t", "cmr7", "comment8t", "capital8t", "after8t"}));
    EXPECT_EQ(Module1::parsefd(fd, "m", "sl"), QStringList({"slanted8t"}));
    EXPECT_EQ(Module1::parsefd(fd, "m", "it"), QStringList());
    EXPECT_EQ(Module1::parsefd(fd, "x", "n"), QStringList());

    const QList<FdShapeDeclaration> declarations = Module1::readFdDeclarations(fd);
    // Nine declarations are written; the one with too few fields is dropped, which leaves eight.
    // The substitution stays in as index 5 with an empty font name, and parsefd leaves it out of
    // its list.
    ASSERT_EQ(declarations.size(), 8);
    EXPECT_EQ(declarations.at(2).encoding.toStdString(), "OT1");
    EXPECT_EQ(declarations.at(2).family.toStdString(), "cmr");
    EXPECT_EQ(declarations.at(5).fontName().toStdString(), "");
}

TEST_F(FdParser, SeriesSetsAndTheFirstUprightMediumFont)
{
    const QString fd = write("\\DeclareFontShape{T1}{x}{bx}{n}{<-> one}{}\n"
                             "\\DeclareFontShape{T1}{x}{sb}{n}{<-> two}{}\n"
                             "\\DeclareFontShape{T1}{x}{eb}{n}{<-> other}{}\n"
                             "\\DeclareFontShape{T1}{x}{b}{n}{<-> three}{}\n"
                             "\\DeclareFontShape{T1}{x}{b}{n}{<-> three}{}\n"
                             "\\DeclareFontShape{T1}{x}{l}{n}{<-> sub/x/m/n}{}\n"
                             "\\DeclareFontShape{T1}{x}{k}{it}{<-> italic}{}\n"
                             "\\DeclareFontShape{T1}{x}{k}{n}{<-> book}{}\n"
                             "\\DeclareFontShape{T1}{x}{m}{n}{<-> medium}{}\n");
    // Asking for "b" takes in bx, sb and b but not eb, and a font declared twice is listed twice.
    EXPECT_EQ(Module1::parsefd(fd, "b", "n"), QStringList({"one", "two", "three", "three"}));
    // Asking for "m" also takes k. The k/it line fails on its shape, and l/n names a path instead
    // of a font.
    EXPECT_EQ(Module1::parsefd(fd, "m", "n"), QStringList({"book", "medium"}));
    // The substitution of l/n is passed over.
    EXPECT_EQ(Module1::parsefdFormn(fd).toStdString(), "book");

    // This overwrites the file that fd names, so checks on the earlier text have to come before
    // it.
    const QString none = write("\\DeclareFontShape{T1}{x}{b}{n}{<-> bold}{}\n");
    EXPECT_EQ(Module1::parsefdFormn(none).toStdString(), "");
    EXPECT_EQ(Module1::parsefdFormn(m_dir.filePath("missing.fd")).toStdString(), "");
    EXPECT_EQ(Module1::parsefd(m_dir.filePath("missing.fd"), "m", "n"), QStringList());
}

} // namespace

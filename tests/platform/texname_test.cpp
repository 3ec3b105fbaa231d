// Names and texts from outside as the installers write them into TeX sources.
#include "platform/plainname.h"
#include "platform/texname.h"

#include <gtest/gtest.h>

// Both checks run over one table so that their difference shows: "ptmr8r-x" and "a_b.c+d" pass as
// file names only, and no row passes as a TeX name only. A hyphen or dot is refused in first
// place. "ab\n" is there because a pattern ending in $ can match before a final line feed.
TEST(TexName, NamesAndFileNames)
{
    const struct {
        QString name;
        bool texName;
        bool fileName;
    } cases[] = {
        {"deanna", true, true},
        {"5bdr8t", true, true},
        {"Zpl", true, true},
        {"ptmr8r-x", false, true},
        {"a_b.c+d", false, true},
        {"", false, false},
        {".hidden", false, false},
        {"-x", false, false},
        {"a b", false, false},
        {"a\nb", false, false},
        {"ab\n", false, false},
        {"zpl}\\kwpwn{", false, false},
        {"x]\\input{kwinput}%", false, false},
        {"a%b", false, false},
        {"a~b", false, false},
        {"a/b", false, false},
        {QString("a") + QChar(0), false, false},
        {"caf\u00e9", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Platform::isTeXName(c.name), c.texName) << c.name.toStdString();
        EXPECT_EQ(Platform::isTeXFileName(c.name), c.fileName) << c.name.toStdString();
    }
}

// The refused rows hold PostScript's delimiters, white space, control characters or a letter
// beyond ASCII. Quotes, $ and backslash pass, so an accepted name is not thereby quoted for a
// shell or for TeX.
TEST(TexName, OnlyAPostScriptNameStandsInAMapLine)
{
    const struct {
        QString name;
        bool accepted;
    } cases[] = {
        {"URWPalladioL-Roma", true},
        {"MinionPro-It", true},
        {"Times_New-Roman.1+2", true},
        {"it's;$`*~&|=\\", true},
        {"", false},
        {"Evil\"{}loop", false},
        {"Evil<evil.pfb", false},
        {"(Evil)", false},
        {"Evil%x", false},
        {"Evil/other", false},
        {"Evil[0]", false},
        {"Evil>", false},
        {"Two words", false},
        {"Tab\tbed", false},
        {"Line\nfeed", false},
        {QString("Nul") + QChar(0), false},
        {QString("Del") + QChar(0x7f), false},
        {"Caf\u00e9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::isPostScriptName(c.name), c.accepted) << c.name.toStdString();
}

TEST(TexName, TextIsSetAsText)
{
    EXPECT_EQ(Platform::texEscaped("Deanna Script & Swash"), "Deanna Script \\& Swash");
    // The escaping has to work in one pass: escaping braces after the backslash would turn
    // \textbackslash{} into \textbackslash\{\}. The empty group ends the command's name, or
    // \textasciitilde and the h after it would read as one command.
    EXPECT_EQ(Platform::texEscaped("a_b%c#d$e{f}g~h^i\\j"),
              "a\\_b\\%c\\#d\\$e\\{f\\}g\\textasciitilde{}h\\textasciicircum{}i"
              "\\textbackslash{}j");
}

TEST(TexName, TextForTheLogEscapesCommentsAndParametersAndRefusesCode)
{
    const struct {
        QString text;
        // No value means refused, which differs from the empty text that an empty input gives.
        // "a^^5cinput" is refused though it holds no backslash, since TeX reads ^^5c as one.
        std::optional<QString> written;
    } cases[] = {
        {"Nimbus Roman", "Nimbus Roman"},
        {"100% Sans", "100\\% Sans"},
        {"No#1 & $ans_x [old ~", "No\\#1 & $ans_x [old ~"},
        {"", ""},
        {"Evil]\\kwpwn%", std::nullopt},
        {"x]\\input{kwinput}%", std::nullopt},
        {"a{b", std::nullopt},
        {"a}b", std::nullopt},
        {"a^^5cinput", std::nullopt},
        {"a\nb", std::nullopt},
        {"a\tb", std::nullopt},
        {QString("a") + QChar(0), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::texLogText(c.text), c.written) << c.text.toStdString();
}

TEST(PlainName, ControlCharacters)
{
    // The zero character is appended as a QChar because a C string literal would end at it. 0x85
    // stands for the control characters above ASCII.
    for (const QString& text :
         {QString("a\nb"), QString("a\tb"), QString("ab\r"), QString("a") + QChar(0),
          QString("a") + QChar(0x7f), QString("a") + QChar(0x85)})
        EXPECT_TRUE(Platform::hasControlCharacter(text)) << text.toStdString();
    for (const QString& text : {QString(), QString("Nimbus Roman"), QString("caf\u00e9 ~%\\")})
        EXPECT_FALSE(Platform::hasControlCharacter(text)) << text.toStdString();
}

// The base font: the typed name, the state of "OK", the lookup in the TeX
// trees and the family and vendor folders.
#include "mathfonts/alphabets/basefont.h"

#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace Alphabets;

// The answer has three states: no value for a blank name, false when the name is that of the file
// already found, true otherwise. The typed text is trimmed, cut at its first dot and compared
// without regard to case, so " abc.x.y " equals abc. A path without a folder, "abc.tfm", matches
// nothing.
TEST(BaseFont, TheOkButtonFollowsTheTypedNameAgainstTheFoundFile)
{
    const QString found = "/t/fonts/tfm/public/cm/abc.tfm";
    const struct {
        const char* typed;
        QString tfmPath;
        std::optional<bool> enabled;
    } cases[] = {
        {"abc", found, false},       {"ABC", found, false},        {"abc.tfm", found, false},
        {" abc.x.y ", found, false}, {"abd", found, true},         {"ab", found, true},
        {"", found, std::nullopt},   {"   ", found, std::nullopt}, {"anything", "", true},
        {"abc", "abc.tfm", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(okEnabled(c.typed, c.tfmPath), c.enabled);
    }
}

TEST(BaseFont, NamesAndFolders)
{
    // One ending is taken off, in either case, so a doubled ".tfm" leaves one behind.
    EXPECT_EQ(withoutTfmEnding("cmr10.TFM"), "cmr10");
    EXPECT_EQ(withoutTfmEnding("cmr10.tfm.tfm"), "cmr10.tfm");
    EXPECT_EQ(withoutTfmEnding(".tfm"), "");
    EXPECT_EQ(withoutTfmEnding("cmr10"), "cmr10");

    // The family is the folder that holds the file and the vendor the one above it. Where the path
    // is too short for either, that part is empty.
    const struct {
        const char* path;
        const char* family;
        const char* vendor;
    } cases[] = {
        {"/usr/local/texlive/2011/texmf-dist/fonts/tfm/public/cm/cmr10.tfm", "cm", "public"},
        {"x/cmr10.tfm", "x", ""},
        {"cmr10.tfm", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const FontFolders folders = fontFolders(c.path);
        EXPECT_EQ(folders.family, c.family);
        EXPECT_EQ(folders.vendor, c.vendor);
    }
}

TEST(BaseFont, TheLookupFindsTheTreesFileAndNeverOneInTheCurrentFolder)
{
    TexSandbox sandbox(false);
    // Asked before the current folder changes; later the same question gets the local copy as its
    // answer.
    const QString cmr10 = TexSandbox::kpsewhich({"--", "cmr10.tfm"});
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(sandbox.root()));
    // Files in the current folder that a lookup from here would answer.
    writeFile(sandbox.root() + "/zzlocal.tfm");
    writeFile(sandbox.root() + "/cmr10.tfm");

    ASSERT_EQ(TexSandbox::kpsewhich({"--", "cmr10.tfm"}), "./cmr10.tfm") << "the fault guarded";
    EXPECT_EQ(findBaseTfm("cmr10"), cmr10);
    EXPECT_TRUE(cmr10.endsWith("/fonts/tfm/public/cm/cmr10.tfm"));
    EXPECT_EQ(findBaseTfm("zzlocal"), "");
    EXPECT_EQ(findBaseTfm("./zzlocal"), "") << "a path is no TFM name";
    EXPECT_EQ(findBaseTfm(sandbox.root() + "/zzlocal"), "");
    // If the name reached a shell, "touch x" would leave a file x in the current folder; the check
    // for that file comes further down.
    EXPECT_EQ(findBaseTfm("a;touch x"), "");
    EXPECT_EQ(findBaseTfm("-version"), "") << "a leading '-' is no option and no name";
    // The last name holds a NUL character. It is put together from parts because a plain literal
    // would end there.
    for (const QString& notPlain :
         {QString(), QString("."), QString(".."), QString("cm") + QChar(0) + QString("r10")})
        EXPECT_EQ(findBaseTfm(notPlain), "") << notPlain.toStdString();
    EXPECT_FALSE(QFileInfo::exists(sandbox.root() + "/x"));
    // The current folder belongs to the whole process, so later tests would otherwise run in a
    // folder that is gone with the sandbox.
    QDir::setCurrent(before);
}

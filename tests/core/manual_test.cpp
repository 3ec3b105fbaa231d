// The user manual beside the program: the paths it shows can be copied as
// they stand.
#include "platform/paths.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// A "~" set as an accent gives a path that a shell does not expand; the text
// of the PDF holds the plain tilde.
TEST(Manual, PathsInTheHomeFolderBeginWithAPlainTilde)
{
    const QString pdf = QDir(Platform::appFolder()).filePath(QStringLiteral("Kernwick.pdf"));
    const Platform::ProcessResult text = Platform::runProgram(
        QStringLiteral("gs"),
        {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
         QStringLiteral("-sDEVICE=txtwrite"), QStringLiteral("-sOutputFile=-"), pdf});
    ASSERT_EQ(text.exitCode, 0) << text.output.toStdString();
    for (const char* path : {"~/texmf", "~/.local/bin/kernwick", "~/.config/Kernwick Prefs"})
        EXPECT_TRUE(text.output.contains(path)) << path;
}

} // namespace

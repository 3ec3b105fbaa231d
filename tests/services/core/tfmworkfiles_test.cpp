// The TFM examiner's tool arguments: a font named like an option reaches
// tftopl, vftovp and vptovf as a file in the work folder, never as an option.
#include "core/tfmworkfiles.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

TEST(TfmWorkFiles, NamesLikeOptionsAreFilesInTheWorkFolder)
{
    const QStringList names = {"-x", "--help", "-", "cmr10"};
    for (const QString& name : names) {
        const QStringList arguments =
            TfmWorkFiles::tftoplArguments(name) + TfmWorkFiles::vftovpArguments(name) +
            TfmWorkFiles::vftovpArguments(name, ".pl") + TfmWorkFiles::vptovfArguments(name);
        for (const QString& argument : arguments)
            EXPECT_TRUE(argument.startsWith("./" + name + ".")) << argument.toStdString();
    }

    // tftopl reads "-x.tfm" as the file it is.
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(TexSandbox::kpsewhich({"cmr10.tfm"}), dir.filePath("-x.tfm")));
    const Platform::ProcessResult run = Platform::runProgram(
        Platform::texProgram("tftopl"), TfmWorkFiles::tftoplArguments("-x"), dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath("-x.pl")).size() > 0);
}

// The ls-R file the program writes for a folder: its exact text, a second run
// over the first, a folder that does not exist, and kpathsea finding a file
// through it alone.
#include "tds/makelsr.h"
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A small tree: files at the top and below, an empty folder, a hidden file,
// names that sort apart in byte order and in a dictionary's.
QString makeTree(const QTemporaryDir& dir)
{
    const QString root = dir.filePath("tree");
    writeFile(root + "/b.sty");
    writeFile(root + "/README");
    writeFile(root + "/.hidden");
    writeFile(root + "/fonts/tfm/public/zzkwtest.tfm");
    writeFile(root + "/fonts/vf/public/zzkwtest.vf");
    QDir().mkpath(root + "/empty");
    return root;
}

const QByteArray kExpected = "% ls-R - - Created by Kernwick\n"
                             "./:\n"
                             "README\n"
                             "b.sty\n"
                             "empty\n"
                             "fonts\n"
                             "ls-R\n"
                             "\n"
                             "./empty:\n"
                             "\n"
                             "./fonts:\n"
                             "tfm\n"
                             "vf\n"
                             "\n"
                             "./fonts/tfm:\n"
                             "public\n"
                             "\n"
                             "./fonts/tfm/public:\n"
                             "zzkwtest.tfm\n"
                             "\n"
                             "./fonts/vf:\n"
                             "public\n"
                             "\n"
                             "./fonts/vf/public:\n"
                             "zzkwtest.vf\n";

} // namespace

TEST(Makelsr, WritesTheBannerAndTheListingOfLsRInOrder)
{
    QTemporaryDir dir;
    const QString root = makeTree(dir);
    Module1::makelsr(root);
    EXPECT_EQ(readFile(root + "/ls-R"), kExpected);

    // A second run replaces the file: one banner, the same text.
    writeFile(root + "/ls-R", "% old\n./:\nstale\n");
    Module1::makelsr(root);
    Module1::makelsr(root);
    EXPECT_EQ(readFile(root + "/ls-R"), kExpected);
    // No temporary file stays beside it.
    QStringList files = QDir(root).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    EXPECT_EQ(files, QStringList({".hidden", "README", "b.sty", "ls-R"}));
}

TEST(Makelsr, LeavesAMissingFolderOrAFileAlone)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing");
    Module1::makelsr(missing);
    Module1::makelsr("");
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/ls-R"));

    // A file is not a folder.
    writeFile(dir.filePath("plain"));
    Module1::makelsr(dir.filePath("plain"));
    EXPECT_EQ(readFile(dir.filePath("plain")), "x");
}

TEST(Makelsr, KpathseaFindsAFileThroughTheWrittenListAlone)
{
    QTemporaryDir dir;
    const QString root = makeTree(dir);
    const auto kpsewhich = [&root] {
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TEXMFDBS", root);
        env.insert("TFMFONTS", "!!" + root + "//"); // "!!": the ls-R file only, no disk search
        run.setProcessEnvironment(env);
        run.start("kpsewhich", {"zzkwtest.tfm"});
        run.waitForFinished();
        return QString::fromLocal8Bit(run.readAllStandardOutput()).trimmed();
    };
    EXPECT_EQ(kpsewhich(), "");
    Module1::makelsr(root);
    EXPECT_EQ(kpsewhich(), root + "/fonts/tfm/public/zzkwtest.tfm");
}

#pragma once
// Another folder of the user's put in the place of a job's work folder in
// documents (named as pattern matches, as the shell matches it; by default
// tmp + seven digits) between two of the job's steps: the folder
// made is moved aside to its name + "-made", and a folder with the modes the
// program gives its own (0700) is made at its name, holding a copy of what
// the job had put there, so that a later step that used it would act on it.
// Once: a folder moved aside already is not swapped again.
#include "platform/process.h"
#include "platform/shq.h"
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

inline const QString kWorkFolderPattern = QStringLiteral("tmp[0-9][0-9][0-9][0-9][0-9][0-9][0-9]");

// The swap as a shell command, the documents folder and the pattern as its
// arguments.
inline const QString kSwapWorkFolder =
    QStringLiteral("for work in \"$1\"/$2; do\n"
                   "  [ -e \"$work-made\" ] || { mv \"$work\" \"$work-made\" &&\n"
                   "    mkdir -m 700 \"$work\" && cp -R \"$work-made/.\" \"$work/\"; }\n"
                   "done\n");

inline void swapWorkFolder(const QString& documents, const QString& pattern = kWorkFolderPattern)
{
    const Platform::ProcessResult swap =
        Platform::runProgram("/bin/sh", {"-c", kSwapWorkFolder, "sh", documents, pattern});
    ASSERT_EQ(swap.exitCode, 0) << swap.output.toStdString();
}

// An unzip first on PATH while it lives, in bin: it runs the real one and
// then, after the nth call whose arguments joined by blanks hold at, swaps
// the work folder in documents.
class SwappingUnzip {
public:
    SwappingUnzip(const QString& bin, const QString& documents, const QString& at, int nth = 1)
        : m_path(qgetenv("PATH"))
    {
        const QString unzip = bin + "/unzip";
        const QString calls = bin + "/calls";
        QFile::remove(calls);
        writeFile(unzip, ("#!/bin/sh\n/usr/bin/unzip \"$@\"\nstatus=$?\ncase \"$*\" in\n*" +
                          shq(at) + "*)\n  echo >> " + shq(calls) + "\n  [ \"$(wc -l < " +
                          shq(calls) + ")\" -eq " + QString::number(nth) + " ] || exit $status\n" +
                          "  set -- " + shq(documents) + " " + shq(kWorkFolderPattern) + "\n" +
                          kSwapWorkFolder + ";;\nesac\nexit $status\n")
                             .toUtf8());
        EXPECT_TRUE(QFile::setPermissions(unzip, QFile::ReadOwner | QFile::ExeOwner));
        qputenv("PATH", QFile::encodeName(bin) + ":" + m_path);
    }
    ~SwappingUnzip() { qputenv("PATH", m_path); }
    SwappingUnzip(const SwappingUnzip&) = delete;
    SwappingUnzip& operator=(const SwappingUnzip&) = delete;

private:
    QByteArray m_path;
};

#pragma once
// Fixture fonts for the TFM examiner: virtual fonts made with vptovf from a
// small VPL that maps one character to each of the named fonts, and files
// and ls-R lists written into a tree.
#include "platform/paths.h"
#include "platform/process.h"
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace TfmFixtures {

// name.vf and name.tfm in folder, mapping the characters A, B, ... to the
// fonts in order.
inline void makeVirtualFont(const QString& folder, const QString& name, const QStringList& fonts)
{
    QByteArray vpl = "(VTITLE fixture)\n(DESIGNSIZE R 10.0)\n";
    for (qsizetype i = 0; i < fonts.size(); ++i)
        vpl += "(MAPFONT D " + QByteArray::number(i) + "\n   (FONTNAME " + fonts[i].toLatin1() +
               ")\n   )\n";
    for (qsizetype i = 0; i < fonts.size(); ++i)
        vpl += "(CHARACTER C " + QByteArray(1, char('A' + i)) +
               "\n   (CHARWD R 5.0)\n   (MAP\n      (SELECTFONT D " + QByteArray::number(i) +
               ")\n      (SETCHAR C A)\n      )\n   )\n";
    QDir().mkpath(folder);
    writeFile(QDir(folder).filePath(name + ".vpl"), vpl);
    const Platform::ProcessResult run = Platform::runProgram(
        Platform::texProgram("vptovf"), {name + ".vpl", name + ".vf", name + ".tfm"}, folder);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    QFile::remove(QDir(folder).filePath(name + ".vpl"));
    // vptovf puts the two files together; TeX keeps them apart.
    const QString tfmFolder = QString(folder).replace("/fonts/vf/", "/fonts/tfm/");
    QDir().mkpath(tfmFolder);
    if (tfmFolder != folder) {
        ASSERT_TRUE(QFile::rename(QDir(folder).filePath(name + ".tfm"),
                                  QDir(tfmFolder).filePath(name + ".tfm")));
    }
}

} // namespace TfmFixtures

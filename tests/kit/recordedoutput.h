#pragma once
// What an outside program printed, recorded into tests/fixtures/<tool>/ (each
// folder's README says how), for the parsers of its output.
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

inline QString recordedOutput(const QString& tool, const QString& name)
{
    QFile file(fixturePath(tool + u'/' + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QString::fromUtf8(file.readAll());
}

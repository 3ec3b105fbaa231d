/*
 * Writes the files that tests set up and finds recorded ones below a fixture folder fixed at
 * compile time.
 */
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // The flush brings out errors of buffered data while errorString() can still report them.
    if (file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.flush())
        return true;
    ADD_FAILURE() << "cannot write " << path.toStdString() << ": "
                  << file.errorString().toStdString();
    return false;
}

QString fixturePath(const QString& relative)
{
    return QStringLiteral(KERNWICK_TEST_FIXTURES "/") + relative;
}

#pragma once
// The one way tests write the files they set up.
#include <QByteArray>
#include <QString>

// Writes contents to path, making its folders first. A failure fails the
// test; the result says whether the file was written whole.
bool writeFile(const QString& path, const QByteArray& contents = "x");

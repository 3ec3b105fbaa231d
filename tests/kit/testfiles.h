#pragma once
// The one way tests write the files they set up.
#include <QByteArray>
#include <QString>

// Writes contents to path, making its folders first. A failure fails the
// test; the result says whether the file was written whole.
bool writeFile(const QString& path, const QByteArray& contents = "x");

// The path of a recorded file under tests/fixtures, e.g. "dvi/page.dvi".
QString fixturePath(const QString& relative);

#pragma once
// The one way tests write the files they set up.
#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes contents to path, making its folders first. A failure fails the
// test; the result says whether the file was written whole.
bool writeFile(const QString& path, const QByteArray& contents = "x");

// Everything below root except the tree skip, one line per entry, sorted:
// its path relative to root, then "-> target" for a link, the size and a
// digest of the contents for a file, "/" for a folder. Links are not followed:
// two listings taken before and after a step show whether it changed
// anything outside skip.
QStringList treeListing(const QString& root, const QString& skip = {});

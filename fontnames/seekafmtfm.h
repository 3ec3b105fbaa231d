#pragma once
// Finding the metric file of a font: its AFM file, else its TFM file, each
// looked for in the TeX trees first and then in the user's home folder.
#include <QString>
#include <QStringList>

namespace Module1 {

// The path of the font's AFM file, else of its TFM file; "" when neither was
// found. Of several files found in the home folder the first in byte order wins.
QString seekAFMtfm(const QString& name);

} // namespace Module1

#pragma once
// The encoding prefix of an .fd file's name: "t1" in t1ptm.fd, split off by
// fixed rules that know the naming habits of the packages in TeX Live.
#include <QString>

struct FdNameSplit {
    QString enc;   // the encoding prefix as the name spells it; "" when none is recognised
    QString berry; // the rest of the stem; the whole stem when no prefix is recognised
};

namespace FdEncoding {

// The stem of a file name: the text before its first "." (all of it without one).
QString stem(const QString& fileName);

// Splits stem, the stem of the .fd file at path in the folder named parent.
// The first rule that applies decides: names beginning with "u" or "8", the
// CJK folders, the families with house styles of their own (chessfss,
// cbcoptic, sauterfonts and others), the known three-letter encodings, and
// last a digit 1-9 as second or third character.
FdNameSplit split(const QString& stem, const QString& parent, const QString& path);

} // namespace FdEncoding

#pragma once
// The kinds of math alphabet ("Install as:") and the spacing methods, with
// what each choice stands for.
#include <QString>
#include <QStringList>

namespace Alphabets {

inline constexpr int kKinds = 4;
inline constexpr int kSpacingMethods = 3;

// The captions of the kind buttons, index 0 to 3.
QStringList kindCaptions();
// The captions of the spacing method buttons, index 0 to 2.
QStringList spacingCaptions();
// "mcal", "mscr", "mbb", "mfrak": the suffix of the proposed names.
QString kindSuffix(int kind);
// The alphabet's math command without its backslash: "mathcal" for kind 0.
QString mathCommand(int kind);
// The new font's and package's name proposed for a family folder.
QString proposedName(const QString& family, int kind);

} // namespace Alphabets

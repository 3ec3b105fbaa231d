#pragma once
// The scales of a MathTime build: the user's scale factor, the MathTime fonts'
// scales that match their x-heights to the text fonts', and the scale clause
// of a substitute font.
#include <QString>

namespace MathTime {

// The x-heights of the MathTime Pro 2 Lite math italic and bold fonts.
inline constexpr int kItalicXHeight = 457;
inline constexpr int kBoldXHeight = 464;

// The number the scale field begins with; 1.0 when that is below 0.1 or none.
double scaleFactor(const QString& field);

// factor x textXHeight x 1000 / mathTimeXHeight, rounded.
int mathTimeScale(double factor, int textXHeight, int mathTimeXHeight);

// " scaled " + the substitute's scale, when it differs from 1000 by more than
// 5; "" otherwise, or when the substitute's x-height is not positive.
QString substituteScaleClause(double factor, int textXHeight, int substituteXHeight);

} // namespace MathTime

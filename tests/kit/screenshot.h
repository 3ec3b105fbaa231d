#pragma once
// Pictures of windows for a person to look at: the screenshot walk and the
// windows that a failing step leaves behind. They go to KERNWICK_SCREENSHOTS
// (ctest names build/screenshots), else ./screenshots.
#include <QString>

class QWidget;

// Saves a picture of widget as NAME.png (characters other than letters,
// digits, dots and hyphens become hyphens); a picture that fails, or shows
// one flat colour, fails the test.
void saveScreenshot(QWidget* widget, QString name);

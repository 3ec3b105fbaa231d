/*
 * Renders a widget to a PNG in a folder created on demand, and fails the running test when the
 * grab, the save or a coarse look at the pixels goes wrong.
 */
#include "tests/kit/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QWidget>

namespace {

QString screenshotFolder()
{
    QString folder = qEnvironmentVariable("KERNWICK_SCREENSHOTS");
    if (folder.isEmpty())
        folder = QDir::current().absoluteFilePath("screenshots");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

void saveScreenshot(QWidget* widget, QString name)
{
    QApplication::processEvents();
    const QPixmap picture = widget->grab();
    ASSERT_FALSE(picture.isNull()) << name.toStdString();
    // A run of other characters becomes one hyphen, so "Save as: a/b" gives "Save-as-a-b" and a
    // slash cannot name a subfolder.
    name.replace(QRegularExpression("[^A-Za-z0-9.-]+"), "-");
    const QString path = screenshotFolder() + "/" + name + ".png";
    ASSERT_TRUE(picture.save(path)) << path.toStdString();
    // A picture that is one flat colour shows nothing of the window.
    const QImage image = picture.toImage();
    const QRgb corner = image.pixel(0, 0);
    bool varied = false;
    // Samples every seventh pixel both ways and stops at the first difference.
    for (int y = 0; y < image.height() && !varied; y += 7)
        for (int x = 0; x < image.width() && !varied; x += 7)
            varied = image.pixel(x, y) != corner;
    EXPECT_TRUE(varied) << path.toStdString();
}

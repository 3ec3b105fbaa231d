// Writes pictures of the main window's tabs, the preferences dialog and the
// about box into the build tree, so that a person can look at them.
#include "app/startup.h"
#include "mainwindow/aboutwindow.h"
#include "mainwindow/prefswindow.h"
#include "mainwindow/window1.h"
#include "platform/tabpanel.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

QString screenshotFolder()
{
    QString folder = qEnvironmentVariable("KERNWICK_SCREENSHOTS");
    if (folder.isEmpty())
        folder = QDir::current().absoluteFilePath("screenshots");
    QDir().mkpath(folder);
    return folder;
}

void saveGrab(QWidget* widget, const QString& name)
{
    QApplication::processEvents();
    const QPixmap picture = widget->grab();
    ASSERT_FALSE(picture.isNull()) << name.toStdString();
    const QString path = screenshotFolder() + "/" + name + ".png";
    ASSERT_TRUE(picture.save(path)) << path.toStdString();
    // A picture that is one flat colour shows nothing of the window.
    const QImage image = picture.toImage();
    const QRgb corner = image.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 7)
        for (int x = 0; x < image.width() && !varied; x += 7)
            varied = image.pixel(x, y) != corner;
    EXPECT_TRUE(varied) << path.toStdString();
}

} // namespace

TEST(Screenshots, MainWindowTabsPreferencesAndAbout)
{
    TexSandbox sandbox(false);
    ScriptedUi ui;

    // The main window as the start-up makes it, with the menu bar.
    _MakeDefaultView();
    class Window1* main = Window1();
    const QStringList tabs = {"current-setup", "map",        "updmap-diffs", "apply-diffs",
                              "font-maps",     "deprecated", "install"};
    const int selected = main->TabPanel1->value();
    for (int i = 0; i < tabs.size(); ++i) {
        main->TabPanel1->setValue(i);
        saveGrab(main, QString("main-%1-%2").arg(i).arg(tabs[i]));
    }
    main->TabPanel1->setValue(selected);

    QPointer<class PrefsWindow> prefs = PrefsWindow();
    prefs->show();
    saveGrab(prefs, "preferences");
    prefs->close();

    QPointer<class AboutWindow> about = AboutWindow();
    about->show();
    saveGrab(about, "about");
    about->close();
    QApplication::processEvents();
}

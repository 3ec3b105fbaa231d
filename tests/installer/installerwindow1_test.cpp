// The installer window: what it says and that opening it touches nothing.
#include "installer/installerwindow1.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

TEST(InstallerWindowTest, ShowsItsTextAndButtonsAndTouchesNothing)
{
    QTemporaryDir root;
    Module1::InstallSetup setup;
    setup.home = root.filePath(u"home"_s);
    setup.prefix = Module1::defaultPrefix(setup.home);
    setup.installerFolder = root.filePath(u"installer"_s);
    InstallerWindow1 window(setup);
    window.show();

    EXPECT_EQ(window.windowTitle(), u"Kernwick Installer"_s);
    EXPECT_EQ(window.centralWidget()->size(), QSize(712, 386));
    EXPECT_EQ(window.PushButton1->text(), u"Install"_s);
    EXPECT_EQ(window.PushButton2->text(), u"Cancel"_s);
    EXPECT_LT(window.PushButton2->x(), window.PushButton1->x());
    const QString text = window.StaticText1->text();
    EXPECT_TRUE(text.contains(u"in ~/.local/share holding the application"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"An installation log will be created in ~/.local/share/kernwick as "
                              "KWKInstall.txt"_s));
    EXPECT_EQ(text.count(u"\n\n"_s), 3);
    EXPECT_TRUE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// The installer window: what it says, that opening it touches nothing, and
// what a failed run leaves the user reading.
#include "installer/installerwindow1.h"
#include "tests/kit/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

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

// A run that ends part-way (here the application folder cannot be made: its
// prefix is a file) ends with one message box that says the installation is
// incomplete and what failed. That box is pictured.
TEST(InstallerWindowTest, AFailedRunEndsWithTheMessageThatItIsIncomplete)
{
    QTemporaryDir root;
    Module1::InstallSetup setup;
    setup.home = root.filePath(u"home"_s);
    setup.prefix = root.filePath(u"prefix"_s);
    setup.installerFolder = root.filePath(u"installer"_s);
    QFile file(setup.prefix);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    InstallerWindow1 window(setup);
    window.show();

    // Each notice is a modal box: read it, picture the last, and dismiss it.
    QStringList shown;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        shown << box->text();
        if (box->text().startsWith(u"The installation is incomplete"_s))
            saveScreenshot(box, u"failure-installer-incomplete"_s);
        box->accept();
    });
    reader.start(10);
    window.PushButton1->click();
    reader.stop();

    // One box, which itself says what failed: none before it to point back to.
    ASSERT_EQ(shown.size(), 1) << qPrintable(shown.join(u'|'));
    EXPECT_EQ(shown[0], u"The installation is incomplete: a step failed.\nError creating "_s +
                            setup.prefix + u"/share/kernwick: 20 (Not a directory)"_s);
}

// Opening files through the desktop services when xdg-open fails: a stand-in
// xdg-open on PATH ends with each of its failure statuses, and the user is
// told what to install.
#include "platform/desktop.h"
#include "platform/xdgopen.h"
#include "tests/kit/scriptedui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The fixture puts a temporary bin directory at the head of PATH, so a program looked up by name
// is found there before any installed one. A test writes its xdg-open there with standInExits,
// calls Desktop, and then reads from ui what the user was told.
class XdgOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("bin")));
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("files/folder")));
        // PATH belongs to the whole process, so the old value is kept for TearDown; otherwise
        // later tests would inherit this directory.
        m_savedPath = qgetenv("PATH");
        qputenv("PATH", m_dir.filePath("bin").toLocal8Bit() + ":" + m_savedPath);
        // No file manager answers on the session bus: a reveal opens the folder.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    void TearDown() override { qputenv("PATH", m_savedPath); }

    // An xdg-open that ends with status.
    void standInExits(int status)
    {
        QFile script(m_dir.filePath("bin/xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The shell fills in $1 when the script runs. With status 3 the last line reads "exit 3".
        script.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\n"
                     "exit " +
                     QByteArray::number(status) + "\n");
        // Closing flushes the text and drops the write handle; Linux refuses to execute a file
        // still open for writing.
        script.close();
        // A PATH search passes over a file without the execute bit.
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    // Waits for the one text the failure shows.
    QString toldText()
    {
        // qWaitFor keeps processing events while it polls, so a failure reported through the event
        // loop can arrive. It gives up after 10 seconds.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !ui.texts.isEmpty(); }, 10000))
            << "the failure was never told";
        EXPECT_EQ(ui.texts.size(), 1) << ui.texts.join('|').toStdString();
        // After a timeout the list is empty and value(0) yields an empty string, where an index
        // would be out of range.
        return ui.texts.value(0);
    }
    QString file(const QString& name) const { return m_dir.filePath("files/" + name); }

    ScriptedUi ui;
    QTemporaryDir m_dir;
    QByteArray m_savedPath;
};

TEST_F(XdgOpenTest, NoApplicationForAPdfNamesAViewerToInstall)
{
    standInExits(3);
    QFile(file("doc.pdf")).open(QIODevice::WriteOnly);
    // True even though the script exits with 3: the result only covers the start, and the failure
    // arrives later as a text.
    EXPECT_TRUE(Desktop::instance().open(file("doc.pdf")));
    EXPECT_EQ(toldText(), "Cannot open " + file("doc.pdf") +
                              ": no PDF viewer is installed. Install one (for example the "
                              "package evince, okular or qpdfview).");
}

TEST_F(XdgOpenTest, ARevealWithoutAFileManagerNamesOneToInstall)
{
    standInExits(3);
    QFile(file("folder/a.tfm")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(Desktop::instance().reveal(file("folder/a.tfm")));
    // The text names the folder, not a.tfm, because the folder is what gets opened.
    EXPECT_EQ(toldText(), "Cannot show " + file("folder") +
                              ": no file manager is installed. Install one (for example the "
                              "package nautilus, dolphin or thunar).");
}

TEST_F(XdgOpenTest, AnOpenerThatFailsIsNamedWithItsStatus)
{
    standInExits(4);
    EXPECT_TRUE(Desktop::instance().open(file("x.pl")));
    EXPECT_EQ(toldText(), "Cannot open " + file("x.pl") +
                              ": xdg-open failed (status 4); the application it chose could not "
                              "open it.");
}

TEST_F(XdgOpenTest, WithoutXdgOpenTheOpenFailsAtOnce)
{
    // The saved PATH is left out here, so an installed xdg-open cannot be found either.
    qputenv("PATH", m_dir.filePath("bin").toLocal8Bit()); // no stand-in in it
    EXPECT_FALSE(Desktop::instance().open(file("x.pl")));
    // Read without waiting: the text must already be there when open returns.
    EXPECT_EQ(ui.texts, QStringList({"Cannot open " + file("x.pl") +
                                     ": xdg-open was not found. Install the package xdg-utils."}));
}

TEST(XdgOpenText, WhatToInstallFollowsTheKindOfTarget)
{
    // The rows pin down that the suffix matches in any case (b.PDF), that status 2 outranks the
    // PDF advice, and that folder turns "open" into "show".
    const struct {
        const char* target;
        bool folder;
        int status;
        const char* text;
    } cases[] = {
        {"/a/b.PDF", false, 3,
         "Cannot open /a/b.PDF: no PDF viewer is installed. Install one (for example the package "
         "evince, okular or qpdfview)."},
        {"https://example.org/x", false, 3,
         "Cannot open https://example.org/x: no web browser is installed. Install one (for "
         "example the package firefox-esr)."},
        {"/a/b.vpl", false, 3,
         "Cannot open /a/b.vpl: no application is installed for this kind of file. Install one, "
         "or choose one with xdg-mime default."},
        {"/a/gone.pdf", false, 2, "Cannot open /a/gone.pdf: it does not exist."},
        {"/a", true, 1,
         "Cannot show /a: xdg-open failed (status 1); the application it chose could not open "
         "it."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XdgOpen::failureText(c.target, c.folder, c.status), c.text) << c.target;
}

} // namespace

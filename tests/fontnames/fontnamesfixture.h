#pragma once
// What the font-name tests share: the staged font database connected as the
// start-up scan connects it, the Berry tables the scan fills, and a way to
// put other support files in the application folder for a while.
#include "core/bprefs.h"
#include "core/fontdatabase.h"
#include "core/module1.h"
#include "platform/paths.h"
#include "tests/kit/scriptedui.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class FontNamesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ScriptedUi ui; // a failure to connect is shown, not waited for
        ASSERT_TRUE(Module1::connectFontDatabase()) << qPrintable(ui.texts.join(' '));
        // As the start-up scan fills them: the letters allowed after the
        // variant digits 5 to 9 in entries 1 to 5.
        Module1::variants = {"01234abcdefghijklmnopqrstuvwxyz",
                             "aistwz",
                             "abcdgikmstwxyz",
                             "acdfkmtvyz",
                             "234acefgimnqrtuvwxyz",
                             "cdeiostuxz"};
    }
    void SetUp() override { BPrefs::resetForTesting(); }
    void TearDown() override { BPrefs::resetForTesting(); }
};

// Points the application folder at a temporary one while it lives; the font
// database stays connected.
class AppFolderOverride {
public:
    AppFolderOverride() : m_old(qgetenv("KERNWICK_APPDIR"))
    {
        qputenv("KERNWICK_APPDIR", m_dir.path().toLocal8Bit());
    }
    ~AppFolderOverride() { qputenv("KERNWICK_APPDIR", m_old); }
    AppFolderOverride(const AppFolderOverride&) = delete;
    AppFolderOverride& operator=(const AppFolderOverride&) = delete;

    void write(const QString& name, const QByteArray& contents) const
    {
        QFile file(QDir(m_dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

// A folder held open is found where it lies now: in its place, or where it
// was moved, whatever took its name; not once it is removed or no longer the
// user's alone.
#include "platform/heldfolder.h"

#include "platform/workfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

TEST(HeldFolder, IsFoundWhereItLiesNowAndHoldsOnlyItsOwnFiles)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const auto moveAway = [](const QString& f) { ASSERT_TRUE(QDir().rename(f, f + "-moved")); };
    const struct {
        const char* what;
        std::function<void(const QString&)> change; // given the folder's path
        QString now; // what follows the folder's path where it lies now; "-" for none
    } cases[] = {
        {"nothing", [](const QString&) {}, ""},
        {"moved away", moveAway, "-moved"},
        {"moved, a link to it in its place",
         [&](const QString& f) {
             moveAway(f);
             ASSERT_TRUE(QFile::link(f + "-moved", f));
         },
         "-moved"},
        {"moved, another folder in its place",
         [&](const QString& f) {
             moveAway(f);
             ASSERT_TRUE(QDir().mkdir(f));
             ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0700), 0);
             ASSERT_TRUE(Platform::writeWorkFile(f + "/kw.zip", "decoy\n"));
         },
         "-moved"},
        {"removed", [](const QString& f) { ASSERT_TRUE(QDir(f).removeRecursively()); }, "-"},
        {"its modes", [](const QString& f) { ::chmod(QFile::encodeName(f).constData(), 0755); },
         "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString refusal;
        const Platform::WorkFolder made = Platform::makeJobFolder(root.path(), &refusal);
        ASSERT_FALSE(made.isNull());
        const QString path = made.shownPath();
        ASSERT_TRUE(Platform::writeWorkFile(path + "/kw.zip", "made\n"));
        ASSERT_TRUE(QFile::link(path + "/kw.zip", path + "/link.zip"));
        const Platform::HeldFolder held(made, &refusal);
        ASSERT_FALSE(held.isNull());
        EXPECT_EQ(refusal, "");
        c.change(path);
        const Platform::WorkFolder now = held.whereNow();
        if (c.now == "-") {
            EXPECT_TRUE(now.isNull()) << now.shownPath().toStdString();
        } else {
            EXPECT_EQ(now.shownPath(), path + c.now);
            EXPECT_EQ(now.replaced(), "");
            const QString file = now.checkedFilePath("kw.zip");
            QFile zip(file);
            ASSERT_TRUE(zip.open(QIODevice::ReadOnly)) << file.toStdString();
            EXPECT_EQ(zip.readAll(), "made\n");
        }
        // Its own plain files only, wherever it lies, while it is there.
        EXPECT_EQ(held.holdsFile("kw.zip"), c.now != "-" || std::string(c.what) == "its modes");
        EXPECT_FALSE(held.holdsFile("link.zip"));
        EXPECT_FALSE(held.holdsFile("missing.zip"));
        EXPECT_FALSE(held.holdsFile("../kw.zip"));
        QFile::remove(path);
        QDir(path).removeRecursively();
        QDir(path + "-moved").removeRecursively();
    }
    // A folder no longer the one made is not held.
    QString refusal;
    const Platform::WorkFolder made = Platform::makeJobFolder(root.path(), &refusal);
    ASSERT_TRUE(QDir().rename(made.shownPath(), made.shownPath() + "-moved"));
    const Platform::HeldFolder held(made, &refusal);
    EXPECT_TRUE(held.isNull());
    EXPECT_EQ(refusal, made.replaced());
    EXPECT_TRUE(held.whereNow().isNull());
    EXPECT_FALSE(held.holdsFile("kw.zip"));
}

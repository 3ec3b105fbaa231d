/*
 * Checks folder lookup under changed environment variables, and the register of open windows. A
 * scoped guard sets a variable for one test and puts the old state back, so tests sharing the
 * process do not see each other's values.
 */
#include "platform/paths.h"
#include "platform/windowlist.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The initializers save the old state before the body overwrites it. The name is kept as a
    // bare pointer and must outlive the object, as a literal does.
    ScopedEnv(const char* name, const QString& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnv()
    {
        // A variable that was unset is removed again, not left behind as an empty one.
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_old;
};

} // namespace

TEST(Paths, TexbinOverrideLosesItsTrailingSlash)
{
    ScopedEnv texbin("KERNWICK_TEXBIN", "/opt/tl/bin/");
    EXPECT_EQ(Platform::texbin(), "/opt/tl/bin");
    EXPECT_EQ(Platform::texProgram("kpsewhich"), "/opt/tl/bin/kpsewhich");
}

TEST(Paths, TexbinHoldsTheKpsewhichInUse)
{
    qunsetenv("KERNWICK_TEXBIN");
    // Needs a machine with an executable kpsewhich.
    EXPECT_TRUE(QFileInfo(Platform::texProgram("kpsewhich")).isExecutable())
        << Platform::texbin().toStdString();
}

TEST(Paths, DocumentsAndPreferencesFoldersAreMadeWhenMissing)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ScopedEnv homeEnv("HOME", home.path());
    ScopedEnv config("XDG_CONFIG_HOME", home.filePath("cfg"));
    EXPECT_EQ(Platform::documentsFolder(), home.filePath("Documents"));
    EXPECT_TRUE(QFileInfo(home.filePath("Documents")).isDir());
    EXPECT_EQ(Platform::preferencesFolder(), home.filePath("cfg"));
    EXPECT_TRUE(QFileInfo(home.filePath("cfg")).isDir());
}

TEST(WindowList, OpenWindowsAreTheLiveVisibleOnesOldestFirst)
{
    auto* second = new QWidget;
    auto* first = new QWidget;
    auto* hidden = new QWidget;
    auto* closed = new QWidget;
    // Registering second again neither lists it twice nor moves it behind first.
    for (QWidget* w : {second, first, hidden, closed, second})
        Platform::registerWindow(w);
    // Shown in the opposite order, so the result proves that registration decides.
    for (QWidget* w : {first, second, closed})
        w->show();
    delete closed;
    EXPECT_EQ(Platform::openWindows(), (QList<QWidget*>{second, first}));
    delete first;
    delete second;
    delete hidden;
    EXPECT_TRUE(Platform::openWindows().isEmpty());
}

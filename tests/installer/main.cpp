// The installer's tests run in a private HOME and temporary folder, as
// Kernwick's do, with a QApplication for the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QTemporaryDir run(QDir::tempPath() + u"/kernwick-installer-test-XXXXXX"_s);
    if (!run.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 2;
    }
    QDir().mkpath(run.filePath(u"home"_s));
    QDir().mkpath(run.filePath(u"tmp"_s));
    qputenv("HOME", run.filePath(u"home"_s).toLocal8Bit());
    qputenv("TMPDIR", run.filePath(u"tmp"_s).toLocal8Bit());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

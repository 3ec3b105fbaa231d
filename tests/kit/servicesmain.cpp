// The main() of the services' test program: the private run folder of every
// test program, no window system and no dialogs (a service test that reaches
// one without a scripted stand-in stops), then GoogleTest.
#include "tests/kit/testrun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QTemporaryDir run(testRunTemplate());
    if (!setUpTestRun(run))
        return 2;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#pragma once
// The private folder of a test program's whole run, set up by its main().
#include <QDir>
#include <QTemporaryDir>

// Makes run the home, configuration and temporary folder of the run; false
// (after saying why) when it could not be made.
bool setUpTestRun(const QTemporaryDir& run);

// The name template of the run's folder, for QTemporaryDir.
inline QString testRunTemplate()
{
    return QDir::tempPath() + "/kernwick-test-XXXXXX";
}

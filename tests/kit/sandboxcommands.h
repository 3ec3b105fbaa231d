#pragma once
// The guard of the recording privileged runner: a script that a test hands
// over runs with the test's rights (root on CI), so it runs only when every
// path it names lies inside the test's sandbox.
#include <QString>

// Why the script may not run inside the sandbox at root; "" when it may.
QString outsideSandbox(const QString& script, const QString& root);

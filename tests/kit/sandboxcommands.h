#pragma once
// The guard of the recording privileged runner: a script that a test hands
// over runs with the test's rights (root on CI), so it runs only when every
// path it names lies inside the test's sandbox.
#include <QString>
#include <QStringList>

// Why the script may not run inside the sandbox at root; "" when it may.
// lsRTrees are the folders whose ls-R a bare mktexlsr rebuilds in the run
// (kpsewhich --show-path=ls-R there).
QString outsideSandbox(const QString& script, const QString& root,
                       const QStringList& lsRTrees = {});
// Whether the script runs mktexlsr or texhash without a folder (as far as
// outsideSandbox reads it before a refusal).
bool runsBareMktexlsr(const QString& script, const QString& root);

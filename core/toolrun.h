#pragma once
// Running a program with an argument list: toolRun returns the run, runTool
// mirrors it in Module1::sh as the shell runners mirror theirs, and a reported
// run that fails is shown in the text window as doShell shows it.
#include "core/module1.h"

#include <QString>
#include <QStringList>

namespace Module1 {

// The command as shell text with every word quoted: what a failure shows.
QString toolCommandText(const QString& program, const QStringList& arguments);
// Runs program with arguments in workDir (the current folder when empty):
// its exit code and output. With report, a failure is shown. environment
// holds "NAME=value" entries for the program's environment.
Shell toolRun(const QString& program, const QStringList& arguments, const QString& workDir,
              bool report, const QStringList& environment = {});
// toolRun mirrored in Module1::sh; true when the program exits with 0.
bool runTool(const QString& program, const QStringList& arguments, const QString& workDir,
             bool report);

} // namespace Module1

#pragma once
// Running a program with an argument list: the run is mirrored in Module1::sh
// as the shell runners mirror theirs, and a reported run that fails is shown
// in the text window as doShell shows it.
#include <QString>
#include <QStringList>

namespace Module1 {

// The command as shell text with every word quoted: what a failure shows.
QString toolCommandText(const QString& program, const QStringList& arguments);
// Runs program with arguments in workDir (the current folder when empty);
// true when it exits with 0. With report, a failure is shown.
bool runTool(const QString& program, const QStringList& arguments, const QString& workDir,
             bool report);

} // namespace Module1

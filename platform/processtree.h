#pragma once
// The processes of a job as /proc shows them: whether one still runs, those
// below it, and ending them as a closed terminal window does.
#include <QList>
#include <QStringList>

namespace Platform {

// True while the process exists and has not ended (a zombie has ended).
bool processAlive(qint64 pid);
// The processes below pid (children, their children, ...), found in /proc.
QList<qint64> descendantProcesses(qint64 pid);
// Ends the processes as a closed terminal window does (a hang-up, then a kill
// for those still there after graceMs); returns those that are still running
// after a second graceMs, each as "pid command line": processes of another
// user (root's) cannot be ended.
QStringList endProcesses(const QList<qint64>& pids, int graceMs);

} // namespace Platform

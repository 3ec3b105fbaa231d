/*
 * Reads process state from /proc and ends processes with signals. Nothing is kept between calls:
 * each one looks afresh, so an answer may be out of date once it is returned. endProcesses signals
 * just the ids it is handed and does not look for their children, so a caller that wants a whole
 * tree ended has to collect it with descendantProcesses first, while the parent links still stand.
 */
#include "platform/processtree.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QThread>

#include <cerrno>
#include <csignal>

using namespace Qt::StringLiterals;

namespace Platform {

bool processAlive(qint64 pid)
{
    // Signal 0 delivers nothing and only checks the id; EPERM means the process exists but belongs
    // to another user, so it counts as alive.
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM))
        return false;
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    // The name may itself hold blanks and brackets, so the last ')' is what ends it: in "7 (a) b)
    // Z 1" the state Z stands two characters after it.
    const qsizetype nameEnd = fields.lastIndexOf(')');
    return nameEnd < 0 || nameEnd + 2 >= fields.size() || fields.at(nameEnd + 2) != 'Z';
}

QList<qint64> descendantProcesses(qint64 pid)
{
    // Each process's parent, from its stat line: "pid (name) state ppid ...".
    QHash<qint64, QList<qint64>> children;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const qint64 child = entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        QFile stat(u"/proc/"_s + entry + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype nameEnd = line.lastIndexOf(')');
        if (nameEnd < 0)
            continue;
        const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
        if (fields.size() > 1)
            children[fields.at(1).toLongLong()].append(child);
    }
    QList<qint64> found;
    QList<qint64> next{pid};
    while (!next.isEmpty()) {
        const QList<qint64> below = children.value(next.takeFirst());
        for (const qint64 child : below) {
            // Listing each process once also ends the walk should ids reused while /proc was being
            // read form a loop.
            if (!found.contains(child)) {
                found.append(child);
                next.append(child);
            }
        }
    }
    return found;
}

namespace {

// How often the waits for ending processes look again.
constexpr int kStopPollMs = 20;

// "pid command line" of a process, as a list of what still runs names it.
QString processLine(qint64 pid)
{
    QFile file(u"/proc/%1/cmdline"_s.arg(pid));
    QByteArray command = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (command.endsWith('\0'))
        command.chop(1);
    command.replace('\0', ' ');
    return QString::number(pid) + u' ' + QString::fromLocal8Bit(command);
}

// Waits until none of the processes is alive or graceMs has passed; those alive.
QList<qint64> aliveAfter(const QList<qint64>& pids, int graceMs)
{
    const QDeadlineTimer deadline(graceMs);
    for (;;) {
        QList<qint64> alive;
        for (const qint64 pid : pids) {
            if (processAlive(pid))
                alive.append(pid);
        }
        // The check comes before the sleep, so a graceMs of 0 still gets one look.
        if (alive.isEmpty() || deadline.hasExpired())
            return alive;
        QThread::msleep(kStopPollMs);
    }
}

} // namespace

QStringList endProcesses(const QList<qint64>& pids, int graceMs)
{
    QList<qint64> ours;
    // 0 and -1 would name this program's group and every process.
    for (const qint64 pid : pids) {
        if (pid > 1) {
            ours.append(pid);
            ::kill(static_cast<pid_t>(pid), SIGHUP);
        }
    }
    QList<qint64> alive = aliveAfter(ours, graceMs);
    for (const qint64 pid : std::as_const(alive))
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    // kill() does not wait for the death, so look again before reporting anything as left.
    alive = aliveAfter(alive, graceMs);
    QStringList left;
    for (const qint64 pid : std::as_const(alive))
        left << processLine(pid);
    return left;
}

} // namespace Platform

#pragma once
// Waiting for a process of a test's job to end, as the tests that stop jobs
// check what a stop left running.
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

// True once the process has gone or is only a zombie waiting to be reaped.
inline bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    const qsizetype nameEnd = fields.lastIndexOf(')');
    return nameEnd > 0 && fields.at(nameEnd + 2) == 'Z';
}

// Whether the process has gone within ms milliseconds, looking every 20.
inline bool processEndsWithin(qint64 pid, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!processGone(pid)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

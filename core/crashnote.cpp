/*
 * Keeps a small text file open during a run so that a signal handler can add one line to it, and
 * turns the file left by an earlier run into a message. previousRunEnding must run before
 * beginCrashNote on the same path, because opening the note empties it. noteFd links the ordinary
 * code to the handler; while it is -1, nothing is written.
 */
#include "core/crashnote.h"

#include "platform/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <array>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

constexpr std::array kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr auto kSignalLine = "signal "_L1;

// The note stays open for the signal handler, which may only write to it.
int noteFd = -1;
QString notePathInUse;

void writeAll(int fd, const char* text, size_t size)
{
    // write may take only part of the bytes, so the loop goes on from where it stopped. On an
    // error or a count of zero it gives up silently.
    while (size > 0) {
        const ssize_t written = ::write(fd, text, size);
        if (written <= 0)
            return;
        text += written;
        size -= size_t(written);
    }
}

// Only async-signal-safe calls: the signal's number into the note, then the
// signal's own action, which ends the program as it would have.
extern "C" void recordFatalSignal(int signal)
{
    if (noteFd >= 0) {
        char line[] = "signal 000\n";
        // The digits are set by hand because the printf family is not async-signal-safe. Signal 11
        // gives "signal 011", which previousRunEnding reads back as 11.
        line[7] = char('0' + signal / 100 % 10);
        line[8] = char('0' + signal / 10 % 10);
        line[9] = char('0' + signal % 10);
        writeAll(noteFd, line, sizeof line - 1);
    }
    // The default action must be back before the raise, or the raised signal would come to this
    // handler again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void appendLine(const QString& line)
{
    if (noteFd < 0)
        return;
    const QByteArray bytes = line.toUtf8() + '\n';
    writeAll(noteFd, bytes.constData(), size_t(bytes.size()));
}

} // namespace

QString crashNotePath()
{
    return QDir(Platform::preferencesFolder()).filePath(u"Kernwick crash note.txt"_s);
}

QString previousRunEnding(const QString& notePath)
{
    QFile note(notePath);
    if (!note.open(QIODevice::ReadOnly))
        return {};
    QString signal;
    QString jobLog;
    // A later line replaces an earlier one of its kind, so the last job log noted is the one named
    // in the message.
    for (const QByteArray& raw : note.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(kSignalLine)) {
            if (const int number = line.mid(kSignalLine.size()).toInt(); number > 0)
                signal =
                    QString::number(number) + u", "_s + QString::fromLocal8Bit(::strsignal(number));
        } else if (line.startsWith(u"job log: "_s))
            jobLog = line.mid(9);
    }
    note.close();
    // A run ended by a signal that is not caught, such as SIGKILL, leaves a note without a signal
    // line; it is removed and gives no message.
    if (signal.isEmpty()) {
        QFile::remove(notePath);
        return {};
    }
    const QString kept = notePath + u".old"_s;
    // QFile::rename does not replace an existing file, so the note kept from an earlier crash has
    // to go first.
    QFile::remove(kept);
    if (!QFile::rename(notePath, kept))
        QFile::remove(notePath);
    QString message = u"Kernwick ended unexpectedly the last time it ran (signal "_s + signal +
                      u"). What it was doing is recorded in "_s;
    message += jobLog.isEmpty() ? kept : u"the job log "_s + jobLog + u" and in "_s + kept;
    return message + u". Please include them when you report the problem."_s;
}

bool beginCrashNote(const QString& notePath)
{
    // A note still open is closed and removed first, so a second call does not leak its
    // descriptor.
    endCrashNote();
    const QByteArray path = QFile::encodeName(notePath);
    // Close-on-exec keeps the descriptor out of programs started later, and mode 0600 lets only
    // the owner read a newly created note.
    noteFd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (noteFd < 0)
        return false;
    notePathInUse = notePath;
    appendLine(u"Kernwick started "_s + QDateTime::currentDateTime().toString(Qt::ISODate));
    for (const int signal : kFatalSignals)
        std::signal(signal, recordFatalSignal);
    return true;
}

void noteJobLog(const QString& jobLogPath)
{
    appendLine(u"job log: "_s + jobLogPath);
}

void endCrashNote()
{
    if (noteFd < 0)
        return;
    // The handlers go before the descriptor is closed; otherwise a signal in between could write
    // to a closed or reused descriptor.
    for (const int signal : kFatalSignals)
        std::signal(signal, SIG_DFL);
    ::close(noteFd);
    noteFd = -1;
    QFile::remove(notePathInUse);
    notePathInUse.clear();
}

} // namespace Module1

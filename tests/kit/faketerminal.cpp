#include "tests/kit/faketerminal.h"

#include <QFile>

#include <csignal>

namespace {

// The part of the stand-in that starts the window: "$@" is the wrapper's
// command (/bin/sh WRAPPER); the window's process id goes to $window_file.
// Early and Late give the window a session of its own, so that a hang-up
// reaches all it runs and nothing else.
const char* startWindow(FakeTerminal::Closing closing)
{
    switch (closing) {
    case FakeTerminal::Closing::AfterReturn:
        return "\"$@\" </dev/null >/dev/null 2>&1 &\n"
               "echo $! > \"$window_file\"\n";
    case FakeTerminal::Closing::Early:
        // Closed as soon as the wrapper runs the commands: once the window
        // (the wrapper, which this script started) has a child. Its own list
        // of children is read, nothing else of the machine's processes.
        return "setsid \"$@\" </dev/null >/dev/null 2>&1 &\n"
               "window=$!\n"
               "echo $window > \"$window_file\"\n"
               "(\n"
               "    children=/proc/$window/task/$window/children\n"
               "    i=0\n"
               "    while [ -e \"$children\" ] && [ $i -lt 3000 ]; do\n"
               "        first=\n"
               "        read -r first <\"$children\"\n"
               "        [ -n \"$first\" ] && break\n"
               "        sleep 0.01; i=$((i+1))\n"
               "    done\n"
               "    kill -HUP -$window\n"
               ") >/dev/null 2>&1 &\n";
    case FakeTerminal::Closing::Late:
        // Nobody answers "Press Return": the input, a pipe opened for reading
        // and writing, stays open and empty. The window is the wrapper itself,
        // and closes when it ends.
        return "input=$(dirname \"$window_file\")/input\n"
               "[ -p \"$input\" ] || mkfifo \"$input\"\n"
               "setsid \"$@\" <>\"$input\" >/dev/null 2>&1 &\n"
               "echo $! > \"$window_file\"\n";
    case FakeTerminal::Closing::Killed:
        // The window holds the terminal's other end and reads what is written
        // there until the wrapper has ended.
        return "python3 -I -S -c 'import os, pty, sys\n"
               "pid, fd = pty.fork()\n"
               "if pid == 0:\n"
               "    os.execv(sys.argv[1], sys.argv[1:])\n"
               "while True:\n"
               "    try:\n"
               "        if not os.read(fd, 4096):\n"
               "            break\n"
               "    except OSError:\n"
               "        break\n"
               "os.waitpid(pid, 0)' \"$@\" </dev/null >/dev/null 2>&1 &\n"
               "echo $! > \"$window_file\"\n";
    case FakeTerminal::Closing::AsItOpens:
        return "sh -c 'echo $$ > \"$1\"; kill -KILL $$' sh \"$(dirname \"$2\")/started\" &\n"
               "echo $! > \"$window_file\"\n";
    }
    return "";
}

} // namespace

FakeTerminal::FakeTerminal(Closing closing) : m_oldPath(qgetenv("PATH"))
{
    const QString fake = bin.filePath("x-terminal-emulator");
    QFile script(fake);
    if (script.open(QIODevice::WriteOnly)) {
        script.write("#!/bin/sh\n"
                     "[ \"$1\" = -e ] || exit 2\n"
                     "shift\n"
                     "grep -qs sudo \"$(dirname \"$2\")\"/* && exit 3\n"
                     "window_file=" +
                     bin.filePath("window").toLocal8Bit() + "\n" + startWindow(closing));
    }
    script.close();
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + m_oldPath);
}

FakeTerminal::~FakeTerminal()
{
    qputenv("PATH", m_oldPath);
    if (windowOpen())
        hangUp();
}

qint64 FakeTerminal::windowPid() const
{
    QFile file(bin.filePath("window"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

bool FakeTerminal::windowOpen() const
{
    // Running, not merely waiting to be reaped: the state follows the name.
    const qint64 pid = windowPid();
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    return nameEnd > 0 && line.mid(nameEnd + 2, 1) != "Z";
}

void FakeTerminal::closeWindow()
{
    if (windowPid() == m_closed)
        return;
    m_closed = windowPid();
    hangUp();
}

void FakeTerminal::killWindow() const
{
    if (const qint64 pid = windowPid(); pid > 0)
        ::kill(pid_t(pid), SIGKILL);
}

void FakeTerminal::hangUp() const
{
    if (const qint64 pid = windowPid(); pid > 0)
        ::kill(-pid_t(pid), SIGHUP);
}

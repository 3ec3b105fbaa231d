#pragma once
// A stand-in for sudo's front end as Debian sets it up (use_pty): the command
// runs in a session of its own under a monitor, and when the front end is
// killed (the user ends their own sudo), the monitor ends the command with
// it; the shell that started the front end sees the signal's status (137
// for a kill) and goes on. Steps name it by program() in place of sudo, whose
// name it does not carry, as the stand-in terminal refuses any text naming
// sudo: no test ever runs a real one.
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

class SudoStandIn {
public:
    SudoStandIn()
    {
        QFile script(program());
        if (script.open(QIODevice::WriteOnly))
            script.write("#!/bin/sh\n"
                         "exec /usr/bin/python3 -I -S -c '\n"
                         "import os, signal, sys, threading\n"
                         "with open(sys.argv[1], \"w\") as f:\n"
                         "    f.write(\"%d\\n\" % os.getpid())\n"
                         "gone, front = os.pipe()\n"
                         "monitor = os.fork()\n"
                         "if monitor == 0:\n"
                         "    os.close(front)\n"
                         "    os.setsid()\n"
                         "    command = os.fork()\n"
                         "    if command == 0:\n"
                         "        os.close(gone)\n"
                         "        os.execvp(sys.argv[2], sys.argv[2:])\n"
                         "    def ended():\n"
                         "        os.read(gone, 1)\n"
                         "        os.killpg(0, signal.SIGKILL)\n"
                         "    threading.Thread(target=ended, daemon=True).start()\n"
                         "    status = os.waitpid(command, 0)[1]\n"
                         "    os._exit(128 + os.WTERMSIG(status) if os.WIFSIGNALED(status)\n"
                         "             else os.WEXITSTATUS(status))\n"
                         "sys.exit(os.WEXITSTATUS(os.waitpid(monitor, 0)[1]))\n"
                         "' \"" +
                         frontEndFile().toLocal8Bit() + "\" \"$@\"\n");
        script.close();
        QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The program that a step runs in place of sudo: its arguments are the command.
    QString program() const { return m_bin.filePath("rights"); }
    // Kills the front end of the last run, as its user may: the command ends
    // with it.
    void killFrontEnd() const
    {
        QFile file(frontEndFile());
        if (const qint64 pid =
                file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
            pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }

private:
    QString frontEndFile() const { return m_bin.filePath("front-end"); }
    QTemporaryDir m_bin;
};

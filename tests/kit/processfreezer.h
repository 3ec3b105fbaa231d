#pragma once
// Holds a command of the job under test still (SIGSTOP) once it runs, so that
// the user's Stop comes during it for certain, whatever the machine's speed;
// release() lets it go on. For the tests of a job stopped in a given command.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#include <algorithm>

#include <csignal>
#include <sys/types.h>

class ProcessFreezer {
public:
    // Freezes the first process that runs program (an argument of its command
    // line names it, the path aside) with arguments that hold each of words
    // (the sandbox's folder among them, so that no other test's command is
    // taken).
    ProcessFreezer(QString program, QStringList words)
        : m_program(std::move(program)), m_words(std::move(words))
    {
        QObject::connect(&m_watch, &QTimer::timeout, [this] { freezeWhenRunning(); });
        m_watch.start(kWatchMs);
    }
    ~ProcessFreezer() { release(); }
    ProcessFreezer(const ProcessFreezer&) = delete;
    ProcessFreezer& operator=(const ProcessFreezer&) = delete;

    bool frozen() const { return m_pid > 0; }
    // Lets the frozen process go on (once).
    void release()
    {
        if (m_pid > 0 && !m_released)
            ::kill(m_pid, SIGCONT);
        m_released = true;
    }

private:
    static constexpr int kWatchMs = 5;

    void freezeWhenRunning()
    {
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile file("/proc/" + entry + "/cmdline");
            if (entry.toInt() <= 0 || !file.open(QIODevice::ReadOnly))
                continue;
            QStringList arguments;
            for (const QByteArray& argument : file.readAll().split('\0'))
                arguments << QString::fromLocal8Bit(argument);
            const bool runsProgram =
                std::any_of(arguments.begin(), arguments.end(), [this](const QString& argument) {
                    return QFileInfo(argument).fileName() == m_program;
                });
            const bool holdsWords =
                std::all_of(m_words.begin(), m_words.end(), [&arguments](const QString& word) {
                    return std::any_of(
                        arguments.begin(), arguments.end(),
                        [&word](const QString& argument) { return argument.contains(word); });
                });
            if (runsProgram && holdsWords) {
                m_pid = entry.toInt();
                ::kill(m_pid, SIGSTOP);
                m_watch.stop();
                return;
            }
        }
    }

    QString m_program;
    QStringList m_words;
    QTimer m_watch;
    pid_t m_pid = 0;
    bool m_released = false;
};

#include "platform/privileged.h"

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace Platform {

namespace {

bool startsWord(QChar previous)
{
    return previous.isSpace() || QStringLiteral(";&|(=").contains(previous);
}

bool endsWord(QChar next)
{
    return next.isSpace() || QStringLiteral("/;&|)").contains(next);
}

// The home as one shell word: as it is when it holds only plain characters.
QString homeWord(const QString& home)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+,:@%-]+$"));
    return plain.match(home).hasMatch() ? home : shq(home);
}

// Replaces a "~" that begins a word and stands alone or before "/" by the home,
// as the shell would; "~user" and a "~" inside a word stay as they are.
QString expandTilde(const QString& line, const QString& home)
{
    QString expanded;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const bool atWordStart = i == 0 || startsWord(line.at(i - 1));
        const bool atWordEnd = i + 1 == line.size() || endsWord(line.at(i + 1));
        if (line.at(i) == QLatin1Char('~') && atWordStart && atWordEnd)
            expanded += home;
        else
            expanded += line.at(i);
    }
    return expanded;
}

// The status returned when the commands could not be handed over at all.
constexpr int kNotRun = 127;
constexpr unsigned long kPollMs = 100;
// How long a terminal that has already left may take to start the wrapper (a
// terminal may hand its windows to a server process and end at once).
constexpr int kTerminalStartGraceMs = 15000;

// Writes an owner-only script into the private folder; "" on failure.
QString writeScript(const QTemporaryDir& folder, const QString& name, const QString& text)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return {};
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        return {};
    return path;
}

// True while the process exists and has not ended (a zombie has ended).
bool processAlive(qint64 pid)
{
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM))
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    const qsizetype nameEnd = fields.lastIndexOf(')');
    return nameEnd < 0 || nameEnd + 2 >= fields.size() || fields.at(nameEnd + 2) != 'Z';
}

// The number a file holds, or -1 when it is missing or holds none.
qint64 numberInFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const qint64 number = file.readAll().trimmed().toLongLong(&ok);
    return ok ? number : -1;
}

// Starts the wrapper in a terminal window; the terminal's process id, or 0.
qint64 startTerminal(const QString& wrapper)
{
    const QStringList arguments{QStringLiteral("-e"), QStringLiteral("/bin/sh"), wrapper};
    for (const QString& terminal :
         {QStringLiteral("x-terminal-emulator"), QStringLiteral("xterm")}) {
        qint64 pid = 0;
        // Detached: the window stays open for the user after the commands ended.
        if (QProcess::startDetached(terminal, arguments, QString(), &pid))
            return pid;
    }
    return 0;
}

// Waits for the status the wrapper writes; kNotRun when it will not come.
int waitForStatus(qint64 terminalPid, const QString& markerPath, const QString& startedPath)
{
    int graceLeftMs = kTerminalStartGraceMs;
    for (;;) {
        const qint64 status = numberInFile(markerPath);
        if (status >= 0)
            return static_cast<int>(status);
        const qint64 wrapperPid = numberInFile(startedPath);
        if (wrapperPid > 0) {
            if (!processAlive(wrapperPid)) {
                const qint64 last = numberInFile(markerPath);
                return last >= 0 ? static_cast<int>(last) : kNotRun;
            }
        } else if (!processAlive(terminalPid)) {
            if (graceLeftMs <= 0)
                return kNotRun;
            graceLeftMs -= kPollMs;
        }
        QThread::msleep(kPollMs);
    }
}

// Writes the script of a command text into a private folder (mode 0700) that
// goes away with the object, script and all.
class ScriptFolder {
public:
    explicit ScriptFolder(const QString& commandText)
    {
        if (m_folder.isValid())
            m_script = writeScript(m_folder, QStringLiteral("commands.sh"),
                                   privilegedScript(commandText, homeFolder()));
    }
    // "" when the script could not be written.
    QString script() const { return m_script; }
    QString filePath(const QString& name) const { return m_folder.filePath(name); }
    QString write(const QString& name, const QString& text) const
    {
        return writeScript(m_folder, name, text);
    }

private:
    QTemporaryDir m_folder;
    QString m_script;
};

class SystemPrivileged : public Privileged {
public:
    int run(const QString& commandText) override
    {
        const ScriptFolder folder(commandText);
        if (folder.script().isEmpty())
            return kNotRun;
        // No time-out: the user authenticates first.
        const ProcessResult result =
            ::geteuid() == 0 ? runProgram(QStringLiteral("/bin/sh"), {folder.script()}, {}, -1)
                             : runProgram(QStringLiteral("pkexec"),
                                          {QStringLiteral("/bin/sh"), folder.script()}, {}, -1);
        return result.exitCode;
    }

    int terminal(const QString& commandText) override
    {
        const ScriptFolder folder(commandText);
        if (folder.script().isEmpty())
            return kNotRun;
        const QString marker = folder.filePath(QStringLiteral("status"));
        const QString started = folder.filePath(QStringLiteral("started"));
        const QString wrapper = folder.write(QStringLiteral("terminal.sh"),
                                             terminalWrapper(folder.script(), marker, started));
        if (wrapper.isEmpty())
            return kNotRun;
        const qint64 terminalPid = startTerminal(wrapper);
        if (terminalPid == 0)
            return kNotRun;
        return waitForStatus(terminalPid, marker, started);
    }
};

Privileged* installed = nullptr;

} // namespace

QString privilegedScript(const QString& commandText, const QString& homeFolder)
{
    const QString home = homeWord(homeFolder);
    QString script;
    for (const QString& line : commandText.split(QLatin1Char('\t')))
        script += expandTilde(line, home) + QLatin1Char('\n');
    return script;
}

QString terminalWrapper(const QString& scriptPath, const QString& markerPath,
                        const QString& startedPath)
{
    const QString marker = shq(markerPath);
    const QString partial = shq(markerPath + QStringLiteral(".part"));
    QString wrapper = QStringLiteral("echo $$ > %1\n").arg(shq(startedPath));
    // The status appears whole, and only the first one counts; closing the
    // window (HUP) or breaking off still leaves one.
    wrapper += QStringLiteral("kw_done() {\n"
                              "    [ -e %1 ] || { echo \"$1\" > %2 && mv %2 %1; }\n"
                              "}\n"
                              "trap 'kw_done $?' EXIT\n"
                              "trap 'exit 129' HUP\n"
                              "trap 'exit 130' INT\n"
                              "trap 'exit 143' TERM\n")
                   .arg(marker, partial);
    // -v shows each command as it runs.
    wrapper += QStringLiteral("/bin/sh -v %1\n").arg(shq(scriptPath));
    wrapper += QStringLiteral("kw_done $?\n"
                              "echo 'Press Return to close this window.'\n"
                              "read kw_answer\n");
    return wrapper;
}

} // namespace Platform

Privileged& Privileged::instance()
{
    static Platform::SystemPrivileged system;
    return Platform::installed ? *Platform::installed : system;
}

void Privileged::setInstance(Privileged* privileged)
{
    Platform::installed = privileged;
}

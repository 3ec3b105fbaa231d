#include "platform/privileged.h"

#include "platform/busywait.h"
#include "platform/commandtext.h"
#include "platform/desktop.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

// The statuses of commands that did not run: refused, and not started.
constexpr int kRefused = 126;
constexpr int kNotRun = 127;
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
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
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
    const QRect area = Desktop::instance().screenArea();
    for (const QString& terminal : {u"x-terminal-emulator"_s, u"xterm"_s}) {
        const QString path = QStandardPaths::findExecutable(terminal);
        if (path.isEmpty())
            continue;
        // x-terminal-emulator is a link to the terminal the system chose.
        const QString program = QFileInfo(path).canonicalFilePath();
        qint64 pid = 0;
        // Detached: the window stays open for the user after the commands ended.
        if (QProcess::startDetached(path,
                                    terminalArguments(QFileInfo(program).fileName(), wrapper, area),
                                    QString(), &pid))
            return pid;
    }
    return 0;
}

// Follows a terminal hand-over: the status the wrapper writes, or the sign
// that the wrapper never started in the terminal.
class TerminalStatus {
public:
    TerminalStatus(qint64 terminalPid, QString markerPath, QString startedPath)
        : m_terminalPid(terminalPid), m_marker(std::move(markerPath)),
          m_started(std::move(startedPath))
    {}

    // True once the outcome is known; then status() holds it.
    bool known()
    {
        if (const qint64 status = numberInFile(m_marker); status >= 0) {
            m_status = static_cast<int>(status);
            return true;
        }
        if (const qint64 wrapperPid = numberInFile(m_started); wrapperPid > 0) {
            if (processAlive(wrapperPid))
                return false;
            const qint64 last = numberInFile(m_marker);
            m_status = last >= 0 ? static_cast<int>(last) : kNotRun;
            return true;
        }
        if (processAlive(m_terminalPid))
            return false;
        if (!m_terminalGone.isValid())
            m_terminalGone.start();
        return m_terminalGone.hasExpired(kTerminalStartGraceMs);
    }

    // The commands' status; nothing when the wrapper never started.
    std::optional<int> status() const { return m_status; }

private:
    qint64 m_terminalPid;
    QString m_marker;
    QString m_started;
    QElapsedTimer m_terminalGone;
    std::optional<int> m_status;
};

// Writes the script of a command text into a private folder (mode 0700) that
// goes away with the object, script and all.
class ScriptFolder {
public:
    explicit ScriptFolder(const QString& commandText)
    {
        if (m_folder.isValid())
            m_script = writeScript(m_folder, u"commands.sh"_s,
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

const HandOverResult kNoScript{kNotRun, HandOver::NoScript};

class SystemPrivileged : public Privileged {
public:
    HandOverResult run(const QString& commandText) override
    {
        const ScriptFolder folder(commandText);
        if (folder.script().isEmpty())
            return kNoScript;
        const QString marker = folder.filePath(u"status"_s);
        const QString wrapper = folder.write(u"run.sh"_s, statusWrapper(folder.script(), marker));
        if (wrapper.isEmpty())
            return kNoScript;
        // No time-out: the user authenticates first.
        const QStringList shell{u"/bin/sh"_s, wrapper};
        const QString what = busyText(u"Running with administrator rights:"_s, commandText);
        const ProcessResult result = ::geteuid() == 0
                                         ? runProgramWaiting(what, shell.first(), shell.mid(1))
                                         : runProgramWaiting(what, u"pkexec"_s, shell);
        if (QFile::exists(marker))
            return {result.exitCode, HandOver::Ran};
        // pkexec's own statuses: 126 when the user dismissed the dialog.
        return result.exitCode == kRefused ? HandOverResult{kRefused, HandOver::Dismissed}
                                           : HandOverResult{kNotRun, HandOver::NotAuthenticated};
    }

    HandOverResult terminal(const QString& commandText) override
    {
        const ScriptFolder folder(commandText);
        if (folder.script().isEmpty())
            return kNoScript;
        const QString marker = folder.filePath(u"status"_s);
        const QString started = folder.filePath(u"started"_s);
        const QString wrapper =
            folder.write(u"terminal.sh"_s, terminalWrapper(folder.script(), marker, started,
                                                           rightsCheck(commandText)));
        if (wrapper.isEmpty())
            return kNoScript;
        const qint64 terminalPid = startTerminal(wrapper);
        if (terminalPid == 0)
            return {kNotRun, HandOver::NoTerminal};
        TerminalStatus status(terminalPid, marker, started);
        waitUntil(busyText(u"Waiting for the commands in the terminal window:"_s, commandText),
                  [&status] { return status.known(); });
        if (!status.status())
            return {kNotRun, HandOver::NoTerminal};
        if (QFile::exists(refusedMarker(marker)))
            return {kRefused, HandOver::Refused};
        return {*status.status(), HandOver::Ran};
    }
};

Privileged* installed = nullptr;

} // namespace

QString busyText(const QString& intro, const QString& commandText)
{
    return intro + u'\n' + commandText.split(u'\t').join(u'\n');
}

QString privilegedScript(const QString& commandText, const QString& homeFolder)
{
    return scriptLines(commandText, homeFolder) + u'\n';
}

QString statusWrapper(const QString& scriptPath, const QString& markerPath)
{
    return u"/bin/sh %1\n"
           "kw_status=$?\n"
           "echo \"$kw_status\" > %2\n"
           "exit \"$kw_status\"\n"_s.arg(shq(scriptPath), shq(markerPath));
}

QStringList terminalArguments(const QString& program, const QString& wrapper, const QRect& area)
{
    const QStringList command{u"-e"_s, u"/bin/sh"_s, wrapper};
    // xterm and the scripts that start it with their own settings.
    static const QStringList xtermFamily{u"xterm"_s, u"lxterm"_s, u"uxterm"_s, u"koi8rxterm"_s};
    if (!xtermFamily.contains(program) || area.isEmpty())
        return command;
    // The usual 80 by 24 characters, fewer on a small screen, with room for
    // a large font (10 by 20 pixels a character) and the window's frame.
    constexpr int kMargin = 40;
    const int columns = std::clamp((area.width() - 2 * kMargin) / 10, 20, 80);
    const int rows = std::clamp((area.height() - 2 * kMargin) / 20, 5, 24);
    const QString geometry =
        u"%1x%2+%3+%4"_s.arg(columns).arg(rows).arg(area.x() + kMargin).arg(area.y() + kMargin);
    return QStringList{u"-geometry"_s, geometry} + command;
}

QString refusedMarker(const QString& markerPath)
{
    return markerPath + u".refused"_s;
}

QString rightsCheck(const QString& commandText)
{
    return withoutSudo(commandText) == commandText ? QString() : u"/usr/bin/sudo -v"_s;
}

QString terminalWrapper(const QString& scriptPath, const QString& markerPath,
                        const QString& startedPath, const QString& rightsCheck)
{
    const QString marker = shq(markerPath);
    const QString partial = shq(markerPath + u".part"_s);
    QString wrapper = u"echo $$ > %1\n"_s.arg(shq(startedPath));
    // The status appears whole, and only the first one counts; closing the
    // window (HUP) or breaking off still leaves one.
    wrapper += u"kw_done() {\n"
               "    [ -e %1 ] || { echo \"$1\" > %2 && mv %2 %1; }\n"
               "}\n"
               "trap 'kw_done $?' EXIT\n"
               "trap 'exit 129' HUP\n"
               "trap 'exit 130' INT\n"
               "trap 'exit 143' TERM\n"_s.arg(marker, partial);
    // sudo's own refusal is told apart from a failure of the commands.
    if (!rightsCheck.isEmpty())
        wrapper += u"if ! %1; then\n"
                   "    : > %2\n"
                   "    kw_done 126\n"
                   "    echo 'Administrator rights were refused: no command was run.'\n"
                   "    echo 'Press Return to close this window.'\n"
                   "    read kw_answer\n"
                   "    exit 126\n"
                   "fi\n"_s.arg(rightsCheck, shq(refusedMarker(markerPath)));
    // -v shows each command as it runs.
    wrapper += u"/bin/sh -v %1\n"_s.arg(shq(scriptPath));
    // A window whose commands succeeded closes by itself; after a failure it
    // stays open with their output until the user has read it.
    wrapper += u"kw_status=$?\n"
               "kw_done \"$kw_status\"\n"
               "[ \"$kw_status\" -eq 0 ] && exit 0\n"
               "echo 'Press Return to close this window.'\n"
               "read kw_answer\n"_s;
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

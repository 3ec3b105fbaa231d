#include "core/shell.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "core/textwindow.h"
#include "mainwindow/window1.h"
#include "platform/desktop.h"
#include "platform/paths.h"
#include "platform/privileged.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "platform/ui.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace Module1 {

namespace {

// Runs a command line and mirrors the run in Module1::sh. A time-out counts
// as a failure: the platform reports it with a non-zero exit code.
bool run(const QString& commandLine)
{
    const Platform::ProcessResult r = Platform::runShell(commandLine);
    sh = Shell{r.exitCode, QString::fromUtf8(r.output)};
    return r.exitCode == 0;
}

// The report of a failed command, shown in the text window. The text area
// takes a carriage return as a line break, as it does a line feed.
QString failureReport(const QString& cmd)
{
    const QChar lineEnd('\r');
    QString output = sh.result;
    output.replace('\n', lineEnd);
    return "While trying to run command: " + cmd + lineEnd +
           "shell returned errorcode: " + QString::number(sh.errorCode) + lineEnd + output;
}

} // namespace

QString doShell(const QString& cmd)
{
    if (run(kPathPrefix + cmd))
        return sh.result.trimmed();
    showFailure(cmd);
    return {};
}

void showFailure(const QString& cmd)
{
    class TextWindow* w = TextWindow();
    w->saveable = 2;
    w->TextArea1->setPlainText(failureReport(cmd));
    Ui::runModal(w);
}

QString doShellX(const QString& cmd)
{
    return run(kPathPrefix + cmd) ? sh.result.trimmed() : QString();
}

QString doshellkpsew(const QString& args)
{
    run(shq(Platform::texProgram("kpsewhich")) + " " + args);
    return sh.result.trimmed();
}

QString stripSudo(const QString& cmd)
{
    static const QRegularExpression sudo(QStringLiteral("/usr/bin/sudo (-H )?"));
    return QString(cmd).remove(sudo);
}

void doSudo(const QString& cmd)
{
    if (BPrefs::intValue("sudo") != 0) {
        Ui::message(
            "Commands are being sent to your Terminal window. Your password may be required.");
        Privileged::instance().terminal(cmd);
        return;
    }
    // The hand-over blocks the program; the wait cursor says so.
    class Window1* window = mainWindowExists() ? Window1() : nullptr;
    if (window)
        window->setCursor(Qt::WaitCursor);
    Privileged::instance().run(stripSudo(cmd));
    if (window) {
        window->setCursor(Qt::ArrowCursor);
        window->update();
    }
}

void ShowInFinder(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        Ui::message("Item not found: " + path);
        return;
    }
    // A failed reveal is not reported.
    Desktop::instance().reveal(path);
}

void kernwickToFront()
{
    if (mainWindowExists())
        Desktop::instance().bringToFront(Window1());
}

} // namespace Module1

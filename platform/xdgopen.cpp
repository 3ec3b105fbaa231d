/*
 * Runs xdg-open as a separate process and turns its exit status into a message for the user. start
 * returns once the process is running, so a later failure arrives through the finished handler,
 * which needs a running event loop. Both paths build their text with failureText, which asks
 * whatToInstall for advice only on status 3.
 */
#include "platform/xdgopen.h"

#include "platform/ui.h"

#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace XdgOpen {

namespace {

constexpr int kStartTimeoutMs = 5000;
constexpr int kNotStarted = -1;
constexpr int kNoSuchFile = 2;
constexpr int kNoApplication = 3;
constexpr int kActionFailed = 4;

// What to install so that xdg-open finds an application for target.
QString whatToInstall(const QString& target, bool isFolder)
{
    if (isFolder)
        return u"no file manager is installed. Install one (for example the package "
               "nautilus, dolphin or thunar)."_s;
    if (target.endsWith(".pdf"_L1, Qt::CaseInsensitive))
        return u"no PDF viewer is installed. Install one (for example the package evince, "
               "okular or qpdfview)."_s;
    if (target.contains("://"_L1))
        return u"no web browser is installed. Install one (for example the package "
               "firefox-esr)."_s;
    return u"no application is installed for this kind of file. Install one, or choose one "
           "with xdg-mime default."_s;
}

} // namespace

QString failureText(const QString& target, bool isFolder, int status)
{
    const QString cannot = (isFolder ? u"Cannot show "_s : u"Cannot open "_s) + target + u": "_s;
    switch (status) {
    case kNotStarted:
        return cannot + u"xdg-open was not found. Install the package xdg-utils."_s;
    case kNoSuchFile:
        return cannot + u"it does not exist."_s;
    case kNoApplication:
        return cannot + whatToInstall(target, isFolder);
    default:
        return cannot + u"xdg-open failed (status %1); the application it chose could not "
                        "open it."_s.arg(status);
    }
}

bool start(const QString& target)
{
    // A target with "://" is never looked up on disk. The answer is kept for the handler, so the
    // text fits what target was at the start.
    const bool isFolder = !target.contains("://"_L1) && QFileInfo(target).isDir();
    // Not owned by anything: a viewer that xdg-open waits for outlives the
    // program instead of being killed with it.
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, target, isFolder](int exitCode, QProcess::ExitStatus status) {
                         // The exit code means nothing after a crash, so a crash counts as 4 and
                         // gets the general text with "status 4".
                         const int code = status == QProcess::NormalExit ? exitCode : kActionFailed;
                         if (code != 0)
                             Ui::message(failureText(target, isFolder, code));
                         // The process is still emitting finished here, so its deletion waits for
                         // the event loop.
                         process->deleteLater();
                     });
    process->start(u"xdg-open"_s, {target});
    if (process->waitForStarted(kStartTimeoutMs))
        return true;
    // A program that fails to start emits no finished, so the handler above would neither free the
    // process nor tell the user.
    delete process;
    Ui::message(failureText(target, isFolder, kNotStarted));
    return false;
}

} // namespace XdgOpen

#pragma once
// Opening a file, folder or URL with xdg-open, the desktop's own opener. It
// runs beside the program, its output passed through; when it fails (no
// application for that kind of file, no file manager, xdg-open itself
// missing) the user is told what to install, through Ui::message.
#include <QString>

namespace XdgOpen {

// What the user is told when xdg-open ended with status for target (-1: it
// could not be started). xdg-open's statuses: 2 the file does not exist, 3 no
// application or tool could be found, 1 and 4 it failed otherwise.
QString failureText(const QString& target, bool isFolder, int status);

// Starts xdg-open on target. False when it cannot be started, the user told
// already; a failure it reports when it ends is told then.
bool start(const QString& target);

} // namespace XdgOpen

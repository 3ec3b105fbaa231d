#pragma once
// What the installers need of the main window, typed: its status line, its
// refresh cycle and the text window's confirmation, as the hooks a service
// takes. Installers call these instead of reaching into Window1's controls.
#include "maps/updmapcommand.h"
#include "tds/treeinstall.h"

#include <QString>
#include <QStringList>

class QAbstractButton;

namespace MainWindow {

// Writes the main window's status line (the "Install" tab's).
void status(const QString& text);
// Runs the main window's refresh cycle when there is a main window.
void refresh();
// Shows lines in the text window under title with "OK" and "Cancel"; true
// for "OK". Closing the window counts as "Cancel".
bool confirm(const QString& title, const QStringList& lines);

// Offers an installer's "System" choice only to a user with administrator
// rights, and only when usable: otherwise it is disabled, and for a user
// without rights its tooltip says why instead of tip.
void offerSystemTree(QAbstractButton* system, bool usable, const QString& tip);

// The three above as a service's hooks.
Tds::InstallHooks installHooks();
Module1::UpdmapHooks updmapHooks();

} // namespace MainWindow

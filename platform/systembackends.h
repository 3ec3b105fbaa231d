#pragma once
// The dialogs and desktop services of the running system (Qt's dialogs, the
// file manager over D-Bus, xdg-open), made the defaults of the Ui seam and of
// Desktop, and the busy window that waits show. The program calls this once
// at start-up, before any dialog.

namespace Platform {

void installSystemBackends();

} // namespace Platform

#pragma once
// Contextual menus that act only on a click made in them: the release of the
// click that opened a menu falls on the menu, and must not choose an item.
class QMenu;

namespace Platform {

// Until the user presses a button inside menu, releases go to no item.
void ignoreOpeningRelease(QMenu* menu);

} // namespace Platform

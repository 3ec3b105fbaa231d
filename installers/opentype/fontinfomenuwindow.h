#pragma once
// The contextual menu that the OpenType windows give their font lists:
// otfinfo's information and feature list of the clicked font.
#include <QString>

class QAction;
class QMenu;

namespace OtfInfo {

// Adds "Font info" and "Font features" to menu.
void addFontInfoActions(QMenu* menu);
// Runs otfinfo for the action chosen from that menu on font, a file of
// folder, and shows its answer in a message box; false when font is "".
bool showFontInfo(const QAction* action, const QString& folder, const QString& font);

} // namespace OtfInfo

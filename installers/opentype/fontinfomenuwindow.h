#pragma once
// The contextual menu that the OpenType windows give their font lists:
// otfinfo's information and feature list of the clicked font.
#include <QString>

class ListBox;
class QAction;
class QMenu;

namespace OtfInfo {

// Adds "Font info" and "Font features" to menu.
void addFontInfoActions(QMenu* menu);
// Runs otfinfo for the action chosen from that menu on the font of the row
// of fonts (its first cell names a file of folder) and shows its answer in a
// message box; false when there is no such row or it names no font.
bool showFontInfo(const QAction* action, const ListBox* fonts, int row, const QString& folder);

} // namespace OtfInfo

// The metrics editor opened from the glyph list's contextual menu.
#include "mathfonts/alphabets/mathalphabetwin.h"

#include "mathfonts/alphabets/mathalph2window.h"
#include "platform/listbox.h"

void MathAlphabetWin::showGlyphMetrics()
{
    QTreeWidgetItem* selected = Listbox1->currentItem();
    // An item can be current without being selected, so only a selected one counts. Without it the
    // row is -1 and no editor opens.
    const int row =
        selected && selected->isSelected() ? Listbox1->indexOfTopLevelItem(selected) : -1;
    if (row < 0)
        return;
    class MathAlph2* editor = MathAlph2(this);
    editor->glyphnum = row;
    editor->show();
    editor->raise();
    editor->activateWindow();
}
